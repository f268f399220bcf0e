// e2e_test.cpp: runs the built quorvex-sim in a temporary directory and checks its statuses, output and files.
#include <map>

#include "sim_runner.h"

namespace {

// The announcement's bytes as the module must write them.
std::string announcementHex(const std::string &text) {
    // The expected hex is a fixed prefix, the same for every announcement, then each byte of the
    // text, then a closing zero byte; only the text part varies between announcements.
    std::string hex =
        "1dff"
        "0000"
        "3313"
        "02"
        "ffff0032"
        "00ffff32"
        "0200"
        "0002"
        "0002"
        "0004";
    // Four bytes hold two hex digits and the terminating NUL. Reading each char as unsigned char
    // keeps a byte such as 0xe9 at "e9"; a negative promoted value would print more than two
    // digits.
    char buf[4];
    for (unsigned char c : text) {
        std::snprintf(buf, sizeof buf, "%02x", c);
        hex += buf;
    }
    // The final "00" is the text's terminating zero byte, so "Hi" ends the hex as "4869" followed
    // by "00".
    return hex + "00";
}

// With no arguments the run must exit 0, write nothing to stderr, show the forced Random weapon
// starting and ending one second later at 60.00 and 61.00, and report no framing or decoding
// errors.
TEST_F(Cli, DefaultRunPrintsTimelineAndSummary) {
    const Result r = sim({});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("  1     60.00  > slot 1 sends \"say\" \"!eventtest\"\n"), std::string::npos);
    EXPECT_NE(r.out.find("  1     60.00  START Random weapon (forced by a client command)\n"), std::string::npos);
    EXPECT_NE(r.out.find("  1     60.00    TE_TEXTMESSAGE to all: text=\"Random event: Random Weapon!\"\n"),
              std::string::npos);
    EXPECT_NE(r.out.find("  1     61.00  END   Random weapon after 1 s (no announcement)\n"), std::string::npos);
    EXPECT_NE(r.out.find("\nSummary\n"), std::string::npos);
    EXPECT_NE(r.out.find("frames: 180000, seed 1"), std::string::npos);
    EXPECT_NE(r.out.find("  framing errors: 0, messages that do not decode: 0\n"), std::string::npos);

    // The quiet run must print exactly the full run's summary section. The +1 skips the newline
    // before "Summary", so the two outputs match byte for byte only if both runs are
    // deterministic.
    const Result quiet = sim({"--quiet"});
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.out.rfind("Summary\n", 0), 0u);
    EXPECT_EQ(r.out.substr(r.out.find("\nSummary\n") + 1), quiet.out);
}

