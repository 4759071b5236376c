// What the deck's 3D view draws, as two kinds of message: a vessel's look
// (meshes, attachments, thrusters and flames, particle streams, lights,
// animations), sent when the vessel appears or its look changes, each with a
// revision that replaces the last; and the small per-frame scene that rides in
// the state (pose, levels, animation states). docs/stream.md has the schema.
#pragma once

#include <map>
#include <string>

#include "hostsim.h"
#include "outbox.h"

namespace deck {

class SceneFeed {
 public:
  // Posts a "look" message for every vessel whose look is new or changed.
  void publishLooks(host::Simulation& sim, Outbox& out);
  // The scene part of the state: every vessel's pose and levels, with the
  // revision of the look they belong to.
  std::string frameJson(host::Simulation& sim) const;
  // A new world: every look is sent again.
  void clear() { looks_.clear(); }

 private:
  struct Sent {
    std::string json;  // the look as last sent
    int rev = 0;
  };
  std::map<std::string, Sent> looks_;
  int lastRev_ = 0;  // revisions grow over the whole run, across worlds
};

// The state text with the scene added to it.
std::string withScene(const std::string& stateJson, const std::string& sceneJson);

}  // namespace deck
