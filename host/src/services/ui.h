// The headless user interface: what modules show (annotations, dialogs and their
// controls, fonts, input boxes, sound cues) kept as records that tests and tools
// can read back. The debug line and the log are read through Simulation.
#pragma once

#include <string>
#include <vector>

#include "engine/world.h"

namespace host {

// Record an event (log line, debug line, vessel created, sound cue, ...) and
// hand it to the listener.
void recordEvent(Event::Kind kind, const std::string& who, const std::string& text);

// End of a frame, called by step() after the post-steps and deletions: the
// debug line is compared with what was last shown and recorded when it changed.
void uiEndFrame();

struct AnnotationRec {
  NOTEHANDLE handle = nullptr;
  bool exclusive = false;
  double size = 1.0;
  VECTOR3 colour{};
  double x1 = 0, y1 = 0, x2 = 1, y2 = 1;
  std::string text;
};

struct ControlRec {
  HWND hwnd = nullptr;
  int id = 0;
  std::string cls;  // "Static", "Button", ...
  std::string text;
  bool visible = true;
  HFONT font = nullptr;
  int x = 0, y = 0, width = 0, height = 0;  // dialog units, from the template
};

struct DialogRec {
  HWND hwnd = nullptr;
  HINSTANCE inst = nullptr;
  int resourceId = 0;
  std::string caption;
  DLGPROC proc = nullptr;
  void* context = nullptr;
  bool visible = true;
  int width = 0, height = 0;  // dialog units, from the template
  std::vector<ControlRec> controls;
  const ControlRec* control(int id) const;
};

struct FontRec {
  int height = 0, width = 0, weight = 0;
  DWORD italic = 0, pitchAndFamily = 0;
  std::string face;
};

struct SoundRec {
  double simt = 0;
  std::string vessel;
  int id = -1, slot = 0, volume = 0;
  std::string wave;
  bool play = true;  // false: a stop
};

// Live annotations, in creation order.
std::vector<AnnotationRec> annotations();
// Open dialog of a module instance and template id, or by handle; null if none.
const DialogRec* dialogRecord(HINSTANCE inst, int resourceId);
const DialogRec* dialogRecord(HWND hwnd);
// Every open dialog, in the order they were opened.
std::vector<DialogRec> dialogRecords();
const FontRec* fontRecord(HFONT font);
// Every play and stop that reached a loaded slot, in order.
const std::vector<SoundRec>& soundRecords();
// Titles of the input boxes still waiting for an answer.
std::vector<std::string> pendingInputBoxes();

}  // namespace host
