// cli_memory.cpp: quorvex-sim's peak memory over 1 and 21 day-long maps in every output format, and a week's wall time.
//
// The program streams: what it keeps grows with the events, a few numbers
// each, not with the frames or the messages.  So 21 maps must peak within
// 1.2 times one map's memory; the exit status says whether they did.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <vector>

namespace {

constexpr double kMaxRatio = 1.2;

struct Measure {
    int status = -1;
    long peakKiB = 0;
    double seconds = 0;
};

// Runs quorvex-sim with `args`, its output thrown away, and reads its peak resident memory.
Measure run(const std::vector<std::string> &args) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        if (null < 0 || dup2(null, 1) < 0) _exit(127);
        std::vector<char *> argv{const_cast<char *>(QV_SIM_PATH)};
        for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        execv(QV_SIM_PATH, argv.data());
        _exit(127);
    }
    int raw = 0;
    rusage usage{};
    Measure m;
    if (pid < 0 || wait4(pid, &raw, 0, &usage) != pid) return m;
    m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    m.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    m.peakKiB = usage.ru_maxrss;  // KiB on Linux
    return m;
}

std::vector<std::string> dayMaps(const std::string &scenario, int maps, const std::vector<std::string> &format) {
    std::vector<std::string> args{"--scenario", scenario, "--map-minutes", "1440", "--maps", std::to_string(maps)};
    args.insert(args.end(), format.begin(), format.end());
    return args;
}

}  // namespace

int main() {
    char dir[] = "/tmp/qv-cli-memory-XXXXXX";
    if (mkdtemp(dir) == nullptr) {
        std::perror("cli_memory: mkdtemp");
        return 2;
    }
    const std::string scenario = std::string(dir) + "/empty.txt", picture = std::string(dir) + "/t.svg";
    std::fclose(std::fopen(scenario.c_str(), "w"));

    struct Format {
        const char *name;
        std::vector<std::string> args;
    };
    const Format formats[] = {
        {"text", {}}, {"-q", {"-q"}}, {"jsonl", {"--format", "jsonl"}}, {"text --timeline", {"--timeline", picture}}};
    std::printf("quorvex-sim peak memory, maps of 1440 minutes at 100 fps, empty scenario (limit: %.1fx one map's)\n",
                kMaxRatio);
    std::printf("  %-16s %12s %12s %7s   %s\n", "output", "1 map", "21 maps", "ratio", "wall 1 / 21 maps");
    bool ok = true;
    for (const Format &f : formats) {
        const Measure one = run(dayMaps(scenario, 1, f.args)), many = run(dayMaps(scenario, 21, f.args));
        const double ratio = one.peakKiB > 0 ? static_cast<double>(many.peakKiB) / one.peakKiB : 0;
        const bool good = one.status == 0 && many.status == 0 && ratio <= kMaxRatio;
        ok = ok && good;
        std::printf("  %-16s %8ld KiB %8ld KiB %6.2fx   %.2f s / %.2f s%s\n", f.name, one.peakKiB, many.peakKiB, ratio,
                    one.seconds, many.seconds, good ? "" : "   FAILED");
    }
    const Measure week = run(dayMaps(scenario, 7, {"-q"}));
    std::printf("  a week of map time (7 maps, -q): %.2f s wall, %ld KiB peak\n", week.seconds, week.peakKiB);
    const Measure fallback = run({});
    std::printf("  the default run: %.3f s wall, %ld KiB peak\n", fallback.seconds, fallback.peakKiB);
    std::remove(picture.c_str());
    std::remove(scenario.c_str());
    rmdir(dir);
    return ok && week.status == 0 && fallback.status == 0 ? 0 : 1;
}