// Checks the JSONL stream: a run record first, a summary last, one forced start made from
// plgClientCommand at 60, and the chat, items and message bytes that the forced weapon event
// produces.
TEST_F(Cli, DefaultRunJsonlHasTheForcedEventItsChatAndItsBytes) {
    const std::vector<json> all = jsonl({});
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.front()["type"], "run");
    EXPECT_EQ(all.back()["type"], "summary");

    std::vector<json> forced;
    for (const json &e : ofType(all, "event"))
        if (e["forced"] == true && e["phase"] == "start") forced.push_back(e);
    ASSERT_EQ(forced.size(), 1u);
    EXPECT_EQ(forced[0]["name"], "Random weapon");
    EXPECT_EQ(forced[0]["time"], 60);
    EXPECT_EQ(forced[0]["call"], "plgClientCommand");

    // Every slot whose entity exists gets one line and then one item that match.
    const std::map<std::string, std::string> weapons = {
        {"tranquilizer gun", "tf_weapon_tranq"},    {"AC", "tf_weapon_ac"},
        {"rocket launcher", "tf_weapon_rpg"},       {"knife", "tf_weapon_knife"},
        {"flamethrower", "tf_weapon_flamethrower"}, {"auto rifle", "tf_weapon_autorifle"}};
    // Collects the slot of each chat line at time 60 in the order the lines appear, and checks
    // that each is immediately followed by its item record.
    std::vector<int> slots;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i]["type"] != "chat" || all[i]["time"] != 60) continue;
        const std::string text = all[i]["text"];
        ASSERT_EQ(text.rfind("[Quorvex] You got the ", 0), 0u) << text;
        // 22 is the length of the "[Quorvex] You got the " prefix, and the last 2 characters are
        // ".\n". For "[Quorvex] You got the AC.\n" (26 bytes) this gives substr(22, 2), which is
        // "AC".
        const std::string weapon = text.substr(22, text.size() - 22 - 2);
        EXPECT_EQ(text.substr(text.size() - 2), ".\n");
        ASSERT_EQ(weapons.count(weapon), 1u) << weapon;
        // The item must be the very next record, for the same slot, with the class name mapped
        // from the weapon named in the chat line.
        const json &item = all[i + 1];
        EXPECT_EQ(item["type"], "item");
        EXPECT_EQ(item["slot"], all[i]["slot"]);
        EXPECT_EQ(item["item"], weapons.at(weapon));
        slots.push_back(all[i]["slot"]);
    }
    // Slots 13 to 15 get nothing, because only slots whose entity exists are served; the order
    // also fixes the order of emission.
    EXPECT_EQ(slots, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 16}));

    // Every announcement carries the exact bytes of the text message.
    int announcements = 0;
    // Every TE_TEXTMESSAGE record is checked against the bytes rebuilt from its own decoded text,
    // so any change to the header or terminator fails here.
    for (const json &m : ofType(all, "message")) {
        if (m["kind"] != "TE_TEXTMESSAGE") continue;
        ++announcements;
        EXPECT_EQ(m["hex"], announcementHex(m["fields"]["text"])) << m.dump();
        // Each byte is two hex digits, so the byte count is half the hex length.
        EXPECT_EQ(m["bytes"], m["hex"].get<std::string>().size() / 2);
        EXPECT_EQ(m["dest"], 2);
        EXPECT_EQ(m["msgType"], 23);
        EXPECT_EQ(m["fields"]["y"]["raw"], 4915);
        // The value is the raw number divided by 8192, about 0.59998. EXPECT_DOUBLE_EQ allows only
        // a few ULPs, so the division must be done in double.
        EXPECT_DOUBLE_EQ(m["fields"]["y"]["value"].get<double>(), 4915.0 / 8192);
        EXPECT_EQ(m["fields"]["fxtime"]["unit"], "s");
    }
    // The forced event's start announcement plus at least one other announcement.
    EXPECT_GE(announcements, 2);

    const json &summary = all.back();
    EXPECT_EQ(summary["events"]["Random weapon"]["forced"], 1);
    // The summary's counts must agree with the records actually written: every chat line, and
    // every TE_TEXTMESSAGE counted above.
    EXPECT_EQ(summary["chatLines"], ofType(all, "chat").size());
    EXPECT_EQ(summary["messages"]["TE_TEXTMESSAGE"]["count"], announcements);
    EXPECT_EQ(summary["framingErrors"], 0);
    EXPECT_EQ(summary["undecodable"], 0);
    // Both variables must end at their starting values, 800 and 320, so no event leaves them
    // changed.
    EXPECT_EQ(summary["cvars"]["sv_gravity"], 800);
    EXPECT_EQ(summary["cvars"]["sv_maxspeed"], 320);
}

