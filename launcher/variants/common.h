// Building blocks shared by the variant tables: the attitude-thruster layouts,
// the ullage flame ring and the particle-stream records most variants share.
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

// The two-engine first stage of the core vehicle with its flames and plumes.
void coreStack(VariantDesc& d, double rcsThrust, double rcsX, double rcsZ);

// Four bolt streams at (+-x, +-y, z).
void boltRing(VariantDesc& d, double x, double y, double z);

// The regular and short fairings of the common shape; release from releaseZ.
void commonFairings(VariantDesc& d, double x0, double z0, double x1, double z1, double releaseZ);

// The twin-engine second stage (two 1138500 N engines).
void twinEngineStage2(StageConfig& s2, double isp);

// The particle-stream records as most variants use them.
StreamRecords commonStreams();

// A record with the square-root level map and the logarithmic density map.
PARTICLESTREAMSPEC streamRecord(double size, double rate, double v0, double spread, double life, double growth,
                                double slow, bool diffuse, double lmin, double lmax, double amin, double amax);

}  // namespace talvor
