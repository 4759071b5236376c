/*
 * Lists the launch opportunities from a launcher's site into a target plane, and can write a
 * scenario set to lift off in one of them. The scenario is parsed, its launcher found and its site
 * set if asked. A copy is loaded in the host in a temporary folder to read the launcher's position
 * and velocity and the launcher's own keys. The plane comes from the command line or those keys,
 * and the launchwindow code finds the crossings over the asked days. The result is printed as JSON
 * or a table; every refusal goes to stderr with exit code 2.
 */
#include "window.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "fly.h"
#include "hostsim.h"
#include "launch_window.h"
#include "paths.h"
#include "scenarios.h"
#include "safefile.h"
#include "scenario_edit.h"

namespace talvor {

namespace fs = std::filesystem;
namespace lw = launchwindow;

namespace {

// Turns opportunity times, in seconds from the epoch, into MJD days.
constexpr double kSecondsPerDay = 86400;
// The countdown a written scenario gets when the one it was made from has none.
constexpr double kDefaultCountdown = 120;  // s

lw::Vec vecOf(const VECTOR3& a) { return {a.x, a.y, a.z}; }

std::string readWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string fmt(const char* f, double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, f, v);
  return buf;
}

// 2 is the bad-input exit code that the header promises, and nothing has been written by then.
int fail(const std::string& text) {
  std::fprintf(stderr, "talvor window: %s\n", text.c_str());
  return 2;
}

}  // namespace

// A vessel wins over a node. TGT_INC is only touched together with TGT_LAN, so without --inc the
// file's TGT_INC stays. With neither given, both lists are left as the caller passed them.
void targetLines(const TargetKeys& k, std::vector<std::string>* drop, std::vector<std::string>* add) {
  if (!k.vessel.empty()) {
    *drop = {"TGT_VESSEL", "TGT_LAN"};
    *add = {"TGT_VESSEL " + k.vessel};
  } else if (k.lanDeg) {
    *drop = {"TGT_VESSEL", "TGT_LAN"};
    *add = {"TGT_LAN " + fmt("%.6f", *k.lanDeg)};
    if (k.incDeg) {
      drop->push_back("TGT_INC");
      add->push_back("TGT_INC " + fmt("%.6f", *k.incDeg));
    }
  }
}

std::string unfitTarget(const std::string& name) {
  const OBJHANDLE h = oapiGetVesselByName(name.c_str());
  VESSEL* t = h ? oapiGetVesselInterface(h) : nullptr;
  if (!t) return "no vessel named \"" + name + "\" in the scenario";
  ELEMENTS el = {};
  ORBITPARAM prm = {};
  t->GetElements(nullptr, el, &prm, 0, FRAME_EQU);
  // Bit 1 of the flight status is "landed", as in watch.cpp. `!(el.e < 1)` also refuses a NaN
  // eccentricity. A periapsis at or below the body's size passes through the ground.
  if ((t->GetFlightStatus() & 1) || !(el.e < 1) || prm.PeD <= oapiGetSize(t->GetGravityRef()))
    return "the target vessel \"" + name + "\" is in no orbit (landed, on an escape path or below the ground)";
  return "";
}

