// e2e_report_test.cpp: what the admin reads: the folded text view, actions that change nothing, the summary, the
// picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "sim_runner.h"

namespace {

// Shared by the text run and the JSON-lines run in FoldedLinesAgreeWithEveryMessageOfTheRun, so
// with the same seed and setup both runs play the same actions.
const std::vector<std::string> kCrowded = {"--max-clients", "32",
                                           "--players",     "30",
                                           "--admins",      "1,7",
                                           "--non-clients", "32",
                                           "--seed",        "2026",
                                           "--maps",        "4",
                                           "--scenario",    QV_SCENARIO_DIR "/crowded-hostile-server.txt"};

// The timeline part of the text output: the lines before the summary.
std::vector<std::string> timelineLines(const std::string &out) {
    std::vector<std::string> result;
    // Takes everything before "\nSummary\n"; if there is no summary, find returns npos and substr
    // keeps the whole output.
    std::istringstream in(out.substr(0, out.find("\nSummary\n")));
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
}

// With no arguments the default scenario runs; the default view prints one line per effect, naming
// its slots, while --verbose prints each message on its own line.
TEST_F(Cli, DefaultViewFoldsPerSlotEffectsAndVerboseShowsEachMessage) {
    const Result r = sim({});
    ASSERT_EQ(r.status, 0) << r.err;
    // Each expected line folds several per-slot effects into one, e.g. 13 slots listed as
    // "1-12,16" with a count for each weapon.
    for (const char *line : {
             "  1     60.00    weapon to 13 slots (1-12,16): 5 auto rifle, 2 tranquilizer gun, 2 rocket launcher, 2 "
             "AC, 1 knife, 1 flamethrower\n",
             "  1    774.00    ScreenFade to 12 slots (1-12): colour=(0,0,255), duration=3 s, holdTime=0.5 s, flags=7, "
             "alpha=255\n",
             "  1    794.00    ScreenFade to 12 slots (1-12): colour=(0,0,0), duration=0 s, holdTime=0 s, flags=1, "
             "alpha=0\n",
             "  1   1562.00    ScreenShake to all: amplitude=15.9998, duration=15.9998 s, frequency=100\n",
         })
        EXPECT_NE(r.out.find(line), std::string::npos) << line;
    // "to slot " appears only in per-slot lines, so its absence shows that every per-slot effect
    // was folded.
    EXPECT_EQ(r.out.find("to slot "), std::string::npos);
    // At most 40 timeline lines in the default view, against more than 70 with --verbose further
    // down.
    EXPECT_LE(timelineLines(r.out).size(), 40u);

    const Result verbose = sim({"--verbose"});
    ASSERT_EQ(verbose.status, 0) << verbose.err;
    for (const char *line : {
             "  1     60.00    chat to slot 16: \"[Quorvex] You got the auto rifle.\\n\"\n",
             "  1     60.00    item to slot 11: tf_weapon_knife\n",
             "  1    774.00    MSG_ONE to slot 12 ScreenFade duration=12288 (3 s) holdTime=2048 (0.5 s) flags=7 "
             "colour=(0,0,255) alpha=255\n",
             "y=4915 (0.6 screen)",
             "hold=512 (2 s)",
         })
        EXPECT_NE(verbose.out.find(line), std::string::npos) << line;
    EXPECT_GT(timelineLines(verbose.out).size(), 70u);
    // -v must give output identical to --verbose.
    EXPECT_EQ(sim({"-v"}).out, verbose.out);
    // The summary from "\nSummary\n" onward is the same in both views, so verbosity changes only
    // the timeline.
    EXPECT_EQ(verbose.out.substr(verbose.out.find("\nSummary\n")), r.out.substr(r.out.find("\nSummary\n")));
}

// Per (map, time, kind): how many effects, to which slots.
using Key = std::tuple<int, double, std::string>;
// Built once from the folded text and once from the JSON records of a run, then compared field by
// field with operator==.
struct Tally {
    int count = 0;
    std::set<int> slots;
    std::multiset<int> perWeapon;  // how many of each weapon, the names aside
    std::set<std::string> colours;
    // All four fields must match; for weapons only the multiset of counts is compared, not the
    // names.
    bool operator==(const Tally &o) const {
        return count == o.count && slots == o.slots && perWeapon == o.perWeapon && colours == o.colours;
    }
};

// Expands a slot list such as "1-12,16" into {1,...,12,16}: "1-12" has a dash, so a=1, b=12; "16"
// has none, so a=b=16. A part that is not a number makes stoi throw.
std::set<int> slotList(const std::string &text) {
    std::set<int> slots;
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, ',');) {
        const std::size_t dash = part.find('-');
        const int a = std::stoi(part.substr(0, dash));
        const int b = dash == std::string::npos ? a : std::stoi(part.substr(dash + 1));
        for (int n = a; n <= b; ++n) slots.insert(n);
    }
    return slots;
}

