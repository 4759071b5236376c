// What the 3D view is told: the host's description of what each vessel would
// draw, its pose and levels, and the deck's looks, sent again only when they
// change and numbered so that a later one replaces the earlier.
#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>

#include "scene.h"
#include "sse.h"
#include "support/sim_world.h"

using namespace std::chrono_literals;
using nlohmann::json;

namespace {

class Scene : public ::testing::Test, public testworld::SimWorld {
 protected:
  Scene() : SimWorld("talvor_scene") {
    start();
    loadScenarioFile(std::string(TALVOR_SOURCE_DIR) + "/scenarios/default.scn");
  }
  OBJHANDLE handle(const char* name) { return oapiGetVesselByName(name); }

  // The look messages posted since the last call, in order.
  std::vector<json> messages(deck::Outbox& from, deck::Outbox::Cursor& at) {
    std::vector<json> got;
    for (auto& f : sse::parse(from.take(at, 0ms, SIZE_MAX)))
      if (f.event == "look") got.push_back(json::parse(f.data));
    return got;
  }
  // The latest look message of each vessel since the last call.
  std::map<std::string, json> looks() {
    std::map<std::string, json> got;
    for (json& m : messages(out, cursor)) got[m["name"].get<std::string>()] = m;
    return got;
  }

  deck::Outbox out;
  deck::Outbox::Cursor cursor;
  deck::SceneFeed feed;
};

TEST_F(Scene, TheHostDescribesThePadItsLauncherAndTheirMovingParts) {
  host::VesselLook pad = host::describeVessel(handle("PadTa"));
  ASSERT_EQ(pad.meshes.size(), 1u);
  EXPECT_EQ(pad.meshes[0].name, "Talvor/padta");
  ASSERT_EQ(pad.attachments.size(), 1u);
  EXPECT_FALSE(pad.attachments[0].toParent);
  EXPECT_EQ(pad.attachments[0].peer, "Talvor-C");
  EXPECT_NEAR(pad.attachments[0].pos.y, -35.6, 1e-9);
  ASSERT_EQ(pad.exhausts.size(), 4u);  // the floodlight beams
  for (const auto& e : pad.exhausts) {
    EXPECT_EQ(e.texture, "KELD\\Lux");
    EXPECT_DOUBLE_EQ(e.length, 80);
    EXPECT_DOUBLE_EQ(e.width, 5);
    EXPECT_EQ(e.thruster, 0);
  }
  // Four sequences: the lowest arm, the two upper arms, four clamps, the middle arm.
  ASSERT_EQ(pad.anims.size(), 4u);
  ASSERT_EQ(pad.anims[2].comps.size(), 4u);
  const host::LookComponent& arm = pad.anims[0].comps[0];
  EXPECT_EQ(arm.type, MGROUP_TRANSFORM::ROTATE);
  EXPECT_NEAR(arm.ref.y, -24.0, 1e-9);
  EXPECT_NEAR(arm.vec.y, 1.0, 1e-9);
  EXPECT_NEAR(arm.angle, 1.047, 1e-6);
  EXPECT_EQ(arm.groups, (std::vector<UINT>{83, 93, 167, 231, 18}));
  EXPECT_EQ(arm.parent, -1);

  host::VesselLook lv = host::describeVessel(handle("Talvor-C"));
  EXPECT_EQ(lv.meshes[0].name, "talvor\\ts1");
  EXPECT_NEAR(lv.meshes[1].ofs.z - lv.meshes[0].ofs.z, 21.355, 1e-9);
  ASSERT_FALSE(lv.attachments.empty());
  EXPECT_TRUE(lv.attachments[0].toParent);
  EXPECT_EQ(lv.attachments[0].peer, "PadTa");
  // Venting on the pad: the vent record, its thruster found.
  auto vent = std::find_if(lv.streams.begin(), lv.streams.end(),
                           [](const host::LookStream& s) { return s.spec.srcsize == 0.7 && s.spec.srcrate == 300; });
  ASSERT_NE(vent, lv.streams.end());
  EXPECT_GE(vent->thruster, 0);
  EXPECT_EQ(vent->spec.levelmap, PARTICLESTREAMSPEC::LVL_PSQRT);
  for (const auto& e : lv.exhausts) EXPECT_GE(e.thruster, 0);

  // The pose: the pad 44.6 m above the ground, standing still in the planet
  // frame; one level per thruster, stream and animation.
  host::VesselPose p0 = host::poseOf(handle("PadTa"));
  run(10);
  host::VesselPose p1 = host::poseOf(handle("PadTa"));
  EXPECT_NEAR(length(p1.pos) - host::planet::kRadius, 44.6, 0.5);
  EXPECT_LT(length(p1.pos - p0.pos), 1e-3);
  EXPECT_EQ(p1.animStates.size(), 4u);
  host::VesselPose lp = host::poseOf(handle("Talvor-C"));
  EXPECT_EQ(lp.thrusterLevels.size(), lv.thrusters.size());
  EXPECT_EQ(lp.streamLevels.size(), host::describeVessel(handle("Talvor-C")).streams.size());
  EXPECT_GT(lp.density, 1.0);
}

TEST_F(Scene, ALookIsSentWhenItChangesWithAHigherRevision) {
  feed.publishLooks(*sim, out);
  auto first = looks();
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first["PadTa"]["look"]["attach"][0]["peer"], "Talvor-C");
  feed.publishLooks(*sim, out);
  EXPECT_TRUE(looks().empty()) << "nothing changed, nothing sent";

