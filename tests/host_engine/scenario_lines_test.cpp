// The standard scenario lines: parsing into the status record, faults reported
// for bad values, and a save/load round trip through scenario files.
#include "engine_fixture.h"
#include "files.h"

using namespace host;

TEST_F(EngineTest, StandardLinesFillTheStatusRecord) {
  writeClass("Two", "Mass = 1000\nTank1 = 500\nTank2 = 200\nThruster1 = 0 0 0 0 0 1 100 3000 1\n");
  VESSEL* v = freeVessel("V", "Two", _V(1e9, 0, 0), _V(0, 0, 0));
  VESSELSTATUS2 vs{};
  vs.version = 2;
  // The parser takes a writable `char*`, so each literal is copied into a string first.
  auto parse = [&](const char* l) {
    std::string s = l;
    return host::parseStandardLine(v, s.data(), &vs);
  };
  EXPECT_TRUE(parse("STATUS Landed Earth"));
  // "Landed" maps to status 1 and "Orbiting" to 0, as the check further down shows.
  EXPECT_EQ(vs.status, 1);
  EXPECT_TRUE(parse("pos -80.5 28.25"));  // keywords match without regard to case
  // POS and HEADING are given in degrees and stored in radians; for example, -80.5 becomes -80.5 ×
  // RAD.
  EXPECT_NEAR(vs.surf_lng, -80.5 * RAD, 1e-15);
  EXPECT_NEAR(vs.surf_lat, 28.25 * RAD, 1e-15);
  EXPECT_TRUE(parse("HEADING 90"));
  EXPECT_NEAR(vs.surf_hdg, PI / 2, 1e-15);
  EXPECT_TRUE(parse("STATUS Orbiting Earth"));
  EXPECT_EQ(vs.status, 0);
  EXPECT_TRUE(parse("RPOS 1 2 3"));
  EXPECT_TRUE(parse("RVEL -4 5.5 6e3"));
  EXPECT_TRUE(parse("AROT 10 20 30"));
  EXPECT_TRUE(parse("VROT 1 0 -1"));
  // RPOS and RVEL are kept as given. AROT and VROT are converted from degrees like POS.
  EXPECT_LT(dist(vs.rpos, _V(1, 2, 3)), 1e-15);
  EXPECT_LT(dist(vs.rvel, _V(-4, 5.5, 6000)), 1e-12);
  EXPECT_LT(dist(vs.arot, _V(10, 20, 30) * RAD), 1e-15);
  EXPECT_LT(dist(vs.vrot, _V(1, 0, -1) * RAD), 1e-15);
  // Each index:fraction pair sets a tank to that fraction of its capacity, straight on the vessel
  // rather than in `vs`: 0.5 × 500 = 250 kg and 0.25 × 200 = 50 kg.
  EXPECT_TRUE(parse("PRPLEVEL 0:0.5 1:0.25"));
  EXPECT_DOUBLE_EQ(v->GetPropellantMass(v->GetPropellantHandleByIndex(0)), 250);
  EXPECT_DOUBLE_EQ(v->GetPropellantMass(v->GetPropellantHandleByIndex(1)), 50);
  EXPECT_TRUE(parse("THLEVEL 0:0.75"));
  EXPECT_DOUBLE_EQ(v->GetThrusterLevel(v->GetThrusterHandleByIndex(0)), 0.75);
  EXPECT_TRUE(parse("NAVMODE KILLROT"));
  EXPECT_TRUE(v->GetNavmodeState(NAVMODE_KILLROT));
  std::string msg;
  // `takeScenarioLineError` returns true only while a fault is pending, so here it shows that
  // every line above parsed cleanly.
  EXPECT_FALSE(takeScenarioLineError(&msg)) << msg;
  EXPECT_FALSE(parse("POSITION_KEY 1"));  // not a standard line: left to the module
  // An unknown keyword returns false and records no fault either.
  EXPECT_FALSE(parse("ALTITUDE 5"));
  EXPECT_FALSE(takeScenarioLineError(&msg));
}

TEST_F(EngineTest, BadStandardLinesAreReportedAsFaults) {
  VESSEL* v = freeVessel("V", "Probe", _V(1e9, 0, 0), _V(0, 0, 0));
  // The bad values are an unknown status, a missing or unknown body, too few or too many numbers,
  // words where numbers belong, a missing colon, an unfinished list and an unknown navigation
  // mode.
  const char* bad[] = {"STATUS Hovering Earth", "STATUS Landed", "STATUS Landed Mars", "POS 10",
                       "POS ten twenty",        "RPOS 1 2",      "RPOS 1 2 x",         "RVEL 1 2 3 4",
                       "AROT",                  "HEADING north", "PRPLEVEL 0-0.5",     "THLEVEL 0:high",
                       "ATTACHED 0:0",          "ATTACHED 0:0,", "NAVMODE WOBBLE"};
  for (const char* l : bad) {
    VESSELSTATUS2 vs{};
    vs.version = 2;
    std::string s = l;
    // A standard keyword with a bad value is still reported as handled (true); the problem is
    // reported only through the pending fault.
    EXPECT_TRUE(host::parseStandardLine(v, s.data(), &vs)) << l;
    std::string msg;
    EXPECT_TRUE(takeScenarioLineError(&msg)) << l;
    EXPECT_FALSE(msg.empty()) << l;
    // Taking the fault clears it, so a second take finds nothing.
    EXPECT_FALSE(takeScenarioLineError(&msg)) << "fault not cleared after " << l;
  }
}

