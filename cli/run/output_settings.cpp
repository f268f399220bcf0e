// output_settings.cpp: what each output takes from the checked options, worked out once before the run.
#include "run/output_settings.h"

#include <cstdlib>
#include <map>
#include <sstream>

namespace qvcli {

namespace {

// Pairs the source's printable name with the line the value was set on, so an output can say where
// each value came from.
ShownOrigin originOf(const Origin &o) { return ShownOrigin{sourceName(o.source), o.line}; }

// Splits a comma-joined slot text such as "1,3,5" into {1, 3, 5}; each piece goes through atoi, so
// a piece that is not a number becomes 0.
std::vector<int> slotsOf(const std::string &list) {
    std::vector<int> slots;
    std::istringstream in(list);
    for (std::string n; std::getline(in, n, ',');) slots.push_back(std::atoi(n.c_str()));
    return slots;
}

ShownOption shownOption(const OptionValue &v) {
    ShownOption o;
    o.name = v.row->name;
    o.origin = originOf(v.origin);
    // An option that shows no value (an empty text shows as none) keeps only its name and origin,
    // with its type left at the default.
    if (!v.text) return o;
    switch (v.row->kind) {
        case ValueKind::Number:
            o.type = ShownOption::Type::Number;
            // Number rows are shown by showWhole or showMinutes, so strtod reads text such as
            // "100" or "2.5" back into a double.
            o.number = std::strtod(v.text->c_str(), nullptr);
            break;
        case ValueKind::List:
            o.type = ShownOption::Type::Slots;
            o.slots = slotsOf(*v.text);
            break;
        case ValueKind::Flag:
            o.type = ShownOption::Type::Flag;
            // showFlag writes "true" or "false", so only "true" turns the flag on.
            o.flag = *v.text == "true";
            break;
        case ValueKind::Text:
        case ValueKind::Variable:
            o.type = ShownOption::Type::Text;
            o.text = *v.text;
            break;
    }
    return o;
}

}  // namespace

std::string scenarioLabel(const Scenario &scenario) { return scenario.file; }

TextSettings textSettings(const Options &opts, const Scenario &scenario) {
    return TextSettings{opts.quiet, opts.verbose, scenarioLabel(scenario)};
}

JsonlSettings jsonlSettings(const Options &opts, const Scenario &scenario) {
    JsonlSettings s;
    s.quiet = opts.quiet;
    if (!scenario.file.empty()) s.scenario = scenario.file;
    for (const OptionValue &v : optionValues(opts)) s.options.push_back(shownOption(v));
    // A variable set twice keeps its last value.
    const std::map<std::string, float> last(opts.cvars.rbegin(), opts.cvars.rend());
    // The map above is built from the list read backwards, and its range constructor keeps the
    // first of equal keys it meets, which is the last set; the variables then come out in name
    // order.
    for (const auto &[name, value] : last) s.variables.push_back({name, value, originOf(opts.cvarFrom.at(name))});
    return s;
}

}  // namespace qvcli
