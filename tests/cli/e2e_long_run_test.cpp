// e2e_long_run_test.cpp: long runs give signs of life: a warning before an hours-long one, progress on a terminal.
#include <fcntl.h>
#include <poll.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "sim_runner.h"

namespace {

// Reads `fd` until it closes or `enough` says so, waiting at most 30 s.
std::string readUntil(int fd, const std::function<bool(const std::string &)> &enough) {
    std::string got;
    char buf[4096];
    pollfd p{fd, POLLIN, 0};
    while (!enough(got) && poll(&p, 1, 30000) > 0) {
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) break;  // closed; a terminal's master gives EIO
        got.append(buf, static_cast<std::size_t>(n));
    }
    return got;
}

TEST_F(Cli, AnHoursLongRunIsWarnedAboutBeforeItStarts) {
    int err[2];
    ASSERT_EQ(pipe(err), 0);
    const int null = open("/dev/null", O_WRONLY);
    const pid_t pid = spawn(
        dir, simCommand({"--scenario", "none", "--maps", "1000", "--map-minutes", "1440", "--fps", "10000", "-q"}),
        null, err[1]);
    close(null);
    close(err[1]);
    const std::string said = readUntil(err[0], [](const std::string &s) { return s.find('\n') != std::string::npos; });
    kill(pid, SIGTERM);
    finished(pid);
    close(err[0]);
    EXPECT_EQ(said.rfind("quorvex-sim: warning: 864000000000 frames with 12 players will take about ", 0), 0u) << said;
    EXPECT_NE(said.find(" h "), std::string::npos) << said;
    // The default run is far from it: see the default run's empty stderr in e2e_test.cpp.
}

// The picture's overview is pinned in timeline_test.cpp: drawing it here too
// would double the run.
TEST_F(Cli, AThousandMapsMakeASummaryOfAtMostSixtyLines) {
    const Result r = runIn(dir, simCommand({"-q", "--maps", "1000", "--scenario", "none"}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_LE(std::count(r.out.begin(), r.out.end(), '\n'), 60) << r.out;
    EXPECT_NE(r.out.find("\n  notable maps: "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\n  all 1000 maps: 30000:00 played; "), std::string::npos) << r.out;
}

// Runs quorvex-sim with stderr on a new terminal and stdout in a file, and
// returns what the terminal showed.
std::string onTerminal(const fs::path &dir, const std::vector<std::string> &args, std::string &out) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
        return "no terminal: " + std::string(strerror(errno));
    const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    const int file = open((dir / ".stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const pid_t pid = spawn(dir, simCommand(args), file, slave);
    close(slave);
    close(file);
    const std::string shown = readUntil(master, [](const std::string &) { return false; });
    finished(pid);
    close(master);
    out = slurp(dir / ".stdout");
    fs::remove(dir / ".stdout");
    return shown;
}

TEST_F(Cli, ProgressShowsOnATerminalAndIsClearedButNeverInAPipe) {
    const std::vector<std::string> args = {"--scenario", "none", "--maps", "2", "--map-minutes", "60", "-q"};
    std::string out;
    const std::string shown = onTerminal(dir, args, out);
    ASSERT_NE(shown.find("\rmap 1 of 2, 0:00 of 60:00, 0%"), std::string::npos) << shown;
    EXPECT_NE(shown.find("\rmap 2 of 2, "), std::string::npos) << shown;
    // Cleared at the end: blanks over the last line, and the cursor back at its start.
    const std::size_t last = shown.rfind("\rmap ");
    const std::size_t end = shown.find('\r', last + 1);
    ASSERT_NE(end, std::string::npos) << shown;
    std::string line = shown.substr(last + 1, end - last - 1);
    line.erase(line.find_last_not_of(' ') + 1);
    EXPECT_EQ(shown.substr(end), "\r" + std::string(line.size(), ' ') + "\r") << shown;

    const Result piped = sim(args);
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(piped.err, "");
    EXPECT_EQ(piped.out, out);
}

// Over 48 maps on seed 1 low gravity is dropped once, on map 38: the game's
// map load ends it as map 39 starts; without the map start's resets the
// gravity stays at a quarter for the rest of the run, five hours.
TEST_F(Cli, ALongRunSaysWhatADroppedLowGravityLeavesAndForHowLong) {
    const std::vector<std::string> args = {"-q", "--maps", "48", "--scenario", "none", "--format", "jsonl"};
    std::vector<json> lines = jsonl(args);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(
        lines[0]["away"]["sv_gravity"]["longestDropped"],
        json::parse(R"({"seconds":18,"map":38,"time":1782,"lastMap":38,"end":{"map":39,"time":0,"byMapStart":true},
                              "setBy":"module","event":"Low gravity","droppedOnMap":38})"));
    EXPECT_EQ(lines[0]["perMap"][38]["cvarsAtStart"]["sv_gravity"], 800);

    std::vector<std::string> bare = args;
    bare.push_back("--bare-map-start");
    lines = jsonl(bare);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["away"]["sv_gravity"]["longest"],
              json::parse(R"({"seconds":18018,"map":38,"time":1782,"lastMap":48,"end":null,"setBy":"module",
                              "event":"Low gravity","droppedOnMap":38})"));
    EXPECT_EQ(lines[0]["perMap"][38]["cvarsAtStart"]["sv_gravity"], 200);
}

}  // namespace
