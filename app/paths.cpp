/*
 * Finds the installation's folders once, from where the running program lives: the program's own
 * folder holds the pages, and the other folders sit beside it under its parent.
 */
#include "paths.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace talvor {

namespace {

std::string resolved(const fs::path& p) {
  std::error_code ec;
  const fs::path r = fs::canonical(p, ec);
  // Where canonical fails, for example because the folder does not exist, the joined path is kept
  // as it is.
  return (ec ? p : r).string();
}

Paths find() {
  std::error_code ec;
  const fs::path program = fs::canonical("/proc/self/exe", ec);
  const fs::path bin = program.parent_path(), prefix = bin.parent_path();
  return {program.string(), bin.string(), resolved(prefix / "modules"), resolved(prefix / "config"),
          resolved(prefix / "scenarios")};
}

}  // namespace

const Paths& paths() {
  // Built on the first call only; every later call returns the same object.
  static const Paths p = find();
  return p;
}

}  // namespace talvor
