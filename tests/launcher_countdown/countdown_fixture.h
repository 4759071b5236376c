// A run folder with the real class files and plug-ins, a launcher loaded from
// scenario text, and helpers to fly it to a given mission time and to look at
// the pad and tower it talks to.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../../launcher/core/Launcher.h"
#include "hostsim.h"

namespace cdtest {

namespace fs = std::filesystem;
constexpr double kRad = 0.017453292519943295;

class Countdown : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("talvor_cd_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    sim.reset();
    fs::remove_all(dir);
  }

  // A launcher "L" of the variant, landed at 28.6 N, with its own lines.
  static std::string scenario(const std::string& variant, const std::string& lines) {
    return "BEGIN_ENVIRONMENT\n  Date MJD 60000.5\nEND_ENVIRONMENT\nBEGIN_FOCUS\n  Ship L\nEND_FOCUS\n"
           "BEGIN_SHIPS\nL:Talvor_" + variant + "\n  STATUS Landed Earth\n  POS -80.6 28.6\n  HEADING 90\n"
           "  FAIRINGON 1\n  STAGE 0\n" + lines + "END\nEND_SHIPS\n";
  }

  // Loads scenario text into a fresh world; returns the launcher "L".
  talvor::Launcher* load(const std::string& text, double dt = 0.02) {
    std::string path = (dir / "in.scn").string();
    std::ofstream(path) << text;
    sim.reset();
    host::SimOptions opt;
    opt.dt = dt;
    opt.outDir = dir.string();
    opt.configDirs = {TALVOR_SOURCE_DIR "/config"};
    opt.moduleDirs = {TALVOR_MODULE_DIR};
    sim = std::make_unique<host::Simulation>(opt);
    host::InputError err;
    EXPECT_TRUE(sim->loadScenario(path, &err)) << err.what();
    return launcher();
  }
  talvor::Launcher* launcher() const {
    OBJHANDLE h = oapiGetVesselByName("L");
    return h ? static_cast<talvor::Launcher*>(oapiGetVesselInterface(h)) : nullptr;
  }

  std::string save() {
    std::string path = (dir / "saved.scn").string(), err;
    EXPECT_TRUE(sim->saveScenario(path, &err)) << err;
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  // Steps until the launcher's clock reaches t (at most limit frames).
  void flyTo(talvor::Launcher* lc, double t, int limit = 200000) {
    for (int i = 0; i < limit && lc->met < t; ++i) sim->step();
  }

  static VESSEL* iface(OBJHANDLE h) { return h ? oapiGetVesselInterface(h) : nullptr; }
  static double anim(const char* vessel, UINT i) {
    VESSEL* v = iface(oapiGetVesselByName(vessel));
    return v ? v->GetAnimation(i) : -1;
  }
  static OBJHANDLE padOf(const talvor::Launcher* lc) {
    return lc->attPad ? lc->GetAttachmentStatus(lc->attPad) : nullptr;
  }

  int countEvents(host::Event::Kind kind, const std::string& text) const {
    int n = 0;
    for (const host::Event& e : sim->events())
      if (e.kind == kind && e.text.find(text) != std::string::npos) ++n;
    return n;
  }

  fs::path dir;
  std::unique_ptr<host::Simulation> sim;
};

}  // namespace cdtest
