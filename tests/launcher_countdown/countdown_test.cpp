// The armed countdown: the clock, its status line, the signals to the pad, the
// trench effects, the engine ramp and the release from the pad; a second [P];
// and a countdown saved halfway and flown on from the saved file.
#include <regex>

#include "countdown_fixture.h"

using namespace cdtest;

namespace {

// PadTa's sequences: the lower arm (message 1), the upper arms (2), the middle arm (3).
constexpr UINT kLowerArm = 0, kUpperArms = 1, kMiddleArm = 3;

TEST_F(Countdown, TenMinutesFromArmingToLiftOff) {
  talvor::Launcher* lc = load(scenario("C", "  LAUNCH_SITE 1\n  MET -600\n  AP 1\n"), 0.05);
  ASSERT_NE(lc, nullptr);
  EXPECT_EQ(lc->hNote, nullptr);  // arming removed the key instructions
  EXPECT_TRUE(lc->noteDeleted);

  // The lift-off date is fixed at arming and written for the later stages.
  EXPECT_NEAR(lc->launchMjd, 60000.5 + 600 / 86400.0, 1e-9);
  std::ifstream in(dir / "Talvor_C" / "launchtime.ini");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::smatch m;
  ASSERT_TRUE(std::regex_search(text, m, std::regex("Launch MJD\\s*=\\s*([0-9.]+)"))) << text;
  EXPECT_NEAR(std::stod(m[1]), lc->launchMjd, 1e-6);

  sim->step();
  EXPECT_NEAR(lc->met, -600 + 0.05, 1e-4);
  EXPECT_EQ(sim->debugString(), "Final Weather Check");

  struct Watch {
    UINT seq;
    double signalAt;  // s
    double firstMove = 1e9;
  } arms[] = {{kLowerArm, -52}, {kMiddleArm, -28}, {kUpperArms, -4}};
  double releasedAt = 1e9, rampStart = 1e9;
  bool closedByHand = false;
  while (lc->met < 5) {
    const double capBefore = lc->capMsgTimer;
    sim->step();
    // With no payload the stack could reach orbit on its upper stages from the
    // pad: the capability notice then clears the line for a second, later in
    // the same frames, about 4 s after arming.
    const bool capabilityClears = capBefore >= 0 && capBefore < 1.05 + 1e-9;
    if (lc->met < -540.001 && !capabilityClears) {
      ASSERT_EQ(sim->debugString(), "Final Weather Check") << lc->met;
    }
    if (lc->met >= -539.999 && lc->met < -510) {
      ASSERT_EQ(sim->debugString(), "Final Weather Check: GO!") << lc->met;
    }
    for (Watch& w : arms)
      if (w.firstMove > 1e8 && anim("PadTa", w.seq) > 0) w.firstMove = lc->met;
    if (rampStart > 1e8 && lc->GetThrusterGroupLevel(THGROUP_MAIN) > 0) rampStart = lc->met;
    if (releasedAt > 1e8 && !padOf(lc)) releasedAt = lc->met;
    // Close the lower arm by hand once it is open: a message 1 sent again
    // later would swing it away again.
    if (!closedByHand && lc->met >= -40) {
      EXPECT_DOUBLE_EQ(anim("PadTa", kLowerArm), 1.0);
      oapiSetFocusObject(oapiGetVesselByName("PadTa"));
      sim->pressKeys({OAPI_KEY_K});
      oapiSetFocusObject(lc->GetHandle());
      closedByHand = true;
    }
    if (lc->met >= -3 && lc->met < -2.9) {
      // Site 1's trench takes the exhaust on the second pair of cloud emitters.
      EXPECT_EQ(lc->GetThrusterLevel(lc->thPadFlame[2]), 1.0);
      EXPECT_EQ(lc->GetThrusterLevel(lc->thPadFlame[3]), 1.0);
      EXPECT_EQ(lc->GetThrusterLevel(lc->thPadFlame[0]), 0.0);
    }
  }
  for (const Watch& w : arms) {
    EXPECT_GE(w.firstMove, w.signalAt) << w.seq;
    EXPECT_LE(w.firstMove, w.signalAt + 0.11) << w.seq;
  }
  EXPECT_EQ(anim("PadTa", kLowerArm), 0.0);  // it stayed where the hand put it
  EXPECT_NEAR(rampStart, -5, 0.06);
  EXPECT_NEAR(releasedAt, -1.39, 0.1);
  EXPECT_EQ(lc->attPad, nullptr);
  EXPECT_GT(lc->GetAltitude(), 30);  // climbing
  EXPECT_EQ(lc->GetThrusterLevel(lc->thPadFlame[2]), 0.0);
  for (int i = 0; i < lc->vd.nSignals; ++i) EXPECT_TRUE(lc->cdSignalFlags[i]) << i;
}

TEST_F(Countdown, TankLoadingAndStatusLineFollowTheClock) {
  struct Case {
    const char* variant;
    const char* lines;
    double met;        // s
    double tank;       // kg in the first stage
    const char* text;  // status line
  } cases[] = {
      {"C", "", -30000, 18, ""},
      {"C", "", -14700, 445000, ""},                 // half way along the loading line
      {"S", "", -14700, 222500, ""},
      {"M", "", -5300, 860000.0 * 21700 / 24600, "First Stage Propellant Tank at Launch Temperature"},
      {"C", "", -2200, 890000, ""},
      {"C", "", -1740, 890000, "GO/NO-GO check at Mission Control Center: GO!"},
      {"L", "  ORLENA\n", -85, 890000, "Crew members close and lock their visors"},
      {"S", "  ORLENA\n", -85, 445000, ""},           // S's crew flights have no such call
      {"B", "", -85, 890000, ""},                      // nor do uncrewed ones
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.variant) + " " + std::to_string(c.met));
    // Armed 6 s early: L, S and B with no payload could reach orbit on their
    // upper stages from the pad, and that notice holds the line for 5 s.
    talvor::Launcher* lc =
        load(scenario(c.variant, std::string(c.lines) + "  MET " + std::to_string(c.met - 6) + "\n  AP 1\n"), 0.01);
    ASSERT_NE(lc, nullptr);
    flyTo(lc, c.met);
    EXPECT_NEAR(lc->GetPropellantMass(lc->phStage1), c.tank, 1);
    EXPECT_EQ(sim->debugString(), c.text);
  }
}

