// The launcher's keys: the three target boxes behind [A], the instructions
// toggle, and which command a chord of keys runs.
#include "countdown_fixture.h"

using namespace cdtest;

namespace {

TEST_F(Countdown, ATakesApogeePerigeeAndInclinationInTurn) {
  talvor::Launcher* lc = load(scenario("C", ""));
  ASSERT_NE(lc, nullptr);
  for (const char* answer : {"300", "200.5", "51.6"}) {
    sim->queueInputAnswer(answer);
    sim->pressKeys({OAPI_KEY_A});
  }
  EXPECT_DOUBLE_EQ(lc->tgtApogee, 300000);
  EXPECT_DOUBLE_EQ(lc->tgtPerigee, 200500);
  EXPECT_DOUBLE_EQ(lc->tgtInc, 51.6 * kRad);
  EXPECT_EQ(countEvents(host::Event::InputBox, "open: Please input APA in [km]"), 1);
  EXPECT_EQ(countEvents(host::Event::InputBox, "open: Please input PEA in [km] - Please be sure that PEA<=APA"), 1);
  // The third box names the site latitude as the least inclination reachable.
  EXPECT_EQ(countEvents(host::Event::InputBox,
                        "open: Please input target inclination in [deg] - (+Northward -Southward) - Minimum = 28.600"),
            1);

  // The fourth press starts over; text that is not a number stores 0, as typed.
  sim->queueInputAnswer("abc");
  sim->pressKeys({OAPI_KEY_A});
  EXPECT_EQ(lc->tgtApogee, 0.0);
  EXPECT_EQ(countEvents(host::Event::InputBox, "refused"), 0);

  // A box left unanswered still moves on to the next one.
  sim->pressKeys({OAPI_KEY_A});
  sim->pressKeys({OAPI_KEY_A});
  EXPECT_EQ(lc->inputStep, 0);
}

TEST_F(Countdown, DTogglesTheInstructionsUntilArming) {
  talvor::Launcher* lc = load(scenario("C", ""));
  ASSERT_NE(lc, nullptr);
  ASSERT_NE(lc->hNote, nullptr);
  const int shown = countEvents(host::Event::Annotation, "[P] = Activate Launch Autopilot");
  EXPECT_EQ(shown, 1);
  sim->pressKeys({OAPI_KEY_D});
  EXPECT_FALSE(lc->noteShown);
  EXPECT_EQ(sim->events().back().kind, host::Event::Annotation);
  EXPECT_EQ(sim->events().back().text, "");
  sim->pressKeys({OAPI_KEY_D});
  EXPECT_TRUE(lc->noteShown);
  EXPECT_EQ(countEvents(host::Event::Annotation, "[P] = Activate Launch Autopilot"), 2);

  sim->pressKeys({OAPI_KEY_P});  // arming removes the annotation for good
  EXPECT_EQ(lc->hNote, nullptr);
  const size_t before = sim->events().size();
  sim->pressKeys({OAPI_KEY_D});
  EXPECT_EQ(sim->events().size(), before);
}

TEST_F(Countdown, GSwitchesTheGuidanceUntilLiftOff) {
  talvor::Launcher* lc = load(scenario("C", "  MET -20\n  AP 1\n"));
  ASSERT_NE(lc, nullptr);
  EXPECT_EQ(lc->guidanceMode, 0);
  sim->pressKeys({OAPI_KEY_G});
  EXPECT_EQ(lc->guidanceMode, 1);
  sim->step();  // the debug line is shown at the end of the frame
  EXPECT_EQ(countEvents(host::Event::Debug, "Guidance: unified powered flight"), 1);
  sim->pressKeys({OAPI_KEY_G});
  EXPECT_EQ(lc->guidanceMode, 0);
  sim->pressKeys({OAPI_KEY_G});
  flyTo(lc, -4);  // the engines are starting: the choice stands
  sim->pressKeys({OAPI_KEY_G});
  EXPECT_EQ(lc->guidanceMode, 1);
}

TEST_F(Countdown, ATargetEnteredAfterArmingIsCheckedForReachAgain) {
  talvor::Launcher* lc = load(scenario("C", "  MET -30\n  TGT_APOGEE 250000\n  TGT_PERIGEE 250000\n"
                                            "  TGT_INC 51.6\n  AP 1\n  GUIDANCE 1\n"));
  ASSERT_NE(lc, nullptr);
  ASSERT_EQ(lc->autopilot, 1);
  sim->queueInputAnswer("400");  // 400 x 250 km: still within reach
  sim->pressKeys({OAPI_KEY_A});
  EXPECT_EQ(lc->autopilot, 1);
  EXPECT_EQ(countEvents(host::Event::Log, "Target Orbit out of Reach"), 0);
  sim->queueInputAnswer("30000");  // 400 x 30000 km is far beyond it
  sim->pressKeys({OAPI_KEY_A});
  EXPECT_EQ(lc->autopilot, 0);
  EXPECT_EQ(countEvents(host::Event::Log, "Target Orbit out of Reach"), 1);

  // The explicit guidance keeps its own behaviour: no check.
  lc = load(scenario("C", "  MET -30\n  AP 1\n"));
  ASSERT_NE(lc, nullptr);
  sim->queueInputAnswer("30000");
  sim->pressKeys({OAPI_KEY_A});
  EXPECT_EQ(lc->autopilot, 1);
}

TEST_F(Countdown, AChordRunsOnlyTheFirstCommandOfTheTable) {
  talvor::Launcher* lc = load(scenario("C", "  MET -30\n"));
  ASSERT_NE(lc, nullptr);
  sim->pressKeys({OAPI_KEY_LCONTROL, OAPI_KEY_P});  // left to the host
  sim->pressKeys({OAPI_KEY_RCONTROL, OAPI_KEY_P});
  EXPECT_EQ(lc->autopilot, 0);

  // [J] comes before [P]: the first stage goes, the autopilot stays off, and
  // letting go of one key of the chord does not jettison a second time.
  sim->pressKeys({OAPI_KEY_J, OAPI_KEY_P});
  EXPECT_EQ(lc->autopilot, 0);
  EXPECT_EQ(lc->stage, 1);
  EXPECT_EQ(countEvents(host::Event::VesselCreated, "TALVOR\\Talvor_s1"), 1);
  EXPECT_EQ(countEvents(host::Event::VesselCreated, "TALVOR\\Talvor_s3c"), 0);

  sim->pressKeys({OAPI_KEY_P});
  EXPECT_EQ(lc->autopilot, 1);
}

}  // namespace
