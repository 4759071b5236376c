/*
 * Turns the host's vessel descriptions and poses into compact JSON for the 3D view. publishLooks
 * describes every vessel, compares the dumped text with what was last sent under that name, and
 * posts to the Outbox either a whole look (Keep::Latest) or a delta on top of it (Keep::Follows),
 * keyed by the vessel's name. frameJson then reads the same looks_ map to tag each vessel's
 * per-frame pose with the revision of its last sent look, and withScene splices that frame into
 * the state text. Numbers are rounded before dumping so repeated messages stay small.
 */
#include "scene.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace deck {

using nlohmann::json;

namespace {

// Stamped into every look message and every frame.
constexpr int kSchema = 2;  // docs/stream.md

// Numbers rounded to what the page can show, so that the stream stays small.
json round(double x, double unit) { return std::isfinite(x) ? json(std::round(x / unit) * unit) : json(nullptr); }
// Each component rounded to the nearest unit, e.g. 1.23456 becomes 1.2346 at the default 1e-4; a
// NaN or infinite component becomes null.
json vec(const VECTOR3& v, double unit = 1e-4) {
  return json::array({round(v.x, unit), round(v.y, unit), round(v.z, unit)});
}
// Each element rounded the same way, non-finite ones as null.
json list(const std::vector<double>& xs, double unit) {
  json a = json::array();
  for (double x : xs) a.push_back(round(x, unit));
  return a;
}

// A rotation matrix as a unit quaternion (x, y, z, w).
json quaternion(const MATRIX3& m) {
  // The branch is chosen by the largest of the trace and the three diagonal terms, so s is never
  // near zero. Identity matrix: tr = 3, s = 4, w = 1 and x = y = z = 0, sent as [0,0,0,1].
  double w, x, y, z;
  const double tr = m.m11 + m.m22 + m.m33;
  if (tr > 0) {
    double s = std::sqrt(tr + 1.0) * 2;
    w = 0.25 * s, x = (m.m32 - m.m23) / s, y = (m.m13 - m.m31) / s, z = (m.m21 - m.m12) / s;
  } else if (m.m11 > m.m22 && m.m11 > m.m33) {
    double s = std::sqrt(1.0 + m.m11 - m.m22 - m.m33) * 2;
    w = (m.m32 - m.m23) / s, x = 0.25 * s, y = (m.m12 + m.m21) / s, z = (m.m13 + m.m31) / s;
  } else if (m.m22 > m.m33) {
    double s = std::sqrt(1.0 + m.m22 - m.m11 - m.m33) * 2;
    w = (m.m13 - m.m31) / s, x = (m.m12 + m.m21) / s, y = 0.25 * s, z = (m.m23 + m.m32) / s;
  } else {
    double s = std::sqrt(1.0 + m.m33 - m.m11 - m.m22) * 2;
    w = (m.m21 - m.m12) / s, x = (m.m13 + m.m31) / s, y = (m.m23 + m.m32) / s, z = 0.25 * s;
  }
  return json::array({round(x, 1e-7), round(y, 1e-7), round(z, 1e-7), round(w, 1e-7)});
}

// The id is what a delta's "drop" list names when this stream goes away.
json streamJson(const host::LookStream& s) {
  const PARTICLESTREAMSPEC& p = s.spec;
  return json{{"id", s.id},
              {"th", s.thruster},
              {"pos", vec(s.pos)},
              {"dir", vec(s.dir)},
              {"size", p.srcsize},
              {"rate", p.srcrate},
              {"v0", p.v0},
              {"spread", p.srcspread},
              {"life", p.lifetime},
              {"growth", p.growthrate},
              {"slowdown", p.atmslowdown},
              {"ltype", p.ltype == PARTICLESTREAMSPEC::EMISSIVE ? "emissive" : "diffuse"},
              {"levelmap", json::array({static_cast<int>(p.levelmap), p.lmin, p.lmax})},
              {"atmsmap", json::array({static_cast<int>(p.atmsmap), p.amin, p.amax})},
              {"tex", s.texture}};
}

// Each section becomes an array built in the look's own order, so lookDelta can compare sections
// whole.
json lookJson(const host::VesselLook& l) {
  json meshes = json::array(), atts = json::array(), ths = json::array(), exs = json::array(), pss = json::array(),
       lights = json::array(), anims = json::array();
  for (const auto& m : l.meshes) meshes.push_back(json{{"i", m.index}, {"name", m.name}, {"ofs", vec(m.ofs)}, {"vis", m.vis}});
  for (const auto& a : l.attachments)
    atts.push_back(json{{"toParent", a.toParent}, {"pos", vec(a.pos)}, {"dir", vec(a.dir)}, {"rot", vec(a.rot)},
                        {"id", a.id}, {"peer", a.peer}});
  for (const auto& t : l.thrusters) ths.push_back(json{{"pos", vec(t.pos)}, {"dir", vec(t.dir)}, {"max", t.maxThrust}});
  for (const auto& e : l.exhausts)
    exs.push_back(json{{"th", e.thruster}, {"l", e.length}, {"w", e.width}, {"pos", vec(e.pos)}, {"dir", vec(e.dir)},
                       {"tex", e.texture}});
  for (const auto& s : l.streams) pss.push_back(streamJson(s));
  for (const auto& p : l.lights)
    lights.push_back(json{{"pos", vec(p.pos)}, {"range", p.range}, {"att", json::array({p.att0, p.att1, p.att2})},
                          {"colour", json::array({p.diffuse.r, p.diffuse.g, p.diffuse.b})}});
  for (const auto& a : l.anims) {
    json comps = json::array();
    for (const auto& c : a.comps) {
      // An out-of-range type is sent as "none" rather than indexing past the table.
      static const char* kType[] = {"none", "rotate", "translate", "scale"};
      json jc{{"type", kType[c.type >= 0 && c.type < 4 ? c.type : 0]}, {"mesh", c.mesh}, {"groups", c.groups},
              {"vec", vec(c.vec)}, {"s0", c.state0}, {"s1", c.state1}, {"parent", c.parent}};
      // "ref" is left out for a translation and "angle" sent only for a rotation.
      if (c.type != 2) jc["ref"] = vec(c.ref);
      if (c.type == 1) jc["angle"] = round(c.angle, 1e-6);
      comps.push_back(std::move(jc));
    }
    anims.push_back(json{{"used", a.used}, {"comps", comps}});
  }
  return json{{"cls", l.cls},          {"size", l.size},   {"cs", vec(l.cs)},       {"camera", vec(l.cameraOffset)},
              {"meshes", meshes},      {"attach", atts},   {"thrusters", ths},      {"exhausts", exs},
              {"streams", pss},        {"lights", lights}, {"anims", anims}};
}

// Compact output; invalid UTF-8 in a name or texture is replaced instead of making the dump throw.
std::string dump(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

// The change from one look to the next as a delta: the sections that differ
// whole, and the streams dropped and added (a new stream comes last, as the
// host keeps them). Null when the next look cannot be told so.
json lookDelta(const json& from, const json& to) {
  // A top-level key is in "set" when its value differs; a key absent from `from` is compared
  // against null, so a new key is always set.
  json set = json::object(), drop = json::array(), add = json::array();
  for (const auto& [key, value] : to.items())
    if (key != "streams" && from.value(key, json()) != value) set[key] = value;
  // Streams are compared whole: a changed stream counts as dropped (its id) and added (its new
  // form). kept ends as the unchanged streams in their old order followed by the added ones.
  json kept = json::array();
  for (const json& s : from["streams"])
    if (std::find(to["streams"].begin(), to["streams"].end(), s) == to["streams"].end()) drop.push_back(s["id"]);
    else kept.push_back(s);
  for (const json& s : to["streams"])
    if (std::find(kept.begin(), kept.end(), s) == kept.end()) add.push_back(s), kept.push_back(s);
  // From [A,B] to [A,C]: drop B, add C, kept [A,C] equals the target. From [A,B] to [B,A]: nothing
  // dropped or added, kept [A,B] differs, so null and the caller sends the whole look.
  if (kept != to["streams"]) return nullptr;
  json d = json::object();
  if (!set.empty()) d["set"] = std::move(set);
  if (!drop.empty()) d["drop"] = std::move(drop);
  if (!add.empty()) d["add"] = std::move(add);
  return d;
}

}  // namespace

void SceneFeed::publishLooks(host::Simulation& sim, Outbox& out) {
  std::map<std::string, Sent> now;
  for (OBJHANDLE h : sim.vessels()) {
    host::VesselLook look = host::describeVessel(h);
    json next = lookJson(look);
    std::string text = dump(next);
    // An unchanged look is carried over with its revision and delta total, and posts nothing.
    auto it = looks_.find(look.name);
    if (it != looks_.end() && it->second.text == text) {
      now[look.name] = std::move(it->second);
      continue;
    }
    // lastRev_ + 1 here is the same number the next line's ++lastRev_ stores.
    const std::string head = "{\"schema\":" + std::to_string(kSchema) + ",\"name\":" + dump(json(look.name)) +
                             ",\"rev\":" + std::to_string(lastRev_ + 1);
    Sent s{std::move(next), std::move(text), ++lastRev_, 0};
    // A delta needs a previous look; "base" names the revision it applies to.
    if (it != looks_.end()) {
      // A delta while the deltas since the whole look stay smaller than it;
      // so a vessel's latest whole look and the deltas after it never weigh
      // more than twice its look.
      json d = lookDelta(it->second.look, s.look);
      std::string delta = d.is_null() ? "" : dump(d);
      // The total is checked against the new look's size. Whole look 10000 bytes, deltas so far
      // 9000: a 800-byte delta is sent (total 9800), a following 300-byte one would reach 10100,
      // so the whole look goes instead and the total restarts at 0.
      if (!d.is_null() && it->second.deltaBytes + delta.size() < s.text.size()) {
        s.deltaBytes = it->second.deltaBytes + delta.size();
        out.post("look", head + ",\"base\":" + std::to_string(it->second.rev) + ",\"delta\":" + delta + "}",
                 Outbox::Keep::Follows, look.name);
        now[look.name] = std::move(s);
        continue;
      }
    }
    // Posted as Latest, so the Outbox drops this vessel's earlier whole look and the deltas that
    // followed it.
    out.post("look", head + ",\"look\":" + s.text + "}", Outbox::Keep::Latest, look.name);
    now[look.name] = std::move(s);
  }
  // Only vessels present now are kept, so a vessel that leaves and returns under the same name is
  // sent whole again.
  looks_ = std::move(now);
}

// A vessel with no interface is skipped; one with no look sent yet carries rev 0.
std::string SceneFeed::frameJson(host::Simulation& sim) const {
  json vessels = json::array();
  for (OBJHANDLE h : sim.vessels()) {
    VESSEL* v = oapiGetVesselInterface(h);
    if (!v) continue;
    auto it = looks_.find(v->GetName());
    host::VesselPose p = host::poseOf(h);
    vessels.push_back(json{{"n", v->GetName()},
                           {"rev", it == looks_.end() ? 0 : it->second.rev},
                           {"p", vec(p.pos, 1e-3)},
                           {"q", quaternion(p.R)},
                           {"air", json::array({p.density, p.pressure})},
                           {"th", list(p.thrusterLevels, 1e-3)},
                           {"ps", list(p.streamLevels, 1e-3)},
                           {"an", list(p.animStates, 1e-5)}});
  }
  // Sim time and the air values are sent unrounded.
  return dump(json{{"schema", kSchema}, {"t", sim.simTime()}, {"v", vessels}});
}

// Appends the scene before the closing brace: {"a":1} becomes {"a":1,"scene":…}. Text too short or
// not ending in '}' is returned without the scene.
std::string withScene(const std::string& stateJson, const std::string& sceneJson) {
  if (stateJson.size() < 2 || stateJson.back() != '}') return stateJson;
  return stateJson.substr(0, stateJson.size() - 1) + ",\"scene\":" + sceneJson + "}";
}

}  // namespace deck
