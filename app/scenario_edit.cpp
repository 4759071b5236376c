/*
 * Edits a scenario held as its lines, so every line not touched is written back as it was. The
 * ship section is cut into blocks, each running from a "name:class" line to its END line.
 * launcherName, editVessel and moveDate all work on these blocks, found afresh on each call.
 * Keywords are matched on a line's first word before any ';' comment, in upper case.
 */
#include "scenario_edit.h"

#include <cctype>
#include <cstdio>
#include <sstream>

#include "launch_window.h"

namespace talvor::scenario_edit {

namespace {

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// First word, upper case, of a line without its comment.
std::string firstWord(const std::string& line) {
  // Text after ';' is dropped, and an empty or comment-only line gives an empty word.
  std::istringstream in(line.substr(0, line.find(';')));
  std::string w;
  in >> w;
  return upper(w);
}

// Ship blocks: [begin, end) line ranges, begin at the "name:class" line, end at END.
struct Block {
  size_t begin, end;
  std::string name, cls;
};

// Only lines between BEGIN_SHIPS and END_SHIPS are looked at, and a first word there without ':'
// is skipped. A block ends at the next END line or at the end of the text. Scanning resumes after
// that point, so lines inside a block are never taken as new ships.
std::vector<Block> blocks(const Text& t) {
  std::vector<Block> out;
  bool inShips = false;
  for (size_t i = 0; i < t.lines.size(); ++i) {
    const std::string w = firstWord(t.lines[i]);
    if (w == "BEGIN_SHIPS") {
      inShips = true;
    } else if (w == "END_SHIPS") {
      inShips = false;
    } else if (inShips && !w.empty()) {
      const auto colon = w.find(':');
      if (colon == std::string::npos) continue;
      std::istringstream in(t.lines[i].substr(0, t.lines[i].find(';')));
      std::string whole;
      in >> whole;
      // The colon's position comes from the upper-cased copy but is applied to the word as
      // written, so "Stage1:Talvor_B" gives the name Stage1 and the class Talvor_B.
      Block b{i, i, whole.substr(0, colon), whole.substr(colon + 1)};
      size_t j = i + 1;
      while (j < t.lines.size() && firstWord(t.lines[j]) != "END") ++j;
      b.end = j;
      out.push_back(b);
      i = j;
    }
  }
  return out;
}

bool sameName(const std::string& a, const std::string& b) { return upper(a) == upper(b); }

std::string vecLine(const char* key, const launchwindow::Vec& v) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "  %s %.4f %.4f %.4f", key, v.x, v.y, v.z);
  return buf;
}

bool readVec(const std::string& line, launchwindow::Vec* v) {
  std::istringstream in(line.substr(0, line.find(';')));
  std::string key;
  // False when any of the three numbers is missing or unreadable; the key itself is not checked.
  return static_cast<bool>(in >> key >> v->x >> v->y >> v->z);
}

}  // namespace

Text parse(const std::string& text) {
  Text t;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    // Carriage returns are stripped, so a CRLF file comes back with LF endings.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    t.lines.push_back(line);
  }
  return t;
}

std::string join(const Text& t) {
  std::string out;
  // Every line, the last one included, gets a newline.
  for (const std::string& l : t.lines) out += l + "\n";
  return out;
}

std::string launcherName(const Text& t) {
  for (const Block& b : blocks(t)) {
    const std::string c = upper(b.cls);
    // An upper-cased class of exactly 8 characters that starts with TALVOR_ matches: Talvor_B
    // does, and Talvor_B2 does not.
    if (c.size() == 8 && c.rfind("TALVOR_", 0) == 0) return b.name;
  }
  return "";
}

bool editVessel(Text& t, const std::string& name, const std::vector<std::string>& drop,
                const std::vector<std::string>& add) {
  for (const Block& b : blocks(t)) {
    if (!sameName(b.name, name)) continue;
    std::vector<std::string> kept;
    // Only the lines strictly between the name line and END are kept or dropped; those two lines
    // stay.
    for (size_t i = b.begin + 1; i < b.end; ++i) {
      bool dropped = false;
      for (const std::string& d : drop) dropped = dropped || firstWord(t.lines[i]) == upper(d);
      if (!dropped) kept.push_back(t.lines[i]);
    }
    for (const std::string& a : add) kept.push_back("  " + a);
    // The old inner lines are replaced by the kept ones, with the added lines already at their end
    // and indented two spaces.
    t.lines.erase(t.lines.begin() + static_cast<long>(b.begin + 1), t.lines.begin() + static_cast<long>(b.end));
    t.lines.insert(t.lines.begin() + static_cast<long>(b.begin + 1), kept.begin(), kept.end());
    return true;
  }
  return false;
}

bool moveDate(Text& t, double mjd, std::string* why) {
  size_t dateLine = t.lines.size();
  double old = 0;
  bool inEnv = false;
  for (size_t i = 0; i < t.lines.size(); ++i) {
    const std::string w = firstWord(t.lines[i]);
    if (w == "BEGIN_ENVIRONMENT") inEnv = true;
    if (w == "END_ENVIRONMENT") inEnv = false;
    if (inEnv && w == "DATE") {
      std::istringstream in(t.lines[i]);
      std::string key, kind;
      if (in >> key >> kind >> old && upper(kind) == "MJD") dateLine = i;
    }
  }
  // dateLine still equal to the line count means no Date MJD line was found in the environment;
  // where there are several, the last one is used.
  if (dateLine == t.lines.size()) {
    *why = "no \"Date MJD\" line in the environment";
    return false;
  }
  char buf[80];
  std::snprintf(buf, sizeof buf, "  Date MJD %.10f", mjd);
  t.lines[dateLine] = buf;
  // The shift in seconds: moving the date on by 0.5 day gives 43200 s, and an earlier date gives a
  // negative shift.
  const double dt = (mjd - old) * 86400;
  for (const Block& b : blocks(t)) {
    size_t rpos = 0, rvel = 0;
    bool orbiting = false;
    for (size_t i = b.begin + 1; i < b.end; ++i) {
      const std::string w = firstWord(t.lines[i]);
      // ORBITING may appear anywhere on the STATUS line, in any letter case.
      if (w == "STATUS") orbiting = upper(t.lines[i]).find("ORBITING") != std::string::npos;
      if (w == "RPOS") rpos = i;
      if (w == "RVEL") rvel = i;
    }
    launchwindow::Vec r, v;
    // rpos or rvel still 0 means not found; 0 can never be a field's line, because the scan starts
    // after the block's name line.
    if (!orbiting || !rpos || !rvel || !readVec(t.lines[rpos], &r) || !readVec(t.lines[rvel], &v)) continue;
    launchwindow::propagate(&r, &v, dt);
    t.lines[rpos] = vecLine("RPOS", r);
    t.lines[rvel] = vecLine("RVEL", v);
  }
  return true;
}

}  // namespace talvor::scenario_edit
