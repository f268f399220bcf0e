// variables.cpp: follows the server variables the events change through variable sets and map changes.
#include "outputs/summary/variables.h"

#include <variant>

#include "format/overloaded.h"

namespace qvcli {

namespace {

// The variables an event changes: the one it saves and restores, and the one its hold sets.
std::vector<const char *> variablesOf(const qvsim::EventKind &k) {
    std::vector<const char *> names;
    for (const char *name : {k.cvar, k.heldVariable})
        if (name && (names.empty() || std::string(names.front()) != name)) names.push_back(name);
    return names;
}

// Time away counts toward the run's total and the current stretch alike.
void addAway(VariableHistory::Away &a, double seconds) {
    a.seconds += seconds;
    a.current.seconds += seconds;
}

}  // namespace

void VariableHistory::take(const qvsim::Stamp &s, const qvsim::Record &r) {
    std::visit(
        Overloaded{[&](const qvsim::RunStarted &x) { runStart(x); }, [&](const qvsim::MapStarted &) { mapStart(s); },
                   [&](const qvsim::VariableChanged &x) { changed(s, x); },
                   [&](const qvsim::EventStepped &x) { stepped(s, x); }, [&](const qvsim::MapEnded &x) { mapEnd(x); },
                   [&](const qvsim::RunEnded &) { runEnd(); }, [](const auto &) {}},
        r);
}

VariableHistory::Variable *VariableHistory::find(const std::string &name) {
    for (Variable &v : variables_)
        if (v.name == name) return &v;
    return nullptr;
}

VariableHistory::Variable &VariableHistory::add(const std::string &name, float value) {
    Variable v;
    v.name = name;
    v.value = value;
    // Seen first on a later map: it had this value until then.
    OnMap m;
    m.start = value;
    v.maps.assign(variables_.empty() ? 0 : variables_.front().maps.size(), m);
    v.away.configured = value;
    variables_.push_back(v);
    return variables_.back();
}

void VariableHistory::runStart(const qvsim::RunStarted &r) {
    for (const qvsim::EventKind &k : qvsim::randomEvents()) {
        for (const char *name : variablesOf(k)) {
            if (find(name)) continue;
            const auto it = r.cvars.find(name);
            add(name, it == r.cvars.end() ? 0.0f : it->second);
        }
    }
}

void VariableHistory::mapStart(const qvsim::Stamp &s) {
    running_ = nullptr;
    for (Variable &v : variables_) {
        OnMap m;
        m.start = v.value;
        for (const Left &l : left_) {
            if (l.variable != v.name || l.value != v.value) continue;
            m.leftBy = l.by;
            m.leftOnMap = l.map;
        }
        v.maps.push_back(m);
        if (keepChanges_) v.changes.push_back({s.map, s.time, v.value});
        Away &a = v.away;
        if (s.map == 1) a.configured = v.value;
        if (a.since < 0 && v.value == a.configured) continue;
        a.since = s.time;
        a.current.lastMap = s.map;
        awayOn(a, s.map);
    }
    left_.clear();
}

// A set of the map load belongs to the map's start: the value the map
// starts with, and nothing left behind if the load put it back.
void VariableHistory::loaded(Variable &v, float value) {
    if (v.maps.empty()) return;
    OnMap &m = v.maps.back();
    if (value != m.start) m.leftBy = nullptr;
    m.start = value;
    if (keepChanges_ && !v.changes.empty()) v.changes.back().value = value;
    if (v.maps.size() == 1) v.away.configured = value;
}

// Time away from the server's value, in stretches; `by` is the set that moved it.
void VariableHistory::follow(Variable &v, const qvsim::Stamp &s, float value, const qvsim::VariableChanged &by) {
    Away &a = v.away;
    const bool away = value != a.configured;
    const bool atLoad = by.mapLoad != qvsim::MapLoad::No;
    if (away && a.since < 0) {
        Stretch st;
        st.map = st.lastMap = s.map;
        st.time = s.time;
        st.cause = by.byModule ? running_ : nullptr;
        st.byAction = !by.byModule && !atLoad;
        a.current = st;
        a.since = s.time;
        awayOn(a, s.map);
    } else if (!away && a.since >= 0) {
        // A map load that puts it back ends the stretch on the map before.
        if (atLoad && a.current.map != s.map) {
            --a.current.lastMap;
            --a.maps;
            a.countedMap = s.map - 1;
        }
        addAway(a, s.time - a.since);
        a.current.endedByMapLoad = atLoad;
        a.current.endMap = s.map;
        a.current.endTime = s.time;
        closeStretch(a);
    }
}

void VariableHistory::set(Variable &v, const qvsim::Stamp &s, const qvsim::VariableChanged &c) {
    if (c.mapLoad != qvsim::MapLoad::No) loaded(v, c.value);
    follow(v, s, c.value, c);
    if (c.value == v.value) return;
    v.value = c.value;
    if (keepChanges_ && c.mapLoad == qvsim::MapLoad::No) v.changes.push_back({s.map, s.time, c.value});
    if (v.maps.empty()) return;  // before the first map
    OnMap &m = v.maps.back();
    const bool away = c.value != m.start;
    if (away && m.awaySince < 0) {
        m.awaySince = s.time;
    } else if (!away && m.awaySince >= 0) {
        m.away += s.time - m.awaySince;
        m.awaySince = -1;
    }
}

// Any variable the module sets is followed; of those an action sets, only
// the ones followed already.
void VariableHistory::changed(const qvsim::Stamp &s, const qvsim::VariableChanged &c) {
    Variable *v = find(c.name);
    if (v == nullptr && !c.byModule) return;
    if (v == nullptr) v = &add(c.name, c.previous);
    set(*v, s, c);
}

// Which event runs, for the stretches it starts; one dropped leaves its
// variables where it put them.
void VariableHistory::stepped(const qvsim::Stamp &s, const qvsim::EventStepped &e) {
    if (e.phase == qvsim::Phase::Start) running_ = e.kind;
    if (e.phase != qvsim::Phase::Dropped) return;
    for (const char *name : variablesOf(*e.kind)) {
        Variable *v = find(name);
        if (v == nullptr) continue;
        if (v->away.since >= 0 && v->away.current.cause == e.kind) v->away.current.droppedOnMap = s.map;
        if (!v->maps.empty() && v->value != v->maps.back().start) left_.push_back({name, v->value, e.kind, s.map});
    }
}

void VariableHistory::mapEnd(const qvsim::MapEnded &e) {
    for (Variable &v : variables_) {
        if (maps_ >= v.maps.size()) continue;
        OnMap &m = v.maps[maps_];
        if (m.awaySince >= 0) m.away += e.lastFrame - m.awaySince;
        m.awaySince = -1;
        Away &a = v.away;
        if (a.since < 0) continue;
        addAway(a, e.lastFrame - a.since);
        a.since = 0;
    }
    ++maps_;
}

void VariableHistory::runEnd() {
    for (Variable &v : variables_) {
        Away &a = v.away;
        if (a.since < 0) continue;
        a.current.open = true;
        closeStretch(a);
    }
}

void VariableHistory::awayOn(Away &a, int map) {
    if (a.countedMap == map) return;
    a.countedMap = map;
    ++a.maps;
}

void VariableHistory::closeStretch(Away &a) {
    const Stretch &st = a.current;
    if (a.longest.map == 0 || st.seconds > a.longest.seconds) a.longest = st;
    if (st.droppedOnMap != 0 && (a.dropped++ == 0 || st.seconds > a.longestDropped.seconds)) a.longestDropped = st;
    a.since = -1;
}

}  // namespace qvcli
