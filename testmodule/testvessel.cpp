// TestVessel: a small rocket that stands on its tail. It lights its main engine
// at the IGNITION time of its scenario, counts its frames, and answers a few
// keys: [J] toggles the engine, [A] asks for a new ignition time, [W] opens its
// status window.
#define ORBITER_MODULE
#include <cstdio>

#include "hostapi.h"
#include "soundplugin.h"

namespace {

// The module instance stored by InitModule; the status dialog is opened, found and closed by this
// instance together with kStatusDialog.
HINSTANCE g_hInst = nullptr;
const int kStatusDialog = 101;

const double kEmptyMass = 1000.0;  // kg
const double kTankMass = 2000.0;   // kg
const double kMainThrust = 80e3;   // N
// The main engine and every attitude thruster burn from the one tank at this exhaust speed. At
// full main thrust that is 80000 / 3000 ≈ 26.7 kg/s, so a full 2000 kg tank lasts about 75 s, and
// less if attitude thrusters also fire.
const double kMainIsp = 3000.0;    // m/s
const double kRcsThrust = 200.0;   // N

class TestVessel final : public VESSEL3 {
 public:
  TestVessel(OBJHANDLE h, int fmodel) : VESSEL3(h, fmodel) {}

  void clbkSetClassCaps(FILEHANDLE) override;
  void clbkLoadStateEx(FILEHANDLE scn, void* status) override;
  void clbkSaveState(FILEHANDLE scn) override;
  void clbkPostCreation() override;
  void clbkPostStep(double simt, double simdt, double mjd) override;
  int clbkConsumeBufferedKey(DWORD key, bool down, char* kstate) override;
  int clbkGeneric(int msgid, int prm, void* context) override;
  bool clbkDrawHUD(int mode, const HUDPAINTSPEC* hps, oapi::Sketchpad* skp) override;

