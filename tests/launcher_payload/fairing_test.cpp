// Fairing meshes and jettison for every variant, driven through the real plug-ins.
#include "payload_world.h"

using namespace payload_test;
using namespace testworld;

namespace {

// Adds a helper that writes the payload file f.cfg used by every fairing case.
class Fairing : public PayloadWorld {
 protected:
  // A payload file choosing the fairing; custom halves are "Cf_1" and "Cf_2".
  void fairingFile(int type, const VECTOR3& custom = _V(2.2, 0.1, 33)) {
    char text[256];
    // VISIBLE = 0 hides the payload while the fairing is on. The custom offset is written with %g,
    // so the default (2.2, 0.1, 33) is read back exactly.
    std::snprintf(text, sizeof text,
                  "MESHNAME = m\nADAPTER_MESHNAME = a\nVISIBLE = 0\nFAIRING_TYPE = %d\n"
                  "FAIRING_CUSTOM_MESHNAME = Cf\nFAIRING_CUSTOM_OFFSET = %g %g %g\n",
                  type, custom.x, custom.y, custom.z);
    write("f.cfg", text);
  }
};

// For type 0 and type 1, the variant picks the stock halves and their position. Type 2 loads the
// custom mesh with _1 and _2 appended and places it at the file's custom offset. Half 2 is always
// half 1 mirrored across x.
TEST_F(Fairing, MeshesOfEveryVariantAndType) {
  const struct {
    const char* variant;
    int type;
    const char* half1;
    const char* half2;
    VECTOR3 pos;  // half 1; half 2 is mirrored to -x
    const char* log;
  } cases[] = {
      {"C", 0, "talvor\\tfairing1_1", "talvor\\tfairing1_2", _V(2.0883, 0, 34.412), "regular fairing1 mesh loaded"},
      {"C", 1, "talvor\\Tfairing1_1", "talvor\\tfairing1_2", _V(1.6173, 0, 26.159), "short fairing2 mesh loaded"},
      {"L", 1, "talvor\\Tfairing1_1", "talvor\\tfairing1_2", _V(1.6173, 0, 26.159), "short fairing1 mesh loaded"},
      {"H", 0, "talvor\\tfairing1_1", "talvor\\tfairing1_2", _V(2.0883, 0, 47.063), "regular fairing1 mesh loaded"},
      {"E", 1, "talvor\\Tfairing1_1", "talvor\\tfairing1_2", _V(2.0883, 0, 47.063), "short fairing1 mesh loaded"},
      {"B", 1, "talvor\\Tfairing1_1", "talvor\\tfairing1_2", _V(1.6173, 0, 44.063), "short fairing1 mesh loaded"},
      {"S", 0, "talvor\\tfairing3_1", "talvor\\tfairing3_2", _V(1.6173, 0, 31.664), "regular fairing1 mesh loaded"},
      {"S", 1, "talvor\\Tfairing3short_1", "talvor\\tfairing3short_2", _V(1.6173, 0, 28.443), "short fairing1 mesh loaded"},
      {"M", 0, "talvor\\tfairing2M_1", "talvor\\tfairing2M_2", _V(2.0883, 0, 50.642), "regular fairing1 mesh loaded"},
      {"M", 1, "talvor\\Tfairing4_1", "talvor\\tfairing4_2", _V(2.5059, 0, 52.661), "short fairing1 mesh loaded"},
      {"E", 2, "Cf_1", "Cf_2", _V(2.2, 0.1, 33), "custom fairing2 mesh loaded"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.variant) + " type " + std::to_string(c.type));
    fairingFile(c.type);
    // Loaded at altitude 0 with the first stage on and the fairing fitted.
    talvor::Launcher* lc = load(c.variant, "  STAGE 0\n  FAIRINGON 1\n  PAYLOAD_FILE f.cfg\n", 0);
    ASSERT_NE(lc, nullptr);
    EXPECT_EQ(meshName(lc, lc->mshFairing[0]), c.half1);
    EXPECT_EQ(meshName(lc, lc->mshFairing[1]), c.half2);
    // A tolerance of 0 requires the offsets to match exactly.
    expectNear(meshOffset(lc, lc->mshFairing[0]), c.pos, 0, "half 1");
    expectNear(meshOffset(lc, lc->mshFairing[1]), _V(-c.pos.x, c.pos.y, c.pos.z), 0, "half 2");
    EXPECT_TRUE(logHas(c.log));
  }
}