// What the folded lines claim.
std::map<Key, Tally> fromText(const std::string &out) {
    // Groups: 1 map, 2 time, 3 kind, 4 slot count, 5 slot list, 6 single slot, 8 the rest. A line
    // such as "ScreenShake to all: ..." names no slots, so it does not match and is skipped.
    static const std::regex folded(
        R"(^ *(\d+) +([\d.]+)    (\S+) to (?:all, for )?(?:(\d+) slots \(([\d,-]+)\)|slot (\d+))(:?)(.*)$)");
    std::map<Key, Tally> claims;
    for (const std::string &line : timelineLines(out)) {
        std::smatch m;
        if (!std::regex_match(line, m, folded)) continue;
        // The slot count added is the size of the parsed set, not group 4, so "13 slots (1-12,16)"
        // adds 13 because the list expands to 13 slots.
        Tally &t = claims[Key{std::stoi(m[1]), std::stod(m[2]), m[3]}];
        const std::set<int> slots = m[6].matched ? std::set<int>{std::stoi(m[6])} : slotList(m[5]);
        t.count += static_cast<int>(slots.size());
        t.slots.insert(slots.begin(), slots.end());
        const std::string rest = m[8];
        if (m[3] == "weapon") {
            // For "5 auto rifle, 2 tranquilizer gun" each match yields its leading count, so
            // perWeapon gains {5, 2}.
            static const std::regex each(R"((\d+) [^,]+)");
            for (auto it = std::sregex_iterator(rest.begin(), rest.end(), each); it != std::sregex_iterator(); ++it)
                t.perWeapon.insert(std::stoi((*it)[1]));
        }
        // Only the first colour on the line is kept; a line that says "a colour each" records the
        // marker "each" instead.
        static const std::regex colour(R"(colour=(\(\d+,\d+,\d+\)))");
        std::smatch c;
        if (std::regex_search(rest, c, colour)) t.colours.insert(c[1]);
        if (rest.find("a colour each") != std::string::npos) t.colours.insert("each");
    }
    return claims;
}

// What every message, item and chat line of the same run says.
std::map<Key, Tally> fromJsonl(const std::vector<json> &all) {
    std::map<Key, Tally> seen;
    // Counts per weapon name and colours per key are gathered first and folded into the tallies
    // after the loop, in the same form the text side uses.
    std::map<Key, std::map<std::string, int>> weapons;
    std::map<Key, std::set<std::string>> colours;
    for (const json &j : all) {
        const int map = j.value("map", 0);
        const double time = j.value("time", 0.0);
        // Each item record counts as one "weapon" effect at its map and time, so it meets the
        // folded weapon line under the same key.
        if (j["type"] == "item") {
            const Key key{map, time, "weapon"};
            ++seen[key].count;
            seen[key].slots.insert(j["slot"].get<int>());
            ++weapons[key][j["item"]];
        }
        // Items fail the message test and stop here; TE_TEXTMESSAGE and ScreenShake messages are
        // left out, and fromText skips the ScreenShake line as well.
        if (j["type"] != "message" || j["kind"] == "TE_TEXTMESSAGE" || j["kind"] == "ScreenShake") continue;
        const Key key{map, time, j["kind"]};
        ++seen[key].count;
        const json &f = j["fields"];
        // The slot is the message field entity when there is one, otherwise the record's own
        // entity.
        seen[key].slots.insert(f.contains("entity") ? f["entity"]["raw"].get<int>() : j["entity"].get<int>());
        // Builds "(r,g,b)" from the raw values, e.g. "(0,0,255)", the same text the folded line
        // prints after colour=.
        if (f.contains("r"))
            colours[key].insert("(" + std::to_string(f["r"]["raw"].get<int>()) + ',' +
                                std::to_string(f["g"]["raw"].get<int>()) + ',' +
                                std::to_string(f["b"]["raw"].get<int>()) + ')');
    }
    // Only each name's count goes into perWeapon, e.g. 5 auto rifles on 5 slots adds 5, dropping
    // the names as the text side does.
    for (const auto &[key, counts] : weapons)
        for (const auto &[item, n] : counts) seen[key].perWeapon.insert(n);
    // A single colour stays as it is; more than one colour at the same key becomes "each", to
    // match a line that says "a colour each".
    for (const auto &[key, set] : colours) seen[key].colours = set.size() == 1 ? set : std::set<std::string>{"each"};
    return seen;
}

