// The crew access tower's arm placement and motion.
#include "launchsite_fixture.h"

using namespace lstest;

namespace {

class Tower : public LaunchSite {};

// Message 3 with a pointer to a double sets the shown arm (animation 1) to that value directly.
// The sequence's own state stays closed at 0, so nothing moves afterwards, the save keeps "-2
// 0.0000", and a reload shows the arm at 0.
TEST_F(Tower, ArmPlacementMovesTheShownArmOnly) {
  OBJHANDLE t = createLanded("CrossWayA", "TALVOR\\CrossWayA");
  double arm = 0.357;
  EXPECT_EQ(send(t, 3, &arm), 0);
  arm = 0.9;  // read during the call only
  EXPECT_EQ(anim(t, 1), 0.357);
  run(1.0);
  EXPECT_EQ(anim(t, 1), 0.357);
  EXPECT_EQ(anim(t, 0), 0.0);
  std::string scn = save();
  EXPECT_EQ(animLine(scn, "CrossWayA", 1), "-2 0.0000");
  reload(scn);
  EXPECT_EQ(anim(oapiGetVesselByName("CrossWayA"), 1), 0.0);
}

// K starts the arm sequence from its own saved position 0, not from the placed 0.46. One step
// therefore shows only 0.018 × dt.
TEST_F(Tower, KeyAfterPlacementMovesArmFromItsOwnPosition) {
  OBJHANDLE t = createLanded("CrossWayA", "TALVOR\\CrossWayA");
  double arm = 0.46;
  send(t, 3, &arm);
  press(t, {OAPI_KEY_K});
  sim->step();
  EXPECT_NEAR(anim(t, 1), 0.018 * sim->dt(), 1e-12);
}

TEST_F(Tower, MessagesAndNullContext) {
  OBJHANDLE t = createLanded("CrossWayA", "TALVOR\\CrossWayA");
  // Message 3 without a value, message 4 and message 0 each return 0 and move neither animation.
  EXPECT_EQ(send(t, 3, nullptr), 0);  // no value: ignored
  EXPECT_EQ(send(t, 4), 0);
  EXPECT_EQ(send(t, 0), 0);
  sim->step();
  EXPECT_EQ(anim(t, 0), 0.0);
  EXPECT_EQ(anim(t, 1), 0.0);

  // Message 2 opens only the arm sequence (1) at 0.018 per second, and the tower sequence (0)
  // stays put.
  send(t, 2);
  sim->step();
  EXPECT_NEAR(anim(t, 1), 0.018 * sim->dt(), 1e-12);
  EXPECT_EQ(anim(t, 0), 0.0);

  // Message 1 while the tower is already away: opening for one step, then open.
  reload(withAnimLines(save(), "CrossWayA", 0, {"ANIM_0 2 1.0000"}));
  t = oapiGetVesselByName("CrossWayA");
  send(t, 1);
  EXPECT_EQ(animLine(save(), "CrossWayA", 0), "1 1.0000");
  sim->step();
  EXPECT_EQ(animLine(save(), "CrossWayA", 0), "2 1.0000");
  EXPECT_EQ(anim(t, 0), 1.0);
}

// With no attachment point on either side, pressing A never turns on the attach display, so the
// debug string stays empty.
TEST_F(Tower, HasNoAttachmentPointAndNoAttachMode) {
  OBJHANDLE t = createLanded("CrossWayA", "TALVOR\\CrossWayA");
  EXPECT_EQ(iface(t)->AttachmentCount(false) + iface(t)->AttachmentCount(true), 0u);
  press(t, {OAPI_KEY_A});
  run(0.1);
  EXPECT_EQ(sim->debugString(), "");
}

}  // namespace
