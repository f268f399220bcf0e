// sink_adapter.cpp: each record of the stream as the Sink call the outputs take today.
#include "run/sink_adapter.h"

#include "format/overloaded.h"
#include "qvsim/invariants.h"

namespace qvcli {

namespace {

// The two sets of enums list the same things in the same order.
Stamp stampOf(const qvsim::Stamp &s) { return Stamp{s.map, s.time, static_cast<CallKind>(static_cast<int>(s.call))}; }

// Phase is cast through int like the stamp's call, so qvsim's phase enum must list its phases in
// Phase's order: start, hold, end, dropped, unfinished.
EventNote noteOf(const qvsim::EventStepped &e) {
    return EventNote{e.kind, static_cast<Phase>(static_cast<int>(e.phase)), e.forced, e.startTime, e.silent};
}

}  // namespace

// Each record becomes at most one Sink call per sink, made to the sinks in the order they were
// given; the stamp is converted once and shared by every arm.
void SinkAdapter::take(const qvsim::Stamp &stamp, const qvsim::Record &record) {
    const Stamp at = stampOf(stamp);
    std::visit(Overloaded{
                   [&](const qvsim::RunStarted &r) {
                       RunInfo info;
                       // RunInfo points at the adapter's own options rather than copying them,
                       // while the slots, counts and variables are copied out of the record.
                       info.options = &opts_;
                       info.plugin = r.plugin;
                       info.clients = r.config->population.clients;
                       // The scenario name comes from the scenario the adapter was built with, not
                       // from the record.
                       info.scenario = scenario_.file;
                       info.maps = r.config->maps;
                       info.mapSeconds = r.config->mapSeconds;
                       info.cvars = r.cvars;
                       each([&](Sink &s) { s.runStart(info); });
                   },
                   [&](const qvsim::MapStarted &) { each([&](Sink &s) { s.mapStart(at); }); },
                   [&](const qvsim::ActionTaken &r) { each([&](Sink &s) { s.input(at, *r.action); }); },
                   [&](const qvsim::ActionDone &r) { each([&](Sink &s) { s.actionDone(at, *r.action, r.changed); }); },
                   [&](const qvsim::EventStepped &r) { each([&](Sink &s) { s.event(at, noteOf(r)); }); },
                   [&](const qvsim::MessageSent &r) {
                       // Message, chat, item, console and framing records each become one effect
                       // call; the notes carry the record's pointers as they are.
                       effect(at, MessageNote{r.message, r.decoded});
                   },
                   [&](const qvsim::ChatPrinted &r) { effect(at, r.line); },
                   [&](const qvsim::ItemHanded &r) { effect(at, r.item); },
                   [&](const qvsim::ConsoleRun &r) { effect(at, r.command); },
                   [&](const qvsim::VariableChanged &r) {
                       // The outputs show only the module's sets as effects.
                       if (r.byModule) effect(at, CvarNote{r.set, r.previous});
                   },
                   [&](const qvsim::FramingFault &r) { effect(at, r.error); },
                   [&](const qvsim::RunEnded &r) {
                       RunEnd end;
                       end.cvars = r.cvars;
                       // Undecodable payloads are counted as framing errors, so 2 framing faults
                       // and 1 undecodable payload reach the sinks as 3.
                       end.framingErrors = r.framingErrors + r.undecodable;
                       end.strayCalls = r.strayCalls;
                       end.frames = r.frames;
                       end.mapLengths = r.mapLengths;
                       each([&](Sink &s) { s.finish(end); });
                   },
                   // Calls, violations and map ends: the outputs learn of them otherwise.
                   [](const auto &) {},
               },
               record);
}

}  // namespace qvcli