TEST_F(Cli, FoldedLinesAgreeWithEveryMessageOfTheRun) {
    const Result text = sim(kCrowded);
    ASSERT_EQ(text.status, 0) << text.err;
    // The text view and the JSON lines come from two runs with the same arguments.
    const std::map<Key, Tally> claims = fromText(text.out), seen = fromJsonl(jsonl(kCrowded));
    // More than 20 keys, so two empty maps cannot pass as equal.
    EXPECT_GT(seen.size(), 20u);
    // Equal sizes and every seen key found among the claims means both sides hold the same keys.
    EXPECT_EQ(claims.size(), seen.size());
    for (const auto &[key, t] : seen) {
        const auto it = claims.find(key);
        ASSERT_NE(it, claims.end()) << "map " << std::get<0>(key) << " at " << std::get<1>(key) << ": "
                                    << std::get<2>(key) << " has no folded line";
        EXPECT_TRUE(it->second == t) << "map " << std::get<0>(key) << " at " << std::get<1>(key) << ": "
                                     << std::get<2>(key) << " claims " << it->second.count << " to "
                                     << it->second.slots.size() << " slots, the run sent " << t.count;
    }
}

TEST_F(Cli, ActionsThatChangeNothingSaySo) {
    const struct {
        const char *action;
        bool noEffect;
    } cases[] = {
        {"say 1 hello", true},            // chat the module ignores
        {"say_team 1 !eventtest", true},  // team chat does not force
        {"say 2 !eventtest", true},       // no access
        {"disconnect 14", true},          // an empty slot
        {"access 1 on", true},            // has it already
        {"cvar sv_gravity 800", true},    // the value it has
        {"connect 3", true},              // connected already
        {"say 1 !eventtest", false},      // forces the random weapon
        {"disconnect 5", false},
        {"access 2 on", false},
        {"cvar sv_gravity 400", false},
        {"connect 14", false},
    };
    std::string scenario;
    // Action i is at 10*(i+1) s, i.e. 10 to 120 s, all inside the 3-minute map, and lands on
    // scenario line i+1.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        scenario += std::to_string(10 * (i + 1)) + ' ' + cases[i].action + '\n';
    write("s.txt", scenario);

    const Result r = sim({"--scenario", "s.txt", "--map-minutes", "3"});
    ASSERT_EQ(r.status, 0) << r.err;
    // One input record per scenario line, in file order, so inputs[i] belongs to cases[i].
    const std::vector<json> inputs = ofType(jsonl({"--scenario", "s.txt", "--map-minutes", "3"}), "input");
    ASSERT_EQ(inputs.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // Each action's text ends with "[line N]" on the next line; what comes right before it
        // must end in " — no effect" for the no-op actions.
        const std::string line = "  [line " + std::to_string(i + 1) + "]\n";
        const std::size_t at = r.out.find(line);
        ASSERT_NE(at, std::string::npos) << cases[i].action;
        const std::string head = r.out.substr(0, at);
        // 14 bytes: a space, the em dash (3 bytes in UTF-8), a space and "no effect" (9 bytes).
        const bool marked = head.size() >= 14 && head.compare(head.size() - 14, 14, " \u2014 no effect") == 0;
        EXPECT_EQ(marked, cases[i].noEffect) << cases[i].action << ": " << head.substr(head.rfind('\n') + 1);
        // A missing noEffect reads as null, which equals neither true nor false, so the field must
        // be present on every input.
        EXPECT_EQ(inputs[i].value("noEffect", json()), cases[i].noEffect) << cases[i].action;
    }
}

