// Ascent guidance through the real plug-in: the launch azimuth worked out on
// the ground (with a target inclination below the site latitude raised to it),
// the acceleration limit, and the first-stage orbit-capability notice.
#include <cmath>
#include <string>

#include "../../launcher/guidance/pegmath.h"
#include "guidance_world.h"

namespace {

using guidance_test::kDeg;
using guidance_test::World;

std::string targets(double incDeg) {
  return "  STAGE 0\n  FAIRINGON 1\n  GLIMIT 10\n  GTVACC 6\n  TGT_APOGEE 250000\n  TGT_PERIGEE 250000\n"
         "  TGT_INC " + std::to_string(incDeg) + "\n";
}

TEST(Ascent, LaunchAzimuthFromA28DegreeSite) {
  const double lat = 28.5, R = 6371010, omega = 7.292114942213369e-05;
  const double vt = talvor::peg::targetOrbitSpeed(250000, 250000, R, 3.986004418e14);
  const double northAz = talvor::peg::launchAzimuth(60 / kDeg, lat / kDeg, vt, R * omega * std::cos(lat / kDeg));
  struct Case {
    double incDeg;      // target as entered
    double savedInc;    // target after the azimuth computation
    double headingDeg;  // after the pitch-over
  } cases[] = {
      {0, 28.5, 90},                        // raised to the latitude: due east
      {-60, -60, 180 - northAz * kDeg},     // southward: mirrored about east
  };
  for (const Case& c : cases) {
    World w;
    VESSEL* v = w.landed("Talvor_C", lat, targets(c.incDeg) + "  MET -8\n  AP 1\n");
    ASSERT_NE(v, nullptr);
    w.run(1);
    EXPECT_NEAR(w.savedValue("TGT_INC"), c.savedInc, 1e-4) << c.incDeg;
    bool aligned = false;
    for (int i = 0; i < 4000 && !aligned; ++i) {
      w.sim->step();
      aligned = v->GetAltitude() > 100 && std::fabs(v->GetPitch() * kDeg - 88) < 0.05 &&
                std::fabs(v->GetBank() * kDeg) < 0.05;
    }
    ASSERT_TRUE(aligned) << c.incDeg << ": no pitch-over; pitch " << v->GetPitch() * kDeg;
    EXPECT_NEAR(host::vesselHeading(v) * kDeg, c.headingDeg, 1.5) << c.incDeg;
  }
}

// Over the limit the main level falls by 0.001 every frame; the five-engine
// stack without boosters first gives up its centre engine instead.
TEST(Ascent, AccelerationLimit) {
  struct Case {
    const char* cls;
    const char* lines;
    int enginesLost;
  } cases[] = {
      // a third stage, light and lit: far above 1 g
      {"Talvor_C", "  STAGE 2\n  MET 500\n", 0},
      // the first stage nearly empty: far above 1 g
      {"Talvor_M", "  STAGE 0\n  PRPLEVEL 0:0.05\n  MET 30\n", 1},
  };
  for (const Case& c : cases) {
    World w;
    const std::string lines = std::string(c.lines) +
                              "  FAIRINGON 0\n  GLIMIT 1\n  GTVACC 6\n  TGT_APOGEE 250000\n  TGT_PERIGEE 250000\n"
                              "  TGT_INC 51.6\n  AP 1\n";
    VESSEL* v = w.flying(c.cls, 60000, 100, lines);
    ASSERT_NE(v, nullptr);
    v->SetThrusterGroupLevel(THGROUP_MAIN, 1);
    const DWORD engines = v->GetGroupThrusterCount(THGROUP_MAIN);
    w.sim->step();  // the first frame has no force of a previous step to judge
    const int frames = 50;
    for (int i = 0; i < frames; ++i) w.sim->step();
    EXPECT_EQ(v->GetGroupThrusterCount(THGROUP_MAIN), engines - c.enginesLost) << c.cls;
    EXPECT_NEAR(v->GetThrusterGroupLevel(THGROUP_MAIN), 1 - 0.001 * (frames - c.enginesLost), 1.5e-3) << c.cls;
  }
}

// With the upper stage alone able to reach orbit speed, the variants that say
// so show their notice from arming for about 4 s and then clear the line.
TEST(Ascent, OrbitCapabilityNotice) {
  struct Case {
    const char* cls;
    const char* text;  // nullptr: shows nothing
  } cases[] = {{"Talvor_L", "TS3 to Orbit Capability"}, {"Talvor_C", nullptr}};
  for (const Case& c : cases) {
    World w;
    w.landed(c.cls, 36.67, targets(51.6) + "  MET -40\n  AP 1\n");
    w.run(6);
    double shown = -1, cleared = -1;
    for (const host::Event& e : w.sim->events()) {
      if (e.kind != host::Event::Debug) continue;
      if (c.text && e.text == c.text && shown < 0) shown = e.simt;
      if (e.text.empty() && shown >= 0 && cleared < 0) cleared = e.simt;
      if (!c.text) {
        EXPECT_EQ(e.text.find("Orbit Capability"), std::string::npos) << e.text;
      }
    }
    if (!c.text) continue;
    EXPECT_NEAR(shown, 0, 0.05) << c.cls;
    EXPECT_NEAR(cleared - shown, 4, 0.05) << c.cls;
  }
}

}  // namespace
