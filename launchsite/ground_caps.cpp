/*
 * Helpers that give every ground vessel the same physical set-up, dummy propellant, effect
 * thrusters and mesh. The launch pad's clbkSetClassCaps calls setGroundVesselCaps first, then
 * createDummyPropellant before the effect thrusters that need its handle, then addGroundMesh.
 */
#include "ground_caps.h"

void setGroundVesselCaps(const VESSEL* v, double touchdownY) {
  v->SetSize(190.0);
  v->SetEmptyMass(1.0);
  v->SetPMI(_V(78.2, 82.0, 10.7));
  v->SetCrossSections(_V(234.8, 389.1, 68.2));
  v->SetRotDrag(_V(0.43, 0.43, 0.29));
  // Three touchdown points: one forward at z = 20 and two aft at x = ±20, z = -20. With the pad's
  // -44.6 the vessel origin stands 44.6 m above the ground.
  v->SetTouchdownPoints(_V(0, touchdownY, 20), _V(-20, touchdownY, -20), _V(20, touchdownY, -20));
  v->SetSurfaceFrictionCoeff(0.07, 0.3);
  v->SetCW(0.2, 0.5, 1.5, 1.5);
  v->EnableTransponder(true);
  v->InitNavRadios(4);
  v->SetVisibilityLimit(0, 0.002);
  v->SetAlbedoRGB(_V(1, 1, 1));
  v->SetGravityGradientDamping(0);
  v->SetWingAspect(0);
  v->SetWingEffectiveness(0);
  v->SetMaxWheelbrakeForce(200000);
  v->SetBankMomentScale(0);
  v->SetPitchMomentScale(0);
  // This is the default view; a pad with topCameraOffset replaces it later in its own set-up.
  v->SetCameraOffset(_V(0, -20, 1));
}

PROPELLANT_HANDLE createDummyPropellant(const VESSEL* v) { return v->CreatePropellantResource(1.0, 1.0, 1.0); }

THRUSTER_HANDLE createEffectThruster(const VESSEL* v, const VECTOR3& pos, const VECTOR3& dir, double thrust,
                                     PROPELLANT_HANDLE ph) {
  return v->CreateThruster(pos, dir, thrust, ph, 1.0, 0.0, 101400.0);
}

UINT addGroundMesh(const VESSEL* v, const char* meshName, MESHHANDLE* hMesh) {
  *hMesh = oapiLoadMeshGlobal(meshName);
  // The returned index is what the pad keeps as its mesh index for its animations.
  UINT idx = v->AddMesh(*hMesh);
  v->SetMeshVisibilityMode(idx, MESHVIS_ALWAYS);
  return idx;
}
