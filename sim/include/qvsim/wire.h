// wire.h: the engine's side of the wire as a client reads it: destinations, message numbers, user messages, limits.
//
// The simulated engine states these facts itself rather than taking them
// from the module's headers, so that a wrong number on the module's side
// shows up as a refused or misread message instead of being agreed by both.
#ifndef QVSIM_WIRE_H
#define QVSIM_WIRE_H

#include <cstddef>

namespace qvsim {
namespace wire {

// MessageBegin destinations.
enum : int {
    MSG_BROADCAST = 0,       // unreliable, to every client
    MSG_ONE = 1,             // reliable, to one client
    MSG_ALL = 2,             // reliable, to every client
    MSG_INIT = 3,            // into the signon buffer
    MSG_PVS = 4,             // to clients that can see the origin
    MSG_PAS = 5,             // to clients that can hear the origin
    MSG_PVS_R = 6,           // reliable MSG_PVS
    MSG_PAS_R = 7,           // reliable MSG_PAS
    MSG_ONE_UNRELIABLE = 8,  // unreliable, to one client
    MSG_SPEC = 9,            // to spectators
};

struct Destination {
    int dest;
    const char *name;
    bool needsEntity;  // names a target entity; the others must not
};

// Every destination the engine knows; any other number stops the server.
constexpr Destination destinations[] = {
    {MSG_BROADCAST, "MSG_BROADCAST", false},
    {MSG_ONE, "MSG_ONE", true},
    {MSG_ALL, "MSG_ALL", false},
    {MSG_INIT, "MSG_INIT", false},
    {MSG_PVS, "MSG_PVS", false},
    {MSG_PAS, "MSG_PAS", false},
    {MSG_PVS_R, "MSG_PVS_R", false},
    {MSG_PAS_R, "MSG_PAS_R", false},
    {MSG_ONE_UNRELIABLE, "MSG_ONE_UNRELIABLE", true},
    {MSG_SPEC, "MSG_SPEC", false},
};

// The row of a destination number, or null.
constexpr const Destination *findDestination(int dest) {
    for (const Destination &d : destinations)
        if (d.dest == dest) return &d;
    return nullptr;
}

// Server message that carries a temporary entity; its first byte says which.
constexpr int SVC_TEMPENTITY = 23;

// Temporary entities the clients draw.
enum : int {
    TE_BEAMFOLLOW = 22,   // a beam trailing an entity
    TE_TEXTMESSAGE = 29,  // HUD text
    TE_KILLBEAM = 99,     // removes every beam attached to an entity
};

// User messages the game's clients read, with the fixed payload each is
// registered with.
struct UserMessage {
    const char *name;
    int bytes;
};
constexpr int SCREENSHAKE_BYTES = 6;  // amplitude, duration, frequency: three shorts
constexpr int SCREENFADE_BYTES = 10;  // duration, hold time, flags: three shorts; r, g, b, a
constexpr UserMessage userMessages[] = {
    {"ScreenShake", SCREENSHAKE_BYTES},
    {"ScreenFade", SCREENFADE_BYTES},
};

// ScreenFade flags.
enum : int {
    FFADE_IN = 0,        // fade from the colour to the view
    FFADE_OUT = 1,       // fade from the view to the colour
    FFADE_MODULATE = 2,  // multiply rather than blend
    FFADE_STAYOUT = 4,   // keep the colour until another fade clears it
    FFADE_LONGFADE = 8,  // duration and hold time in 8.8 rather than 4.12 fixed point
};

// ClientPrint destination of the chat area.
constexpr int HUD_PRINTTALK = 3;

// The largest payload the engine sends in one message.
constexpr std::size_t MAX_MSG_PAYLOAD = 512;

}  // namespace wire
}  // namespace qvsim

#endif
