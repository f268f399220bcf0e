// svg.cpp: draws the events of a run on a time axis as SVG and replaces the target file in one step.
#include "svg.h"

#include "numbers.h"
#include "platform.h"

#include <algorithm>
#include <cstdio>

namespace qvcli {

namespace {

// One colour per event number, 1 to 6.
const char *eventColour(int number) {
    static const char *const colours[] = {"#999999", "#4c78a8", "#f58518", "#9d755d", "#b279a2", "#54a24b", "#e45756"};
    // Numbers outside 1 to 6 share entry 0.
    return number >= 1 && number <= 6 ? colours[number] : colours[0];
}

// Layout in SVG user units: with 3 maps, axisY is 50 + 3·34 + 6 = 158, legendY is 198, the height
// is 248, and the width is 70 + 900 + 30 = 1000.
constexpr double kLeft = 70, kRight = 30, kTop = 50, kRowHeight = 34, kBarHeight = 18, kPlotWidth = 900;
constexpr double kMinBarWidth = 3;  // a 1 s event on a 30 min axis would vanish

std::string fmt(double v) {
    char buf[32];
    // Every coordinate and time is written with two decimals.
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

// Each character is replaced on its own, so an "&" already in the text becomes "&amp;" once;
// attribute values are all in double quotes, which are escaped too.
std::string escape(const std::string &text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// A tick step that gives at most a dozen ticks.
double tickStep(double span) {
    // The first step giving at most 12 ticks wins: a 1800 s span gives 1800/120 = 15, too many,
    // then 1800/300 = 6, so ticks every 5 minutes.
    static const double steps[] = {1, 2, 5, 10, 15, 30, 60, 120, 300, 600, 900, 1800, 3600, 7200, 14400};
    for (double s : steps)
        if (span / s <= 12) return s;
    return 28800;
}

}  // namespace

void TimelinePicture::runStart(const RunInfo &info) {
    // info.options is dereferenced, so a run must give options.
    title_ = "quorvex-sim: random events, seed " + std::to_string(info.options->seed);
    if (!info.scenario.empty()) title_ += ", scenario " + info.scenario;
}

void TimelinePicture::event(const Stamp &s, const EventNote &n) {
    // A bar is drawn only when its event closes, by ending, being dropped, or running out; it
    // spans from the event's recorded start to the stamp's time.
    if (n.phase == Phase::Start || n.phase == Phase::Hold) return;
    Bar b;
    b.map = s.map;
    b.kind = n.kind;
    b.start = n.startTime;
    b.end = s.time;
    b.forced = n.forced;
    b.how = n.phase;
    bars_.push_back(b);
}

std::string TimelinePicture::render() const {
    // The span is at least 1 s so the scale stays finite with no maps, and the longest map sets
    // it, so every row shares one axis.
    double span = 1;
    for (float len : mapLengths_) span = std::max(span, static_cast<double>(len));
    const double scale = kPlotWidth / span;
    // At least one row is reserved, so the axis and legend sit below the title even with no maps.
    const std::size_t rows = std::max<std::size_t>(mapLengths_.size(), 1);
    const double axisY = kTop + static_cast<double>(rows) * kRowHeight + 6;
    const double legendY = axisY + 40;
    const double width = kLeft + kPlotWidth + kRight;
    const double height = legendY + 50;

    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + fmt(width) + "\" height=\"" + fmt(height) +
           "\" viewBox=\"0 0 " + fmt(width) + ' ' + fmt(height) + "\" font-family=\"sans-serif\" font-size=\"12\">\n";
    out += "<title>" + escape(title_) + "</title>\n";
    out +=
        "<defs><pattern id=\"dropped\" width=\"6\" height=\"6\" patternUnits=\"userSpaceOnUse\" "
        "patternTransform=\"rotate(45)\"><rect width=\"3\" height=\"6\" fill=\"white\" "
        "fill-opacity=\"0.6\"/></pattern></defs>\n";
    out += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    out += "<text x=\"" + fmt(kLeft) + "\" y=\"24\" font-size=\"15\">" + escape(title_) + "</text>\n";

    for (std::size_t m = 0; m < mapLengths_.size(); ++m) {
        const double y = kTop + static_cast<double>(m) * kRowHeight;
        out += "<text x=\"10\" y=\"" + fmt(y + kBarHeight - 4) + "\">map " + std::to_string(m + 1) + "</text>\n";
        out += "<rect class=\"map\" x=\"" + fmt(kLeft) + "\" y=\"" + fmt(y) + "\" width=\"" +
               fmt(std::max(1.0, static_cast<double>(mapLengths_[m]) * scale)) + "\" height=\"" + fmt(kBarHeight) +
               "\" fill=\"#eeeeee\"/>\n";
    }

    for (const Bar &b : bars_) {
        // Maps are numbered from 1, so map m is drawn on row m − 1.
        const double y = kTop + static_cast<double>(b.map - 1) * kRowHeight;
        const double x = kLeft + b.start * scale;
        // An event too short to see still gets kMinBarWidth units, which can reach past its end.
        const double w = std::max(kMinBarWidth, (b.end - b.start) * scale);
        out += "<rect class=\"event\" data-event=\"" + std::to_string(b.kind->number) + "\" data-map=\"" +
               std::to_string(b.map) + "\" data-start=\"" + fmt(b.start) + "\" data-end=\"" + fmt(b.end) +
               "\" data-forced=\"" + (b.forced ? "true" : "false") + "\" data-ended=\"" + phaseName(b.how) + "\" x=\"" +
               fmt(x) + "\" y=\"" + fmt(y) + "\" width=\"" + fmt(w) + "\" height=\"" + fmt(kBarHeight) + "\" fill=\"" +
               eventColour(b.kind->number) + "\"><title>" + escape(b.kind->name) + (b.forced ? " (forced)" : "") +
               ", map " + std::to_string(b.map) + ", " + fmt(b.start) + " s to " + fmt(b.end) + " s" +
               (b.how == Phase::Dropped ? ", dropped by the map change" : "") +
               (b.how == Phase::Unfinished ? ", still running at the end" : "") + "</title></rect>\n";
        // Every phase other than End, meaning a dropped or unfinished event, gets the hatched
        // overlay.
        if (b.how != Phase::End)
            out += "<rect class=\"cut\" x=\"" + fmt(x) + "\" y=\"" + fmt(y) + "\" width=\"" + fmt(w) + "\" height=\"" +
                   fmt(kBarHeight) + "\" fill=\"url(#dropped)\"/>\n";
        // A small downward triangle above the bar's centre marks a forced event.
        if (b.forced)
            out += "<path class=\"forced\" d=\"M " + fmt(x + w / 2) + ' ' + fmt(y - 1) +
                   " l -5 -8 l 10 0 z\" "
                   "fill=\"black\"/>\n";
    }

    // Time axis in minutes and seconds.
    out += "<line x1=\"" + fmt(kLeft) + "\" y1=\"" + fmt(axisY) + "\" x2=\"" + fmt(kLeft + kPlotWidth) + "\" y2=\"" +
           fmt(axisY) + "\" stroke=\"black\"/>\n";
    const double step = tickStep(span);
    // The small tolerance keeps a tick that lands exactly on the span despite rounding in the
    // repeated addition.
    for (double t = 0; t <= span + 1e-9; t += step) {
        const double x = kLeft + t * scale;
        out += "<line x1=\"" + fmt(x) + "\" y1=\"" + fmt(axisY) + "\" x2=\"" + fmt(x) + "\" y2=\"" + fmt(axisY + 5) +
               "\" stroke=\"black\"/><text x=\"" + fmt(x) + "\" y=\"" + fmt(axisY + 18) + "\" text-anchor=\"middle\">" +
               minutesSeconds(t) + "</text>\n";
    }
    out += "<text x=\"" + fmt(kLeft + kPlotWidth) + "\" y=\"" + fmt(axisY + 32) +
           "\" text-anchor=\"end\">server time (min:s)</text>\n";

    // Legend: every kind, then the markers.
    double x = kLeft;
    out += "<g class=\"legend\">\n";
    for (const EventKind &k : qvsim::randomEvents()) {
        out += "<rect x=\"" + fmt(x) + "\" y=\"" + fmt(legendY) + "\" width=\"12\" height=\"12\" fill=\"" +
               eventColour(k.number) + "\"/><text x=\"" + fmt(x + 16) + "\" y=\"" + fmt(legendY + 11) + "\">" +
               escape(k.name) + "</text>\n";
        // Legend entries are 130 units apart, one per kind that randomEvents lists.
        x += 130;
    }
    out += "<path d=\"M " + fmt(kLeft + 5) + ' ' + fmt(legendY + 34) +
           " l -5 -8 l 10 0 z\" fill=\"black\"/>"
           "<text x=\"" +
           fmt(kLeft + 16) + "\" y=\"" + fmt(legendY + 34) + "\">forced by a client command</text>\n";
    out += "<rect x=\"" + fmt(kLeft + 240) + "\" y=\"" + fmt(legendY + 23) +
           "\" width=\"12\" height=\"12\" "
           "fill=\"#888888\"/><rect x=\"" +
           fmt(kLeft + 240) + "\" y=\"" + fmt(legendY + 23) +
           "\" width=\"12\" height=\"12\" fill=\"url(#dropped)\"/><text x=\"" + fmt(kLeft + 256) + "\" y=\"" +
           fmt(legendY + 34) + "\">cut short by a map change or the end of the run</text>\n";
    out += "</g>\n</svg>\n";
    return out;
}

bool TimelinePicture::create(const std::string &path, std::string &error) {
    // The file is made beside `path` before the run; write commits the rendered picture to it and
    // discard drops it, and exactly one of these is meant to follow a successful create.
    if (createBeside(path, file_, error)) return true;
    error = "--timeline: " + error;
    return false;
}

bool TimelinePicture::write(std::string &error) { return commitFile(file_, render(), error); }

void TimelinePicture::discard() { discardFile(file_); }

}  // namespace qvcli
