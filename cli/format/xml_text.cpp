// xml_text.cpp: texts as XML character data: entities, valid UTF-8 kept, every other byte as \xNN.
#include "format/xml_text.h"

#include "format/escape.h"

namespace qvcli {

namespace {

// The length of the UTF-8 sequence at `i` when it is a character XML 1.0
// carries and a reader can see; 0 when it is not.  Tab, line feed and the C1
// controls are allowed by XML but would be invisible, so they count as not.
std::size_t xmlCharAt(const std::string &s, std::size_t i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) return c >= 0x20 && c != 0x7f ? 1 : 0;
    std::size_t n = 0;
    char32_t cp = 0;
    if ((c & 0xe0) == 0xc0) {
        n = 2, cp = c & 0x1fu;
    } else if ((c & 0xf0) == 0xe0) {
        n = 3, cp = c & 0x0fu;
    } else if ((c & 0xf8) == 0xf0) {
        n = 4, cp = c & 0x07u;
    } else {
        return 0;
    }
    if (i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xc0) != 0x80) return 0;
        cp = cp << 6 | (b & 0x3fu);
    }
    static const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};  // shorter forms are overlong
    const bool bad =
        cp < least[n] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff) || cp == 0xfffe || cp == 0xffff || cp <= 0x9f;
    return bad ? 0 : n;
}

const char *xmlEntity(char c) {
    switch (c) {
        case '&':
            return "&amp;";
        case '<':
            return "&lt;";
        case '>':
            return "&gt;";
        case '"':
            return "&quot;";
        default:
            return nullptr;
    }
}

}  // namespace

std::string xmlText(const std::string &text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = xmlCharAt(text, i);
        if (n == 0) {
            appendHex(out, "\\x", 2, static_cast<unsigned char>(text[i++]));
            continue;
        }
        const char *entity = n == 1 ? xmlEntity(text[i]) : nullptr;
        if (entity)
            out += entity;
        else
            out.append(text, i, n);
        i += n;
    }
    return out;
}

}  // namespace qvcli
