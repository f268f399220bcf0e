// progress.cpp: signs of life for long runs: a warning before one, and a progress line on a terminal during it.
#include "run/progress.h"

#include <algorithm>
#include <cmath>
#include <variant>

#include "format/numbers.h"

namespace qvcli {

namespace {

// Measured on the release build with --scenario none -q on a 2-core x86-64
// shared with other work (user time, eleven runs each): 7 maps of 1440 min
// at 100 fps (60,480,000 frames) take 1.34 to 2.12 s, median 1.43 s
// (23.6 ns a frame), with 12 players, and median 1.50 s (24.8 ns) with 100;
// one such map at 1000 fps (86,400,000 frames) a median 2.19 s (25 ns).
// Players cost little in a quiet frame: about 0.015 ns each.
constexpr double kSecondsPerFrame = 24e-9;
constexpr double kSecondsPerPlayerFrame = 0.015e-9;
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

std::string longRunWarning(const qvsim::ServerConfig &config) {
    const double frames = std::round(config.mapSeconds * config.fps) * config.maps;
    const int players = static_cast<int>(config.population.clients.size());
    const double seconds = estimatedSeconds(static_cast<long long>(frames), players);
    if (seconds <= kLongRunSeconds) return "";
    return "warning: " + std::to_string(static_cast<long long>(frames)) + " frames with " + std::to_string(players) +
           " players will take about " + hoursAndMinutes(seconds) +
           " at a typical speed; fewer --maps, --map-minutes or --fps make it shorter";
}

void ProgressLine::take(const qvsim::Stamp &s, const qvsim::Record &r) {
    if (const auto *started = std::get_if<qvsim::RunStarted>(&r)) {
        maps_ = started->config->maps;
        mapSeconds_ = started->config->mapSeconds;
    } else if (std::holds_alternative<qvsim::RunEnded>(r)) {
        clear();
    } else if (s.map >= 1) {
        at(s.map, s.time);
    }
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
