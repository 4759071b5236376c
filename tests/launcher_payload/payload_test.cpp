// Payload files, carriage and release, driven through the real launcher plug-ins.
#include "payload_world.h"

using namespace payload_test;
using namespace testworld;

namespace {

// A dual payload for C: primary on top, dispenser, secondary inside it.
const char* const kDual =
    "MESHNAME = TalvorSat\\ComSat\nNAME = Sat-A\nMODULE = TalvorSat\\ComSat\nWEIGHT = 3200\n"
    "THERMAL_CONTROL = 2\nOFFSET = 1 2 30\nSPEED = 0 0 0.5\nVISIBLE = 1\n"
    "SECONDARY_PAYLOAD_MESHNAME = TalvorSat\\SmallSat\nSECONDARY_PAYLOAD_NAME = Sat-B\n"
    "SECONDARY_PAYLOAD_MODULE = TalvorSat\\SmallSat\nSECONDARY_PAYLOAD_WEIGHT = 900\n"
    "SECONDARY_PAYLOAD_OFFSET = 0 0 28.2\nSECONDARY_PAYLOAD_SPEED = 0.1 0 0.3\n"
    "DPCS_MESHNAME = TalvorSat\\Dispenser\nDPCS_MODULE = TalvorSat\\Dispenser\nDPCS_OFFSET = 0 0 29\n"
    "DPCS_WEIGHT = 450\nADAPTER_MESHNAME = TalvorSat\\Adapter\nADAPTER_OFFSET = 0 0 28.6\n"
    "FAIRING_TYPE = 1\n";

// Adds nothing to PayloadWorld; it only names the test group.
class Payload : public PayloadWorld {};

TEST_F(Payload, DualPayloadFileFillsEveryItemAndMesh) {
  write("dual.cfg", kDual);
  talvor::Launcher* lc = load("C", "  STAGE 0\n  FAIRINGON 1\n  PAYLOAD_FILE dual.cfg\n", 0);
  ASSERT_NE(lc, nullptr);
  EXPECT_STREQ(lc->plName, "Sat-A");
  EXPECT_STREQ(lc->plModule, "TalvorSat\\ComSat");
  EXPECT_STREQ(lc->secName, "Sat-B");
  EXPECT_STREQ(lc->dpcsModule, "TalvorSat\\Dispenser");
  // 3200 + 900 + 450 = 4550 kg carried by primary, secondary and dispenser.
  EXPECT_EQ(lc->plMass + lc->secMass + lc->dpcsMass, 4550);
  // THERMAL_CONTROL = 2 must read as on.
  EXPECT_TRUE(lc->thermalControl);
  EXPECT_EQ(lc->plVisible, 1);
  EXPECT_EQ(lc->fairingType, 1);
  expectNear(lc->secSpeed, _V(0.1, 0, 0.3), 0, "secondary speed");
  EXPECT_TRUE(lc->hasAdapter && lc->hasDpcs && lc->hasSecondary);
  // The stage-0 stack's empty mass grows by the 3500 kg fairing and the 4550 kg of payload items.
  EXPECT_DOUBLE_EQ(lc->GetEmptyMass(), 66947 + 3500 + 4550);

  // The payload is carried where the file puts it, x and y included.
  const struct {
    int idx;
    const char* mesh;
    VECTOR3 ofs;
  } meshes[] = {{lc->mshPayload, "TalvorSat\\ComSat", _V(1, 2, 30)},
                {lc->mshSecondary, "TalvorSat\\SmallSat", _V(0, 0, 28.2)},
                {lc->mshDpcs, "TalvorSat\\Dispenser", _V(0, 0, 29)},
                {lc->mshAdapter, "TalvorSat\\Adapter", _V(0, 0, 28.6)}};
  // A tolerance of 0 requires every mesh to sit exactly at its file offset.
  for (const auto& m : meshes) {
    EXPECT_EQ(meshName(lc, m.idx), m.mesh);
    expectNear(meshOffset(lc, m.idx), m.ofs, 0, m.mesh);
  }
  char line[64];
  // The log line carries the mesh index, so the launcher must report the same index it stores.
  std::snprintf(line, sizeof line, "payload mesh loaded %i", lc->mshPayload);
  EXPECT_TRUE(logHas(line));
  std::snprintf(line, sizeof line, "Secondary Payload mesh loaded %i", lc->mshSecondary);
  EXPECT_TRUE(logHas(line));
  EXPECT_TRUE(logHas("adapter mesh loaded"));
}

// Presses release primary, dispenser and secondary, in that order. Each leaves from its file
// offset minus the third-stage shift of 26.963; for example, 30 - 26.963 = 3.037 for Sat-A. The
// primary and secondary use their file SPEED, and the dispenser leaves at 1 m/s along z. Empty
// mass drops by 3200, then 450, then 900 kg.
TEST_F(Payload, ThreeReleasesInStageTwoEndInStageThreeWithTheSecondaryInFocus) {
  write("dual.cfg", kDual);
  // The fairing is off and no payload has been released yet, so the stage mass is 2140 plus all
  // 4550 kg.
  talvor::Launcher* lc = load("C", "  STAGE 2\n  FAIRINGON 0\n  PLNUM 0\n  PAYLOAD_FILE dual.cfg\n");
  ASSERT_NE(lc, nullptr);
  EXPECT_DOUBLE_EQ(lc->GetEmptyMass(), 2140 + 4550);
  const struct {
    const char* name;
    const char* cls;
    VECTOR3 pos, vel;  // in the third stage's frame
    double emptyMass;  // of the launcher afterwards
  } steps[] = {
      {"Sat-A", "TalvorSat\\ComSat", _V(0, 0, 30 - 26.963), _V(0, 0, 0.5), 2140 + 1350},
      {"DPCS", "TalvorSat\\Dispenser", _V(0, 0, 29 - 26.963), _V(0, 0, 1), 2140 + 900},
      {"Sat-B", "TalvorSat\\SmallSat", _V(0, 0, 28.2 - 26.963), _V(0.1, 0, 0.3), 2140},
  };
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(steps[i].name);
    EXPECT_EQ(lc->stage, 2);
    // manualJettison returns true when something was released.
    EXPECT_TRUE(lc->manualJettison());
    EXPECT_EQ(lc->plNum, i + 1);
    VESSEL* p = vessel(steps[i].name);
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p->GetClassName(), steps[i].cls);
    expectNear(localPos(lc, p), steps[i].pos, 1e-6, "position");
    expectNear(localVel(lc, p), steps[i].vel, 1e-6, "velocity");
    EXPECT_DOUBLE_EQ(lc->GetEmptyMass(), steps[i].emptyMass);
  }
  // The third release moves the launcher from stage 2 to stage 3 and hands focus to the secondary.
  EXPECT_EQ(lc->stage, 3);
  EXPECT_EQ(oapiGetFocusObject(), oapiGetVesselByName("Sat-B"));
  EXPECT_EQ(meshName(lc, lc->mshPayload), "");
  EXPECT_EQ(meshName(lc, lc->mshDpcs), "");
  EXPECT_EQ(meshName(lc, lc->mshSecondary), "");
  EXPECT_EQ(meshName(lc, lc->mshAdapter), "TalvorSat\\Adapter");  // stays on the stage
  const size_t n = vesselCount();
  // A fourth press returns false and creates no vessel.
  EXPECT_FALSE(lc->manualJettison());
  EXPECT_EQ(vesselCount(), n);

  // A scenario saved now comes back as the bare third stage.
  lc = reload();
  ASSERT_NE(lc, nullptr);
  EXPECT_EQ(lc->stage, 3);
  EXPECT_DOUBLE_EQ(lc->GetEmptyMass(), 2140);
  EXPECT_EQ(meshName(lc, lc->mshSecondary), "");
}

