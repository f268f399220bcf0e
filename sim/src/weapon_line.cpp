// weapon_line.cpp: a weapon's chat line with the host tag in it, cut to the module's buffer.
#include "qvsim/weapon_line.h"

#include <algorithm>
#include <cstdio>

namespace qvsim {

std::string weaponLine(const WeaponRow &row, const char *tag) {
    if (tag == nullptr) tag = "";
    // Formatted whole, then cut as snprintf into the module's buffer cuts it.
    const int n = std::snprintf(nullptr, 0, row.line, tag);
    std::string line(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(line.data(), line.size(), row.line, tag);
    line.resize(std::min(static_cast<std::size_t>(n), kWeaponLineBuffer - 1));
    return line;
}

}  // namespace qvsim
