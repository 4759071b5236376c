// Text from modules and files into the pages' JSON: always valid UTF-8, and
// never the end of the script element it sits in.
#include <gtest/gtest.h>

#include "jsontext.h"

namespace {

TEST(PageText, InvalidUtf8IsTakenAsLatin1AndNothingElseChanges) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"30\xB0", "30\xC2\xB0"},                          // a module's Latin-1 degree sign
      {"\xC3\xA9t\xC3\xA9 \xF0\x9F\x9A\x80", "\xC3\xA9t\xC3\xA9 \xF0\x9F\x9A\x80"},  // well-formed, kept
      {"\xC0\xAF", "\xC3\x80\xC2\xAF"},                  // overlong '/'
      {"\xE0\x80\xAF", "\xC3\xA0\xC2\x80\xC2\xAF"},      // overlong, three bytes
      {"\xF0\x80\x80\xAF", "\xC3\xB0\xC2\x80\xC2\x80\xC2\xAF"},  // overlong, four bytes
      {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xC2\x80"},      // a surrogate
      {"\xF4\x90\x80\x80", "\xC3\xB4\xC2\x90\xC2\x80\xC2\x80"},  // past U+10FFFF
      {"\xF5\x80", "\xC3\xB5\xC2\x80"},                  // no lead byte at all
      {"a\xE2\x82", "a\xC3\xA2\xC2\x82"},                // cut short at the end
      {"</script>\"\\\n\x01", "\\u003c/script>\\\"\\\\\\n\\u0001"},
  };
  for (const Case& c : cases) EXPECT_EQ(talvor::jsonString(c.in), "\"" + c.out + "\"") << c.in;
}

}  // namespace
