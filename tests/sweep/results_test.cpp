// Result files read back: whole rows only, and only rows of the sweep and
// shard they claim to be.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "sweep/results.h"

namespace {

namespace fs = std::filesystem;

TEST(SweepResults, RowsOfTheWrongSweepOrShardAreRefusedByLine) {
  std::string err;
  auto sw = sweep::parse("[axes]\nvariant = \"C\"\npayload_t = [1, 2, 3, 4]\n", "s.toml", &err);
  ASSERT_TRUE(sw) << err;
  // Builds launch n's row but with the payload overridden, so a row can be made to disagree with
  // what s.toml says for that launch.
  auto row = [&](long n, double payload) {
    sweep::Launch l = sw->launch(n);
    l.payloadT = payload;
    sweep::Outcome o;
    o.outcome = "reached, so it seems";  // a separator in a text never splits the row
    return sweep::formatRow(l, o);
  };
  // The process id in the name keeps test processes run side by side from sharing the file.
  const fs::path file = fs::temp_directory_path() / ("sweep_results_" + std::to_string(::getpid()) + ".csv");
  struct Case {
    std::vector<std::string> rows;
    int shard;
    const char* want;
  };
  const Case cases[] = {
      {{row(1, 1), row(2, 2)}, 0, ""},
      {{row(1, 1), row(2, 7)}, 0, ":3: launch 2 has payload_t 7 but in s.toml it has 2"},
      {{row(1, 1), row(1, 1)}, 0, ":3: launch 1 appears twice"},
      {{row(1, 1), row(2, 2)}, 1, ":3: launch 2 is not in shard 1 of 2"},
      {{row(1, 1), "5,C"}, 0, ":3: expected 35 columns"},
      // Numbered only as the sweep numbers its rows.
      {{"+" + row(1, 1), row(2, 2)}, 0, ":2: \"+1\" is not a launch number"},
      {{row(1, 1), " " + row(2, 2)}, 0, ":3: \" 2\" is not a launch number"},
      {{"0" + row(1, 1), row(2, 2)}, 0, ":2: \"01\" is not a launch number"},
      {{"99999999999999999999" + row(1, 1).substr(1)}, 0, ":2: \"99999999999999999999\" is not a launch number"},
  };
  for (const Case& c : cases) {
    {
      // The inner block closes the stream, so the file is complete before it is read back.
      std::ofstream out(file);
      out << sweep::headerLine() << "\n";
      for (const std::string& r : c.rows) out << r << "\n";
    }
    sweep::ResultRows got;
    const bool ok = sweep::readResults(file.string(), sweep::Expect{&*sw, c.shard, 2}, false, &got, &err);
    if (*c.want == 0) {
      EXPECT_TRUE(ok) << err;
      EXPECT_EQ(got.rows.size(), 2u);
      // The outcome column comes right after the kInputColumns input columns and returns whole,
      // comma included.
      EXPECT_EQ(sweep::splitRow(got.rows[1])[sweep::kInputColumns], "reached, so it seems");
    } else {
      EXPECT_FALSE(ok);
      EXPECT_NE(err.find(file.string() + c.want), std::string::npos) << err;
    }
  }
  fs::remove(file);
}

}  // namespace
