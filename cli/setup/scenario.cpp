// scenario.cpp: parses and checks scenario files: setup lines, then one timed action a line, # comments.
#include "setup/scenario.h"

#include "qvsim/number_text.h"
#include "qvsim/stream.h"
#include "setup/values.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>

namespace qvcli {

using qvsim::timeText;

namespace {

// The carriage return counts as blank, so lines ending in CR LF split into words the same as lines
// ending in LF, and the trailing CR is dropped by rest().
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The words of one line, read from the left.
class Words {
public:
    // Keeps a reference to `line`, so the string must outlive the Words reading it. take() and
    // parseScenarioLine() both pass a local that lives for the whole parse.
    explicit Words(const std::string &line) : line_(line) {}

    // The next blank-separated word; empty at the end.
    std::string next() {
        // Returns an empty string once only blanks remain. Callers use that empty word to mean
        // "missing", both for a required argument and for the check that nothing follows an
        // action.
        skipBlanks();
        const std::size_t start = pos_;
        while (pos_ < line_.size() && !isBlank(line_[pos_])) ++pos_;
        return line_.substr(start, pos_ - start);
    }

    // What is left, without the blanks around it; the line is then used up.
    std::string rest() {
        skipBlanks();
        std::size_t end = line_.size();
        while (end > pos_ && isBlank(line_[end - 1])) --end;
        const std::string out = line_.substr(pos_, end - pos_);
        // Moving to the end means a next() after rest() always returns empty. parseScenarioLine
        // therefore never reports extra words after a reader that took the rest of the line.
        pos_ = line_.size();
        return out;
    }

private:
    void skipBlanks() {
        while (pos_ < line_.size() && isBlank(line_[pos_])) ++pos_;
    }

    const std::string &line_;
    std::size_t pos_ = 0;
};

struct VerbRow;
// Reads what follows the verb into the action; `usage` is the reason for a
// line that gives too little.
using ArgumentReader = bool (*)(Words &, const VerbRow &, Action &, const std::string &usage, std::string &error);

struct VerbRow {
    const char *name;
    Verb verb;
    const char *usage;  // what follows the verb
    ArgumentReader read;
};

// Only the lower bound of 1 is checked here. The upper bound depends on the server's slot count
// and is checked later by ActionCheck::checkSlot. A missing word yields the usage text; a
// non-number yields its own message.
bool readSlot(Words &words, Action &a, const std::string &usage, std::string &error) {
    const std::string word = words.next();
    long long slot = 0;
    if (word.empty()) {
        error = usage;
    } else if (!wholeNumber(word, 1, std::numeric_limits<int>::max(), slot)) {
        error = quoted(word) + " is not a slot number";
    } else {
        a.slot = static_cast<int>(slot);
        return true;
    }
    return false;
}

// The argument list starts with the verb's own name, then the split text. For example, `say 1 hi
// "big world"` gives {"say", "hi", "big world"}, the same form defaultScenario builds by hand.
bool readChat(Words &words, const VerbRow &row, Action &a, const std::string &usage, std::string &error) {
    if (!readSlot(words, a, usage, error)) return false;
    const std::string text = words.rest();
    if (text.empty()) {
        error = usage;
        return false;
    }
    a.argv.push_back(row.name);
    for (std::string &arg : splitArguments(text)) a.argv.push_back(std::move(arg));
    return true;
}

// Unlike readChat, the split text is the whole argument list. Its first word must be non-empty, so
// `cmd 2 ""` is refused with the usage text even though splitting gives one (empty) argument.
bool readCommand(Words &words, const VerbRow &, Action &a, const std::string &usage, std::string &error) {
    if (!readSlot(words, a, usage, error)) return false;
    a.argv = splitArguments(words.rest());
    if (!a.argv.empty() && !a.argv[0].empty()) return true;
    error = usage;
    return false;
}

// actionForms compares readers against this function to list a verb without its usage text.
bool readNothing(Words &, const VerbRow &, Action &, const std::string &, std::string &) { return true; }

bool readVariable(Words &words, const VerbRow &, Action &a, const std::string &usage, std::string &error) {
    const std::string text = words.rest();
    // The name and value must be separated by a blank, a tab or '=', so a lone word like `cvar x`
    // fails here with the usage text before variableSetting sees it.
    if (text.find_first_of(" \t=") == std::string::npos) {
        error = usage;
        return false;
    }
    return variableSetting(text, a.name, a.value, error);
}

bool readSlotOnly(Words &words, const VerbRow &, Action &a, const std::string &usage, std::string &error) {
    return readSlot(words, a, usage, error);
}

bool readAccess(Words &words, const VerbRow &, Action &a, const std::string &usage, std::string &error) {
    if (!readSlot(words, a, usage, error)) return false;
    const std::string flag = words.next();
    // The match is exact and case-sensitive: "On" or "1" are refused.
    if (flag != "on" && flag != "off") {
        error = flag.empty() ? usage : quoted(flag) + " is neither on nor off";
        return false;
    }
    a.on = flag == "on";
    return true;
}

// Table order is the order actionForms lists the verbs in. verbName and findVerb search it
// linearly by verb and by spelling.
const VerbRow kVerbs[] = {
    {"say", Verb::Say, "<slot> <text>", readChat},
    {"say_team", Verb::SayTeam, "<slot> <text>", readChat},
    {"cmd", Verb::Cmd, "<slot> <word> [args...]", readCommand},
    {"map", Verb::Map, "nothing after it", readNothing},
    {"cvar", Verb::Cvar, "<name> <value> or <name>=<value>", readVariable},
    {"connect", Verb::Connect, "<slot>", readSlotOnly},
    {"disconnect", Verb::Disconnect, "<slot>", readSlotOnly},
    {"access", Verb::Access, "<slot> on|off", readAccess},
};

const VerbRow *findVerb(const std::string &word, std::string &error) {
    for (const VerbRow &v : kVerbs)
        if (word == v.name) return &v;
    // An empty word here means the line held a time and nothing after it.
    error = word.empty() ? "an action must follow the time"
                         : "unknown action " + quoted(word) +
                               "; expected say, say_team, cmd, map, cvar, connect, disconnect or access";
    return nullptr;
}

// A setup line starts with an option's name: lower-case letters and dashes.
bool isSettingName(const std::string &word) {
    // Requiring a lower-case letter first keeps setup lines apart from action lines, whose first
    // word is a time. For example, "seed" and "map-minutes" qualify, while "12.5" does not.
    if (word.empty() || word[0] < 'a' || word[0] > 'z') return false;
    for (char c : word)
        if ((c < 'a' || c > 'z') && c != '-') return false;
    return true;
}

// A setup value wholly in double quotes is taken without them, so that it
// can start with '#' or keep blanks at its ends.
std::string unquoted(const std::string &value) {
    // Both ends must be quotes: `"a b"` gives `a b`, while `"a` or a single `"` stays as written.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') return value.substr(1, value.size() - 2);
    return value;
}

enum class LineRead { Line, End, TooLong };

// One line without its line feed, at most `cap` bytes of it.
LineRead readLine(std::streambuf &in, std::string &line, std::size_t cap) {
    line.clear();
    for (int c = in.sbumpc(); c != std::char_traits<char>::eof(); c = in.sbumpc()) {
        if (c == '\n') return LineRead::Line;
        // The cap is checked before a byte is added, so a line of exactly `cap` bytes is accepted
        // and one more byte gives TooLong.
        if (line.size() == cap) return LineRead::TooLong;
        line += static_cast<char>(c);
    }
    return line.empty() ? LineRead::End : LineRead::Line;
}

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

// Reads a file's lines into a scenario, one at a time.
class FileReader {
public:
    FileReader(const std::string &file, Scenario &out) : file_(file), out_(out) {}

