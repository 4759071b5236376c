// Shared set-up of the files-side tests: a private folder per test holding the
// run folder, an extra configuration folder and an extra module folder, and a
// Simulation that searches them before the shipped ones.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "hostsim.h"

namespace fs = std::filesystem;

class HostFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root = fs::temp_directory_path() / ("talvor-test-" + std::string(info->test_suite_name()) + "-" + info->name());
    fs::remove_all(root);
    fs::create_directories(root / "config" / "Vessels");
    fs::create_directories(root / "modules");
  }
  void TearDown() override {
    sim.reset();
    fs::remove_all(root);
  }

  host::Simulation& start(double dt = 0.02) {
    sim.reset();
    host::SimOptions opt;
    opt.dt = dt;
    opt.outDir = (root / "run").string();
    opt.configDirs = {(root / "config").string(), std::string(TALVOR_SOURCE_DIR) + "/config"};
    opt.moduleDirs = {(root / "modules").string(), TALVOR_MODULE_DIR};
    sim = std::make_unique<host::Simulation>(opt);
    return *sim;
  }

  // Write a file under the test folder and return its path.
  std::string write(const std::string& rel, const std::string& text) {
    fs::path p = root / rel;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
  }

  static std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  fs::path root;
  std::unique_ptr<host::Simulation> sim;
};
