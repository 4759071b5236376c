// The countdown and altitude-speed windows: opened by [C] and [W], refreshed
// every frame, fed the countdown's status and holds, closed by their close box
// or by flight termination.
#include <cmath>
#include <cstdio>

#include "hud_fixture.h"
#include "ui.h"

using namespace hudtest;

namespace {

TEST_F(Hud, KeyCOpensTheCountdownWindowInLargeDigits) {
  Launcher* l = launch('C', "", calm::kClock, -600);
  l->autopilot = 0;  // the clock stands at -600 s
  sim->pressKeys({OAPI_KEY_C});
  const host::DialogRec* d = window(kCountdown);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->caption, "Countdown");
  const std::vector<std::pair<int, std::string>> controls = {
      {kTMinus, "COUNTDOWN HERE"}, {kHoldLeft, "HOLD HERE"}, {-1, "Launch Window"},
      {-1, "Countdown"},           {-1, "Mission Control"},  {kStatus, ""}};
  ASSERT_EQ(d->controls.size(), controls.size());
  for (size_t i = 0; i < controls.size(); ++i) {
    EXPECT_EQ(d->controls[i].id, controls[i].first);
    EXPECT_EQ(d->controls[i].text, controls[i].second);
    EXPECT_EQ(d->controls[i].cls, controls[i].first == -1 ? "Button" : "Static");
  }
  for (int id : {kTMinus, kHoldLeft}) {
    const host::FontRec* f = host::fontRecord(d->control(id)->font);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->face, "Arial");
    EXPECT_EQ(f->height, 40);
    EXPECT_EQ(f->pitchAndFamily, 0x20u);
  }

  sim->step();
  EXPECT_EQ(text(kCountdown, kTMinus), "T- 00:10:01");
  EXPECT_EQ(text(kCountdown, kHoldLeft), "03:00");

  // From 10 s on the key opens nothing.
  closeBox(kCountdown);
  l->met = 10;
  sim->pressKeys({OAPI_KEY_C});
  EXPECT_EQ(window(kCountdown), nullptr);
}

TEST_F(Hud, StatusFieldShowsTheCountdownMessages) {
  launch('C', "", calm::kClock, -599);
  sim->pressKeys({OAPI_KEY_C});
  sim->step();
  EXPECT_EQ(text(kCountdown, kStatus), "Final Weather Check");
  EXPECT_EQ(sim->debugString(), "Final Weather Check");
  flyTo(-539);
  EXPECT_EQ(text(kCountdown, kStatus), "Final Weather Check: GO!");
}

TEST_F(Hud, HoldKeepsTheCountdownWhileTheHoldTimeRunsDown) {
  // Draws a 60 s hold at T-100 s for its electrical-failure cause.
  Launcher* l = launch('C', "COUNTDOWN_STOP = 100\n", 1700006315, -300);
  ASSERT_EQ(l->holdAt, 100);
  ASSERT_EQ(l->holdTime, 60);
  sim->pressKeys({OAPI_KEY_C});
  flyTo(-101);
  EXPECT_EQ(text(kCountdown, kHoldLeft), "03:00");
  flyToHold();
  run(30.5);
  EXPECT_EQ(text(kCountdown, kTMinus), "T- 00:01:40");
  EXPECT_EQ(text(kCountdown, kHoldLeft), "02:29");
  EXPECT_EQ(text(kCountdown, kStatus), "COUNTDOWN HOLDING : ELECTRICAL FAILURE");
}

TEST_F(Hud, CountdownWindowHidesInTheFirstFrameAfterZero) {
  Launcher* l = launch('C', "", calm::kClock, -1);
  sim->pressKeys({OAPI_KEY_C});
  HWND h = window(kCountdown)->hwnd;
  for (int i = 0; i < 200 && l->met <= 0; ++i) {
    EXPECT_TRUE(IsWindowVisible(h)) << l->met;
    sim->step();
  }
  ASSERT_GT(l->met, 0);
  sim->step();  // this variant refreshes its windows before the clock advances
  EXPECT_FALSE(IsWindowVisible(h));
  EXPECT_NE(window(kCountdown), nullptr);  // hidden, not closed
}

TEST_F(Hud, KeyWShowsAltitudeAndInertialSpeed) {
  Launcher* l = launch('C', "", calm::kClock, -600);
  sim->pressKeys({OAPI_KEY_W});
  ASSERT_NE(window(kAltSpeed), nullptr);
  EXPECT_EQ(window(kAltSpeed)->caption, "Altitude - Speed");
  EXPECT_EQ(text(kAltSpeed, kAltitude), "Altitude: 8.000 km");
  EXPECT_EQ(text(kAltSpeed, kSpeed), "Speed: 0.000 m/s");
  sim->step();
  char want[64];
  std::snprintf(want, sizeof want, "Altitude: %.3f km", l->GetAltitude() / 1000);
  EXPECT_EQ(text(kAltSpeed, kAltitude), want);
  // Standing on the pad the vehicle turns with the Earth: several hundred m/s.
  VECTOR3 v;
  l->GetRelativeVel(oapiGetGbodyByName("Earth"), v);
  std::snprintf(want, sizeof want, "Velocity: %.0f m/s", length(v));
  EXPECT_EQ(text(kAltSpeed, kSpeed), want);
  EXPECT_GT(length(v), 300);
}

TEST_F(Hud, WindowProceduresOfEachVariant) {
  struct Case {
    char variant;
    std::vector<std::string> log;  // the close boxes of 101, then 103
    bool placeholdersOnW;          // opening 103 writes the placeholders into 101 again
  };
  const Case cases[] = {
      {'C', {"close window dlg1", "Destroy window 1", "Destroy window 2", "close window dlg2"}, false},
      {'M', {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variant);
    launch(c.variant, "", calm::kClock, -600);
    sim->pressKeys({OAPI_KEY_C});
    sim->step();
    sim->pressKeys({OAPI_KEY_W});
    EXPECT_EQ(text(kCountdown, kTMinus) == "COUNTDOWN HERE", c.placeholdersOnW) << text(kCountdown, kTMinus);
    closeBox(kCountdown);
    closeBox(kAltSpeed);
    EXPECT_EQ(window(kCountdown), nullptr);
    EXPECT_EQ(window(kAltSpeed), nullptr);
    std::vector<std::string> lines;
    for (const std::string& s : logLines())
      if (s.find("window") != std::string::npos) lines.push_back(s);
    EXPECT_EQ(lines, c.log);
  }
}

TEST_F(Hud, FlightTerminationClosesBothWindows) {
  // A first-stage failure in second 24: too early for a choice, the vehicle is destroyed.
  launch('C', "S0_FAILURE = 100\n", 1700000013, -10);
  sim->pressKeys({OAPI_KEY_C});
  sim->pressKeys({OAPI_KEY_W});
  ASSERT_NE(window(kAltSpeed), nullptr);
  flyUntilGone(60);
  ASSERT_EQ(launcher(), nullptr);
  EXPECT_EQ(window(kCountdown), nullptr);
  EXPECT_EQ(window(kAltSpeed), nullptr);
}

}  // namespace
