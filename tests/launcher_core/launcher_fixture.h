// A run folder, the real class files and launcher plug-ins, and helpers to load
// a launcher from scenario text, save it and read its lines and the host log.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../../launcher/core/Launcher.h"
#include "support/sim_world.h"

namespace lctest {

inline const char* const kVariants[] = {"M", "C", "H", "E", "L", "S", "B"};

class LauncherCore : public ::testing::Test, public testworld::SimWorld {
 protected:
  LauncherCore() : SimWorld("talvor_lc") {}

  // A scenario with one launcher "L" of the variant, landed, with its own lines.
  static std::string scenario(const std::string& variant, const std::string& lines) {
    return testworld::scenarioText("60000.5", "L:Talvor_" + variant +
                                                  "\n  STATUS Landed Earth\n  POS -80.6 28.6\n  HEADING 90\n" +
                                                  lines + "END\n");
  }

  // Loads scenario text into a fresh world; returns the launcher.
  talvor::Launcher* load(const std::string& text) {
    start();
    loadScenario(text);
    VESSEL* v = testworld::vessel("L");
    EXPECT_NE(v, nullptr);
    return static_cast<talvor::Launcher*>(v);
  }
  talvor::Launcher* loadVariant(const std::string& variant, const std::string& lines) {
    return load(scenario(variant, lines));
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
};

}  // namespace lctest
