// run_summary.h: what an output follows for its summary: a run's counts and what the players' clients showed.
#ifndef QVCLI_RUN_SUMMARY_H
#define QVCLI_RUN_SUMMARY_H

#include <memory>
#include <string>

#include "qvsim/stream.h"

namespace qvsim {
class ClientView;
}

namespace qvcli {

class Tally;

// Each output that ends with a summary holds its own.
class RunSummary : public qvsim::RecordSink {
public:
    RunSummary();
    ~RunSummary() override;
    RunSummary(const RunSummary &) = delete;
    RunSummary &operator=(const RunSummary &) = delete;

    void take(const qvsim::Stamp &s, const qvsim::Record &r) override;

    const Tally &tally() const { return *tally_; }
    const qvsim::ClientView &view() const { return *view_; }
    // The summary's lines: the counts, then the announcements no player saw.
    std::string text() const;

private:
    std::unique_ptr<Tally> tally_;
    std::unique_ptr<qvsim::ClientView> view_;
};

}  // namespace qvcli

#endif
