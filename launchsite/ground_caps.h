// Physical parameters shared by the ground vessels (pads and crew access tower).
#pragma once

#include "hostapi.h"

// Size, mass, inertia, drag, friction, radios, visibility and the default
// camera offset. The three touchdown points sit at height touchdownY.
void setGroundVesselCaps(const VESSEL* v, double touchdownY);

// The ground vessels' one propellant resource: 1 kg, full, efficiency 1. It only
// feeds the effect thrusters.
PROPELLANT_HANDLE createDummyPropellant(const VESSEL* v);

// An effect thruster: carries exhausts or streams and answers the ordinary
// engine controls; vacuum isp 1, no pressure dependence.
THRUSTER_HANDLE createEffectThruster(const VESSEL* v, const VECTOR3& pos, const VECTOR3& dir, double thrust,
                                     PROPELLANT_HANDLE ph);

// Loads the mesh globally and adds it without offset, visible in every camera mode.
UINT addGroundMesh(const VESSEL* v, const char* meshName, MESHHANDLE* hMesh);
