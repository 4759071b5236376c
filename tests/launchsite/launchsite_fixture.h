// A small world for the launch-site plug-ins: a temporary run folder, the real
// class files and modules, and helpers to send messages, press keys, save and
// reload.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>

#include "hostsim.h"

namespace lstest {

namespace fs = std::filesystem;

// Launch-site latitude and longitude used throughout [deg].
constexpr double kLng = 15.08779, kLat = 36.66846;

inline VESSELSTATUS2 landedAt(double lngDeg, double latDeg, double hdgDeg) {
  VESSELSTATUS2 vs;
  std::memset(&vs, 0, sizeof vs);
  vs.version = 2;
  vs.rbody = oapiGetGbodyByName("Earth");
  vs.status = 1;
  vs.surf_lng = lngDeg * RAD;
  vs.surf_lat = latDeg * RAD;
  vs.surf_hdg = hdgDeg * RAD;
  return vs;
}

class LaunchSite : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("talvor_ls_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    start();
  }
  void TearDown() override {
    sim.reset();
    fs::remove_all(dir);
  }

  void start() {
    sim.reset();
    host::SimOptions opt;
    opt.dt = 0.02;
    opt.outDir = dir.string();
    opt.configDirs = {TALVOR_SOURCE_DIR "/config"};
    opt.moduleDirs = {TALVOR_MODULE_DIR};
    sim = std::make_unique<host::Simulation>(opt);
    fs::create_directories(dir / "Vessels" / "LSTEST");
    std::ofstream(dir / "Vessels" / "LSTEST" / "Rocket.cfg")
        << "; a launcher stand-in: its child-side point is a launcher's pad point\n"
           "Size = 20\nMass = 20000\nAttach1 = P 0 0 -17.207  0 0 -1  1 0 0  pad\n";
  }

  OBJHANDLE create(const std::string& name, const std::string& cls, const VESSELSTATUS2& vs) {
    host::InputError err;
    OBJHANDLE h = sim->createVessel(name, cls, vs, &err);
    EXPECT_NE(h, nullptr) << err.what();
    return h;
  }
  OBJHANDLE createLanded(const std::string& name, const std::string& cls) {
    return create(name, cls, landedAt(kLng, kLat, 90));
  }

  static VESSEL* iface(OBJHANDLE h) { return oapiGetVesselInterface(h); }
  static int send(OBJHANDLE h, int msg, void* ctx = nullptr) {
    auto* v3 = dynamic_cast<VESSEL3*>(iface(h));
    EXPECT_NE(v3, nullptr);
    return v3 ? v3->clbkGeneric(msg, 0, ctx) : -1;
  }
  static double anim(OBJHANDLE h, UINT i) { return iface(h)->GetAnimation(i); }

  void press(OBJHANDLE h, std::vector<DWORD> keys) {
    oapiSetFocusObject(h);
    sim->pressKeys(keys);
  }
  void run(double seconds) {
    int n = (int)std::lround(seconds / sim->dt());
    for (int i = 0; i < n; ++i) sim->step();
  }

  std::string save(const std::string& file = "saved.scn") {
    std::string path = (dir / file).string(), err;
    EXPECT_TRUE(sim->saveScenario(path, &err)) << err;
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // A fresh world loaded from the given scenario text.
  void reload(const std::string& text) {
    std::string path = (dir / "reload.scn").string();
    std::ofstream(path) << text;
    load(path);
  }
  void load(const std::string& path) {
    start();
    host::InputError err;
    ASSERT_TRUE(sim->loadScenario(path, &err)) << err.what();
  }

  // The value of the "ANIM_<i>" line in the block of the named vessel ("" if none).
  static std::string animLine(const std::string& scn, const std::string& vessel, int i) {
    std::istringstream in(scn);
    std::string line;
    bool inside = false;
    std::regex key("^\\s*ANIM_" + std::to_string(i) + "\\s+(.*?)\\s*$");
    while (std::getline(in, line)) {
      if (!inside) {
        inside = line.rfind(vessel + ":", 0) == 0;
      } else if (line == "END") {
        return "";
      } else {
        std::smatch m;
        if (std::regex_match(line, m, key)) return m[1];
      }
    }
    return "";
  }
  // Drop a vessel's "ANIM_<i>" line and add the given lines at the end of its block.
  static std::string withAnimLines(const std::string& scn, const std::string& vessel, int i,
                                   const std::vector<std::string>& add) {
    std::istringstream in(scn);
    std::ostringstream out;
    std::string line;
    bool inside = false;
    std::regex key("^\\s*ANIM_" + std::to_string(i) + "\\s.*$");
    while (std::getline(in, line)) {
      if (!inside) {
        inside = line.rfind(vessel + ":", 0) == 0;
      } else if (line == "END") {
        for (const auto& a : add) out << "  " << a << "\n";
        inside = false;
      } else if (std::regex_match(line, key)) {
        continue;
      }
      out << line << "\n";
    }
    return out.str();
  }

  // A plain vessel with a child-side point like a launcher's, for the pads to hold.
  OBJHANDLE createRocket(const std::string& name, ATTACHMENTHANDLE* point) {
    OBJHANDLE h = createLanded(name, "LSTEST\\Rocket");
    if (!h) return nullptr;
    *point = iface(h)->GetAttachmentHandle(true, 0);
    return h;
  }
  // Hang the rocket on the pad's one point.
  static void hang(OBJHANDLE pad, OBJHANDLE rocket, ATTACHMENTHANDLE point) {
    VESSEL* p = iface(pad);
    ASSERT_TRUE(p->AttachChild(rocket, p->GetAttachmentHandle(false, 0), point));
  }
  // Put a free vessel at an altitude straight above where it is, at rest on the turning planet.
  static void placeAt(OBJHANDLE h, double alt) {
    VESSELSTATUS2 vs;
    std::memset(&vs, 0, sizeof vs);
    vs.version = 2;
    iface(h)->GetStatusEx(&vs);
    double r = length(vs.rpos);
    vs.rpos = vs.rpos * ((6371010.0 + alt) / r);
    vs.status = 0;
    iface(h)->DefSetStateEx(&vs);
  }

  fs::path dir;
  std::unique_ptr<host::Simulation> sim;
};

}  // namespace lstest