TEST_F(Payload, WithoutDispenserOnlyThePrimaryLeaves) {
  // The dual file without its dispenser lines.
  std::istringstream in(kDual);
  std::string file;
  // Lines starting with DPCS_ are dropped, so the file has no dispenser.
  for (std::string l; std::getline(in, l);)
    if (l.rfind("DPCS_", 0) != 0) file += l + "\n";
  write("nodpcs.cfg", file);
  talvor::Launcher* lc = load("C", "  STAGE 2\n  FAIRINGON 0\n  PAYLOAD_FILE nodpcs.cfg\n");
  ASSERT_NE(lc, nullptr);
  EXPECT_FALSE(lc->hasDpcs);
  // The first press releases the primary as usual.
  lc->manualJettison();
  ASSERT_NE(vessel("Sat-A"), nullptr);
  const size_t n = vesselCount();
  // With no dispenser the secondary can never leave: further presses change neither plNum, stage
  // nor vessel count. The launcher keeps the secondary's 900 kg and mesh.
  for (int press = 0; press < 2; ++press) {
    lc->manualJettison();
    EXPECT_EQ(vesselCount(), n);
    EXPECT_EQ(lc->plNum, 1);
    EXPECT_EQ(lc->stage, 2);
  }
  EXPECT_DOUBLE_EQ(lc->GetEmptyMass(), 2140 + 900);
  EXPECT_EQ(meshName(lc, lc->mshSecondary), "TalvorSat\\SmallSat");
}

