// Engine failures in flight: a first-stage failure in the first two minutes
// destroys the vehicle at once; a later one leaves ten seconds for [Y] (destroy
// now) or [J] (drop the failed stage); an upper-stage engine-out stops one engine.
#include <algorithm>
#include <cmath>

#include "failures_fixture.h"

using namespace failtest;
using testworld::vessel;

namespace {

constexpr const char* kS0 = "S0_FAILURE = 100\n";
constexpr int64_t kEarlyClock = 1700000013;  // first-stage failure in second 24 (C, L)
constexpr int64_t kLateClock = 1700000205;   // ... in second 128 (C, H), 148 (M)

struct EarlyCase {
  char variant;
  const char* crewVessel;  // present when the flight ends: it keeps the focus
  bool logsSteps;
};

TEST_F(Failures, EarlyFirstStageFailureMakesAWreckAtOnce) {
  const EarlyCase cases[] = {{'C', nullptr, true}, {'L', "orlenaSRcap", false}};
  const std::vector<std::string> steps = {"s0 fail true", "after th main 0", "holdforsd counting", "in if",
                                          "after boom"};
  for (const EarlyCase& c : cases) {
    SCOPED_TRACE(c.variant);
    ASSERT_NE(launch(c.variant, kS0, kEarlyClock, -10), nullptr);
    ASSERT_EQ(launcher()->s0FailTime, 24);
    if (c.crewVessel) {
      host::InputError err;
      ASSERT_NE(sim->createVessel(c.crewVessel, c.crewVessel, testworld::landedAt(15.2, 36.7, 0), &err), nullptr);
    }

    double lastMet = 0;
    VECTOR3 lastPos{}, lastVel{};
    for (int i = 0; i < 3000 && launcher(); ++i) {
      lastMet = launcher()->met;
      launcher()->GetGlobalPos(lastPos);
      launcher()->GetGlobalVel(lastVel);
      sim->step();
    }
    ASSERT_EQ(launcher(), nullptr);
    EXPECT_NEAR(lastMet, 24, 0.03);  // in the first frames of second 24

    VESSEL* wreck = vessel("wreck");
    ASSERT_NE(wreck, nullptr);
    EXPECT_STREQ(wreck->GetClassName(), "boom");
    VECTOR3 pos, vel;
    wreck->GetGlobalPos(pos);
    wreck->GetGlobalVel(vel);
    EXPECT_LT(length(pos - lastPos), length(lastVel) * sim->dt() + 0.5);
    EXPECT_LT(length(vel - lastVel), 1);
    EXPECT_EQ(oapiGetFocusObject() == wreck->GetHandle(), c.crewVessel == nullptr);

    std::vector<std::string> logged;
    for (const std::string& line : logLines())
      if (std::find(steps.begin(), steps.end(), line) != steps.end()) logged.push_back(line);
    EXPECT_EQ(logged, c.logsSteps ? steps : std::vector<std::string>{});
  }
}

TEST_F(Failures, LateFirstStageFailureWaitsTenSecondsForAnAnswer) {
  for (DWORD answer : {DWORD(0), DWORD(OAPI_KEY_Y), DWORD(OAPI_KEY_J)}) {
    SCOPED_TRACE(answer);
    Launcher* lc = launch('C', kS0, kLateClock, -10);
    ASSERT_NE(lc, nullptr);
    ASSERT_EQ(lc->s0FailTime, 128);
    flyTo(127);
    sim->pressKeys({OAPI_KEY_Y});  // no alarm, nothing to confirm
    sim->step();
    ASSERT_EQ(launcher(), lc);

    flyTo(128);
    ASSERT_TRUE(lc->mainFailAlarm);
    EXPECT_EQ(lc->GetThrusterGroupLevel(THGROUP_MAIN), 0);
    EXPECT_EQ(sim->debugString(), std::string(kMainAlarm) + "10.0");

    if (answer == 0) {
      run(5);
      EXPECT_EQ(sim->debugString(), std::string(kMainAlarm) + "5.0");
      EXPECT_NEAR(5 + flyUntilGone(10), 10, 0.03);
      EXPECT_EQ(sim->debugString(), std::string(kMainAlarm) + "0.0");
      EXPECT_NE(vessel("wreck"), nullptr);
    } else if (answer == OAPI_KEY_Y) {
      sim->pressKeys({OAPI_KEY_Y});
      ASSERT_NE(vessel("wreck"), nullptr);
      EXPECT_EQ(oapiGetFocusObject(), vessel("wreck")->GetHandle());
      sim->step();
      EXPECT_EQ(launcher(), nullptr);
    } else {
      // The failed stage goes; the rest of the failure second does not raise
      // the alarm again on the upper stage, which flies on.
      sim->pressKeys({OAPI_KEY_J});
      EXPECT_EQ(lc->stage, 1);
      EXPECT_FALSE(lc->mainFailAlarm);
      EXPECT_NE(vessel("Ts1"), nullptr);
      run(12);
      ASSERT_EQ(launcher(), lc);
      EXPECT_FALSE(lc->mainFailAlarm);
      EXPECT_EQ(vessel("wreck"), nullptr);
      EXPECT_GT(lc->GetThrusterGroupLevel(THGROUP_MAIN), 0);
    }
  }
}

// With the boosters still on, [J] drops them; only M takes that as the answer.
TEST_F(Failures, BoosterDropAnswersTheAlarmOnlyWhereTheVariantSaysSo) {
  for (char v : {'H', 'M'}) {
    SCOPED_TRACE(v);
    Launcher* lc = launch(v, kS0, kLateClock, -10, true);
    ASSERT_NE(lc, nullptr);
    flyTo(lc->s0FailTime + 2);
    ASSERT_TRUE(lc->mainFailAlarm);
    ASSERT_TRUE(lc->boostersOn);
    sim->pressKeys({OAPI_KEY_J});
    EXPECT_FALSE(lc->boostersOn);
    EXPECT_EQ(lc->stage, 0);
    EXPECT_EQ(lc->mainFailAlarm, v == 'H');
    flyUntilGone(10);
    EXPECT_EQ(launcher() == nullptr, v == 'H');
  }
}

struct EngineOutCase {
  char variant;
  double failTime;  // s, drawn on the clock below, while the second stage burns
  int engine;       // 1-based, as the alarm names it
  bool logsDraws;
  bool reachesOrbit;  // on the engines left (one of two is too few)
};

TEST_F(Failures, UpperStageEngineOutStopsOneEngineUntilCutoff) {
  const EngineOutCase cases[] = {{'C', 238, 4, false, true}, {'E', 272, 2, true, false}};
  for (const EngineOutCase& c : cases) {
    SCOPED_TRACE(c.variant);
    Launcher* lc = launch(c.variant, "S1_FAILURE = 100\n", 1700000073, -10);
    ASSERT_NE(lc, nullptr);
    ASSERT_EQ(lc->s1FailTime, c.failTime);
    ASSERT_EQ(lc->failEngineIndex, c.engine - 1);
    const std::vector<std::string> draws = logLines("countdownstop ");
    if (c.logsDraws) {
      ASSERT_EQ(draws.size(), 1u);
      EXPECT_NE(draws[0].find(" countdownwait 0 s0fail "), std::string::npos) << draws[0];
      EXPECT_NE(draws[0].find(" s0fail-time -100000000 s1fail-time " + std::to_string(int(c.failTime))),
                std::string::npos)
          << draws[0];
    } else {
      EXPECT_TRUE(draws.empty());
    }

    const int n = lc->vd.stage2.nEngines;
    flyTo(c.failTime - 0.5);
    ASSERT_EQ(lc->stage, 1);
    for (int i = 0; i < n; ++i) EXPECT_GT(lc->GetThrusterLevel(lc->thMain2[i]), 0) << i;
    flyTo(c.failTime);
    sim->step();  // the failure step may come before the clock in the frame
    const std::string alarm = "MASTER ALARM! - ENGINE N\xB0" + std::to_string(c.engine) + " FAILURE";
    for (int pass = 0; pass < 2; ++pass, run(5)) {
      EXPECT_TRUE(lc->engineOut);
      EXPECT_EQ(sim->debugString(), alarm);
      for (int i = 0; i < n; ++i) EXPECT_EQ(lc->GetThrusterLevel(lc->thMain2[i]) == 0, i == c.engine - 1) << i;
    }

    // The remaining engines reach the cut-off, which ends the alarm; the clock
    // stopped there raises nothing again, even in the failure's second.
    if (!c.reachesOrbit) continue;
    for (int i = 0; i < 30000 && lc->autopilot == 1; ++i) sim->step();
    ASSERT_EQ(lc->autopilot, 100);
    EXPECT_FALSE(lc->engineOut);
    lc->s1FailTime = std::floor(lc->met);
    run(1);
    EXPECT_FALSE(lc->engineOut);
    EXPECT_EQ(sim->debugString(), "");
  }
}

}  // namespace
