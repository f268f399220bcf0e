// module_bench.cpp: the module's entry points timed through the simulated host, against an empty export.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "ratio_reporter.h"
#include "world.h"

namespace qvbench {

namespace {

using Clock = std::chrono::steady_clock;

// Host records grow with every effect; they are dropped this often, untimed.
constexpr benchmark::IterationCount kClearEvery = 4096;

// Times a call to plgGameDLLInit, whose body is empty in the module, so the figure is the cost of
// calling an export and nothing more.
void Floor(benchmark::State &state) {
    World w(16);
    const PlgGameDLLInitFn fn = w.mod.gameDLLInit;
    for (auto _ : state) fn();
}

// At 10 s the clock is below the 300 s shortest pause that SchedulerReset can draw, so each timed
// think only compares the clock and returns. Any effect the host records means the waiting path
// did work.
void ThinkWaiting(benchmark::State &state) {
    World w(16);
    w.mapStartAt(0.0f);
    w.host.setTime(10.0f);
    const PlgThinkFn fn = w.mod.think;
    for (auto _ : state) fn();
    if (!w.host.effects().empty()) state.SkipWithError("a waiting frame did something");
}

// The scripted random answers are 300 for SchedulerReset's pause and 6 for StartEvent's pick, so
// the think at 300 s starts slow movement. That sets midTime to 1 + 300 = 301 and endTime to 25 +
// 300 = 325, and each later think before 325 calls SlowMoveHold.
void ThinkSlowMoveHold(benchmark::State &state) {
    World w(16);
    w.host.scriptRandom({300, 6});
    w.host.setTime(0.0f);
    w.mod.mapInit();
    w.host.setTime(300.0f);
    w.mod.think();
    w.host.setTime(305.0f);  // past the hold's start, before the end
    w.host.clearRecords();
    const PlgThinkFn fn = w.mod.think;
    for (auto _ : state) {
        fn();
        // Records are dropped every 4096 iterations, with the timer paused, so they stay bounded.
        // The pause also checks that the hold really set a cvar.
        if (state.iterations() % kClearEvery == 0) {
            state.PauseTiming();
            if (w.host.cvarSets().empty()) state.SkipWithError("the hold set nothing");
            w.host.clearRecords();
            state.ResumeTiming();
        }
    }
}

// One command, repeated from one player; nothing may come of it.
void Command(benchmark::State &state, std::vector<std::string> argv, int slot) {
    World w(16);
    w.mapStartAt(0.0f);
    w.host.setTime(10.0f);
    w.host.setCommand(std::move(argv));
    const PlgClientCommandFn fn = w.mod.clientCommand;
    const EntityHandle client = w.host.entity(slot);
    for (auto _ : state) benchmark::DoNotOptimize(fn(client));
    if (!w.host.effects().empty()) state.SkipWithError("the command did something");
}

// The frame in which event `event` starts, with state.range(0) players.
void StartFrame(benchmark::State &state, int event) {
    const int players = static_cast<int>(state.range(0));
    World w(players);
    const PlgThinkFn think = w.mod.think;
    std::size_t effects = 0;
    for (auto _ : state) {
        // Low gravity scales whatever sv_gravity holds and slow movement saves sv_maxspeed, and
        // neither event ends here. The cvars are therefore put back before every run.
        w.restoreCvars();
        // A pause of 300 and then the event's own number, so the think at 300 s starts exactly
        // that event.
        w.host.scriptRandom({300, event});
        w.host.setTime(0.0f);
        w.mod.mapInit();
        w.host.setTime(300.0f);
        // Only the frame that starts the event is timed. The map start and the scripting above are
        // left out, which is why the benchmark uses manual time.
        const auto t0 = Clock::now();
        think();
        const auto t1 = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        effects = w.host.effects().size();
        if (w.host.messages().empty()) state.SkipWithError("the event did not start");
        w.host.clearRecords();
    }
    // Holds the effect count from the last iteration only.
    state.counters["effects"] = static_cast<double>(effects);
}

// The whole random-weapon event as the admin forces it: the command that
// starts it and the frame that ends it.
void WholeRandomWeapon(benchmark::State &state) {
    const int players = static_cast<int>(state.range(0));
    World w(players);
    w.host.setCommand({"say", "!eventtest"});
    const PlgThinkFn think = w.mod.think;
    const PlgClientCommandFn command = w.mod.clientCommand;
    const EntityHandle admin = w.host.entity(World::kAdmin);
    for (auto _ : state) {
        // The map start sets currentEvent back to none, so each run's forced start ends no earlier
        // event.
        w.mapStartAt(0.0f);
        w.host.setTime(10.0f);
        const auto t0 = Clock::now();
        // SchedulerForce(5) runs at 10 s with endDelay 1, so endTime is 11. The think at 11 s then
        // calls RandomWeaponEnd and draws the next pause.
        command(admin);
        w.host.setTime(11.0f);
        think();
        const auto t1 = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        // ForEachPlayer gives one item to each filled slot, so the item count must equal the
        // player count.
        if (w.host.items().size() != static_cast<std::size_t>(players))
            state.SkipWithError("not every player got a weapon");
        w.host.clearRecords();
    }
}

struct EventName {
    int number;
    const char *name;
};

constexpr EventName events[] = {
    {1, "low-gravity"},  {2, "trails"},        {3, "earthquake"},
    {4, "colored-view"}, {5, "random-weapon"}, {6, "slow-movement"},
};

constexpr int playerCounts[] = {8, 16, 32};

// Other work on the machine only ever adds time, so across repetitions the
// fastest is the truest; the reporter prefers it.
double fastest(const std::vector<double> &v) { return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end()); }

void registerAll() {
    std::vector<benchmark::internal::Benchmark *> all;
    all.push_back(benchmark::RegisterBenchmark(kFloorName, Floor));
    all.push_back(benchmark::RegisterBenchmark("think/waiting", ThinkWaiting));
    all.push_back(benchmark::RegisterBenchmark("think/slow-move-hold", ThinkSlowMoveHold));
    all.push_back(
        benchmark::RegisterBenchmark("command/not-say", Command, std::vector<std::string>{"kill"}, World::kPlayer));
    all.push_back(benchmark::RegisterBenchmark("command/say-other", Command, std::vector<std::string>{"say", "gg all"},
                                               World::kPlayer));
    all.push_back(benchmark::RegisterBenchmark("command/eventtest-no-access", Command,
                                               std::vector<std::string>{"say", "!eventtest"}, World::kPlayer));
    for (const EventName &e : events) {
        auto *b = benchmark::RegisterBenchmark((std::string("start/") + e.name).c_str(), StartFrame, e.number);
        for (int p : playerCounts) b->Arg(p);
        // Each event runs once with 8, 16 and 32 players, read back as state.range(0).
        all.push_back(b->UseManualTime());
    }
    auto *whole = benchmark::RegisterBenchmark("event/random-weapon-whole", WholeRandomWeapon);
    for (int p : playerCounts) whole->Arg(p);
    all.push_back(whole->UseManualTime());
    // Adds a "min" aggregate next to the built-in ones. It appears only when benchmarks are
    // repeated.
    for (auto *b : all) b->ComputeStatistics("min", fastest);
}

}  // namespace

}  // namespace qvbench

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    // An unknown flag ends the run with status 1 before anything is registered.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    qvbench::registerAll();
    qvbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
