// json_text.h: texts, names and numbers as the JSONL output writes them, and one JSON value as one line.
//
// A text that is valid UTF-8 is a JSON string; one that is not is the
// object {"bytes": "<base64 of the exact bytes>"}.  An object key cannot be
// an object: a name that is not valid UTF-8 (or that starts with a NUL
// byte, which no name from a C string can) is the key "\u0000" followed by
// the base64 of its bytes.  A number is the shortest decimal that reads
// back as the same value (as a 32-bit float where it is one); a number that
// is not finite is null.
#ifndef QVCLI_JSON_TEXT_H
#define QVCLI_JSON_TEXT_H

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace qvcli {

// Objects keep the order their fields were added in.
using Json = nlohmann::ordered_json;

// Whether `text` is valid UTF-8 as the JSON library reads it.
bool isUtf8(const std::string &text);

// RFC 4648 base64, with padding.
std::string base64(std::string_view bytes);

// A text field: the string itself, or {"bytes": base64}.
Json textValue(const std::string &text);

// A name used as an object key.
std::string textKey(const std::string &name);

// A number; null when it is not finite.
Json number(float v);
Json number(double v);
// A time that may not have come: null when it did not.
Json number(const std::optional<double> &v);

// `value` as one line of JSON, without the line feed.
std::string jsonLine(const Json &value);

}  // namespace qvcli

#endif
