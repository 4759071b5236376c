// Countdown holds: the mission clock stands still for the drawn time with the
// cause on the debug line, and lift-off moves by as much; a scrub ends the
// countdown for good.
#include <cmath>

#include "failures_fixture.h"

using namespace failtest;

namespace {

constexpr double kFrame = 0.02 + 1e-6;  // s

struct HoldCase {
  int64_t clock;  // draws a hold 20 to 50 s before lift-off, lasting 5 to 20 s
  const char* message;
};

TEST_F(Failures, HoldStopsTheClockForItsTimeWithItsCause) {
  const HoldCase cases[] = {
      {1700000022, "COUNTDOWN HOLDING : LAUNCH PAD PROBLEM"},
      {1700000186, "COUNTDOWN HOLDING : ELECTRICAL FAILURE"},
      {1700000261, "COUNTDOWN HOLDING : HIGH PRESSURE VALUE"},
      {1700000324, "COUNTDOWN HOLDING : MAIN TANK LEAK"},
  };
  for (const HoldCase& c : cases) {
    SCOPED_TRACE(c.message);
    Launcher* lc = launch('C', "COUNTDOWN_STOP = 100\n", c.clock, -60);
    ASSERT_NE(lc, nullptr);
    const double holdTime = lc->holdTime;
    ASSERT_GE(holdTime, 5);
    ASSERT_LE(holdTime, 20);
    const double held = flyToHold();
    EXPECT_EQ(std::floor(held), -lc->holdAt);
    EXPECT_EQ(sim->debugString(), c.message);

    // The message goes with the last second of the hold; the clock stands
    // still throughout (but for a frame where it sits on the whole second).
    run(holdTime - 1.1);
    EXPECT_NEAR(lc->met, held, kFrame);
    EXPECT_EQ(sim->debugString(), c.message);
    run(0.2);
    EXPECT_NEAR(lc->met, held, kFrame);
    EXPECT_EQ(sim->debugString(), "");

    // Then it runs on, holdTime behind the clock that started at -60 s.
    run(2);
    EXPECT_NEAR(lc->met, sim->simTime() - 60 - holdTime, 0.03);
  }
}

struct ScrubCase {
  const char* what;
  const char* chances;
  int64_t clock;
  const char* message;
  bool makesSafe;  // a hold within 10 s of lift-off removes the engines
};

TEST_F(Failures, ScrubEndsTheCountdownForGood) {
  const ScrubCase cases[] = {
      {"scrub drawn", "COUNTDOWN_STOP = 100\nSCRUB = 100\n", 1700000003, "COUNTDOWN HOLDING : LAUNCH PAD PROBLEM",
       false},
      {"hold at T-3", "COUNTDOWN_STOP = 100\n", 1700000016, "COUNTDOWN HOLDING : ELECTRICAL FAILURE", true},
  };
  for (const ScrubCase& c : cases) {
    SCOPED_TRACE(c.what);
    Launcher* lc = launch('C', c.chances, c.clock, -60);
    ASSERT_NE(lc, nullptr);
    EXPECT_EQ(lc->holdTime, 190);
    const double held = flyToHold();
    ASSERT_LT(held, 0);

    run(179.9);
    EXPECT_EQ(lc->autopilot, 1);
    run(0.2);
    EXPECT_EQ(lc->autopilot, 100);
    run(30);
    EXPECT_NEAR(lc->met, held, kFrame);
    EXPECT_EQ(sim->debugString(), c.message);
    EXPECT_LT(lc->GetAltitude(), 50);
    if (c.makesSafe) {
      EXPECT_EQ(lc->GetThrusterCount(), 0u);
      EXPECT_EQ(lc->thStage1[0], nullptr);
      EXPECT_EQ(lc->thVentUpper, nullptr);
    } else {
      EXPECT_GT(lc->GetThrusterCount(), 0u);
    }
  }
}

// A hold drawn for second 0 cannot start (the clock is never in that second
// before lift-off): it does not move the lift-off date either.
TEST_F(Failures, HoldThatCannotStartLeavesTheLiftOffDate) {
  Launcher* lc = launch('C', "COUNTDOWN_STOP = 100\n", 1700000012, -10);
  ASSERT_NE(lc, nullptr);
  ASSERT_EQ(lc->holdAt, 0);
  EXPECT_EQ(lc->holdTime, 0);
  flyTo(5);
  EXPECT_NEAR(sim->simTime(), 15, 0.03);
  EXPECT_NEAR((lc->launchMjd - 60000.5) * 86400, 10, 1e-3);
}

}  // namespace
