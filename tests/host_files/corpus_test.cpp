// Every input of the corpus under tests/corpus meets `talvor fly` without a
// crash or a hang: exit code 0, 1 or 2, and the one its name fixes
// ("what.N.ext"); what a run saves loads again. How each folder's files are
// used: tests/corpus/README.md.
#include <algorithm>

#include "fixture.h"
#include "support/run_talvor.h"

namespace {

struct Input {
  std::string kind;  // folder under tests/corpus
  fs::path file;
  int expected = -1;  // -1: any of 0, 1, 2
};

std::vector<Input> corpus() {
  std::vector<Input> out;
  for (const auto& kind : fs::directory_iterator(fs::path(TALVOR_SOURCE_DIR) / "tests" / "corpus")) {
    if (!kind.is_directory()) continue;
    for (const auto& f : fs::directory_iterator(kind.path())) {
      Input in{kind.path().filename().string(), f.path(), -1};
      const std::string stem = f.path().stem().string();  // "what.N"
      const size_t dot = stem.rfind('.');
      if (dot != std::string::npos && stem.size() == dot + 2 && std::isdigit((unsigned char)stem[dot + 1]))
        in.expected = stem[dot + 1] - '0';
      out.push_back(in);
    }
  }
  std::sort(out.begin(), out.end(), [](const Input& a, const Input& b) { return a.file < b.file; });
  return out;
}

const char* kLauncher =
    "BEGIN_SHIPS\nTalvor-C:Talvor_C\n  STATUS Landed Earth\n  POS 15.09846 36.67036\n  HEADING 0\n  GLIMIT 4\n"
    "  MET -10\n  LAUNCH_SITE 1\n  AP 1\n  PAYLOAD_FILE fuzz_payload.cfg\nEND\nEND_SHIPS\n";

}  // namespace

using Corpus = HostFiles;

TEST_F(Corpus, EveryInputEndsWithAnExitCodeAndNoCrash) {
  const std::vector<Input> inputs = corpus();
  ASSERT_FALSE(inputs.empty());
  const std::string calm = " --clock " + std::to_string(calm::kClock);
  for (const Input& in : inputs) {
    SCOPED_TRACE(in.file.string());
    fs::remove_all(dir / "run");
    const std::string run = (dir / "run").string(), file = in.file.string();
    std::string cmd;
    if (in.kind == "scenarios") {
      cmd = "fly " + file + " --for 5" + calm;
    } else if (in.kind == "scripts") {
      cmd = "fly rocket --for 5 --script " + file;
    } else if (in.kind == "options") {
      std::string args = readFile(in.file);
      args.erase(args.find_last_not_of("\n") + 1);
      cmd = "fly rocket " + args;
    } else if (in.kind == "classes") {
      write("run/Vessels/Fuzz.cfg", readFile(in.file));
      cmd = "fly " + write("fuzz.scn", "BEGIN_SHIPS\nF:Fuzz\n  STATUS Landed Earth\n  POS 0 0\nEND\nEND_SHIPS\n") +
            " --for 5";
    } else if (in.kind == "payloads" || in.kind == "failures") {
      write(in.kind == "payloads" ? "run/fuzz_payload.cfg" : "run/Talvor_C/failures.cfg", readFile(in.file));
      // Flown past the cut-off, and [J] to release the payload (or a failure comes).
      cmd = "fly " + write("launch.scn", kLauncher) + " --for 520 --script " + write("j.txt", "500 key J\n510 key J\n") +
            calm;
    } else {
      continue;  // the README
    }
    const std::string save = (dir / "run" / "final.scn").string();
    const testworld::Ran r = testworld::talvor(cmd + " --quiet --out " + run + " --save " + save);
    EXPECT_TRUE(r.code == 0 || r.code == 1 || r.code == 2) << cmd << "\n" << r.out;
    if (in.expected >= 0) {
      EXPECT_EQ(r.code, in.expected) << cmd << "\n" << r.out;
    }
    EXPECT_EQ(r.out.find("runtime error"), std::string::npos) << r.out;  // undefined behaviour, in a sanitizer build
    // What a run saves loads again.
    if (r.code == 0) {
      const testworld::Ran again = testworld::talvor("fly " + save + " --for 0.02 --quiet --out " + run);
      EXPECT_EQ(again.code, 0) << again.out;
    }
  }
}
