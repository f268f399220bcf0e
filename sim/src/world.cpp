// world.cpp: the simulated server's clock, player slots, variables and random source.
#include "qvsim/world.h"

#include <stdexcept>

namespace qvsim {

World::World(int maxClients, std::uint32_t seed) : maxClients_(maxClients), rng_(seed) {
    for (int n = 0; n <= kMaxSlots; ++n) handles_[n].index = n;
    kinds_.fill(SlotKind::Empty);
    cvars_["sv_gravity"] = 800.0f;
    cvars_["sv_maxspeed"] = 320.0f;
}

void World::checkStorage(int n) const {
    if (!inStorage(n))
        throw std::out_of_range("player slot " + std::to_string(n) + " is outside 1.." + std::to_string(kMaxSlots));
}

void World::setSlot(int n, SlotKind kind) {
    checkStorage(n);
    kinds_[n] = kind;
}

SlotKind World::slot(int n) const { return inStorage(n) ? kinds_[n] : SlotKind::Empty; }

void World::setAccess(int n, bool granted) {
    checkStorage(n);
    access_[n] = granted;
}

bool World::access(int n) const { return inStorage(n) && access_[n]; }

EntityHandle World::entity(int n) const {
    if (slot(n) == SlotKind::Empty) return nullptr;
    // The module holds handles as non-const; the host never hands out its
    // storage for writing through them.
    return reinterpret_cast<EntityHandle>(const_cast<EntityRecord *>(&handles_[n]));
}

int World::slotOf(EntityHandle e) const {
    if (e == nullptr) return 0;
    // Compare as integers: the handle may point anywhere.
    auto first = reinterpret_cast<std::uintptr_t>(&handles_[1]);
    auto last = reinterpret_cast<std::uintptr_t>(&handles_[kMaxSlots]);
    auto at = reinterpret_cast<std::uintptr_t>(e);
    if (at < first || at > last || (at - first) % sizeof(EntityRecord) != 0) return 0;
    return static_cast<int>((at - first) / sizeof(EntityRecord)) + 1;
}

float World::cvar(const std::string &name) const {
    auto it = cvars_.find(name);
    return it == cvars_.end() ? 0.0f : it->second;
}

void World::setCvar(const std::string &name, float value) { cvars_[name] = value; }

void World::scriptRandom(std::initializer_list<int> answers) {
    scripted_.insert(scripted_.end(), answers.begin(), answers.end());
}

int World::nextRandom(int low, int high) {
    if (scripted_.empty()) return drawUniform(low, high);
    const int answer = scripted_.front();
    scripted_.pop_front();
    return answer;
}

// Rejection sampling over the generator's 32-bit words: exact, and free of
// the standard library's distribution code, which differs between vendors.
int World::drawUniform(int low, int high) {
    if (high <= low) return low;
    const std::uint64_t span = static_cast<std::uint64_t>(std::int64_t{high} - std::int64_t{low}) + 1;
    const std::uint64_t words = std::uint64_t{1} << 32;
    const std::uint64_t limit = words - words % span;
    std::uint64_t r;
    do {
        r = static_cast<std::uint32_t>(rng_());
    } while (r >= limit);
    return static_cast<int>(std::int64_t{low} + static_cast<std::int64_t>(r % span));
}

}  // namespace qvsim
