// The two small windows: the countdown (T-minus time, hold time left, the
// mission-control status) and the altitude-speed display. Every use looks the
// window up afresh; no handle is trusted from one frame to the next, except
// the countdown window's handle that some variants keep to close it at module exit.
#include <cstdio>
#include <initializer_list>

#include "core/Launcher.h"
#include "flight/timesplit.h"

namespace talvor {

namespace {

constexpr int kCountdownDlg = 101, kAltSpeedDlg = 103;
constexpr int kHoldLeft = 1002, kTMinus = 1003, kAltitude = 1004, kSpeed = 1005, kStatus = 1006;
constexpr double kHoldLimit = 180;  // s of hold the countdown can take
constexpr int kDigitHeight = 40;
constexpr DWORD kVariablePitchSwiss = 0x20;

HWND findWindow(int id) { return oapiFindDialog(Launcher::moduleInstance(), id); }

const VariantDesc& variantOf(HWND hDlg) { return *static_cast<const VariantDesc*>(oapiGetDialogContext(hDlg)); }

// The countdown window's procedure; the variants without their own
// altitude-speed procedure run that window on it too.
INT_PTR CALLBACK countdownProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  const VariantDesc& vd = variantOf(hDlg);
  switch (msg) {
    case WM_INITDIALOG: {
      HWND cd = findWindow(kCountdownDlg);
      if (vd.legacy.closesCountdownWindowAtExit) Launcher::countdownHandle() = cd;
      if (cd) {
        SetDlgItemText(cd, kTMinus, "COUNTDOWN HERE");
        SetDlgItemText(cd, kHoldLeft, "HOLD HERE");
      }
      break;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) != IDCANCEL) break;
      if (vd.legacy.separateWindowProcs) writeLog("close window dlg1");
      oapiCloseDialog(hDlg);
      return TRUE;
    case WM_DESTROY:
      // A kept handle must not outlive its window.
      if (hDlg == Launcher::countdownHandle()) Launcher::countdownHandle() = nullptr;
      if (vd.legacy.separateWindowProcs) writeLog("Destroy window 1");
      return TRUE;
  }
  return oapiDefDialogProc(hDlg, msg, wParam, lParam);
}

INT_PTR CALLBACK altSpeedProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_COMMAND:
      if (LOWORD(wParam) != IDCANCEL) break;
      oapiCloseDialog(hDlg);
      writeLog("close window dlg2");
      return TRUE;
    case WM_DESTROY:
      writeLog("Destroy window 2");
      return TRUE;
  }
  return oapiDefDialogProc(hDlg, msg, wParam, lParam);
}

void closeWindow(int id) {
  if (HWND h = findWindow(id)) oapiCloseDialog(h);
}

}  // namespace

HWND& Launcher::countdownHandle() {
  static HWND h = nullptr;
  return h;
}

// The variant description rides along as the windows' context: it lives as long as the module.
void Launcher::openCountdownWindow() {
  oapiOpenDialog(moduleInstance(), kCountdownDlg, countdownProc, const_cast<VariantDesc*>(&vd));
  HWND h = findWindow(kCountdownDlg);
  if (!h) return;
  // Large digits, a font of its own for each field; the fonts stay with the host.
  for (int field : {kHoldLeft, kTMinus}) {
    HFONT f = CreateFont(kDigitHeight, 0, 0, 0, 0, FALSE, FALSE, FALSE, 0, 0, 0, 0, kVariablePitchSwiss, "Arial");
    SendMessage(GetDlgItem(h, field), WM_SETFONT, reinterpret_cast<WPARAM>(f), TRUE);
  }
}

void Launcher::openAltSpeedWindow() {
  oapiOpenDialog(moduleInstance(), kAltSpeedDlg, vd.legacy.separateWindowProcs ? altSpeedProc : countdownProc,
                 const_cast<VariantDesc*>(&vd));
}

void Launcher::showStatus(const char* text) {
  std::snprintf(oapiDebugString(), 256, "%s", text);
  if (HWND h = findWindow(kCountdownDlg)) SetDlgItemText(h, kStatus, text);
}

// Before lift-off the countdown and the hold time left; once the clock runs
// past zero the window goes out of sight (at exactly zero nothing changes).
void Launcher::updateCountdownWindow() {
  HWND h = findWindow(kCountdownDlg);
  if (!h) return;
  if (met < 0) {
    char buf[64];
    const Hms t = splitTime(met);
    std::snprintf(buf, sizeof buf, "T- %02.0f:%02.0f:%02.0f", t.h, t.m, t.s);
    SetDlgItemText(h, kTMinus, buf);
    const Hms hold = splitTime(kHoldLimit - holdElapsed);
    std::snprintf(buf, sizeof buf, "%02.0f:%02.0f", hold.m, hold.s);
    SetDlgItemText(h, kHoldLeft, buf);
  } else if (met > 0) {
    ShowWindow(h, SW_HIDE);
  }
}

void Launcher::updateAltSpeedWindow() {
  HWND h = findWindow(kAltSpeedDlg);
  if (!h) return;
  char buf[256];
  std::snprintf(buf, sizeof buf, "Altitude: %.3f km", GetAltitude() / 1000);
  SetDlgItemText(h, kAltitude, buf);
  std::snprintf(buf, sizeof buf, "Velocity: %.0f m/s", orbitSpeed());
  SetDlgItemText(h, kSpeed, buf);
}

void Launcher::closeCountdownWindow() { closeWindow(kCountdownDlg); }
void Launcher::closeAltSpeedWindow() { closeWindow(kAltSpeedDlg); }

}  // namespace talvor