TEST_F(Payload, VisibleAndFairingTypeAreClamped) {
  const struct {
    const char* items;
    double visible;
    WORD meshMode;  // of payload and adapter with the fairing on
    double fairingType;
  } cases[] = {
      {"VISIBLE = 0.5\nFAIRING_TYPE = 3\n", 0.5, MESHVIS_EXTERNAL, 0},
      {"VISIBLE = 2\nFAIRING_TYPE = 1.5\n", 0, MESHVIS_NEVER, 0},
      {"VISIBLE = -1\nFAIRING_TYPE = 2\n", 0, MESHVIS_NEVER, 2},
      {"VISIBLE = 1\nFAIRING_TYPE = 1\n", 1, MESHVIS_EXTERNAL, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.items);
    write("p.cfg", std::string("MESHNAME = m\nADAPTER_MESHNAME = a\n") + c.items);
    talvor::Launcher* lc = load("L", "  STAGE 0\n  FAIRINGON 1\n  PAYLOAD_FILE p.cfg\n", 0);
    ASSERT_NE(lc, nullptr);
    EXPECT_EQ(lc->plVisible, c.visible);
    EXPECT_EQ(lc->fairingType, c.fairingType);
    EXPECT_EQ(lc->GetMeshVisibilityMode(lc->mshPayload), c.meshMode);
    EXPECT_EQ(lc->GetMeshVisibilityMode(lc->mshAdapter), c.meshMode);
    // The stage mesh stays externally visible whatever the payload's setting.
    EXPECT_EQ(lc->GetMeshVisibilityMode(lc->mshStage1), MESHVIS_EXTERNAL);
  }
}

// What a user gets from a broken payload file: the launcher flies on, the
// unusable items are left at zero, and the log names the file and the item.
TEST_F(Payload, MalformedFilesAreReportedAndNeverCrash) {
  // A 300-character name must come back cut to 255 characters.
  const std::string longName(300, 'N');
  const struct {
    const char* what;
    std::string file;  // "" = no such file
    const char* logLine;
    size_t nameLength;
  } cases[] = {
      {"missing file", "", "payload file \"p.cfg\" cannot be opened", 0},
      {"text for a number", "MESHNAME = m\nNAME = n\nMODULE = TalvorSat\\ComSat\nWEIGHT = heavy\n",
       "payload file \"p.cfg\": WEIGHT is not a number", 1},
      {"line without =", "MESHNAME = m\nNAME = n\nMODULE = TalvorSat\\ComSat\nWEIGHT 3200\n",
       "payload file \"p.cfg\": no WEIGHT item", 1},
      {"short vector", "MESHNAME = m\nNAME = n\nMODULE = TalvorSat\\ComSat\nWEIGHT = 1\nOFFSET = 1 2\n",
       "payload file \"p.cfg\": OFFSET is not three numbers", 1},
      {"no name", "MESHNAME = m\nMODULE = TalvorSat\\ComSat\nWEIGHT = 1\n", "payload file \"p.cfg\": no NAME item", 0},
      {"negative weight", "MESHNAME = m\nNAME = n\nMODULE = TalvorSat\\ComSat\nWEIGHT = -5\n",
       "payload file \"p.cfg\": WEIGHT is negative", 1},
      {"long name", "MESHNAME = m\nNAME = " + longName + "\nMODULE = TalvorSat\\ComSat\nWEIGHT = 1\n", nullptr, 255},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::error_code ec;
    // error_code keeps remove from throwing when the file is already absent.
    fs::remove(dir / "p.cfg", ec);
    if (!c.file.empty()) write("p.cfg", c.file);
    talvor::Launcher* lc = load("C", "  STAGE 2\n  FAIRINGON 0\n  PAYLOAD_FILE p.cfg\n");
    ASSERT_NE(lc, nullptr);
    if (c.logLine) {
      EXPECT_TRUE(logHas(c.logLine));
    }
    EXPECT_GE(lc->plMass, 0);
    EXPECT_EQ(std::strlen(lc->plName), c.nameLength);
    // Whatever was read, the empty mass is the bare stage plus exactly the payload mass kept.
    EXPECT_DOUBLE_EQ(lc->GetEmptyMass(), 2140 + lc->plMass);
    if (c.file.empty()) {
      // Without a file no payload mesh is loaded.
      EXPECT_EQ(lc->hMeshPayload, nullptr);
    }
    // The release goes on: a nameless payload becomes nothing, plNum advances.
    const size_t n = vesselCount();
    lc->manualJettison();
    EXPECT_EQ(lc->plNum, 1);
    // A release creates a vessel only when the payload has a name, but plNum counts the press
    // either way.
    EXPECT_EQ(vesselCount(), n + (lc->plName[0] ? 1 : 0));
    // A step runs the world once after the release before the next case starts.
    sim->step();
  }
}

