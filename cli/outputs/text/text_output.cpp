// text_output.cpp: renders a run as a readable timeline stamped with map number and server time.
#include "outputs/text/text_output.h"

#include <iomanip>
#include <variant>

#include "format/describe.h"
#include "format/message_text.h"
#include "format/numbers.h"
#include "format/overloaded.h"
#include "format/quote.h"
#include "outputs/summary/run_summary.h"
#include "outputs/summary/summary.h"
#include "outputs/text/fold.h"

namespace qvcli {

namespace {

std::string cvarText(const qvsim::VariableChanged &c) {
    return "  cvar " + shown(c.name) + " = " + valueText(c.value) + " (was " + valueText(c.previous) + ")";
}

// A set of the map load, before any plugin sees the map.
std::string mapLoadText(const qvsim::VariableChanged &c) {
    // MapLoad::Game names the game's world spawn; any other source reads as the server config.
    return "  map load sets " + shown(c.name) + " = " + valueText(c.value) + " (was " + valueText(c.previous) +
           (c.mapLoad == qvsim::MapLoad::Game ? "): the game's world spawn" : "): the server config");
}

// An effect on a line of its own; "" for a record that is no effect of the module.
std::string effectText(const qvsim::Record &r) {
    // Variable sets not made by the module, and any record kind not listed, give "".
    return std::visit(
        Overloaded{[](const qvsim::MessageSent &m) { return "  " + describeMessage(*m.message, *m.decoded); },
                   [](const qvsim::ChatPrinted &c) {
                       return "  chat to slot " + std::to_string(c.line->slot) + ": " + qvsim::quoted(c.line->text);
                   },
                   [](const qvsim::ItemHanded &i) {
                       return "  item to slot " + std::to_string(i.item->slot) + ": " + shown(i.item->className);
                   },
                   [](const qvsim::ConsoleRun &c) { return "  console: " + qvsim::quoted(c.command->line); },
                   [](const qvsim::VariableChanged &c) { return c.byModule ? cvarText(c) : std::string(); },
                   [](const qvsim::FramingFault &f) { return "  FRAMING ERROR: " + f.error->what; },
                   [](const auto &) { return std::string(); }},
        r);
}

std::string argvText(const std::vector<std::string> &argv) {
    std::string out;
    // Each argument is quoted and separated by a space.
    for (const std::string &a : argv) out += (out.empty() ? "" : " ") + qvsim::quoted(a);
    return out;
}

// An action as its line reads: "> slot 1 sends ...".
std::string inputText(const qvsim::Action &a) {
    // Built for every verb, though the map and cvar lines do not use it.
    const std::string slot = "slot " + std::to_string(a.slot);
    switch (a.verb) {
        case qvsim::Verb::Say:
        case qvsim::Verb::SayTeam:
        case qvsim::Verb::Cmd:
            return "> " + slot + " sends " + argvText(a.argv);
        case qvsim::Verb::Map:
            return "> map change";
        case qvsim::Verb::Cvar:
            return "> server sets " + shown(a.name) + " to " + valueText(a.value);
        case qvsim::Verb::Connect:
            return "> " + slot + " connects";
        case qvsim::Verb::Disconnect:
            return "> " + slot + " disconnects";
        case qvsim::Verb::Access:
            return "> " + slot + (a.on ? " gets access" : " loses access");
    }
    // Only for a verb outside the cases above.
    return "> ";
}

// An event's step other than a hold: "START Low gravity", "END   ... after 20 s".
std::string stepText(const qvsim::Stamp &s, const qvsim::EventStepped &e) {
    const std::string name = e.kind->name;
    switch (e.phase) {
        case qvsim::Phase::Start:
            return "START " + name + (e.forced ? " (forced by a client command)" : "");
        case qvsim::Phase::End:
            // The duration is the step's time less the event's start time: a start at 100.5 and an
            // end at 120.5 give 20 before rounding.
            return "END   " + name + " after " + roundedText(s.time - e.startTime, 4) + " s" +
                   (e.silent ? " (no announcement)" : "");
        case qvsim::Phase::Dropped:
            return "DROP  " + name + ": the map changed while it ran; its end action never runs";
        case qvsim::Phase::Unfinished:
            return "OPEN  " + name + " still runs as the run ends";
        case qvsim::Phase::Hold:
            break;
    }
    // A hold falls out of the switch to here.
    return "HOLD  " + name;
}

}  // namespace

// The folder waits for RunStarted, which carries the host tag it needs.
TextOutput::TextOutput(std::ostream &out, TextSettings settings)
    : out_(out), settings_(std::move(settings)), summary_(std::make_unique<RunSummary>()) {}

TextOutput::~TextOutput() = default;

void TextOutput::take(const qvsim::Stamp &s, const qvsim::Record &r) {
    // The summary sees every record first, quiet or not; quiet mode prints nothing until RunEnded,
    // then the summary alone.
    summary_->take(s, r);
    if (settings_.quiet) {
        if (std::holds_alternative<qvsim::RunEnded>(r)) finish();
        return;
    }
    std::visit(
        Overloaded{[&](const qvsim::RunStarted &x) { runStart(x); }, [&](const qvsim::MapStarted &) { mapStart(s); },
                   [&](const qvsim::ActionTaken &x) { input(s, *x.action); },
                   [&](const qvsim::ActionDone &x) { actionDone(x.changed); },
                   [&](const qvsim::EventStepped &x) { event(s, x); }, [&](const qvsim::RunEnded &) { finish(); },
                   [&](const qvsim::MessageSent &) { effect(s, r); }, [&](const qvsim::ChatPrinted &) { effect(s, r); },
                   [&](const qvsim::ItemHanded &) { effect(s, r); }, [&](const qvsim::ConsoleRun &) { effect(s, r); },
                   [&](const qvsim::VariableChanged &) { effect(s, r); },
                   [&](const qvsim::FramingFault &) { effect(s, r); }, [](const auto &) {}},
        r);
}

void TextOutput::line(const qvsim::Stamp &s, const std::string &text) {
    // Map number right-aligned in 3 columns and time with two decimals in 9, so the columns line
    // up.
    out_ << std::setw(3) << s.map << ' ' << std::setw(9) << twoDecimals(s.time) << "  " << text << '\n';
}

void TextOutput::flushPending() {
    // The input prints before its effects; its line number is added only when positive.
    if (pendingInput_) {
        const int at = pendingInput_->line;
        line(pendingInput_->stamp, pendingInput_->what + (at > 0 ? "  [line " + std::to_string(at) + "]" : ""));
        pendingInput_.reset();
    }
    // The folded effects follow, stamped with their own call's stamp rather than the input's.
    if (folder_ && !folder_->empty()) line(folder_->stamp(), "  " + folder_->take());
}

void TextOutput::flushFolded() {
    // A hold still waiting got no set to fold into and prints on its own.
    if (pendingHold_) {
        line(pendingHold_->first, stepText(pendingHold_->first, pendingHold_->second));
        pendingHold_.reset();
    }
    if (folded_ > 0) {
        line(lastFolded_, "      ... held " + std::to_string(folded_) + " more frame" + (folded_ == 1 ? "" : "s") +
                              " through " + twoDecimals(lastFolded_.time) + ", each setting " + shown(heldName_) +
                              " to the value it already had");
    }
    // Ends the streak, so the next unchanged hold prints in full before folding starts again.
    folded_ = 0;
    streak_ = false;
}

void TextOutput::runStart(const qvsim::RunStarted &r) {
    const qvsim::ServerConfig &c = *r.config;
    // Made per run with the config's tag; effect() relies on it existing before any foldable
    // effect.
    folder_ = std::make_unique<EffectFolder>(c.tag);
    out_ << "quorvex-sim " << QV_VERSION << ": module " << shown(r.plugin) << '\n';
    out_ << "  " << c.maxClients << " slots: clients " << slotRanges(c.population.clients) << ", admins "
         << slotRanges(c.population.admins) << ", non-clients " << slotRanges(c.population.nonClients) << "; seed "
         << c.seed << ", " << c.fps << " fps, " << c.maps << (c.maps == 1 ? " map of " : " maps of ")
         << shortDecimal(c.mapSeconds / 60) << " min; tag " << qvsim::quoted(c.tag) << "; "
         << (settings_.scenario.empty() ? std::string("default scenario") : "scenario " + shown(settings_.scenario))
         << '\n';
    out_ << "map      time  what\n";
}

void TextOutput::mapStart(const qvsim::Stamp &s) {
    // Nothing waiting crosses into the new map.
    flushAll();
    line(s, "MAP " + std::to_string(s.map) + " starts (plgMapInit)");
}

void TextOutput::input(const qvsim::Stamp &s, const qvsim::Action &a) {
    flushAll();
    // The input line waits until ActionDone or its first effect prints it.
    pendingInput_ = PendingInput{s, a.line, inputText(a)};
}

void TextOutput::actionDone(bool changed) {
    // Nothing waits when an effect has already printed the input, and then no "no effect" is
    // added.
    if (!pendingInput_) return;
    if (!changed) pendingInput_->what += " \u2014 no effect";
    flushPending();
}

void TextOutput::event(const qvsim::Stamp &s, const qvsim::EventStepped &e) {
    flushPending();
    // A hold waits for its variable set; a hold arriving while another still waits prints the
    // earlier one first.
    if (e.phase == qvsim::Phase::Hold) {
        if (pendingHold_) flushFolded();
        pendingHold_ = std::make_pair(s, e);
        return;
    }
    // Any waiting hold and folded streak print before this step.
    flushFolded();
    line(s, stepText(s, e));
}

bool TextOutput::heldSet(const qvsim::Stamp &s, const qvsim::Record &r) {
    const auto *c = std::get_if<qvsim::VariableChanged>(&r);
    // Only a set of the waiting hold's held variable counts; other effects, and sets with no hold
    // waiting, go on as usual.
    if (c == nullptr || !pendingHold_ || c->name != pendingHold_->second.kind->heldVariable) return false;
    const bool unchanged = c->value == c->previous;
    // A hold setting 1 to 0.5 prints with its set and starts a streak; two more holds setting 0.5
    // to 0.5 print nothing and leave folded_ at 2, read later as "held 2 more frames through" the
    // last one's time.
    if (unchanged && streak_) {
        pendingHold_.reset();
        ++folded_;
        lastFolded_ = s;
        return true;
    }
    // A change, or an unchanged set with no streak running, ends any streak and prints the hold
    // and its set in full, beginning a new streak.
    const auto hold = *pendingHold_;
    pendingHold_.reset();
    flushFolded();
    line(hold.first, stepText(hold.first, hold.second));
    line(s, cvarText(*c));
    streak_ = true;
    heldName_ = c->name;
    return true;
}

void TextOutput::effect(const qvsim::Stamp &s, const qvsim::Record &r) {
    const auto *set = std::get_if<qvsim::VariableChanged>(&r);
    // Map-load sets print on their own line in every mode, after whatever waits.
    if (set && set->mapLoad != qvsim::MapLoad::No) {
        flushAll();
        return line(s, mapLoadText(*set));
    }
    if ((set && !set->byModule) || heldSet(s, r)) return;  // an action's set shows as the action
    if (!settings_.verbose && EffectFolder::folds(r)) {
        // An empty folder never joins, so the first folded effect also prints the waiting input
        // before it opens the group.
        if (!folder_->joins(s, r)) flushAll();
        folder_->add(s, r);
        return;
    }
    // Verbose mode, and effects that never fold, print alone.
    flushAll();
    line(s, effectText(r));
}

void TextOutput::finish() {
    // Quiet mode printed no timeline, so only the summary is written.
    if (!settings_.quiet) {
        flushAll();
        out_ << '\n';
    }
    out_ << summary_->text();
    out_.flush();
}

}  // namespace qvcli
