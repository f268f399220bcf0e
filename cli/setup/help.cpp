// help.cpp: --help and the docs' option tables, both made from the option table.
#include "setup/help.h"

#include "setup/exit_status.h"
#include "setup/options.h"
#include "setup/scenario.h"

#include <algorithm>
#include <sstream>

namespace qvcli {

namespace {

constexpr std::size_t kWidth = 79;   // columns of --help
// With the description at column 27, a spelling of up to 25 characters keeps two blanks before its
// description; a longer one gets a line to itself.
constexpr std::size_t kColumn = 27;  // where an option's description starts

// "-q, --quiet", "--seed N"
std::string spelling(const OptionRow &row, const char *between) {
    // A row with no short letter gives just the long form; `between` joins the two, ", " for help
    // and "`, `" for a Markdown cell.
    std::string s = row.shortName != 0 ? std::string("-") + row.shortName + between : "";
    s += std::string("--") + row.name;
    if (row.valueName != nullptr) s += std::string(" ") + row.valueName;
    return s;
}

// The option's sentence with its range.
std::string meaning(const OptionRow &row) {
    // rangeText gives "" for a row with no range, so e.g. fps reads "server frames per second, 1
    // to 10000" and plugin just "module to load".
    const std::string range = rangeText(row.range);
    return range.empty() ? row.help : row.help + std::string(", ") + range;
}

// `text` wrapped at kWidth: the first line after `head`, padded to `indent`
// (or below it when it is too long), the others indented to it.
std::string wrapped(const std::string &head, const std::string &text, std::size_t indent) {
    std::string out, line = head;
    // A head that would leave fewer than two blanks before the indent goes out on its own line;
    // with indent 0 this never happens.
    if (indent > 0 && line.size() + 2 > indent) {
        out = line + "\n";
        line.clear();
    }
    line.resize(std::max(line.size(), indent), ' ');
    bool empty = true;
    std::istringstream words(text);
    for (std::string word; words >> word; empty = false) {
        // Words are split on whitespace, so the text's own line breaks and double blanks are lost;
        // a word longer than the width still goes alone on a line, past kWidth.
        if (!empty && line.size() + 1 + word.size() > kWidth) {
            out += line + "\n";
            line.assign(indent, ' ');
            empty = true;
        }
        line += (empty ? "" : " ") + word;
    }
    return out + line + "\n";
}

std::string optionLines(Group group) {
    std::string out;
    for (const OptionRow &row : optionTable()) {
        if (row.group != group) continue;
        const std::string def = defaultText(row);
        // Rows without a short letter get six blanks in place of "-x, " so the long names line up:
        // "  -q, --quiet" and "      --seed N".
        out += wrapped((row.shortName != 0 ? "  " : "      ") + spelling(row, ", "),
                       meaning(row) + (def.empty() ? "" : " (default: " + def + ")"), kColumn);
    }
    return out;
}

// Markdown's table cells cannot hold a bare '|'.
std::string cell(const std::string &text) {
    std::string out;
    // Escapes each bar, so "text|jsonl" becomes "text\|jsonl" and the cell stays one cell.
    for (char c : text) out += c == '|' ? std::string("\\|") : std::string(1, c);
    return out;
}

}  // namespace

std::string helpText() {
    std::string out =
        "Usage: quorvex-sim [OPTION]...\n"
        "Load the Quorvex_PLG module into a simulated Team Fortress Classic server,\n"
        "play maps frame by frame, and show everything the module does, decoded.\n"
        "\nModule and server:\n" +
        optionLines(Group::Server) + "\nOutput:\n" + optionLines(Group::Output) + optionLines(Group::Info) + "\n";
    // Indent 0 wraps the paragraph flush left, its first line with no head.
    out += wrapped("",
                   "A scenario file may start with setup lines, one option a line as NAME VALUE (\"seed 2026\", "
                   "\"cvar sv_gravity=200\"); the command line overrides them. It can set " +
                       settableNames() + ".",
                   0);
    out +=
        "\nScenario actions follow, one a line: <seconds> ACTION, in order; times are\n"
        "server seconds within the current map. The first frame of a map is at\n"
        "1/fps s; an action at time t runs just before the first frame at or after t.\n";
    for (const std::string &form : actionForms()) out += "  <seconds> " + form + "\n";
    out += wrapped("",
                   "A '#' that starts a word begins a comment, on any line; in double quotes it is text (60 say 1 "
                   "\"#1\").",
                   0);
    out += "\nExit status:\n";
    // Indent 17 fits the longest status: "  130, 143, 129" is 15 characters, which leaves the two
    // blanks, so its meaning starts on the same line.
    for (const ExitStatusRow &row : kExitStatuses) out += wrapped("  " + std::string(row.status), row.meaning, 17);
    return out;
}

std::string helpMarkdown() {
    std::string out = "| Option | Default | Meaning | Scenario line |\n|---|---|---|---|\n";
    for (const OptionRow &row : optionTable()) {
        // Hidden rows stay out of the docs table but Info rows go in; --help prints the Server,
        // Output and Info groups, so hidden rows appear in neither.
        if (row.group == Group::Hidden) continue;
        const std::string value = row.valueName ? std::string(" ") + row.valueName : "";
        // Only rows a scenario file can set get a scenario line, spelt as the name and its value
        // name, e.g. `seed N`.
        const std::string setting = row.inScenario ? "`" + cell(row.name + value) + "`" : "";
        out += "| `" + cell(spelling(row, "`, `")) + "` | " + cell(defaultText(row)) + " | " + cell(meaning(row)) +
               " | " + setting + " |\n";
    }
    out += "\n| Exit status | Meaning |\n|---|---|\n";
    for (const ExitStatusRow &row : kExitStatuses)
        out += "| " + std::string(row.status) + " | " + cell(row.meaning) + " |\n";
    return out;
}

}  // namespace qvcli