TEST_F(EngineTest, ScenarioRoundTripKeepsStateAndAttachment) {
  writeClass("Pad", "Mass = 100000\nCOG_Elev = 5\nAttach1 = C 0 10 0 0 1 0 0 0 1 pad\n");
  writeClass("Rocket", "Mass = 1000\nTank1 = 100\nThruster1 = 0 0 0 0 0 1 10 3000 1\n"
                       "Attach1 = P 0 0 -10 0 0 -1 1 0 0 pad\n");
  double r = planet::kRadius + 400000.0;
  // Position, velocity, attitude and spin are all non-trivial, so each component of the saved
  // state is tested.
  VESSEL* sat = freeVessel("Sat", "Probe", _V(r, 1000, -2000), _V(10, 200, 7600), _V(0.1, 0.2, 0.3));
  sat->SetAngularVel(_V(0.01, -0.02, 0.03));
  VESSEL* pad = landedVessel("Pad", "Pad", -80.6, 28.5, 30);
  VESSEL* rk = freeVessel("Rocket", "Rocket", _V(1e8, 0, 0), _V(0, 0, 0));
  // The rocket hangs from the landed pad. From here on its position follows the pad rather than
  // its own free state.
  pad->AttachChild(rk->GetHandle(), pad->GetAttachmentHandle(false, 0), rk->GetAttachmentHandle(true, 0));
  rk->SetPropellantMass(rk->GetPropellantHandleByIndex(0), 40);
  rk->SetThrusterLevel(rk->GetThrusterHandleByIndex(0), 0.5);
  // Three seconds of flight move every value away from what was set, so the reload cannot pass
  // merely by repeating the initial state.
  run(3);
  VECTOR3 satPos, satVel, satW, rkPos;
  sat->GetGlobalPos(satPos);
  sat->GetGlobalVel(satVel);
  sat->GetAngularVel(satW);
  rk->GetGlobalPos(rkPos);
  MATRIX3 satR;
  sat->GetRotationMatrix(satR);
  double fuel = rk->GetFuelMass();
  double mjd = sim().mjd();
  std::string path = (world_.dir / "save.scn").string();
  std::string err;
  ASSERT_TRUE(sim().saveScenario(path, &err)) << err;

  // The world is emptied before loading, so every vessel found afterwards comes from the file.
  resetSim();
  InputError ie;
  ASSERT_TRUE(sim().loadScenario(path, &ie)) << ie.what();
  EXPECT_NEAR(sim().mjd(), mjd, 1e-9);
  VESSEL* sat2 = oapiGetVesselInterface(oapiGetVesselByName("Sat"));
  // The lowercase name still finds "Rocket", because lookup ignores case.
  VESSEL* rk2 = oapiGetVesselInterface(oapiGetVesselByName("rocket"));
  VESSEL* pad2 = oapiGetVesselInterface(oapiGetVesselByName("Pad"));
  ASSERT_TRUE(sat2 && rk2 && pad2);
  VECTOR3 p, v, w;
  sat2->GetGlobalPos(p);
  sat2->GetGlobalVel(v);
  sat2->GetAngularVel(w);
  MATRIX3 R;
  sat2->GetRotationMatrix(R);
  EXPECT_LT(dist(p, satPos), 1e-3);
  EXPECT_LT(dist(v, satVel), 1e-6);
  EXPECT_LT(dist(w, satW), 1e-9);
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(R.data[i], satR.data[i], 1e-9);
  // The join is restored: the pad's child point holds the reloaded rocket.
  EXPECT_EQ(pad2->GetAttachmentStatus(pad2->GetAttachmentHandle(false, 0)), rk2->GetHandle());
  rk2->GetGlobalPos(p);
  EXPECT_LT(dist(p, rkPos), 1e-3);
  EXPECT_NEAR(rk2->GetFuelMass(), fuel, 1e-9);
  EXPECT_DOUBLE_EQ(rk2->GetThrusterLevel(rk2->GetThrusterHandleByIndex(0)), 0.5);
  // The rocket counts as landed because it hangs from a landed pad.
  EXPECT_EQ(rk2->GetFlightStatus() & 1, 1u);
}