// Each case checks where the two released halves appear, their sideways speed, their class and
// mesh, and the empty mass the launcher loses. Positions are in the frame of the stage then
// flying, so a stock offset is shifted down by that stage's length. For example, C type 0 on stage
// 1 gives z = 34.412 - 20.49 = 13.922.
TEST_F(Fairing, HalvesLeaveWhereTheVariantSaysAndTakeTheirMass) {
  const struct {
    const char* variant;
    int type;
    int stage;
    VECTOR3 pos;  // half 1 in the flying stage's frame
    double speed;
    const char* name;
    const char* cls;
    const char* mesh;  // given to the released half; "" none
    // Variant M type 1 sheds 4040 + 1210 = 5250 kg, while its type 0 sheds only 4040 kg.
    double mass;       // kg leaving with the fairing
  } cases[] = {
      {"C", 1, 0, _V(2.0883, 0, 34.412), 8, "Tfairing1_1", "TALVOR\\Tfairing1_1", "", 3500},
      {"C", 0, 1, _V(2.0883, 0, 34.412 - 20.49), 8, "Tfairing1_1", "TALVOR\\Tfairing1_1", "", 3500},
      {"C", 2, 1, _V(2.2, 0.1, 33 - 20.49), 8, "Tfairingcustom_1", "TALVOR\\Tfairing3custom_1", "Cf_1", 3500},
      {"C", 0, 2, _V(2.0883, 0, 34.412 - 26.963), 8, "Tfairing1_1", "TALVOR\\Tfairing1_1", "", 3500},
      {"H", 1, 1, _V(2.0883, 0, 26.573), 8, "Tfairing1_1", "TALVOR\\Tfairing1_1", "", 3500},
      {"B", 0, 1, _V(2.0883, 0, 23.573), 8, "Tfairing1_1", "TALVOR\\Tfairing1_1", "", 3500},
      {"L", 2, 0, _V(2.2, 0.1, 33), 15, "Tfairingcustom_1", "TALVOR\\Tfairing3custom_1", "Cf_1", 3500},
      {"S", 0, 1, _V(1.6173, 0, 31.664 - 18.817), 8, "Tfairing3_1", "TALVOR\\Tfairing3_1", "", 2100},
      {"S", 1, 0, _V(1.6173, 0, 28.443), 8, "Tfairing3short_1", "TALVOR\\Tfairing3short_1", "", 2100},
      {"M", 1, 0, _V(2.5059, 0, 52.661), 8, "Tfairing_1", "TALVOR\\Tfairing3custom_1", "TALVOR\\Tfairing4_1", 4040 + 1210},
      {"M", 0, 1, _V(2.0883, 0, 50.642 - 37.024), 8, "Tfairing_1", "TALVOR\\Tfairing3custom_1", "TALVOR\\Tfairing2M_1", 4040},
  };
  for (const auto& c : cases) {
    const std::string stage = std::to_string(c.stage);
    SCOPED_TRACE(std::string(c.variant) + " type " + std::to_string(c.type) + " stage " + stage);
    fairingFile(c.type);
    talvor::Launcher* lc = load(c.variant, "  STAGE " + stage + "\n  FAIRINGON 1\n  PAYLOAD_FILE f.cfg\n");
    ASSERT_NE(lc, nullptr);
    // Mass is read before jettison so that the difference isolates what left with the fairing.
    const double before = lc->GetEmptyMass();
    lc->jettisonFairing();
    EXPECT_EQ(lc->fairingOn, 0);
    EXPECT_NEAR(before - lc->GetEmptyMass(), c.mass, 1e-9);
    // Jettison also removes both halves' meshes from the launcher.
    EXPECT_EQ(meshName(lc, lc->mshFairing[0]), "");
    EXPECT_EQ(meshName(lc, lc->mshFairing[1]), "");

    std::string name2 = c.name;
    // The second half's vessel name is the first's with its last character replaced by '2', so
    // every name in the table ends in _1.
    name2.back() = '2';
    VESSEL* h[2] = {vessel(c.name), vessel(name2.c_str())};
    ASSERT_TRUE(h[0] && h[1]);
    expectNear(localPos(lc, h[0]), c.pos, 1e-6, "half 1");
    expectNear(localPos(lc, h[1]), _V(-c.pos.x, c.pos.y, c.pos.z), 1e-6, "half 2");
    // The halves move apart along ±x at the case's speed: 15 m/s for the L custom case, 8 m/s
    // otherwise.
    expectNear(localVel(lc, h[0]), _V(c.speed, 0, 0), 1e-6, "half 1 velocity");
    expectNear(localVel(lc, h[1]), _V(-c.speed, 0, 0), 1e-6, "half 2 velocity");
    EXPECT_STREQ(h[0]->GetClassName(), c.cls);
    // An empty mesh string means the released half keeps only its class's own mesh.
    if (*c.mesh) {
      std::string mesh2 = c.mesh;
      mesh2.back() = '2';
      // The given mesh is checked as the last one on each released half, at the half's origin.
      EXPECT_EQ(meshName(h[0], (int)h[0]->GetMeshCount() - 1), c.mesh);
      EXPECT_EQ(meshName(h[1], (int)h[1]->GetMeshCount() - 1), mesh2);
      expectNear(meshOffset(h[0], (int)h[0]->GetMeshCount() - 1), _V(0, 0, 0), 0, "half mesh at the origin");
    }

    // A second jettison (the [F] key after the fairing is gone) does nothing.
    const size_t n = vesselCount();
    const double after = lc->GetEmptyMass();
    lc->jettisonFairing();
    EXPECT_EQ(vesselCount(), n);
    EXPECT_EQ(lc->GetEmptyMass(), after);
  }
}

