// Folders of the run, path lookup and the start and end of the files side.
#include "files.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace host {

namespace {
// Set by filesStart and reset to empty by filesStop; findConfigFile, openRunPath and the module
// loader read it through folders().
Folders g_folders;
}

const Folders& folders() { return g_folders; }

std::string InputError::what() const {
  std::string s = file;
  if (!s.empty() && line > 0) s += ":" + std::to_string(line);
  if (!s.empty()) s += ": ";
  return s + message;
}

// Turns every backslash into '/', so "A\\B.cfg" becomes "A/B.cfg"; nothing else is touched.
std::string slashPath(const std::string& p) {
  std::string s = p;
  for (char& c : s)
    if (c == '\\') c = '/';
  return s;
}

// An empty dir returns rel unchanged, which is then relative to the current folder. A dir that
// already ends in '/' gets no second slash.
std::string joinPath(const std::string& dir, const std::string& rel) {
  if (dir.empty()) return rel;
  if (dir.back() == '/') return dir + rel;
  return dir + "/" + rel;
}

// The exact spelling costs one stat and is tried first; the component walk below runs only when it
// misses.
std::string findFileNoCase(const std::string& dir, const std::string& rel) {
  std::string exact = joinPath(dir, rel);
  std::error_code ec;
  if (fs::is_regular_file(exact, ec)) return exact;
  // Walk the components, taking the first entry whose name matches without regard to case.
  fs::path cur = dir.empty() ? fs::path(".") : fs::path(dir);
  fs::path relp(rel);
  for (auto it = relp.begin(); it != relp.end(); ++it) {
    std::string want = it->string();
    // Empty and "." components are skipped, so "./x" and "a//b" walk as "x" and "a/b".
    if (want.empty() || want == ".") continue;
    fs::path found;
    // An entry spelled exactly as asked wins before any case-blind scan; it may be a folder or a
    // file at this point.
    if (fs::exists(cur / want, ec)) {
      found = cur / want;
    } else {
      // When cur is not a folder, nothing below it can match, so the lookup ends here.
      if (!fs::is_directory(cur, ec)) return "";
      // When several entries differ only in case, the first one the iterator yields is taken.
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
  // Only a regular file counts as found; a path that resolves to a folder gives "".
  return fs::is_regular_file(cur, ec) ? cur.string() : "";
}

// Splits on '/' and refuses any component that is exactly "..". For example, "a/../b" is refused,
// while "a..b" and "..x" pass.
bool confinedName(const std::string& rel) {
  if (rel.empty() || rel[0] == '/') return false;
  if (rel.size() >= 2 && rel[1] == ':') return false;  // a drive letter
  size_t start = 0;
  // The loop runs while start <= size so the last component, even an empty one after a trailing
  // '/', is checked. start ends at size+1.
  while (start <= rel.size()) {
    size_t end = rel.find('/', start);
    if (end == std::string::npos) end = rel.size();
    if (end - start == 2 && rel.compare(start, 2, "..") == 0) return false;
    start = end + 1;
  }
  return true;
}

std::string findConfigFile(const std::string& name) {
  // Converted first so the "./" stripping and confinedName below see only '/' separators.
  std::string rel = slashPath(name);
  while (rel.size() > 2 && rel[0] == '.' && rel[1] == '/') rel.erase(0, 2);
  if (rel.empty()) return "";
  if (!confinedName(rel)) {
    // A refused name is logged and then treated exactly like a missing file: the caller gets "".
    oapiWriteLog(const_cast<char*>(("file name '" + name + "' leaves the configuration folders: not read").c_str()));
    return "";
  }
  // The run folder is searched before the shipped folders, so a file there shadows a shipped one
  // of the same name; the first hit wins.
  std::string p = findFileNoCase(g_folders.outDir, rel);
  if (!p.empty()) return p;
  for (const auto& d : g_folders.configDirs) {
    p = findFileNoCase(d, rel);
    if (!p.empty()) return p;
  }
  return "";
}

namespace {
// The entry of a folder named want, or one whose name differs only in case.
std::string entryNoCase(int dirFd, const std::string& want) {
  // Checks the exact name without following links, so a link under that name is returned as it
  // stands. The case-blind scan and its fallback to want on any failure leave the caller to use
  // the spelling it asked for.
  struct stat st;
  if (fstatat(dirFd, want.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return want;
  // Opens a second descriptor for the folder because closedir closes the one fdopendir took, while
  // dirFd must stay open for the caller.
  int fd = openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return want;
  DIR* d = fdopendir(fd);
  if (!d) {
    close(fd);
    return want;
  }
  std::string found = want;
  while (dirent* e = readdir(d))
    if (strcasecmp(e->d_name, want.c_str()) == 0) {
      found = e->d_name;
      break;
    }
  closedir(d);
  return found;
}
}  // namespace

// Closes the descriptor held so far, then takes o's and leaves o at -1, so exactly one object
// closes it; a self-move changes nothing.
RunPath& RunPath::operator=(RunPath&& o) noexcept {
  if (this != &o) {
    if (dirFd >= 0) close(dirFd);
    dirFd = o.dirFd;
    leaf = std::move(o.leaf);
    o.dirFd = -1;
  }
  return *this;
}

RunPath::~RunPath() {
  if (dirFd >= 0) close(dirFd);
}

// For example, "logs\\./a.txt" becomes the parts {"logs","a.txt"}. Every part but the last is a
// folder, opened one step at a time relative to the previous descriptor.
bool openRunPath(const std::string& name, RunPath* out, std::string* why) {
  std::string rel = slashPath(name);
  std::vector<std::string> parts;
  for (size_t start = 0; start <= rel.size();) {
    size_t end = rel.find('/', start);
    if (end == std::string::npos) end = rel.size();
    std::string part = rel.substr(start, end - start);
    if (!part.empty() && part != ".") parts.push_back(part);
    start = end + 1;
  }
  // Names such as "." pass confinedName but leave no parts, so they are refused here too.
  if (!confinedName(rel) || parts.empty()) {
    *why = "'" + name + "' is not a file name inside the run folder";
    return false;
  }
  // An empty outDir means the current folder.
  int fd = open(g_folders.outDir.empty() ? "." : g_folders.outDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    *why = g_folders.outDir + ": cannot open the run folder";
    return false;
  }
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    std::string dir = entryNoCase(fd, parts[i]);
    // Its failure is ignored (for example, the folder already exists); the openat below decides.
    // O_NOFOLLOW with O_DIRECTORY fails on a link or a file in that place.
    mkdirat(fd, dir.c_str(), 0777);
    int next = openat(fd, dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // The previous folder is closed whether or not the next one opened, so each step holds only
    // one descriptor and a failure leaks none.
    close(fd);
    if (next < 0) {
      *why = "'" + name + "': '" + dir + "' in the run folder is a link or not a folder";
      return false;
    }
    fd = next;
  }
  *out = RunPath{};
  // The empty RunPath assigned first releases whatever out held before; out owns fd from here on.
  out->dirFd = fd;
  // The file itself is neither created nor opened here, only named with any existing case-variant
  // spelling.
  out->leaf = entryNoCase(fd, parts.back());
  return true;
}

std::FILE* openNoFollow(int dirFd, const std::string& name, int flags, unsigned mode) {
  // Non-blocking so that a pipe planted there cannot stall the run.
  int fd = openat(dirFd, name.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | flags, mode);
  if (fd < 0) return nullptr;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {  // a device or a pipe is no place for a file
    close(fd);
    // EINVAL is set so callers that report strerror(errno) have a reason for refusing a
    // non-regular file.
    errno = EINVAL;
    return nullptr;
  }
  // The non-blocking flag is cleared once the target is known to be a regular file.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // The stdio mode follows O_APPEND; fdopen does not truncate, so only an O_TRUNC in flags empties
  // the file.
  std::FILE* f = fdopen(fd, (flags & O_APPEND) ? "ab" : "wb");
  // On success the stream owns fd and fclose closes it.
  if (!f) close(fd);
  return f;
}

// The unlink result is ignored because an absent name is fine. O_EXCL then makes the open fail if
// anything, a link included, stands under the name again, rather than reuse it.
std::FILE* createFresh(int dirFd, const std::string& name, unsigned mode) {
  unlinkat(dirFd, name.c_str(), 0);
  return openNoFollow(dirFd, name, O_EXCL | O_TRUNC, mode);
}

// An uncommitted write is dropped: its .part file is removed and the target is left as it was.
SafeFile::~SafeFile() { abandon(); }

// Opens and owns the parent folder. "out/log.txt" gives folder "out" and leaf "log.txt"; a bare
// "log.txt" uses ".". A path with no file name, such as one ending in '/', fails with EISDIR.
bool SafeFile::open(const std::string& path, std::string* err, unsigned mode) {
  abandon();
  const fs::path p(path);
  const std::string dir = p.parent_path().empty() ? "." : p.parent_path().string();
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0 || p.filename().empty()) {
    const int e = fd < 0 ? errno : EISDIR;
    if (fd >= 0) close(fd);
    *err = path + ": cannot write (" + std::strerror(e) + ")";
    return false;
  }
  return start(fd, true, p.filename().string(), path, mode, err);
}

// dirFd is borrowed (ownDir false), for example a RunPath's, and stays open after abandon.
bool SafeFile::openAt(int dirFd, const std::string& leaf, const std::string& shownPath, std::string* err) {
  abandon();
  return start(dirFd, false, leaf, shownPath, 0666, err);
}

// All writes go to leaf + ".part", created fresh in dirFd; the target itself is untouched until
// commit renames over it.
bool SafeFile::start(int dirFd, bool ownDir, const std::string& leaf, const std::string& shownPath, unsigned mode,
                     std::string* err) {
  dirFd_ = dirFd;
  ownDir_ = ownDir;
  leaf_ = leaf;
  path_ = shownPath;
  error_ = 0;
  out_ = createFresh(dirFd_, leaf_ + ".part", mode);
  if (!out_) {
    *err = path_ + ".part: cannot write (" + std::strerror(errno) + ")";
    // The message was built before this call because the close inside abandon may change errno.
    abandon();
    return false;
  }
  return true;
}

// The first failure sticks and later writes are skipped. errno is cleared first so a short write
// that sets no errno is recorded as EIO.
void SafeFile::write(const std::string& text) {
  if (!out_ || error_) return;
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), out_) != text.size()) error_ = errno ? errno : EIO;
}