TEST_F(Cli, SummaryAnswersWhenEventsCameAndWhatTheVariablesDid) {
    const std::vector<std::string> args = {"--scenario", QV_SCENARIO_DIR "/map-change-in-low-gravity.txt"};
    // The figures checked below follow from the scenario's timing, given in the comment just
    // after.
    const Result r = sim(args);
    ASSERT_EQ(r.status, 0) << r.err;
    // Map 1: slow movement from 5:00 for 25 s, low gravity from 1289 s until
    // the map changes at 1299 s; map 2 loads at full gravity.  Map 2: slow
    // movement from 335 s until the map changes at 345 s; map 3 starts at
    // sv_maxspeed 100, which its own slow movement saves and puts back.
    for (const char *line : {
             "  per map: each variable's value as the map started, and seconds away from that value on it\n",
             "  map    length  first event    sv_gravity  away (s)   sv_maxspeed  away (s)\n",
             "    1     21:39         5:00          800         10          320         25\n",
             "    2      5:45         5:35          800          0          320         10\n",
             "    3     30:00         5:54          800         20          100*         0\n",
             "  * map 3 started with sv_maxspeed=100, left behind by Slow movement, dropped on map 2\n",
             "  away from the server's value (as the first map started), over the run:\n"
             "    sv_gravity 800: away 30 s on 2 maps; longest 20 s from map 3 at 5:54 until map 3 at 6:14, on map 3, "
             "by "
             "Low gravity\n"
             "      after 1 event a map change dropped: longest 10 s from map 1 at 21:29 until map 2 started, on map "
             "1, "
             "by Low gravity, dropped on map 1\n"
             "    sv_maxspeed 320: away 30:35 on 3 maps; longest 30:10 from map 2 at 5:35 to the end of the run, over "
             "maps 2-3, by Slow movement, dropped on map 2\n",
             "  events an hour of server time: 9.41; pauses between events on a map: 6, shortest 5:00, mean 5:28, "
             "longest 6:01\n",
         })
        EXPECT_NE(r.out.find(line), std::string::npos) << line;

    const std::vector<json> all = jsonl(args);
    // The summary is the last record of the run.
    json summary = all.back();  // not const: a missing field reads as null
    ASSERT_EQ(summary["perMap"].size(), 3u);
    // Map 1's first event at 300 s is the "5:00" of the per-map table.
    EXPECT_EQ(summary["perMap"][0]["firstEvent"], 300);
    EXPECT_EQ(summary["perMap"][0]["cvarsAtStart"], json::parse(R"({"sv_gravity":800,"sv_maxspeed":320})"));
    EXPECT_EQ(summary["perMap"][0]["leftBehind"], json::object());
    EXPECT_EQ(summary["perMap"][0]["secondsAway"], json::parse(R"({"sv_gravity":10,"sv_maxspeed":25})"));
    EXPECT_EQ(summary["perMap"][1]["cvarsAtStart"], json::parse(R"({"sv_gravity":800,"sv_maxspeed":320})"));
    EXPECT_EQ(summary["perMap"][1]["leftBehind"], json::object());
    EXPECT_EQ(summary["perMap"][2]["leftBehind"],
              json::parse(R"({"sv_maxspeed":{"value":100,"event":"Slow movement","droppedOnMap":2}})"));
    // Totals over the run: sv_gravity 10 + 20 = 30 s, and sv_maxspeed 1835 s, i.e. the 30:35 of
    // the text.
    EXPECT_EQ(summary["secondsAway"], json::parse(R"({"sv_gravity":30,"sv_maxspeed":1835})"));
    // The longest stretch a map change dropped: from map 1 at 1289 s until map 2 started, 1299 −
    // 1289 = 10 s, ended by the map start, not by the module.
    EXPECT_EQ(summary["away"]["sv_gravity"]["longestDropped"],
              json::parse(R"({"seconds":10,"map":1,"time":1289,"lastMap":1,"end":{"map":2,"time":0,"byMapStart":true},
                              "setBy":"module","event":"Low gravity","droppedOnMap":1})"));

    // Without the map start's resets the gravity stays at a quarter from map
    // 1 to the end of the run.
    const Result bare = sim({"-q", "--bare-map-start", "--scenario", QV_SCENARIO_DIR "/map-change-in-low-gravity.txt"});
    // Map lengths of 1299 + 345 + 1800 s give 35:55 from 1289 s on map 1 to the end: 10 + 345 +
    // 1800 = 2155 s.
    EXPECT_NE(bare.out.find("    sv_gravity 800: away 35:55 on 3 maps; longest 35:55 from map 1 at 21:29 to the end "
                            "of the run, over maps 1-3, by Low gravity, dropped on map 1\n"),
              std::string::npos)
        << bare.out;

    // The pacing figures, worked out here from the event lines.
    std::vector<double> pauses;
    // lastEnd is −1 while no event has ended since the last start on the current map.
    double lastEnd = -1, played = 0;
    int started = 0, lastMap = 0;
    for (const json &e : ofType(all, "event")) {
        // A new map forgets the last end, so no pause spans a map change.
        if (e["map"] != lastMap) lastEnd = -1;
        lastMap = e["map"];
        // A pause runs from an event's end to the next start on the same map; resetting lastEnd
        // after each start counts every end at most once.
        if (e["phase"] == "end") lastEnd = e["time"];
        if (e["phase"] != "start") continue;
        ++started;
        if (lastEnd >= 0) pauses.push_back(e["time"].get<double>() - lastEnd);
        lastEnd = -1;
    }
    // Seconds played are the sum of mapLengths: 1299 + 345 + 1800 = 3444 s, and 9 starts give 9 ×
    // 3600 / 3444 ≈ 9.41, the figure in the text.
    for (const json &len : summary["mapLengths"]) played += len.get<double>();
    ASSERT_EQ(pauses.size(), 6u);
    EXPECT_EQ(summary["pauses"]["count"], 6);
    EXPECT_DOUBLE_EQ(summary["pauses"]["shortest"].get<double>(), *std::min_element(pauses.begin(), pauses.end()));
    EXPECT_DOUBLE_EQ(summary["pauses"]["longest"].get<double>(), *std::max_element(pauses.begin(), pauses.end()));
    double total = 0;
    for (double p : pauses) total += p;
    EXPECT_NEAR(summary["pauses"]["mean"].get<double>(), total / 6, 1e-9);
    EXPECT_NEAR(summary["eventsPerHour"].get<double>(), started * 3600 / played, 1e-9);
    // Map 2's first event at 335 s is the "5:35" of the table.
    EXPECT_EQ(summary["perMap"][1]["firstEvent"], 335);
}

