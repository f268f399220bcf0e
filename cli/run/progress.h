// progress.h: signs of life for long runs: a warning before one, and a progress line on a terminal during it.
#ifndef QVCLI_PROGRESS_H
#define QVCLI_PROGRESS_H

#include <chrono>
#include <cstddef>
#include <ostream>
#include <string>

#include "qvsim/stream.h"

namespace qvcli {

// Wall-clock seconds a run of `frames` frames with `players` players takes
// at the speed measured on a typical machine.
double estimatedSeconds(long long frames, int players);

// A warning for a run of this server estimated at over an hour, "" for a shorter one.
std::string longRunWarning(const qvsim::ServerConfig &config);

// "map 2 of 4, 12:34 of 30:00, 45%" on one line of stderr, redrawn a few
// times a second and at each new map, and cleared when the run finishes.
// Silent unless shown.  Reads RunStarted (the maps and their length), the
// stamp of every record, and RunEnded.
class ProgressLine : public qvsim::RecordSink {
public:
    ProgressLine(std::ostream &out, bool shown) : out_(out), shown_(shown) {}
    ProgressLine(const ProgressLine &) = delete;
    ProgressLine &operator=(const ProgressLine &) = delete;
    ~ProgressLine() override { clear(); }

    void take(const qvsim::Stamp &s, const qvsim::Record &r) override;
    // Where the run is, between records: frames that did nothing hand out none.
    void at(int map, float time);
    void clear();

private:
    std::ostream &out_;
    bool shown_;
    int maps_ = 1;
    double mapSeconds_ = 0;
    std::size_t width_ = 0;  // of the line on screen, 0 for none
    int map_ = 0;            // the map it shows
    std::chrono::steady_clock::time_point next_{};
};

}  // namespace qvcli

#endif