// In each two-stage variant one release takes the launcher to stage 2 with its bare stage mass,
// and focus goes to the satellite. The release position is the file's z minus the variant's stage
// shift; for example, 35 - 20.49 = 14.51 for L. M also keeps the file's x offset of 0.5.
TEST_F(Payload, TwoStageVariantsReleaseTheirPayloadAndKeepTheBareStage) {
  write("one.cfg",
            "MESHNAME = TalvorSat\\ComSat\nNAME = Sat-A\nMODULE = TalvorSat\\ComSat\nWEIGHT = 3200\n"
            "OFFSET = 0.5 0 35\nSPEED = 0 0 0.5\n");
  const struct {
    const char* variant;
    double z;  // release position in the second stage's frame
    double x;
    double bareMass;
  } cases[] = {
      {"L", 35 - 20.49, 0, 5393},
      {"S", 35 - 18.817, 0, 5270},
      {"B", 35 - 20.49, 0, 16362},
      {"M", 35 - 37.024, 0.5, 8570},  // from the payload mesh, in the QMS stage's frame
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.variant);
    talvor::Launcher* lc = load(c.variant, "  STAGE 1\n  FAIRINGON 0\n  PAYLOAD_FILE one.cfg\n");
    ASSERT_NE(lc, nullptr);
    EXPECT_TRUE(lc->manualJettison());
    VESSEL* p = vessel("Sat-A");
    ASSERT_NE(p, nullptr);
    expectNear(localPos(lc, p), _V(c.x, 0, c.z), 1e-6, "position");
    expectNear(localVel(lc, p), _V(0, 0, 0.5), 1e-6, "velocity");
    EXPECT_EQ(oapiGetFocusObject(), oapiGetVesselByName("Sat-A"));
    EXPECT_EQ(lc->stage, 2);
    EXPECT_DOUBLE_EQ(lc->GetEmptyMass(), c.bareMass);
    EXPECT_EQ(meshName(lc, lc->mshPayload), "");
  }
}

TEST_F(Payload, TheFairingComesFirst) {
  write("one.cfg", "MESHNAME = m\nNAME = Sat-A\nMODULE = TalvorSat\\ComSat\nWEIGHT = 3200\n");
  const struct {
    const char* variant;
    const char* stage;
    const char* debug;
  } cases[] = {
      {"L", "1", "YOU HAVE TO JETTISON FAIRING FIRST, PLEASE PRESS [F]"},
      {"C", "1", ""},
      {"C", "2", ""},  // a scenario may say so; still nothing leaves through the fairing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.variant) + " stage " + c.stage);
    const std::string lines = std::string("  STAGE ") + c.stage + "\n  FAIRINGON 1\n  PAYLOAD_FILE one.cfg\n";
    talvor::Launcher* lc = load(c.variant, lines);
    ASSERT_NE(lc, nullptr);
    // The debug string is cleared so that it holds only what this press writes.
    oapiDebugString()[0] = '\0';
    const size_t n = vesselCount();
    const double mass = lc->GetEmptyMass();
    // With the fairing on, the press releases nothing and changes no mass or count. Only L
    // explains why in the debug string.
    lc->manualJettison();
    EXPECT_EQ(vesselCount(), n);
    EXPECT_EQ(lc->plNum, 0);
    EXPECT_EQ(lc->GetEmptyMass(), mass);
    EXPECT_STREQ(oapiDebugString(), c.debug);
  }
}

