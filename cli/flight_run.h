// One launch of a real launcher plug-in from its pad to engine cut-off, in a
// fresh host world of its own: the start scenario and the payload file are
// written into a temporary run folder, the flight is stepped until the launch
// report appears, and the report's achieved orbit is read back. Used by the
// whole-flight tests; the sweep reads its launch reports with readReport.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "calm_clock.h"
#include "hostsim.h"

namespace flight_run {

namespace fs = std::filesystem;

struct Spec {
  char variant = 'C';          // M, C, H, E, L, S, B
  double payload = -1;         // kg; below 0: no payload file
  bool boosters = true;        // M and H: start with the strap-on boosters
  double apogee = 250000, perigee = 250000, incDeg = 51.6;
  double dt = 0.02;            // s
  double met = -10;            // s at the start; the engines start at -5
  double maxTime = 1500;       // s of simulation before giving up
  int guidance = 0;            // scenario key GUIDANCE; 0 is not written
};

struct Result {
  bool cutoff = false;        // the launch report was written
  bool outOfReach = false;    // the launcher refused the target before launch
  std::string error;          // the world could not be set up
  std::map<std::string, double> report;  // label -> value of the report's number items
  int pegResets = 0;          // "Reset PEG" log lines
  double simTime = 0;         // s flown
  double apogee() const { return value("Current Apogee [m]"); }
  double perigee() const { return value("Current Perigee [m]"); }
  double incDeg() const { return value("Current Orbit Inclination [deg]"); }
  double value(const std::string& k) const {
    auto it = report.find(k);
    return it == report.end() ? 0.0 / 0.0 : it->second;
  }
};

// "Label = value" items of a launch report file.
inline std::map<std::string, double> readReport(const fs::path& p) {
  std::map<std::string, double> out;
  std::ifstream in(p);
  std::string line;
  while (std::getline(in, line)) {
    const auto eq = line.find(" = ");
    if (eq == std::string::npos) continue;
    std::string key = line.substr(0, eq);
    while (!key.empty() && key.back() == ' ') key.pop_back();
    try {
      out[key] = std::stod(line.substr(eq + 3));
    } catch (...) {
      // text items (dates) stay out of the number table
    }
  }
  return out;
}

// The variants that can carry strap-on boosters.
inline bool hasBoosters(char variant) { return variant == 'M' || variant == 'H'; }

inline std::string scenarioText(const Spec& s, bool withPayload) {
  const std::string cls = std::string("Talvor_") + s.variant;
  std::ostringstream o;
  o.precision(17);
  o << "BEGIN_ENVIRONMENT\n  Date MJD 60000.5\nEND_ENVIRONMENT\n\nBEGIN_FOCUS\n  Ship L\nEND_FOCUS\n\n"
    << "BEGIN_SHIPS\nL:" << cls << "\n  STATUS Landed Earth\n  POS 15.09 36.67\n  HEADING 0\n"
    << "  FAIRINGON 1\n  STAGE 0\n";
  if (s.boosters && hasBoosters(s.variant)) o << "  BOOSTERS\n";
  o << "  GLIMIT 4\n  GTVACC 6\n  TGT_APOGEE " << s.apogee << "\n  TGT_PERIGEE " << s.perigee
    << "\n  TGT_INC " << s.incDeg << "\n  MET " << s.met << "\n  LAUNCH_SITE 1\n";
  if (withPayload) o << "  PAYLOAD_FILE flight_payload.cfg\n";
  o << "  AP 1\n";
  if (s.guidance != 0) o << "  GUIDANCE " << s.guidance << "\n";
  o << "END\nEND_SHIPS\n";
  return o.str();
}

// Flies one launch in its own folder dir (removed afterwards), with the class
// files of configDir and the plug-ins of moduleDir.
inline Result fly(const Spec& s, const fs::path& dir, const std::string& configDir, const std::string& moduleDir) {
  Result r;
  fs::remove_all(dir);
  fs::create_directories(dir);
  const bool withPayload = s.payload >= 0;
  if (withPayload)
    std::ofstream(dir / "flight_payload.cfg") << "MESHNAME = TalvorSat\\ComSat\nNAME = FlightSat\n"
                                                 "MODULE = TalvorSat\\ComSat\nWEIGHT = " << s.payload << "\n";
  std::ofstream(dir / "start.scn") << scenarioText(s, withPayload);
  {
    host::SimOptions opt;
    opt.dt = s.dt;
    opt.outDir = dir.string();
    opt.configDirs = {configDir};
    opt.moduleDirs = {moduleDir};
    opt.calendarTime = kCalmClock;
    host::Simulation sim(opt);
    sim.setEventListener([&r](const host::Event& e) {
      if (e.kind == host::Event::Log && e.text == "Reset PEG") ++r.pegResets;
      if (e.kind == host::Event::Log && e.text.rfind("Target Orbit out of Reach", 0) == 0) r.outOfReach = true;
    });
    host::InputError err;
    if (!sim.loadScenario((dir / "start.scn").string(), &err)) {
      r.error = err.what();
    } else {
      const std::string reportName = std::string("Talvor_") + s.variant + "/launchreport.txt";
      const fs::path report = dir / reportName;
      bool written = false;  // the host tells when the launcher wrote its report
      sim.listen([&](const host::WorldChange& c) {
        written = written || (c.kind == host::WorldChange::FileWritten && c.file == reportName);
      });
      const int checkEvery = std::max(1, static_cast<int>(1.0 / s.dt));
      for (int n = 0; sim.simTime() < s.maxTime && !r.outOfReach; ++n) {
        sim.step();
        if (n % checkEvery == 0 && written) break;
      }
      r.simTime = sim.simTime();
      r.cutoff = fs::exists(report);
      if (r.cutoff) r.report = readReport(report);
    }
  }
  // The run folder goes also when the launch could not be set up.
  std::error_code ec;
  fs::remove_all(dir, ec);
  return r;
}

// A run folder of its own for this process.
inline fs::path runDir(const std::string& tag) {
  return fs::temp_directory_path() / ("talvor_flight_" + std::to_string(::getpid()) + "_" + tag);
}

}  // namespace flight_run
