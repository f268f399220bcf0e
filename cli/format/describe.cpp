// describe.cpp: the CLI's text forms of decoded messages, fields, texts and numbers.
#include "format/describe.h"

#include "format/escape.h"
#include "qvsim/number_text.h"

namespace qvsim {

std::string quoted(const std::string &text) {
    return '"' + qvcli::escaped(text, qvcli::Escapes{"\"\\\n", "\"\\n", "\\x", 2}) + '"';
}

std::string describeField(const Field &f) {
    if (f.isText) return f.name + '=' + quoted(f.text);
    std::string s = f.name + '=' + std::to_string(f.raw);
    // The bracketed scaled form is added only when a unit exists or the value differs from the raw
    // number.
    if (f.unit.empty() && f.value == static_cast<double>(f.raw)) return s;
    s += " (" + qvsim::fieldText(f);
    if (!f.unit.empty()) s += ' ' + f.unit;
    return s + ')';
}

std::string describe(const Decoded &d) {
    std::string line = d.kind;
    for (const Field &f : d.fields) line += ' ' + describeField(f);
    // Raw bytes are shown when nothing decoded or decoding failed, "-" when there are none.
    if (d.fields.empty() || !d.error.empty()) line += " hex=" + (d.hex.empty() ? std::string("-") : d.hex);
    if (!d.error.empty()) line += " error=\"" + d.error + '"';
    return line;
}

}  // namespace qvsim
