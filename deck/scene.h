// What the deck's 3D view draws, as two kinds of message: a vessel's look
// (meshes, attachments, thrusters and flames, particle streams, lights,
// animations), sent whole when the vessel appears and as a small delta when
// its look changes, each with a revision; and the small per-frame scene that rides in
// the state (pose, levels, animation states). docs/stream.md has the schema.
#pragma once

#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "hostsim.h"
#include "outbox.h"

namespace deck {

class SceneFeed {
 public:
  // Posts a "look" message for every vessel whose look is new or changed:
  // the whole look, or a delta from the one before.
  void publishLooks(host::Simulation& sim, Outbox& out);
  // The scene part of the state: every vessel's pose and levels, with the
  // revision of the look they belong to.
  std::string frameJson(host::Simulation& sim) const;
  // A new world: every look is sent again.
  void clear() { looks_.clear(); }

 private:
  struct Sent {
    nlohmann::json look;  // the look as last sent
    std::string text;     // and as text
    int rev = 0;
    size_t deltaBytes = 0;  // of the deltas sent since the whole look
  };
  std::map<std::string, Sent> looks_;
  int lastRev_ = 0;  // revisions grow over the whole run, across worlds
};

// The state text with the scene added to it.
std::string withScene(const std::string& stateJson, const std::string& sceneJson);

}  // namespace deck
