// Building blocks shared by the variant tables: the attitude-thruster layouts,
// the ullage flame ring, the stages, fairings, pad and crew tower that several
// launchers carry, and the particle-stream records most variants share.
#pragma once

#include "variants/VariantDesc.h"

namespace talvor {

// Six attitude thrusters in the usual layout: yaw pair at x = -yawX / +yawX,
// pitch/bank quartet at x = -pbX / +pbX, all at z.
void rcsLayout6(StageConfig& sc, double thrust, double isp, double yawX, double pbX, double z,
                double pbThrust = 0);

// Flames of the six-thruster layout: pitch/bank at (-px, +-py, z) etc., yaw at
// (-yx, 0, z1) and (-yx, 0, z2).
void rcsFlames6(StageConfig& sc, double px, double py, double pz, double yx, double yz1, double yz2,
                double length);

// Ullage-motor flames at radius r and +-angle (degrees) about x, at z.
void ullageRing(StageConfig& sc, double r, double angleDeg, double z);

// The two-engine first stage of the core vehicle: its tank, height above the
// pad and pad attachment point, engines, flames, plumes and attitude thrusters
// (force in N, at x = -rcsX / +rcsX, z = rcsZ).
void coreStack(VariantDesc& d, double rcsThrust, double rcsX, double rcsZ);

// Four bolt streams at (+-x, +-y, z).
void boltRing(VariantDesc& d, double x, double y, double z);

// The regular and short fairings of the common shape; release from releaseZ.
void commonFairings(VariantDesc& d, double x0, double z0, double x1, double z1, double releaseZ);

// The twin-engine second stage (two 1138500 N engines).
void twinEngineStage2(StageConfig& s2, double isp);

// The four-engine second stage (four 110000 N engines, 4530.0261 m/s).
void fourEngineStage2(StageConfig& s2);

// The heavy upper stages of the three-stage cargo launchers: the twin-engine
// second stage and the single-engine third stage with their meshes, the spent
// second stage and the third-stage light-up distance. Only the third stage's
// attitude-thruster force (N) differs between the launchers that carry them.
void heavyUpperStages(VariantDesc& d, double stage3RcsThrust);

// Burn times, failure windows and insertion-guidance models of the core first
// stage under the heavy upper stages.
void heavyThreeStageAscent(VariantDesc& d);

// Contrail sets on the two engines of the core first stage.
void coreContrails(VariantDesc& d);

// Crew capsule under an escape tower, boarded from the crew tower.
void crewWithEscapeTower(VariantDesc& d);

// The Orlena crew vehicle on the crew interstage, under an escape tower that
// is this launcher's own mesh (heights in m): the custom fairing, the 7400 kg
// tower, which goes once 500 kg of the second-stage tank are burnt, and the
// fairing after 1500 kg. Needs the second-stage tank.
void orlenaUnderOwnTower(VariantDesc& d, double adapterZ, double towerZ);

// Launch pad Ta at its two sites; heading (rad) of the vehicle on the first site.
void padTa(VariantDesc& d, double heading);

// The crew tower beside pad Ta at both sites, its access arm at armState.
void crewTowerAtPadTa(VariantDesc& d, double armState);

// Pad signals at T-52 s (1), T-28 s (3) and T-4 s (2); with the crew tower
// preceded by the tower signal at T-480 s (1).
void padCountdownSignals(VariantDesc& d, bool withCrewTower);

// The particle-stream records as most variants use them.
StreamRecords commonStreams();

// A record with the square-root level map and the logarithmic density map.
PARTICLESTREAMSPEC streamRecord(double size, double rate, double v0, double spread, double life, double growth,
                                double slow, bool diffuse, double lmin, double lmax, double amin, double amax);

}  // namespace talvor