// The attributes of each element of a kind, in document order.
std::vector<std::map<std::string, std::string>> elements(const std::string &svg, const std::string &tag,
                                                         const std::string &cls) {
    // Every match of `element` is one start tag with the exact class value; inside it each
    // name="value" pair becomes an entry, and a repeated name keeps the last value.
    std::vector<std::map<std::string, std::string>> out;
    static const std::regex attr(R"re(([\w-]+)="([^"]*)")re");
    const std::regex element("<" + tag + "[^>]*class=\"" + cls + "\"[^>]*>");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), element); it != std::sregex_iterator(); ++it) {
        const std::string text = it->str();
        std::map<std::string, std::string> attrs;
        for (auto a = std::sregex_iterator(text.begin(), text.end(), attr); a != std::sregex_iterator(); ++a)
            attrs[(*a)[1]] = (*a)[2];
        out.push_back(attrs);
    }
    return out;
}

// at() throws if the attribute is missing, so a bar without the attribute fails the test.
double number(const std::map<std::string, std::string> &e, const std::string &name) { return std::stod(e.at(name)); }

TEST_F(Cli, PictureShowsEveryEventHoweverShortAndWhatEndedIt) {
    ASSERT_EQ(sim({"-q", "--scenario", QV_SCENARIO_DIR "/force-during-each-event.txt", "--timeline", "f.svg"}).status,
              0);
    const std::string svg = slurp(dir / "f.svg");
    const auto bars = elements(svg, "rect", "event");
    // 17 event bars, however short any event was.
    ASSERT_EQ(bars.size(), 17u);
    for (std::size_t i = 0; i < bars.size(); ++i) {
        // At least 8 wide, so even a very short event stays visible.
        EXPECT_GE(number(bars[i], "width"), 8)
            << "event " << bars[i].at("data-event") << " at " << bars[i].at("data-start");
        // No bar covers another.
        for (std::size_t j = 0; j < i; ++j) {
            const auto &a = bars[i], &b = bars[j];
            // Two bars are apart if one ends at or before the other's start along x or along y;
            // touching edges count as apart.
            const bool apart = number(a, "x") + number(a, "width") <= number(b, "x") ||
                               number(b, "x") + number(b, "width") <= number(a, "x") ||
                               number(a, "y") + number(a, "height") <= number(b, "y") ||
                               number(b, "y") + number(b, "height") <= number(a, "y");
            EXPECT_TRUE(apart) << "events at " << a.at("data-start") << " and " << b.at("data-start") << " overlap";
        }
    }
    // Each of the six events the admin cut short carries the mark, at its end.
    const auto marks = elements(svg, "rect", "forced-end");
    ASSERT_EQ(marks.size(), 6u);
    std::set<std::string> cut;
    for (const auto &mark : marks) {
        // A mark belongs to a bar that was ended by force, whose right edge x + width is within
        // 0.02 of the mark's x, and whose y is the same string.
        const auto bar = std::find_if(bars.begin(), bars.end(), [&](const auto &b) {
            return b.at("data-ended") == "forced" &&
                   std::abs(number(b, "x") + number(b, "width") - number(mark, "x")) < 0.02 &&
                   b.at("y") == mark.at("y");
        });
        ASSERT_NE(bar, bars.end()) << "a mark at x=" << mark.at("x") << " ends no bar";
        cut.insert(bar->at("data-event"));
    }
    // The marked bars are exactly events 1 to 6, one mark each.
    EXPECT_EQ(cut, (std::set<std::string>{"1", "2", "3", "4", "5", "6"}));
}

