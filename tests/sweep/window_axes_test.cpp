// A sweep's target-plane axes: lan_deg names the plane (with inclination_deg)
// and launch_offset_s the lift-off after the site crosses it; a launch in the
// window ends in the plane, a late one in it or refused on the pad.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "sweep/launches.h"
#include "sweep/results.h"
#include "sweep/sweepfile.h"

namespace {

namespace fs = std::filesystem;

TEST(SweepWindowAxes, LaunchesCountFromTheWindowAndEndInThePlane) {
  std::string err;
  auto sw = sweep::parse(
      "[axes]\nvariant = \"C\"\npayload_t = 3\nlan_deg = [40, 220]\nlaunch_offset_s = [0, 1200]\n", "s.toml", &err);
  ASSERT_TRUE(sw) << err;
  ASSERT_EQ(sw->size(), 4);
  const fs::path runs = fs::temp_directory_path() / ("sweep_window_" + std::to_string(::getpid()));
  fs::create_directories(runs);
  const sweep::Installation inst{TALVOR_SOURCE_DIR "/config", TALVOR_MODULE_DIR};
  for (long n = 1; n <= sw->size(); ++n) {
    const sweep::Launch l = sw->launch(n);
    SCOPED_TRACE(sweep::formatRow(l, {}));
    EXPECT_EQ(l.guidance, 1);
    sweep::Outcome o;
    ASSERT_EQ(sweep::flyLaunch(l, sw->settings, inst, runs.string(), &o, &err), sweep::SetUp::Flown) << err;
    if (l.launchOffsetS == 0) {
      EXPECT_EQ(o.outcome, "reached") << o.note;
      EXPECT_LT(o.planeErrDeg, 0.01);
    } else {
      EXPECT_TRUE(o.outcome == "reached" || o.outcome == "out-of-reach") << o.outcome;
      if (o.outcome == "reached") {
        EXPECT_LT(o.planeErrDeg, 0.01);
      }
    }
    const auto f = sweep::splitRow(sweep::formatRow(l, o));
    EXPECT_EQ(f[14], l.lanDeg == 40 ? "40" : "220");
  }
  fs::remove_all(runs);
}

}  // namespace
