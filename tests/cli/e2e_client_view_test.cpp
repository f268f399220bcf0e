// e2e_client_view_test.cpp: what the players' clients show, as quorvex-sim reports it: the --report file and its
// output rules, the summary's never-visible announcements, the JSONL lines on texts, fades and shakes.
#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <regex>
#include <thread>

#include "sim_runner.h"

namespace {

// QV_SCENARIO_DIR is a string literal that is joined to the file name at compile time. Several
// tests below rely on this scenario's gravity and announcement timings.
const std::string kLowGravity = QV_SCENARIO_DIR "/force-during-low-gravity.txt";

// Adds helpers on top of Cli's per-test directory `dir`: one finds an output's temporary sibling,
// the other pulls the embedded JSON out of a report page.
class ClientOutputs : public Cli {
protected:
    // rfind(prefix, 0) == 0 is a starts-with test. "r.html.xyz" matches "r.html" but "r.html"
    // itself does not, so only a sibling written beside the output counts.
    bool tempOf(const std::string &name) const {
        for (const std::string &f : files())
            if (f.rfind(name + ".", 0) == 0) return true;
        return false;
    }

    // The data element of a report page.
    json reportData(const std::string &name) {
        const std::string page = slurp(dir / name);
        const std::string open = "<script type=\"application/json\" id=\"report-data\">";
        // The data sits between this exact opening tag and the first "</script>" after it; any
        // other attributes or order would not be found.
        const std::size_t from = page.find(open);
        EXPECT_NE(from, std::string::npos);
        const std::size_t start = from + open.size();
        // The length is the distance from the end of the opening tag to the closing tag, so only
        // the JSON text is parsed.
        return json::parse(page.substr(start, page.find("</script>", start) - start));
    }
};

// Each target fails a different check: a FIFO, a directory, a dangling symlink, the scenario file,
// the plugin file, and a name without .html.
TEST_F(ClientOutputs, AReportPathThatIsNoRegularHtmlFileOrIsAnInputIsRefusedBeforeTheRun) {
    ASSERT_EQ(mkfifo((dir / "fifo.html").c_str(), 0644), 0);
    fs::create_directory(dir / "reports.html");
    fs::create_symlink("absent.html", dir / "dangling.html");
    write("s.html", "60 say 1 !eventtest\n");
    write("x.svg", "an old picture");
    // The plugin is copied under an .html name so the extension check passes and only the "is the
    // module" check can refuse it.
    fs::copy_file(fs::path(QV_SIM_PATH).parent_path() / "Quorvex_PLG.so", dir / "module.html");
    const std::string plugin = (dir / "module.html").string();
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--report", "fifo.html"}, "fifo.html is a FIFO, not a regular file"},
        {{"--report", "reports.html"}, "reports.html is a directory, not a regular file"},
        {{"--report", "dangling.html"}, "dangling.html is a symlink to nothing, not to a regular file"},
        {{"--scenario", "s.html", "--report", "s.html"}, "s.html is the scenario, not a report to replace"},
        {{"--plugin", plugin, "--report", plugin}, plugin + " is the module, not a report to replace"},
        {{"--report", "x.svg"}, "x.svg does not end in .html; the report is HTML"},
    };
    // Each refusal must exit with 2, print nothing on stdout, give one stderr line, and leave no
    // temporary file beside the target.
    for (const auto &c : cases) {
        const Result r = sim(c.args);
        EXPECT_EQ(r.status, 2) << c.args.back();
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "quorvex-sim: --report: " + c.message + "\n");
        EXPECT_FALSE(tempOf(c.args.back())) << c.args.back();
    }
    // The inputs keep their bytes and no file is added, which shows the refusals came before
    // anything was written.
    EXPECT_EQ(slurp(dir / "s.html"), "60 say 1 !eventtest\n");
    EXPECT_EQ(slurp(dir / "x.svg"), "an old picture");
    EXPECT_EQ(files(),
              (std::set<std::string>{"fifo.html", "reports.html", "dangling.html", "s.html", "x.svg", "module.html"}));
}