// Every line of every example, and of runs whose texts are UTF-8 or not,
// passes the strict parser (which refuses bytes that are not UTF-8, NaN and
// infinity); UTF-8 reads back as itself, other bytes from their base64.
TEST_F(Cli, EveryJsonlLineIsStrictJsonWhateverTheBytesOfItsTexts) {
    // Each example scenario must produce more than the run and summary records and end with a
    // summary; the scenario name labels any failure.
    for (const char *scenario : {"crowded-hostile-server.txt", "force-during-each-event.txt",
                                 "map-change-in-low-gravity.txt", "tamper-maxspeed.txt"}) {
        const std::vector<json> all = jsonl({"--scenario", std::string(QV_SCENARIO_DIR "/") + scenario});
        ASSERT_GT(all.size(), 2u) << scenario;
        EXPECT_EQ(all.back()["type"], "summary") << scenario;
    }

    // A UTF-8 tag (é as C3 A9) must come back unchanged, both in the run record and inside the
    // chat text built from it.
    const std::vector<json> cafe = jsonl({"--tag", "Caf\xc3\xa9", "--map-minutes", "2"});
    EXPECT_EQ(cafe.front()["tag"], "Caf\xc3\xa9");
    EXPECT_EQ(ofType(cafe, "chat").front()["text"], "[Caf\xc3\xa9] You got the auto rifle.\n");

    // The Latin-1 tag and a cvar name containing byte 0xFF are not UTF-8, so their strings come
    // back as objects with a base64 "bytes" member instead of plain text.
    const std::vector<json> latin1 = jsonl({"--tag", "Caf\xe9", "--cvar", "sv_\xff=5", "--map-minutes", "2"});
    EXPECT_EQ(latin1.front()["tag"], json({{"bytes", "Q2Fm6Q=="}}));
    // The key is built with an explicit length of 9 because it starts with a NUL byte; the const
    // char* constructor would stop at that byte and give an empty key. The NUL followed by base64
    // is how the key of a name that is not UTF-8 appears.
    EXPECT_EQ(latin1.front()["cvarsSet"][std::string("\0c3Zf/w==", 9)]["value"], 5);
    // "[Caf\xe9] You got the auto rifle.\n"
    EXPECT_EQ(ofType(latin1, "chat").front()["text"],
              json({{"bytes", "W0NhZuldIFlvdSBnb3QgdGhlIGF1dG8gcmlmbGUuCg=="}}));
    // The same encoded key must appear in the summary's final cvars, holding the value 5.
    EXPECT_EQ(latin1.back()["cvars"][std::string("\0c3Zf/w==", 9)], 5);
}

TEST_F(Cli, TamperedMaxSpeedIsHeldAndThenRestored) {
    // A six-minute map, so the tampering and the event's end at 325 s both fit inside the map.
    const std::vector<json> all = jsonl({"--scenario", QV_SCENARIO_DIR "/tamper-maxspeed.txt", "--map-minutes", "6"});
    // The value sv_maxspeed had after each input or module set, in order.
    std::vector<std::pair<double, double>> sets;  // (time, value) of module sets that changed it
    // Counts hold steps. Each hold must be followed at once by a cvar record putting sv_maxspeed
    // back to 100.
    int holds = 0;
    double lastHold = 0;
    bool endRestored = false;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const json &j = all[i];
        if (j["type"] == "event" && j["phase"] == "hold") {
            ++holds;
            lastHold = j["time"];
            EXPECT_EQ(all[i + 1]["type"], "cvar");
            EXPECT_EQ(all[i + 1]["value"], 100);
        }
        // Keeps only sv_maxspeed records whose value differs from the previous value; a hold that
        // finds the value already at 100 adds nothing.
        if (j["type"] == "cvar" && j["name"] == "sv_maxspeed" && j["value"] != j["previous"])
            sets.emplace_back(j["time"].get<double>(), j["value"].get<double>());
        // At 325 the Slow movement end must be followed by the cvar record restoring 320 and then
        // its "off" announcement.
        if (j["type"] == "event" && j["phase"] == "end" && j["name"] == "Slow movement") {
            EXPECT_EQ(j["time"], 325);
            EXPECT_EQ(all[i + 1]["type"], "cvar");
            EXPECT_EQ(all[i + 1]["value"], 320);
            EXPECT_EQ(all[i + 2]["fields"]["text"], "Random event: Slow movement off");
            endRestored = true;
        }
        // The player in slot 2 has no access: the command does nothing.
        if (j["type"] == "input" && j["action"] == "say") {
            EXPECT_EQ(j["slot"], 2);
            EXPECT_EQ(all[i + 1]["type"], "event");
            EXPECT_EQ(all[i + 1]["phase"], "hold");
            EXPECT_EQ(all[i + 1]["call"], "plgThink");
        }
    }
    EXPECT_TRUE(endRestored);
    // 2401 = (325 - 301) × 100 + 1: one hold per frame at 100 frames a second, counting both end
    // frames.
    EXPECT_EQ(holds, 2401);  // every frame from 301.00 to 325.00
    EXPECT_EQ(lastHold, 325);
    // Three changes to 100 mean the value had been moved away each time before being put back; the
    // last change restores 320 at the end.
    EXPECT_EQ(sets, (std::vector<std::pair<double, double>>{{300, 100}, {305, 100}, {312.5, 100}, {325, 320}}));
    EXPECT_EQ(all.back()["cvars"]["sv_maxspeed"], 320);
}

