// text_output.cpp: renders a run as a readable timeline stamped with map number and server time.
#include "outputs/text/text_output.h"

#include <iomanip>
#include <variant>

#include "format/describe.h"
#include "format/message_text.h"
#include "format/numbers.h"
#include "format/overloaded.h"
#include "format/quote.h"
#include "qvsim/sim_host.h"

namespace qvcli {

namespace {

std::string cvarText(const CvarNote &c) {
    return "  cvar " + shown(c.set->name) + " = " + valueText(c.set->value) + " (was " + valueText(c.previous) + ")";
}

// An effect on a line of its own.
std::string effectText(const EffectNote &n) {
    return std::visit(Overloaded{[](const MessageNote &m) { return "  " + describeMessage(*m.message, *m.decoded); },
                                 [](const qvsim::ChatLine *c) {
                                     return "  chat to slot " + std::to_string(c->slot) + ": " + qvsim::quoted(c->text);
                                 },
                                 [](const qvsim::ItemGiven *i) {
                                     return "  item to slot " + std::to_string(i->slot) + ": " + shown(i->className);
                                 },
                                 [](const qvsim::ConsoleCommand *c) { return "  console: " + qvsim::quoted(c->line); },
                                 [](const CvarNote &c) { return cvarText(c); },
                                 [](const qvsim::FramingError *f) { return "  FRAMING ERROR: " + f->what; }},
                      n);
}

std::string argvText(const std::vector<std::string> &argv) {
    std::string out;
    for (const std::string &a : argv) out += (out.empty() ? "" : " ") + qvsim::quoted(a);
    return out;
}

}  // namespace

void TextOutput::line(const Stamp &s, const std::string &text) {
    out_ << std::setw(3) << s.map << ' ' << std::setw(9) << twoDecimals(s.time) << "  " << text << '\n';
}

void TextOutput::flushPending() {
    if (pendingInput_) {
        const int at = pendingInput_->action.line;
        line(pendingInput_->stamp, pendingInput_->what + (at > 0 ? "  [line " + std::to_string(at) + "]" : ""));
        pendingInput_.reset();
    }
    if (folder_ && !folder_->empty()) line(folder_->stamp(), "  " + folder_->take());
}

void TextOutput::flushFolded() {
    if (pendingHold_) {
        line(pendingHold_->first, std::string("HOLD  ") + pendingHold_->second.kind->name);
        pendingHold_.reset();
    }
    if (folded_ > 0) {
        line(lastFolded_, "      ... held " + std::to_string(folded_) + " more frame" + (folded_ == 1 ? "" : "s") +
                              " through " + twoDecimals(lastFolded_.time) + ", each setting " + shown(heldName_) +
                              " to the value it already had");
    }
    folded_ = 0;
    streak_ = false;
}

void TextOutput::runStart(const RunInfo &info) {
    if (quiet_) return;
    folder_ = std::make_unique<EffectFolder>(info.options->tag);
    const Options &o = *info.options;
    out_ << "quorvex-sim " << QV_VERSION << ": module " << shown(info.plugin) << '\n';
    out_ << "  " << o.maxClients << " slots: clients " << slotRanges(info.clients) << ", admins "
         << slotRanges(o.admins) << ", non-clients " << slotRanges(o.nonClients) << "; seed " << o.seed << ", " << o.fps
         << " fps, " << info.maps << (info.maps == 1 ? " map of " : " maps of ") << shortDecimal(o.mapMinutes)
         << " min; tag " << qvsim::quoted(o.tag) << "; "
         << (info.scenario.empty() ? std::string("default scenario") : "scenario " + shown(info.scenario)) << '\n';
    out_ << "map      time  what\n";
}

void TextOutput::mapStart(const Stamp &s) {
    if (quiet_) return;
    flushAll();
    line(s, "MAP " + std::to_string(s.map) + " starts (plgMapInit)");
}

void TextOutput::input(const Stamp &s, const Action &a) {
    if (quiet_) return;
    flushAll();
    std::string what = "> ";
    switch (a.verb) {
        case Verb::Say:
        case Verb::SayTeam:
        case Verb::Cmd:
            what += "slot " + std::to_string(a.slot) + " sends " + argvText(a.argv);
            break;
        case Verb::Map:
            what += "map change";
            break;
        case Verb::Cvar:
            what += "server sets " + shown(a.name) + " to " + valueText(a.value);
            break;
        case Verb::Connect:
            what += "slot " + std::to_string(a.slot) + " connects";
            break;
        case Verb::Disconnect:
            what += "slot " + std::to_string(a.slot) + " disconnects";
            break;
        case Verb::Access:
            what += "slot " + std::to_string(a.slot) + (a.on ? " gets access" : " loses access");
            break;
    }
    pendingInput_ = PendingInput{s, a, what};
}

void TextOutput::actionDone(const Stamp &, const Action &, bool changed) {
    if (quiet_ || !pendingInput_) return;
    if (!changed) pendingInput_->what += " \u2014 no effect";
    flushPending();
}

void TextOutput::event(const Stamp &s, const EventNote &n) {
    if (quiet_) return;
    flushPending();
    if (n.phase == Phase::Hold) {
        if (pendingHold_) flushFolded();
        pendingHold_ = std::make_pair(s, n);
        return;
    }
    flushFolded();
    std::string what;
    switch (n.phase) {
        case Phase::Start:
            what = std::string("START ") + n.kind->name + (n.forced ? " (forced by a client command)" : "");
            break;
        case Phase::End:
            what = std::string("END   ") + n.kind->name + " after " + roundedText(s.time - n.startTime, 4) + " s" +
                   (n.silent ? " (no announcement)" : "");
            break;
        case Phase::Dropped:
            what = std::string("DROP  ") + n.kind->name + ": the map changed while it ran; its end action never runs";
            break;
        case Phase::Unfinished:
            what = std::string("OPEN  ") + n.kind->name + " still runs as the run ends";
            break;
        case Phase::Hold:
            break;
    }
    line(s, what);
}

bool TextOutput::heldSet(const Stamp &s, const EffectNote &n) {
    const CvarNote *c = std::get_if<CvarNote>(&n);
    if (c == nullptr || !pendingHold_ || c->set->name != pendingHold_->second.kind->heldVariable) return false;
    const bool unchanged = c->set->value == c->previous;
    if (unchanged && streak_) {
        pendingHold_.reset();
        ++folded_;
        lastFolded_ = s;
        return true;
    }
    const auto hold = *pendingHold_;
    pendingHold_.reset();
    flushFolded();
    line(hold.first, std::string("HOLD  ") + hold.second.kind->name);
    line(s, cvarText(*c));
    streak_ = true;
    heldName_ = c->set->name;
    return true;
}

void TextOutput::effect(const Stamp &s, const EffectNote &n) {
    if (quiet_ || heldSet(s, n)) return;
    if (!verbose_ && EffectFolder::folds(n)) {
        if (!folder_->joins(s, n)) flushAll();
        folder_->add(s, n);
        return;
    }
    flushAll();
    line(s, effectText(n));
}

void TextOutput::finish(const RunEnd &) {
    if (!quiet_) {
        flushAll();
        out_ << '\n';
    }
    out_ << summaryText(tally_);
    out_.flush();
}

}  // namespace qvcli
