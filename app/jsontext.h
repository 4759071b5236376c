// The JSON the C++ side hands the pages, built with nlohmann::json only. Text
// from modules and files is made valid UTF-8 first, and the dumped JSON can
// never end the script element it sits in.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace talvor {

// The pages' JSON keeps its members in the order they are written.
using PageJson = nlohmann::ordered_json;

// The text as valid UTF-8. Module texts may carry Latin-1 bytes (a degree
// sign): a byte that does not start a well-formed UTF-8 sequence (a stray
// continuation byte, an overlong form, a surrogate, a code point past
// U+10FFFF, a sequence cut short) is taken as the Latin-1 character it would
// be, so the page gets what a module meant.
std::string utf8(const std::string& s);

// A number rounded to that many decimals (no "-0"), whole numbers as
// integers; null for NaN and the infinities, which JSON cannot carry.
PageJson jsonNumber(double x, int decimals);
// The same to that many significant digits.
PageJson jsonSignificant(double x, int digits);

// The JSON text of j with every '<' escaped, for a page's script element.
std::string pageJson(const PageJson& j);
// The text as a quoted JSON string, in the same way.
std::string jsonString(const std::string& s);

}  // namespace talvor