TEST_F(Payload, AVesselOnThePayloadPointLeavesAtOneMeterPerSecond) {
  // A second vessel is attached to the launcher's attachment point 0 by the scenario and is
  // released through that point instead of a payload file.
  talvor::Launcher* lc = load("L", "  STAGE 1\n  FAIRINGON 0\n", 200000,
                              "Sat:TalvorSat\\ComSat\n  STATUS Orbiting Earth\n  ATTACHED 0:0,L\nEND\n");
  ASSERT_NE(lc, nullptr);
  VESSEL* sat = vessel("Sat");
  ASSERT_NE(sat, nullptr);
  ASSERT_EQ(lc->GetAttachmentStatus(lc->attPayload), sat->GetHandle());
  EXPECT_TRUE(lc->manualJettison());
  EXPECT_EQ(lc->GetAttachmentStatus(lc->attPayload), nullptr);
  // The attached vessel leaves at 1 m/s along the launcher's z axis and takes the focus.
  expectNear(localVel(lc, sat), _V(0, 0, 1), 1e-6, "velocity");
  EXPECT_EQ(oapiGetFocusObject(), sat->GetHandle());
  EXPECT_EQ(lc->stage, 2);
}

// The shipped payload files and satellite classes fit together: a released
// satellite weighs what its file says the launcher carried.
TEST_F(Payload, ShippedDualLaunchReleasesRealSatellites) {
  talvor::Launcher* lc =
      load("C", "  STAGE 2\n  FAIRINGON 0\n  PAYLOAD_FILE Talvor\\Payloads\\DualLaunch_C.cfg\n");
  ASSERT_NE(lc, nullptr);
  ASSERT_TRUE(lc->hasDpcs && lc->hasSecondary);
  // Weights and names are read from the launcher before any release, so each satellite can be
  // compared with what was carried.
  const double weights[3] = {lc->plMass, lc->dpcsMass, lc->secMass};
  const std::string names[3] = {lc->plName, "DPCS", lc->secName};
  for (int i = 0; i < 3; ++i) {
    lc->manualJettison();
    VESSEL* v = vessel(names[i].c_str());
    ASSERT_NE(v, nullptr) << names[i];
    EXPECT_DOUBLE_EQ(v->GetMass(), weights[i]) << names[i];
  }
  EXPECT_EQ(lc->stage, 3);
  // Fifty steps let the released satellites fly on their own.
  for (int i = 0; i < 50; ++i) sim->step();
  VESSEL* sat = vessel(names[0].c_str());
  EXPECT_GT(sat->GetAltitude(), 190000);  // a vessel of its own, in orbit
}

}  // namespace

namespace {

TEST_F(Payload, ShippedPayloadFilesReadWithoutComplaint) {
  for (const char* file : {"ComSat_C.cfg", "DualLaunch_C.cfg", "WideFairing_C.cfg"}) {
    SCOPED_TRACE(file);
    talvor::Launcher* lc =
        load("C", std::string("  STAGE 0\n  FAIRINGON 1\n  PAYLOAD_FILE Talvor\\Payloads\\") + file + "\n", 0);
    ASSERT_NE(lc, nullptr);
    // Every reported payload-file problem begins with this text, so its absence means the file
    // read cleanly.
    EXPECT_FALSE(logHas("payload file \""));
    EXPECT_NE(lc->hMeshPayload, nullptr);
    // Before release no vessel by the payload's name exists.
    EXPECT_EQ(oapiGetVesselByName(lc->plName), nullptr);  // not yet released
    EXPECT_GT(lc->plMass, 0);
  }
}

}  // namespace
