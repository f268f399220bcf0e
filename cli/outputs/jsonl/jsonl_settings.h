// jsonl_settings.h: what the JSONL output takes from the options, given to it when it is made.
#ifndef QVCLI_JSONL_SETTINGS_H
#define QVCLI_JSONL_SETTINGS_H

#include <optional>
#include <string>
#include <vector>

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

}  // namespace qvcli

#endif