// Dropped events close bars without an end. The one cvar record loaded with map 2 puts gravity
// back, and the SVG must show three map rects, one bar per closing record, and one legend entry
// per event kind.
TEST_F(Cli, MapChangeDropsLowGravityAndTheTimelineShowsIt) {
    const std::vector<json> all =
        jsonl({"--scenario", QV_SCENARIO_DIR "/map-change-in-low-gravity.txt", "--timeline", "t.svg"});
    std::vector<json> dropped;
    for (const json &e : ofType(all, "event"))
        if (e["phase"] == "dropped") dropped.push_back(e);
    // Exactly two drops: Low gravity on map 1 at 1299, which is where map 1 ends, and Slow
    // movement on map 2.
    ASSERT_EQ(dropped.size(), 2u);
    EXPECT_EQ(dropped[0]["name"], "Low gravity");
    EXPECT_EQ(dropped[0]["map"], 1);
    EXPECT_EQ(dropped[0]["time"], 1299);
    EXPECT_EQ(dropped[1]["name"], "Slow movement");
    EXPECT_EQ(dropped[1]["map"], 2);
    // The game puts gravity back as map 2 loads; nothing puts sv_maxspeed back.
    std::vector<json> loads;
    for (const json &c : ofType(all, "cvar"))
        if (c.contains("mapStart")) loads.push_back(c);
    ASSERT_EQ(loads.size(), 1u);
    // The whole object is compared, so any extra or missing key in the map-load record fails the
    // test.
    EXPECT_EQ(loads[0], json::parse(R"({"type":"cvar","map":2,"time":0,"call":"none","name":"sv_gravity","value":800,
                                        "previous":200,"mapStart":"game"})"));
    EXPECT_EQ(all.back()["cvars"]["sv_gravity"], 800);
    // Nothing resets sv_maxspeed after the drop on map 2, so it ends at 100.
    EXPECT_EQ(all.back()["cvars"]["sv_maxspeed"], 100);
    EXPECT_EQ(all.back()["mapLengths"], json::parse("[1299, 345, 1800]"));

    // Each event record that is neither a start nor a hold closes one bar, so this count is the
    // number of event rects expected.
    int bars = 0;
    for (const json &e : ofType(all, "event"))
        if (e["phase"] != "start" && e["phase"] != "hold") ++bars;
    ASSERT_TRUE(fs::exists(dir / "t.svg"));
    // local-name() and namespace-uri() match the root whatever namespace prefix the file uses;
    // requiring the SVG namespace catches a root element that carries none.
    const std::string svg = "//*[local-name()='svg' and namespace-uri()='http://www.w3.org/2000/svg']";
    EXPECT_EQ(xpath("t.svg", "count(" + svg + ")"), "1");
    EXPECT_EQ(xpath("t.svg", "count(//*[local-name()='rect'][@class='event'])"), std::to_string(bars));
    EXPECT_EQ(xpath("t.svg", "count(//*[local-name()='rect'][@class='map'])"), "3");
    // The single rect ended by a drop has data-event "1" and began at 1289, ten seconds before map
    // 1 ended at 1299.
    EXPECT_EQ(xpath("t.svg", "string(//*[local-name()='rect'][@data-ended='dropped']/@data-event)"), "1");
    EXPECT_EQ(xpath("t.svg", "string(//*[local-name()='rect'][@data-ended='dropped']/@data-start)"), "1289");
    for (const char *name : {"Low gravity", "Trails", "Earthquake", "Colored view", "Random weapon", "Slow movement"})
        EXPECT_EQ(
            xpath("t.svg", std::string("count(//*[local-name()='g'][@class='legend']/*[local-name()='text'][.='") +
                               name + "'])"),
            "1")
            << name;
    // Written in one step: nothing is left beside it.
    EXPECT_EQ(files(), std::set<std::string>{"t.svg"});
}

