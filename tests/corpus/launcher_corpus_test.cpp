// The launcher and launch-site inputs of the fuzz corpus (tests/corpus/launcher:
// scenario keys, payload and failure files, sequence lines that are not what
// they should be): every scenario loads, flies a minute, and saves a scenario
// that holds no number that is not one and that loads again.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "calm_clock.h"
#include "hostsim.h"
#include "support/sim_world.h"

namespace {

namespace fs = std::filesystem;

const fs::path kCorpus = fs::path(TALVOR_SOURCE_DIR) / "tests" / "corpus" / "launcher";

class LauncherCorpus : public ::testing::TestWithParam<std::string> {};

std::unique_ptr<host::Simulation> world(const fs::path& dir) {
  host::SimOptions opt;
  opt.dt = 0.02;
  opt.outDir = dir.string();
  opt.configDirs = {(kCorpus / "config").string(), TALVOR_SOURCE_DIR "/config"};
  opt.moduleDirs = {TALVOR_MODULE_DIR};
  opt.calendarTime = calm::kClock;
  return std::make_unique<host::Simulation>(opt);
}

TEST_P(LauncherCorpus, FliesAndSavesOnlyNumbers) {
  const fs::path dir = fs::temp_directory_path() / ("talvor_corpus_" + std::to_string(::getpid()) + "_" + GetParam());
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path saved = dir / "saved.scn";
  std::string err;
  {
    auto sim = world(dir);
    host::InputError in;
    ASSERT_TRUE(sim->loadScenario((kCorpus / "scenarios" / (GetParam() + ".scn")).string(), &in)) << in.what();
    for (int i = 0; i < 3000; ++i) sim->step();
    ASSERT_TRUE(sim->saveScenario(saved.string(), &err)) << err;
  }
  const std::string text = testworld::readFile(saved);
  EXPECT_FALSE(std::regex_search(text, std::regex("(^|\\s)[-+]?(nan|inf)", std::regex::icase))) << text;
  auto sim = world(dir);
  host::InputError in;
  EXPECT_TRUE(sim->loadScenario(saved.string(), &in)) << in.what();
  sim.reset();
  fs::remove_all(dir);
}

// Every scenario of the corpus, by its file name.
std::vector<std::string> corpusScenarios() {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(kCorpus / "scenarios"))
    if (e.path().extension() == ".scn") out.push_back(e.path().stem().string());
  std::sort(out.begin(), out.end());
  return out;
}

INSTANTIATE_TEST_SUITE_P(Inputs, LauncherCorpus, ::testing::ValuesIn(corpusScenarios()),
                         [](const auto& info) { return info.param; });

}  // namespace