// Commands given after a step for the next one (single-step levels) are part of
// the saved state: a reloaded vessel flies its next step with them, as the
// vessel that was saved would have.
TEST_F(EngineTest, ScenarioRoundTripKeepsTheNextStepsCommands) {
  // Two thrusters at y = +1 and y = -1, both pushing along +x, give opposite turning moments, so
  // any mismatch in their levels changes the spin.
  writeClass("Jets", "Mass = 1000\nTank1 = 100\nThruster1 = 0 1 0 1 0 0 10 3000 1\nThruster2 = 0 -1 0 1 0 0 10 3000 1\n");
  VESSEL* v = freeVessel("V", "Jets", _V(planet::kRadius + 400000.0, 0, 0), _V(0, 0, 7600));
  v->SetThrusterLevel(v->GetThrusterHandleByIndex(0), 0.5);
  run(1);
  v->IncThrusterLevel_SingleStep(v->GetThrusterHandleByIndex(0), 0.25);
  // These single-step increments apply only to the next step: thruster 0 shows 0.5 + 0.25 = 0.75
  // and thruster 1 shows 0 + 0.75 = 0.75. Both values are checked after the reload.
  v->IncThrusterLevel_SingleStep(v->GetThrusterHandleByIndex(1), 0.75);
  const std::string path = (world_.dir / "save.scn").string();
  std::string err;
  ASSERT_TRUE(sim().saveScenario(path, &err)) << err;
  // The saved vessel flies the step it was given, and its spin becomes the reference.
  sim().step();
  VECTOR3 w;
  v->GetAngularVel(w);

  resetSim();
  InputError ie;
  ASSERT_TRUE(sim().loadScenario(path, &ie)) << ie.what();
  VESSEL* v2 = oapiGetVesselInterface(oapiGetVesselByName("V"));
  ASSERT_NE(v2, nullptr);
  EXPECT_DOUBLE_EQ(v2->GetThrusterLevel(v2->GetThrusterHandleByIndex(0)), 0.75);
  EXPECT_DOUBLE_EQ(v2->GetThrusterLevel(v2->GetThrusterHandleByIndex(1)), 0.75);
  sim().step();
  VECTOR3 w2;
  v2->GetAngularVel(w2);
  // The tolerance is relative to the spin, with a tiny absolute floor for a spin near zero.
  EXPECT_LT(dist(w2, w), 1e-12 + 1e-9 * length(w));
  EXPECT_DOUBLE_EQ(v2->GetThrusterLevel(v2->GetThrusterHandleByIndex(1)), 0) << "the single step is over";
}

TEST_F(EngineTest, MalformedClassItemNamesFileAndLine) {
  writeClass("Broken", "Mass = 1000\nTank1 = 100\nThruster1 = 0 0 0 0 0 1 100 3000 2\n");
  VESSELSTATUS2 vs{};
  vs.version = 2;
  vs.rpos = _V(1e9, 0, 0);
  InputError err;
  // A failed creation returns null and fills `err` with the file, the line and a message naming
  // the item.
  EXPECT_EQ(sim().createVessel("B", "Broken", vs, &err), nullptr);
  EXPECT_NE(err.file.find("Broken.cfg"), std::string::npos) << err.file;
  EXPECT_EQ(err.line, 3);
  EXPECT_NE(err.message.find("Thruster1"), std::string::npos) << err.message;
  EXPECT_EQ(oapiGetVesselByName("B"), nullptr);  // the half-made vessel is gone
  EXPECT_EQ(oapiGetVesselCount(), 0u);
}

TEST_F(EngineTest, CreatedVesselIsFoundAtOnceAndDeletedAtFrameEnd) {
  VESSEL* a = freeVessel("Alpha", "Probe", _V(1e9, 0, 0), _V(0, 0, 0));
  EXPECT_EQ(oapiGetVesselByName("ALPHA"), a->GetHandle());
  // Object lookup also finds planets, and it likewise ignores case.
  EXPECT_EQ(oapiGetObjectByName("earth"), oapiGetGbodyByName("Earth"));
  VESSELSTATUS2 vs{};
  vs.version = 2;
  vs.rpos = _V(1e9, 0, 0);
  EXPECT_EQ(oapiCreateVesselEx("alpha", "Probe", &vs), nullptr);  // names are unique, any case
  oapiDeleteVessel(a->GetHandle());
  // Deletion is deferred, so the vessel can still be found until the frame ends.
  EXPECT_EQ(oapiGetVesselByName("Alpha"), a->GetHandle());
  double t0 = sim().simTime();
  sim().step();
  EXPECT_EQ(oapiGetVesselByName("Alpha"), nullptr);
  // One step advances the simulation time by 0.02 s, and the API's MJD agrees with the
  // simulation's own.
  EXPECT_NEAR(sim().simTime() - t0, 0.02, 1e-12);
  EXPECT_NEAR(oapiGetSimMJD() - sim().mjd(), 0, 1e-12);
  bool created = false, deleted = false;
  // The event log keeps both the creation and the deletion, even though the vessel is now gone.
  for (const Event& e : sim().events()) {
    created |= e.kind == Event::VesselCreated && e.who == "Alpha";
    deleted |= e.kind == Event::VesselDeleted && e.who == "Alpha";
  }
  EXPECT_TRUE(created && deleted);
}
