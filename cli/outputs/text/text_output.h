// text_output.h: the readable timeline: stamped lines of events, inputs and effects, then the summary.
#ifndef QVCLI_TEXT_OUTPUT_H
#define QVCLI_TEXT_OUTPUT_H

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>

#include "outputs/text/fold.h"
#include "run/sink.h"
#include "outputs/summary/summary.h"

namespace qvcli {

class TextOutput : public Sink {
public:
    // `tally` must come before this sink so its counts are complete at finish.
    // Unless `verbose`, the effects of one call that differ only by slot
    // read as one line.
    TextOutput(std::ostream &out, const Tally &tally, bool quiet, bool verbose = false)
        : out_(out), tally_(tally), quiet_(quiet), verbose_(verbose) {}

    void runStart(const RunInfo &info) override;
    void mapStart(const Stamp &s) override;
    void input(const Stamp &s, const Action &a) override;
    void actionDone(const Stamp &s, const Action &a, bool changed) override;
    void event(const Stamp &s, const EventNote &n) override;
    void effect(const Stamp &s, const EffectNote &n) override;
    void finish(const RunEnd &end) override;

private:
    void line(const Stamp &s, const std::string &text);
    // A hold's variable set: folded into the hold line or its streak.  False for any other effect.
    bool heldSet(const Stamp &s, const EffectNote &n);
    // Prints what waits: the input line, then the folded effects.
    void flushPending();
    void flushFolded();
    void flushAll() {
        flushPending();
        flushFolded();
    }

    std::ostream &out_;
    const Tally &tally_;
    bool quiet_;
    bool verbose_;
    // An input waits for its effects: with none, it says it changed nothing.
    struct PendingInput {
        Stamp stamp;
        Action action;
        std::string what;
    };
    std::optional<PendingInput> pendingInput_;
    std::unique_ptr<EffectFolder> folder_;  // made at the run's start, which knows the host tag
    // Repeated holds that change nothing are folded into one line: a hold
    // waits for the variable set that follows it to see whether it changed.
    std::optional<std::pair<Stamp, EventNote>> pendingHold_;
    bool streak_ = false;  // the last lines shown were a hold that changed nothing
    long long folded_ = 0;
    Stamp lastFolded_;
    std::string heldName_;
};

}  // namespace qvcli

#endif
