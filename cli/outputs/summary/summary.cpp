// summary.cpp: counts events, messages and other effects of a run, and renders them for people.
#include "outputs/summary/summary.h"

#include "format/numbers.h"
#include "format/overloaded.h"
#include "format/quote.h"
#include "qvsim/invariants.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <variant>

namespace qvcli {

void Tally::take(const qvsim::Stamp &s, const qvsim::Record &r) {
    variables_.take(s, r);
    std::visit(
        Overloaded{[&](const qvsim::RunStarted &x) { seed_ = x.config ? x.config->seed : 0; },
                   [&](const qvsim::MapStarted &) {
                       firstEvents_.push_back(-1);
                       lastEnd_ = -1;
                   },
                   [&](const qvsim::EventStepped &x) { step(s, x); }, [&](const qvsim::MessageSent &x) { message(x); },
                   [&](const qvsim::ConsoleRun &) { ++commands_; }, [&](const qvsim::RunEnded &x) { ended(x); },
                   [](const auto &) {}},
        r);
}

void Tally::step(const qvsim::Stamp &s, const qvsim::EventStepped &e) {
    if (e.phase == qvsim::Phase::End) lastEnd_ = s.time;
    if (e.phase != qvsim::Phase::Start) return;
    if (e.forced) ++forced_[static_cast<std::size_t>(e.kind->number)];
    if (!firstEvents_.empty() && firstEvents_.back() < 0) firstEvents_.back() = s.time;
    if (lastEnd_ < 0) return;
    const double pause = s.time - lastEnd_;
    lastEnd_ = -1;
    pauses_.shortest = pauses_.count == 0 ? pause : std::min(pauses_.shortest, pause);
    pauses_.longest = std::max(pauses_.longest, pause);
    pauses_.total += pause;
    ++pauses_.count;
}

void Tally::message(const qvsim::MessageSent &m) {
    MessageCount &c = messages_[m.decoded->kind];
    ++c.count;
    c.bytes += static_cast<long long>(m.message->payload.size());
}

void Tally::ended(const qvsim::RunEnded &e) {
    end_ = e;
    end_.stats = nullptr;  // points into the run, which is over
    if (e.stats == nullptr) return;
    checked_.chatLines = e.stats->chatLines;
    checked_.items = e.stats->items;
    checked_.cvarSets = e.stats->cvarSets;
    checked_.started = e.stats->started;
    checked_.dropped = e.stats->dropped;
}

std::array<Tally::PerKind, kEventRows> Tally::events() const {
    std::array<PerKind, kEventRows> out{};
    for (std::size_t n = 0; n < out.size(); ++n) {
        // A forced start the checker did not count is not made up.
        out[n].forced = std::min(forced_[n], checked_.started[n]);
        out[n].random = checked_.started[n] - out[n].forced;
        out[n].dropped = checked_.dropped[n];
    }
    return out;
}

double Tally::played() const {
    double seconds = 0;
    for (float len : end_.mapLengths) seconds += len;
    return seconds;
}

double Tally::eventsPerHour() const {
    const double seconds = played();
    std::uint64_t started = 0;
    for (std::uint64_t n : checked_.started) started += n;
    return seconds > 0 ? static_cast<double>(started) * 3600.0 / seconds : 0;
}

namespace {

// MinGW's C99 printf is checked as gnu_printf; a plain printf there means msvcrt's.
#ifdef __MINGW_PRINTF_FORMAT
#define QV_PRINTF_FORMAT __MINGW_PRINTF_FORMAT
#else
#define QV_PRINTF_FORMAT printf
#endif
std::string format(const char *fmt, ...) __attribute__((format(QV_PRINTF_FORMAT, 1, 2)));

std::string format(const char *fmt, ...) {
    va_list args, again;
    va_start(args, fmt);
    va_copy(again, args);
    const int n = std::vsnprintf(nullptr, 0, fmt, args);
    va_end(args);
    std::string out(static_cast<std::size_t>(n > 0 ? n : 0) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), fmt, again);
    va_end(again);
    out.pop_back();
    return out;
}

// Seconds with at most two decimals: "20", "19.99".
std::string secondsText(double s) { return roundedText(s, 2); }

std::string pacingText(const Tally &t) {
    std::string out =
        format("  events an hour of server time: %.2f; pauses between events on a map: ", t.eventsPerHour());
    const Tally::Pauses &p = t.pauses();
    if (p.count == 0) return out + "none\n";
    return out + format("%lld, shortest %s, mean %s, longest %s\n", p.count, minutesSeconds(p.shortest).c_str(),
                        minutesSeconds(p.total / static_cast<double>(p.count)).c_str(),
                        minutesSeconds(p.longest).c_str());
}

// A row a map: its length, its first event, and each variable's value at its
// start with the seconds it spent away from it.
std::string perMapText(const Tally &t) {
    const auto &vars = t.variables().variables();
    std::string out = "  per map: each variable's value as the map started, and seconds away from that value on it\n";
    out += "  map    length  first event";
    for (const auto &v : vars) out += format("  %12s  away (s)", shown(v.name).c_str());
    out += "\n";
    std::string notes;
    const std::vector<float> &lengths = t.end().mapLengths;
    for (std::size_t m = 0; m < lengths.size(); ++m) {
        const float first = m < t.firstEvents().size() ? t.firstEvents()[m] : -1;
        out += format("  %3zu  %8s  %11s", m + 1, minutesSeconds(lengths[m]).c_str(),
                      first < 0 ? "none" : minutesSeconds(first).c_str());
        for (const auto &v : vars) {
            if (m >= v.maps.size()) continue;
            const VariableHistory::OnMap &on = v.maps[m];
            out += format("  %11s%c  %8s", valueText(on.start).c_str(), on.leftBy ? '*' : ' ',
                          secondsText(on.away).c_str());
            if (on.leftBy)
                notes += format("  * map %zu started with %s=%s, left behind by %s, dropped on map %d\n", m + 1,
                                shown(v.name).c_str(), valueText(on.start).c_str(), on.leftBy->name, on.leftOnMap);
        }
        out += "\n";
    }
    return out + notes;
}

// A duration for people: "20 s", "5:50" (m:ss), "5:00:00" (h:mm:ss).
std::string durationText(double s) {
    if (s < 60) return secondsText(s) + " s";
    const long long whole = std::llround(s);
    if (whole < 3600) return minutesSeconds(s);
    return format("%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
}

// What moved a variable away, and whether its event was dropped.
std::string causeText(const VariableHistory::Stretch &st) {
    if (st.byAction) return "set by the scenario";
    if (st.cause == nullptr) return "set outside any event";
    std::string out = std::string("by ") + st.cause->name;
    if (st.droppedOnMap != 0) out += format(", dropped on map %d", st.droppedOnMap);
    return out;
}

std::string stretchText(const VariableHistory::Stretch &st) {
    std::string out = format("longest %s from map %d at %s", durationText(st.seconds).c_str(), st.map,
                             minutesSeconds(st.time).c_str());
    if (st.open)
        out += " to the end of the run";
    else if (st.endedByMapLoad)
        out += format(" until map %d started", st.endMap);
    else
        out += format(" until map %d at %s", st.endMap, minutesSeconds(st.endTime).c_str());
    out += st.lastMap > st.map ? format(", over maps %d-%d", st.map, st.lastMap) : format(", on map %d", st.map);
    return out + ", " + causeText(st);
}

// Each variable against the server's own value over the whole run.
std::string awayText(const Tally &t) {
    std::string out = "  away from the server's value (as the first map started), over the run:\n";
    for (const VariableHistory::Variable &v : t.variables().variables()) {
        const VariableHistory::Away &a = v.away;
        out += format("    %s %s: ", shown(v.name).c_str(), valueText(a.configured).c_str());
        if (a.maps == 0) {
            out += "never away\n";
            continue;
        }
        out += format("away %s on %d map%s; %s\n", durationText(a.seconds).c_str(), a.maps, a.maps == 1 ? "" : "s",
                      stretchText(a.longest).c_str());
        // Unless the longest is one, what the events a map change dropped left behind.
        if (a.dropped > 0 && a.longest.droppedOnMap == 0)
            out += format("      after %d event%s a map change dropped: %s\n", a.dropped, a.dropped == 1 ? "" : "s",
                          stretchText(a.longestDropped).c_str());
    }
    return out;
}

// Each kind's starts, random and forced, and drops, with their sums.
std::string eventsText(const Tally &t) {
    std::string out = "  events started           random  forced  dropped by a map change\n";
    unsigned long long random = 0, forced = 0, dropped = 0;
    const std::array<Tally::PerKind, kEventRows> events = t.events();
    for (const qvsim::EventKind &k : qvsim::randomEvents()) {
        const Tally::PerKind &c = events[static_cast<std::size_t>(k.number)];
        out += format("    %d %-20s %7llu %7llu %7llu\n", k.number, k.name, static_cast<unsigned long long>(c.random),
                      static_cast<unsigned long long>(c.forced), static_cast<unsigned long long>(c.dropped));
        random += c.random;
        forced += c.forced;
        dropped += c.dropped;
    }
    return out + format("      %-20s %7llu %7llu %7llu\n", "all", random, forced, dropped);
}

// Each kind of message: how many, and their payload bytes.
std::string messagesText(const Tally &t) {
    std::string out = "  messages                  count   bytes\n";
    long long count = 0, bytes = 0;
    for (const auto &[kind, m] : t.messages()) {
        out += format("    %-22s %7lld %7lld\n", shown(kind).c_str(), m.count, m.bytes);
        count += m.count;
        bytes += m.bytes;
    }
    return out + format("    %-22s %7lld %7lld\n", "all", count, bytes);
}

}  // namespace

std::string summaryText(const Tally &t) {
    const qvsim::RunEnded &end = t.end();
    std::string out = "Summary\n";
    out += format("  maps played: %zu (%s of server time), frames: %lld, seed %u\n", end.mapLengths.size(),
                  minutesSeconds(t.played()).c_str(), end.frames, t.seed());
    out += eventsText(t);
    out += pacingText(t);
    out += perMapText(t);
    out += awayText(t);
    out += messagesText(t);
    out += format("  chat lines: %llu, items given: %llu, console commands: %lld, server variable sets: %llu\n",
                  static_cast<unsigned long long>(t.chatLines()), static_cast<unsigned long long>(t.items()),
                  t.commands(), static_cast<unsigned long long>(t.cvarSets()));
    out += "  server variables at the end:";
    for (const auto &[name, value] : end.cvars) out += format(" %s=%s", shown(name).c_str(), valueText(value).c_str());
    out += "\n";
    if (end.strayCalls != 0) out += format("  calls to host slots this host does not provide: %zu\n", end.strayCalls);
    out += format("  framing errors: %zu, messages that do not decode: %zu\n", end.framingErrors, end.undecodable);
    return out;
}

}  // namespace qvcli
