// progress.h: signs of life for long runs: a warning before one, and a progress line on a terminal during it.
#ifndef QVCLI_PROGRESS_H
#define QVCLI_PROGRESS_H

#include <chrono>
#include <ostream>
#include <string>

#include "setup/options.h"
#include "run/sink.h"

namespace qvcli {

// Wall-clock seconds a run of `frames` frames with `players` players takes
// at the speed measured on a typical machine.
double estimatedSeconds(long long frames, int players);

// A warning for a run estimated at over an hour, "" for a shorter one.
std::string longRunWarning(const Options &opts, int maps);

// "map 2 of 4, 12:34 of 30:00, 45%" on one line of stderr, redrawn a few
// times a second and at each new map, and cleared when the run finishes.
// Silent unless shown.
class ProgressLine : public Sink {
public:
    ProgressLine(std::ostream &out, bool shown, int maps, double mapSeconds)
        : out_(out), shown_(shown), maps_(maps), mapSeconds_(mapSeconds) {}
    ProgressLine(const ProgressLine &) = delete;
    ProgressLine &operator=(const ProgressLine &) = delete;
    ~ProgressLine() override { clear(); }

    // Where the run is; the run loop calls it every few hundred frames.
    void at(int map, float time);
    void finish(const RunEnd &) override { clear(); }
    void clear();

private:
    std::ostream &out_;
    bool shown_;
    int maps_;
    double mapSeconds_;
    std::size_t width_ = 0;  // of the line on screen, 0 for none
    int map_ = 0;            // the map it shows
    std::chrono::steady_clock::time_point next_{};
};

}  // namespace qvcli

#endif
