// The talvor program run as a user runs it, from the build's bin folder, for
// the tests of its commands: what it printed and how it ended.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace testworld {

struct Ran {
  int code = -1;    // exit code; -1 when it did not exit by itself (a crash, a signal)
  std::string out;  // stdout and stderr, interleaved as printed
};

// `talvor ARGS`; the arguments go through the shell as written.
inline Ran talvor(const std::string& args) {
  const std::string cmd = std::string(TALVOR_BINARY_DIR) + "/bin/talvor " + args + " 2>&1";
  Ran r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  const int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

}  // namespace testworld
