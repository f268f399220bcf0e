// svg.h: the timeline picture: each map a row of event bars in their kinds' colours over a track of each server
// variable.
#ifndef QVCLI_SVG_H
#define QVCLI_SVG_H

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "outputs/timeline/event_span.h"
#include "qvsim/event_kinds.h"
#include "qvsim/stream.h"

namespace qvcli {

class VariableHistory;

// Reads RunStarted (the seed), EventStepped (each event's end, drop or
// unfinished run), MapEnded (each map's length), and what its
// VariableHistory reads for the tracks.
class TimelinePicture : public qvsim::RecordSink {
public:
    using Bar = EventSpan;

    // `scenario`: as named on the command line, for the title; empty for the built-in one.
    explicit TimelinePicture(std::string scenario = "");
    TimelinePicture(const TimelinePicture &) = delete;
    TimelinePicture &operator=(const TimelinePicture &) = delete;
    ~TimelinePicture() override;

    void take(const qvsim::Stamp &s, const qvsim::Record &r) override;

    // The whole picture as SVG text, handed over a map at a time, so that a
    // long run's picture is never held whole.
    void render(const std::function<void(const std::string &)> &put) const;

private:
    void runStart(const qvsim::RunStarted &r);
    void event(const qvsim::Stamp &s, const qvsim::EventStepped &e);

    struct Row;  // one map's place in the picture
    std::vector<Row> layOut(double scale, double &bottom) const;
    std::string drawBars(const Row &row, double scale) const;
    std::string drawStrip(const Row &row, double scale) const;
    std::string drawAxis(double top, double span, double scale, bool overview) const;
    std::string drawLegend(double top, bool overview) const;

    std::vector<Bar> bars_;
    std::unique_ptr<VariableHistory> variables_;  // every change kept, for the tracks
    std::vector<float> mapLengths_;
    std::string scenario_;
    std::string title_;
};

}  // namespace qvcli

#endif
