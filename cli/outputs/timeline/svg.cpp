// svg.cpp: draws the events of a run on a time axis as SVG and replaces the target file in one step.
#include "outputs/timeline/svg.h"

#include "format/numbers.h"
#include "format/xml_text.h"
#include "format/overloaded.h"
#include "outputs/summary/variables.h"
#include "platform/platform.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <tuple>
#include <type_traits>
#include <variant>

namespace qvcli {

namespace {

// One colour per event number, 1 to 6; row 0 for none.
constexpr std::array<const char *, 7> kEventColours = {"#666666", "#4c78a8", "#f58518", "#9d755d",
                                                       "#b279a2", "#54a24b", "#e45756"};
static_assert(kEventColours.size() == std::tuple_size_v<std::remove_reference_t<decltype(qvsim::eventKinds)>>,
              "a colour for every row of the event table");

const char *eventColour(int number) {
    return number >= 1 && static_cast<std::size_t>(number) < kEventColours.size() ? kEventColours[number]
                                                                                  : kEventColours[0];
}

constexpr double kLeft = 110, kRight = 30, kTop = 50, kPlotWidth = 900;
constexpr double kBandTop = 7;  // room above the bars for the forced-start mark
constexpr double kLanePitch = 20, kBarHeight = 13;
constexpr double kTrackHeight = 28, kTrackGap = 6, kRowGap = 18;
// However short, a bar stays wide enough to see, to tell by its colour and
// to carry its number: a 1 s event on a 30 min axis is half a pixel.  A map
// whose bars would need more than kMaxLanes lanes at that width gets
// narrower ones, number-less below kNumberedWidth.
constexpr std::array<double, 3> kMinBarWidths = {9, 4, 1.5};
constexpr double kNumberedWidth = 9;
constexpr int kMaxLanes = 6;
constexpr double kLaneGap = 2;  // px kept clear between bars in a lane
// Runs of more maps are drawn as an overview: a thin strip a map, without
// the tracks, labelled every kStripLabelEvery maps.
constexpr std::size_t kDetailedMaps = 24;
constexpr double kStripHeight = 3, kStripPitch = 4;
constexpr int kStripLabelEvery = 10;
// Axes this long or longer are labelled in hours.
constexpr double kHoursAxis = 3 * 3600;
constexpr double kLabelGap = 40;  // between value labels on a track
constexpr const char *kLeftBehindColour = "#d62728";

std::string escape(const std::string &text) { return xmlText(text); }

// A tick's label: "12:30" (min:s) on a short axis, "6 h" or "1:30 h" on a long one.
std::string tickText(double t, double span) {
    if (span < kHoursAxis) return minutesSeconds(t);
    const long long minutes = std::llround(t / 60);
    if (minutes % 60 == 0) return std::to_string(minutes / 60) + " h";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%lld:%02lld h", minutes / 60, minutes % 60);
    return buf;
}

// A tick step that gives at most a dozen ticks.
double tickStep(double span) {
    static const double steps[] = {1, 2, 5, 10, 15, 30, 60, 120, 300, 600, 900, 1800, 3600, 7200, 14400};
    for (double s : steps)
        if (span / s <= 12) return s;
    return 28800;
}

std::string rect(double x, double y, double w, double h, const std::string &attrs) {
    return "<rect x=\"" + twoDecimals(x) + "\" y=\"" + twoDecimals(y) + "\" width=\"" + twoDecimals(w) +
           "\" height=\"" + twoDecimals(h) + "\" " + attrs + "/>";
}

std::string text(double x, double y, const std::string &attrs, const std::string &body) {
    return "<text x=\"" + twoDecimals(x) + "\" y=\"" + twoDecimals(y) + "\"" + (attrs.empty() ? "" : " " + attrs) +
           ">" + escape(body) + "</text>";
}

// The colour of the event that changes a variable, so its track reads with its bars.
const char *trackColour(const std::string &name) {
    for (const qvsim::EventKind &k : qvsim::randomEvents())
        if (k.cvar && name == k.cvar) return eventColour(k.number);
    return eventColour(0);
}

// A track's height for each value, the same over the whole run so that the
// maps compare: in proportion from 0, so that a quarter gravity sits at a
// quarter; by rank when that would draw two values within a few pixels.
struct Scale {
    double lo = 0, hi = 1;
    std::vector<float> ranks;  // empty: in proportion
    double y(double top, float v) const {
        double f = (static_cast<double>(v) - lo) / (hi - lo);
        if (!ranks.empty()) {
            const auto at = std::lower_bound(ranks.begin(), ranks.end(), v) - ranks.begin();
            f = ranks.size() < 2 ? 0 : static_cast<double>(at) / static_cast<double>(ranks.size() - 1);
        }
        if (!std::isfinite(f)) f = 0;
        return top + kTrackHeight - 3 - std::clamp(f, 0.0, 1.0) * (kTrackHeight - 6);
    }
};

// A value's label sits just off its line, on the side with room.
double labelY(double lineY, double top) { return lineY < top + kTrackHeight / 2 ? lineY + 11 : lineY - 3; }

Scale scaleOf(const VariableHistory::Variable &v) {
    std::vector<float> values;
    for (const VariableHistory::Change &c : v.changes)
        if (std::isfinite(c.value)) values.push_back(c.value);
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    Scale s;
    if (values.empty()) return s;
    s.lo = std::min(0.0, static_cast<double>(values.front()));
    s.hi = std::max(static_cast<double>(values.back()), s.lo + 1);
    constexpr double kMinStep = 3;  // px between two values
    for (std::size_t i = 1; i < values.size(); ++i)
        if ((static_cast<double>(values[i]) - values[i - 1]) / (s.hi - s.lo) * (kTrackHeight - 6) < kMinStep) {
            s.ranks = values;
            break;
        }
    return s;
}

}  // namespace

struct TimelinePicture::Row {
    int map = 0;
    double length = 0;  // server seconds
    double top = 0, bandTop = 0, tracksTop = 0, bottom = 0;
    std::vector<std::pair<const Bar *, int>> bars;  // with its lane
    double minWidth = kMinBarWidths[0];             // of its bars
};

TimelinePicture::TimelinePicture(std::string scenario)
    : variables_(std::make_unique<VariableHistory>(true)), scenario_(std::move(scenario)) {}

TimelinePicture::~TimelinePicture() = default;

void TimelinePicture::take(const qvsim::Stamp &s, const qvsim::Record &r) {
    variables_->take(s, r);
    std::visit(
        Overloaded{[&](const qvsim::RunStarted &x) { runStart(x); }, [&](const qvsim::EventStepped &x) { event(s, x); },
                   [&](const qvsim::MapEnded &x) { mapLengths_.push_back(x.lastFrame); }, [](const auto &) {}},
        r);
}

void TimelinePicture::runStart(const qvsim::RunStarted &r) {
    title_ = "quorvex-sim: random events, seed " + std::to_string(r.config ? r.config->seed : 0);
    if (!scenario_.empty()) title_ += ", scenario " + scenario_;
}

void TimelinePicture::event(const qvsim::Stamp &s, const qvsim::EventStepped &e) {
    if (const std::optional<EventSpan> span = spanClosedBy(s, e)) bars_.push_back(*span);
}

namespace {

// The lanes bars `minWidth` px wide at least need so that no two in a lane
// come closer than kLaneGap px; bars past kMaxLanes lanes share the one that
// frees first.  Sorts the bars by start and sets their lanes.
std::size_t packLanes(std::vector<std::pair<const TimelinePicture::Bar *, int>> &bars, double scale, double minWidth) {
    std::stable_sort(bars.begin(), bars.end(),
                     [](const auto &a, const auto &b) { return a.first->start < b.first->start; });
    std::vector<double> laneEnd;
    std::size_t needed = 0;
    for (auto &[bar, lane] : bars) {
        const double x = bar->start * scale;
        const double right = x + std::max(minWidth, (bar->end - bar->start) * scale);
        lane = 0;
        while (lane < static_cast<int>(laneEnd.size()) && laneEnd[static_cast<std::size_t>(lane)] + kLaneGap > x)
            ++lane;
        needed = std::max(needed, static_cast<std::size_t>(lane) + 1);
        if (lane == kMaxLanes)
            lane = static_cast<int>(std::min_element(laneEnd.begin(), laneEnd.end()) - laneEnd.begin());
        if (lane == static_cast<int>(laneEnd.size())) laneEnd.push_back(0);
        laneEnd[static_cast<std::size_t>(lane)] = right;
    }
    return needed;
}

// Bars that would touch on screen go to separate lanes, so that an event cut
// short by a forced one is not hidden under it and events apart in time are
// apart on screen; a crowded map gets narrower bars.  Returns the lanes used.
std::size_t assignLanes(std::vector<std::pair<const TimelinePicture::Bar *, int>> &bars, double scale,
                        double &minWidth) {
    for (double width : kMinBarWidths) {
        minWidth = width;
        const std::size_t needed = packLanes(bars, scale, width);
        if (needed <= kMaxLanes) return needed;
    }
    return kMaxLanes;
}

// What hovering over a bar tells.
std::string barTitle(const TimelinePicture::Bar &b) {
    return b.kind->name + std::string(b.forced ? " (forced)" : "") + ", map " + std::to_string(b.map) + ", " +
           timeText(b.start) + " s to " + timeText(b.end) + " s" + (b.endedByForce ? ", ended by a forced event" : "") +
           (b.how == qvsim::Phase::Dropped ? ", dropped by the map change" : "") +
           (b.how == qvsim::Phase::Unfinished ? ", still running at the end" : "");
}

// One event's bar in its lane, with its number and marks.
std::string drawBar(const TimelinePicture::Bar &b, int lane, double bandTop, double scale, double minWidth) {
    const double x = kLeft + b.start * scale;
    const double y = bandTop + lane * kLanePitch;
    const double w = std::max(minWidth, (b.end - b.start) * scale);
    std::string out = "<rect class=\"event\" data-event=\"" + std::to_string(b.kind->number) + "\" data-map=\"" +
                      std::to_string(b.map) + "\" data-start=\"" + timeText(b.start) + "\" data-end=\"" +
                      timeText(b.end) + "\" data-forced=\"" + (b.forced ? "true" : "false") + "\" data-ended=\"" +
                      (b.endedByForce ? "forced" : qvsim::phaseName(b.how)) + "\" data-lane=\"" + std::to_string(lane) +
                      "\" x=\"" + twoDecimals(x) + "\" y=\"" + twoDecimals(y) + "\" width=\"" + twoDecimals(w) +
                      "\" height=\"" + twoDecimals(kBarHeight) + "\" fill=\"" + eventColour(b.kind->number) +
                      "\"><title>" + escape(barTitle(b)) + "</title></rect>";
    if (b.how != qvsim::Phase::End) out += rect(x, y, w, kBarHeight, "class=\"cut\" fill=\"url(#dropped)\"");
    if (w >= kNumberedWidth)
        out += text(x + 2, y + kBarHeight - 3, "class=\"number\" font-size=\"10\" fill=\"white\"",
                    std::to_string(b.kind->number));
    // Beside the bar, not over it, so the number stays readable.
    if (b.endedByForce) out += rect(x + w, y, 2.5, kBarHeight, "class=\"forced-end\" fill=\"black\"");
    if (b.forced)
        out += "<path class=\"forced\" d=\"M " + twoDecimals(x) + ' ' + twoDecimals(y - 5) + " l 8 0 l -4 5 z\"/>";
    return out + "\n";
}

}  // namespace

std::vector<TimelinePicture::Row> TimelinePicture::layOut(double scale, double &bottom) const {
    std::vector<Row> rows(mapLengths_.size());
    for (std::size_t m = 0; m < rows.size(); ++m) {
        rows[m].map = static_cast<int>(m) + 1;
        rows[m].length = mapLengths_[m];
    }
    for (const Bar &b : bars_)
        if (b.map >= 1 && static_cast<std::size_t>(b.map) <= rows.size()) rows[b.map - 1].bars.emplace_back(&b, 0);
    double y = kTop;
    if (rows.size() > kDetailedMaps) {
        for (Row &row : rows) {
            row.top = row.bandTop = y;
            row.tracksTop = row.bottom = y + kStripHeight;
            y += kStripPitch;
        }
        bottom = y + kRowGap;
        return rows;
    }
    for (Row &row : rows) {
        const double lanes = static_cast<double>(std::max<std::size_t>(assignLanes(row.bars, scale, row.minWidth), 1));
        row.top = y;
        row.bandTop = y + kBandTop;
        row.tracksTop = row.bandTop + lanes * kLanePitch + 2;
        row.bottom = row.tracksTop + static_cast<double>(variables_->variables().size()) * (kTrackHeight + kTrackGap);
        y = row.bottom + kRowGap;
    }
    bottom = y;
    return rows;
}

std::string TimelinePicture::drawBars(const Row &row, double scale) const {
    std::string out = text(10, row.bandTop + kBarHeight - 2, "font-weight=\"bold\"", "map " + std::to_string(row.map));
    out += rect(kLeft, row.bandTop, std::max(1.0, row.length * scale),
                row.tracksTop - 2 - row.bandTop - kLanePitch + kBarHeight, "class=\"map\" fill=\"#eeeeee\"") +
           "\n";
    for (const auto &[bar, lane] : row.bars) out += drawBar(*bar, lane, row.bandTop, scale, row.minWidth);
    return out;
}

// One map of an overview: a strip with its events' bars, every tenth map
// numbered, and a red dot where the map started with a value left behind.
std::string TimelinePicture::drawStrip(const Row &row, double scale) const {
    std::string out;
    if (row.map == 1 || row.map % kStripLabelEvery == 0)
        out += text(kLeft - 14, row.top + kStripHeight + 1, "text-anchor=\"end\" font-size=\"9\"",
                    "map " + std::to_string(row.map)) +
               "<line x1=\"" + twoDecimals(kLeft - 10) + "\" y1=\"" + twoDecimals(row.top + kStripHeight / 2) +
               "\" x2=\"" + twoDecimals(kLeft - 2) + "\" y2=\"" + twoDecimals(row.top + kStripHeight / 2) +
               "\" stroke=\"#999999\" stroke-width=\"0.5\"/>";
    out += rect(kLeft, row.top, std::max(1.0, row.length * scale), kStripHeight, "class=\"map\" fill=\"#eeeeee\"");
    for (const auto &v : variables_->variables()) {
        if (static_cast<std::size_t>(row.map) > v.maps.size()) continue;
        const VariableHistory::OnMap &on = v.maps[static_cast<std::size_t>(row.map - 1)];
        if (!on.leftBy) continue;
        out += "<circle class=\"left-behind\" data-variable=\"" + escape(v.name) + "\" data-map=\"" +
               std::to_string(row.map) + "\" cx=\"" + twoDecimals(kLeft - 5) + "\" cy=\"" +
               twoDecimals(row.top + kStripHeight / 2) + "\" r=\"2.5\" fill=\"" + kLeftBehindColour + "\"><title>" +
               escape("map " + std::to_string(row.map) + ": " + v.name + " " + valueText(on.start) +
                      " left behind by " + on.leftBy->name + ", dropped on map " + std::to_string(on.leftOnMap)) +
               "</title></circle>";
        break;
    }
    for (const auto &[bar, lane] : row.bars) {
        const Bar &b = *bar;
        out += "<rect class=\"event\" data-event=\"" + std::to_string(b.kind->number) + "\" data-map=\"" +
               std::to_string(b.map) + "\" x=\"" + twoDecimals(kLeft + b.start * scale) + "\" y=\"" +
               twoDecimals(row.top) + "\" width=\"" +
               twoDecimals(std::max(kMinBarWidths.back(), (b.end - b.start) * scale)) + "\" height=\"" +
               twoDecimals(kStripHeight) + "\" fill=\"" + eventColour(b.kind->number) + "\"><title>" +
               escape(barTitle(b)) + "</title></rect>";
    }
    return out + "\n";
}

namespace {

// One variable's track on one map: a step line through its changes there,
// from the value the map started with, labelled where there is room.
std::string drawTrack(const VariableHistory::Variable &v, int map, double length, double top, double scale,
                      const Scale &range) {
    const VariableHistory::OnMap &on = v.maps[static_cast<std::size_t>(map - 1)];
    std::string out = text(18, top + kTrackHeight / 2 + 4, "font-size=\"10\"", v.name);
    if (!range.ranks.empty()) out += text(18, top + kTrackHeight / 2 + 15, "font-size=\"8\"", "levels by rank");
    out += rect(kLeft, top, std::max(1.0, length * scale), kTrackHeight, "class=\"track-area\" fill=\"#f6f6f6\"");
    std::string path = "M " + twoDecimals(kLeft) + ' ' + twoDecimals(range.y(top, on.start));
    const std::string colour = on.leftBy ? kLeftBehindColour : "#333333";
    std::string labels =
        text(kLeft + 3, labelY(range.y(top, on.start), top), "font-size=\"10\" fill=\"" + colour + "\"",
             valueText(on.start) + (on.leftBy ? std::string(" left behind by ") + on.leftBy->name : ""));
    double lastLabel = kLeft + (on.leftBy ? 170 : 0);
    const auto first = std::lower_bound(v.changes.begin(), v.changes.end(), map,
                                        [](const VariableHistory::Change &c, int m) { return c.map < m; });
    for (auto c = first; c != v.changes.end() && c->map == map; ++c) {
        const double x = kLeft + c->time * scale;
        path += " H " + twoDecimals(x) + " V " + twoDecimals(range.y(top, c->value));
        if (x - lastLabel < kLabelGap) continue;
        labels +=
            text(x + 3, labelY(range.y(top, c->value), top), "font-size=\"10\" fill=\"#333333\"", valueText(c->value));
        lastLabel = x;
    }
    path += " H " + twoDecimals(kLeft + length * scale);
    out += "<path class=\"track\" data-variable=\"" + escape(v.name) + "\" d=\"" + path + "\" stroke=\"" +
           trackColour(v.name) + "\" stroke-width=\"2\" fill=\"none\"/>" + labels;
    if (on.leftBy)
        out += "<circle class=\"left-behind\" data-variable=\"" + escape(v.name) + "\" cx=\"" + twoDecimals(kLeft) +
               "\" cy=\"" + twoDecimals(range.y(top, on.start)) + "\" r=\"4\" fill=\"" + kLeftBehindColour +
               "\"><title>" +
               escape(v.name + " " + valueText(on.start) + " left behind by " + on.leftBy->name + ", dropped on map " +
                      std::to_string(on.leftOnMap)) +
               "</title></circle>";
    return out + "\n";
}

// Every variable's track on one map, one under another from `top`.
std::string drawTracks(const VariableHistory &history, int map, double length, double top, double scale,
                       const std::vector<Scale> &scales) {
    std::string out;
    const auto &vars = history.variables();
    for (std::size_t i = 0; i < vars.size(); ++i) {
        if (static_cast<std::size_t>(map) > vars[i].maps.size()) continue;
        out += drawTrack(vars[i], map, length, top, scale, scales[i]);
        top += kTrackHeight + kTrackGap;
    }
    return out;
}

}  // namespace

// Time in minutes and seconds, with faint lines up through every row.
std::string TimelinePicture::drawAxis(double top, double span, double scale, bool overview) const {
    std::string out = "<line x1=\"" + twoDecimals(kLeft) + "\" y1=\"" + twoDecimals(top) + "\" x2=\"" +
                      twoDecimals(kLeft + kPlotWidth) + "\" y2=\"" + twoDecimals(top) + "\" stroke=\"black\"/>\n";
    const double step = tickStep(span);
    for (double t = 0; t <= span + 1e-9; t += step) {
        const double x = kLeft + t * scale;
        out += "<line x1=\"" + twoDecimals(x) + "\" y1=\"" + twoDecimals(kTop) + "\" x2=\"" + twoDecimals(x) +
               "\" y2=\"" + twoDecimals(top) + "\" stroke=\"#dddddd\" stroke-width=\"0.5\"/><line x1=\"" +
               twoDecimals(x) + "\" y1=\"" + twoDecimals(top) + "\" x2=\"" + twoDecimals(x) + "\" y2=\"" +
               twoDecimals(top + 5) + "\" stroke=\"black\"/>" +
               text(x, top + 18, "text-anchor=\"middle\"", tickText(t, span)) + "\n";
        // An overview is tall: its times are at its top too.
        if (overview) out += text(x, kTop - 5, "text-anchor=\"middle\" font-size=\"10\"", tickText(t, span)) + "\n";
    }
    out += text(kLeft + kPlotWidth, top + 32, "text-anchor=\"end\"",
                span < kHoursAxis ? "server time (min:s)" : "server time (hours)") +
           "\n";
    return out;
}

// Every kind, then the marks an overview leaves out, or what it is.
std::string TimelinePicture::drawLegend(double top, bool overview) const {
    std::string out = "<g class=\"legend\">\n";
    double x = kLeft;
    for (const qvsim::EventKind &k : qvsim::randomEvents()) {
        out += rect(x, top, 12, 12, std::string("fill=\"") + eventColour(k.number) + "\"") +
               text(x + 16, top + 11, "", std::to_string(k.number) + " ") + text(x + 26, top + 11, "", k.name) + "\n";
        x += 130;
    }
    const double y = top + 24;
    if (overview)
        return out + "<circle cx=\"" + twoDecimals(kLeft + 4) + "\" cy=\"" + twoDecimals(y + 6) + "\" r=\"3\" fill=\"" +
               kLeftBehindColour + "\"/>" +
               text(kLeft + 14, y + 10, "",
                    "a map started with a variable's value that an event dropped by a map change left behind") +
               "\n" +
               text(kLeft, y + 30, "font-size=\"10\" fill=\"#555555\"",
                    std::to_string(mapLengths_.size()) +
                        " maps, drawn as an overview: a strip a map, its bars at least " +
                        roundedText(kMinBarWidths.back(), 1) +
                        " px wide; hover a bar for its event. The variables' tracks and the marks show for runs of "
                        "up to " +
                        std::to_string(kDetailedMaps) + " maps.") +
               "\n</g>\n";
    out += "<path d=\"M " + twoDecimals(kLeft) + ' ' + twoDecimals(y + 2) + " l 8 0 l -4 5 z\"/>" +
           text(kLeft + 14, y + 10, "", "forced by a client command") + "\n";
    out += rect(kLeft + 200, y, 12, 12, "fill=\"#888888\"") + rect(kLeft + 212, y, 2.5, 12, "fill=\"black\"") +
           text(kLeft + 218, y + 10, "", "ended by a forced event") + "\n";
    out += rect(kLeft + 380, y, 12, 12, "fill=\"#888888\"") + rect(kLeft + 380, y, 12, 12, "fill=\"url(#dropped)\"") +
           text(kLeft + 396, y + 10, "", "cut short by a map change or the end of the run") + "\n";
    out += "<circle cx=\"" + twoDecimals(kLeft + 4) + "\" cy=\"" + twoDecimals(y + 30) + "\" r=\"4\" fill=\"" +
           kLeftBehindColour + "\"/>" +
           text(kLeft + 14, y + 34, "",
                "a map started with a variable's value that an event dropped by a map change left behind") +
           "\n";
    out += text(kLeft, y + 54, "font-size=\"10\" fill=\"#555555\"",
                "Bars are at least " + std::to_string(static_cast<int>(kMinBarWidths[0])) +
                    " px wide however short the event (thinner on a crowded map); each track's line is the "
                    "variable's value over time.") +
           "\n";
    return out + "</g>\n";
}

void TimelinePicture::render(const std::function<void(const std::string &)> &put) const {
    double span = 1;
    for (float len : mapLengths_) span = std::max(span, static_cast<double>(len));
    const double scale = kPlotWidth / span;
    double axisY = 0;
    const std::vector<Row> rows = layOut(scale, axisY);
    const bool overview = rows.size() > kDetailedMaps;
    const double legendY = axisY + 44;
    const double width = kLeft + kPlotWidth + kRight;
    const double height = legendY + (overview ? 70 : 100);

    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + twoDecimals(width) + "\" height=\"" +
           twoDecimals(height) + "\" viewBox=\"0 0 " + twoDecimals(width) + ' ' + twoDecimals(height) +
           "\" font-family=\"sans-serif\" font-size=\"12\">\n";
    out += "<title>" + escape(title_) + "</title>\n";
    out +=
        "<defs><pattern id=\"dropped\" width=\"6\" height=\"6\" patternUnits=\"userSpaceOnUse\" "
        "patternTransform=\"rotate(45)\"><rect width=\"3\" height=\"6\" fill=\"white\" "
        "fill-opacity=\"0.6\"/></pattern></defs>\n";
    out += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    out += text(kLeft, 24, "font-size=\"15\"", title_) + "\n";
    out += drawAxis(axisY, span, scale, overview);
    put(out);
    // One scale a variable over the whole run, so that the maps compare.
    std::vector<Scale> scales;
    for (const VariableHistory::Variable &v : variables_->variables()) scales.push_back(scaleOf(v));
    for (const Row &row : rows)
        put(overview
                ? drawStrip(row, scale)
                : drawBars(row, scale) + drawTracks(*variables_, row.map, row.length, row.tracksTop, scale, scales));
    put(drawLegend(legendY, overview) + "</svg>\n");
}

}  // namespace qvcli
