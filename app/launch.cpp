// Flying one launch and telling what became of it, from what a person
// watching would see: the launcher's own saved keys (AP, MET) looked at
// once a simulated second, its debug-line alarms and hold messages, the wreck,
// and the launch report it writes at cut-off.
#include "launch.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "hostsim.h"
#include "launch_window.h"
#include "safefile.h"
#include "watch.h"

namespace fs = std::filesystem;

namespace talvor::launch {

namespace {

// The vessel name scenarioText writes, and the name look() and inTheWindow() search for, so all
// three must agree.
constexpr const char* kLauncher = "Talvor";

// The launcher's AP and MET as it would save them; absent when it is gone.
struct Look {
  // False when no vessel of that name exists; the other fields then keep their zeros, and only t
  // is filled.
  bool present = false;
  int ap = 0;
  double met = 0;
  double t = 0;
};

// Takes the simulation time every call, then reads AP and MET from the launcher's own saved keys;
// atoi and strtod give 0 for text that is not a number.
Look look(const host::Simulation& sim) {
  Look k;
  k.t = sim.simTime();
  const OBJHANDLE h = oapiGetVesselByName(kLauncher);
  if (!h) return k;
  k.present = true;
  const OwnKeys own = ownKeys(sim, oapiGetVesselInterface(h));
  k.ap = std::atoi(own.autopilot.c_str());
  k.met = std::strtod(own.met.c_str(), nullptr);
  return k;
}

// The folder error is ignored here, so a missing parent shows up as writeWhole's failure, with err
// filled.
bool writeFile(const fs::path& p, const std::string& text, std::string* err) {
  std::error_code ec;
  fs::create_directories(p.parent_path(), ec);
  return host::writeWhole(p.string(), text, err);
}

// Seventeen significant digits let a double read back unchanged from the scenario, e.g. 0.1 is
// written as 0.10000000000000001.
std::string num(double v) {
  std::ostringstream o;
  o.precision(17);
  o << v;
  return o.str();
}

// A launch into a target plane: the start scenario moved to the countdown
// before the first window after it (and the offset), so that the pad
// is released launchOffsetS after the site crosses the plane. The site is
// where the host puts the launcher at the first date.
std::string inTheWindow(const Description& l, const Installation& inst, const fs::path& dir, std::string* text) {
  namespace lw = talvor::launchwindow;
  std::string why;
  if (!writeFile(dir / "site.scn", *text, &why)) return "cannot write the launch's start files: " + why;
  lw::Site site;
  {
    // The throwaway world lives only in this block, so it is gone before its folder is removed
    // below.
    host::SimOptions opt;
    opt.outDir = (dir / "site").string();
    opt.configDirs = {inst.configDir};
    opt.moduleDirs = {inst.moduleDir};
    opt.keepEvents = false;
    host::Simulation sim(opt);
    host::InputError ierr;
    if (!sim.loadScenario((dir / "site.scn").string(), &ierr)) return ierr.what();
    VESSEL* v = oapiGetVesselInterface(oapiGetVesselByName(kLauncher));
    VECTOR3 r, vel;
    v->GetRelativePos(v->GetGravityRef(), r);
    v->GetRelativeVel(v->GetGravityRef(), vel);
    site = {{r.x, r.y, r.z}, {vel.x, vel.y, vel.z}};
  }
  std::error_code ec;
  fs::remove_all(dir / "site", ec);
  fs::remove(dir / "site.scn", ec);
  const double d = M_PI / 180;
  const lw::Vec n = lw::planeNormal(l.incDeg * d, l.lanDeg * d);
  // With n from planeNormal, the test holds when tan(latitude) <= tan(inclination); e.g. a plane
  // inclined 30 deg never passes over a site at 45 deg.
  if (!lw::reaches(site, n))
    return "site " + std::to_string(l.site) + " never passes under a plane inclined " + num(l.incDeg) + " deg";
  const double countdownS = -l.startMetS;
  // Searching from countdownS - offset keeps the moved start from falling before the first date,
  // where the site was sampled. With startMetS -120 and offset 0, from is 120; a crossing at t =
  // 5000 puts T-0 at 5001.4 s after the first date and the new start 120 s before that.
  const double from = countdownS - l.launchOffsetS;
  // fmax keeps the search from starting before the epoch when the offset exceeds the countdown;
  // the window search spans two days.
  const std::vector<lw::Opportunity> w = lw::crossings(site, n, std::fmax(0.0, from), 2 * 86400, 7700);
  if (w.empty()) return "no launch window in two days";
  const double zero = l.dateMjd + (w[0].t + l.launchOffsetS + lw::kLiftOffBeforeZero) / 86400;
  Description at = l;
  at.dateMjd = zero - countdownS / 86400;
  at.launchMjd = zero;
  *text = scenarioText(at);
  // An empty string means success; launchScenario tests for exactly that.
  return "";
}

}  // namespace

// Targets given in km are written in metres. BOOSTERS is written only for a variant that can carry
// them, and GUIDANCE, TGT_LAN and LAUNCH_MJD only when they differ from their "none" values.
std::string scenarioText(const Description& l) {
  std::ostringstream o;
  o << "BEGIN_ENVIRONMENT\n  Date MJD " << num(l.dateMjd) << "\nEND_ENVIRONMENT\n\nBEGIN_FOCUS\n  Ship " << kLauncher
    << "\nEND_FOCUS\n\nBEGIN_SHIPS\n"
    << kLauncher << ":Talvor_" << l.variant << "\n  STATUS Landed Earth\n  POS 15.09 36.67\n  HEADING 90\n"
    << "  FAIRINGON 1\n  STAGE 0\n";
  if (l.boosters && hasBoosters(l.variant)) o << "  BOOSTERS\n";
  o << "  GLIMIT " << num(l.glimit) << "\n  GTVACC " << num(l.gtvacc) << "\n  TGT_APOGEE " << num(l.apogeeKm * 1000)
    << "\n  TGT_PERIGEE " << num(l.perigeeKm * 1000) << "\n  TGT_INC " << num(l.incDeg) << "\n  MET " << num(l.startMetS)
    << "\n  LAUNCH_SITE " << l.site << "\n";
  if (l.crewed) {
    if (l.variant != 'S') o << "  LES 1\n";
    o << "  ORLENA\n";
  } else if (l.payloadKg) {
    o << "  PAYLOAD_FILE " << kPayloadFile << "\n";
  }
  o << "  AP 1\n";
  if (l.guidance != 0) o << "  GUIDANCE " << l.guidance << "\n";
  if (l.lanDeg >= 0) o << "  TGT_LAN " << num(l.lanDeg) << "\n";
  if (l.launchMjd != 0) o << "  LAUNCH_MJD " << num(l.launchMjd) << "\n";
  o << "END\nEND_SHIPS\n";
  return o.str();
}

std::string payloadText(double kg) {
  return "MESHNAME = TalvorSat\\ComSat\nNAME = SweepSat\nMODULE = TalvorSat\\ComSat\nWEIGHT = " + num(kg) + "\n";
}

// text always gets the plain scenario first. Without a target plane the folder is not touched;
// otherwise inTheWindow rewrites text, and text is left as it was on each of its error paths.
bool launchScenario(const Description& l, const Installation& inst, const std::string& folder, std::string* text,
                    std::string* err) {
  *text = scenarioText(l);
  if (l.lanDeg < 0) return true;
  *err = inTheWindow(l, inst, folder, text);
  return err->empty();
}

bool writeLaunchFiles(const Description& l, const std::string& scenario, const std::string& folder,
                      std::string* err) {
  const fs::path dir = folder;
  // The && chain stops at the first failure, so err keeps that failure's reason and later files
  // are not attempted.
  bool written = writeFile(dir / "start.scn", scenario, err);
  if (!l.crewed && l.payloadKg) written = written && writeFile(dir / kPayloadFile, payloadText(*l.payloadKg), err);
  if (l.failureChances) {
    std::string cfg;
    for (size_t i = 0; i < kFailureKeys.size(); ++i) {
      std::string key = kFailureKeys[i];
      // Keys are written in upper case, e.g. "COUNTDOWN_STOP = 5".
      for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      cfg += key + " = " + num((*l.failureChances)[i]) + "\n";
    }
    written = written && writeFile(dir / (std::string("Talvor_") + l.variant) / "failures.cfg", cfg, err);
  }
  return written;
}

SetUp fly(const Description& l, const Installation& inst, const std::string& runs, Outcome* out, std::string* err) {
  const auto wallStart = std::chrono::steady_clock::now();
  *out = Outcome{};
  std::error_code ec;
  std::string tmpl = (fs::path(runs) / "talvor-sweep-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in the buffer itself, which is why tmpl then names the new folder.
  if (!::mkdtemp(tmpl.data())) {
    *err = tmpl + ": cannot make a run folder: " + std::strerror(errno);
    return SetUp::CannotWrite;
  }
  const fs::path dir = tmpl;
  const std::string variantDir = std::string("Talvor_") + l.variant;
  std::string why;
  std::string text;
  if (!launchScenario(l, inst, dir.string(), &text, &why)) {
    *err = why;
    fs::remove_all(dir, ec);
    return SetUp::BadWorld;
  }
  if (!writeLaunchFiles(l, text, dir.string(), &why)) {
    *err = "cannot write the launch's start files: " + why;
    fs::remove_all(dir, ec);
    return SetUp::CannotWrite;
  }

  // Shared with metAt while flying and read after the loop to choose the outcome.
  Look last;
  bool setUp = true;
  {
    host::SimOptions opt;
    opt.dt = l.dt;
    opt.outDir = dir.string();
    opt.configDirs = {inst.configDir};
    opt.moduleDirs = {inst.moduleDir};
    opt.calendarTime = l.clock;
    host::Simulation sim(opt);
    // The MET of an event between two looks: the clock runs with the
    // simulation while the autopilot flies.
    auto metAt = [&last](double t) { return last.met + (last.ap == 1 ? t - last.t : 0.0); };
    bool wreck = false, outOfReach = false;
    // Called from inside sim.step(); it holds out, wreck, outOfReach and last by reference, which
    // is safe because sim dies at the end of this block.
    sim.setEventListener([&](const host::Event& e) {
      if (e.kind == host::Event::Log && e.text == "Reset PEG") {
        ++out->pegResets;
      } else if (e.kind == host::Event::Log && e.text.rfind("Target Orbit out of Reach", 0) == 0) {
        // Refused on the pad: the autopilot stays off and nothing lights.
        outOfReach = true;
        out->note = e.text;
      } else if (e.kind == host::Event::VesselCreated && e.who == "wreck") {
        wreck = true;
      } else if (e.kind == host::Event::Debug && out->failure.empty()) {
        if (e.text.rfind("MASTER ALARM! - MAIN ENGINE FAILURE", 0) == 0) {
          out->failure = "first-stage engine";
          // E.g. last MET -10 at sim time 100 with AP 1, and an alarm at 100.5, gives -9.5,
          // floored to -10; the 1e-6 keeps a value like 41.9999999 at 42. The failure.empty() test
          // keeps only the first failure.
          out->failureMetS = std::floor(metAt(e.simt) + 1e-6);
        } else if (e.text.rfind("MASTER ALARM! - ENGINE N", 0) == 0 && e.text.size() > 25) {
          // atoi reads the engine number from index 25 on; the size test keeps that index inside
          // the text.
          out->failure = "upper-stage engine " + std::to_string(std::atoi(e.text.c_str() + 25));
          out->failureMetS = std::floor(metAt(e.simt) + 1e-6);
        }
      }
      if (e.kind == host::Event::Debug && out->holdReason.empty() && e.text.rfind("COUNTDOWN HOLDING : ", 0) == 0)
        out->holdReason = e.text.substr(20);
    });
    host::InputError ierr;
    if (!sim.loadScenario((dir / "start.scn").string(), &ierr)) {
      *err = ierr.what();
      setUp = false;
    } else if (l.dispersion && !sim.disperse(*l.dispersion, &why)) {
      *err = why;
      setUp = false;
    } else {
      // About one look per simulated second: dt 0.02 gives 50 steps; dt 3 rounds to 0, which max
      // lifts to 1.
      const long checkEvery = std::max(1L, std::lround(1.0 / l.dt));
      PartWatch parts;
      if (l.followParts) parts.follow(sim);
      last = look(sim);
      for (long n = 1;; ++n) {
        // The 1e-9 keeps a limit that falls on a step boundary from taking one extra step.
        if (sim.simTime() >= l.timeLimitS - 1e-9) break;
        sim.step();
        parts.step();
        if (n % checkEvery != 0) continue;
        const Look now = look(sim);
        // The mission clock stands still while the countdown holds.
        if (last.ap == 1 && last.met < 0 && now.present) {
          // Sim time that passed minus MET that passed: 1 s flown with MET unchanged counts as 1 s
          // held. holdAtS keeps the first hold's seconds before lift-off, e.g. MET -30 gives 30.
          const double held = (now.t - last.t) - (now.met - last.met);
          if (held > 1e-6) {
            if (out->holdS == 0) out->holdAtS = std::round(-last.met);
            out->holdS += held;
          }
        }
        last = now;
        // The last look stays in last, so the outcome is judged from the launcher as it was when
        // flight ended.
        if (!now.present || now.ap != 1) break;
      }
      // Recorded before the parts fly on, so simS counts only the launcher's flight.
      out->simS = sim.simTime();
      // The parts fall on with the launcher's world as it is; the host steps
      // them at the run's own step, so their paths are as honest as the ascent.
      if (l.followParts) {
        const double partsEnd = sim.simTime() + kPartsFollowS;
        parts.judge();
        while (parts.falling() && sim.simTime() < partsEnd - 1e-9) {
          sim.step();
          parts.step();
        }
        parts.finish();
        out->parts = parts.parts();
      }
      const fs::path report = dir / variantDir / "launchreport.txt";
      // Cut-off is known only from the report file existing; a filesystem error counts as no
      // report.
      out->cutoff = fs::exists(report, ec);
      if (out->cutoff) {
        out->report = readLaunchReport(report.string());
        // value gives NaN for a label that is absent, and that NaN carries into the fields below.
        auto val = [&r = out->report](const char* k) { return r.value(k); };
        out->apogeeKm = val("Current Apogee [m]") / 1000;
        out->perigeeKm = val("Current Perigee [m]") / 1000;
        out->incDeg = val("Current Orbit Inclination [deg]");
        out->apogeeErrKm = out->apogeeKm - l.apogeeKm;
        out->perigeeErrKm = out->perigeeKm - l.perigeeKm;
        // The launcher raises an inclination below the site's latitude to the
        // lowest it can reach, and reports the one it flew to.
        double target = val("Target Orbit Inclination [deg]");
        out->incErrDeg = out->incDeg - (std::isfinite(target) ? target : l.incDeg);
        if (l.lanDeg >= 0) {
          namespace lw = talvor::launchwindow;
          const double d = M_PI / 180;
          const lw::Vec a = lw::planeNormal(std::fabs(target) * d, val("Target Orbit Node [deg]") * d);
          const lw::Vec b = lw::planeNormal(out->incDeg * d, val("Current Orbit Node [deg]") * d);
          // fmin keeps a dot product that rounding has pushed just above 1 inside acos's domain.
          out->planeErrDeg = std::acos(std::fmin(1.0, a.x * b.x + a.y * b.y + a.z * b.z)) / d;
        }
        out->cutoffMetS = val("MET [s]");
        out->propellantKg = val("Remaining Fuel Mass [kg]");
      }
      if (out->cutoff) {
        const bool within = std::fabs(out->apogeeErrKm) <= l.toleranceKm &&
                            std::fabs(out->perigeeErrKm) <= l.toleranceKm &&
                            std::fabs(out->incErrDeg) <= l.incToleranceDeg &&
                            !(out->planeErrDeg > l.planeToleranceDeg);
        out->outcome = within ? "reached" : "missed";
      } else if (outOfReach) {
        out->outcome = "out-of-reach";
      } else if (!last.present || wreck) {
        out->outcome = "failed";
      } else if (last.ap != 1 && last.met < 0) {
        out->outcome = "scrubbed";
      } else {
        out->outcome = "no-cutoff";
      }
    }
  }
  // Reached whether or not the world was set up, so no run folder outlives fly.
  fs::remove_all(dir, ec);
  // Rounds to hundredths, e.g. 12.3456 becomes 12.35.
  out->holdS = std::round(out->holdS * 100) / 100;
  out->wallS = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  return setUp ? SetUp::Flown : SetUp::BadWorld;
}

}  // namespace talvor::launch
