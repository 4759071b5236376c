// Attitude control: proportional loops on the angle error (deg) less the
// angular rate (deg/s), acting through single-step thruster-group increments
// that lapse unless repeated next frame.
#include <cmath>
#include <cstdio>

#include "core/Launcher.h"
#include "flight/motion.h"

namespace talvor {

namespace {
constexpr double kDeg = peg::kDeg;
constexpr double kDeadband = 0.0001;
constexpr double kAlignTol = 0.0005;
constexpr double kPlanetRate = 7.292114942213369e-05;  // rad/s
constexpr double kYawLimit = 5;                        // deg/s in every loop
constexpr double kSteerPitchLimit = 2;                 // deg/s in the pitch steering
constexpr double kSlowRollStart = 180;                 // s MET
constexpr double kSlowRollBank = 0.1;                  // bank error that keeps a slow roll going
constexpr double kRollJetMinChange = 0.02;             // deg/s per frame shown by the roll jets

// The bank error that rolls the vehicle heads-down (180 degrees); undefined at
// a bank of exactly 0, where it commands nothing.
double headsDownError(double bank) { return bank - peg::kPi * bank / std::fabs(bank); }
}  // namespace

VECTOR3 attitudeLoop(const VESSEL& v, const VECTOR3& d, double beta, const RateLimits& lim) {
  const VECTOR3 c = _V(d.y, -d.x, 0);
  if (std::fabs(beta) > 1) beta = beta / std::fabs(beta);
  VECTOR3 w;
  v.GetAngularVel(w);
  const double wx = kDeg * w.x, wy = kDeg * w.y, wz = kDeg * w.z;

  double e = kDeg * std::asin(c.x) - wx;
  if (e > kDeadband && wx <= lim.pitch)
    v.IncThrusterGroupLevel_SingleStep(THGROUP_ATT_PITCHUP, e);
  else if (e < kDeadband && wx >= -lim.pitch)
    v.IncThrusterGroupLevel_SingleStep(THGROUP_ATT_PITCHDOWN, -e);

  e = kDeg * std::asin(beta) - wz;
  if (e > kDeadband && wz <= lim.bank)
    v.IncThrusterGroupLevel_SingleStep(THGROUP_ATT_BANKRIGHT, e);
  else if (e < kDeadband && wz >= -lim.bank)
    v.IncThrusterGroupLevel_SingleStep(THGROUP_ATT_BANKLEFT, -e);

  e = wy - kDeg * std::asin(c.y);
  if (e > kDeadband && wy >= -lim.yaw)
    v.IncThrusterGroupLevel_SingleStep(THGROUP_ATT_YAWRIGHT, e);
  else if (e < kDeadband && wy <= lim.yaw)
    v.IncThrusterGroupLevel_SingleStep(THGROUP_ATT_YAWLEFT, -e);
  return c;
}

void Launcher::pointAlong(VECTOR3 d) {
  normalise(d);
  double beta = GetBank();
  if (vd.hasVelastraPayload && hasVelastra) beta = headsDownError(beta);
  const RateLimits lim = {vd.pitchOverPitchRate * kDeg, vd.pitchOverBankRate * kDeg, kYawLimit};
  const VECTOR3 c = attitudeLoop(*this, d, beta, lim);
  if (std::fabs(beta) > 1) beta = beta / std::fabs(beta);
  if (std::fabs(c.x) < kAlignTol && std::fabs(c.y) < kAlignTol && std::fabs(beta) < kAlignTol) aligned = true;
}

void Launcher::steerToPitch(double theta) { steerVesselToPitch(*this, theta, vd.ascentBankRate * kDeg); }

// The flight heading is recomputed every frame from the target inclination,
// the latitude and the speed already gained east and north, so that the
// remaining velocity to gain points into the target plane.
void Launcher::steerVesselToPitch(VESSEL& v, double theta, double bankLimit) {
  double lng, lat, rad;
  v.GetEquPos(lng, lat, rad);
  tgtInc = peg::reachableInclination(tgtInc, lat);
  // The unified guidance takes the planet's rotation speed where the vehicle is,
  // not at the surface below it.
  const double radius = guidanceMode == 1 ? rad : oapiGetSize(v.GetSurfaceRef());
  const double cosLat = std::cos(lat);
  const double vRot = radius * kPlanetRate * cosLat;
  VECTOR3 u;
  v.GetHorizonAirspeedVector(u);
  const double betaI = std::asin(std::cos(tgtInc) / cosLat);
  const double vt = targetOrbitSpeed();
  double az = std::atan2(vt * std::sin(betaI) - (std::fabs(vRot) + u.x), vt * std::cos(betaI) - std::fabs(u.z));
  az = peg::southwardMirror(az, tgtInc);
  // A due-east launch from a northern site has passed the top of its ground
  // track: the heading law's north-going answer is mirrored to the south.
  if (launchAzimuth == 90 * 0.017453292519943295 && lat > 0) az = peg::kPi - az;

  VECTOR3 d;
  const double cosTheta = std::cos(theta);
  v.HorizonInvRot(_V(std::sin(az) * cosTheta, std::sin(theta), std::cos(az) * cosTheta), d);
  normalise(d);

  attitudeLoop(v, d, steeringBank(v), {kSteerPitchLimit, bankLimit, kYawLimit});
}

double Launcher::steeringBank(VESSEL& v) const {
  double beta = v.GetBank();
  if (thermalControl && met > kSlowRollStart && !hasOrlena) beta = kSlowRollBank;
  if (vd.hasVelastraPayload && hasVelastra && stage == 0) beta = headsDownError(v.GetBank());
  return beta;
}

void Launcher::steerAlong(const VECTOR3& dir) {
  VECTOR3 pos, d;
  GetGlobalPos(pos);
  Global2Local(pos + dir, d);
  normalise(d);
  attitudeLoop(*this, d, steeringBank(*this), {kSteerPitchLimit, vd.ascentBankRate * kDeg, kYawLimit});
}

void Launcher::createRollJets() {
  const RollJetDisplay& rj = vd.rollJets;
  char tex[64];
  std::snprintf(tex, sizeof tex, "%s", rj.texture ? rj.texture : "");
  SURFHANDLE hTex = oapiRegisterExhaustTexture(tex);
  const VECTOR3 dirs[2] = {_V(0, 1, 0), _V(0, -1, 0)};
  for (int i = 0; i < 2; ++i) thRollJet[i] = CreateThruster(_V(0, 0, 0), dirs[i], 0, phStage1, 10, 0, 101400);
  for (int i = 0; i < rj.nFlames; ++i) {
    const FlameSpec& f = rj.flames[i];
    AddExhaust(thRollJet[f.thruster], f.length, f.width, f.pos.v(), f.dir.v(), hTex);
  }
}

// The roll jets show which way the roll rate changed since the last frame;
// changes too small to matter show nothing.
void Launcher::rollRateControl(double) {
  if (!thRollJet[0] || !thRollJet[1]) return;
  VECTOR3 w;
  GetAngularVel(w);
  const double r = kDeg * w.z;
  const double d = r - rollRatePrev;
  if (d > 0) {
    SetThrusterLevel(thRollJet[0], 1);
    SetThrusterLevel(thRollJet[1], 0);
  } else if (d < 0) {
    SetThrusterLevel(thRollJet[0], 0);
    SetThrusterLevel(thRollJet[1], 1);
  }
  if (std::fabs(d) < kRollJetMinChange) {
    SetThrusterLevel(thRollJet[0], 0);
    SetThrusterLevel(thRollJet[1], 0);
  }
  rollRatePrev = r;
}

}  // namespace talvor
