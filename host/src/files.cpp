// Folders of the run, path lookup and the start and end of the files side.
#include "files.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace host {

namespace {
// The run's folders as filesStart set them; folders() hands out this record, and filesStop resets
// it to empty.
Folders g_folders;
}

const Folders& folders() { return g_folders; }

// Builds "file:line: message", naming the line only when a file is named and the line is positive:
// {"a.cfg", 12, "bad"} gives "a.cfg:12: bad", and an empty file gives just "bad".
std::string InputError::what() const {
  std::string s = file;
  if (!s.empty() && line > 0) s += ":" + std::to_string(line);
  if (!s.empty()) s += ": ";
  return s + message;
}

std::string slashPath(const std::string& p) {
  std::string s = p;
  for (char& c : s)
    if (c == '\\') c = '/';
  return s;
}

std::string joinPath(const std::string& dir, const std::string& rel) {
  // An empty folder leaves rel unchanged, so it is then looked up relative to the current folder;
  // a folder already ending in '/' gets no second slash.
  if (dir.empty()) return rel;
  if (dir.back() == '/') return dir + rel;
  return dir + "/" + rel;
}

std::string findFileNoCase(const std::string& dir, const std::string& rel) {
  std::string exact = joinPath(dir, rel);
  std::error_code ec;
  // The exact spelling is tried first; the case-blind walk below only runs when it is absent.
  if (fs::is_regular_file(exact, ec)) return exact;
  // Walk the components, taking the first entry whose name matches without regard to case.
  fs::path cur = dir.empty() ? fs::path(".") : fs::path(dir);
  fs::path relp(rel);
  for (auto it = relp.begin(); it != relp.end(); ++it) {
    std::string want = it->string();
    // Path iteration yields empty and "." parts for inputs such as "a/" or "./a"; they name no
    // entry and are skipped.
    if (want.empty() || want == ".") continue;
    fs::path found;
    // An entry with the exact spelling is taken without scanning, whether it is a file or a
    // folder.
    if (fs::exists(cur / want, ec)) {
      found = cur / want;
    } else {
      // A case-blind scan needs a folder to list; a part that follows a plain file fails the
      // lookup.
      if (!fs::is_directory(cur, ec)) return "";
      // The first match in listing order wins, and that order is unspecified, so two names
      // differing only in case may resolve to either.
      for (const auto& e : fs::directory_iterator(cur, ec)) {
        if (strcasecmp(e.path().filename().string().c_str(), want.c_str()) == 0) {
          found = e.path();
          break;
        }
      }
    }
    if (found.empty()) return "";
    cur = found;
  }
  // The walk may end on a folder; only a plain file counts as found.
  return fs::is_regular_file(cur, ec) ? cur.string() : "";
}

std::string findConfigFile(const std::string& name) {
  std::string rel = slashPath(name);
  while (rel.size() > 2 && rel[0] == '.' && rel[1] == '/') rel.erase(0, 2);
  if (rel.empty()) return "";
  std::error_code ec;
  // An absolute path gets no case-blind matching and no folder search.
  if (rel[0] == '/') return fs::is_regular_file(rel, ec) ? rel : "";
  // The run folder is searched first, so a file written during the run shadows a shipped copy of
  // the same name.
  std::string p = findFileNoCase(g_folders.outDir, rel);
  if (!p.empty()) return p;
  for (const auto& d : g_folders.configDirs) {
    p = findFileNoCase(d, rel);
    if (!p.empty()) return p;
  }
  return "";
}

bool makeParentDirs(const std::string& path) {
  fs::path parent = fs::path(path).parent_path();
  if (parent.empty()) return true;
  std::error_code ec;
  fs::create_directories(parent, ec);
  // Success is judged by the folder existing afterwards, so an already existing parent also
  // returns true.
  return fs::is_directory(parent, ec);
}

// Shortest text that reads back exactly; plain decimals for the magnitudes
// people read in reports and scenarios (200000, not 2e+05).
std::string formatNumber(double v) {
  char buf[400];
  double a = std::fabs(v);
  // Zero and magnitudes from 1e-5 up to 1e16 are written in fixed notation, the rest in general
  // notation; with no precision given, to_chars writes the shortest text that reads back exactly:
  // 200000 gives "200000", 2.5e-7 gives "2.5e-07".
  auto fmt = (a == 0 || (a >= 1e-5 && a < 1e16)) ? std::chars_format::fixed : std::chars_format::general;
  auto r = std::to_chars(buf, buf + sizeof buf, v, fmt);
  return std::string(buf, r.ptr);
}

void filesStart(const SimOptions& opt) {
  // Everything is reset first, so nothing is carried over from an earlier run.
  g_folders = Folders{};
  g_folders.outDir = opt.outDir;
  g_folders.configDirs = opt.configDirs;
  g_folders.moduleDirs = opt.moduleDirs;
#ifdef TALVOR_CONFIG_DIR
  // The built-in folder is only a default, used when the options name none.
  if (g_folders.configDirs.empty()) g_folders.configDirs.push_back(TALVOR_CONFIG_DIR);
#endif
#ifdef TALVOR_MODULE_DIR
  if (g_folders.moduleDirs.empty()) g_folders.moduleDirs.push_back(TALVOR_MODULE_DIR);
#endif
  std::error_code ec;
  if (g_folders.outDir.empty()) {
    // No run folder given: a private one, so a bare Simulation never writes into
    // whatever the current folder happens to be.
    std::string tmpl = (fs::temp_directory_path(ec) / "talvor-run-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place; when it fails, outDir stays empty and ownOutDir stays
    // false, so filesStop removes nothing.
    if (mkdtemp(tmpl.data())) {
      g_folders.outDir = tmpl;
      g_folders.ownOutDir = true;
    }
  } else {
    fs::create_directories(g_folders.outDir, ec);
  }
  // The folders are fixed before uiStart, which opens the log.
  uiStart();
}

void filesStop() {
  // Dialogs are closed before the plug-ins are unloaded, because closing calls the modules' dialog
  // procedures; the log is closed after both.
  uiCloseWindows();
  unloadModules();
  uiStop();
  // Only a folder that filesStart made itself is deleted.
  if (g_folders.ownOutDir) {
    std::error_code ec;
    fs::remove_all(g_folders.outDir, ec);
  }
  g_folders = Folders{};
}

}  // namespace host
