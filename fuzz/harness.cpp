// harness.cpp: one fuzz input's session around the real module.
#include "harness.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "qvsim/population.h"

namespace qvfuzz {

namespace {

qvsim::Module &loadedModule() {
    static qvsim::Module mod;
    if (!mod.loaded() && !mod.load(QV_MODULE_PATH)) {
        std::fprintf(stderr, "fuzz: %s\n", mod.error().c_str());
        std::abort();
    }
    return mod;
}

qvsim::ServerConfig mixedServer() {
    qvsim::ServerConfig c;
    c.population = qvsim::mixedServer();
    return c;
}

}  // namespace

Input::Input() : mod(loadedModule()), session(mod, mixedServer()), host(session.host()) {
    session.keepRecords(true);
    session.start();
    mapStart();
}

Input::~Input() { mod.giveFuncs(nullptr); }

void Input::mapStart() { session.mapStart(host.time()); }

void Input::frame() {
    if (spent()) return;
    ++frames_;
    session.frame(host.time());
    // Records are only for the checker and the commands fuzzer's look just
    // after a command, both done with them by now.
    if (host.effects().size() > 4096) session.forgetRecords();
}

void Input::command(int n, std::vector<std::string> words) { session.command(n, std::move(words)); }

bool Input::spent() const {
    const qvsim::InvariantStats &st = stats();
    return frames_ >= kMaxFrames || st.messages + st.chatLines + st.cvarSets >= kMaxEffects;
}

void Input::finish() {
    // QV_FUZZ_STATS=1 tells what one input made the module do, for a look at a single input.
    static const bool show = std::getenv("QV_FUZZ_STATS") != nullptr;
    if (show) {
        const qvsim::InvariantStats &st = stats();
        std::fprintf(stderr,
                     "fuzz: %llu frames (%llu timed), %llu commands, %llu map starts, %llu messages, "
                     "%llu chat lines, %llu random calls, %llu forced\n",
                     static_cast<unsigned long long>(st.frames), static_cast<unsigned long long>(st.timedFrames),
                     static_cast<unsigned long long>(st.commands), static_cast<unsigned long long>(st.mapStarts),
                     static_cast<unsigned long long>(st.messages), static_cast<unsigned long long>(st.chatLines),
                     static_cast<unsigned long long>(st.randomCalls), static_cast<unsigned long long>(st.forced));
    }
    if (session.violationCount() == 0) return;
    std::fprintf(stderr, "fuzz: %llu invariant violations:\n",
                 static_cast<unsigned long long>(session.violationCount()));
    for (const qvsim::Violation &v : session.violations()) std::fprintf(stderr, "  %s\n", v.text().c_str());
    std::abort();
}

}  // namespace qvfuzz
