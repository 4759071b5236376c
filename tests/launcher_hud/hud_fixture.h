// Launches of the failure tests' kind, with the launcher's HUD block and its two
// windows read back from the host.
#pragma once

#include <string>
#include <vector>

#include "launcher_failures/failures_fixture.h"
#include "loader.h"
#include "ui.h"

namespace hudtest {

using talvor::Launcher;

class Hud : public failtest::Failures {
 protected:
  // The HUD text drawn at that prefix; "" when there is none.
  std::string hudLine(const std::string& prefix) {
    for (const host::HudText& t : sim->drawHud())
      if (t.text.rfind(prefix, 0) == 0) return t.text;
    return "";
  }

  // The open window of the launcher's module (the last launcher's, once it is
  // gone) with that template id; null if none.
  const host::DialogRec* window(int id) {
    host::InputError err;
    if (launcher()) module = host::instanceOf(host::findVesselClass(launcher()->vd.className, &err)->lib);
    return host::dialogRecord(module, id);
  }
  std::string text(int window, int control) {
    const host::DialogRec* d = Hud::window(window);
    const host::ControlRec* c = d ? d->control(control) : nullptr;
    return c ? c->text : "<none>";
  }
  void closeBox(int id) { SendMessage(window(id)->hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0); }

  HINSTANCE module = nullptr;
};

constexpr int kCountdown = 101, kAltSpeed = 103;
constexpr int kHoldLeft = 1002, kTMinus = 1003, kAltitude = 1004, kSpeed = 1005, kStatus = 1006;

}  // namespace hudtest
