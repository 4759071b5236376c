/*
 * Keeps one Part for each vessel made after follow and settles its fate from the world's changes.
 * The listener set up in follow appends a Part and pairs its handle with that Part's index in
 * live_. A deletion, a ground touch or an orbit verdict takes the pair out of live_, so live_
 * holds only the parts still waited for while parts_ keeps every record. Names and queued touches
 * are dealt with in step, after the frame. judge marks the parts that stay up as orbit, and finish
 * turns what is left into aloft.
 */
#include "parts.h"

#include <algorithm>
#include <cmath>

namespace talvor {

namespace {
constexpr double kDeg = 180.0 / M_PI;
constexpr double kMeanRadiusM = 6371010;
constexpr double kDeletedAboveM = 1000;
}

// Latitude comes from y over the radius and longitude from z against x, so y is the polar axis:
// (0, r, 0) gives 90° latitude and (0, 0, 1) gives 90° longitude. At the origin the latitude is
// taken as 0 instead of dividing by zero.
void latLonOf(const VECTOR3& p, double* latDeg, double* lonDeg) {
  const double r = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
  *latDeg = r > 0 ? std::asin(p.y / r) * kDeg : 0;
  *lonDeg = std::atan2(p.z, p.x) * kDeg;
}

PartWatch::~PartWatch() {
  // Stops listening only while the simulation it followed is still the current one.
  if (sim_ && sim_ == host::Simulation::current()) sim_->stopListening(listener_);
}

// A linear search over the live pairs, so a part already landed, removed or judged in orbit is not
// found and callers skip it.
Part* PartWatch::find(OBJHANDLE h) {
  for (auto& [handle, i] : live_)
    if (handle == h) return &parts_[i];
  return nullptr;
}

void PartWatch::follow(host::Simulation& sim) {
  sim_ = &sim;
  listener_ = sim.listen([this](const host::WorldChange& c) {
    switch (c.kind) {
      case host::WorldChange::VesselCreated:
        // parts_ only grows, so the index kept beside the handle stays valid while live_ entries
        // come and go.
        parts_.push_back(Part{.madeS = c.simt});
        live_.emplace_back(c.vessel, parts_.size() - 1);
        made_.push_back(c.vessel);
        break;
      case host::WorldChange::VesselDeleted: {
        auto it = std::find_if(live_.begin(), live_.end(), [&c](const auto& l) { return l.first == c.vessel; });
        // Deletions of handles that are not live, such as vessels made before follow or parts
        // already settled, are ignored.
        if (it == live_.end()) break;
        Part& p = parts_[it->second];
        // The height is taken over a mean sphere, not the terrain: a distance of 6371500 m gives
        // 490 m and counts as landed.
        const double alt = std::sqrt(c.pos.x * c.pos.x + c.pos.y * c.pos.y + c.pos.z * c.pos.z) - kMeanRadiusM;
        // Removed high up by another vessel (a crew vehicle taken back into
        // its carrier) is no landing.
        p.fate = alt < kDeletedAboveM ? "landed" : "removed";
        p.landedS = c.simt;
        latLonOf(c.pos, &p.latDeg, &p.lonDeg);
        // The handle may be reused by a vessel made later.
        std::erase(made_, c.vessel);
        std::erase(touched_, c.vessel);
        live_.erase(it);
        break;
      }
      case host::WorldChange::Landed:
        // Only touches of parts still live are queued; they are settled in step.
        if (c.on && find(c.vessel)) touched_.push_back(c.vessel);
        break;
      default: break;
    }
  });
}

void PartWatch::step() {
  for (OBJHANDLE h : made_)
    if (VESSEL* v = oapiGetVesselInterface(h); v && find(h)) {
      // The name and class are read after the step, not in the listener; a handle gone since has
      // no live pair and is skipped.
      find(h)->name = v->GetName();
      find(h)->cls = v->GetClassName();
    }
  made_.clear();
  // The landing time is the step's end time, not the moment of the touch; with no simulation it is
  // 0.
  const double t = sim_ ? sim_->simTime() : 0;
  for (OBJHANDLE h : touched_) {
    auto it = std::find_if(live_.begin(), live_.end(), [h](const auto& l) { return l.first == h; });
    if (it == live_.end()) continue;
    Part& p = parts_[it->second];
    p.fate = "landed";
    p.landedS = t;
    latLonOf(host::poseOf(h).pos, &p.latDeg, &p.lonDeg);
    live_.erase(it);
  }
  touched_.clear();
}

void PartWatch::judge() {
  for (auto it = live_.begin(); it != live_.end();) {
    Part& p = parts_[it->second];
    VESSEL* v = oapiGetVesselInterface(it->first);
    if (p.fate == "falling" && v) {
      ELEMENTS el;
      ORBITPARAM prm;
      v->GetElements(v->GetGravityRef(), el, &prm, 0, FRAME_EQU);
      double lng, lat, rad;
      v->GetEquPos(lng, lat, rad);
      const double surface = rad - v->GetAltitude();
      // Escape, or a periapsis more than 120 km above the surface radius under the vessel: a
      // periapsis radius of 6500 km over a 6371 km surface is 129 km, so orbit.
      if (el.e >= 1 || prm.PeD - surface > kStaysUpPeriapsisM) {
        p.fate = "orbit";
        // erase returns the next pair, so the increment below is skipped.
        it = live_.erase(it);
        continue;
      }
    }
    ++it;
  }
}

void PartWatch::finish() {
  for (auto& [h, i] : live_)
    if (parts_[i].fate == "falling") parts_[i].fate = "aloft";
  live_.clear();
}

}  // namespace talvor
