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

}  // namespace

void VariableHistory::take(const qvsim::Stamp &s, const qvsim::Record &r) {
    std::visit(
        Overloaded{[&](const qvsim::RunStarted &x) { runStart(x); }, [&](const qvsim::MapStarted &) { mapStart(s); },
                   [&](const qvsim::VariableChanged &x) { changed(s, x); },
                   [&](const qvsim::EventStepped &x) { dropped(s, x); }, [&](const qvsim::MapEnded &x) { mapEnd(x); },
                   [](const auto &) {}},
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
    }
    left_.clear();
}

void VariableHistory::set(Variable &v, const qvsim::Stamp &s, float value) {
    if (value == v.value) return;
    v.value = value;
    if (keepChanges_) v.changes.push_back({s.map, s.time, value});
    if (v.maps.empty()) return;  // before the first map
    OnMap &m = v.maps.back();
    const bool away = value != m.start;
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
    set(*v, s, c.value);
}

void VariableHistory::dropped(const qvsim::Stamp &s, const qvsim::EventStepped &e) {
    if (e.phase != qvsim::Phase::Dropped) return;
    for (const char *name : variablesOf(*e.kind)) {
        Variable *v = find(name);
        if (v && !v->maps.empty() && v->value != v->maps.back().start) left_.push_back({name, v->value, e.kind, s.map});
    }
}

void VariableHistory::mapEnd(const qvsim::MapEnded &e) {
    for (Variable &v : variables_) {
        if (maps_ >= v.maps.size()) continue;
        OnMap &m = v.maps[maps_];
        if (m.awaySince >= 0) m.away += e.lastFrame - m.awaySince;
        m.awaySince = -1;
    }
    ++maps_;
}

}  // namespace qvcli
