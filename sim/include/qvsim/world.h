// world.h: the simulated server a module reads: clock, player slots, host tag, server variables, random source,
// command.
#ifndef QVSIM_WORLD_H
#define QVSIM_WORLD_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "host_abi.h"

namespace qvsim {

// The host's own record behind an entity handle.  The module's handle type
// stays incomplete: it only ever sees this record's address.
struct EntityRecord {
    int index;
};

// What sits in a player slot.
enum class SlotKind { Empty, Client, NonClient };

class World {
public:
    // Entity storage covers player slots 1..kMaxSlots whatever *pMaxClients says.
    static constexpr int kMaxSlots = 256;

    World(int maxClients, std::uint32_t seed);

    // Server clock.
    float time() const { return time_; }
    void setTime(float t) { time_ = t; }
    void advance(float dt) { time_ += dt; }

    // Player slots.  maxClients is only the number *pMaxClients reads and
    // may be hostile (negative, or beyond storage); it never clears slots.
    // Slots 1..kMaxSlots can be filled even above maxClients, so a test can
    // see a module reach past *pMaxClients.  EntByIndex answers null for an
    // empty slot and for anything outside 1..kMaxSlots.
    int maxClients() const { return maxClients_; }
    void setMaxClients(int n) { maxClients_ = n; }
    // setSlot and setAccess throw std::out_of_range outside 1..kMaxSlots.
    void setSlot(int n, SlotKind kind);
    SlotKind slot(int n) const;  // Empty outside storage
    void setAccess(int n, bool granted);
    bool access(int n) const;
    EntityHandle entity(int n) const;  // null for empty or out of range
    int slotOf(EntityHandle e) const;  // 0 if null or not one of ours

    // Host tag (GetTag).
    void setTag(std::string tag) { tag_ = std::move(tag); }
    const std::string &tag() const { return tag_; }
    // Make GetTag answer null (a hostile host).
    void setNullTag(bool on) { nullTag_ = on; }
    // What GetTag answers now.
    const char *tagAnswer() const { return nullTag_ ? nullptr : tag_.c_str(); }

    // Server variables.  Defaults: sv_gravity 800, sv_maxspeed 320.
    // An unknown name reads 0; CvarSetFloat from the module records the
    // change and applies it, creating the variable if need be.
    float cvar(const std::string &name) const;
    void setCvar(const std::string &name, float value);  // not recorded as a module effect
    const std::map<std::string, float> &cvars() const { return cvars_; }

    // Random source: seeded, with scripted answers taken first.  A scripted
    // answer is returned as is, even outside the bounds asked for.  Seeded
    // answers are uniform in [low, high] and the same on every platform;
    // RandomLong(low, high) with high <= low answers low.
    void seed(std::uint32_t s) { rng_.seed(s); }
    void scriptRandom(std::initializer_list<int> answers);
    void scriptRandom(int answer) { scripted_.push_back(answer); }
    std::size_t scriptedLeft() const { return scripted_.size(); }

    // The client command being handled: word 0 is the command.  CmdArgv
    // answers "" past the last word.
    void setCommand(std::vector<std::string> argv) { argv_ = std::move(argv); }
    // Make CmdArgv answer null (a hostile host).
    void setNullArgv(bool on) { nullArgv_ = on; }

protected:
    // The next RandomLong answer: scripted, else drawn.
    int nextRandom(int low, int high);
    // Inline: it runs for every client command, and its cost is the floor
    // under the module's own command benchmarks.
    const char *commandWord(int n) const {
        if (nullArgv_) return nullptr;
        if (n < 0 || static_cast<std::size_t>(n) >= argv_.size()) return "";
        return argv_[static_cast<std::size_t>(n)].c_str();
    }

    // The services table's data slots point here.
    float time_ = 0;
    int maxClients_ = 16;

private:
    bool inStorage(int n) const { return n >= 1 && n <= kMaxSlots; }
    void checkStorage(int n) const;
    int drawUniform(int low, int high);

    std::array<SlotKind, kMaxSlots + 1> kinds_{};  // index 0 unused
    std::array<bool, kMaxSlots + 1> access_{};
    std::array<EntityRecord, kMaxSlots + 1> handles_{};  // addresses of these are the entities
    std::string tag_ = "Quorvex";
    bool nullTag_ = false;
    std::map<std::string, float> cvars_;
    std::mt19937 rng_;
    std::deque<int> scripted_;
    std::vector<std::string> argv_;
    bool nullArgv_ = false;
};

}  // namespace qvsim

#endif
