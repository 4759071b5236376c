// Launches flown side by side in worker processes come back exactly as flown
// alone in this process; a launch that cannot be set up comes back with its
// error (and leaves no run folder behind either); the caller can stop the rest,
// and no worker or run folder is left.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "../../cli/flight_pool.h"

namespace fs = std::filesystem;

namespace {

std::vector<flight_run::Spec> launches() {
  std::vector<flight_run::Spec> specs(3);
  specs[0].variant = 'C';  // to cut-off: a whole launch report comes back
  specs[0].payload = 3200;
  specs[1].variant = 'L';  // stopped 20 s in, before any cut-off
  specs[1].maxTime = 20;
  specs[2].variant = 'X';  // no such launcher
  return specs;
}

// The same but for the run folder an error names.
std::string withoutFolder(const std::string& error) {
  const size_t at = error.find("start.scn");
  return at == std::string::npos ? error : error.substr(at);
}

void expectSame(const flight_run::Result& a, const flight_run::Result& b) {
  EXPECT_EQ(a.cutoff, b.cutoff);
  EXPECT_EQ(withoutFolder(a.error), withoutFolder(b.error));
  EXPECT_EQ(a.report, b.report);
  EXPECT_EQ(a.pegResets, b.pegResets);
  EXPECT_EQ(a.simTime, b.simTime);
}

}  // namespace

TEST(FlightPool, WorkersGiveWhatAFlightHereGives) {
  const std::vector<flight_run::Spec> specs = launches();
  std::map<size_t, flight_run::Result> pooled;
  EXPECT_TRUE(flight_run::flyAll(specs, 2, TALVOR_SOURCE_DIR "/config", TALVOR_MODULE_DIR,
                                 [&](size_t i, const flight_run::Result& r) {
                                   EXPECT_FALSE(pooled.count(i)) << i;
                                   pooled[i] = r;
                                   return true;
                                 }));
  ASSERT_EQ(pooled.size(), specs.size());
  EXPECT_TRUE(pooled[0].cutoff);
  EXPECT_FALSE(pooled[0].report.empty());
  EXPECT_NE(pooled[2].error.find("Talvor_X"), std::string::npos) << pooled[2].error;
  for (size_t i = 0; i < specs.size(); ++i) {
    SCOPED_TRACE(specs[i].variant);
    expectSame(pooled[i], flight_run::fly(specs[i], flight_run::runDir("here"), TALVOR_SOURCE_DIR "/config",
                                          TALVOR_MODULE_DIR));
    EXPECT_FALSE(fs::exists(flight_run::runDir("pool" + std::to_string(i))));
  }
}

TEST(FlightPool, StopsWhenTheCallerHasSeenEnough) {
  int calls = 0;
  EXPECT_FALSE(flight_run::flyAll(launches(), 2, TALVOR_SOURCE_DIR "/config", TALVOR_MODULE_DIR,
                                  [&](size_t, const flight_run::Result&) { return ++calls > 1; }));
  EXPECT_EQ(calls, 1);
  for (size_t i = 0; i < 3; ++i) EXPECT_FALSE(fs::exists(flight_run::runDir("pool" + std::to_string(i))));
}
