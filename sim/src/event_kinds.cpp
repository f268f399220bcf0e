// event_kinds.cpp: the tables of the six random events, their weapons and their tints, as a host sees them.
#include "qvsim/event_kinds.h"

namespace qvsim {

// Seven rows: a no-event row plus six events. An event with no closing announcement carries
// nullptr in that place, as the random weapon does.
const std::array<EventKind, 7> eventKinds{{
    {kNoEvent, "no event", nullptr, nullptr, 0.0f, nullptr, nullptr, false},
    {kLowGravity, "Low gravity", "Random event: Low grav", "Random event: Low grav off", 20.0f, "sv_gravity", nullptr,
     true},
    {kTrails, "Trails", "Random event: All players have trail", "Random event: Trails off", 10.0f, nullptr, nullptr,
     true},
    {kEarthquake, "Earthquake", "Random event: Earthquake", "Random event: Earthquake end", 10.0f, nullptr, nullptr,
     true},
    {kColoredView, "Colored view", "Random event: Colored view", "Random event: Colored view off", 20.0f, nullptr,
     nullptr, false},
    {kRandomWeapon, "Random weapon", "Random event: Random Weapon!", nullptr, 1.0f, nullptr, nullptr, true},
    {kSlowMovement, "Slow movement", "Random event: Slow movement", "Random event: Slow movement off", 25.0f,
     "sv_maxspeed", "sv_maxspeed", false},
}};

// Six rows, each pairing a printf-style line whose %s is filled by the caller with the item name
// it belongs to.
const std::array<WeaponRow, 6> weaponRows{{
    {"[%s] You got the tranquilizer gun.\n", "tf_weapon_tranq"},
    {"[%s] You got the AC.\n", "tf_weapon_ac"},
    {"[%s] You got the rocket launcher.\n", "tf_weapon_rpg"},
    {"[%s] You got the knife.\n", "tf_weapon_knife"},
    {"[%s] You got the flamethrower.\n", "tf_weapon_flamethrower"},
    {"[%s] You got the auto rifle.\n", "tf_weapon_autorifle"},
}};

// Six RGB rows, each with every component either 0 or 255.
const std::array<TintRow, 6> tintRows{{
    {255, 0, 0},
    {0, 255, 0},
    {0, 0, 255},
    {255, 255, 0},
    {0, 255, 255},
    {255, 0, 255},
}};

}  // namespace qvsim
