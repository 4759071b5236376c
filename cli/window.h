// The window command: the next launch opportunities into a target plane.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace talvor {

struct WindowOptions {
  std::string scenario;
  std::string target;              // vessel whose orbital plane is the target
  std::optional<double> lanDeg;    // or a plane by its node ...
  std::optional<double> incDeg;    // ... and inclination
  int site = 0;                    // LAUNCH_SITE to launch from; 0: the scenario's
  double days = 2;
  int pick = 1;                    // the opportunity --write uses, 1 the first
  std::string write;               // scenario to write for the chosen opportunity
  bool json = false;
};

// Exit code: 0 ok, 2 bad input (nothing written).
int window(const WindowOptions& o);

// The lines a launcher's block gets for a target given on a command line:
// TGT_VESSEL, or TGT_LAN with TGT_INC. Empty when none is given.
struct TargetKeys {
  std::string vessel;
  std::optional<double> lanDeg, incDeg;
};
void targetLines(const TargetKeys& k, std::vector<std::string>* drop, std::vector<std::string>* add);

// What keeps a vessel from being a target: not there, or in no orbit. Empty: fit.
std::string unfitTarget(const std::string& name);

}  // namespace talvor
