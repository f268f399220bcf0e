// records.h: what the simulated host records of a module's calls: messages, chat, items, commands, variables.
#ifndef QVSIM_RECORDS_H
#define QVSIM_RECORDS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qvsim {

// One message as the engine would put it on the wire.
struct Message {
    double time = 0;         // server time at MessageBegin
    int dest = 0;            // wire::MSG_ONE, wire::MSG_ALL, ...
    int type = 0;            // wire::SVC_TEMPENTITY or a user message id
    bool hasOrigin = false;  // MessageBegin got a non-null origin
    int entity = 0;          // player slot of the target entity, 0 for null,
                             // -1 for a handle that is not one of ours
    std::vector<std::uint8_t> payload;
    std::vector<std::string> errors;  // what a real server would refuse; empty if sound
};

struct ChatLine {
    double time = 0;
    int slot = 0;   // player slot; 0 if the entity was null or unknown
    int where = 0;  // wire::HUD_PRINTTALK for chat
    std::string text;
};

struct ItemGiven {
    double time = 0;
    int slot = 0;  // player slot
    std::string className;
};

struct ConsoleCommand {
    double time = 0;
    std::string line;
};

struct CvarSet {
    double time = 0;
    std::string name;
    float value = 0;
};

// A framing fault outside any message (a write or end with none open).
struct FramingError {
    double time = 0;
    std::string what;
};

// Every observable effect, in order, for listeners such as the checker.
struct Effect {
    enum Kind { MessageSent, Chat, Item, Command, Cvar, Framing } kind;
    std::size_t index;  // into the matching record vector
};

// Calls that answer the module without an effect on the game, as made.
struct RandomCall {
    int low, high, answer;
};
struct UserMsgIdCall {
    std::string name;
    int size;
};
struct AccessCall {
    int slot, level;  // player slot
};

struct UserMsg {
    int id = 0;
    int size = 0;  // payload bytes it was registered with; -1 for variable
};

}  // namespace qvsim

#endif
