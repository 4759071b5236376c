// Every input of the corpus under tests/corpus meets `talvor fly` without a
// crash or a hang: exit code 0, 1 or 2, and the one its name fixes
// ("what.N.ext"); what a run saves loads again. How each folder's files are
// used: tests/corpus/README.md.
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>

#include "fixture.h"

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

// Exit code of the command; -1 when it did not exit by itself (a crash, a signal).
int exitCode(const std::string& cmd, std::string* out) {
  FILE* p = popen((cmd + " 2>&1").c_str(), "r");
  if (!p) return -1;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out->append(buf, n);
  int status = pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

const char* kLauncher =
    "BEGIN_SHIPS\nTalvor-C:Talvor_C\n  STATUS Landed Earth\n  POS 15.09846 36.67036\n  HEADING 0\n  GLIMIT 4\n"
    "  MET -10\n  LAUNCH_SITE 1\n  AP 1\n  PAYLOAD_FILE fuzz_payload.cfg\nEND\nEND_SHIPS\n";

}  // namespace

using Corpus = HostFiles;

TEST_F(Corpus, EveryInputEndsWithAnExitCodeAndNoCrash) {
  const std::vector<Input> inputs = corpus();
  ASSERT_FALSE(inputs.empty());
  const std::string talvor = std::string(TALVOR_BINARY_DIR) + "/bin/talvor fly ";
  const std::string calm = " --clock " + std::to_string(flight_run::kCalmClock);
  for (const Input& in : inputs) {
    SCOPED_TRACE(in.file.string());
    fs::remove_all(dir / "run");
    const std::string run = (dir / "run").string(), file = in.file.string();
    std::string cmd;
    if (in.kind == "scenarios") {
      cmd = talvor + file + " --for 5" + calm;
    } else if (in.kind == "scripts") {
      cmd = talvor + "rocket --for 5 --script " + file;
    } else if (in.kind == "options") {
      std::string args = readFile(in.file);
      args.erase(args.find_last_not_of("\n") + 1);
      cmd = talvor + "rocket " + args;
    } else if (in.kind == "classes") {
      write("run/Vessels/Fuzz.cfg", readFile(in.file));
      cmd = talvor + write("fuzz.scn", "BEGIN_SHIPS\nF:Fuzz\n  STATUS Landed Earth\n  POS 0 0\nEND\nEND_SHIPS\n") +
            " --for 5";
    } else if (in.kind == "payloads" || in.kind == "failures") {
      write(in.kind == "payloads" ? "run/fuzz_payload.cfg" : "run/Talvor_C/failures.cfg", readFile(in.file));
      // Flown past the cut-off, and [J] to release the payload (or a failure comes).
      cmd = talvor + write("launch.scn", kLauncher) + " --for 520 --script " + write("j.txt", "500 key J\n510 key J\n") +
            calm;
    } else {
      continue;  // the README
    }
    std::string out;
    const std::string save = (dir / "run" / "final.scn").string();
    const int code = exitCode(cmd + " --quiet --out " + run + " --save " + save, &out);
    EXPECT_TRUE(code == 0 || code == 1 || code == 2) << cmd << "\n" << out;
    if (in.expected >= 0) {
      EXPECT_EQ(code, in.expected) << cmd << "\n" << out;
    }
    EXPECT_EQ(out.find("runtime error"), std::string::npos) << out;  // undefined behaviour, in a sanitizer build
    // What a run saves loads again.
    if (code == 0) {
      out.clear();
      EXPECT_EQ(exitCode(talvor + save + " --for 0.02 --quiet --out " + run, &out), 0) << out;
    }
  }
}
