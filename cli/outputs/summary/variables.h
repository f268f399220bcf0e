// variables.h: the server variables the events change, followed over a run: each map's start value and time away from
// it.
#ifndef QVCLI_VARIABLES_H
#define QVCLI_VARIABLES_H

#include <string>
#include <vector>

#include "qvsim/event_kinds.h"
#include "qvsim/stream.h"

namespace qvcli {

// Reads RunStarted (the values at the start), MapStarted, VariableChanged
// (by the module or by an action), EventStepped (a dropped event) and
// MapEnded.
class VariableHistory : public qvsim::RecordSink {
public:
    // One variable on one map.
    struct OnMap {
        float start = 0;  // its value as the map started
        // The map started with a value that an event dropped on an earlier
        // map left behind, never to be put back.
        const qvsim::EventKind *leftBy = nullptr;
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

    void take(const qvsim::Stamp &s, const qvsim::Record &r) override;

    // Those the events change, then any other the module set, by first sight.
    const std::vector<Variable> &variables() const { return variables_; }

private:
    void runStart(const qvsim::RunStarted &r);
    void mapStart(const qvsim::Stamp &s);
    void changed(const qvsim::Stamp &s, const qvsim::VariableChanged &c);
    void dropped(const qvsim::Stamp &s, const qvsim::EventStepped &e);
    void mapEnd(const qvsim::MapEnded &e);
    Variable *find(const std::string &name);
    Variable &add(const std::string &name, float value);
    void set(Variable &v, const qvsim::Stamp &s, float value);

    bool keepChanges_;
    std::vector<Variable> variables_;
    std::size_t maps_ = 0;  // maps ended
    // An event dropped by the map change left these values behind.
    struct Left {
        std::string variable;
        float value;
        const qvsim::EventKind *by;
        int map;
    };
    std::vector<Left> left_;
};

}  // namespace qvcli

#endif
