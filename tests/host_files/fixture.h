// Shared set-up of the files-side tests: a private folder per test holding the
// run folder, an extra configuration folder and an extra module folder, and a
// Simulation that searches them before the shipped ones.
#pragma once

#include <string>

#include "support/sim_world.h"

namespace fs = std::filesystem;
using testworld::readFile;

class HostFiles : public ::testing::Test, public testworld::SimWorld {
 protected:
  HostFiles() : SimWorld("talvor_files") {
    fs::create_directories(dir / "config" / "Vessels");
    fs::create_directories(dir / "modules");
  }

  host::Simulation& start(double dt = 0.02) {
    host::SimOptions opt;
    opt.dt = dt;
    opt.outDir = (dir / "run").string();
    opt.configDirs = {(dir / "config").string(), std::string(TALVOR_SOURCE_DIR) + "/config"};
    opt.moduleDirs = {(dir / "modules").string(), TALVOR_MODULE_DIR};
    opt.calendarTime = calm::kClock;
    return SimWorld::start(opt);
  }
};
