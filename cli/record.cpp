/*
 * Keeps the run's record in the run folder. open writes run.ini with the scenario, step, trace
 * path and the focus vessel's start facts, then opens events.csv and replays the events that came
 * before it. event writes each host event once, dropping control events and repeats within a frame
 * and a half. step writes a released row when a vessel that had a parent no longer has one. finish
 * commits events.csv and writes vessels.csv with every vessel's state at the end; after it, event
 * and step write nothing.
 */
#include "record.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "csv.h"
#include "eventlog.h"
#include "fly.h"
#include "watch.h"

namespace fs = std::filesystem;

namespace talvor {

namespace {

// Non-finite values give an empty field, so a NaN or an infinity never reaches run.ini or a CSV
// file as text.
std::string num(double x, const char* f = "%.6f") {
  if (!std::isfinite(x)) return "";
  char buf[64];
  std::snprintf(buf, sizeof buf, f, x);
  return buf;
}

// The items of a vessel's saved state, by upper-case key.
std::map<std::string, std::string> stateItems(const host::Simulation& sim, VESSEL* v) {
  // Each line's first word, upper-cased, is the key, and the rest after one space is the value: "
  // tgt_apogee 250000" gives TGT_APOGEE = 250000. A one-word line gives an empty value, and
  // emplace keeps the first of two lines with the same key.
  std::map<std::string, std::string> out;
  std::istringstream in(sim.vesselState(v->GetHandle()));
  std::string line;
  while (std::getline(in, line)) {
    size_t a = line.find_first_not_of(' ');
    if (a == std::string::npos) continue;
    size_t b = line.find(' ', a);
    std::string key = line.substr(a, b == std::string::npos ? std::string::npos : b - a);
    for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    out.emplace(key, b == std::string::npos ? "" : line.substr(b + 1));
  }
  return out;
}

// WEIGHT of a payload file, looked up as the modules find configuration files:
// the run folder first, then the shipped folder.
std::string payloadWeight(const std::string& runDir, std::string file) {
  // Backslashes become slashes, so a path written for Windows still joins with the folders here.
  std::replace(file.begin(), file.end(), '\\', '/');
  // The first WEIGHT line found wins. A file missing from a folder only fails its stream, and the
  // search moves on to the next folder.
  for (const fs::path& base : {fs::path(runDir), fs::path(shippedConfigDir())}) {
    std::ifstream in(base / file);
    std::string line;
    while (in && std::getline(in, line)) {
      size_t eq = line.find('=');
      if (eq == std::string::npos) continue;
      std::string key = line.substr(0, eq);
      // Key and value are trimmed, the value also of a trailing carriage return, so " Weight =
      // 3200\r" gives 3200.
      key.erase(key.find_last_not_of(" \t") + 1);
      key.erase(0, key.find_first_not_of(" \t"));
      if (strcasecmp(key.c_str(), "WEIGHT") == 0) {
        std::string value = line.substr(eq + 1);
        value.erase(0, value.find_first_not_of(" \t"));
        value.erase(value.find_last_not_of(" \t\r") + 1);
        return value;
      }
    }
  }
  return "";
}

// The text an event is folded by: a debug line that counts a number down in
// every frame is one message.
std::string foldText(const host::Event& e) {
  // Only debug lines are folded. Each digit becomes #, so "T-15" and "T-14" fold to the same text,
  // but "T-10" and "T-9" do not.
  if (e.kind != host::Event::Debug) return e.text;
  std::string t = e.text;
  std::replace_if(t.begin(), t.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }, '#');
  return t;
}

}  // namespace

RunFacts runFacts(const std::string& runDir, const host::Simulation& sim) {
  RunFacts f;
  VESSEL* v = oapiGetFocusInterface();
  // Without a focus vessel every fact stays empty: the header prints no focus, and run.ini gets no
  // focus lines.
  if (!v) return f;
  f.focus = v->GetName();
  f.cls = v->GetClassName();
  double lng, lat, rad;
  v->GetEquPos(lng, lat, rad);
  f.latDeg = lat * DEG;
  f.lngDeg = lng * DEG;
  auto items = stateItems(sim, v);
  for (auto [key, value] : {std::pair{"TGT_APOGEE", &f.tgtApogee}, {"TGT_PERIGEE", &f.tgtPerigee},
                            {"TGT_INC", &f.tgtInc}, {"PAYLOAD_FILE", &f.payloadFile}})
    if (auto it = items.find(key); it != items.end()) *value = it->second;
  if (!f.payloadFile.empty()) f.payloadKg = payloadWeight(runDir, f.payloadFile);
  return f;
}

bool RunRecord::open(const std::string& runDir, const host::Simulation& sim, const std::string& scenario,
                     const std::string& tracePath, std::string* err) {
  dir_ = runDir;
  dt_ = sim.dt();
  std::error_code ec;
  fs::create_directories(runDir, ec);
  // Paths are made absolute so the report finds the scenario and the trace from any working
  // directory.
  std::string ini = "scenario = " + fs::absolute(scenario, ec).string() + "\n";
  ini += "dt = " + num(dt_, "%g") + "\n";
  if (!tracePath.empty()) ini += "trace = " + fs::absolute(tracePath, ec).string() + "\n";
  const RunFacts f = runFacts(runDir, sim);
  if (!f.focus.empty()) {
    ini += "focus = " + f.focus + "\nclass = " + f.cls + "\n";
    ini += "start_latitude_deg = " + num(f.latDeg) + "\nstart_longitude_deg = " + num(f.lngDeg) + "\n";
    for (auto [value, name] : {std::pair{&f.tgtApogee, "target_apogee_m"}, {&f.tgtPerigee, "target_perigee_m"},
                               {&f.tgtInc, "target_inclination_deg"}, {&f.payloadFile, "payload_file"},
                               {&f.payloadKg, "payload_kg"}})
      if (!value->empty()) ini += std::string(name) + " = " + *value + "\n";
  }
  if (!host::writeWhole((fs::path(runDir) / "run.ini").string(), ini, err) ||
      !eventsFile_.open((fs::path(runDir) / "events.csv").string(), err)) {
    *err = runDir + ": cannot write the run record: " + *err;
    return false;
  }
  events_ = eventsFile_.stream();
  std::fputs("time_s,kind,vessel,text\n", events_);
  // opened_ is set before the buffered events are replayed, so event writes them instead of
  // buffering them again.
  opened_ = true;
  for (const host::Event& e : early_) event(e);
  early_.clear();
  return true;
}