// The y coordinates a track's path visits, in order.
std::vector<double> pathHeights(const std::string &d) {
    // Reads space-separated "M x y", "V y" and "H x" and keeps the y values in order; any other
    // token is skipped. E.g. "M 0 10 H 50 V 20" gives {10, 20}.
    std::vector<double> ys;
    std::istringstream in(d);
    std::string op;
    double x = 0, y = 0;
    while (in >> op) {
        if (op == "M" && in >> x >> y) ys.push_back(y);
        if (op == "V" && in >> y) ys.push_back(y);
        if (op == "H") in >> x;
    }
    return ys;
}

// A map changed before its first frame plays nothing and adds no time.
TEST_F(Cli, AMapChangedBeforeItsFirstFrameAddsNoTime) {
    // Two map changes at 0 s end maps 1 and 2 before their first frame, so only map 3 plays its 60
    // s.
    write("s.txt", "maps 3\nmap-minutes 1\n0 map\n0 map\n");
    const std::vector<json> all = jsonl({"-q", "--scenario", "s.txt"});
    // With -q only one record comes out, the summary.
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0]["mapLengths"], json::parse("[0, 0, 60]"));
    // 60 s at the default 100 frames a second gives 6000 frames; the two skipped maps add none.
    EXPECT_EQ(all[0]["frames"], 6000);
    EXPECT_NE(sim({"-q", "--scenario", "s.txt"}).out.find("  maps played: 3 (1:00 of server time), frames: 6000,"),
              std::string::npos);
}

