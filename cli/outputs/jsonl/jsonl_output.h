// jsonl_output.h: the run as one JSON object a line, for programs that check the bytes.
#ifndef QVCLI_JSONL_OUTPUT_H
#define QVCLI_JSONL_OUTPUT_H

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "outputs/summary/summary.h"
#include "qvsim/stream.h"

namespace qvcli {

// Where a value of the run line came from: "default", "command line", or
// "scenario" with its setup line.
struct ShownOrigin {
    std::string from = "default";
    int line = 0;
};

// An option as the run line shows it.
struct ShownOption {
    enum class Type { None, Number, Slots, Text, Flag };
    std::string name;
    Type type = Type::None;
    double number = 0;
    std::vector<int> slots;
    std::string text;
    bool flag = false;
    ShownOrigin origin;
};

// A server variable the options set before the run.
struct ShownVariable {
    std::string name;
    float value = 0;
    ShownOrigin origin;
};

// What the JSONL output takes from the options.
struct JsonlSettings {
    bool quiet = false;                   // the summary line alone
    std::optional<std::string> scenario;  // as named on the command line; none for the built-in one
    std::vector<ShownOption> options;     // in the option table's order
    std::vector<ShownVariable> variables;
};

// Reads RunStarted, MapStarted, ActionTaken, ActionDone, EventStepped, the
// module's effects (MessageSent, ChatPrinted, ItemHanded, ConsoleRun,
// VariableChanged by the module, FramingFault) and RunEnded, and what its
// own Tally reads for the summary line.
class JsonlOutput : public qvsim::RecordSink {
public:
    JsonlOutput(std::ostream &out, JsonlSettings settings);
    ~JsonlOutput() override;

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
    Tally tally_;
    std::unique_ptr<Line> pendingInput_;
};

}  // namespace qvcli

#endif
