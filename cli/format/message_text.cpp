// message_text.cpp: renders decoded messages and slot lists as text for the readable views.
#include "format/message_text.h"

#include "format/describe.h"
#include "format/quote.h"
#include "qvsim/number_text.h"
#include "qvsim/wire.h"

namespace qvcli {

const char *destinationName(int dest) {
    const qvsim::wire::Destination *d = qvsim::wire::findDestination(dest);
    return d ? d->name : "";
}

namespace {

// Reads the three consecutive raw values that groupFields found for this colour.
std::string colourText(const std::vector<qvsim::Field> &fs, const FieldGroup &g) {
    return g.name + "=(" + std::to_string(fs[g.first].raw) + ',' + std::to_string(fs[g.first + 1].raw) + ',' +
           std::to_string(fs[g.first + 2].raw) + ')';
}

}  // namespace

// r, g and b with the same suffix, in a row, make one colour, and an a with that suffix right
// after becomes its alpha. Fields r1, g1, b1, a1, x give colour1 (0, 3), alpha1 (3, 1) and x (4,
// 1). A lone r stays a single field.
std::vector<FieldGroup> groupFields(const std::vector<qvsim::Field> &fs) {
    std::vector<FieldGroup> groups;
    for (std::size_t i = 0; i < fs.size(); ++i) {
        const std::string &name = fs[i].name;
        const std::string suffix = name.empty() ? "" : name.substr(1);
        const bool colour = !name.empty() && name[0] == 'r' && i + 2 < fs.size() && fs[i + 1].name == "g" + suffix &&
                            fs[i + 2].name == "b" + suffix;
        if (colour) {
            groups.push_back({i, 3, "colour" + suffix});
            i += 2;
            // Its alpha follows under a name that says so.
            if (i + 1 < fs.size() && fs[i + 1].name == "a" + suffix) groups.push_back({++i, 1, "alpha" + suffix});
        } else {
            groups.push_back({i, 1, name});
        }
    }
    return groups;
}

std::string describeMessage(const qvsim::Message &m, const qvsim::Decoded &d) {
    // A destination without a name shows as its number, e.g. "dest 9".
    std::string out = *destinationName(m.dest) ? destinationName(m.dest) : "dest " + std::to_string(m.dest);
    if (m.entity > 0) out += " to slot " + std::to_string(m.entity);
    out += ' ' + shown(d.kind);
    const auto &fs = d.fields;
    // Texts first: they say what a message is for.
    for (const qvsim::Field &f : fs)
        if (f.isText) out += ' ' + qvsim::describeField(f);
    for (const FieldGroup &g : groupFields(fs)) {
        // Texts were already written above, so they are skipped here.
        if (fs[g.first].isText) continue;
        if (g.colour()) {
            out += ' ' + colourText(fs, g);
        } else {
            // A copy takes the group's name, so an alpha shows as alphaN; the decoded fields stay
            // untouched.
            qvsim::Field f = fs[g.first];
            f.name = g.name;
            out += ' ' + qvsim::describeField(f);
        }
    }
    if (fs.empty() || !d.error.empty()) out += " hex=" + (d.hex.empty() ? std::string("-") : d.hex);
    if (!d.error.empty()) out += " DECODE ERROR: " + d.error;
    for (const std::string &e : m.errors) out += " FRAMING ERROR: " + e;
    return out;
}

std::string briefGroup(const std::vector<qvsim::Field> &fs, const FieldGroup &g) {
    const qvsim::Field &f = fs[g.first];
    if (g.colour()) return colourText(fs, g);
    if (f.isText) return qvsim::describeField(f);
    // Brief form shows the scaled value and unit, not the raw number.
    return g.name + '=' + qvsim::fieldText(f) + (f.unit.empty() ? "" : ' ' + f.unit);
}

std::string slotRanges(const std::vector<int> &slots) {
    if (slots.empty()) return "none";
    std::string out;
    // Each pass runs j to the end of a consecutive stretch: 1, 2, 3, 5 gives "1-3,5".
    for (std::size_t i = 0; i < slots.size();) {
        std::size_t j = i;
        while (j + 1 < slots.size() && slots[j + 1] == slots[j] + 1) ++j;
        if (!out.empty()) out += ',';
        out += std::to_string(slots[i]);
        if (j > i) out += '-' + std::to_string(slots[j]);
        i = j + 1;
    }
    return out;
}

}  // namespace qvcli
