// event_kinds.h: the six random events as a host sees them: names, texts, lengths, variables, draws, weapons, tints.
#ifndef QVSIM_EVENT_KINDS_H
#define QVSIM_EVENT_KINDS_H

#include <array>
#include <cstdint>

namespace qvsim {

// The module's event numbers; 0 is "no event".
enum EventNumber : int {
    kNoEvent = 0,
    kLowGravity = 1,
    kTrails = 2,
    kEarthquake = 3,
    kColoredView = 4,
    kRandomWeapon = 5,
    kSlowMovement = 6,
};

struct EventKind {
    int number;  // the module's event number, 1 to 6
    const char *name;
    const char *startText;     // the announcement that starts it
    const char *endText;       // the one that ends it; null: it ends silently, seen only as the next-start draw
    float length;              // seconds from start to end
    const char *cvar;          // the server variable it changes and restores, or null
    const char *heldVariable;  // the variable its hold sets every frame, or null
    bool announcesFirst;       // its actions announce before their other effects
};

// Indexed by event number; row 0 stands for "no event".
extern const std::array<EventKind, 7> eventKinds;

// Rows 1 to 6, for iterating over the real events.
struct EventRange {
    const EventKind *first, *last;
    const EventKind *begin() const { return first; }
    const EventKind *end() const { return last; }
};
inline EventRange randomEvents() { return {eventKinds.data() + 1, eventKinds.data() + eventKinds.size()}; }

// The RandomLong draws the module makes, by their bounds.
struct DrawBounds {
    int low, high;
    bool operator==(const DrawBounds &o) const { return low == o.low && high == o.high; }
};
constexpr DrawBounds kNextStartDraw{300, 420};  // seconds to the next start
constexpr DrawBounds kRowDraw{1, 6};            // an event, a tint or a weapon
constexpr DrawBounds kColourDraw{0, 255};       // one component of a trail's colour

// The random weapon's table, row k at index k - 1.
struct WeaponRow {
    const char *line;  // printf format, %s is the host tag
    const char *item;
};
extern const std::array<WeaponRow, 6> weaponRows;

// The colored view's tints, row k at index k - 1.
struct TintRow {
    std::uint8_t r, g, b;
};
extern const std::array<TintRow, 6> tintRows;

}  // namespace qvsim

#endif
