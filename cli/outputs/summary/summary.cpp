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
#include <string>
#include <variant>
#include <vector>

namespace qvcli {

// events() reads the checker's arrays with the same event numbers as forced_, so both must have
// kEventRows entries; the build stops if the event table and the checker's array sizes differ.
static_assert(std::tuple_size_v<decltype(qvsim::InvariantStats::started)> == kEventRows,
              "the checker counts by the same event numbers");

// Every record goes to the variable history first, then the visitor picks the records the counts
// need and ignores the rest; a RunStarted with no config leaves the seed at 0.
void Tally::take(const qvsim::Stamp &s, const qvsim::Record &r) {
    variables_.take(s, r);
    std::visit(
        Overloaded{[&](const qvsim::RunStarted &x) { seed_ = x.config ? x.config->seed : 0; },
                   [&](const qvsim::MapStarted &) {
                       // A new map starts with no first event (-1) and a fresh OnMap, and the last
                       // end is forgotten so a pause never spans two maps.
                       firstEvents_.push_back(-1);
                       maps_.emplace_back();
                       lastEnd_ = -1;
                   },
                   [&](const qvsim::EventStepped &x) { step(s, x); }, [&](const qvsim::MessageSent &x) { message(x); },
                   [&](const qvsim::ConsoleRun &) { ++commands_; }, [&](const qvsim::RunEnded &x) { ended(x); },
                   [](const auto &) {}},
        r);
}

void Tally::step(const qvsim::Stamp &s, const qvsim::EventStepped &e) {
    // Ends and drops are noted before the Start check, because only starts go on to count forced
    // events, first events and pauses.
    if (e.phase == qvsim::Phase::End) lastEnd_ = s.time;
    // A drop before any MapStarted has no map to record on; a later drop on the same map
    // overwrites an earlier one.
    if (e.phase == qvsim::Phase::Dropped && !maps_.empty()) maps_.back().dropped = e.kind;
    if (e.phase != qvsim::Phase::Start) return;
    if (e.forced) ++forced_[static_cast<std::size_t>(e.kind->number)];
    if (e.forced && !maps_.empty()) ++maps_.back().forced;
    // Only the first start on a map replaces its -1.
    if (!firstEvents_.empty() && firstEvents_.back() < 0) firstEvents_.back() = s.time;
    // A pause runs from an End to the next Start on the same map: End at 100 s, Start at 130 s
    // adds 30 s, and lastEnd_ is reset so each end is measured once.
    if (lastEnd_ < 0) return;
    const double pause = s.time - lastEnd_;
    lastEnd_ = -1;
    // The first pause sets shortest outright, because shortest starts at 0 and min would keep it
    // there.
    pauses_.shortest = pauses_.count == 0 ? pause : std::min(pauses_.shortest, pause);
    pauses_.longest = std::max(pauses_.longest, pause);
    pauses_.total += pause;
    ++pauses_.count;
}

void Tally::message(const qvsim::MessageSent &m) {
    // operator[] creates a missing kind with zero counts; bytes count the payload only.
    MessageCount &c = messages_[m.decoded->kind];
    ++c.count;
    c.bytes += static_cast<long long>(m.message->payload.size());
}

void Tally::ended(const qvsim::RunEnded &e) {
    end_ = e;
    end_.stats = nullptr;  // points into the run, which is over
    // The checker's counts are copied before the pointer is dropped; without stats they keep their
    // defaults.
    if (e.stats != nullptr) checked_ = *e.stats;
}

std::array<Tally::PerKind, kEventRows> Tally::events() const {
    std::array<PerKind, kEventRows> out{};
    for (std::size_t n = 0; n < out.size(); ++n) {
        // A forced start the checker did not count is not made up.
        out[n].forced = std::min(forced_[n], checked_.started[n]);
        // Random is what remains of the checker's starts, so forced plus random equals the
        // checker's count: 5 started with 7 forced seen gives 5 forced, 0 random.
        out[n].random = checked_.started[n] - out[n].forced;
        out[n].dropped = checked_.dropped[n];
    }
    return out;
}

double Tally::played() const {
    double seconds = 0;
    // Sums the lengths the RunEnded carried, so this is 0 until the run has ended.
    for (float len : end_.mapLengths) seconds += len;
    return seconds;
}

double Tally::eventsPerHour() const {
    const double seconds = played();
    std::uint64_t started = 0;
    for (std::uint64_t n : checked_.started) started += n;
    // 12 starts over 7200 s played gives 6.00 an hour; with no time played the rate is 0 rather
    // than a division by zero.
    return seconds > 0 ? static_cast<double>(started) * 3600.0 / seconds : 0;
}

namespace {

// MinGW's C99 printf is checked as gnu_printf; a plain printf there means msvcrt's.
#ifdef __MINGW_PRINTF_FORMAT
#define QV_PRINTF_FORMAT __MINGW_PRINTF_FORMAT
#else
#define QV_PRINTF_FORMAT printf
#endif
// The attribute lets the compiler check each call's arguments against its format string.
std::string format(const char *fmt, ...) __attribute__((format(QV_PRINTF_FORMAT, 1, 2)));

// Measures with one vsnprintf pass and writes with a copy of the arguments, because a va_list
// cannot be reused after the first pass.
std::string format(const char *fmt, ...) {
    va_list args, again;
    va_start(args, fmt);
    va_copy(again, args);
    const int n = std::vsnprintf(nullptr, 0, fmt, args);
    va_end(args);
    // One extra byte for the terminator vsnprintf writes; a negative measure gives an empty
    // result.
    std::string out(static_cast<std::size_t>(n > 0 ? n : 0) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), fmt, again);
    va_end(again);
    // Drops that terminator so the string's size is the text's length.
    out.pop_back();
    return out;
}

// Seconds with at most two decimals: "20", "19.99".
std::string secondsText(double s) { return roundedText(s, 2); }

std::string pacingText(const Tally &t) {
    std::string out =
        format("  events an hour of server time: %.2f; pauses between events on a map: ", t.eventsPerHour());
    const Tally::Pauses &p = t.pauses();
    // The rate is always printed; the pause figures only when at least one pause was measured, the
    // mean being total over count.
    if (p.count == 0) return out + "none\n";
    return out + format("%lld, shortest %s, mean %s, longest %s\n", p.count, minutesSeconds(p.shortest).c_str(),
                        minutesSeconds(p.total / static_cast<double>(p.count)).c_str(),
                        minutesSeconds(p.longest).c_str());
}

// Digits of the largest map number, at least those of the header "map".
int mapColumnWidth(std::size_t maps) { return std::max<int>(3, static_cast<int>(std::to_string(maps).size())); }

// Why a long run's table shows a map: what happened on it; empty for a map like the others.
std::string notable(const Tally &t, std::size_t m) {
    std::vector<std::string> why;
    // A map with no recorded OnMap counts as one with nothing dropped and nothing forced.
    const Tally::OnMap on = m < t.maps().size() ? t.maps()[m] : Tally::OnMap{};
    if (on.dropped) why.push_back(std::string(on.dropped->name) + " dropped");
    // Each variable left behind on this map adds its own reason.
    for (const auto &v : t.variables().variables())
        if (m < v.maps.size() && v.maps[m].leftBy)
            why.push_back(format("%s left behind by %s on map %d", shown(v.name).c_str(), v.maps[m].leftBy->name,
                                 v.maps[m].leftOnMap));
    if (on.forced > 0) why.push_back(format("%lld forced", on.forced));
    // A map with no first-event entry, or with -1, counts as having no event.
    if (m >= t.firstEvents().size() || t.firstEvents()[m] < 0) why.push_back("no event");
    std::string out;
    // Reasons are joined with "; " in the order they were gathered.
    for (const std::string &w : why) out += (out.empty() ? "" : "; ") + w;
    return out;
}

// One map's row: its length, its first event, and each variable's value at
// its start with the seconds it spent away from it; a left-behind value's
// note goes to `notes`.
std::string mapRow(const Tally &t, std::size_t m, int width, std::string &notes) {
    // A map with no first-event entry shows "none", the same as one holding -1.
    const float first = m < t.firstEvents().size() ? t.firstEvents()[m] : -1;
    std::string out = format("  %*zu  %8s  %11s", width, m + 1, minutesSeconds(t.end().mapLengths[m]).c_str(),
                             first < 0 ? "none" : minutesSeconds(first).c_str());
    for (const auto &v : t.variables().variables()) {
        // A variable with no entry for this map adds no columns to the row.
        if (m >= v.maps.size()) continue;
        const VariableHistory::OnMap &on = v.maps[m];
        // A '*' after the start value marks it as left behind, matching the footnote added to
        // `notes`.
        out +=
            format("  %11s%c  %8s", valueText(on.start).c_str(), on.leftBy ? '*' : ' ', secondsText(on.away).c_str());
        if (on.leftBy)
            notes += format("  * map %zu started with %s=%s, left behind by %s, dropped on map %d\n", m + 1,
                            shown(v.name).c_str(), valueText(on.start).c_str(), on.leftBy->name, on.leftOnMap);
    }
    return out;
}

std::string perMapHeader(const Tally &t, int width) {
    // Widths match mapRow's: the map column is `width` wide, and each 12-wide name covers the
    // 11-wide value plus the '*' column.
    std::string out = format("  %*s    length  first event", width, "map");
    for (const auto &v : t.variables().variables()) out += format("  %12s  away (s)", shown(v.name).c_str());
    return out;
}

// Map numbers with runs joined ("3, 7-9"), cut after about `room` characters.
std::string mapList(const std::vector<std::size_t> &maps, std::size_t room) {
    std::string out;
    std::size_t i = 0;
    // No new run starts once the text has reached `room` characters, so the last run written can
    // go past it.
    while (i < maps.size() && out.size() < room) {
        std::size_t j = i;
        while (j + 1 < maps.size() && maps[j + 1] == maps[j] + 1) ++j;
        out += (out.empty() ? "" : ", ") + std::to_string(maps[i] + 1) +
               (j > i ? "-" + std::to_string(maps[j] + 1) : std::string());
        i = j + 1;
    }
    std::size_t left = 0;
    // Every index not written is counted, giving for example " and 12 more".
    for (; i < maps.size(); ++i) ++left;
    return left == 0 ? out : out + format(" and %zu more", left);
}

// All maps at once: time played and when their first events came.
std::string mapTotals(const Tally &t) {
    const std::vector<float> &firsts = t.firstEvents();
    double lo = 0, hi = 0, sum = 0;
    std::size_t with = 0;
    for (float f : firsts) {
        if (f < 0) continue;
        // Maps without an event are skipped; lo takes the first value seen, then the minimum.
        lo = with == 0 ? f : std::min<double>(lo, f);
        hi = std::max<double>(hi, f);
        sum += f;
        ++with;
    }
    const std::size_t maps = t.end().mapLengths.size();
    std::string out = format("  all %zu maps: %s played; first event ", maps, minutesSeconds(t.played()).c_str());
    if (with == 0) return out + "none\n";
    // Maps with no event are all maps less those with one.
    return out + format("from %s to %s, mean %s; maps with no event: %zu\n", minutesSeconds(lo).c_str(),
                        minutesSeconds(hi).c_str(), minutesSeconds(sum / static_cast<double>(with)).c_str(),
                        maps - with);
}

// A row a map for a short run; for a long one, rows for the first notable
// maps only, each saying why it is there, then the others by number and
// the totals.
std::string perMapText(const Tally &t) {
    const std::size_t maps = t.end().mapLengths.size();
    const int width = mapColumnWidth(maps);
    // `notes` gathers footnotes for left-behind values while rows are built.
    std::string out = "  per map: each variable's value as the map started, and seconds away from that value on it\n" +
                      perMapHeader(t, width),
                notes;
    // Up to kFullTableMaps maps, every map gets a row and the footnotes follow the table.
    if (maps <= kFullTableMaps) {
        out += "\n";
        for (std::size_t m = 0; m < maps; ++m) out += mapRow(t, m, width, notes) + "\n";
        return out + notes;
    }
    out += "  notable\n";
    std::vector<std::size_t> unshown;
    std::size_t listed = 0;
    for (std::size_t m = 0; m < maps; ++m) {
        const std::string why = notable(t, m);
        if (why.empty()) continue;
        // Once kFoldedRows notable maps have rows, later notable maps are only remembered by
        // index.
        if (listed == kFoldedRows) {
            unshown.push_back(m);
            continue;
        }
        out += mapRow(t, m, width, notes) + "  " + why + "\n";
        ++listed;
    }
    // With 18 notable maps of 40 and 15 rows, this prints "notable maps: 18 of 40 (...); the first
    // 15 shown".
    out += format(
        "  notable maps: %zu of %zu (an event dropped by the map change, a value left behind, a forced "
        "event, or no event)%s\n",
        listed + unshown.size(), maps, unshown.empty() ? "" : format("; the first %zu shown", listed).c_str());
    // Folded maps are listed by number, cut after about 90 characters.
    if (!unshown.empty()) out += "  the others: " + mapList(unshown, 90) + "\n";
    return out + mapTotals(t);
}

// A duration for people: "20 s", "5:50" (m:ss), "5:00:00" (h:mm:ss).
std::string durationText(double s) {
    // Under a minute prints seconds with two decimals; otherwise the rounded whole seconds choose
    // between m:ss and h:mm:ss.
    if (s < 60) return secondsText(s) + " s";
    const long long whole = std::llround(s);
    if (whole < 3600) return minutesSeconds(s);
    // 18125 s gives 5 hours, 302 % 60 = 2 minutes and 5 seconds: "5:02:05".
    return format("%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
}

// What moved a variable away, and whether its event was dropped.
std::string causeText(const VariableHistory::Stretch &st) {
    // A scenario action takes precedence over any cause; with no event recorded as the cause, the
    // set happened outside any event.
    if (st.byAction) return "set by the scenario";
    if (st.cause == nullptr) return "set outside any event";
    std::string out = std::string("by ") + st.cause->name;
    // droppedOnMap stays 0 unless the causing event was dropped while this stretch ran.
    if (st.droppedOnMap != 0) out += format(", dropped on map %d", st.droppedOnMap);
    return out;
}

std::string stretchText(const VariableHistory::Stretch &st) {
    std::string out = format("longest %s from map %d at %s", durationText(st.seconds).c_str(), st.map,
                             minutesSeconds(st.time).c_str());
    // The stretch ends one of three ways: still away at the run's end, put back by a map load, or
    // put back at a time on a map.
    if (st.open)
        out += " to the end of the run";
    else if (st.endedByMapLoad)
        out += format(" until map %d started", st.endMap);
    else
        out += format(" until map %d at %s", st.endMap, minutesSeconds(st.endTime).c_str());
    // A stretch over several maps names their span, otherwise just its map.
    out += st.lastMap > st.map ? format(", over maps %d-%d", st.map, st.lastMap) : format(", on map %d", st.map);
    return out + ", " + causeText(st);
}

// Each variable against the server's own value over the whole run.
std::string awayText(const Tally &t) {
    std::string out = "  away from the server's value (as the first map started), over the run:\n";
    for (const VariableHistory::Variable &v : t.variables().variables()) {
        const VariableHistory::Away &a = v.away;
        out += format("    %s %s: ", shown(v.name).c_str(), valueText(a.configured).c_str());
        // A variable never counted away on any map gets "never away" and no stretch.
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
    // Rows are indexed by each random event's number into events(); sums are kept as unsigned long
    // long to match %llu.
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
    // messages() is a std::map, so kinds print in name order.
    for (const auto &[kind, m] : t.messages()) {
        out += format("    %-22s %7lld %7lld\n", shown(kind).c_str(), m.count, m.bytes);
        count += m.count;
        bytes += m.bytes;
    }
    return out + format("    %-22s %7lld %7lld\n", "all", count, bytes);
}

}  // namespace

std::string summaryText(const Tally &t) {
    // Most figures come from end() and the checker's counts, which only RunEnded sets, so the
    // Tally should be complete first.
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
    // The stray-call line appears only when there were any; the error line always appears.
    if (end.strayCalls != 0) out += format("  calls to host slots this host does not provide: %zu\n", end.strayCalls);
    out += format("  framing errors: %zu, messages that do not decode: %zu\n", end.framingErrors, end.undecodable);
    return out;
}

}  // namespace qvcli