TEST_F(Countdown, SecondPStopsTheCountdownForGood) {
  talvor::Launcher* lc = load(scenario("C", "  LAUNCH_SITE 1\n  MET -8\n  AP 0\n"));
  ASSERT_NE(lc, nullptr);
  for (int i = 0; i < 50; ++i) sim->step();
  EXPECT_EQ(lc->met, -8);  // not armed: the clock stands
  sim->pressKeys({OAPI_KEY_P});
  EXPECT_EQ(lc->autopilot, 1);
  flyTo(lc, -4);  // past the engine start
  EXPECT_GT(lc->GetThrusterGroupLevel(THGROUP_MAIN), 0);

  sim->pressKeys({OAPI_KEY_P});
  EXPECT_EQ(lc->autopilot, 100);
  EXPECT_TRUE(lc->GetNavmodeState(NAVMODE_KILLROT));
  const double stopped = lc->met;
  for (int i = 0; i < 500; ++i) sim->step();
  EXPECT_EQ(lc->met, stopped);
  EXPECT_EQ(lc->GetThrusterGroupLevel(THGROUP_MAIN), 0.0);
  EXPECT_EQ(padOf(lc), oapiGetVesselByName("PadTa"));  // still on the pad
  sim->pressKeys({OAPI_KEY_P});
  EXPECT_EQ(lc->autopilot, 100);  // cannot be re-armed
}

// Removes the "ANIM_" lines of one vessel's block: it then loads with every
// sequence at rest, so a message replayed after loading shows as motion.
std::string withoutAnimLines(const std::string& scn, const std::string& vessel) {
  std::istringstream in(scn);
  std::string out, line;
  bool inside = false;
  while (std::getline(in, line)) {
    const size_t b = line.find_first_not_of(" \t");
    const std::string t = b == std::string::npos ? "" : line.substr(b);
    if (t.rfind(vessel + ":", 0) == 0) inside = true;
    if (t == "END") inside = false;
    if (inside && t.rfind("ANIM_", 0) == 0) continue;
    out += line + "\n";
  }
  return out;
}

TEST_F(Countdown, SavedMidCountdownReplaysPastSignalsOnReload) {
  // L finds its pad through its attachment and the tower by name.
  talvor::Launcher* lc = load(scenario("L", "  ORLENA\n  LAUNCH_SITE 1\n  MET -60\n  AP 1\n"));
  ASSERT_NE(lc, nullptr);
  ASSERT_NE(oapiGetVesselByName("CrossWayA"), nullptr);
  flyTo(lc, -45);
  EXPECT_GT(anim("PadTa", kLowerArm), 0);
  std::string saved = save();
  EXPECT_EQ(saved.find("LAUNCH_SITE"), std::string::npos);
  saved = withoutAnimLines(withoutAnimLines(saved, "PadTa"), "CrosswayA");

  lc = load(saved);
  ASSERT_NE(lc, nullptr);
  EXPECT_EQ(lc->autopilot, 1);
  int grounds = 0;  // nothing put up twice
  for (OBJHANDLE h : sim->vessels()) {
    const std::string name = iface(h)->GetName();
    grounds += name == "PadTa" || name == "CrosswayA";
  }
  EXPECT_EQ(grounds, 2);
  OBJHANDLE pad = oapiGetVesselByName("PadTa");
  ASSERT_NE(pad, nullptr);
  EXPECT_EQ(padOf(lc), pad);
  EXPECT_EQ(anim("PadTa", kLowerArm), 0.0);
  EXPECT_EQ(anim("CrossWayA", 0), 0.0);

  for (int i = 0; i < 10; ++i) sim->step();
  EXPECT_NEAR(lc->met, -45 + 0.2, 0.05);
  EXPECT_GT(anim("CrossWayA", 0), 0);         // T-480 replayed
  EXPECT_GT(anim("PadTa", kLowerArm), 0);     // T-52 replayed
  EXPECT_EQ(anim("PadTa", kMiddleArm), 0.0);  // T-28 still to come
  flyTo(lc, -27.9);
  EXPECT_GT(anim("PadTa", kMiddleArm), 0);
  flyTo(lc, 0);
  EXPECT_EQ(lc->attPad, nullptr);
}

}  // namespace
