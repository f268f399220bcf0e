// variables.cpp: follows the server variables the events change through inputs, effects and map changes.
#include "outputs/summary/variables.h"

#include <algorithm>
#include <variant>

namespace qvcli {

namespace {

// The variables an event changes: the one it saves and restores, and the one its hold sets.
std::vector<const char *> variablesOf(const EventKind &k) {
    std::vector<const char *> names;
    for (const char *name : {k.cvar, k.heldVariable})
        if (name && (names.empty() || std::string(names.front()) != name)) names.push_back(name);
    return names;
}

}  // namespace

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

void VariableHistory::runStart(const RunInfo &info) {
    for (const EventKind &k : qvsim::randomEvents()) {
        for (const char *name : variablesOf(k)) {
            if (find(name)) continue;
            const auto it = info.cvars.find(name);
            add(name, it == info.cvars.end() ? 0.0f : it->second);
        }
    }
}

void VariableHistory::mapStart(const Stamp &s) {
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

void VariableHistory::set(Variable &v, const Stamp &s, float value) {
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

void VariableHistory::input(const Stamp &s, const Action &a) {
    if (a.verb != Verb::Cvar) return;
    if (Variable *v = find(a.name)) set(*v, s, a.value);
}

void VariableHistory::effect(const Stamp &s, const EffectNote &n) {
    const CvarNote *c = std::get_if<CvarNote>(&n);
    if (c == nullptr) return;
    Variable *v = find(c->set->name);
    if (v == nullptr) v = &add(c->set->name, c->previous);
    set(*v, s, c->set->value);
}

void VariableHistory::event(const Stamp &s, const EventNote &n) {
    if (n.phase != Phase::Dropped) return;
    for (const char *name : variablesOf(*n.kind)) {
        Variable *v = find(name);
        if (v && !v->maps.empty() && v->value != v->maps.back().start) left_.push_back({name, v->value, n.kind, s.map});
    }
}

void VariableHistory::finish(const RunEnd &end) {
    for (Variable &v : variables_) {
        for (std::size_t i = 0; i < v.maps.size() && i < end.mapLengths.size(); ++i) {
            OnMap &m = v.maps[i];
            if (m.awaySince >= 0) m.away += end.mapLengths[i] - m.awaySince;
            m.awaySince = -1;
        }
    }
}

}  // namespace qvcli
