// report_output.cpp: gathers what the report page shows from a run's records and makes the page when the run ends.
#include "outputs/report/report_output.h"

#include <sstream>
#include <variant>

#include "format/overloaded.h"
#include "outputs/jsonl/json_text.h"
#include "outputs/report/report_data.h"
#include "outputs/report/report_page.h"
#include "outputs/summary/never_shown.h"
#include "outputs/summary/summary.h"
#include "outputs/summary/variables.h"

namespace qvcli {

namespace {

std::vector<std::string> linesOf(const std::string &text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// A step line's point, unless it repeats the last one (a map's start value set again at its start).
void addPoint(Json &points, int map, float t, float value) {
    Json p{{"map", map}, {"t", number(t)}, {"value", number(value)}};
    if (points.empty() || points.back() != p) points.push_back(std::move(p));
}

// Each variable as a step line: its value as each map started, then every change on that map.
Json variablesJson(const VariableHistory &history) {
    Json out = Json::array();
    for (const VariableHistory::Variable &v : history.variables()) {
        Json points = Json::array();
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

Json eventJson(const ReportOutput::Event &e) {
    Json j;
    j["map"] = e.map;
    j["number"] = e.kind->number;
    j["name"] = e.kind->name;
    j["start"] = number(e.start);
    j["end"] = number(e.end);
    j["forced"] = e.forced;
    j["ending"] = e.ending;
    return j;
}

}  // namespace

ReportOutput::ReportOutput(std::string scenario)
    : scenario_(std::move(scenario)),
      tally_(std::make_unique<Tally>()),
      variables_(std::make_unique<VariableHistory>(true)) {}

ReportOutput::~ReportOutput() = default;

void ReportOutput::take(const qvsim::Stamp &s, const qvsim::Record &r) {
    view_.take(s, r);
    tally_->take(s, r);
    variables_->take(s, r);
    std::visit(Overloaded{[&](const qvsim::RunStarted &x) {
                              title_ =
                                  "quorvex-sim: random events, seed " + std::to_string(x.config ? x.config->seed : 0);
                              if (!scenario_.empty()) title_ += ", scenario " + scenario_;
                          },
                          [&](const qvsim::EventStepped &x) { event(s, x); },
                          [&](const qvsim::MapEnded &x) { mapLengths_.push_back(x.lastFrame); },
                          [&](const qvsim::RunEnded &) {
                              summary_ = linesOf(summaryText(*tally_) + neverShownText(view_));
                              page_ = reportPage(data());
                          },
                          [](const auto &) {}},
               r);
}

void ReportOutput::event(const qvsim::Stamp &s, const qvsim::EventStepped &e) {
    if (e.phase == qvsim::Phase::Start || e.phase == qvsim::Phase::Hold) return;
    // Only a forced start ends an event inside a client command.
    const bool cut = e.phase == qvsim::Phase::End && s.call == qvsim::CallKind::Command;
    const char *ending = e.phase == qvsim::Phase::Dropped      ? "dropped"
                         : e.phase == qvsim::Phase::Unfinished ? "unfinished"
                         : cut                                 ? "cut"
                                                               : "end";
    events_.push_back(Event{s.map, e.kind, e.startTime, s.time, e.forced, ending});
}

std::string ReportOutput::data() const {
    Json j;
    j["version"] = 1;
    j["title"] = textValue(title_);
    Json summary = Json::array();
    for (const std::string &line : summary_) summary.push_back(textValue(line));
    j["summary"] = std::move(summary);
    Json maps = Json::array();
    for (std::size_t m = 0; m < mapLengths_.size(); ++m)
        maps.push_back(Json{{"map", m + 1}, {"seconds", number(mapLengths_[m])}});
    j["maps"] = std::move(maps);
    Json events = Json::array();
    for (const Event &e : events_) events.push_back(eventJson(e));
    j["events"] = std::move(events);
    j["variables"] = variablesJson(*variables_);
    j["slots"] = view_.slots();
    j["announcements"] = announcementsJson(view_);
    j["players"] = playersJson(view_);
    return jsonLine(j);
}

}  // namespace qvcli
