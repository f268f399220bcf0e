// summary.h: the counts of a run, gathered as a sink, and their readable rendering.
#ifndef QVCLI_SUMMARY_H
#define QVCLI_SUMMARY_H

#include <map>
#include <string>
#include <vector>

#include "run/sink.h"
#include "outputs/summary/variables.h"

namespace qvcli {

struct MessageCount {
    long long count = 0;
    long long bytes = 0;  // payload bytes
};

class Tally : public Sink {
public:
    struct PerKind {
        int random = 0;
        int forced = 0;
        int dropped = 0;  // by a map change
    };

    // Pauses from an event's end to the next start on the same map.
    struct Pauses {
        long long count = 0;
        double total = 0, shortest = 0, longest = 0;
    };

    void runStart(const RunInfo &info) override;
    void mapStart(const Stamp &s) override;
    void input(const Stamp &s, const Action &a) override { variables_.input(s, a); }
    void event(const Stamp &s, const EventNote &n) override;
    void effect(const Stamp &s, const EffectNote &n) override;
    void finish(const RunEnd &end) override;

    const RunInfo &info() const { return info_; }
    const RunEnd &end() const { return end_; }
    // Indexed by event number 1..6; [0] unused.
    const std::vector<PerKind> &events() const { return events_; }
    // Keyed by decoded kind, e.g. "TE_TEXTMESSAGE", "ScreenFade".
    const std::map<std::string, MessageCount> &messages() const { return messages_; }
    long long chatLines() const { return chat_; }
    long long items() const { return items_; }
    long long commands() const { return commands_; }
    long long cvarSets() const { return cvarSets_; }
    // Server time at which each map's first event started; negative for none.
    const std::vector<float> &firstEvents() const { return firstEvents_; }
    const Pauses &pauses() const { return pauses_; }
    // Server seconds played, over all maps.
    double played() const;
    // Events started, random or forced, an hour of server time played.
    double eventsPerHour() const;
    const VariableHistory &variables() const { return variables_; }

private:
    RunInfo info_;
    RunEnd end_;
    std::vector<PerKind> events_ = std::vector<PerKind>(7);
    std::map<std::string, MessageCount> messages_;
    long long chat_ = 0, items_ = 0, commands_ = 0, cvarSets_ = 0;
    std::vector<float> firstEvents_;
    Pauses pauses_;
    float lastEnd_ = -1;  // of the last event on this map, negative for none
    VariableHistory variables_;
};

// The summary as a few readable lines.
std::string summaryText(const Tally &t);

}  // namespace qvcli

#endif
