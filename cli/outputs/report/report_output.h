// report_output.h: the --report output: gathers a run's maps, events, variable tracks, summary and what each player's
// client shows, and makes the report page of them when the run ends.
#ifndef QVCLI_REPORT_OUTPUT_H
#define QVCLI_REPORT_OUTPUT_H

#include <memory>
#include <string>
#include <vector>

#include "outputs/timeline/event_span.h"
#include "qvsim/event_kinds.h"
#include "qvsim/stream.h"

namespace qvcli {

class RunSummary;
class VariableHistory;

// Reads what its own RunSummary and VariableHistory read, and
// RunStarted (the seed), EventStepped (each event's end) and MapEnded (each
// map's length).  It keeps records, not frames: its size grows with the
// events and messages, not with the run's length.
class ReportOutput : public qvsim::RecordSink {
public:
    // `scenario`: as named on the command line, for the title; empty for the built-in one.
    explicit ReportOutput(std::string scenario = "");
    ~ReportOutput() override;
    ReportOutput(const ReportOutput &) = delete;
    ReportOutput &operator=(const ReportOutput &) = delete;

    void take(const qvsim::Stamp &s, const qvsim::Record &r) override;

    // The report's data (the page's schema, version 1) as JSON text; complete once RunEnded has come.
    std::string data() const;
    // The whole page, made when RunEnded came; empty before.
    const std::string &page() const { return page_; }

private:
    void event(const qvsim::Stamp &s, const qvsim::EventStepped &e);

    std::string scenario_, title_;
    std::unique_ptr<RunSummary> summary_;
    std::unique_ptr<VariableHistory> variables_;  // every change kept, for the tracks
    std::vector<EventSpan> events_;
    std::vector<float> mapLengths_;
    std::vector<std::string> summaryLines_;
    std::string page_;
};

}  // namespace qvcli

#endif