  // Incremented once per post-step frame. It is saved and loaded under COUNTER, and shown on the
  // HUD and in the status dialog.
  int counter = 0;
  double ignition = -1;  // sim time to light the main engine; negative: none pending
  // Whether the main engine is lit as far as this code knows; clbkPostStep uses it to notice
  // burnout only once.
  bool burning = false;
  int soundId = -1;
  PROPELLANT_HANDLE tank = nullptr;
  THRUSTER_HANDLE thMain = nullptr;
};

void TestVessel::clbkSetClassCaps(FILEHANDLE) {
  SetSize(3.0);
  SetEmptyMass(kEmptyMass);
  SetPMI(_V(2.0, 2.0, 0.4));
  SetCrossSections(_V(4.0, 4.0, 0.8));
  SetCW(0.3, 0.6, 1.0, 1.0);
  SetRotDrag(_V(0.1, 0.1, 0.05));
  // Three points under the tail: it stands on them nose up.
  SetTouchdownPoints(_V(0, 1, -2), _V(1, -1, -2), _V(-1, -1, -2));

  tank = CreatePropellantResource(kTankMass);
  thMain = CreateThruster(_V(0, 0, -2), _V(0, 0, 1), kMainThrust, tank, kMainIsp);
  // Putting the thruster in THGROUP_MAIN is what lets SetThrusterGroupLevel(THGROUP_MAIN, …)
  // throttle it.
  CreateThrusterGroup(&thMain, 1, THGROUP_MAIN);
  AddExhaust(thMain, 4.0, 0.5);

  // Attitude pairs at +-1 m from the centre of gravity.
  THRUSTER_HANDLE th[2];
  // Each pair pushes in opposite directions at opposite ends, z = +1 and z = -1. The forces cancel
  // and leave only a turning moment about one axis.
  th[0] = CreateThruster(_V(0, 0, 1), _V(0, 1, 0), kRcsThrust, tank, kMainIsp);
  th[1] = CreateThruster(_V(0, 0, -1), _V(0, -1, 0), kRcsThrust, tank, kMainIsp);
  CreateThrusterGroup(th, 2, THGROUP_ATT_PITCHUP);
  th[0] = CreateThruster(_V(0, 0, 1), _V(0, -1, 0), kRcsThrust, tank, kMainIsp);
  th[1] = CreateThruster(_V(0, 0, -1), _V(0, 1, 0), kRcsThrust, tank, kMainIsp);
  CreateThrusterGroup(th, 2, THGROUP_ATT_PITCHDOWN);
  th[0] = CreateThruster(_V(0, 0, 1), _V(-1, 0, 0), kRcsThrust, tank, kMainIsp);
  th[1] = CreateThruster(_V(0, 0, -1), _V(1, 0, 0), kRcsThrust, tank, kMainIsp);
  CreateThrusterGroup(th, 2, THGROUP_ATT_YAWLEFT);
  th[0] = CreateThruster(_V(0, 0, 1), _V(1, 0, 0), kRcsThrust, tank, kMainIsp);
  th[1] = CreateThruster(_V(0, 0, -1), _V(-1, 0, 0), kRcsThrust, tank, kMainIsp);
  CreateThrusterGroup(th, 2, THGROUP_ATT_YAWRIGHT);
  // The bank pairs sit at x = ±1 instead, so they turn the rocket about its long z axis.
  th[0] = CreateThruster(_V(1, 0, 0), _V(0, 1, 0), kRcsThrust, tank, kMainIsp);
  th[1] = CreateThruster(_V(-1, 0, 0), _V(0, -1, 0), kRcsThrust, tank, kMainIsp);
  CreateThrusterGroup(th, 2, THGROUP_ATT_BANKLEFT);
  th[0] = CreateThruster(_V(1, 0, 0), _V(0, -1, 0), kRcsThrust, tank, kMainIsp);
  th[1] = CreateThruster(_V(-1, 0, 0), _V(0, 1, 0), kRcsThrust, tank, kMainIsp);
  CreateThrusterGroup(th, 2, THGROUP_ATT_BANKRIGHT);

  CreateAttachment(false, _V(0, 0, 2), _V(0, 0, 1), _V(0, 1, 0), "PAYLOAD");
}

void TestVessel::clbkLoadStateEx(FILEHANDLE scn, void* status) {
  char* line;
  // Lines that are not COUNTER or IGNITION go to ParseScenarioLineEx, so the standard vessel state
  // still loads. If a number fails to parse, the field keeps its previous value.
  while (oapiReadScenario_nextline(scn, line)) {
    if (!_strnicmp(line, "COUNTER", 7)) {
      sscanf(line + 7, "%d", &counter);
    } else if (!_strnicmp(line, "IGNITION", 8)) {
      sscanf(line + 8, "%lf", &ignition);
    } else {
      ParseScenarioLineEx(line, status);
    }
  }
}

void TestVessel::clbkSaveState(FILEHANDLE scn) {
  // The standard state is written before the custom keys.
  VESSEL3::clbkSaveState(scn);
  oapiWriteScenario_int(scn, (char*)"COUNTER", counter);
  // IGNITION is written only while an ignition is pending. A scenario saved after lift-off
  // therefore does not light the engine again when loaded.
  if (ignition >= 0) oapiWriteScenario_float(scn, (char*)"IGNITION", ignition);
}

void TestVessel::clbkPostCreation() {
  soundId = ConnectToOrbiterSoundDLL3(GetHandle());
  RequestLoadVesselWave3(soundId, 1, (char*)"Sound\\Test\\ignition.wav", DEFAULT);
  // Derived from the thrust level restored from the scenario, so a vessel loaded mid-burn still
  // detects its burnout.
  burning = GetThrusterGroupLevel(THGROUP_MAIN) > 0;
}

void TestVessel::clbkPostStep(double simt, double, double) {
  ++counter;
  // Ignition happens once, because ignition is reset to -1 before the engine is lit. With an empty
  // tank the condition fails and the time stays pending.
  if (ignition >= 0 && simt >= ignition && GetPropellantMass(tank) > 0) {
    ignition = -1;
    SetThrusterGroupLevel(THGROUP_MAIN, 1.0);
    burning = true;
    PlayVesselWave3(soundId, 1);
    oapiWriteLog((char*)"TestVessel: main engine ignition");
    sprintf(oapiDebugString(), "%s: IGNITION", GetName());
  }
  // Runs in the same frame as ignition too; an engine lit with fuel is not cut off in that frame.
  if (burning && GetPropellantMass(tank) <= 0) {
    burning = false;
    SetThrusterGroupLevel(THGROUP_MAIN, 0.0);
    oapiWriteLog((char*)"TestVessel: burnout");
    sprintf(oapiDebugString(), "%s: BURNOUT", GetName());
  }
  // The dialog's text is updated only while the dialog is open.
  HWND dlg = oapiFindDialog(g_hInst, kStatusDialog);
  if (dlg) {
    char buf[64];
    sprintf(buf, "Counter %d", counter);
    SetDlgItemText(dlg, 1001, buf);
  }
}

// Called by the input box opened with [A]; usr is the vessel passed as that call's last argument.
// Negative times are refused because a negative value means nothing is pending.
bool ignitionTyped(void*, char* str, void* usr) {
  double t;
  if (sscanf(str, "%lf", &t) != 1 || t < 0) return false;  // ask again
  static_cast<TestVessel*>(usr)->ignition = t;
  return true;
}

INT_PTR CALLBACK_status(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG: {
      SetDlgItemText(hDlg, 1003, "READY");
      HFONT font = CreateFont(20, 0, 0, 0, 700, 0, 0, 0, 0, 0, 0, 0, 0x20, "Arial");
      SendMessage(GetDlgItem(hDlg, 1001), WM_SETFONT, (WPARAM)font, TRUE);
      return oapiDefDialogProc(hDlg, msg, wParam, lParam);
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDCANCEL) {
        oapiCloseDialog(hDlg);
        return TRUE;
      }
      break;
    case WM_DESTROY:
      oapiWriteLog((char*)"TestVessel: status window closed");
      return TRUE;
  }
  return oapiDefDialogProc(hDlg, msg, wParam, lParam);
}