// Heights within each track's own area of one variable, a list a map.
std::vector<std::vector<double>> trackHeights(const std::string &svg, const std::string &variable) {
    // The i-th track is paired with the i-th area, so both must appear in the same order in the
    // SVG.
    const auto tracks = elements(svg, "path", "track");
    const auto areas = elements(svg, "rect", "track-area");
    // A size mismatch is reported without stopping; the loop stops at the shorter list.
    EXPECT_EQ(tracks.size(), areas.size());
    std::vector<std::vector<double>> out;
    for (std::size_t i = 0; i < tracks.size() && i < areas.size(); ++i) {
        if (tracks[i].at("data-variable") != variable) continue;
        std::vector<double> ys = pathHeights(tracks[i].at("d"));
        // Heights are taken relative to each track's own area, so maps in different areas can be
        // compared.
        for (double &y : ys) y -= number(areas[i], "y");
        // Removes repeats in a row, so a flat stretch such as "M 0 50 V 50" counts as one height.
        ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
        out.push_back(ys);
    }
    return out;
}

// Without the map start's resets, the gravity a map change caught at a
// quarter carries into the next map; with them, the next map loads at 800
// and only sv_maxspeed is left behind.
TEST_F(Cli, PictureTracksEachVariableAcrossTheMapChange) {
    const std::string scenario = QV_SCENARIO_DIR "/map-change-in-low-gravity.txt";
    // --bare-map-start leaves out the map start's resets, so low gravity carries over into the
    // next map.
    ASSERT_EQ(sim({"-q", "--bare-map-start", "--scenario", scenario, "--timeline", "g.svg"}).status, 0);
    std::string svg = slurp(dir / "g.svg");
    // Two variables on three maps give six tracks.
    EXPECT_EQ(elements(svg, "path", "track").size(), 6u);  // two variables on three maps
    std::vector<std::vector<double>> gravity = trackHeights(svg, "sv_gravity");
    ASSERT_EQ(gravity.size(), 3u);
    // Map 1: 800, then 200 when low gravity starts; map 2: 200; map 3: 200, 50, 200.
    ASSERT_EQ(gravity[0].size(), 2u);
    ASSERT_EQ(gravity[1].size(), 1u);
    ASSERT_EQ(gravity[2].size(), 3u);
    // Map 2 begins at the height where map 1 ended, i.e. still at 200.
    EXPECT_EQ(gravity[1][0], gravity[0][1]) << "map 2 does not start where map 1 left off";
    EXPECT_EQ(gravity[2][2], gravity[2][0]);
    // In proportion: 800 to 200 is four times 200 to 50.
    EXPECT_NEAR((gravity[0][1] - gravity[0][0]) / (gravity[2][1] - gravity[2][0]), 4.0, 0.05);
    auto left = elements(svg, "circle", "left-behind");
    // Two left-behind marks in the bare run, and the first is sv_gravity.
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].at("data-variable"), "sv_gravity");
    EXPECT_NE(svg.find(">200 left behind by Low gravity</text>"), std::string::npos);

    // Now with the map start's resets, writing over g.svg.
    ASSERT_EQ(sim({"-q", "--scenario", scenario, "--timeline", "g.svg"}).status, 0);
    svg = slurp(dir / "g.svg");
    gravity = trackHeights(svg, "sv_gravity");
    ASSERT_EQ(gravity.size(), 3u);
    ASSERT_EQ(gravity[1].size(), 1u);
    // Map 2 starts at map 1's first height, the 800 that the game puts back.
    EXPECT_EQ(gravity[1][0], gravity[0][0]) << "map 2 does not load at 800";
    left = elements(svg, "circle", "left-behind");
    // Only sv_maxspeed is left behind now.
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].at("data-variable"), "sv_maxspeed");
    EXPECT_NE(svg.find(">100 left behind by Slow movement</text>"), std::string::npos);
}

}  // namespace
