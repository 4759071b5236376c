/*
 * Writes a run's record folder: run.ini at open, events.csv throughout the run, and ascent.ini and
 * vessels.csv at finish. open must come after the scenario is loaded; events and notes given
 * before it are kept, and open writes or replays them. Once open, a listener keeps carrier_
 * mapping each vessel to the class of the vessel it hangs on and queues releases. step turns those
 * releases into released lines, but only for vessels that no longer hang on anything. finish
 * commits events.csv and then builds the end table from the vessels still present.
 */
#include "record.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "csv.h"
#include "eventlog.h"
#include "paths.h"
#include "watch.h"

namespace fs = std::filesystem;

namespace talvor {

namespace {

// A number with a fixed count of decimals, as printf's %.Nf writes it; to_chars
// is as exact and several times faster, which the table of a large world feels.
std::string num(double x, int decimals = 6) {
  // A value that is not finite gives an empty CSV cell rather than inf or nan.
  if (!std::isfinite(x)) return "";
  char buf[400];  // the largest double has 309 digits
  const auto end = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, decimals).ptr;
  return std::string(buf, end);
}

// The items of a vessel's saved state, by upper-case key.
std::map<std::string, std::string> stateItems(const host::Simulation& sim, VESSEL* v) {
  std::map<std::string, std::string> out;
  std::istringstream in(sim.vesselState(v->GetHandle()));
  std::string line;
  while (std::getline(in, line)) {
    // Each line splits at the first space after its indentation, with the key upper-cased and the
    // rest kept as written: "  tgt_apogee 200000" gives TGT_APOGEE → "200000". Blank lines are
    // skipped, a bare key maps to empty, and for a repeated key emplace keeps the first.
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
  // Backslashes become slashes, so a path written with them still names a file here.
  std::replace(file.begin(), file.end(), '\\', '/');
  for (const fs::path& base : {fs::path(runDir), fs::path(paths().configDir)}) {
    std::ifstream in(base / file);
    std::string line;
    // A file that cannot be opened leaves the stream false, and the loop moves on to the next
    // base. The first WEIGHT key, in any letter case, wins.
    while (in && std::getline(in, line)) {
      size_t eq = line.find('=');
      if (eq == std::string::npos) continue;
      std::string key = line.substr(0, eq);
      // Both sides are trimmed: "  Weight = 1250 \r" gives the key Weight and the value 1250.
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
  // Empty where neither folder's file has the key.
  return "";
}

// The text an event is folded by: a debug line that counts a number down in
// every frame is one message.
std::string foldText(const host::Event& e) {
  // Only debug lines are folded, each digit becoming '#': "alt 1234 m" and "alt 1235 m" both
  // become "alt #### m". Counts of different lengths still differ.
  if (e.kind != host::Event::Debug) return e.text;
  std::string t = e.text;
  std::replace_if(t.begin(), t.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }, '#');
  return t;
}

}  // namespace

RunFacts runFacts(const std::string& runDir, const host::Simulation& sim) {
  RunFacts f;
  VESSEL* v = oapiGetFocusInterface();
  // With no focus vessel the facts stay empty, and open then writes no focus lines.
  if (!v) return f;
  f.focus = v->GetName();
  f.cls = v->GetClassName();
  double lng, lat, rad;
  v->GetEquPos(lng, lat, rad);
  // GetEquPos gives radians; DEG turns them into degrees.
  f.latDeg = lat * DEG;
  f.lngDeg = lng * DEG;
  auto items = stateItems(sim, v);
  // Only keys the saved state holds are copied; the others stay empty, and run.ini leaves them
  // out.
  for (auto [key, value] : {std::pair{"TGT_APOGEE", &f.tgtApogee}, {"TGT_PERIGEE", &f.tgtPerigee},
                            {"TGT_INC", &f.tgtInc}, {"PAYLOAD_FILE", &f.payloadFile}})
    if (auto it = items.find(key); it != items.end()) *value = it->second;
  if (!f.payloadFile.empty()) f.payloadKg = payloadWeight(runDir, f.payloadFile);
  return f;
}

bool RunRecord::open(const std::string& runDir, host::Simulation& sim, const std::string& scenario,
                     const std::string& tracePath, std::string* err) {
  dir_ = runDir;
  // dt_ is read here and sets the window within which a repeated event is folded.
  dt_ = sim.dt();
  std::error_code ec;
  // A failure to make the folder is not reported here; it shows up as the failure to write run.ini
  // below.
  fs::create_directories(runDir, ec);
  std::string ini = "scenario = " + fs::absolute(scenario, ec).string() + "\n";
  char dt[32];
  std::snprintf(dt, sizeof dt, "%g", dt_);
  ini += "dt = " + std::string(dt) + "\n";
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
  // Notes given before open come after the facts.
  ini += notes_;
  // Either failure fails open before any listener is set up or any early event is replayed.
  if (!host::writeWhole((fs::path(runDir) / "run.ini").string(), ini, err) ||
      !eventsFile_.open((fs::path(runDir) / "events.csv").string(), err)) {
    *err = runDir + ": cannot write the run record: " + *err;
    return false;
  }
  events_ = eventsFile_.stream();
  std::fputs("time_s,kind,vessel,text\n", events_);
  // From here on, event writes directly instead of buffering into early_.
  opened_ = true;
  // What hangs on what now; from here on the world tells.
  order_.start();
  // The starting carriers come from the attachments as the scenario left them: for each vessel,
  // the first attachment point that holds a vessel gives the carrier's class.
  for (OBJHANDLE h : sim.vessels())
    if (VESSEL* v = oapiGetVesselInterface(h))
      for (DWORD k = 0; k < v->AttachmentCount(true); ++k)
        if (OBJHANDLE p = v->GetAttachmentStatus(v->GetAttachmentHandle(true, k))) {
          carrier_[h] = oapiGetVesselInterface(p)->GetClassName();
          break;
        }
  sim_ = &sim;
  listener_ = sim.listen([this](const host::WorldChange& c) {
    // When order_.change returns true for a change, only a deletion is acted on, by dropping the
    // vessel's carrier entry. Otherwise an attachment records the new carrier's class and a
    // release is queued for step.
    if (order_.change(c)) {
      if (c.kind == host::WorldChange::VesselDeleted) carrier_.erase(c.vessel);
    } else if (c.kind == host::WorldChange::Attached) {
      carrier_[c.vessel] = oapiGetVesselInterface(c.other)->GetClassName();
    } else if (c.kind == host::WorldChange::Released) {
      released_.push_back(c.vessel);
    }
  });
  // The scenario's load events are replayed in the order they came, through the same filtering as
  // later events.
  for (const host::Event& e : early_) event(e);
  early_.clear();
  return true;
}

void RunRecord::note(const std::string& key, double value) {
  char buf[64];
  // %.10g keeps ten significant digits: 0.123456789012 is written 0.123456789.
  std::snprintf(buf, sizeof buf, "%.10g", value);
  notes_ += key + " = " + buf + "\n";
}

void RunRecord::event(const host::Event& e) {
  // Window fields (clocks, altitudes) change in every frame and are the
  // trace's business; an empty debug line says nothing.
  if (!opened_) {
    early_.push_back(e);
    return;
  }
  // Control events are never recorded, and after finish clears events_ nothing is written.
  if (!events_ || e.kind == host::Event::Control) return;
  if (e.kind == host::Event::Debug && e.text.empty()) return;
  // The key is kind, sender and folded text; the map keeps the last time each key was seen.
  auto [it, fresh] = lastSeen_.try_emplace({int(e.kind), e.who, foldText(e)}, e.simt);
  // The time is updated even for a dropped repeat, so a line shown in every frame gives one row
  // until it pauses. With dt 0.02, lines at 10.00, 10.02 and 10.04 give one row, and one at 10.10
  // gives a second.
  const bool repeat = !fresh && e.simt - it->second <= 1.5 * dt_ + 1e-9;
  it->second = e.simt;
  if (repeat) return;
  std::fprintf(events_, "%.3f,%s,%s,%s\n", e.simt, kindName(e.kind), csv::quote(e.who).c_str(),
               csv::quote(e.text).c_str());
}

void RunRecord::step(double simt) {
  // Nothing is done without releases, or once finish has cleared events_.
  if (!events_ || released_.empty()) return;
  order_.sort(&released_);  // as the vessels are listed; those gone are dropped
  for (OBJHANDLE h : released_) {
    VESSEL* v = oapiGetVesselInterface(h);
    auto it = carrier_.find(h);
    // A vessel that is gone, or has no known carrier, is skipped.
    if (!v || it == carrier_.end()) continue;
    bool held = false;  // it may hang on another vessel by now
    for (DWORD k = 0; k < v->AttachmentCount(true) && !held; ++k)
      held = v->GetAttachmentStatus(v->GetAttachmentHandle(true, k)) != nullptr;
    if (held) continue;
    std::fprintf(events_, "%.3f,released,%s,%s\n", simt, csv::quote(v->GetName()).c_str(), csv::quote(it->second).c_str());
    // The entry is dropped, so a later release with no new attachment writes nothing.
    carrier_.erase(it);
  }
  released_.clear();
}

bool RunRecord::finish(const host::Simulation& sim, const std::string& ascent, std::string* err) {
  // When never opened or already finished, nothing more is written and the call succeeds.
  if (!events_) return true;
  // An empty ascent writes no ascent.ini.
  if (!ascent.empty() && !host::writeWhole((fs::path(dir_) / "ascent.ini").string(), ascent, err)) {
    *err = dir_ + ": cannot write the run record: " + *err;
    return false;
  }
  // Cleared before the commit, so event and step no longer write to the stream being closed.
  events_ = nullptr;
  if (!eventsFile_.commit(err)) {
    *err = dir_ + ": cannot write the run record: " + *err;
    return false;
  }

  std::string table =
      "name,class,status,latitude_deg,longitude_deg,altitude_m,apoapsis_m,periapsis_m,inclination_deg,"
      "impact_latitude_deg,impact_longitude_deg,impact_in_s\n";
  // Only vessels present at finish are listed; parts deleted earlier are not in the table.
  for (OBJHANDLE hv : sim.vessels()) {
    VESSEL* v = oapiGetVesselInterface(hv);
    if (!v) continue;
    double lng, lat, rad;
    v->GetEquPos(lng, lat, rad);
    const double surface = rad - v->GetAltitude();
    // The ",," defaults keep three empty cells each for orbit and impact where they do not apply.
    std::string status, orbit = ",,", impact = ",,";
    // The lowest bit of the flight status marks a landed vessel.
    if (v->GetFlightStatus() & 1) {
      status = "landed";
    } else {
      ELEMENTS el;
      ORBITPARAM prm;
      v->GetElements(v->GetGravityRef(), el, &prm, 0, FRAME_EQU);
      if (el.e >= 1) {
        status = "escape";
      } else if (std::optional<Impact> hit = predictImpact(v)) {
        status = "falling";
        impact = num(hit->lat * DEG) + "," + num(hit->lng * DEG) + "," + num(hit->dt, 1);
      } else {
        status = "orbit";
      }
      // Apoapsis and periapsis are written as heights over the surface radius: an apoapsis radius
      // of 6571000 m over a 6371000 m surface gives 200000.0. Escape leaves them empty.
      if (el.e < 1) orbit = num(prm.ApD - surface, 1) + "," + num(prm.PeD - surface, 1) + "," + num(el.i * DEG);
    }
    table += csv::quote(v->GetName()) + "," + csv::quote(v->GetClassName()) + "," + status + "," + num(lat * DEG) +
             "," + num(lng * DEG) + "," + num(v->GetAltitude(), 1) + "," + orbit + "," + impact + "\n";
  }
  if (!host::writeWhole((fs::path(dir_) / "vessels.csv").string(), table, err)) {
    *err = dir_ + ": cannot write the run record: " + *err;
    return false;
  }
  return true;
}

RunRecord::~RunRecord() {
  // Stops listening only while the simulation it listened to is still the current one.
  if (sim_ && sim_ == host::Simulation::current()) sim_->stopListening(listener_);
}

}  // namespace talvor
