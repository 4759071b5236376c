// Text handed to the pages inside their HTML: a JSON string that is always
// valid UTF-8 and can never end the script element it sits in.
#pragma once

#include <string>

namespace talvor {

// The text as a quoted JSON string. Module texts may carry Latin-1 bytes (a
// degree sign): a byte that does not start a well-formed UTF-8 sequence (a
// stray continuation byte, an overlong form, a surrogate, a code point past
// U+10FFFF, a sequence cut short) is taken as the Latin-1 character it would
// be, so the page gets valid text and what a module meant. '<' is escaped.
std::string jsonString(const std::string& s);

}  // namespace talvor
