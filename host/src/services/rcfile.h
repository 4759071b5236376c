// Dialog templates from a Win32 resource script, as the headless dialogs need
// them: each DIALOG/DIALOGEX block's id, caption and controls.
#pragma once

#include <string>
#include <vector>

#include "engine/world.h"

namespace host {

struct RcControl {
  int id = 0;
  std::string cls;  // "Static", "Button", "Edit", or a CONTROL's class
  std::string text;
  bool visible = true;
  int x = 0, y = 0, width = 0, height = 0;  // dialog units
};

struct RcDialog {
  int id = 0;
  std::string caption;
  std::vector<RcControl> controls;
  int width = 0, height = 0;  // dialog units
};

// Reads the script and any header it #includes (quoted, same folder) for the
// #define'd ids. Other resources are skipped. False with err naming the line.
bool parseRcFile(const std::string& path, std::vector<RcDialog>* out, InputError* err);

}  // namespace host
