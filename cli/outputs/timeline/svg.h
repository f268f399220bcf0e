// svg.h: the timeline picture: each map a row of event bars in their kinds' colours over a track of each server
// variable.
#ifndef QVCLI_SVG_H
#define QVCLI_SVG_H

#include <functional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "run/sink.h"
#include "outputs/summary/variables.h"

namespace qvcli {

class TimelinePicture : public Sink {
public:
    struct Bar {
        int map = 0;
        const EventKind *kind = nullptr;
        float start = 0, end = 0;
        bool forced = false;
        bool endedByForce = false;  // cut short by a forced event
        Phase how = Phase::End;     // End, Dropped or Unfinished
    };

    TimelinePicture() = default;
    TimelinePicture(const TimelinePicture &) = delete;
    TimelinePicture &operator=(const TimelinePicture &) = delete;
    ~TimelinePicture() override { discard(); }

    void runStart(const RunInfo &info) override;
    void mapStart(const Stamp &s) override { variables_.mapStart(s); }
    void input(const Stamp &s, const Action &a) override { variables_.input(s, a); }
    void event(const Stamp &s, const EventNote &n) override;
    void effect(const Stamp &s, const EffectNote &n) override { variables_.effect(s, n); }
    void finish(const RunEnd &end) override;

    // The whole picture as SVG text, handed over a map at a time, so that a
    // long run's picture is never held whole.
    void render(const std::function<void(const std::string &)> &put) const;
    // Creates the temporary file beside `path` that write() fills, so that a
    // path that cannot be written fails before the run prints anything.
    bool create(const std::string &path, std::string &error);
    // Fills the temporary file and renames it onto the path.
    bool write(std::string &error);
    // Removes the temporary file, if there is one.
    void discard();

private:
    struct Row;  // one map's place in the picture
    std::vector<Row> layOut(double scale, double &bottom) const;
    std::string drawBars(const Row &row, double scale) const;
    std::string drawAxis(double top, double span, double scale) const;
    std::string drawLegend(double top) const;

    PendingFile file_;
    std::vector<Bar> bars_;
    VariableHistory variables_{true};
    std::vector<float> mapLengths_;
    std::string title_;
};

}  // namespace qvcli

#endif
