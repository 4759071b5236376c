// Where the installation keeps its parts, found once from where the running
// program is, so that a tree built or installed anywhere runs from anywhere:
//   PREFIX/bin/talvor       the program, and beside it the pages' bundles
//   PREFIX/modules/         the vessel plug-ins
//   PREFIX/config/          the class files
//   PREFIX/scenarios/       the start scenarios
// A build folder has the same shape (its config/ and scenarios/ link to the
// source tree's), and so does what `cmake --install` makes.
#pragma once

#include <string>

namespace talvor {

struct Paths {
  std::string program;      // the running program
  std::string pageDir;      // the pages' bundles: deck/, talvor-report.js ...
  std::string moduleDir;    // the plug-ins
  std::string configDir;    // the class files
  std::string scenarioDir;  // the start scenarios
};

// The paths of the installation the running program belongs to. Folders that
// are links are given as what they point at.
const Paths& paths();

}  // namespace talvor