// Finishing is all or nothing: any error from earlier writes, flush, the stream's error flag or
// close stops the rename, removes the .part and keeps the old file.
bool SafeFile::commit(std::string* err) {
  if (!out_) {
    *err = path_ + ": cannot write (not open)";
    return false;
  }
  // The earliest error wins; each later step records its own error only when none is set yet.
  int e = error_;
  if (std::fflush(out_) != 0 && !e) e = errno;
  if (std::ferror(out_) && !e) e = EIO;  // a write made straight to the stream failed
  if (std::fclose(out_) != 0 && !e) e = errno;
  // Nulled here so abandon neither closes the stream again nor unlinks the .part, which was
  // renamed or is removed below.
  out_ = nullptr;
  const std::string part = leaf_ + ".part";
  // renameat replaces a link standing as the target; it never follows it.
  if (!e && renameat(dirFd_, part.c_str(), dirFd_, leaf_.c_str()) != 0) e = errno;
  if (e) {
    unlinkat(dirFd_, part.c_str(), 0);
    *err = path_ + ": cannot write (" + std::strerror(e) + "); the previous file is unchanged";
  }
  abandon();
  return !e;
}

// Runs before every open and in the destructor, and may be called repeatedly: afterwards out_ is
// null and dirFd_ is -1.
void SafeFile::abandon() {
  if (out_) {
    std::fclose(out_);
    out_ = nullptr;
    unlinkat(dirFd_, (leaf_ + ".part").c_str(), 0);
  }
  // A borrowed descriptor is left open for its owner to close.
  if (ownDir_ && dirFd_ >= 0) close(dirFd_);
  dirFd_ = -1;
  ownDir_ = false;
}

