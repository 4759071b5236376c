// A run folder, the real class files and launcher plug-ins, and helpers to load
// a launcher from scenario text, save it and read its lines and the host log.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../../launcher/core/Launcher.h"
#include "hostsim.h"

namespace lctest {

namespace fs = std::filesystem;

inline const char* const kVariants[] = {"M", "C", "H", "E", "L", "S", "B"};

class LauncherCore : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("talvor_lc_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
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
  }

  // A scenario with one launcher "L" of the variant, landed, with its own lines.
  static std::string scenario(const std::string& variant, const std::string& lines) {
    return "BEGIN_ENVIRONMENT\n  Date MJD 60000.5\nEND_ENVIRONMENT\nBEGIN_FOCUS\n  Ship L\nEND_FOCUS\n"
           "BEGIN_SHIPS\nL:Talvor_" + variant + "\n  STATUS Landed Earth\n  POS -80.6 28.6\n  HEADING 90\n" +
           lines + "END\nEND_SHIPS\n";
  }

  // Loads scenario text into a fresh world; returns the launcher.
  talvor::Launcher* load(const std::string& text) {
    std::string path = (dir / "in.scn").string();
    std::ofstream(path) << text;
    start();
    host::InputError err;
    EXPECT_TRUE(sim->loadScenario(path, &err)) << err.what();
    OBJHANDLE h = oapiGetVesselByName("L");
    EXPECT_NE(h, nullptr);
    return h ? static_cast<talvor::Launcher*>(oapiGetVesselInterface(h)) : nullptr;
  }
  talvor::Launcher* loadVariant(const std::string& variant, const std::string& lines) {
    return load(scenario(variant, lines));
  }

  std::string save() {
    std::string path = (dir / "saved.scn").string(), err;
    EXPECT_TRUE(sim->saveScenario(path, &err)) << err;
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  // The lines of the launcher's block, trimmed, without the "L:" header and END.
  static std::vector<std::string> block(const std::string& scn) {
    std::istringstream in(scn);
    std::vector<std::string> out;
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
      size_t b = line.find_first_not_of(" \t");
      std::string t = b == std::string::npos ? "" : line.substr(b);
      if (!inside) {
        inside = t.rfind("L:", 0) == 0;
      } else if (t == "END") {
        break;
      } else {
        out.push_back(t);
      }
    }
    return out;
  }
  // The launcher's own lines: everything from FAIRINGON on (the host's lines come first).
  static std::vector<std::string> ownLines(const std::string& scn) {
    std::vector<std::string> all = block(scn), out;
    bool own = false;
    for (const std::string& l : all) {
      own = own || l.rfind("FAIRINGON", 0) == 0;
      if (own) out.push_back(l);
    }
    return out;
  }
  // Value of the last line with that key in the launcher's block ("<none>" if absent).
  static std::string value(const std::string& scn, const std::string& key) {
    std::string v = "<none>";
    for (const std::string& l : block(scn))
      if (l.rfind(key + " ", 0) == 0 || l == key) {
        size_t b = l.find_first_not_of(' ', key.size());
        v = b == std::string::npos ? "" : l.substr(b);
      }
    return v;
  }

  std::vector<std::string> logLines() const {
    std::ifstream in(sim->logPath());
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }
  // Index of the first log line containing text at or after from; -1 if none.
  int logFind(const std::vector<std::string>& log, const std::string& text, int from = 0) const {
    for (int i = from; i < (int)log.size(); ++i)
      if (log[i].find(text) != std::string::npos) return i;
    return -1;
  }

  fs::path dir;
  std::unique_ptr<host::Simulation> sim;
};

}  // namespace lctest
