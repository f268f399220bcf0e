// fixture.h: a fresh copy of the built module in a fresh simulated session, for every test.
#ifndef MODULE_TESTS_FIXTURE_H
#define MODULE_TESTS_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "qvsim/decode.h"
#include "qvsim/module.h"
#include "qvsim/population.h"
#include "qvsim/session.h"
#include "qvsim/sim_host.h"
#include "qvsim/wire.h"

// Messages are read back in the engine's numbers, not the module's.
using namespace qvsim::wire;

using Bytes = std::vector<std::uint8_t>;

class ModuleTest : public ::testing::Test {
public:
    // Twelve clients in slots 1..12; 13..15 empty; 16 an entity that is no client; slot 1 the admin.
    // The map start resets nothing, so what the variables do is the module's alone.
    static qvsim::ServerConfig mixedServer() {
        qvsim::ServerConfig c;
        c.gameResets = false;
        c.maxClients = 16;
        c.seed = 1;
        c.population = qvsim::mixedServer();
        return c;
    }

    qvsim::Module mod;
    qvsim::Session session{mod, mixedServer()};
    qvsim::SimHost &host = session.host();

    // The tests read the host's records back, so the session keeps them.
    void SetUp() override {
        ASSERT_TRUE(mod.load(QV_MODULE_PATH)) << mod.error();
        session.keepRecords(true);
        session.start();
    }

    void TearDown() override { mod.unload(); }

    void frame(float t) { session.frame(t); }

    // Frames every `dt` seconds from the current time up to and including `t`.
    void runTo(double t, double dt = 0.01) {
        double start = host.time();
        for (long i = 1;; i++) {
            double now = start + static_cast<double>(i) * dt;
            if (now > t + 1e-9) break;
            frame(static_cast<float>(now));
        }
    }

    void mapStart(float t = 0.0f) { session.mapStart(t); }

    int say(int slot, std::vector<std::string> argv) { return session.command(slot, std::move(argv)); }

    // Forces the random weapon from the admin in slot 1.
    void force() { say(1, {"say", "!eventtest"}); }

    // Starts event n by the clock: a map start at 0 whose first start is at
    // 300, then the draw of n.
    void startByClock(int n) {
        host.scriptRandom({300, n});
        mapStart(0.0f);
        frame(300.0f);
    }

    std::vector<qvsim::Decoded> decodedMessages() const {
        std::vector<qvsim::Decoded> out;
        for (const auto &m : host.messages()) out.push_back(qvsim::decode(m, host));
        return out;
    }

    // The announcement texts, in order.
    std::vector<std::string> announcements() const {
        std::vector<std::string> out;
        for (const auto &d : decodedMessages())
            if (d.kind == "TE_TEXTMESSAGE")
                for (const auto &f : d.fields)
                    if (f.isText) out.push_back(f.text);
        return out;
    }

    // The first and latest announcement, or "(none)".
    std::string firstText() const {
        auto t = announcements();
        return t.empty() ? "(none)" : t.front();
    }
    std::string lastText() const {
        auto t = announcements();
        return t.empty() ? "(none)" : t.back();
    }

    // Kinds of the decoded messages, in order.
    std::vector<std::string> messageKinds() const {
        std::vector<std::string> out;
        for (const auto &d : decodedMessages()) out.push_back(d.kind);
        return out;
    }

    // The effect kinds in the order the module caused them.
    std::vector<qvsim::Effect::Kind> effectKinds() const {
        std::vector<qvsim::Effect::Kind> out;
        for (const auto &e : host.effects()) out.push_back(e.kind);
        return out;
    }

    void expectNoFramingErrors() const { EXPECT_EQ(host.framingErrorCount(), 0u); }
};

#endif
