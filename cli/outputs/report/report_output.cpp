// report_output.cpp: gathers what the report page shows from a run's records and makes the page when the run ends.
#include "outputs/report/report_output.h"

#include <sstream>
#include <variant>

#include "format/overloaded.h"
#include "outputs/jsonl/json_text.h"
#include "outputs/report/report_data.h"
#include "outputs/report/report_page.h"
#include "outputs/summary/run_summary.h"
#include "outputs/summary/summary.h"
#include "outputs/summary/variables.h"

namespace qvcli {

namespace {

// getline splits on line feeds and drops them: "a\nb\n" gives two lines, and empty text gives
// none.
std::vector<std::string> linesOf(const std::string &text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// A step line's point, unless it repeats the last one (a map's start value set again at its start).
void addPoint(Json &points, int map, float t, float value) {
    Json p{{"map", map}, {"t", number(t)}, {"value", number(value)}};
    // The whole point is compared, meaning map, time and value: a start point {map 2, t 0, value
    // 5} followed by a change at t 0 to 5 adds just one point.
    if (points.empty() || points.back() != p) points.push_back(std::move(p));
}

// Each variable as a step line: its value as each map started, then every change on that map.
Json variablesJson(const VariableHistory &history) {
    Json out = Json::array();
    for (const VariableHistory::Variable &v : history.variables()) {
        Json points = Json::array();
        // next carries over from one map to the next, so the changes must be in map order; a
        // change whose map is below the current one is passed over without a point.
        std::size_t next = 0;
        for (std::size_t m = 0; m < v.maps.size(); ++m) {
            const int map = static_cast<int>(m) + 1;
            addPoint(points, map, 0, v.maps[m].start);
            for (; next < v.changes.size() && v.changes[next].map <= map; ++next)
                if (v.changes[next].map == map) addPoint(points, map, v.changes[next].time, v.changes[next].value);
        }
        out.push_back(Json{{"name", textValue(v.name)}, {"points", std::move(points)}});
    }
    return out;
}

// How the report's page names what ended an event.
const char *endingName(const EventSpan &e) {
    // Dropped and Unfinished take precedence; otherwise a forced ending is "cut" and a natural one
    // "end".
    if (e.how == qvsim::Phase::Dropped) return "dropped";
    if (e.how == qvsim::Phase::Unfinished) return "unfinished";
    return e.endedByForce ? "cut" : "end";
}

Json eventJson(const EventSpan &e) {
    Json j;
    j["map"] = e.map;
    j["number"] = e.kind->number;
    j["name"] = e.kind->name;
    j["start"] = number(e.start);
    j["end"] = number(e.end);
    j["forced"] = e.forced;
    j["ending"] = endingName(e);
    return j;
}

}  // namespace

ReportOutput::ReportOutput(std::string scenario)
    : scenario_(std::move(scenario)),
      summary_(std::make_unique<RunSummary>()),
      variables_(std::make_unique<VariableHistory>(true)) {}

ReportOutput::~ReportOutput() = default;

void ReportOutput::take(const qvsim::Stamp &s, const qvsim::Record &r) {
    // The summary and the variable history take each record before this output handles it, so at
    // RunEnded the summary text and tracks already include it.
    summary_->take(s, r);
    variables_->take(s, r);
    std::visit(Overloaded{[&](const qvsim::RunStarted &x) {
                              // A missing config gives seed 0 in the title.
                              title_ =
                                  "quorvex-sim: random events, seed " + std::to_string(x.config ? x.config->seed : 0);
                              if (!scenario_.empty()) title_ += ", scenario " + scenario_;
                          },
                          [&](const qvsim::EventStepped &x) { event(s, x); },
                          [&](const qvsim::MapEnded &x) { mapLengths_.push_back(x.lastFrame); },
                          [&](const qvsim::RunEnded &) {
                              // summaryLines_ must be set before data() runs, because data() reads
                              // it when building the page.
                              summaryLines_ = linesOf(summary_->text());
                              page_ = reportPage(data());
                          },
                          [](const auto &) {}},
               r);
}

void ReportOutput::event(const qvsim::Stamp &s, const qvsim::EventStepped &e) {
    // spanClosedBy gives a span only for a step that closes an event; other steps add nothing.
    if (const std::optional<EventSpan> span = spanClosedBy(s, e)) events_.push_back(*span);
}

std::string ReportOutput::data() const {
    Json j;
    j["version"] = 1;
    j["title"] = textValue(title_);
    Json summary = Json::array();
    for (const std::string &line : summaryLines_) summary.push_back(textValue(line));
    j["summary"] = std::move(summary);
    Json maps = Json::array();
    for (std::size_t m = 0; m < mapLengths_.size(); ++m)
        maps.push_back(Json{{"map", m + 1}, {"seconds", number(mapLengths_[m])}});
    j["maps"] = std::move(maps);
    Json events = Json::array();
    for (const EventSpan &e : events_) events.push_back(eventJson(e));
    j["events"] = std::move(events);
    j["variables"] = variablesJson(*variables_);
    // The slot list, announcements and players all come from the same client view that the summary
    // built.
    j["slots"] = summary_->view().slots();
    j["announcements"] = announcementsJson(summary_->view());
    j["players"] = playersJson(summary_->view());
    return jsonLine(j);
}

}  // namespace qvcli
