// Ascent guidance from the pad to 35 km: launch azimuth on the pad, vertical
// rise, pitch-over onto the azimuth, a short attitude hold, the gravity turn,
// and the hand-over to the insertion guidance. Also the derived flight
// quantities and the acceleration limit.
#include <cmath>

#include "core/Launcher.h"
#include "flight/motion.h"

namespace talvor {

namespace {
constexpr double kPitchOverElevation = 88 * peg::kRad;
constexpr double kHoldTime = 5;              // s at KILLROT after alignment
constexpr double kLowResInterval = 0.3;      // s between gravity-turn commands with LOWRES
constexpr double kMinBurnToGuide = 1;        // s of first-stage burn the insertion guidance needs
constexpr double kLimitG = 9.81;             // m/s2 per g of the acceleration limit
constexpr double kThrottleStep = 0.001;      // main level per frame over the limit
}  // namespace

double Launcher::targetOrbitSpeed() const { return peg::targetOrbitSpeed(tgtApogee, tgtPerigee, earthRadius, mu); }
double Launcher::orbitSpeed() const { return orbitSpeedOf(*this); }
double Launcher::horizontalSpeed() const { return horizontalSpeedOf(*this); }
double Launcher::pathAcceleration() const { return pathAccelerationOf(*this); }

void Launcher::accelerationLimit() {
  if (pathAcceleration() <= gLimit * kLimitG) return;
  // The centre engine goes first where the vehicle can lose one; a stack
  // still carrying boosters, or one that already lost it, throttles.
  if (vd.limitCutsCentreEngine && !boostersOn && !centreEngineOff && stage == 0 && thStage1[vd.centreEngine]) {
    DelThruster(thStage1[vd.centreEngine]);
    thStage1[vd.centreEngine] = nullptr;
    centreEngineOff = true;
    return;
  }
  SetThrusterGroupLevel(THGROUP_MAIN, GetThrusterGroupLevel(THGROUP_MAIN) - kThrottleStep);
}

void Launcher::gravityTurn() {
  VECTOR3 thrust, drag, dragH;
  GetThrustVector(thrust);
  GetDragVector(drag);
  HorizonRot(drag, dragH);
  const double theta = peg::gravityTurnPitch(mu, GetAltitude() + earthRadius, gtVaccActive, dragH.y, GetMass(),
                                             horizontalSpeed(), length(thrust));
  // A pitch law that gives no pitch flies on the last good one.
  if (!std::isnan(theta)) pegState.pitchCmd = theta;
  if (!std::isnan(pegState.pitchCmd)) steerToPitch(pegState.pitchCmd);
}

void Launcher::ascentGuidance(double simdt) {
  const bool onGround = GetFlightStatus() & 1;
  if (onGround) {
    gtVaccActive = 0;
    aligned = false;
    double lng, lat, rad;
    GetEquPos(lng, lat, rad);
    tgtInc = peg::reachableInclination(tgtInc, lat);
    launchAzimuth = peg::launchAzimuth(tgtInc, lat, targetOrbitSpeed(), orbitSpeed());
  }

  const double alt = GetAltitude();
  if (alt < kHandOverAltitude) {
    if (onGround || alt < kRiseAltitude) return;
    if (!aligned) {
      holdAttTimer = kHoldTime;
      VECTOR3 thrust;
      GetThrustVector(thrust);
      if (length(thrust) == 0) return;
      const double az = launchAzimuth, ce = std::cos(kPitchOverElevation);
      VECTOR3 d;
      HorizonInvRot(_V(std::sin(az) * ce, std::sin(kPitchOverElevation), std::cos(az) * ce), d);
      pointAlong(d);
    } else if (holdAttTimer > 0) {
      holdAttTimer -= simdt;
      ActivateNavmode(NAVMODE_KILLROT);
    } else if (!vd.hasBoosters || boostersOn) {
      // Without its boosters a booster vehicle coasts in attitude to 35 km.
      gtVaccActive = gtVacc;
      if (lowRes) {
        steerTimer += simdt;
        if (steerTimer <= kLowResInterval) return;
        steerTimer = 0;
      }
      gravityTurn();
    }
    return;
  }

  // The unified guidance flies every stage from here; a crewed QMS flight,
  // whose spacecraft is a vessel of its own, keeps the explicit guidance.
  if (guidanceMode == 1 && !(vd.hasQmsStage && hasOrlena)) {
    unifiedGuidance();
    return;
  }
  if (stage != 0) {
    insertionGuidance();
    return;
  }
  if (vd.hasBoosters && boostersOn) {
    gravityTurn();
  } else if (remainingBurnTime() > kMinBurnToGuide) {
    multiStageGuidance();
  } else {
    // Too little left to steer: hold still until the stage separates.
    if (!coastKillrot) {
      SetThrusterGroupLevel(THGROUP_ATT_PITCHUP, 0);
      SetThrusterGroupLevel(THGROUP_ATT_PITCHDOWN, 0);
      coastKillrot = true;
    }
    ActivateNavmode(NAVMODE_KILLROT);
  }
}

}  // namespace talvor
