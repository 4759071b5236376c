// Small edits of a scenario file's text that keep everything else as written:
// the date, a vessel's own lines, and the free vessels flown on to a new date.
#pragma once

#include <string>
#include <vector>

namespace talvor::scenario_edit {

struct Text {
  std::vector<std::string> lines;
};

Text parse(const std::string& text);
std::string join(const Text& t);

// The name of the first launcher (class Talvor_<letter>) in the ships; empty: none.
std::string launcherName(const Text& t);

// In the block of vessel `name`: drops the lines whose first word is one of
// `drop` (letter case ignored), then adds `add` before its END. False: no such block.
bool editVessel(Text& t, const std::string& name, const std::vector<std::string>& drop,
                const std::vector<std::string>& add);

// Moves the scenario's date to mjd: every vessel in orbit (STATUS Orbiting
// with RPOS and RVEL) is flown on to it. False (with why) where the file has no date.
bool moveDate(Text& t, double mjd, std::string* why);

}  // namespace talvor::scenario_edit
