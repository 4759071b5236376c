// Orbit insertion guidance: powered explicit guidance in its single-stage form
// (the last stage) and its two-stage form (looking through one staging event),
// the choice between them per stage, and the first-stage orbit-capability notice.
#include <cmath>
#include <cstdio>

#include "core/Launcher.h"
#include "flight/motion.h"

namespace talvor {

namespace {
constexpr double kMinBurnToGuide = 1;     // s
constexpr double kEnginesLit = 0.5;       // main level above which the upper stage is guided
constexpr double kUllageFiring = 0.99;    // ullage-motor level at which the attitude is held
constexpr double kSpacecraftBankRate = 3; // deg/s
constexpr double kNoticeEnd = 1;          // s of the notice timer left when it is cleared
}  // namespace

void Launcher::initGuidance() {
  const GuidanceModel& g = vd.guidance;
  peg::State s;
  // A divergence reset forgets the solution, not the last good pitch.
  s.pitchCmd = pegState.pitchCmd;
  s.rT = earthRadius;
  s.ve1 = g.ve1;
  s.ve2 = g.ve2;
  const double m1 = massOf(g.m1Ignition) + plMass;
  const double m2 = massOf(g.m2Ignition) + plMass;
  const double mBo = massOf(g.m1Burnout) + plMass;
  s.tau1 = g.ve1 * m1 / g.thrust1;
  s.a2 = g.thrust2 / m2;
  s.tau2 = g.ve2 / s.a2;
  s.aBo = g.thrust1 / mBo;
  s.T2nom = vd.nominalBurn2;
  pegState = s;
}

void Launcher::resetGuidance() {
  initGuidance();
  writeLog("Reset PEG");
}

// Three-stage vehicles renew the vehicle model of the two-stage form from the
// stage that flies; the others keep the model set at arming.
void Launcher::refreshTwoStageModel() {
  const PegRefresh& m = vd.pegRefresh;
  if (!m.enabled) return;
  const GuidanceModel& g = vd.guidance;
  peg::State& s = pegState;
  if (stage == 0) {
    s.aBo = g.thrust1 / massOf(m.stackBurnout);
    s.a2 = g.thrust2 / massOf(m.stage2Ignition);
    s.tau1 = s.ve1 * massOf(m.stackMass) / g.thrust1;
  } else if (stage == 1) {
    s.ve1 = g.ve2;
    s.ve2 = g.ve3;
    s.aBo = g.thrust2 / massOf(m.stage2Burnout);
    s.a2 = m.stage3Thrust / massOf(m.stage3Ignition);
    s.tau1 = s.ve1 / pathAcceleration();
  } else {
    return;
  }
  s.tau2 = s.ve2 / s.a2;
}

void Launcher::singleStageGuidance(VESSEL& v, bool spacecraft) {
  const GuidanceModel& g = vd.guidance;
  const double ve = stage >= 2 && g.ve3 > 0 ? g.ve3 : g.ve2;
  peg::State& s = pegState;
  if (!vd.legacy.pegNoDivergenceReset && !peg::converged(s.A)) {
    resetGuidance();
    return;
  }
  const peg::Kinematics k = kinematicsOf(v, oapiGetSimStep());
  s.tau = ve / k.a0;
  // A cycle that gives no pitch flies on the last good one.
  peg::singleStageCycle(s, k, {tgtApogee, tgtPerigee, earthRadius, mu, targetOrbitSpeed()}, ve);
  if (std::isnan(s.pitchCmd)) return;
  if (spacecraft) {
    steerVesselToPitch(v, s.pitchCmd, kSpacecraftBankRate);
  } else if (thUllage && GetThrusterLevel(thUllage) >= kUllageFiring) {
    steerToPitch(GetPitch());  // hold the attitude while the ullage motors settle the propellant
  } else {
    steerToPitch(s.pitchCmd);
  }
}

void Launcher::multiStageGuidance() {
  peg::State& s = pegState;
  if (!vd.legacy.pegNoDivergenceReset && !peg::converged(s.A1)) {
    resetGuidance();
    return;
  }
  refreshTwoStageModel();
  const peg::Kinematics k = kinematicsOf(*this, oapiGetSimStep());
  s.T1 = remainingBurnTime();
  // Three-stage vehicles plan the second stage's nominal burn while the first flies.
  const bool nominalT2 = vd.pegRefresh.enabled && stage == 0;
  if (nominalT2) s.T2 = s.T2nom;
  peg::twoStageCycle(s, k, {tgtApogee, tgtPerigee, earthRadius, mu, targetOrbitSpeed()}, !nominalT2);
  if (!std::isnan(s.pitchCmd)) steerToPitch(s.pitchCmd);
  s.A = s.A1;
  s.B = s.B1;
  if (vd.legacy.pegCopiesT2) s.T = s.T2;
}

void Launcher::insertionGuidance() {
  if (stage == 1 && !upperStageSteering) {
    DeactivateNavmode(NAVMODE_KILLROT);
    upperStageSteering = true;
  }
  const bool lit = GetThrusterGroupLevel(THGROUP_MAIN) > kEnginesLit;
  if (vd.pegRefresh.enabled) {
    if (stage == 1 && lit && remainingBurnTime() > kMinBurnToGuide) {
      // The single-stage form as soon as this stage alone can reach orbit speed.
      const double dry = massOf(vd.pegRefresh.stage2Dry);
      const double dv = vd.guidance.ve2 * std::log((dry + GetFuelMass()) / dry);
      if (orbitSpeed() + dv >= targetOrbitSpeed())
        singleStageGuidance(*this, false);
      else
        multiStageGuidance();
    } else if (stage == 2 && lit) {
      singleStageGuidance(*this, false);
    }
    return;
  }
  if (stage != 1) return;
  if (vd.hasQmsStage && hasOrlena) {
    OBJHANDLE h = vesselByName("QMS5");
    VESSEL* qms = h ? oapiGetVesselInterface(h) : nullptr;
    if (qms) {
      singleStageGuidance(*qms, true);
      return;
    }
  }
  singleStageGuidance(*this, false);
}

void Launcher::orbitCapabilityCheck() {
  if (stage != 0 || capMsgTimer < 0) return;
  const GuidanceModel& g = vd.guidance;
  const double dry = plMass + g.capDry + g.capDryPerQmsType * qmsType;
  const double dv = g.capVe * std::log((dry + g.capPropellant) / dry);
  if (targetOrbitSpeed() > orbitSpeed() + dv) return;
  capMsgTimer -= oapiGetSimStep();
  const char* text = capMsgTimer >= kNoticeEnd ? vd.capabilityNotice : "";
  if (text && (*text || capMsgTimer < kNoticeEnd)) std::snprintf(oapiDebugString(), 256, "%s", text);
}

}  // namespace talvor
