#include "jsontext.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace talvor {

namespace {

// Bytes of the well-formed UTF-8 sequence that starts at s[i] (2 to 4), or 0:
// the lead byte fixes the length and the range of the second byte, which
// rules out overlong forms, surrogates and code points past U+10FFFF.
size_t sequenceLength(const std::string& s, size_t i) {
  const auto byte = [&s](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = byte(i);
  size_t len = 0;
  unsigned char lo = 0x80, hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) len = 2;
  else if (c == 0xE0) len = 3, lo = 0xA0;
  else if (c == 0xED) len = 3, hi = 0x9F;
  else if (c >= 0xE1 && c <= 0xEF) len = 3;
  else if (c == 0xF0) len = 4, lo = 0x90;
  else if (c == 0xF4) len = 4, hi = 0x8F;
  else if (c >= 0xF1 && c <= 0xF3) len = 4;
  if (len == 0 || i + len > s.size() || byte(i + 1) < lo || byte(i + 1) > hi) return 0;
  for (size_t k = 2; k < len; ++k)
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
  return len;
}

}  // namespace

std::string utf8(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    const unsigned char c = s[i];
    if (c < 0x80) {
      out += char(c);
    } else if (const size_t len = sequenceLength(s, i)) {
      out.append(s, i, len);
      i += len - 1;
    } else {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

namespace {

PageJson fromText(const char* text) {
  const double v = std::strtod(text, nullptr);
  if (v == 0) return 0;  // no "-0"
  if (v == std::trunc(v) && std::fabs(v) < 9007199254740992.0) return static_cast<int64_t>(v);
  return v;
}

}  // namespace

PageJson jsonNumber(double x, int decimals) {
  if (!std::isfinite(x)) return nullptr;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, x);
  return fromText(buf);
}

PageJson jsonSignificant(double x, int digits) {
  if (!std::isfinite(x)) return nullptr;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*g", digits, x);
  return fromText(buf);
}

std::string pageJson(const PageJson& j) {
  const std::string text = j.dump();
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '<') out += "\\u003c";  // only inside strings: no "</script>" ends the data early
    else out += c;
  }
  return out;
}

std::string jsonString(const std::string& s) { return pageJson(utf8(s)); }

}  // namespace talvor