    bool read(std::istream &in, const ReadLimits &limits, std::string &error);

private:
    // One line, numbered `number`; "reason" alone on failure.
    bool take(std::string line, int number, std::string &error);

    const std::string &file_;
    Scenario &out_;
};

// The count is checked only after a line is read, so a file of exactly `limits.lines` lines
// passes. A longer file is refused at its first extra line, and the line count is reported before
// any length problem on that line.
bool FileReader::read(std::istream &in, const ReadLimits &limits, std::string &error) {
    std::string line;
    for (std::uint64_t number = 1;; ++number) {
        const LineRead got = readLine(*in.rdbuf(), line, limits.lineBytes);
        if (got == LineRead::End) break;
        const std::string at = file_ + ":" + std::to_string(number) + ": ";
        if (number > limits.lines) {
            error = at + "a scenario holds at most " + std::to_string(limits.lines) + " lines";
            return false;
        }
        if (got == LineRead::TooLong) {
            error = at + "the line is longer than " + std::to_string(limits.lineBytes) +
                    " bytes, the most a scenario line may hold";
            return false;
        }
        if (number == 1 && line.compare(0, 3, kByteOrderMark) == 0) line.erase(0, 3);
        if (!take(line, static_cast<int>(number), error)) {
            error = at + error;
            return false;
        }
    }
    if (in.bad()) {
        error = file_ + ": read error: " + std::strerror(errno);
        return false;
    }
    return true;
}

bool FileReader::take(std::string line, int number, std::string &error) {
    // Comments are cut first so that a setting name or time hidden after `#` is ignored.
    // parseScenarioLine cutting again leaves the line unchanged.
    line = withoutComment(line);
    Words words(line);
    const std::string first = words.next();
    if (isSettingName(first)) {
        // A setup line is accepted only while no action has been read yet. Blank and comment lines
        // do not end the setup part because they add no action.
        if (!out_.actions.empty()) {
            error = quoted(first) + " is not a time in seconds; setup lines come before the first action";
            return false;
        }
        // The value is everything after the name, trimmed, with one pair of surrounding quotes
        // removed.
        out_.settings.push_back({number, first, unquoted(words.rest())});
        return true;
    }
    Action a;
    bool isAction = false;
    if (!parseScenarioLine(line, a, isAction, error)) return false;
    if (!isAction) return true;
    a.line = number;
    out_.actions.push_back(std::move(a));
    return true;
}

// Checks the actions in order, following who sits in which slot.
class ActionCheck {
public:
    ActionCheck(const qvsim::ServerConfig &server, const std::string &mapsLimit);
    // "reason" alone on failure.
    bool check(const Action &a, std::string &error);

private:
    bool checkTime(const Action &a, std::string &error);
    bool checkSlot(const Action &a, std::string &error) const;
    // What the action changes in the slots, and the map it plays on.
    bool follow(const Action &a, std::string &error);

