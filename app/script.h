// Scripts of user actions for a headless run: timed key presses and input-box answers.
#pragma once

#include <string>
#include <vector>

#include "hostapi.h"

namespace talvor {

struct Action {
  double t = 0;  // simulated seconds from the start of the run
  enum Kind { Key, Input } kind = Key;
  std::vector<DWORD> keys;  // held together
  std::string text;         // the answer of an input box
  int line = 0;
};

// One action per line: "TIME key NAME[+NAME...]" or "TIME input TEXT"; '#' starts
// a comment line. Actions come back ordered by time (file order among equals).
// False with err = "file:line: message" on a bad line.
bool parseScript(const std::string& path, std::vector<Action>* out, std::string* err);

// Scan code of a key name such as "J", "LSHIFT", "NUMPAD0" (any case).
bool keyCode(const std::string& name, DWORD* code);

}  // namespace talvor
