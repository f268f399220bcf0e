// sim_runner.h: runs the built quorvex-sim in a temporary directory for the end-to-end tests, and reads its output.
#ifndef QVCLI_TESTS_SIM_RUNNER_H
#define QVCLI_TESTS_SIM_RUNNER_H

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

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
    int status = -1;
    std::string out, err;
};

inline std::string slurp(const fs::path &p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs `program args...` in `dir`, stdout and stderr into files there.
inline Result runIn(const fs::path &dir, const std::string &program, const std::vector<std::string> &args) {
    const fs::path outFile = dir / ".stdout", errFile = dir / ".stderr";
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0 || !freopen(outFile.c_str(), "w", stdout) || !freopen(errFile.c_str(), "w", stderr))
            _exit(127);
        std::vector<char *> argv{const_cast<char *>(program.c_str())};
        for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    int raw = 0;
    waitpid(pid, &raw, 0);
    Result r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = slurp(outFile);
    r.err = slurp(errFile);
    fs::remove(outFile);
    fs::remove(errFile);
    return r;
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

    // An emulated build cannot exec its own programs: the emulator (QV_SIM_RUNNER) runs them.
    Result sim(const std::vector<std::string> &args) {
        if (*QV_SIM_RUNNER == '\0') return runIn(dir, QV_SIM_PATH, args);
        std::vector<std::string> all{QV_SIM_PATH};
        all.insert(all.end(), args.begin(), args.end());
        return runIn(dir, QV_SIM_RUNNER, all);
    }

    void write(const std::string &name, const std::string &text) { std::ofstream(dir / name) << text; }

    // What the temporary directory holds.
    std::set<std::string> files() const {
        std::set<std::string> names;
        for (const auto &entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
        return names;
    }

    std::string xpath(const std::string &file, const std::string &expr) {
        const Result r = runIn(dir, QV_XMLLINT, {"--nonet", "--xpath", expr, file});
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
