// jsonl_output.h: the run as one JSON object a line, for programs that check the bytes.
#ifndef QVCLI_JSONL_OUTPUT_H
#define QVCLI_JSONL_OUTPUT_H

#include <memory>
#include <ostream>
#include <string>
#include <utility>

#include "outputs/jsonl/jsonl_settings.h"
#include "qvsim/stream.h"

namespace qvcli {

class RunSummary;

// Reads RunStarted, MapStarted, ActionTaken, ActionDone, EventStepped, the
// module's effects (MessageSent, ChatPrinted, ItemHanded, ConsoleRun,
// VariableChanged by the module, FramingFault), MapEnded and RunEnded, and
// what its own RunSummary reads: the counts for the summary line and the
// clients' view for the lines on what they showed, written as each map ends.
class JsonlOutput : public qvsim::RecordSink {
public:
    JsonlOutput(std::ostream &out, JsonlSettings settings);
    ~JsonlOutput() override;
    JsonlOutput(const JsonlOutput &) = delete;
    JsonlOutput &operator=(const JsonlOutput &) = delete;

    void take(const qvsim::Stamp &s, const qvsim::Record &r) override;

private:
    struct Line;  // a line being built
    void timeline(const qvsim::Stamp &s, const qvsim::Record &r);
    void input(const qvsim::Stamp &s, const qvsim::Action &a);
    // An input line waits for the action's outcome, which ends it.
    void writeInput(bool changed);
    void write(const Line &line);

    std::ostream &out_;
    const JsonlSettings settings_;
    std::unique_ptr<RunSummary> summary_;
    std::unique_ptr<Line> pendingInput_;
};

}  // namespace qvcli

#endif
