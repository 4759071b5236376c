// Class set-up of the aerodynamic fairing half.
#include "shuttle_pb.h"

#include "fairing_lift.h"

namespace {

// The control-surface animations turn mesh groups 2 (left surface) and 3
// (right surface) of mesh 0 about their hinge lines. The components are built
// when the module is loaded and shared by every vessel of the class.
const double degToRad = 0.017453292519943295;
UINT groupLeft[1] = {2};
UINT groupRight[1] = {3};
const VECTOR3 refLeft = _V(-1.3, -0.725, -1.5), refRight = _V(1.3, -0.725, -1.5);
const VECTOR3 axisLeft = _V(-0.9619, -0.2735, 0), axisRight = _V(0.9619, -0.2735, 0);

MGROUP_ROTATE leftRoll(0, groupLeft, 1, refLeft, axisLeft, static_cast<float>(20 * degToRad));
MGROUP_ROTATE rightRoll(0, groupRight, 1, refRight, axisRight, static_cast<float>(20 * degToRad));
MGROUP_ROTATE leftPitch(0, groupLeft, 1, refLeft, axisLeft, static_cast<float>(-30 * degToRad));
MGROUP_ROTATE rightPitch(0, groupRight, 1, refRight, axisRight, static_cast<float>(30 * degToRad));

}  // namespace

void ShuttlePB::clbkSetClassCaps(FILEHANDLE) {
  SetSize(2);
  SetEmptyMass(800);
  SetPMI(_V(2.28, 2.31, 0.79));
  SetCrossSections(_V(10.5, 15, 5.8));
  SetRotDrag(_V(0.025, 0.025, 0.02));
  SetTouchdownPoints(_V(0, -1.5, 2), _V(-1, -1.5, -1.5), _V(1, -1.5, -1.5));

  CreateAirfoil3(LIFT_VERTICAL, _V(0, 0, 0), VerticalLiftCoeff, nullptr, 2, 2, 2.5);
  CreateAirfoil3(LIFT_HORIZONTAL, _V(0, 0, 0), HorizontalLiftCoeff, nullptr, 2, 1.5, 2);

  // State 0.5 shows the surfaces undeflected.
  UINT animRoll1 = CreateAnimation(0.5);
  UINT animRoll2 = CreateAnimation(0.5);
  UINT animPitch = CreateAnimation(0.5);
  AddAnimationComponent(animRoll1, 0, 1, &leftRoll);
  AddAnimationComponent(animRoll2, 0, 1, &rightRoll);
  AddAnimationComponent(animPitch, 0, 1, &leftPitch);
  AddAnimationComponent(animPitch, 0, 1, &rightPitch);

  CreateControlSurface(AIRCTRL_ELEVATOR, 1.5, 0.7, _V(0, 0, -2.5), AIRCTRL_AXIS_XPOS, animPitch);
  CreateControlSurface(AIRCTRL_AILERON, 1.5, 0.25, _V(1, 0, -2.5), AIRCTRL_AXIS_XPOS, animRoll1);
  CreateControlSurface(AIRCTRL_AILERON, 1.5, 0.25, _V(-1, 0, -2.5), AIRCTRL_AXIS_XNEG, animRoll2);

  SetCameraOffset(_V(0, 0.8, 0));
  AddMesh("Talvor//fairingLR_1");
}
