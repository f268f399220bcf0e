// text_output.h: the readable timeline: stamped lines of events, inputs and effects, then the summary.
#ifndef QVCLI_TEXT_OUTPUT_H
#define QVCLI_TEXT_OUTPUT_H

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>

#include "outputs/text/text_settings.h"
#include "qvsim/action.h"
#include "qvsim/client_view.h"
#include "qvsim/stream.h"

namespace qvcli {

class EffectFolder;
class RunSummary;

// Reads RunStarted, MapStarted, ActionTaken, ActionDone, EventStepped, the
// module's effects (MessageSent, ChatPrinted, ItemHanded, ConsoleRun,
// VariableChanged by the module, FramingFault) and RunEnded, and what its
// own RunSummary reads for the summary.
class TextOutput : public qvsim::RecordSink {
public:
    TextOutput(std::ostream &out, TextSettings settings);
    ~TextOutput() override;
    TextOutput(const TextOutput &) = delete;
    TextOutput &operator=(const TextOutput &) = delete;

    void take(const qvsim::Stamp &s, const qvsim::Record &r) override;

private:
    void runStart(const qvsim::RunStarted &r);
    void mapStart(const qvsim::Stamp &s);
    void input(const qvsim::Stamp &s, const qvsim::Action &a);
    void actionDone(bool changed);
    void event(const qvsim::Stamp &s, const qvsim::EventStepped &e);
    void effect(const qvsim::Stamp &s, const qvsim::Record &r);
    void finish();

    void line(const qvsim::Stamp &s, const std::string &text);
    // A hold's variable set: folded into the hold line or its streak.  False for any other effect.
    bool heldSet(const qvsim::Stamp &s, const qvsim::Record &r);
    // Prints what waits: the input line, then the folded effects.
    void flushPending();
    void flushFolded();
    void flushAll() {
        flushPending();
        flushFolded();
    }

    std::ostream &out_;
    const TextSettings settings_;
    std::unique_ptr<RunSummary> summary_;
    // An input waits for its effects: with none, it says it changed nothing.
    struct PendingInput {
        qvsim::Stamp stamp;
        int line = 0;
        std::string what;
    };
    std::optional<PendingInput> pendingInput_;
    std::unique_ptr<EffectFolder> folder_;  // made at the run's start, which knows the host tag
    // Repeated holds that change nothing are folded into one line: a hold
    // waits for the variable set that follows it to see whether it changed.
    std::optional<std::pair<qvsim::Stamp, qvsim::EventStepped>> pendingHold_;
    bool streak_ = false;  // the last lines shown were a hold that changed nothing
    long long folded_ = 0;
    qvsim::Stamp lastFolded_;
    std::string heldName_;
};

}  // namespace qvcli

#endif
