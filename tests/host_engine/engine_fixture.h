// A simulation over a private configuration folder into which a test writes
// the data-only class files it flies.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine.h"
#include "hostsim.h"

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("host_engine_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_ / "Vessels");
    std::filesystem::create_directories(dir_ / "run");
    writeClass("Probe", "Mass = 1000\nSize = 2\nInertia = 2 2 2\nCrossSections = 4 4 4\n");
  }
  void TearDown() override {
    sim_.reset();
    std::filesystem::remove_all(dir_);
  }

  void writeClass(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / "Vessels" / (name + ".cfg")) << text;
  }

  host::Simulation& sim(double dt = 0.02) {
    if (!sim_) {
      host::SimOptions o;
      o.dt = dt;
      o.outDir = (dir_ / "run").string();
      o.configDirs = {dir_.string()};
      sim_ = std::make_unique<host::Simulation>(o);
    }
    return *sim_;
  }
  void resetSim() { sim_.reset(); }

  // A free vessel at position r with velocity v, attitude R (vessel -> global).
  VESSEL* freeVessel(const std::string& name, const std::string& cls, const VECTOR3& r, const VECTOR3& v,
                     const VECTOR3& arot = _V(0, 0, 0)) {
    VESSELSTATUS2 vs{};
    vs.version = 2;
    vs.rbody = oapiGetGbodyByName("Earth");
    vs.rpos = r;
    vs.rvel = v;
    vs.arot = arot;
    host::InputError err;
    OBJHANDLE h = sim().createVessel(name, cls, vs, &err);
    EXPECT_NE(h, nullptr) << err.message;
    return h ? oapiGetVesselInterface(h) : nullptr;
  }

  VESSEL* landedVessel(const std::string& name, const std::string& cls, double lngDeg, double latDeg,
                       double hdgDeg) {
    VESSELSTATUS2 vs{};
    vs.version = 2;
    vs.rbody = oapiGetGbodyByName("Earth");
    vs.status = 1;
    vs.surf_lng = lngDeg * RAD;
    vs.surf_lat = latDeg * RAD;
    vs.surf_hdg = hdgDeg * RAD;
    host::InputError err;
    OBJHANDLE h = sim().createVessel(name, cls, vs, &err);
    EXPECT_NE(h, nullptr) << err.message;
    return h ? oapiGetVesselInterface(h) : nullptr;
  }

  void run(double seconds) {
    long n = std::lround(seconds / sim().dt());
    for (long i = 0; i < n; ++i) sim().step();
  }

  std::filesystem::path dir_;
  std::unique_ptr<host::Simulation> sim_;
};

inline double specificEnergySMA(VESSEL* v) {
  VECTOR3 r, u;
  v->GetRelativePos(oapiGetGbodyByName("Earth"), r);
  v->GetRelativeVel(oapiGetGbodyByName("Earth"), u);
  double e = dotp(u, u) / 2 - host::planet::kMu / length(r);
  return -host::planet::kMu / (2 * e);
}
