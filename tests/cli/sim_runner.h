// sim_runner.h: runs the built quorvex-sim in a temporary directory for the end-to-end tests, and reads its output.
#ifndef QVCLI_TESTS_SIM_RUNNER_H
#define QVCLI_TESTS_SIM_RUNNER_H

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;

struct Result {
    int status = -1;  // the exit status, -1 when a signal ended it
    int signal = 0;   // the signal that ended it, 0 for none
    std::string out, err;
};

inline std::string slurp(const fs::path &p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Starts `command` in `dir` with `out` and `err` as its stdout and stderr,
// and the signals at their defaults, as a shell starts a job.
inline pid_t spawn(const fs::path &dir, const std::vector<std::string> &command, int out, int err) {
    const pid_t pid = fork();
    if (pid == 0) {
        for (int sig : {SIGPIPE, SIGINT, SIGTERM, SIGHUP}) signal(sig, SIG_DFL);
        if (chdir(dir.c_str()) != 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(127);
        std::vector<char *> argv;
        for (const std::string &a : command) argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

// Waits for `pid` and tells how it ended.
inline Result finished(pid_t pid) {
    int raw = 0;
    waitpid(pid, &raw, 0);
    Result r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.signal = WIFSIGNALED(raw) ? WTERMSIG(raw) : 0;
    return r;
}

// Runs `command` (the program, then its arguments) in `dir`, stdout and
// stderr into files there, which are removed afterwards.
inline Result runIn(const fs::path &dir, const std::vector<std::string> &command) {
    const fs::path outFile = dir / ".stdout", errFile = dir / ".stderr";
    FILE *out = std::fopen(outFile.c_str(), "w"), *err = std::fopen(errFile.c_str(), "w");
    Result r = finished(spawn(dir, command, fileno(out), fileno(err)));
    std::fclose(out);
    std::fclose(err);
    r.out = slurp(outFile);
    r.err = slurp(errFile);
    fs::remove(outFile);
    fs::remove(errFile);
    return r;
}

// The command that runs quorvex-sim: an emulated build cannot exec its own
// programs, so its emulator (QV_SIM_RUNNER) runs them.
inline std::vector<std::string> simCommand(const std::vector<std::string> &args) {
    std::vector<std::string> all{QV_SIM_PATH};
    if (*QV_SIM_RUNNER != '\0') all.insert(all.begin(), QV_SIM_RUNNER);
    all.insert(all.end(), args.begin(), args.end());
    return all;
}

inline std::vector<json> lines(const std::string &text) {
    std::vector<json> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) out.push_back(json::parse(line));  // throws on a bad line
    return out;
}

inline std::vector<json> ofType(const std::vector<json> &all, const std::string &type) {
    std::vector<json> out;
    for (const json &j : all)
        if (j["type"] == type) out.push_back(j);
    return out;
}

class Cli : public ::testing::Test {
protected:
    fs::path dir;

    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "qvcli-e2e-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    void TearDown() override { fs::remove_all(dir); }

    Result sim(const std::vector<std::string> &args) { return runIn(dir, simCommand(args)); }

    void write(const std::string &name, const std::string &text) { std::ofstream(dir / name) << text; }

    // What the temporary directory holds.
    std::set<std::string> files() const {
        std::set<std::string> names;
        for (const auto &entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
        return names;
    }

    std::string xpath(const std::string &file, const std::string &expr) {
        const Result r = runIn(dir, {QV_XMLLINT, "--nonet", "--xpath", expr, file});
        EXPECT_EQ(r.status, 0) << expr << ": " << r.err;
        std::string value = r.out;
        if (!value.empty() && value.back() == '\n') value.pop_back();
        return value;
    }

    std::vector<json> jsonl(const std::vector<std::string> &args) {
        std::vector<std::string> all = args;
        all.push_back("--format=jsonl");
        const Result r = sim(all);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        return lines(r.out);
    }
};

#endif
