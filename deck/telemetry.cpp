/*
 * Reads the running world into the deck's JSON texts: eventJson for one host event, sampleJson for
 * one plot row of the focus vessel, and stateJson for everything the page draws. A plot row and
 * the state's flight block are both built by flightData, so they carry the same fields; the state
 * adds the orbit and the target plane. MissionClock is the one piece of state kept between calls,
 * remembering each vessel's last mission time. Every text goes through dump, and numbers that are
 * not finite are written as null.
 */
#include "telemetry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "launch_window.h"
#include "eventlog.h"

namespace deck {

using nlohmann::json;

namespace {

// Module texts are not promised to be UTF-8: a bad byte must not end the stream.
std::string dump(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

json vec(const VECTOR3& v) { return json::array({v.x, v.y, v.z}); }

// A number the page can plot; NaN and infinities (a vessel at rest has no
// Mach number in vacuum...) go as null, which JSON can carry.
json num(double x) { return std::isfinite(x) ? json(x) : json(nullptr); }

// The vessel's own pitch. A vessel held by another (a launcher on its pad)
// reports its holder's attitude through the host's API, which is not how it
// stands.
double ownPitch(VESSEL* v) {
  // Unit local up, turned into the vessel's own axes; its z component is the sine of the vessel's
  // z axis above the horizon.
  VECTOR3 pos;
  v->GetRelativePos(v->GetGravityRef(), pos);
  MATRIX3 R;
  v->GetRotationMatrix(R);
  const VECTOR3 up = tmul(R, pos / length(pos));
  // Rounding can put z a hair past ±1, where asin gives NaN; the clamp keeps a vertical vessel at
  // exactly ±90°.
  return std::asin(std::clamp(up.z, -1.0, 1.0));
}

// The flight data of one vessel, as the plots and the HUD panel read it.
json flightData(const host::Simulation& sim, const talvor::FlightWatch& watch, MissionClock& clock, VESSEL* v) {
  talvor::OwnKeys k = talvor::ownKeys(sim, v);
  double met = NAN;
  // A launcher's own MET key goes through the mission clock so it counts on after the key stops
  // moving. Without that key, the watch's figure is used when it is not negative; otherwise met
  // stays NaN and is sent as null.
  if (!k.met.empty()) met = clock.at(v->GetName(), std::atof(k.met.c_str()), sim.simTime());
  else if (double m = watch.met(v->GetName(), sim.simTime()); m >= 0) met = m;
  VECTOR3 vel, pos;
  v->GetRelativeVel(v->GetGravityRef(), vel);
  v->GetRelativePos(v->GetGravityRef(), pos);
  double lng, lat, rad;
  v->GetEquPos(lng, lat, rad);
  // stage is null only when the key is missing; text that is not a number reads as 0 through atoi.
  return json{{"t", sim.simTime()},
              {"met", num(met)},
              {"vessel", v->GetName()},
              {"stage", k.stage.empty() ? json(nullptr) : json(std::atoi(k.stage.c_str()))},
              {"alt", num(v->GetAltitude())},
              {"vsurf", num(v->GetAirspeed())},
              {"vorb", num(length(vel))},
              {"q", num(v->GetDynPressure())},
              {"mach", num(v->GetMachNumber())},
              {"pitch", num(ownPitch(v) * DEG)},
              {"hdg", num(host::vesselHeading(v) * DEG)},
              {"thr", num(v->GetThrusterGroupLevel(THGROUP_MAIN))},
              {"mass", num(v->GetMass())},
              {"lat", num(lat * DEG)},
              {"lon", num(lng * DEG)},
              {"pos", vec(pos)},
              {"vel", vec(vel)}};
}

// The plane a launcher aims at (TGT_VESSEL's orbit, or TGT_LAN with TGT_INC)
// and, while it stands on the ground, the seconds to the site's next crossing
// of it; null without a target plane.
json targetPlane(const host::Simulation& sim, VESSEL* v) {
  namespace lw = talvor::launchwindow;
  std::map<std::string, std::string> k = sim.ownKeys(v->GetHandle(), {"TGT_VESSEL", "TGT_LAN", "TGT_INC"});
  lw::Vec n;
  double radius = 0;
  json out;
  // TGT_VESSEL wins when both kinds of target are given.
  if (k.count("TGT_VESSEL")) {
    const OBJHANDLE h = oapiGetVesselByName(k["TGT_VESSEL"].c_str());
    VESSEL* t = h ? oapiGetVesselInterface(h) : nullptr;
    // A named target that no longer exists gives null; the code does not fall back to
    // TGT_LAN/TGT_INC.
    if (!t) return nullptr;
    VECTOR3 r, vel;
    t->GetRelativePos(t->GetGravityRef(), r);
    t->GetRelativeVel(t->GetGravityRef(), vel);
    n = lw::planeNormal({r.x, r.y, r.z}, {vel.x, vel.y, vel.z});
    radius = length(r);
    out["vessel"] = t->GetName();
  } else if (k.count("TGT_LAN") && k.count("TGT_INC")) {
    // The inclination's sign is dropped, and both angles go from degrees to radians.
    n = lw::planeNormal(std::fabs(std::atof(k["TGT_INC"].c_str())) * RAD, std::atof(k["TGT_LAN"].c_str()) * RAD);
    out["vessel"] = nullptr;
  } else {
    return nullptr;
  }
  out["normal"] = json::array({n.x, n.y, n.z});
  // Only a target vessel gives a radius; a plane from LAN and INC leaves it 0, which is sent as
  // null.
  out["radius"] = radius > 0 ? num(radius) : json(nullptr);
  out["inc"] = num(lw::inclinationDeg(n));
  out["lan"] = num(lw::nodeDeg(n));
  out["window"] = nullptr;
  // Bit 0 of the flight status is set while landed, and only then is a launch window searched.
  if (v->GetFlightStatus() & 1) {
    VECTOR3 r, vel;
    v->GetRelativePos(v->GetGravityRef(), r);
    v->GetRelativeVel(v->GetGravityRef(), vel);
    const lw::Site site{{r.x, r.y, r.z}, {vel.x, vel.y, vel.z}};
    // Crossings are searched over the next 86400 s; only the first is sent, with whether it is
    // northbound.
    const std::vector<lw::Opportunity> w = lw::crossings(site, n, 0, 86400, 7700);
    if (!w.empty()) out["window"] = json{{"in", w[0].t}, {"north", w[0].northbound}};
  }
  return out;
}

json orbit(VESSEL* v) {
  // A landed vessel has no orbit block.
  if (v->GetFlightStatus() & 1) return nullptr;
  ELEMENTS el;
  ORBITPARAM prm;
  v->GetElements(v->GetGravityRef(), el, &prm, 0, FRAME_EQU);
  double lng, lat, rad;
  v->GetEquPos(lng, lat, rad);
  // The planet's radius under the vessel, so periapsis and apoapsis go out as heights in km. For
  // example, rad 6771000 and altitude 400000 give r0 6371000, and PeD 6771000 gives peri 400.
  double r0 = rad - v->GetAltitude();
  json o{{"e", num(el.e)}, {"inc", num(el.i * DEG)}, {"peri", num((prm.PeD - r0) / 1000.0)}};
  // An open orbit (e ≥ 1) has no apoapsis.
  o["apo"] = el.e < 1 ? num((prm.ApD - r0) / 1000.0) : json(nullptr);
  return o;
}

// The planet's turn angle: the longitude a vessel has in the inertial frame
// less the one it has on the ground. The page turns its Earth by it.
double planetTurn(VESSEL* v) {
  VECTOR3 p;
  v->GetRelativePos(v->GetGravityRef(), p);
  double lng, lat, rad;
  v->GetEquPos(lng, lat, rad);
  // The result is not wrapped, so it lies between -2π and 2π.
  return std::atan2(p.z, p.x) - lng;
}

}  // namespace

double MissionClock::at(const std::string& vessel, double own, double simt) {
  // The first time a vessel is seen, its entry is made here, and the branch below returns own
  // unchanged.
  auto [it, fresh] = seen_.try_emplace(vessel, Seen{own, simt - own});
  Seen& s = it->second;
  // A new value restarts the count: the offset is taken again so later calls carry on from this
  // reading.
  if (fresh || own != s.own) {
    s = Seen{own, simt - own};
    return own;
  }
  // An unchanged non-negative value counts on at one second per second. For example, own 120 read
  // at simt 1000 gives offset 880, so at simt 1005 with own still 120 the result is 125. A
  // negative value, a countdown hold, is returned as read.
  return own >= 0 ? simt - s.offset : own;
}

std::string eventJson(const host::Event& e) {
  return dump(json{{"kind", talvor::kindName(e.kind)}, {"t", e.simt}, {"who", e.who}, {"text", e.text}});
}

std::string sampleJson(const host::Simulation& sim, const talvor::FlightWatch& watch, MissionClock& met) {
  VESSEL* v = oapiGetFocusInterface();
  // With no focus vessel the row is the JSON literal null.
  return v ? dump(flightData(sim, watch, met, v)) : std::string("null");
}

std::string stateJson(host::Simulation& sim, const talvor::FlightWatch& watch, const Clock& clock, MissionClock& met) {
  json s{{"t", sim.simTime()},
         {"mjd", sim.mjd()},
         {"dt", sim.dt()},
         {"speed", clock.speed},
         {"achieved", num(clock.achieved)},
         {"debug", sim.debugString()}};
  VESSEL* focus = oapiGetFocusInterface();
  s["focus"] = focus ? json(focus->GetName()) : json(nullptr);
  json vessels = json::array();
  double turn = 0;
  bool turnKnown = false;
  for (OBJHANDLE h : sim.vessels()) {
    VESSEL* v = oapiGetVesselInterface(h);
    if (!v) continue;
    VECTOR3 p;
    v->GetRelativePos(v->GetGravityRef(), p);
    double lng, lat, rad;
    v->GetEquPos(lng, lat, rad);
    json anims = json::array();
    // One level per animation index, in index order.
    for (UINT i = 0; i < host::animationCount(v); ++i) anims.push_back(num(v->GetAnimation(i)));
    vessels.push_back(json{{"name", v->GetName()},
                           {"cls", v->GetClassName()},
                           {"landed", (v->GetFlightStatus() & 1) != 0},
                           {"pos", vec(p)},
                           {"lat", num(lat * DEG)},
                           {"lon", num(lng * DEG)},
                           {"alt", num(v->GetAltitude())},
                           {"anims", anims}});
    // The turn comes from the first vessel that has an interface; with none, 0 is sent.
    if (!turnKnown) turn = planetTurn(v), turnKnown = true;
  }
  s["vessels"] = vessels;
  s["turn"] = turn;
  if (focus) {
    json f = flightData(sim, watch, met, focus);
    f["orbit"] = orbit(focus);
    f["plane"] = targetPlane(sim, focus);
    s["flight"] = f;
  } else {
    s["flight"] = nullptr;
  }
  DWORD vw = 0, vh = 0;
  // The viewport size goes with the HUD texts so their x and y can be read against it.
  oapiGetViewportSize(&vw, &vh);
  json hud = json::array();
  for (const host::HudText& t : sim.drawHud()) hud.push_back(json{{"x", t.x}, {"y", t.y}, {"text", t.text}});
  s["hud"] = json{{"width", vw}, {"height", vh}, {"texts", hud}};
  json notes = json::array();
  for (const host::AnnotationView& n : sim.annotations())
    notes.push_back(json{{"text", n.text},
                         {"box", json::array({n.x1, n.y1, n.x2, n.y2})},
                         {"size", n.size},
                         {"colour", vec(n.colour)}});
  s["notes"] = notes;
  json windows = json::array();
  for (const host::WindowView& w : sim.windows()) {
    json controls = json::array();
    for (const host::ControlView& c : w.controls)
      controls.push_back(json{{"id", c.id},
                              {"cls", c.cls},
                              {"text", c.text},
                              {"visible", c.visible},
                              {"box", json::array({c.x, c.y, c.width, c.height})},
                              {"font", c.fontHeight}});
    // The handle goes out as an integer, the number a page sends back to /api/window/close.
    windows.push_back(json{{"handle", reinterpret_cast<uintptr_t>(w.handle)},
                           {"caption", w.caption},
                           {"visible", w.visible},
                           {"size", json::array({w.width, w.height})},
                           {"controls", controls}});
  }
  s["windows"] = windows;
  json boxes = json::array();
  // The open input boxes are listed as the simulation returns them.
  for (const host::InputBoxView& b : sim.inputBoxes()) boxes.push_back(json{{"id", b.id}, {"title", b.title}, {"length", b.length}});
  s["boxes"] = boxes;
  return dump(s);
}

}  // namespace deck