// Even empty text replaces the target, with an empty file.
bool writeWhole(const std::string& path, const std::string& text, std::string* err, unsigned mode) {
  SafeFile f;
  if (!f.open(path, err, mode)) return false;
  f.write(text);
  return f.commit(err);
}

// Success is judged by whether the parent is a folder afterwards, so one that already existed
// counts and the create error is ignored.
bool makeParentDirs(const std::string& path) {
  fs::path parent = fs::path(path).parent_path();
  if (parent.empty()) return true;
  std::error_code ec;
  fs::create_directories(parent, ec);
  return fs::is_directory(parent, ec);
}

// Options come first; the built-in folders are used only when the options give none.
void filesStart(const SimOptions& opt) {
  g_folders = Folders{};
  g_folders.outDir = opt.outDir;
  g_folders.configDirs = opt.configDirs;
  g_folders.moduleDirs = opt.moduleDirs;
#ifdef TALVOR_CONFIG_DIR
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
    // mkdtemp fills in the XXXXXX of tmpl in place. On failure outDir stays empty and ownOutDir
    // false, so filesStop removes nothing.
    if (mkdtemp(tmpl.data())) {
      g_folders.outDir = tmpl;
      g_folders.ownOutDir = true;
    }
  } else {
    fs::create_directories(g_folders.outDir, ec);
  }
  // Runs after outDir is settled, since starting the files side opens the log in the run folder.
  uiStart(opt.keepEvents);
}

// Order: dialogs, then module exit and unload, then the log. A private run folder is removed only
// after all of these, and the reset lets a later filesStart begin from nothing.
void filesStop() {
  uiCloseWindows();
  unloadModules();
  uiStop();
  if (g_folders.ownOutDir) {
    std::error_code ec;
    fs::remove_all(g_folders.outDir, ec);
  }
  g_folders = Folders{};
}

}  // namespace host
