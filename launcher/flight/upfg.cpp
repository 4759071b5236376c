// The unified powered-flight guidance (scenario key GUIDANCE 1): above the
// hand-over altitude it steers every remaining burn towards the target orbit
// and plane from the vehicle's actual state, ends the burn inside the frame in
// which the target energy falls due, and refuses on the pad a target that the
// vehicle's propellant cannot reach.
#include <cmath>
#include <cstdio>

#include "core/Launcher.h"
#include "flight/motion.h"

namespace talvor {

namespace {
constexpr double kCycle = 1;               // s between two solutions of the steering
constexpr double kFreezeBefore = 3;        // s before cut-off the steering stops being re-solved
constexpr int kFirstIterations = 12;       // Newton steps when the guidance starts
constexpr int kIterations = 3;             // ... in each later cycle
// From a dry tank to the next stage's thrust: the separation after 2 s, then
// the ullage motors (second stage) or the drift clear of the spent stage (third).
constexpr double kSecondStageCoast = 4;    // s
constexpr double kThirdStageCoast = 7;     // s
constexpr double kDry = 1;                 // kg of propellant that count as none
constexpr double kBoosterDropMass = 10;    // kg the boosters keep when they go
constexpr double kFairingAltitude = 125000;  // m
constexpr double kLimitG = 9.81;           // m/s2 per g of the acceleration limit
// How the attitude loop follows a turning command: it turns at the rate of
// the angle error (deg/s per deg), at most at the pitch steering's limit.
constexpr double kAttitudeLag = 1;            // s
constexpr double kTurnRate = 2 * 0.017453292519943295;  // rad/s

// What the estimate of the reach keeps back for what flying the vehicle model
// in vacuum leaves out (the drag of the first minutes, the pitch-over, the
// attitude's lag). Flown over a sample of the envelope (every variant,
// payloads 0 to 50 t in 10 t steps, the targets of the README), the launches
// that fell short had been estimated with at most 470 m/s left (H without its
// boosters, 40 t to 200 km at 98 degrees); M and H with their boosters flown
// on to 120 t found one more, estimated with 618 m/s left (H with 75 t to
// 400 x 200 km at 98 degrees). The margin leaves 80 m/s above that; the whole
// envelope in 5 t steps, flown at the steps 0.01, 0.02 and 0.05 s, then
// reaches every launch it accepts.
constexpr double kReachMargin = 700;   // m/s
// A launch due east (a target inclination at or below the site's latitude)
// keeps back more: on that heading the ascent's first minutes climb steeper
// and slower (the gravity turn pitches back up at the highest dynamic
// pressure), which the vacuum climb does not see. The due-east launches that
// fell short had been estimated with at most 961 m/s left (C with 30 t to
// 2000 x 200 km): these keep 1000 m/s in all.
constexpr double kDueEastMargin = 300;  // m/s
constexpr int kReachIterations = 30;   // Newton steps of the estimate's solution
constexpr double kReachStartClimb = 0.5;  // tangent of the climb the solution starts from

upfg::V vec(const VECTOR3& a) { return {a.x, a.y, a.z}; }

// Summed vacuum thrust and the mean exhaust velocity of the engines that exist.
void engines(const VESSEL& v, const THRUSTER_HANDLE* th, int n, double* F, double* ve) {
  double f = 0, flow = 0;
  for (int i = 0; i < n; ++i) {
    if (!th[i]) continue;
    const double fi = v.GetThrusterMax0(th[i]);
    f += fi;
    flow += fi / v.GetThrusterIsp0(th[i]);
  }
  *F = f;
  *ve = flow > 0 ? f / flow : 0;
}

// The level of the first engine that exists (the main group also holds boosters' mates).
double engineLevel(const VESSEL& v, const THRUSTER_HANDLE* th, int n) {
  for (int i = 0; i < n; ++i)
    if (th[i]) return v.GetThrusterLevel(th[i]);
  return 0;
}

void addBurn(upfg::Vehicle& m, double F, double ve, double prop, double level, double massAtStart, double coast) {
  if (m.nBurns >= upfg::Vehicle::kMaxBurns || F <= 0 || ve <= 0) return;
  upfg::Burn& b = m.burn[m.nBurns++];
  b.thrust = F;
  b.ve = ve;
  b.propellant = prop > 0 ? prop : 0;
  b.level = level;
  b.massAtStart = massAtStart;
  b.coastBefore = coast;
}

double stageThrust(const StageConfig& s) { return s.nEngines * s.engineThrust; }
}  // namespace

// atLiftOff: with the first-stage tank as the countdown leaves it, full.
upfg::Vehicle Launcher::vehicleModel(bool atLiftOff) const {
  upfg::Vehicle m;
  m.mass = GetMass();
  m.accelLimit = gLimit * kLimitG;
  VECTOR3 axis;
  GlobalRot(_V(0, 0, 1), axis);
  m.pointing = vec(axis);
  m.lag = kAttitudeLag;
  m.turnRate = kTurnRate;
  // A crew's fairing goes with its tower by the propellant left, not by altitude.
  if (fairingOn == 1 && !(vd.hasEscapeTower && hasOrlena)) {
    m.dropMass = vd.fairingMass + fairingExtraMass;
    m.dropRadius = earthRadius + kFairingAltitude;
  }
  // Coasts already under way count from the last frame with thrust.
  const double coasting = unified.started ? oapiGetSimTime() - unified.lastThrust : 0;
  auto coastLeft = [coasting](double total) { return std::fmax(0.0, total - coasting); };
  const double p2 = phStage2 ? GetPropellantMass(phStage2) : 0;
  const double p3 = vd.hasThirdStage && phStage3 ? GetPropellantMass(phStage3) : 0;
  const StageConfig& s2 = vd.stage2;
  const StageConfig& s3 = vd.stage3;
  if (stage == 0) {
    double F0, ve0;
    engines(*this, thStage1, 5, &F0, &ve0);
    double p0 = phStage1 ? GetPropellantMass(phStage1) : 0;
    if (atLiftOff && phStage1) {
      m.mass += vd.stack.tank - p0;
      p0 = vd.stack.tank;
    }
    const double level = atLiftOff ? 1 : engineLevel(*this, thStage1, 5);
    if (boostersOn && phBoosters) {
      // Boosters and core burn together until the boosters are dry; the core
      // then goes on at full level.
      double Fb, veb;
      engines(*this, thBoosters, 2, &Fb, &veb);
      const double pb = std::fmax(0.0, GetPropellantMass(phBoosters) - kBoosterDropMass);
      const double flowB = Fb / veb, flowC = ve0 > 0 ? level * F0 / ve0 : 0;
      const double used = std::fmin(p0, flowC * pb / flowB);
      const double F = Fb + level * F0;
      addBurn(m, F, F / (flowB + flowC), pb + used, 1, 0, 0);
      addBurn(m, F0, ve0, p0 - used, 1, m.mass - pb - used - kBoosterDropMass - vd.boosters.dryMass, 0);
    } else {
      addBurn(m, F0, ve0, p0, level, 0, 0);
    }
    const double coast = p0 > kDry ? kSecondStageCoast : coastLeft(kSecondStageCoast);
    addBurn(m, stageThrust(s2), s2.engineIsp, p2, 1, massOf(s2.emptyMass) + p2 + p3, coast);
  } else if (stage == 1) {
    double F2, ve2;
    engines(*this, thMain2, 5, &F2, &ve2);
    if (F2 <= 0) {
      F2 = stageThrust(s2);
      ve2 = s2.engineIsp;
    }
    const double level = engineLevel(*this, thMain2, 5);
    // Dark with propellant: the ullage motors still run.
    const bool waiting = level <= 0 && p2 > kDry;
    addBurn(m, F2, ve2, p2, waiting ? 1 : level, 0, waiting ? coastLeft(kSecondStageCoast) : 0);
  }
  if (vd.hasThirdStage && stage <= 1) {
    const double coast = stage == 1 && p2 <= kDry ? coastLeft(kThirdStageCoast) : kThirdStageCoast;
    addBurn(m, stageThrust(s3), s3.engineIsp, p3, 1, massOf(s3.emptyMass) + p3, coast);
  } else if (vd.hasThirdStage && stage == 2) {
    const double level = thMain3 ? GetThrusterLevel(thMain3) : 0;
    const double F3 = thMain3 ? GetThrusterMax0(thMain3) : stageThrust(s3);
    const double ve3 = thMain3 ? GetThrusterIsp0(thMain3) : s3.engineIsp;
    addBurn(m, F3, ve3, p3, level > 0 ? level : 1, 0, level > 0 ? 0 : coastLeft(kThirdStageCoast));
  }
  return m;
}

upfg::Target Launcher::unifiedTarget() const {
  upfg::Target T;
  T.mu = mu;
  T.r = peg::insertionRadius(tgtApogee, tgtPerigee, earthRadius);
  T.energy = peg::targetEnergy(tgtApogee, tgtPerigee, earthRadius, mu);
  // The radial speed the target orbit has at that radius: 0 at an apsis.
  const double ra = earthRadius + std::fmax(tgtApogee, tgtPerigee), rp = earthRadius + std::fmin(tgtApogee, tgtPerigee);
  const double a = (ra + rp) / 2, p = 2 * ra * rp / (ra + rp);
  const double vt2 = mu * (2 / T.r - 1 / a), vh = std::sqrt(mu * p) / T.r;
  T.vr = std::sqrt(std::fmax(0.0, vt2 - vh * vh));
  T.cosInc = std::cos(std::fabs(tgtInc));
  T.plane = hasTargetPlane();
  T.normal = planeNormal;
  return T;
}

void Launcher::unifiedGuidance() {
  UnifiedState& g = unified;
  if (!g.started) DeactivateNavmode(NAVMODE_KILLROT);
  const double now = oapiGetSimTime();
  // The main engines, not the attitude thrusters: an empty tank drops their level to 0.
  const bool thrusting = GetThrusterGroupLevel(THGROUP_MAIN) > 0;
  if (thrusting || !g.started) g.lastThrust = now;
  VECTOR3 rr, vv;
  GetRelativePos(GetGravityRef(), rr);
  GetRelativeVel(GetGravityRef(), vv);
  const upfg::V r = vec(rr), v = vec(vv);
  if (!g.frozen && (!g.started || now >= g.nextSolve)) {
    // A target vessel that has gone leaves its last plane as the target.
    if (tgtVessel[0]) readTargetPlane();
    const upfg::Basis B =
        hasTargetPlane() ? upfg::basisInPlane(r, planeNormal) : upfg::basisAt(r, v, std::fabs(tgtInc));
    upfg::Steering s;
    if (g.started) {
      s = upfg::carryOver(g.basis, g.steering, now - g.epoch, B);
    } else {
      // Start along the present flight path.
      const double vr = upfg::dot(v, B.up);
      const double vh = upfg::norm(v - vr * B.up);
      s.a = vr / vh;
    }
    const upfg::Prediction p =
        upfg::solve(r, v, vehicleModel(), B, s, unifiedTarget(), g.started ? kIterations : kFirstIterations);
    if (std::isfinite(s.a) && std::isfinite(s.b) && std::isfinite(s.c)) {
      g.steering = s;
      g.basis = B;
      g.epoch = now;
      g.started = true;
      // Only the burn under way is flown out on the last solution.
      if (p.reached && p.t < kFreezeBefore && thrusting) g.frozen = true;
    }
    g.nextSolve = now + kCycle;
  }
  if (!g.started) return;
  const upfg::V u = upfg::thrustDirection(g.basis, g.steering, now - g.epoch);
  steerAlong(_V(u.x, u.y, u.z));
}

// The energy gained in a frame grows with the main level (gravity gains or
// takes none), so a frame that would pass the target energy is flown at the
// share of the level that just reaches it, and the cut-off follows.
void Launcher::lastFrameThrottle(double simdt) {
  UnifiedState& g = unified;
  const double gained = g.havePrevEnergy ? orbitEnergy - g.prevEnergy : 0;
  g.prevEnergy = orbitEnergy;
  g.havePrevEnergy = true;
  if (g.cutoffDue || gained <= 0 || simdt <= 0 || orbitEnergy + gained < tgtEnergy) return;
  const double share = (tgtEnergy - orbitEnergy) / gained;
  SetThrusterGroupLevel(THGROUP_MAIN, GetThrusterGroupLevel(THGROUP_MAIN) * share);
  g.cutoffDue = true;
}

// Before lift-off, the vehicle model is flown from the pad: up and over as
// the ascent flies to the hand-over (thrust-to-weight of every stage, the
// acceleration limit, boosters and separations included, but no air), then on
// the steering this guidance would solve there, to the target's radius and
// plane. Its gravity and steering losses are thus those of each stage's
// thrust-to-weight on this very ascent. Where the target's energy is not
// reached, or the propellant left then gives less than kReachMargin, the
// target is refused. Judged before lift-off only: in flight the guidance works
// from what is left.
bool Launcher::targetOutOfReach() {
  if (stage != 0 || met >= 0) return false;
  upfg::Vehicle m = vehicleModel(true);
  m.lag = 0;
  const bool plane = hasTargetPlane();
  if (plane && !aimAtTargetPlane()) return true;
  // From where the pad will be at lift-off: with a target plane the planet's
  // turn until then decides how far out of the plane the launch starts.
  upfg::V r0, v0;
  padAtLiftOff(&r0, &v0);
  double lng, lat, rad;
  GetEquPos(lng, lat, rad);
  // The ascent raises an inclination below the site's latitude at lift-off.
  const double inc = std::fabs(peg::reachableInclination(tgtInc, lat));
  upfg::Target T = unifiedTarget();
  T.cosInc = std::cos(inc);
  // The ascent's branch: north- or southbound as the target inclination's sign says.
  const upfg::V heading = {0, tgtInc < 0 ? -1.0 : 1.0, 0};
  const upfg::Basis B0 = upfg::basisAt(r0, plane ? heading : v0, inc);
  const upfg::Climb c = upfg::climbFromPad(r0, v0, m, B0.downrange, rad + kRiseAltitude,
                                           earthRadius + kHandOverAltitude, gtVacc, vd.hasBoosters && !boostersOn, mu);
  const double margin = kReachMargin + (std::fabs(tgtInc) <= std::fabs(lat) ? kDueEastMargin : 0);
  double shortBy = margin;
  if (c.ok) {
    const upfg::Basis B = plane ? upfg::basisInPlane(c.r, planeNormal) : upfg::basisAt(c.r, c.v, inc);
    upfg::Steering s;
    s.a = kReachStartClimb;
    const upfg::Prediction p = upfg::solve(c.r, c.v, c.rest, B, s, T, kReachIterations);
    double e[upfg::kResiduals];
    upfg::residuals(p, T, e);
    // Not at the target's radius and radial speed (nor in its plane, within
    // a few hundredths of a degree): the energy was bought by a path the
    // guidance would not fly.
    const bool there =
        std::fabs(e[0]) < 5 && std::fabs(e[1]) < 2 && (!plane || (std::fabs(e[2]) < 0.5 && std::fabs(e[3]) < 0.5));
    shortBy = p.reached && there ? margin - p.reserve
                                 : margin + std::fmax(0.0, (T.energy - p.energy) / std::fmax(p.v, 1.0));
  }
  char text[128], off[64] = "";
  if (plane) std::snprintf(off, sizeof off, ", %.2f deg out of the target plane", std::fabs(planeOffsetDeg(r0)));
  if (shortBy <= 0) {
    std::snprintf(text, sizeof text, "Target Orbit within Reach: %.0f m/s to spare%s", -shortBy, off);
    oapiWriteLog(text);
    return false;
  }
  std::snprintf(text, sizeof text, "Target Orbit out of Reach: %.0f m/s short%s", shortBy, off);
  showStatus(text);
  oapiWriteLog(text);
  return true;
}

}  // namespace talvor
