// summary.h: the counts of a run, gathered from its records, and their readable rendering.
#ifndef QVCLI_SUMMARY_H
#define QVCLI_SUMMARY_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "outputs/summary/variables.h"
#include "qvsim/event_kinds.h"
#include "qvsim/invariants.h"
#include "qvsim/stream.h"

namespace qvcli {

// Rows a table by event number takes: the event table's, row 0 for none.
constexpr std::size_t kEventRows = std::tuple_size_v<std::remove_const_t<decltype(qvsim::eventKinds)>>;

struct MessageCount {
    long long count = 0;
    long long bytes = 0;  // payload bytes
};

// Reads RunStarted (the seed), MapStarted, EventStepped, MessageSent,
// ConsoleRun, MapEnded and RunEnded (the checker's counts among them), and
// what its VariableHistory reads.  Complete once RunEnded has come.
class Tally : public qvsim::RecordSink {
public:
    struct PerKind {
        std::uint64_t random = 0;
        std::uint64_t forced = 0;
        std::uint64_t dropped = 0;  // by a map change
    };

    // What happened on one map that the per-map table picks its rows by.
    struct OnMap {
        const qvsim::EventKind *dropped = nullptr;  // by the change that ended it
        long long forced = 0;                       // events forced on it
    };

    // Pauses from an event's end to the next start on the same map.
    struct Pauses {
        long long count = 0;
        double total = 0, shortest = 0, longest = 0;
    };

    void take(const qvsim::Stamp &s, const qvsim::Record &r) override;

    std::uint32_t seed() const { return seed_; }
    const qvsim::RunEnded &end() const { return end_; }
    // Indexed by event number 1..6; [0] unused.  Starts and drops as the checker counted them.
    std::array<PerKind, kEventRows> events() const;
    // Keyed by decoded kind, e.g. "TE_TEXTMESSAGE", "ScreenFade".
    const std::map<std::string, MessageCount> &messages() const { return messages_; }
    std::uint64_t chatLines() const { return checked_.chatLines; }
    std::uint64_t items() const { return checked_.items; }
    long long commands() const { return commands_; }
    std::uint64_t cvarSets() const { return checked_.cvarSets; }
    // Server time at which each map's first event started; negative for none.
    const std::vector<float> &firstEvents() const { return firstEvents_; }
    // Index 0 is map 1.
    const std::vector<OnMap> &maps() const { return maps_; }
    const Pauses &pauses() const { return pauses_; }
    // Server seconds played, over all maps.
    double played() const;
    // Events started, random or forced, an hour of server time played.
    double eventsPerHour() const;
    const VariableHistory &variables() const { return variables_; }

private:
    void step(const qvsim::Stamp &s, const qvsim::EventStepped &e);
    void message(const qvsim::MessageSent &m);
    void ended(const qvsim::RunEnded &e);

    std::uint32_t seed_ = 0;
    qvsim::RunEnded end_;
    qvsim::InvariantStats checked_;  // what the checker counted, kept from RunEnded
    std::array<std::uint64_t, kEventRows>
        forced_{};  // forced starts by event number: the checker counts only their sum
    std::map<std::string, MessageCount> messages_;
    long long commands_ = 0;
    std::vector<float> firstEvents_;
    std::vector<OnMap> maps_;
    Pauses pauses_;
    float lastEnd_ = -1;  // of the last event on this map, negative for none
    VariableHistory variables_;
};

// Runs of up to this many maps list every map in the per-map table; longer
// ones only the notable maps, up to kFoldedRows of them.
constexpr std::size_t kFullTableMaps = 20;
constexpr std::size_t kFoldedRows = 15;

// The summary as a few readable lines, however many maps were played.
std::string summaryText(const Tally &t);

}  // namespace qvcli

#endif