  // Through lift-off: the pad's point is freed, so the pad gets a new look.
  json frame;
  std::map<std::string, json> latest = first;
  for (int i = 0; i < 130; ++i) {
    run(1);
    feed.publishLooks(*sim, out);
    for (auto& [name, m] : looks()) {
      EXPECT_GT(m["rev"].get<int>(), latest[name]["rev"].get<int>()) << name;
      if (m.contains("look")) latest[name] = m;
      else latest[name]["rev"] = m["rev"];
      const json set = m.value("delta", json::object()).value("set", json::object());
      for (const auto& [key, value] : set.items()) latest[name]["look"][key] = value;
    }
  }
  EXPECT_EQ(latest["PadTa"]["look"]["attach"][0]["peer"], "");
  EXPECT_GT(latest["PadTa"]["rev"].get<int>(), first["PadTa"]["rev"].get<int>());

  // The frame names the revision of each vessel's look and carries one level
  // per stream of it.
  frame = json::parse(feed.frameJson(*sim));
  deck::Outbox fresh;
  deck::Outbox::Cursor at;
  deck::SceneFeed().publishLooks(*sim, fresh);
  for (json& m : messages(fresh, at)) latest[m["name"].get<std::string>()]["look"] = m["look"];
  EXPECT_EQ(frame["schema"], 2);
  for (const json& v : frame["v"]) {
    const json& m = latest[v["n"].get<std::string>()];
    EXPECT_EQ(v["rev"], m["rev"]);
    EXPECT_EQ(v["ps"].size(), m["look"]["streams"].size());
    EXPECT_EQ(v["an"].size(), m["look"]["anims"].size());
    EXPECT_EQ(v["q"].size(), 4u);
  }
}

// Through the contrail (28 to 70 km) its sets come and go many times a
// second: each change goes as a small delta, and a page that has only each
// vessel's latest whole look and the deltas after it rebuilds every look.
TEST_F(Scene, StreamsComeAndGoAsSmallDeltasFromWhichThePageRebuildsEachLook) {
  struct Kept {
    json whole;
    std::vector<json> deltas;
  };
  std::map<std::string, Kept> replay;  // what a replay keeps
  size_t contrailBytes = 0, contrailChanges = 0, wholeBytes = 0;
  auto height = [&] { return length(host::poseOf(handle("Talvor-C")).pos) - host::planet::kRadius; };
  for (int i = 0; i < 10000 && height() < 70e3; ++i) {
    run(0.05);
    feed.publishLooks(*sim, out);
    const bool contrail = height() > 28e3;
    for (json& m : messages(out, cursor)) {
      Kept& k = replay[m["name"].get<std::string>()];
      if (m.contains("look")) k = {m, {}};
      else k.deltas.push_back(m);
      if (contrail && m["name"] == "Talvor-C") {
        contrailBytes += m.dump().size(), contrailChanges += 1;
        if (m.contains("look")) wholeBytes = m.dump().size();
      }
    }
  }
  ASSERT_GE(height(), 70e3);
  EXPECT_GT(contrailChanges, 30u);
  ASSERT_GT(wholeBytes, 0u) << "no whole look sent in the contrail";
  EXPECT_LT(contrailBytes, contrailChanges * wholeBytes / 4) << contrailChanges << " changes";

  // The page's rule, as web/deck/scene/view.js applies it.
  for (auto& [name, k] : replay) {
    json look = k.whole["look"];
    int rev = k.whole["rev"];
    for (const json& d : k.deltas) {
      ASSERT_EQ(d["base"], rev) << name;
      const json set = d["delta"].value("set", json::object());
      for (const auto& [key, value] : set.items()) look[key] = value;
      json streams = json::array();
      for (const json& s : look["streams"])
        if (!d["delta"].contains("drop") || std::find(d["delta"]["drop"].begin(), d["delta"]["drop"].end(), s["id"]) ==
                                                d["delta"]["drop"].end())
          streams.push_back(s);
      for (const json& s : d["delta"].value("add", json::array())) streams.push_back(s);
      look["streams"] = streams;
      rev = d["rev"];
    }
    k.whole["look"] = look;
  }
  deck::Outbox fresh;
  deck::Outbox::Cursor at;
  deck::SceneFeed().publishLooks(*sim, fresh);
  for (json& m : messages(fresh, at)) EXPECT_EQ(replay[m["name"].get<std::string>()].whole["look"], m["look"]) << m["name"];
}

}  // namespace
