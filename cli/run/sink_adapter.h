// sink_adapter.h: passes a session's records on to the outputs that still take the older Sink calls.
#ifndef QVCLI_SINK_ADAPTER_H
#define QVCLI_SINK_ADAPTER_H

#include <vector>

#include "qvsim/stream.h"
#include "run/sink.h"
#include "setup/options.h"
#include "setup/scenario.h"

namespace qvcli {

// A stop-gap until every output reads records: each record becomes the
// matching Sink call, to every sink in order.
class SinkAdapter : public qvsim::RecordSink {
public:
    SinkAdapter(const Options &opts, const Scenario &scenario, const std::vector<Sink *> &sinks)
        : opts_(opts), scenario_(scenario), sinks_(sinks) {}

    void take(const qvsim::Stamp &stamp, const qvsim::Record &record) override;

private:
    template <typename Fn>
    void each(Fn &&fn) {
        for (Sink *s : sinks_) fn(*s);
    }
    void effect(const Stamp &stamp, const EffectNote &note) {
        each([&](Sink &s) { s.effect(stamp, note); });
    }

    const Options &opts_;
    const Scenario &scenario_;
    const std::vector<Sink *> &sinks_;
};

}  // namespace qvcli

#endif
