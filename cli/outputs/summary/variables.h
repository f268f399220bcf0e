// variables.h: the server variables the events change, followed over a run: each map's start value and time away from
// it.
#ifndef QVCLI_VARIABLES_H
#define QVCLI_VARIABLES_H

#include <string>
#include <vector>

#include "run/sink.h"

namespace qvcli {

class VariableHistory : public Sink {
public:
    // One variable on one map.
    struct OnMap {
        float start = 0;  // its value as the map started
        // The map started with a value that an event dropped on an earlier
        // map left behind, never to be put back.
        const EventKind *leftBy = nullptr;
        int leftOnMap = 0;
        double away = 0;        // seconds spent away from `start`
        double awaySince = -1;  // while away: since when
    };
    struct Change {
        int map = 0;
        float time = 0, value = 0;
    };
    struct Variable {
        std::string name;
        float value = 0;          // now
        std::vector<OnMap> maps;  // index 0 is map 1
        std::vector<Change> changes;
    };

    // `keepChanges`: remember every change of value, for a picture; a
    // summary needs only the figures per map.
    explicit VariableHistory(bool keepChanges = false) : keepChanges_(keepChanges) {}

    void runStart(const RunInfo &info) override;
    void mapStart(const Stamp &s) override;
    void input(const Stamp &s, const Action &a) override;
    void event(const Stamp &s, const EventNote &n) override;
    void effect(const Stamp &s, const EffectNote &n) override;
    void finish(const RunEnd &end) override;

    // Those the events change, then any other the module set, by first sight.
    const std::vector<Variable> &variables() const { return variables_; }

private:
    Variable *find(const std::string &name);
    Variable &add(const std::string &name, float value);
    void set(Variable &v, const Stamp &s, float value);

    bool keepChanges_;
    std::vector<Variable> variables_;
    // An event dropped by the map change left these values behind.
    struct Left {
        std::string variable;
        float value;
        const EventKind *by;
        int map;
    };
    std::vector<Left> left_;
};

}  // namespace qvcli

#endif
