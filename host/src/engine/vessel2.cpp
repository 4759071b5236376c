// Default callbacks of VESSEL2 and VESSEL3: what a module gets for every
// callback it does not override.
#include "engine.h"

void VESSEL2::clbkSetClassCaps(FILEHANDLE) {}
// Saving falls back to SaveDefaultState, so a module that does not override this still writes the
// vessel's standard state into the scenario.
void VESSEL2::clbkSaveState(FILEHANDLE scn) { SaveDefaultState(scn); }
// Every remaining line of the vessel's scenario block goes to the default parser; the loop ends
// when oapiReadScenario_nextline reports no further line.
void VESSEL2::clbkLoadStateEx(FILEHANDLE scn, void* status) {
  char* line;
  while (oapiReadScenario_nextline(scn, line)) ParseScenarioLineEx(line, status);
}
void VESSEL2::clbkSetStateEx(const void* status) { DefSetStateEx(status); }
void VESSEL2::clbkPostCreation() {}
void VESSEL2::clbkFocusChanged(bool, OBJHANDLE, OBJHANDLE) {}
void VESSEL2::clbkPreStep(double, double, double) {}
void VESSEL2::clbkPostStep(double, double, double) {}
void VESSEL2::clbkVisualCreated(VISHANDLE, int) {}
void VESSEL2::clbkVisualDestroyed(VISHANDLE, int) {}
// Returns 0 for every key and leaves the key buffer untouched.
int VESSEL2::clbkConsumeDirectKey(char*) { return 0; }
int VESSEL2::clbkConsumeBufferedKey(DWORD, bool, char*) { return 0; }

// Returns 0 for every message, whatever its arguments.
int VESSEL3::clbkGeneric(int, int, void*) { return 0; }
void VESSEL2::clbkDrawHUD(int, const HUDPAINTSPEC*, HDC) {}
// The Sketchpad variant returns true by default, while the HDC variant on VESSEL2 has no result.
bool VESSEL3::clbkDrawHUD(int, const HUDPAINTSPEC*, oapi::Sketchpad*) { return true; }
