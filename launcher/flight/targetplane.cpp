// A target plane for the unified guidance: the plane of inclination TGT_INC
// and ascending node TGT_LAN, or the present orbital plane of the vessel named
// by TGT_VESSEL (read through the host, followed until cut-off). On the pad it
// picks the ascent's inclination and branch (north- or southbound) from where
// the site will be at lift-off.
#include <cmath>
#include <cstdio>

#include "core/Launcher.h"

namespace talvor {

namespace {
upfg::V vec(const VECTOR3& a) { return {a.x, a.y, a.z}; }
}  // namespace

bool Launcher::readTargetPlane() {
  if (!tgtVessel[0]) {
    // The host's node direction is pole x h, at atan2(z, x) from the x axis.
    const double i = std::fabs(tgtInc), node = tgtLan;
    planeNormal = {-std::sin(i) * std::sin(node), -std::cos(i), std::sin(i) * std::cos(node)};
    return true;
  }
  char text[320];
  OBJHANDLE h = oapiGetVesselByName(tgtVessel);
  VESSEL* t = h ? oapiGetVesselInterface(h) : nullptr;
  if (!t) {
    std::snprintf(text, sizeof text, "Target Vessel %s not found", tgtVessel);
    showStatus(text);
    writeLog(text);
    return false;
  }
  ELEMENTS el = {};
  ORBITPARAM prm = {};
  t->GetElements(nullptr, el, &prm, 0, FRAME_EQU);
  if ((t->GetFlightStatus() & 1) || !(el.e < 1) || prm.PeD <= earthRadius) {
    std::snprintf(text, sizeof text, "Target Vessel %s is in no orbit", tgtVessel);
    showStatus(text);
    writeLog(text);
    return false;
  }
  VECTOR3 r, v;
  t->GetRelativePos(t->GetGravityRef(), r);
  t->GetRelativeVel(t->GetGravityRef(), v);
  planeNormal = upfg::planeNormal(vec(r), vec(v));
  return true;
}

double Launcher::liftOffDelay() const { return std::fmax(0.0, holdShift - met); }

// Where the pad will be at lift-off: the planet turns it about its axis.
void Launcher::padAtLiftOff(upfg::V* r, upfg::V* v) const {
  VECTOR3 rr, vv;
  GetRelativePos(GetGravityRef(), rr);
  GetRelativeVel(GetGravityRef(), vv);
  const upfg::V r0 = vec(rr), v0 = vec(vv);
  const double speed = upfg::norm(v0);
  const upfg::V axis = {0, r0.y, 0}, across = r0 - axis;
  const double rh = upfg::norm(across);
  if (speed <= 0 || rh <= 0) {
    *r = r0;
    *v = v0;
    return;
  }
  const double a = speed / rh * liftOffDelay();
  const upfg::V e1 = (1 / rh) * across, e2 = (1 / speed) * v0;
  *r = axis + (rh * std::cos(a)) * e1 + (rh * std::sin(a)) * e2;
  *v = (speed * -std::sin(a)) * e1 + (speed * std::cos(a)) * e2;
}

bool Launcher::aimAtTargetPlane() {
  if (!readTargetPlane()) return false;
  upfg::V r, v;
  padAtLiftOff(&r, &v);
  const double inc = std::acos(std::fmax(-1.0, std::fmin(1.0, -planeNormal.y)));
  // The branch whose crossing of the site's latitude is nearest: the one the
  // plane's motion takes past the site's projection into it.
  const bool northbound = upfg::basisInPlane(r, planeNormal).downrange.y >= 0;
  tgtInc = northbound ? inc : -inc;
  return true;
}

double Launcher::planeOffsetDeg(upfg::V r) const {
  return std::asin(std::fmax(-1.0, std::fmin(1.0, upfg::dot(upfg::unit(r), planeNormal)))) * DEG;
}

}  // namespace talvor
