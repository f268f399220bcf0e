// progress.cpp: signs of life for long runs: a warning before one, and a progress line on a terminal during it.
#include "run/progress.h"

#include <algorithm>
#include <cmath>

#include "format/numbers.h"

namespace qvcli {

namespace {

// Measured with --scenario none -q on a 2-core x86-64: 7 maps of 1440 min at
// 100 fps (60 million frames) take about 2.0 s with 12 players and 2.5 s with
// 100; one such map at 1000 fps about 3.8 s.  Rounded up a little.
constexpr double kSecondsPerFrame = 50e-9;
constexpr double kSecondsPerPlayerFrame = 0.2e-9;
constexpr double kLongRunSeconds = 3600;
constexpr auto kRedraw = std::chrono::milliseconds(250);

std::string hoursAndMinutes(double seconds) {
    const long long minutes = std::llround(seconds / 60);
    return std::to_string(minutes / 60) + " h " + std::to_string(minutes % 60) + " min";
}

}  // namespace

double estimatedSeconds(long long frames, int players) {
    return static_cast<double>(frames) * (kSecondsPerFrame + kSecondsPerPlayerFrame * players);
}

std::string longRunWarning(const Options &opts, int maps) {
    const double frames = std::round(opts.mapMinutes * 60 * opts.fps) * maps;
    const double seconds = estimatedSeconds(static_cast<long long>(frames), opts.players);
    if (seconds <= kLongRunSeconds) return "";
    return "warning: " + std::to_string(static_cast<long long>(frames)) + " frames with " +
           std::to_string(opts.players) + " players will take about " + hoursAndMinutes(seconds) +
           " at a typical speed; fewer --maps, --map-minutes or --fps make it shorter";
}

void ProgressLine::at(int map, float time) {
    if (!shown_) return;
    const auto now = std::chrono::steady_clock::now();
    if (now < next_ && map == map_) return;
    next_ = now + kRedraw;
    map_ = map;
    const double done = ((map - 1) * mapSeconds_ + time) / (maps_ * mapSeconds_);
    const std::string line = "map " + std::to_string(map) + " of " + std::to_string(maps_) + ", " +
                             minutesSeconds(time) + " of " + minutesSeconds(mapSeconds_) + ", " +
                             std::to_string(static_cast<int>(std::min(1.0, done) * 100)) + "%";
    // Blanks over the end of a longer previous line; no terminal codes needed.
    out_ << '\r' << line << std::string(width_ > line.size() ? width_ - line.size() : 0, ' ') << std::flush;
    width_ = line.size();
}

void ProgressLine::clear() {
    if (width_ == 0) return;
    out_ << '\r' << std::string(width_, ' ') << '\r' << std::flush;
    width_ = 0;
}

}  // namespace qvcli