int TestVessel::clbkConsumeBufferedKey(DWORD key, bool down, char*) {
  // Key releases are ignored. Returning 1 tells the caller the key was used.
  if (!down) return 0;
  switch (key) {
    case OAPI_KEY_J:
      // The engine toggles on only if it is off and fuel remains; otherwise it is set off. For
      // example, level 1 gives burning false and level 0.
      burning = GetThrusterGroupLevel(THGROUP_MAIN) == 0 && GetPropellantMass(tank) > 0;
      SetThrusterGroupLevel(THGROUP_MAIN, burning ? 1.0 : 0.0);
      return 1;
    case OAPI_KEY_A:
      oapiOpenInputBox((char*)"Ignition time [s]", ignitionTyped, nullptr, 20, this);
      return 1;
    case OAPI_KEY_W:
      oapiOpenDialog(g_hInst, kStatusDialog, CALLBACK_status, this);
      return 1;
  }
  return 0;
}

// Message 1 returns the frame counter; every other message returns 0.
int TestVessel::clbkGeneric(int msgid, int, void*) { return msgid == 1 ? counter : 0; }

bool TestVessel::clbkDrawHUD(int, const HUDPAINTSPEC*, oapi::Sketchpad* skp) {
  char buf[64];
  int n = sprintf(buf, "COUNTER %d", counter);
  skp->Text(10, 10, buf, n);
  n = sprintf(buf, "FUEL %.0f kg", GetPropellantMass(tank));
  skp->Text(10, 30, buf, n);
  return true;
}

}  // namespace

DLLCLBK void InitModule(HINSTANCE hModule) { g_hInst = hModule; }
DLLCLBK void ExitModule(HINSTANCE) {
  // Closes the status dialog so it does not outlive the module that owns its procedure.
  if (HWND dlg = oapiFindDialog(g_hInst, kStatusDialog)) oapiCloseDialog(dlg);
}
DLLCLBK VESSEL* ovcInit(OBJHANDLE hvessel, int flightmodel) { return new TestVessel(hvessel, flightmodel); }
// Deleted through TestVessel*, the type that ovcInit created.
DLLCLBK void ovcExit(VESSEL* vessel) { delete static_cast<TestVessel*>(vessel); }
