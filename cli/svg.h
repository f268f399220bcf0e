// svg.h: the timeline picture: each map a row, each event a bar in its kind's colour.
#ifndef QVCLI_SVG_H
#define QVCLI_SVG_H

#include <string>
#include <vector>

#include "platform.h"
#include "sink.h"

namespace qvcli {

class TimelinePicture : public Sink {
public:
    struct Bar {
        int map = 0;
        const EventKind *kind = nullptr;
        float start = 0, end = 0;
        bool forced = false;
        Phase how = Phase::End;  // End, Dropped or Unfinished
    };

    TimelinePicture() = default;
    TimelinePicture(const TimelinePicture &) = delete;
    TimelinePicture &operator=(const TimelinePicture &) = delete;
    ~TimelinePicture() override { discard(); }

    void runStart(const RunInfo &info) override;
    void event(const Stamp &s, const EventNote &n) override;
    void finish(const RunEnd &end) override { mapLengths_ = end.mapLengths; }

    // The whole picture as SVG text.
    std::string render() const;
    // Creates the temporary file beside `path` that write() fills, so that a
    // path that cannot be written fails before the run prints anything.
    bool create(const std::string &path, std::string &error);
    // Fills the temporary file and renames it onto the path.
    bool write(std::string &error);
    // Removes the temporary file, if there is one.
    void discard();

private:
    PendingFile file_;
    std::vector<Bar> bars_;
    std::vector<float> mapLengths_;
    std::string title_;
};

}  // namespace qvcli

#endif
