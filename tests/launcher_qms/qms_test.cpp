// Variant M's QMS spacecraft: a mesh of the launcher in two types on an
// optional interstage that leaves once clear of the spent first stage; on
// crewed flights a vessel of its own that rides with an empty tank, carries
// the crew fairing, interstage and tower as meshes and takes over at staging.
#include "../launcher_crew/crew_fixture.h"

using namespace crewtest;

namespace {

namespace fs = std::filesystem;

constexpr const char* kCargo = "  PAYLOAD_FILE Talvor\\Payloads\\Cargo20_M.cfg\n";

class Qms : public Crew {
 protected:
  // The spent first stage as a vessel at that offset in the launcher's frame.
  static void spentStageAt(VESSEL* l, const VECTOR3& ofs) {
    VESSELSTATUS2 vs{};
    vs.version = 2;
    l->GetStatusEx(&vs);
    l->Local2Rel(ofs, vs.rpos);
    ASSERT_NE(oapiCreateVesselEx("Ts1sm", "TALVOR\\Ts1sm", &vs), nullptr);
  }
  static int meshesNamed(const VESSEL* v, const std::string& name) {
    int n = 0;
    for (UINT i = 0; i < v->GetMeshCount(); ++i) n += meshName(v, (int)i) == name;
    return n;
  }
};

TEST_F(Qms, SpacecraftTypeAndInterstageChooseMeshesAndMass) {
  struct Case {
    const char* lines;
    const char* mesh;
    const char* log;
    bool interstage;
    double massOffType0;  // kg, stack against type 0 with the same interstage
  };
  const Case cases[] = {
      {"  QMS_TYPE 0\n", "talvor\\QMS5", "regular QMS mesh loaded", false, 0},
      {"  QMS_TYPE 1\n  INTERSTAGE 1\n", "talvor\\QMS5_sr", "QMS without solar panel mesh loaded", true, -550},
      {"  QMS_TYPE 7\n  INTERSTAGE 1\n", "talvor\\QMS5", "regular QMS mesh loaded", true, 0},  // read as 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    const std::string interstage = c.interstage ? "  INTERSTAGE 1\n" : "";
    const double type0 = climbing('M', kCargo + interstage)->GetEmptyMass();
    Launcher* l = climbing('M', std::string(kCargo) + c.lines);
    ASSERT_NE(l, nullptr);
    EXPECT_NEAR(l->GetEmptyMass() - type0, c.massOffType0, 1e-6);
    EXPECT_EQ(meshName(l, l->mshQms), c.mesh);
    testworld::expectNear(meshOffset(l, l->mshQms), _V(0, 0, 33.332), 1e-9, "spacecraft");
    EXPECT_EQ(l->GetMeshVisibilityMode(l->mshQms), MESHVIS_EXTERNAL);
    EXPECT_TRUE(logged(c.log));
    EXPECT_EQ(logged("interstage mesh loaded"), c.interstage);
    EXPECT_EQ(meshesNamed(l, "talvor\\QMSinterstage"), c.interstage ? 1 : 0);
    if (c.interstage) testworld::expectNear(meshOffset(l, l->mshInterstage), _V(0, 0, 30.33), 1e-9, "interstage");
  }
  // The upper stage carries the interstage's 3700 kg only while it has one.
  const double without = climbing('M', std::string(kCargo) + "  PRPLEVEL 1:1.0\n", 1)->GetEmptyMass();
  EXPECT_NEAR(climbing('M', std::string(kCargo) + "  PRPLEVEL 1:1.0\n  INTERSTAGE 1\n", 1)->GetEmptyMass() - without,
              3700, 1e-6);
}

TEST_F(Qms, InterstageLeavesOnlyFarFromTheSpentStageAndWithoutRotation) {
  struct Case {
    double distance;  // m behind the launcher
    double rate;      // rad/s of pitch
    bool leaves;
  };
  for (const Case& c : {Case{900, 0, false}, Case{1100, 0.02, false}, Case{1100, 0.005, true}}) {
    SCOPED_TRACE(c.distance + c.rate);
    Launcher* l = climbing('M', std::string(kCargo) + "  PRPLEVEL 1:1.0\n  INTERSTAGE 1\n", 1, 200000, 0);
    ASSERT_NE(l, nullptr);
    spentStageAt(l, _V(0, 0, -c.distance));
    l->SetAngularVel(_V(c.rate, 0, 0));
    const double mass0 = l->GetEmptyMass();
    const VECTOR3 meshPos = meshOffset(l, l->mshInterstage);
    sim->step();
    VESSEL* part = vessel("QMS_Interstage");
    EXPECT_EQ(part != nullptr, c.leaves);
    EXPECT_EQ(l->interstageOn, !c.leaves);
    if (!c.leaves) continue;
    EXPECT_NEAR(mass0 - l->GetEmptyMass(), 3700, 1e-6);
    EXPECT_EQ(meshesNamed(l, "talvor\\QMSinterstage"), 0);
    testworld::expectNear(testworld::localPos(l, part), meshPos, 0.2, "released at the mesh");
    EXPECT_NEAR(testworld::localVel(l, part).z, -1, 0.05);
    EXPECT_EQ(save().find("INTERSTAGE"), std::string::npos);
  }
}

TEST_F(Qms, CrewedSpacecraftRidesEmptyCarriesTheMeshesAndTakesOverAtStaging) {
  Launcher* l = climbing('M', std::string(kCrewed) + "  INTERSTAGE 1\n");
  ASSERT_NE(l, nullptr);
  sim->step();
  VESSEL* qms = vessel("QMS5");
  ASSERT_NE(qms, nullptr);
  EXPECT_TRUE(logged("hiding default QMS fairings"));
  EXPECT_EQ(qms->GetMeshVisibilityMode(2), MESHVIS_NEVER);
  EXPECT_EQ(qms->GetMeshVisibilityMode(3), MESHVIS_NEVER);
  EXPECT_EQ(qms->GetPropellantMass(qms->GetPropellantHandleByIndex(0)), 0);
  // The launcher's own spacecraft, interstage and fairing are not shown.
  for (int idx : {l->mshQms, l->mshInterstage, l->mshFairing[0], l->mshFairing[1]})
    EXPECT_EQ(l->GetMeshVisibilityMode(idx), MESHVIS_NEVER);

  struct Hung {
    int idx;
    const char* name;
    VECTOR3 pos;
  };
  const Hung hung[] = {{l->mshQmsFairing[0], "talvor\\OrlFairinglr_1", _V(1.6952, 0, 11.894)},
                       {l->mshQmsFairing[1], "talvor\\OrlFairinglr_2", _V(-1.6952, 0, 11.894)},
                       {l->mshQmsInterstage, "talvor\\QMSinterstage", _V(0, 0, -5.829)},
                       {l->mshLes, "talvor\\orlLES", _V(0, 0, 25.432)}};
  for (const Hung& h : hung) {
    EXPECT_EQ(meshName(qms, h.idx), h.name);
    testworld::expectNear(meshOffset(qms, h.idx), h.pos, 1e-9, h.name);
  }
  EXPECT_EQ(qms->GetMeshVisibilityMode(l->mshLes), 0x17);

  // A reload with the spacecraft still aboard hangs them once more, not twice.
  const std::string saved = save();
  start();
  loadScenario(saved);
  l = launcher();
  ASSERT_NE(l, nullptr);
  sim->step();
  qms = vessel("QMS5");
  EXPECT_EQ(meshesNamed(qms, "talvor\\orlLES"), 1);
  EXPECT_EQ(meshesNamed(qms, "talvor\\OrlFairinglr_1"), 1);

  // Staging by hand: the spacecraft is filled, let go and flies on.
  press(OAPI_KEY_J);
  EXPECT_EQ(l->stage, 1);
  EXPECT_EQ(onPayloadPoint(l), nullptr);
  EXPECT_EQ(qms->GetPropellantMass(qms->GetPropellantHandleByIndex(0)), 86430);
  EXPECT_EQ(oapiGetFocusObject(), qms->GetHandle());

  // [F] twice on the launcher: the tower, then the fairing from the spacecraft.
  oapiSetFocusObject(l->GetHandle());
  press(OAPI_KEY_F);
  EXPECT_EQ(meshesNamed(qms, "talvor\\orlLES"), 0);
  press(OAPI_KEY_F);
  EXPECT_EQ(l->fairingOn, 0);
  EXPECT_EQ(meshesNamed(qms, "talvor\\OrlFairinglr_1") + meshesNamed(qms, "talvor\\OrlFairinglr_2"), 0);
  for (int i = 0; i < 2; ++i) {
    const std::string n = std::to_string(i + 1);
    VESSEL* half = vessel("Tfairingcustom_" + n);
    ASSERT_NE(half, nullptr);
    EXPECT_STREQ(half->GetClassName(), ("TALVOR\\Tfairing3custom_" + n).c_str());
    EXPECT_EQ(meshName(half, 0), "talvor\\OrlFairinglr_" + n);
    EXPECT_NEAR(testworld::localPos(qms, half).x, (i ? -1 : 1) * 1.6952, 0.5);
    EXPECT_NEAR(testworld::localVel(qms, half).x, (i ? -8 : 8), 0.5);
  }

  // The launcher object stays behind with the spent stage; the interstage
  // leaves the spacecraft once that is clear of it.
  qms->SetThrusterGroupLevel(THGROUP_MAIN, 1);
  for (int i = 0; i < 3000 && l->interstageOn; ++i) sim->step();
  EXPECT_FALSE(l->interstageOn);
  VESSEL* part = vessel("QMS_Interstage");
  ASSERT_NE(part, nullptr);
  EXPECT_GT(length(testworld::localPos(qms, vessel("Ts1sm"))), 1000);
  EXPECT_LT(length(testworld::localPos(qms, part)), 10);
  EXPECT_EQ(meshesNamed(qms, "talvor\\QMSinterstage"), 0);
}

// The launch report of a crewed flight is the spacecraft's: its orbit, its
// propellant and the burn time that propellant gives.
void expectReportOf(const VESSEL* qms, const fs::path& report) {
  ASSERT_TRUE(fs::exists(report));
  const std::map<std::string, double> r = talvor::readLaunchReport(report.string()).items;
  ELEMENTS el;
  ORBITPARAM prm;
  qms->GetElements(nullptr, el, &prm, 0, FRAME_EQU);
  EXPECT_NEAR(r.at("Current Apogee [m]"), prm.ApD - 6371010, 1);
  EXPECT_NEAR(r.at("Current Perigee [m]"), prm.PeD - 6371010, 1);
  EXPECT_NEAR(r.at("Current Orbit Inclination [deg]"), el.i * DEG, 1e-3);
  EXPECT_NEAR(r.at("Remaining Fuel Mass [kg]"), qms->GetFuelMass(), 1);
  EXPECT_NEAR(r.at("Remaining Burning Time [s]"), qms->GetFuelMass() * 4581.7424 / 900000, 0.01);
}

// Flown from the pad, and resumed from a save made after the hand-over: the
// spacecraft reaches the orbit, and the vehicle it left is never relit.
TEST_F(Qms, CrewedLaunchFliesTheSpacecraftToOrbit) {
  start();
  talvor::launch::Description spec = testlaunch::of('M');
  spec.boosters = false;
  std::string text = talvor::launch::scenarioText(spec);
  text.insert(text.find("  AP 1"), std::string(kCrewed) + "  INTERSTAGE 1\n");
  loadScenario(text);
  Launcher* l = launcher();
  ASSERT_NE(l, nullptr);
  for (int i = 0; i < 40000 && l->stage == 0; ++i) sim->step();
  ASSERT_EQ(l->stage, 1);
  run(20);
  const std::string afterHandOver = save();
  for (int i = 0; i < 40000 && l->autopilot == 1; ++i) sim->step();
  ASSERT_EQ(l->autopilot, 100);  // cut off
  VESSEL* qms = vessel("QMS5");
  ASSERT_NE(qms, nullptr);
  expectTargetOrbit(qms);
  const fs::path report = dir / "Talvor_M" / "launchreport.txt";
  expectReportOf(qms, report);
  // Tower, fairing and interstage have all left it on the way.
  EXPECT_EQ(l->lesOn, 0);
  EXPECT_EQ(l->fairingOn, 0);
  EXPECT_FALSE(l->interstageOn);
  for (const char* part : {kTower, "Tfairingcustom_1", "Tfairingcustom_2", "QMS_Interstage"})
    EXPECT_NE(vessel(part), nullptr) << part;

  fs::remove(report);
  start();
  loadScenario(afterHandOver);
  l = launcher();
  ASSERT_NE(l, nullptr);
  const double fuel = l->GetFuelMass();
  for (int i = 0; i < 40000 && l->autopilot == 1; ++i) {
    sim->step();
    ASSERT_EQ(l->GetThrusterGroupLevel(THGROUP_MAIN), 0) << "relit at " << sim->simTime() << " s";
  }
  ASSERT_EQ(l->autopilot, 100);
  EXPECT_EQ(l->GetFuelMass(), fuel);
  qms = vessel("QMS5");
  ASSERT_NE(qms, nullptr);
  expectTargetOrbit(qms);
  expectReportOf(qms, report);
}

}  // namespace