    // The slot sets start from the configured population and change as connect and disconnect
    // actions are checked. They are not reset by map changes.
    const qvsim::ServerConfig &server_;
    const std::string &mapsLimit_;
    std::set<int> clients_, nonClients_;
    double previous_ = 0;
    int map_ = 1;
};

ActionCheck::ActionCheck(const qvsim::ServerConfig &server, const std::string &mapsLimit)
    : server_(server),
      mapsLimit_(mapsLimit),
      clients_(server.population.clients.begin(), server.population.clients.end()),
      nonClients_(server.population.nonClients.begin(), server.population.nonClients.end()) {}

bool ActionCheck::check(const Action &a, std::string &error) {
    return checkTime(a, error) && checkSlot(a, error) && follow(a, error);
}

bool ActionCheck::checkTime(const Action &a, std::string &error) {
    // Equal times are allowed, so several actions may share a second. Because follow() resets the
    // time at each map change, the order is checked within one map only.
    if (a.time < previous_) {
        error = "time " + timeText(a.time) + " is before the previous action's " + timeText(previous_);
        return false;
    }
    // The map length itself is still a valid time, for example 1800 when a map lasts 30 minutes.
    if (a.time > server_.mapSeconds) {
        error = "time " + timeText(a.time) + " is past the end of the map (" + timeText(server_.mapSeconds) + " s)";
        return false;
    }
    previous_ = a.time;
    return true;
}

bool ActionCheck::checkSlot(const Action &a, std::string &error) const {
    // Map and cvar actions carry no slot. Every other verb needs a slot no higher than maxClients;
    // readSlot has already ensured it is at least 1.
    if (a.verb == Verb::Map || a.verb == Verb::Cvar || a.slot <= server_.maxClients) return true;
    error = "slot " + std::to_string(a.slot) + " is outside 1.." + std::to_string(server_.maxClients);
    return false;
}

bool ActionCheck::follow(const Action &a, std::string &error) {
    switch (a.verb) {
        case Verb::Map:
            previous_ = 0;
            // With server_.maps = 2, the first map change reaches map 2 and passes, and a second
            // one reaches 3 and fails. This agrees with mapsNeeded counting one map plus one for
            // each change.
            if (++map_ <= server_.maps) return true;
            error = "this map change needs more maps than " + mapsLimit_;
            return false;
        case Verb::Say:
        case Verb::SayTeam:
        case Verb::Cmd:
            if (clients_.count(a.slot) != 0) return true;
            // The message tells apart a slot held by a non-client from a slot with nobody in it.
            error = "slot " + std::to_string(a.slot) + (nonClients_.count(a.slot) ? " holds no client" : " is empty") +
                    " at that time, so it cannot send a command";
            return false;
        case Verb::Connect:
            // A connect on a slot that already holds a client passes unchanged, and a connect on a
            // non-client slot turns it into a client.
            clients_.insert(a.slot);
            nonClients_.erase(a.slot);
            return true;
        case Verb::Disconnect:
            // A disconnect leaves the slot empty whatever held it before.
            clients_.erase(a.slot);
            nonClients_.erase(a.slot);
            return true;
        case Verb::Cvar:
        case Verb::Access:
            return true;
    }
    return true;
}

std::string where(const Scenario &s, const Action &a) {
    // The default scenario has no file, so its errors are labelled without a line number.
    if (s.file.empty()) return "default scenario: ";
    return s.file + ":" + std::to_string(a.line) + ": ";
}

}  // namespace

const char *verbName(Verb v) {
    for (const VerbRow &row : kVerbs)
        if (row.verb == v) return row.name;
    return "?";
}

std::vector<std::string> actionForms() {
    std::vector<std::string> out;
    for (const VerbRow &row : kVerbs)
        out.push_back(row.read == readNothing ? row.name : std::string(row.name) + " " + row.usage);
    return out;
}

std::string withoutComment(const std::string &line) {
    bool inQuotes = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') inQuotes = !inQuotes;
        // A `#` starts a comment only outside double quotes and at the start of the line or after
        // a blank. So `a#b` and `"x # y"` are kept, and an unclosed quote protects the rest of the
        // line.
        if (line[i] == '#' && !inQuotes && (i == 0 || isBlank(line[i - 1]))) return line.substr(0, i);
    }
    return line;
}

