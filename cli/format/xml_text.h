// xml_text.h: texts as XML 1.0 character data, whatever bytes they hold, for the picture.
#ifndef QVCLI_XML_TEXT_H
#define QVCLI_XML_TEXT_H

#include <string>

namespace qvcli {

// `text` as XML 1.0 character data or an attribute value: & < > " as
// entities, valid UTF-8 as itself, and every byte XML cannot carry (a control
// character, a byte that is not UTF-8, U+FFFE or U+FFFF) as the text \xNN,
// as the terminal shows it.
std::string xmlText(const std::string &text);

}  // namespace qvcli

#endif
