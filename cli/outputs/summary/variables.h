// variables.h: the server variables the events change, followed over a run: each map's start value, and time away
// from it and from the server's own value.
#ifndef QVCLI_VARIABLES_H
#define QVCLI_VARIABLES_H

#include <string>
#include <vector>

#include "qvsim/event_kinds.h"
#include "qvsim/stream.h"

namespace qvcli {

// Reads RunStarted (the values at the start), MapStarted, VariableChanged
// (by the module, an action or the map load), EventStepped (which event
// runs, and a dropped one), MapEnded and RunEnded.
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
    // A stretch of play away from the server's value, across maps.
    struct Stretch {
        double seconds = 0;
        int map = 0;  // where it began
        float time = 0;
        int lastMap = 0;                          // the last map it covered
        const qvsim::EventKind *cause = nullptr;  // the event whose set moved it; null: another set
        bool byAction = false;                    // the scenario's set moved it
        int droppedOnMap = 0;                     // the cause was dropped by a map change there; 0: it was not
        bool open = false;                        // still away at the end of the run
        int endMap = 0;                           // where it came back
        float endTime = 0;
        bool endedByMapLoad = false;  // a map start's sets put the value back
    };
    // Time away from the value the server gives the variable: as the first
    // map started, after the map load (or before its first set, for one first
    // seen later).
    struct Away {
        float configured = 0;
        double seconds = 0;
        int maps = 0;        // maps it was away on
        int countedMap = 0;  // the last of them
        Stretch longest;
        int dropped = 0;  // stretches whose event a map change dropped
        Stretch longestDropped;
        Stretch current;
        double since = -1;  // while away: since when on the current map
    };
    struct Variable {
        std::string name;
        float value = 0;          // now
        std::vector<OnMap> maps;  // index 0 is map 1
        std::vector<Change> changes;
        Away away;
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
    void stepped(const qvsim::Stamp &s, const qvsim::EventStepped &e);
    void loaded(Variable &v, float value);
    void follow(Variable &v, const qvsim::Stamp &s, float value, const qvsim::VariableChanged &by);
    void runEnd();
    static void closeStretch(Away &a);
    static void awayOn(Away &a, int map);
    void mapEnd(const qvsim::MapEnded &e);
    Variable *find(const std::string &name);
    Variable &add(const std::string &name, float value);
    void set(Variable &v, const qvsim::Stamp &s, const qvsim::VariableChanged &c);

    bool keepChanges_;
    std::vector<Variable> variables_;
    std::size_t maps_ = 0;                       // maps ended
    const qvsim::EventKind *running_ = nullptr;  // the event started last on this map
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