// There is no escape character: a quoted argument runs to the next quote, or to the end if none
// follows, and may be empty. An unquoted word also stops at a quote, so `ab"cd"` gives "ab" and
// "cd".
std::vector<std::string> splitArguments(const std::string &text) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (true) {
        while (i < text.size() && isBlank(text[i])) ++i;
        if (i >= text.size()) break;
        std::string arg;
        if (text[i] == '"') {
            const std::size_t close = text.find('"', i + 1);
            arg = text.substr(i + 1, close == std::string::npos ? std::string::npos : close - i - 1);
            i = close == std::string::npos ? text.size() : close + 1;
        } else {
            while (i < text.size() && !isBlank(text[i]) && text[i] != '"') arg += text[i++];
        }
        out.push_back(std::move(arg));
    }
    return out;
}

bool parseScenarioLine(const std::string &text, Action &action, bool &isAction, std::string &error) {
    isAction = false;
    const std::string line = withoutComment(text);
    Words words(line);
    const std::string timeWord = words.next();
    // An empty or comment-only line is accepted with isAction left false, and its caller skips it.
    if (timeWord.empty()) return true;

    // The action is reset only once the line is known to hold an action, so a blank line leaves
    // the caller's action as it was.
    action = Action{};
    if (!plainDecimal(timeWord, action.time)) {
        error = quoted(timeWord) + " is not a time in seconds";
        return false;
    }
    const VerbRow *row = findVerb(words.next(), error);
    if (row == nullptr) return false;
    action.verb = row->verb;
    // For example, "say takes <slot> <text>". The same text ends the error for words left over
    // after the arguments.
    const std::string usage = std::string(row->name) + " takes " + row->usage;
    if (!row->read(words, *row, action, usage, error)) return false;
    if (const std::string extra = words.next(); !extra.empty()) {
        error = "unexpected " + quoted(extra) + " at the end; " + usage;
        return false;
    }
    isAction = true;
    return true;
}

bool parseScenario(std::istream &in, const std::string &file, Scenario &out, std::string &error,
                   const ReadLimits &limits) {
    out = Scenario{};
    out.file = file;
    return FileReader(file, out).read(in, limits, error);
}

// An empty path gives the built-in scenario with no file name, which checkScenario uses to add its
// hint. kNoScenario gives an empty action list with that name as its file.
bool loadScenario(const std::string &path, Scenario &out, std::string &error) {
    out = Scenario{};
    if (path.empty()) {
        out = defaultScenario();
        return true;
    }
    out.file = path;
    if (path == kNoScenario) return true;
    std::error_code ec;
    // A directory is refused by name before opening, so it gets its own message rather than
    // depending on how opening or reading it would fail.
    if (std::filesystem::is_directory(path, ec)) {
        error = "cannot read scenario " + path + ": it is a directory";
        return false;
    }
    // Binary mode keeps the bytes as written. Any carriage returns left in lines are treated as
    // blanks by isBlank.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read scenario " + path + ": " + std::strerror(errno);
        return false;
    }
    return parseScenario(in, path, out, error);
}

int mapsNeeded(const Scenario &s) {
    // One map plus one for each map change, so two `map` lines need 3.
    int maps = 1;
    for (const Action &a : s.actions)
        if (a.verb == Verb::Map) ++maps;
    return maps;
}

bool checkScenario(const Scenario &s, const qvsim::ServerConfig &server, const std::string &mapsLimit,
                   std::string &error) {
    // A single ActionCheck follows the whole scenario, because slot occupancy and time order carry
    // from one action to the next.
    ActionCheck check(server, mapsLimit);
    for (const Action &a : s.actions) {
        if (check.check(a, error)) continue;
        error = where(s, a) + error;
        // The default scenario's say needs slot 1 to hold a client, so the hint points at the way
        // to run with no actions instead.
        if (s.file.empty()) error += "; --scenario none plays no actions";
        return false;
    }
    return true;
}

Scenario defaultScenario() {
    Scenario s;
    Action force;
    force.time = 60;
    force.verb = Verb::Say;
    force.slot = 1;
    // The argument list has the same form readChat produces for `60 say 1 !eventtest`.
    force.argv = {"say", "!eventtest"};
    s.actions.push_back(force);
    return s;
}

}  // namespace qvcli