// Each forcing say must first end whichever event is running and then start a forced Random
// weapon; over the scenario, six different kinds are ended this way.
TEST_F(Cli, ForcingDuringEachEventEndsEachKindFirst) {
    const std::vector<json> all =
        jsonl({"--scenario", QV_SCENARIO_DIR "/force-during-each-event.txt", "--timeline", "f.svg"});
    std::set<std::string> endedByForce;
    int forcedStarts = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i]["type"] != "input" || all[i]["action"] != "say") continue;
        // The command's call begins with the end of the running event, then the forced start.
        ASSERT_LT(i + 2, all.size());
        EXPECT_EQ(all[i + 1]["phase"], "end") << all[i + 1].dump();
        endedByForce.insert(all[i + 1]["name"].get<std::string>());
        // Skips the cvar and message records the ending produces, up to the next event record,
        // which must be the forced start.
        std::size_t j = i + 2;
        while (j < all.size() && all[j]["type"] != "event") ++j;
        ASSERT_LT(j, all.size()) << "no event after the forcing command";
        EXPECT_EQ(all[j]["phase"], "start");
        EXPECT_EQ(all[j]["name"], "Random weapon");
        EXPECT_EQ(all[j]["forced"], true);
        ++forcedStarts;
    }
    // Six forcings, and a set of six names, mean no event kind was ended twice.
    EXPECT_EQ(forcedStarts, 6);
    EXPECT_EQ(endedByForce.size(), 6u);
    EXPECT_EQ(all.back()["cvars"]["sv_gravity"], 800);
    EXPECT_EQ(all.back()["cvars"]["sv_maxspeed"], 320);
    // The picture marks each forced start with a path and each forced bar with data-forced.
    EXPECT_EQ(xpath("f.svg", "count(//*[local-name()='path'][@class='forced'])"), "6");
    EXPECT_EQ(xpath("f.svg", "count(//*[local-name()='rect'][@class='event'][@data-forced='true'])"), "6");
}

// Each bad input must exit 2 with nothing on stdout, a message starting "quorvex-sim: " that
// contains the listed substrings, and no picture or temporary file.
TEST_F(Cli, ErrorsNameTheProblemExitTwoAndWriteNothing) {
    write("bad.txt", "# ok\n60 say 1 hi\n70 jump 1\n");
    write("late.txt", "90 say 1 hi\n");
    write("empty-slot.txt", "10 say 14 hi\n");
    write("not-a-module.so", "plain text\n");
    // Each case lists the arguments and the substrings its stderr must contain.
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> messages;
    } cases[] = {
        {{"--plugin", "missing.so"}, {"cannot load module missing.so", "No such file"}},
        {{"--plugin", "not-a-module.so"}, {"cannot load module not-a-module.so", "not-a-module.so: "}},
        {{"--plugin", QV_FIXTURE_MISSING}, {"has no export plgClientCommand"}},
        {{"--fps", "0"}, {"--fps: '0' is not a whole number from 1 to 10000", "Try 'quorvex-sim --help'"}},
        {{"--format", "xml"}, {"--format: 'xml' is neither text nor jsonl"}},
        {{"--cvar", "sv_gravity"}, {"--cvar: 'sv_gravity' is not NAME=VALUE"}},
        {{"--players", "20"}, {"--players: 20 players do not fit"}},
        {{"--bogus"}, {"unrecognized option '--bogus'"}},
        {{"--scenario", "absent.txt"}, {"cannot read scenario absent.txt: No such file"}},
        {{"--scenario", "bad.txt"}, {"bad.txt:3: unknown action 'jump'"}},
        {{"--scenario", "late.txt", "--map-minutes", "1"}, {"late.txt:1: time 90 is past the end of the map (60 s)"}},
        {{"--scenario", "empty-slot.txt"}, {"empty-slot.txt:1: slot 14 is empty at that time"}},
        {{"--map-minutes", "0.5"}, {"default scenario: time 60 is past the end of the map (30 s)"}},
    };
    for (const auto &c : cases) {
        std::vector<std::string> args = c.args;
        // Every case also asks for a timeline, so the file check below can show that a failed run
        // creates no picture.
        args.insert(args.end(), {"--timeline", "out.svg"});
        const Result r = sim(args);
        // Failure messages are labelled with the first argument of the case.
        EXPECT_EQ(r.status, 2) << c.args[0];
        EXPECT_EQ(r.out, "") << c.args[0];
        EXPECT_EQ(r.err.rfind("quorvex-sim: ", 0), 0u) << r.err;
        for (const std::string &m : c.messages) EXPECT_NE(r.err.find(m), std::string::npos) << r.err;
        // Neither the picture nor its temporary file.
        EXPECT_EQ(files(), (std::set<std::string>{"bad.txt", "late.txt", "empty-slot.txt", "not-a-module.so"}))
            << c.args[0];
    }
}