TEST_F(ClientOutputs, AReportThatIsStandardErrorIsRefusedAndAnOldReportIsReplacedWhole) {
    // r.html is opened and handed to the child as stderr (spawn's fourth argument). The refusal
    // message therefore lands in the file it names.
    const int file = open((dir / "r.html").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int other = open("/dev/null", O_WRONLY);
    const Result refused = finished(spawn(dir, simCommand({"--scenario", "none", "--report", "r.html"}), other, file));
    close(file);
    close(other);
    EXPECT_EQ(refused.status, 2);
    // The file holds only the error line, so the report never overwrote the stream it was writing
    // to.
    EXPECT_EQ(slurp(dir / "r.html"),
              "quorvex-sim: --report: r.html is standard error, where the run writes; the report would replace it\n");

    // The same path, now a regular file of old text, is replaced: it begins with the doctype and
    // holds the report data.
    const Result r = sim({"--scenario", kLowGravity, "--report", "r.html", "--timeline", "t.svg", "-q"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(files(), (std::set<std::string>{"r.html", "t.svg"}));
    EXPECT_EQ(slurp(dir / "r.html").rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_EQ(reportData("r.html")["version"], 1);
}

TEST_F(ClientOutputs, ASignalRemovesBothTemporaryFiles) {
    const int null = open("/dev/null", O_WRONLY);
    // Fifty day-long maps keep the run going long enough for both temporary outputs to exist at
    // once.
    const pid_t pid = spawn(dir,
                            simCommand({"--scenario", "none", "--maps", "50", "--map-minutes", "1440", "--timeline",
                                        "t.svg", "--report", "r.html", "-q"}),
                            null, null);
    close(null);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Polls every 5 ms, for up to 20 s, until both temporary siblings appear.
    while (!(tempOf("t.svg") && tempOf("r.html")) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(tempOf("t.svg") && tempOf("r.html")) << "the temporary files did not both appear";
    kill(pid, SIGTERM);
    const Result r = finished(pid);
    // The child must die by SIGTERM itself, not exit with a status.
    EXPECT_EQ(r.signal, SIGTERM) << "exit status " << r.status;
    // An empty directory means both temporaries were removed and no final file was made.
    EXPECT_EQ(files(), std::set<std::string>{});
}

// The broken fixture makes the run exit with 1. The directory stays empty, so no partial report is
// renamed into place.
TEST_F(ClientOutputs, ABrokenRunLeavesNoReport) {
    const Result r = sim({"--plugin", QV_FIXTURE_BROKEN, "--map-minutes", "1", "-q", "--report", "r.html"});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(files(), std::set<std::string>{});
}

// Low gravity from 1289 s, cut at 1291 s by the forced random weapon, whose
// announcement wipes "Random event: Low grav off" in the frame both arrive.
TEST_F(ClientOutputs, TheReportHoldsWhenEachAnnouncementWasOnScreen) {
    ASSERT_EQ(sim({"--scenario", kLowGravity, "--report", "r.html", "-q"}).status, 0);
    const json data = reportData("r.html");
    EXPECT_EQ(data["title"], "quorvex-sim: random events, seed 1, scenario " + kLowGravity);
    const json &texts = data["announcements"];
    std::map<std::string, json> byText;
    // Keyed by text; the texts this test looks up are each assumed to appear once.
    for (std::size_t i = 0; i < texts.size(); ++i) byText[texts[i]["text"]] = texts[i];
    const json &off = byText.at("Random event: Low grav off");
    EXPECT_EQ(off["arrive"], 1291);
    EXPECT_EQ(off["shown"], false);
    EXPECT_EQ(off["from"], nullptr);
    EXPECT_EQ(off["left"], "wiped");
    // hiddenBy is an index into the same announcements array, not a text.
    EXPECT_EQ(texts[off["hiddenBy"].get<std::size_t>()]["text"], "Random event: Random Weapon!");
    const json &weapon = byText.at("Random event: Random Weapon!");
    EXPECT_EQ(weapon["from"], 1291);
    EXPECT_EQ(weapon["until"], 1295.21875);  // 28 bytes × 2/256 s + 2 s held + 2 s fading
    // The plain low gravity message lasts only until 1291, when its "off" message arrives.
    EXPECT_EQ(byText.at("Random event: Low grav")["until"], 1291);
    const json &low = data["events"][3];
    EXPECT_EQ(low["name"], "Low gravity");
    EXPECT_EQ(low["ending"], "cut");
    // Traced: 800 from the map start, 200 when low gravity starts at 1289, back to 800 at the cut
    // at 1291.
    EXPECT_EQ(data["variables"][0]["points"], json::parse(R"([{"map": 1, "t": 0, "value": 800},
        {"map": 1, "t": 1289, "value": 200}, {"map": 1, "t": 1291, "value": 800}])"));
    EXPECT_EQ(data["players"]["1"]["chat"],
              json::parse(R"([{"map": 1, "arrive": 1291, "text": "[Quorvex] You got the knife.\n"}])"));
}

TEST_F(ClientOutputs, ATextThatIsNotUtf8IsItsBytesInTheReportAsInTheJsonl) {
    // The byte 0xe9 alone is not UTF-8, so the chat text is stored as a {"bytes": base64} object
    // instead of a JSON string.
    ASSERT_EQ(sim({"--tag", "Caf\xe9", "--map-minutes", "2", "--report", "r.html", "-q"}).status, 0);
    // "[Caf\xe9] You got the auto rifle.\n" in base64.
    EXPECT_EQ(reportData("r.html")["players"]["1"]["chat"][0]["text"],
              json::parse(R"({"bytes": "W0NhZuldIFlvdSBnb3QgdGhlIGF1dG8gcmlmbGUuCg=="})"));
}

TEST_F(ClientOutputs, TheSummaryNamesEachAnnouncementNeverVisible) {
    const Result r = sim({"--scenario", kLowGravity, "-q"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("  announcements never visible: 1\n"
                         "    \"Random event: Low grav off\", map 1 at 1291 s: wiped in the same frame by "
                         "\"Random event: Random Weapon!\"\n"),
              std::string::npos)
        << r.out;
    // A ten-minute run with no scenario has nothing hidden, so the line reads "none" rather than
    // being left out.
    const Result none = sim({"--scenario", "none", "--map-minutes", "10", "-q"});
    EXPECT_NE(none.out.find("  announcements never visible: none\n"), std::string::npos) << none.out;
}

// The default run; only the fade, shake and announcement lines are kept, in output order.
TEST_F(ClientOutputs, JsonlSaysWhatEachClientShowedAsEachMapEnds) {
    std::vector<json> client;
    for (const json &j : jsonl({}))
        if (j["type"] == "fade" || j["type"] == "shake" || j["type"] == "announcement") client.push_back(j);
    const auto ofSlot1 = [&](const char *type) {
        std::vector<json> out;
        for (const json &j : client)
            if (j["type"] == type && j["slot"] == 1) out.push_back(j);
        return out;
    };
    // The blue colored view at 774 s is fully on 3 s later and cleared by the module's clear at 794 s.
    EXPECT_EQ(ofSlot1("fade"), json::parse(R"([
        {"type": "fade", "map": 1, "time": 774, "slot": 1, "color": [0, 0, 255, 255], "flags": 7, "duration": 3,
         "hold": 0.5, "full": 777, "clear": 794, "clearedBy": "wiped"},
        {"type": "fade", "map": 1, "time": 794, "slot": 1, "color": [0, 0, 0, 0], "flags": 1, "duration": 0,
         "hold": 0, "full": null, "clear": null, "clearedBy": null}])")
                                   .get<std::vector<json>>());
    // 65535 / 4096 units for 65535 / 4096 s at 100 Hz.
    EXPECT_EQ(ofSlot1("shake"), json::parse(R"([
        {"type": "shake", "map": 1, "time": 1562, "slot": 1, "amplitude": 15.999755859375,
         "duration": 15.999755859375, "frequency": 100, "end": 1577.999755859375, "ended": "ran-out"}])")
                                    .get<std::vector<json>>());
    // In the default run, announcement indices count up from 0 with no gap, and every announcement
    // was shown.
    std::size_t texts = 0;
    for (const json &j : client)
        if (j["type"] == "announcement") {
            EXPECT_EQ(j["index"], texts++);
            EXPECT_EQ(j["shown"], true) << j.dump();
        }
    EXPECT_GE(texts, 2u);

    std::vector<json> off;
    for (const json &j : jsonl({"--scenario", kLowGravity}))
        if (j["type"] == "announcement" && j["text"] == "Random event: Low grav off") off.push_back(j);
    // Index 7 and hiddenBy 8 point to the same pair that the report test finds by text.
    EXPECT_EQ(off, json::parse(R"([{"type": "announcement", "map": 1, "time": 1291, "index": 7,
        "text": "Random event: Low grav off", "slots": "all", "shown": false, "from": null, "until": null,
        "left": "wiped", "hiddenBy": 8, "hiddenByText": "Random event: Random Weapon!"}])")
                       .get<std::vector<json>>());
}

}  // namespace
