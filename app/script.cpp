// Reading scripts of user actions.
#include "script.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace talvor {

namespace {
std::string trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  // Text made only of whitespace gives an empty string.
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// Takes the first word off the front and leaves the rest trimmed: " 12.5  key J " returns 12.5 and
// leaves "key J".
std::string nextWord(std::string* s) {
  *s = trim(*s);
  size_t e = s->find_first_of(" \t");
  std::string w = s->substr(0, e);
  *s = e == std::string::npos ? "" : trim(s->substr(e));
  return w;
}
}  // namespace

bool parseScript(const std::string& path, std::vector<Action>* out, std::string* err) {
  std::error_code ec;
  std::ifstream in(path);
  if (!std::filesystem::is_regular_file(path, ec) || !in) {
    *err = path + ": cannot read the script (" +
           (std::filesystem::exists(path, ec) ? "not a readable plain file" : "no such file") + ")";
    return false;
  }
  auto fail = [&](int line, const std::string& msg) {
    *err = path + ":" + std::to_string(line) + ": " + msg;
    return false;
  };
  int lineNo = 0;
  for (std::string raw; std::getline(in, raw);) {
    ++lineNo;
    std::string rest = trim(raw);
    // Blank lines, and lines starting with '#', are skipped but still counted for error line
    // numbers.
    if (rest.empty() || rest[0] == '#') continue;
    Action a;
    a.line = lineNo;
    std::string time = nextWord(&rest);
    char* end = nullptr;
    a.t = std::strtod(time.c_str(), &end);
    // The whole first word must be a number: "5s" stops strtod at 's' and fails. Negative times,
    // infinity and NaN are refused.
    if (time.empty() || *end || !std::isfinite(a.t) || a.t < 0)
      return fail(lineNo, "expected a time in seconds (0 or more), found '" + time + "'");
    std::string verb = nextWord(&rest);
    if (strcasecmp(verb.c_str(), "key") == 0) {
      a.kind = Action::Key;
      std::string names = nextWord(&rest);
      if (names.empty()) return fail(lineNo, "key needs a key name such as J or LSHIFT+NUMPAD0");
      // A '#' comment may follow the keys; any other text fails.
      if (!rest.empty() && rest[0] != '#') return fail(lineNo, "unexpected text after the keys: '" + rest + "'");
      size_t start = 0;
      // Names are split at '+', so LSHIFT+NUMPAD0 gives two codes, pressed together in one action.
      while (start <= names.size()) {
        size_t plus = names.find('+', start);
        std::string name = names.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
        DWORD code;
        if (!keyCode(name, &code)) return fail(lineNo, "unknown key '" + name + "'");
        a.keys.push_back(code);
        if (plus == std::string::npos) break;
        start = plus + 1;
      }
    } else if (strcasecmp(verb.c_str(), "input") == 0) {
      a.kind = Action::Input;
      // The rest of the line is kept as it is, even if empty.
      a.text = rest;
    } else {
      return fail(lineNo, "expected 'key' or 'input' after the time, found '" + verb + "'");
    }
    out->push_back(a);
  }
  // A stable sort, so actions at the same time keep their order in the file.
  std::stable_sort(out->begin(), out->end(), [](const Action& x, const Action& y) { return x.t < y.t; });
  return true;
}

}  // namespace talvor
