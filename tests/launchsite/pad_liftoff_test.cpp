// The pads with a launcher: clamp drive at and after lift-off, attach mode and
// manual detach, and PadTc's position record.
#include "launchsite_fixture.h"

using namespace lstest;

namespace {

class PadLiftoff : public LaunchSite {};

TEST_F(PadLiftoff, PadTcClampsFollowAltitudeAboveTwentyFourMetres) {
  OBJHANDLE pad = createLanded("PadTc", "TALVOR\\PadTc");
  ATTACHMENTHANDLE pt = nullptr;
  OBJHANDLE rocket = createRocket("R", &pt);
  hang(pad, rocket, pt);
  iface(pad)->SetAnimation(2, 0.7);
  sim->step();
  EXPECT_EQ(anim(pad, 2), 0.0);  // held: clamps shown closed

  ASSERT_TRUE(iface(rocket)->DelAttachment(pt));
  // Closed below 24 m, open over the next 6 m, and open from then on.
  const struct {
    double alt, shown;
  } cases[] = {{21.0, 0.0}, {27.0, 0.5}, {29.7, 0.95}, {31.0, 1.0}, {250e3, 1.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.alt);
    placeAt(rocket, c.alt);
    sim->step();
    EXPECT_NEAR(anim(pad, 2), c.shown, 0.002);
  }
  // The drive moves the shown clamps only; the sequence itself stays closed.
  EXPECT_EQ(animLine(save(), "PadTc", 2), "-2 0.0000");
}

// A saved countdown: the pad finds its launcher at post-creation; the arms keep
// moving and the clamps follow the launcher once it lets go.
TEST_F(PadLiftoff, ScenarioWithHeldLauncherDrivesClampsAfterRelease) {
  load(TALVOR_SOURCE_DIR "/tests/launchsite/data/padtc_held.scn");
  OBJHANDLE pad = oapiGetVesselByName("PadTc"), rocket = oapiGetVesselByName("R");
  ASSERT_NE(pad, nullptr);
  ASSERT_NE(rocket, nullptr);
  ATTACHMENTHANDLE pt = iface(rocket)->GetAttachmentHandle(true, 0);
  ASSERT_EQ(iface(pad)->GetAttachmentStatus(iface(pad)->GetAttachmentHandle(false, 0)), rocket);
  EXPECT_EQ(anim(pad, 2), 1.0);  // loaded open
  sim->step();
  EXPECT_EQ(anim(pad, 2), 0.0);  // but shown closed while the launcher stands on them
  EXPECT_NEAR(anim(pad, 0), 0.5 + 0.116 * sim->dt(), 1e-12);

  ASSERT_TRUE(iface(rocket)->DelAttachment(pt));
  placeAt(rocket, 27.0);
  sim->step();
  EXPECT_NEAR(anim(pad, 2), (iface(rocket)->GetAltitude() - 24.0) / 6.0, 1e-9);
  EXPECT_NEAR(anim(pad, 2), 0.5, 0.002);
  EXPECT_EQ(animLine(save(), "PadTc", 2), "2 1.0000");
}

TEST_F(PadLiftoff, LatchingPadsOpenClampsOverFirstSixMetresOfClimb) {
  for (const char* name : {"PadTa", "PadTb"}) {
    SCOPED_TRACE(name);
    start();
    int clamp = std::string(name) == "PadTb" ? 4 : 2;
    OBJHANDLE pad = createLanded(name, std::string("TALVOR\\") + name);
    ATTACHMENTHANDLE pt = nullptr;
    OBJHANDLE rocket = createRocket("R", &pt);
    hang(pad, rocket, pt);
    sim->step();
    ASSERT_TRUE(iface(rocket)->DelAttachment(pt));
    placeAt(rocket, 30.0);
    iface(pad)->SetAnimation(clamp, 0.25);
    sim->step();  // first free step: altitude latched, clamps untouched
    double h0 = iface(rocket)->GetAltitude();
    EXPECT_EQ(anim(pad, clamp), 0.25);
    placeAt(rocket, h0 + 3.0);
    sim->step();
    double h = iface(rocket)->GetAltitude();
    EXPECT_NEAR(anim(pad, clamp), (h - h0) / 6.0, 1e-9);
    EXPECT_NEAR(anim(pad, clamp), 0.5, 0.002);

    // After a reload in flight nothing hangs on the pad: the drive stays off.
    std::string scn = save();
    EXPECT_EQ(animLine(scn, name, clamp), "-2 0.0000");
    reload(scn);
    pad = oapiGetVesselByName(name);
    rocket = oapiGetVesselByName("R");
    ASSERT_NE(pad, nullptr);
    ASSERT_NE(rocket, nullptr);
    placeAt(rocket, 100.0);
    run(0.1);
    EXPECT_EQ(anim(pad, clamp), 0.0);
  }
}

// A real launch: the launcher puts up its pad, lifts off and climbs far past
// the clamps' travel. Every moving part of the pad stays within its range,
// shown and saved.
TEST_F(PadLiftoff, PadStatesStayInRangeThroughALaunchToOrbit) {
  load(TALVOR_SOURCE_DIR "/scenarios/default.scn");
  run(400.0);  // lift-off at 120 s, then well over 100 km up
  OBJHANDLE pad = oapiGetVesselByName("PadTa");
  OBJHANDLE launcher = oapiGetVesselByName("Talvor-C");
  ASSERT_NE(pad, nullptr);
  ASSERT_NE(launcher, nullptr);
  ASSERT_GT(iface(launcher)->GetAltitude(), 100e3);
  for (UINT i = 0; i < host::animationCount(iface(pad)); ++i) {
    EXPECT_GE(anim(pad, i), 0.0) << "animation " << i;
    EXPECT_LE(anim(pad, i), 1.0) << "animation " << i;
  }
  EXPECT_EQ(anim(pad, 2), 1.0);  // the clamps open
  const std::string scn = save();
  for (int i = 0; i < 4; ++i) {
    std::istringstream line(animLine(scn, "PadTa", i));
    int state = 0;
    double pos = -1.0;
    ASSERT_TRUE(line >> state >> pos) << "ANIM_" << i << " in\n" << scn;
    EXPECT_TRUE(state == -2 || state == -1 || state == 1 || state == 2) << "ANIM_" << i;
    EXPECT_GE(pos, 0.0) << "ANIM_" << i;
    EXPECT_LE(pos, 1.0) << "ANIM_" << i;
  }
}

TEST_F(PadLiftoff, DriveStopsWhenLauncherIsGone) {
  OBJHANDLE pad = createLanded("PadTc", "TALVOR\\PadTc");
  ATTACHMENTHANDLE pt = nullptr;
  OBJHANDLE rocket = createRocket("R", &pt);
  hang(pad, rocket, pt);
  sim->step();
  iface(rocket)->DelAttachment(pt);
  placeAt(rocket, 27.0);
  sim->step();
  EXPECT_GT(anim(pad, 2), 0.4);
  oapiDeleteVessel(rocket);
  sim->step();  // the vessel goes at the end of this frame
  ASSERT_FALSE(oapiIsVessel(rocket));
  double shown = anim(pad, 2);
  run(0.1);
  EXPECT_EQ(anim(pad, 2), shown);
}

TEST_F(PadLiftoff, AttachModeShowsPointAndShiftNumpad0Detaches) {
  OBJHANDLE pad = createLanded("PadTa", "TALVOR\\PadTa");
  ATTACHMENTHANDLE pt = nullptr;
  OBJHANDLE rocket = createRocket("R", &pt);
  hang(pad, rocket, pt);
  sim->step();
  ATTACHMENTHANDLE padPoint = iface(pad)->GetAttachmentHandle(false, 0);

  press(pad, {OAPI_KEY_LSHIFT, OAPI_KEY_NUMPAD0});  // attach mode off: nothing
  EXPECT_EQ(iface(pad)->GetAttachmentStatus(padPoint), rocket);

  press(pad, {OAPI_KEY_A});
  sim->step();
  EXPECT_EQ(sim->debugString(), "");  // the switching step shows nothing
  sim->step();
  EXPECT_EQ(sim->debugString(), "Attach:pad:pad");

  // Selection stays on the one point whichever way it is moved.
  press(pad, {OAPI_KEY_RSHIFT, OAPI_KEY_NUMPAD4});
  press(pad, {OAPI_KEY_LSHIFT, OAPI_KEY_NUMPAD6});
  sim->step();
  EXPECT_EQ(sim->debugString(), "Attach:pad:pad");

  press(pad, {OAPI_KEY_RSHIFT, OAPI_KEY_NUMPAD0});
  EXPECT_EQ(iface(pad)->GetAttachmentStatus(padPoint), nullptr);
  EXPECT_EQ(iface(rocket)->GetAttachmentStatus(pt), nullptr);

  // The pad latches as at a real lift-off, then follows the climb.
  iface(pad)->SetAnimation(2, 0.25);
  sim->step();
  double h0 = iface(rocket)->GetAltitude();
  EXPECT_EQ(anim(pad, 2), 0.25);
  placeAt(rocket, h0 + 1.5);
  sim->step();
  EXPECT_NEAR(anim(pad, 2), (iface(rocket)->GetAltitude() - h0) / 6.0, 1e-9);

  // With a capture range of 0 m nothing is picked up again.
  press(pad, {OAPI_KEY_LSHIFT, OAPI_KEY_NUMPAD0});
  EXPECT_EQ(iface(pad)->GetAttachmentStatus(padPoint), nullptr);

  press(pad, {OAPI_KEY_A});
  sim->step();
  EXPECT_EQ(sim->debugString(), "");
}

TEST_F(PadLiftoff, PadTcAppendsItsPositionOnEveryAPress) {
  OBJHANDLE pad = create("PadTc", "TALVOR\\PadTc", landedAt(-80.63126, 28.5419, 270));
  OBJHANDLE other = createLanded("PadTa", "TALVOR\\PadTa");
  press(other, {OAPI_KEY_A});  // other pads keep no record
  press(pad, {OAPI_KEY_A});
  press(pad, {OAPI_KEY_A});
  std::ifstream in(dir / "TALVORs" / "vs.txt");
  ASSERT_TRUE(in.good());
  std::vector<std::pair<std::string, std::string>> items;
  std::string line;
  std::regex item("^\\s*(\\w+)\\s*=\\s*(\\S+)\\s*$");
  while (std::getline(in, line)) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(line, m, item)) << line;
    items.push_back({m[1], m[2]});
  }
  const char* order[] = {"flag", "status", "lng", "lat", "hdg", "lng", "lat"};
  ASSERT_EQ(items.size(), 14u);
  for (size_t i = 0; i < items.size(); ++i) EXPECT_EQ(items[i].first, order[i % 7]);
  EXPECT_EQ(items[1].second, "1");
  EXPECT_NEAR(std::stod(items[2].second), -80.63126 * RAD, 1e-6);
  EXPECT_NEAR(std::stod(items[3].second), 28.5419 * RAD, 1e-6);
  EXPECT_NEAR(std::stod(items[4].second), 270 * RAD, 1e-6);
  EXPECT_EQ(items[5].second.size() - items[5].second.find('.') - 1, 30u);
  EXPECT_NEAR(std::stod(items[5].second), -80.63126 * RAD, 1e-12);
  EXPECT_NEAR(std::stod(items[6].second), 28.5419 * RAD, 1e-12);
}

}  // namespace