void RunRecord::event(const host::Event& e) {
  // Window fields (clocks, altitudes) change in every frame and are the
  // trace's business; an empty debug line says nothing.
  if (!opened_) {
    early_.push_back(e);
    return;
  }
  if (!events_ || e.kind == host::Event::Control) return;
  if (e.kind == host::Event::Debug && e.text.empty()) return;
  // Repeats are keyed by kind, vessel and folded text. With dt 0.1, a line seen at 5.0 and again
  // at 5.1 is a repeat (0.1 ≤ 0.15). The last time moves on at each sighting, so a line sent every
  // frame is written once, and again only after a gap of more than 1.5 steps.
  auto [it, fresh] = lastSeen_.try_emplace({int(e.kind), e.who, foldText(e)}, e.simt);
  const bool repeat = !fresh && e.simt - it->second <= 1.5 * dt_ + 1e-9;
  it->second = e.simt;
  if (repeat) return;
  std::fprintf(events_, "%.3f,%s,%s,%s\n", e.simt, kindName(e.kind), csv::quote(e.who).c_str(),
               csv::quote(e.text).c_str());
}

void RunRecord::step(double simt) {
  if (!events_) return;
  // Each vessel's parent is found through its attachment points to parents, and the carrier's
  // class is kept by vessel name. Once a vessel in the map has no parent, one released row names
  // the vessel and its carrier's class, and the entry is dropped.
  for (DWORD i = 0; i < oapiGetVesselCount(); ++i) {
    VESSEL* v = oapiGetVesselInterface(oapiGetVesselByIndex(int(i)));
    if (!v) continue;
    VESSEL* parent = nullptr;
    for (DWORD k = 0; k < v->AttachmentCount(true) && !parent; ++k)
      if (OBJHANDLE p = v->GetAttachmentStatus(v->GetAttachmentHandle(true, k))) parent = oapiGetVesselInterface(p);
    auto it = carrier_.find(v->GetName());
    if (parent) {
      carrier_[v->GetName()] = parent->GetClassName();
    } else if (it != carrier_.end()) {
      std::fprintf(events_, "%.3f,released,%s,%s\n", simt, csv::quote(it->first).c_str(), csv::quote(it->second).c_str());
      carrier_.erase(it);
    }
  }
}

bool RunRecord::finish(const host::Simulation& sim, std::string* err) {
  if (!events_) return true;
  // events_ is cleared first. A second call then returns true at once, and later events are
  // dropped.
  events_ = nullptr;
  if (!eventsFile_.commit(err)) {
    *err = dir_ + ": cannot write the run record: " + *err;
    return false;
  }

  std::string table =
      "name,class,status,latitude_deg,longitude_deg,altitude_m,apoapsis_m,periapsis_m,inclination_deg,"
      "impact_latitude_deg,impact_longitude_deg,impact_in_s\n";
  for (OBJHANDLE hv : sim.vessels()) {
    VESSEL* v = oapiGetVesselInterface(hv);
    if (!v) continue;
    double lng, lat, rad;
    v->GetEquPos(lng, lat, rad);
    // This is the planet's radius under the vessel, used to turn apoapsis and periapsis distances
    // into altitudes.
    const double surface = rad - v->GetAltitude();
    std::string status, orbit = ",,", impact = ",,";
    if (v->GetFlightStatus() & 1) {
      status = "landed";
    } else {
      ELEMENTS el;
      ORBITPARAM prm;
      v->GetElements(v->GetGravityRef(), el, &prm, 0, FRAME_EQU);
      // An open orbit has no apoapsis, so its orbit fields stay empty. A closed orbit is falling
      // when an impact is predicted, else in orbit, and gets its orbit fields either way.
      if (el.e >= 1) {
        status = "escape";
      } else if (std::optional<Impact> hit = predictImpact(v)) {
        status = "falling";
        impact = num(hit->lat * DEG) + "," + num(hit->lng * DEG) + "," + num(hit->dt, "%.1f");
      } else {
        status = "orbit";
      }
      if (el.e < 1) orbit = num(prm.ApD - surface, "%.1f") + "," + num(prm.PeD - surface, "%.1f") + "," + num(el.i * DEG);
    }
    table += csv::quote(v->GetName()) + "," + csv::quote(v->GetClassName()) + "," + status + "," + num(lat * DEG) +
             "," + num(lng * DEG) + "," + num(v->GetAltitude(), "%.1f") + "," + orbit + "," + impact + "\n";
  }
  if (!host::writeWhole((fs::path(dir_) / "vessels.csv").string(), table, err)) {
    *err = dir_ + ": cannot write the run record: " + *err;
    return false;
  }
  return true;
}

}  // namespace talvor