// With VISIBLE = 0, payload and adapter meshes stay hidden until the fairing goes. After a save
// and reload the launcher must come back with no fairing, the payload visible and the same empty
// mass.
TEST_F(Fairing, HiddenPayloadAppearsAtJettisonAndStaysFairingFreeOnReload) {
  fairingFile(1);
  talvor::Launcher* lc = load("C", "  STAGE 0\n  FAIRINGON 1\n  PAYLOAD_FILE f.cfg\n");
  ASSERT_NE(lc, nullptr);
  EXPECT_EQ(lc->GetMeshVisibilityMode(lc->mshPayload), MESHVIS_NEVER);
  EXPECT_EQ(lc->GetMeshVisibilityMode(lc->mshAdapter), MESHVIS_NEVER);
  lc->jettisonFairing();
  EXPECT_EQ(lc->GetMeshVisibilityMode(lc->mshPayload), MESHVIS_EXTERNAL);
  EXPECT_EQ(lc->GetMeshVisibilityMode(lc->mshAdapter), MESHVIS_EXTERNAL);
  const double mass = lc->GetEmptyMass();

  lc = reload();
  ASSERT_NE(lc, nullptr);
  EXPECT_EQ(lc->fairingOn, 0);
  EXPECT_EQ(meshName(lc, lc->mshFairing[0]), "");
  EXPECT_EQ(meshName(lc, lc->mshFairing[1]), "");
  EXPECT_EQ(lc->GetMeshVisibilityMode(lc->mshPayload), MESHVIS_EXTERNAL);
  EXPECT_DOUBLE_EQ(lc->GetEmptyMass(), mass);
}

// Fairing jettison triggers above 125 km: 125.5 km jettisons, 124.5 km does not. Carrying ORLENA
// with LES 0 on L keeps the fairing on even at 130 km.
TEST_F(Fairing, AutomaticJettisonAbove125Kilometres) {
  fairingFile(0);
  const struct {
    const char* variant;
    const char* lines;
    double altitude;
    bool jettisoned;
  } cases[] = {
      {"C", "  PAYLOAD_FILE f.cfg\n", 125500, true},
      {"C", "  PAYLOAD_FILE f.cfg\n", 124500, false},
      {"S", "  ORLENA\n", 130000, true},
      {"B", "  PAYLOAD_FILE f.cfg\n", 130000, true},
      {"L", "  ORLENA\n  LES 0\n", 130000, false},  // tower and fairing go by propellant then
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.variant) + " at " + std::to_string(c.altitude));
    talvor::Launcher* lc = load(c.variant, std::string("  STAGE 1\n  FAIRINGON 1\n") + c.lines, c.altitude);
    ASSERT_NE(lc, nullptr);
    // Calls the check once at the loaded altitude instead of flying there.
    lc->fairingJettisonCheck();
    EXPECT_EQ(lc->fairingOn, c.jettisoned ? 0 : 1);
  }
}

}  // namespace
