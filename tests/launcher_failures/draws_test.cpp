// What a flight draws at scenario load: on the tests' calm clock nothing, in
// every variant and whether or not the countdown is long enough for a hold.
#include "failures_fixture.h"

using namespace failtest;

namespace {

TEST_F(Failures, CalmClockDrawsNoHoldAndNoFailureInAnyVariant) {
  for (char v : std::string("MCHELSB")) {
    for (double met : {-600.0, -0.5}) {  // with and without a hold draw
      SCOPED_TRACE(std::string(1, v) + " at MET " + std::to_string(met));
      Launcher* lc = launch(v, "", calm::kClock, met);
      ASSERT_NE(lc, nullptr);
      EXPECT_EQ(lc->holdTime, 0);
      EXPECT_EQ(lc->holdShift, 0);
      EXPECT_EQ(lc->s0FailTime, Launcher::kNoFailure);
      EXPECT_EQ(lc->s1FailTime, Launcher::kNoFailure);
      EXPECT_GT(lc->s0Draw, 0);
      EXPECT_GT(lc->s1Draw, 0);
    }
  }
}

// A chance that is not a number is read as a missing one (with a log line
// naming the file and item); infinity must not make a certain failure.
TEST_F(Failures, ChanceThatIsNotANumberIsReadAsMissing) {
  for (const char* value : {"inf", "nan", "-inf"}) {
    SCOPED_TRACE(value);
    Launcher* lc = launch('C', std::string("COUNTDOWN_STOP = ") + value + "\nS0_FAILURE = " + value + "\n",
                          calm::kClock, -600);
    ASSERT_NE(lc, nullptr);
    EXPECT_EQ(lc->countdownStop, 0);
    EXPECT_EQ(lc->s0Failure, 0);
    EXPECT_EQ(lc->holdTime, 0);
    EXPECT_EQ(lc->s0FailTime, Launcher::kNoFailure);
    EXPECT_TRUE(logged("Talvor_C\\failures.cfg: S0_FAILURE is not a number and is read as 0"));
  }
}

// A launcher the host makes without scenario lines has drawn nothing: armed on
// the ground at MET 0 it must not take that for a failure in second 0.
TEST_F(Failures, LauncherMadeWithoutScenarioNeverFails) {
  start();
  host::InputError err;
  ASSERT_NE(sim->createVessel("X", "Talvor_C", testworld::landedAt(-80.6, 28.6, 90), &err), nullptr) << err.what();
  sim->pressKeys({OAPI_KEY_P});
  for (int i = 0; i < 100; ++i) sim->step();
  EXPECT_NE(testworld::vessel("X"), nullptr);
  EXPECT_EQ(testworld::vessel("wreck"), nullptr);
}

}  // namespace
