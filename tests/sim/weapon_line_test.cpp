// weapon_line_test.cpp: a weapon's chat line with the tag in it, cut where the module's 256-byte buffer cuts it.
#include <gtest/gtest.h>

#include <string>

#include "qvsim/weapon_line.h"

namespace {

using qvsim::weaponLine;
using qvsim::weaponRows;

TEST(WeaponLine, TheTagFillsTheLineUpTo255Bytes) {
    EXPECT_EQ(weaponLine(weaponRows[1], "Quorvex"), "[Quorvex] You got the AC.\n");
    EXPECT_EQ(weaponLine(weaponRows[1], nullptr), "[] You got the AC.\n");
    // The longest tag that leaves the longest line whole.
    const std::string fits(222, 't');
    EXPECT_EQ(weaponLine(weaponRows[0], fits.c_str()), "[" + fits + "] You got the tranquilizer gun.\n");
    const std::string longer(223, 't');
    EXPECT_EQ(weaponLine(weaponRows[0], longer.c_str()), "[" + longer + "] You got the tranquilizer gun.");
    const std::string huge(1000, 't');
    EXPECT_EQ(weaponLine(weaponRows[3], huge.c_str()), "[" + std::string(254, 't'));
}

}  // namespace
