// Keyboard commands: the launcher looks only at which keys are held and acts on
// the first one of its table, so a chord of two commands runs just one.
#include <cstdio>
#include <cstdlib>

#include "core/Launcher.h"

namespace talvor {

namespace {

const char* const kInstructions =
    "[A] = Insert Launch Parameters (APA, PEA, Inc) \n[P] = Activate Launch Autopilot \n"
    "[C] = Open Countdown Window \n[W] = Open Altitude and Speed Control Window \n"
    "[D] = Toggle Screen Instructions on/off";

constexpr double kRad = 0.017453292519943295;
constexpr double kEngineStart = -5;  // s MET

// The boxes always accept: text that is not a number stores 0, as typed.
bool apogeeEntered(void*, char* str, void* usr) {
  Launcher* l = static_cast<Launcher*>(usr);
  l->tgtApogee = std::atof(str) * 1000;
  l->targetChanged();
  return true;
}
bool perigeeEntered(void*, char* str, void* usr) {
  Launcher* l = static_cast<Launcher*>(usr);
  l->tgtPerigee = std::atof(str) * 1000;
  l->targetChanged();
  return true;
}
bool inclinationEntered(void*, char* str, void* usr) {
  Launcher* l = static_cast<Launcher*>(usr);
  l->tgtInc = std::atof(str) * kRad;
  l->targetChanged();
  return true;
}

}  // namespace

void Launcher::createInstructions() {
  hNote = oapiCreateAnnotation(false, 1, _V(1, 0.973, 0.533));
  oapiAnnotationSetSize(hNote, 0.5);
  oapiAnnotationSetText(hNote, const_cast<char*>(kInstructions));
}

// An armed countdown for the unified guidance stops as arming would where the
// new target is beyond the propellant.
void Launcher::targetChanged() {
  if (guidanceMode == 1 && autopilot == 1 && targetOutOfReach()) autopilot = 0;
}

void Launcher::disarmAutopilot() {
  // The bank groups are left as they are.
  const THGROUP_TYPE groups[] = {THGROUP_MAIN, THGROUP_ATT_PITCHUP, THGROUP_ATT_PITCHDOWN, THGROUP_ATT_YAWLEFT,
                                 THGROUP_ATT_YAWRIGHT};
  for (THGROUP_TYPE g : groups) SetThrusterGroupLevel(g, 0);
  ActivateNavmode(NAVMODE_KILLROT);
  autopilot = 100;
}

int Launcher::clbkConsumeBufferedKey(DWORD, bool down, char* kstate) {
  // Only a press acts: releasing one key of a chord would otherwise run the
  // command of the key still held a second time.
  if (!down) return 0;
  if (KEYDOWN(kstate, OAPI_KEY_J)) return manualJettison() ? 1 : 0;

  if (KEYDOWN(kstate, OAPI_KEY_D)) {
    if (noteDeleted || !hNote) return 0;
    char empty[] = "";
    oapiAnnotationSetText(hNote, noteShown ? empty : const_cast<char*>(kInstructions));
    noteShown = !noteShown;
    return 1;
  }

  if (KEYDOWN(kstate, OAPI_KEY_F)) {
    if (fairingOn != 1) return 0;
    // On a crewed flight a first press drops the escape tower, a second the fairing.
    if (lesOn == 1)
      jettisonLes(false);
    else
      dropFairing();
    return 1;
  }

  if (KEYDOWN(kstate, OAPI_KEY_A)) {
    // The step advances at once, whatever the user then does with the box.
    const int step = inputStep;
    inputStep = (inputStep + 1) % 3;
    if (step == 0) {
      char title[] = "Please input APA in [km]";
      char init[] = "";
      oapiOpenInputBox(title, apogeeEntered, init, 20, this);
    } else if (step == 1) {
      char title[] = "Please input PEA in [km] - Please be sure that PEA<=APA";
      char init[] = "";
      oapiOpenInputBox(title, perigeeEntered, init, 20, this);
    } else {
      double lng = 0, lat = 0, rad = 0;
      GetEquPos(lng, lat, rad);
      char title[160], init[32];
      std::snprintf(title, sizeof title,
                    "Please input target inclination in [deg] - (+Northward -Southward) - Minimum = %.3f",
                    lat / kRad);
      std::snprintf(init, sizeof init, "%.3f", lat / kRad);
      oapiOpenInputBox(title, inclinationEntered, init, 20, this);
    }
    return 1;
  }

  // [Ctrl]+[P] belongs to the host; the later rows of the table would see it.
  if (KEYDOWN(kstate, OAPI_KEY_P) && !KEYMOD_LCONTROL(kstate) && !KEYMOD_RCONTROL(kstate)) {
    if (autopilot == 0) {
      autopilot = 1;
      armAutopilot();
    } else if (autopilot == 1) {
      disarmAutopilot();
    }
    return 1;
  }

  // The answer to the engine-failure alarm: destroy the vehicle now.
  if (KEYDOWN(kstate, OAPI_KEY_Y)) {
    if (!mainFailAlarm) return 0;
    if (vd.legacy.escapeOnTerminationKey && hasOrlena && lesOn == 1) jettisonLes(true);
    flightTermination();
    mainFailAlarm = false;
    return 1;
  }

  if (KEYDOWN(kstate, OAPI_KEY_C)) {
    if (met >= 10) return 0;  // the countdown is long over
    openCountdownWindow();
    return 1;
  }
  if (KEYDOWN(kstate, OAPI_KEY_W)) {
    openAltSpeedWindow();
    return 1;
  }
  // The insertion guidance is chosen before the engines start; a countdown
  // for a target the unified guidance cannot reach stops as arming would.
  if (KEYDOWN(kstate, OAPI_KEY_G)) {
    if (autopilot == 100 || (autopilot == 1 && met >= kEngineStart)) return 0;
    guidanceMode = guidanceMode == 1 ? 0 : 1;
    showStatus(guidanceMode == 1 ? "Guidance: unified powered flight" : "Guidance: powered explicit");
    targetChanged();
    return 1;
  }
  if (KEYDOWN(kstate, OAPI_KEY_SPACE) && vd.abortOnSpace) return abortKey() ? 1 : 0;
  return 0;
}

}  // namespace talvor
