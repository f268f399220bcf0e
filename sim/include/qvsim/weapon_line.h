// weapon_line.h: the chat line that tells a player their random weapon, as the module's buffer leaves it.
#ifndef QVSIM_WEAPON_LINE_H
#define QVSIM_WEAPON_LINE_H

#include <cstddef>
#include <string>

#include "qvsim/event_kinds.h"

namespace qvsim {

// The module formats each line into a buffer of this many bytes, its
// terminating NUL included, so a long tag cuts the line at 255 bytes.
constexpr std::size_t kWeaponLineBuffer = 256;

// Row `row`'s chat line with `tag` (null reads as "") in place of its %s,
// cut exactly as the module's buffer cuts it.
std::string weaponLine(const WeaponRow &row, const char *tag);

}  // namespace qvsim

#endif