int window(const WindowOptions& o) {
  const std::string path = findScenario(o.scenario);
  std::error_code ec;
  if (!fs::is_regular_file(path, ec) || access(path.c_str(), R_OK) != 0)
    return fail(o.scenario + ": cannot read the scenario");
  scenario_edit::Text text = scenario_edit::parse(readWhole(path));
  const std::string launcher = scenario_edit::launcherName(text);
  if (launcher.empty()) return fail(path + ": no launcher (class Talvor_<letter>) among the ships");
  // Set before the host loads the copy, so the launcher stands on the chosen site when its
  // position is read.
  if (o.site) scenario_edit::editVessel(text, launcher, {"LAUNCH_SITE"}, {"LAUNCH_SITE " + std::to_string(o.site)});

  // The host puts the launcher on its site, and tells where the target is.
  std::string tmpl = (fs::temp_directory_path() / "talvor-window-XXXXXX").string();
  // mkdtemp fills in the XXXXXX in place, so tmpl names the folder made. Cleanup then removes it
  // on every return below.
  if (!::mkdtemp(tmpl.data())) return fail("cannot make a work folder in " + fs::temp_directory_path().string());
  struct Cleanup {
    std::string dir;
    ~Cleanup() {
      std::error_code e;
      fs::remove_all(dir, e);
    }
  } cleanup{tmpl};
  const std::string work = (fs::path(tmpl) / "window.scn").string();
  std::ofstream(work) << scenario_edit::join(text);

  host::SimOptions opt;
  opt.outDir = tmpl;
  opt.configDirs = {paths().configDir};
  opt.moduleDirs = {paths().moduleDir};
  opt.keepEvents = false;
  opt.calendarTime = 0;
  host::Simulation sim(opt);
  host::InputError err;
  if (!sim.loadScenario(work, &err)) {
    err.file = path;  // the user's file, not the work copy
    return fail(err.what());
  }
  const OBJHANDLE hl = oapiGetVesselByName(launcher.c_str());
  VESSEL* lv = hl ? oapiGetVesselInterface(hl) : nullptr;
  // Only a landed launcher has a lift-off to plan; its state relative to the gravity body is the
  // site's position and velocity.
  if (!lv || !(lv->GetFlightStatus() & 1)) return fail(launcher + " is not on the ground: there is no lift-off to plan");
  lw::Site site;
  {
    VECTOR3 r, v;
    lv->GetRelativePos(lv->GetGravityRef(), r);
    lv->GetRelativeVel(lv->GetGravityRef(), v);
    site = {vecOf(r), vecOf(v)};
  }
  std::map<std::string, std::string> keys =
      sim.ownKeys(hl, {"TGT_VESSEL", "TGT_LAN", "TGT_INC", "TGT_PERIGEE", "TGT_APOGEE", "MET"});
  // Gives 0 for an absent key, and strtod also gives 0 for text that is not a number.
  auto key = [&keys](const char* k) { return keys.count(k) ? std::strtod(keys[k].c_str(), nullptr) : 0.0; };

  // The target plane: from the command line, else from the launcher's keys.
  std::string target = o.target;
  std::optional<double> lan = o.lanDeg, inc = o.incDeg;
  // Any target from the command line shuts out the keys entirely. Among the keys, TGT_VESSEL comes
  // before TGT_LAN.
  if (target.empty() && !lan) {
    if (keys.count("TGT_VESSEL")) target = keys["TGT_VESSEL"];
    else if (keys.count("TGT_LAN")) lan = key("TGT_LAN");
  }
  // Without --inc or TGT_INC the inclination is 0.
  if (lan && !inc) inc = std::fabs(key("TGT_INC"));
  if (target.empty() && !lan)
    return fail("no target plane: give --target VESSEL or --lan DEG --inc DEG (or TGT_VESSEL or TGT_LAN in " +
                launcher + "'s lines)");
  lw::Vec n;
  lw::Vec targetR, targetV;
  if (!target.empty()) {
    // Once unfitTarget passes, the lookup below finds the vessel.
    if (std::string why = unfitTarget(target); !why.empty()) return fail(why);
    VESSEL* t = oapiGetVesselInterface(oapiGetVesselByName(target.c_str()));
    VECTOR3 r, v;
    t->GetRelativePos(t->GetGravityRef(), r);
    t->GetRelativeVel(t->GetGravityRef(), v);
    targetR = vecOf(r);
    targetV = vecOf(v);
    n = lw::planeNormal(targetR, targetV);
  } else {
    // Degrees go in as radians: inclination first, then the node.
    n = lw::planeNormal(*inc * M_PI / 180, *lan * M_PI / 180);
  }
  if (!lw::reaches(site, n))
    return fail("the site at latitude " + fmt("%.2f", lw::latitudeDeg(site)) +
                " deg never passes under a plane inclined " + fmt("%.2f", lw::inclinationDeg(n)) +
                " deg: it cannot launch into it");

  const double epoch = sim.mjd();
  // The lower of TGT_PERIGEE and TGT_APOGEE sets the insertion radius. For example, 180000 and
  // 250000 give the body's size plus 180 km. When both are absent the minimum is 0, and 200 km is
  // used. The circular speed sqrt(mu/r) at that radius goes to crossings.
  const double perigee = std::fmin(key("TGT_PERIGEE"), key("TGT_APOGEE"));
  const double radius = oapiGetSize(lv->GetGravityRef()) + (perigee > 0 ? perigee : 200000);
  std::vector<lw::Opportunity> list =
      lw::crossings(site, n, 0, o.days * kSecondsPerDay, std::sqrt(lw::kMu / radius));
  if (!target.empty())
    for (lw::Opportunity& w : list) {
      w.hasPhase = true;
      w.phaseDeg = lw::phaseAtInsertion(site, n, w.t, targetR, targetV);
    }

  if (!o.write.empty()) {
    if (o.pick > static_cast<int>(list.size()))
      return fail("--pick " + std::to_string(o.pick) + ": only " + std::to_string(list.size()) +
                  " opportunities in " + fmt("%g", o.days) + " days");
    // For example, an opportunity at t = 43200 s lifts off at epoch + 0.5.
    const double liftOff = epoch + list[o.pick - 1].t / kSecondsPerDay;
    const double zero = liftOff + lw::kLiftOffBeforeZero / kSecondsPerDay;
    const double met = key("MET");
    // A negative MET in the launcher's keys is its countdown: -300 gives 300 s. Otherwise the
    // default of 120 s is used.
    const double countdown = met < 0 ? -met : kDefaultCountdown;
    // A fresh parse of the user's file, so only the edits below go into the written scenario.
    scenario_edit::Text out = scenario_edit::parse(readWhole(path));
    std::string why;
    // The scenario now starts the countdown before zero. For example, with a 300 s countdown, its
    // date becomes zero - 300/86400 days.
    if (!scenario_edit::moveDate(out, zero - countdown / kSecondsPerDay, &why)) return fail(path + ": " + why);
    std::vector<std::string> drop, add;
    // Only a target given on the command line is written; one read from the launcher's keys is in
    // the file already.
    targetLines({o.target, o.lanDeg, o.incDeg}, &drop, &add);
    // The old LAUNCH_MJD and MET give way to the new zero.
    drop.insert(drop.end(), {"LAUNCH_MJD", "MET"});
    add.push_back("LAUNCH_MJD " + fmt("%.10f", zero));
    if (o.site) {
      drop.push_back("LAUNCH_SITE");
      add.push_back("LAUNCH_SITE " + std::to_string(o.site));
    }
    scenario_edit::editVessel(out, launcher, drop, add);
    std::string werr;
    if (!host::writeWhole(o.write, scenario_edit::join(out), &werr)) return fail(o.write + ": " + werr);
  }

  // The scenario, when asked for, is written before either form of output, and the JSON ends the
  // command.
  if (o.json) {
    nlohmann::json j;
    j["scenario"] = path;
    j["epoch_mjd"] = epoch;
    j["site"] = {{"latitude_deg", lw::latitudeDeg(site)}};
    j["plane"] = {{"inclination_deg", lw::inclinationDeg(n)}, {"lan_deg", lw::nodeDeg(n)}};
    if (!target.empty()) j["target"] = target;
    j["opportunities"] = nlohmann::json::array();
    for (const lw::Opportunity& w : list) {
      nlohmann::json e = {{"t_s", w.t},
                          {"mjd", epoch + w.t / kSecondsPerDay},
                          {"utc", lw::utcOf(epoch + w.t / kSecondsPerDay)},
                          {"direction", w.northbound ? "north" : "south"},
                          {"azimuth_deg", w.azimuthDeg},
                          {"plane_error_deg", w.planeErrorDeg}};
      if (w.hasPhase) e["phase_deg"] = w.phaseDeg;
      j["opportunities"].push_back(e);
    }
    if (!o.write.empty()) j["written"] = o.write;
    std::printf("%s\n", j.dump(2).c_str());
    return 0;
  }
  std::printf("Launch windows from %s at latitude %.2f deg into the plane %.2f deg inclined, node %.2f deg%s\n",
              launcher.c_str(), lw::latitudeDeg(site), lw::inclinationDeg(n), lw::nodeDeg(n),
              target.empty() ? "" : (" (" + target + "'s orbit)").c_str());
  std::printf("from MJD %.6f (%s UTC), next %g days; the node does not drift (point-mass gravity)\n\n", epoch,
              lw::utcOf(epoch).c_str(), o.days);
  std::printf("  #  lift-off UTC          MJD               T+ from start  dir    azimuth  plane error%s\n",
              target.empty() ? "" : "  phase at insertion");
  // Rows are numbered from 1, the numbering --pick uses.
  int i = 0;
  for (const lw::Opportunity& w : list) {
    const double mjd = epoch + w.t / kSecondsPerDay;
    std::printf("%3d  %s  %.8f  %9.0f s  %-5s  %6.2f deg  %+8.4f deg", ++i, lw::utcOf(mjd).c_str(), mjd, w.t,
                w.northbound ? "north" : "south", w.azimuthDeg, w.planeErrorDeg);
    if (w.hasPhase) std::printf("  %+7.1f deg", w.phaseDeg);
    std::printf("\n");
  }
  if (list.empty()) std::printf("  (none in %g days)\n", o.days);
  if (!o.write.empty())
    std::printf("\nwrote %s: lift-off in window %d, fly it with: talvor fly %s\n", o.write.c_str(), o.pick,
                o.write.c_str());
  return 0;
}

}  // namespace talvor
