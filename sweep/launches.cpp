/*
 * Turns a sweep's Launch and Settings into the launch module's Description; both the scenario text
 * and the flight go through describe, so both see the same inputs.
 */
#include "launches.h"

#include "dispersions.h"

namespace sweep {

talvor::launch::Description describe(const Launch& l, const Settings& s) {
  talvor::launch::Description d;
  d.variant = l.variant;
  d.boosters = l.boosters;
  d.crewed = l.crewed;
  // A crewed launch leaves the payload mass at its default.
  if (!l.crewed) d.payloadKg = l.payloadT * 1000;
  d.apogeeKm = l.apogeeKm;
  d.perigeeKm = l.perigeeKm;
  d.incDeg = l.incDeg;
  d.site = l.site;
  d.glimit = l.glimit;
  d.gtvacc = l.gtvacc;
  // The flight starts at a negative mission time, the length of the countdown.
  d.startMetS = -s.countdownS;
  d.guidance = l.guidance;
  d.dt = l.dt;
  d.clock = l.clock;
  d.timeLimitS = s.timeLimitS;
  d.failureChances = s.failureChances;
  d.toleranceKm = s.toleranceKm;
  d.incToleranceDeg = s.incTolerance(l.guidance);
  d.planeToleranceDeg = s.unifiedIncToleranceDeg;
  d.lanDeg = l.lanDeg;
  d.launchOffsetS = l.launchOffsetS;
  if (!l.draws.empty()) d.dispersion = hostDispersion(l.draws);
  d.followParts = true;
  return d;
}

std::string scenarioText(const Launch& l, const Settings& s) { return talvor::launch::scenarioText(describe(l, s)); }

SetUp flyLaunch(const Launch& l, const Settings& s, const Installation& inst, const std::string& runs, Outcome* out,
                std::string* err) {
  return talvor::launch::fly(describe(l, s), inst, runs, out, err);
}

}  // namespace sweep
