// A small world for the launch-site plug-ins: a temporary run folder, the real
// class files and modules, and helpers to send messages, press keys, save and
// reload.
#pragma once

#include <cstring>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/sim_world.h"

namespace lstest {

using testworld::landedAt;

// Launch-site latitude and longitude used throughout [deg].
constexpr double kLng = 15.08779, kLat = 36.66846;

class LaunchSite : public ::testing::Test, public testworld::SimWorld {
 protected:
  LaunchSite() : SimWorld("talvor_ls") {
    write("Vessels/LSTEST/Rocket.cfg",
          "; a launcher stand-in: its child-side point is a launcher's pad point\n"
          "Size = 20\nMass = 20000\nAttach1 = P 0 0 -17.207  0 0 -1  1 0 0  pad\n");
    start();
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
    auto* v3 = host::asVessel3(iface(h));
    EXPECT_NE(v3, nullptr);
    return v3 ? v3->clbkGeneric(msg, 0, ctx) : -1;
  }
  static double anim(OBJHANDLE h, UINT i) { return iface(h)->GetAnimation(i); }

  void press(OBJHANDLE h, std::vector<DWORD> keys) {
    oapiSetFocusObject(h);
    sim->pressKeys(keys);
  }
  // A fresh world loaded from the given scenario text, or from a scenario file.
  void reload(const std::string& text) {
    start();
    loadScenario(text);
  }
  void load(const std::string& path) {
    start();
    loadScenarioFile(path);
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
};

}  // namespace lstest