// The picture's file is created before the run, so a path where it cannot be
// created fails before anything is printed.
TEST_F(Cli, TimelineThatCannotBeCreatedFailsBeforeTheRun) {
    // A directory given as the timeline path must be refused rather than written into.
    fs::create_directory(dir / "a-directory");
    const struct {
        std::string path, message;
    } cases[] = {
        {"/proc/qv.svg", "--timeline: cannot create a file beside /proc/qv.svg: "},
        {"no-such-dir/out.svg", "--timeline: cannot create a file beside no-such-dir/out.svg: No such file"},
        {"a-directory", "--timeline: a-directory is a directory"},
    };
    // Each path must fail with status 2 before any output, and stderr must start with the exact
    // message.
    for (const auto &c : cases) {
        const Result r = sim({"--timeline", c.path});
        EXPECT_EQ(r.status, 2) << c.path;
        EXPECT_TRUE(r.out.empty()) << c.path << ": " << r.out.size() << " bytes on stdout";
        EXPECT_EQ(r.err.rfind("quorvex-sim: " + c.message, 0), 0u) << r.err;
    }
    // Nothing may be created, either beside the paths or inside the directory.
    EXPECT_EQ(files(), std::set<std::string>{"a-directory"});
    EXPECT_TRUE(fs::is_empty(dir / "a-directory"));
}

// The checker runs on every run: a broken promise with sound framing still
// fails the run, and says where, when and which check.
TEST_F(Cli, ABrokenInvariantExitsOneNamingMapTimeAndCheck) {
    // The broken fixture sets sv_gravity with no event running. The run must exit 1, and stderr
    // must hold only the invariant line naming map 1, t=0.01 and the check.
    const Result r = sim({"--plugin", QV_FIXTURE_BROKEN, "--map-minutes", "1", "--maps", "2", "-q"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "quorvex-sim: invariant broken in map 1 at t=0.01: server variable sv_gravity set with no event\n");
}

// A framing error must be printed and counted, make the run exit 1, and leave an existing picture
// untouched.
TEST_F(Cli, FramingErrorsExitOneAndKeepTheOldPicture) {
    write("old.svg", "old picture");
    // A one-minute map keeps the run short.
    const Result r = sim({"--plugin", QV_FIXTURE_FRAMING, "--map-minutes", "1", "--timeline", "old.svg"});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.out.find("FRAMING ERROR: WriteByte with no message open"), std::string::npos);
    EXPECT_NE(r.out.find("  framing errors: 1, messages that do not decode: 0\n"), std::string::npos);
    EXPECT_NE(r.err.find("quorvex-sim: invariant broken in map 1 at t=0: framing: WriteByte with no message open\n"),
              std::string::npos)
        << r.err;
    // The old content survives, and the directory listing shows that the temporary file was
    // removed.
    EXPECT_EQ(slurp(dir / "old.svg"), "old picture");
    EXPECT_EQ(files(), std::set<std::string>{"old.svg"});  // the temporary file is gone

    // A good run replaces it.
    EXPECT_EQ(sim({"--map-minutes", "1", "--timeline", "old.svg", "-q"}).status, 0);
    EXPECT_NE(slurp(dir / "old.svg").find("<svg"), std::string::npos);
    EXPECT_EQ(files(), std::set<std::string>{"old.svg"});
}

// -V, --version and its unique abbreviation --vers must print the same line and exit 0. Unknown or
// ambiguous options, an argument given to --version, and a positional argument must each exit 2
// and suggest --help.
TEST_F(Cli, VersionIsTheProjectVersionAndUnknownOptionsAreUsageErrors) {
    const Result version = sim({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "quorvex-sim " QV_PROJECT_VERSION "\n");
    EXPECT_EQ(sim({"-V"}).out, version.out);
    EXPECT_EQ(sim({"--vers"}).out, version.out);  // a unique abbreviation

    for (const std::vector<std::string> &args : std::vector<std::vector<std::string>>{
             {"--no-such-option"}, {"-x"}, {"--ma", "3"}, {"--version=1"}, {"stray"}}) {
        const Result r = sim(args);
        EXPECT_EQ(r.status, 2) << args[0];
        EXPECT_EQ(r.out, "") << args[0];
        EXPECT_NE(r.err.find("Try 'quorvex-sim --help'"), std::string::npos) << r.err;
    }
}

}  // namespace
