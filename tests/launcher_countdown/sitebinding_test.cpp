// A start scenario's LAUNCH_SITE: the launcher puts up its own pad (and the
// crew access tower on crewed flights) at the chosen site and hangs on the pad.
#include "countdown_fixture.h"

using namespace cdtest;

namespace {

struct PadCase {
  const char* variant;
  const char* pad;
  double lat1, lng1;   // site 1, rad
  double lng2;         // site 2, deg (all at 28.5419 N)
  double nearPadX;     // m
};

const PadCase kPads[] = {
    {"M", "PadTb", 36.66846 * kRad, 15.08779 * kRad, -80.631215, 0.1},
    {"C", "PadTa", 0.640018519891628, 0.263517838980663, -80.631215, 0.1},
    {"H", "PadTb", 36.66846 * kRad, 15.08779 * kRad, -80.631215, 0.1},
    {"E", "PadTa", 0.640018519891628, 0.263517838980663, -80.631215, 0.1},
    {"L", "PadTa", 0.640018519891628, 0.263517838980663, -80.631215, 0.1},
    {"S", "PadTc", 0.6398474252650548, 0.26348179793160936, -80.63126, 0.0},
    {"B", "PadTa", 0.640018519891628, 0.263517838980663, -80.631215, 0.1},
};

TEST_F(Countdown, EveryVariantPutsUpItsPadAtEitherSiteAndHangsOnIt) {
  for (const PadCase& c : kPads)
    for (int site : {1, 2}) {
      SCOPED_TRACE(std::string(c.variant) + " site " + std::to_string(site));
      talvor::Launcher* lc = load(scenario(c.variant, "  LAUNCH_SITE " + std::to_string(site) + "\n"));
      ASSERT_NE(lc, nullptr);
      OBJHANDLE pad = oapiGetVesselByName(c.pad);
      ASSERT_NE(pad, nullptr);
      EXPECT_EQ(std::string(iface(pad)->GetClassName()), std::string("TALVOR\\") + c.pad);
      EXPECT_EQ(padOf(lc), pad);
      EXPECT_EQ(oapiGetVesselByName("CrossWayA"), nullptr);  // uncrewed: no tower

      double lng, lat, rad;
      iface(pad)->GetEquPos(lng, lat, rad);
      EXPECT_NEAR(lat, site == 1 ? c.lat1 : 28.5419 * kRad, 1e-7);
      EXPECT_NEAR(lng, site == 1 ? c.lng1 : c.lng2 * kRad, 1e-7);

      // Site 2 dresses the pad with the near-pad mesh as its last mesh.
      const int nearPadLogs = countEvents(host::Event::Log, "nearpad mesh loaded");
      EXPECT_EQ(nearPadLogs, site == 2 ? 1 : 0);
      if (site == 2) {
        VECTOR3 ofs;
        ASSERT_TRUE(iface(pad)->GetMeshOffset(iface(pad)->GetMeshCount() - 1, ofs));
        EXPECT_DOUBLE_EQ(ofs.x, c.nearPadX);
        EXPECT_DOUBLE_EQ(ofs.y, 8.4);
        EXPECT_DOUBLE_EQ(ofs.z, 10);
      }
      // Hanging on the pad: the launcher does not fall or drift.
      for (int i = 0; i < 50; ++i) sim->step();
      EXPECT_EQ(padOf(lc), pad);
    }
}

TEST_F(Countdown, InPlaceAndUnknownSites) {
  // In place: the pad goes up where the launcher stands, and no tower even on a crewed flight.
  talvor::Launcher* lc = load(scenario("M", "  ORLENA\n  LAUNCH_SITE 3\n"));
  ASSERT_NE(lc, nullptr);
  OBJHANDLE pad = oapiGetVesselByName("PadTb");
  ASSERT_NE(pad, nullptr);
  EXPECT_EQ(padOf(lc), pad);
  double lng, lat, rad;
  iface(pad)->GetEquPos(lng, lat, rad);
  EXPECT_NEAR(lat, 28.6 * kRad, 1e-6);
  EXPECT_NEAR(lng, -80.6 * kRad, 1e-6);
  EXPECT_EQ(oapiGetVesselByName("CrossWayA"), nullptr);

  for (const char* site : {"0", "5", "-1"}) {
    lc = load(scenario("C", std::string("  LAUNCH_SITE ") + site + "\n"));
    ASSERT_NE(lc, nullptr);
    EXPECT_EQ(oapiGetVesselByName("PadTa"), nullptr) << site;
    EXPECT_EQ(padOf(lc), nullptr) << site;
  }
}

TEST_F(Countdown, CrewedFlightsGetTheTowerWithTheirArmPosition) {
  struct TowerCase {
    const char* variant;
    const char* crewKey;
    int site;
    double lat, lng;  // deg
    double arm;
  } cases[] = {
      {"L", "ORLENA", 1, 36.67041, 15.09857, 0.357},
      {"B", "ORLENA", 2, 28.54199, -80.63111, 0.187613},
      {"S", "VELASTRA", 2, 28.54181, -80.63142, 0.46},
  };
  for (const TowerCase& c : cases) {
    SCOPED_TRACE(c.variant);
    load(scenario(c.variant, std::string("  ") + c.crewKey + "\n  LAUNCH_SITE " + std::to_string(c.site) + "\n"));
    OBJHANDLE tower = oapiGetVesselByName("CrossWayA");
    ASSERT_NE(tower, nullptr);
    EXPECT_STREQ(iface(tower)->GetName(), "CrosswayA");
    double lng, lat, rad;
    iface(tower)->GetEquPos(lng, lat, rad);
    EXPECT_NEAR(lat, c.lat * kRad, 1e-7);
    EXPECT_NEAR(lng, c.lng * kRad, 1e-7);
    EXPECT_DOUBLE_EQ(anim("CrossWayA", 1), c.arm);  // the crew arm meets this variant's capsule
  }
  // S carrying its crew capsule rather than the Velastra has no tower.
  load(scenario("S", "  ORLENA\n  LAUNCH_SITE 2\n"));
  EXPECT_EQ(oapiGetVesselByName("CrossWayA"), nullptr);
}

}  // namespace
