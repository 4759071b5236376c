// Configuration files: "Tag = value" items, read and written through FILEHANDLEs.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <strings.h>

#include "files.h"

namespace host {

namespace {

// Every File handed out by adoptFile and not yet dropped; a handle counts only while its pointer
// is in this set.
std::set<File*> g_live;

// Strips spaces, tabs, CR and LF from both ends; a line that is all blanks becomes empty.
std::string trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

bool startsNoCase(const std::string& s, const char* prefix) {
  return strncasecmp(s.c_str(), prefix, std::strlen(prefix)) == 0;
}

}  // namespace

bool parseConfigFile(const std::string& path, ConfigFile* out, InputError* err) {
  out->path = path;
  out->items.clear();
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (err) *err = InputError{path, 0, "cannot read the file"};
    return false;
  }
  std::string raw;
  int lineNo = 0;
  int blockDepth = 0;
  while (std::getline(in, raw)) {
    ++lineNo;
    // A ';' anywhere starts a comment, including inside a value, and is cut before trimming: "Mass
    // = 5 ; kg" becomes "Mass = 5".
    std::string line = trim(raw.substr(0, raw.find(';')));
    if (line.empty()) continue;
    size_t eq = line.find('=');
    if (eq == std::string::npos) {
      // BEGIN_ blocks may nest. A stray END_ at depth zero is not counted here and falls through
      // to the error-or-skip branch.
      if (startsNoCase(line, "BEGIN_")) {
        ++blockDepth;
      } else if (startsNoCase(line, "END_") && blockDepth > 0) {
        --blockDepth;
      } else if (blockDepth == 0) {
        // Without err, a malformed line is dropped and not kept as an item.
        if (!err) continue;
        *err = InputError{path, lineNo, "expected 'Tag = value', found '" + line + "'"};
        return false;
      }
      // The BEGIN_ and END_ lines themselves, and every '='-less line inside a block, are kept in
      // file order as items with an empty value.
      out->items.push_back({line, "", lineNo});
      continue;
    }
    // The tag ends at the first '=', so the value may contain further '=' and may be empty ("Tag
    // =" gives an item with an empty value).
    std::string tag = trim(line.substr(0, eq));
    if (tag.empty()) {
      if (!err) continue;
      *err = InputError{path, lineNo, "item without a name: '" + line + "'"};
      return false;
    }
    out->items.push_back({tag, trim(line.substr(eq + 1)), lineNo});
  }
  // An unclosed block is an error only for class files; without err the items read so far are
  // kept.
  if (blockDepth > 0 && err) {
    *err = InputError{path, lineNo, "block not closed by END_ before the end of the file"};
    return false;
  }
  // The index is built only on success; on an error return the items hold the lines read so far
  // and there is no index.
  out->makeIndex();
  return true;
}

FILEHANDLE adoptFile(File* f) {
  g_live.insert(f);
  return f;
}

File* liveFile(FILEHANDLE h) {
  File* f = static_cast<File*>(h);
  // Only a set lookup on the pointer value: a handle that was never adopted or was already dropped
  // gives null and is never dereferenced.
  return g_live.count(f) ? f : nullptr;
}

void dropFile(File* f) {
  // The handle leaves the live set before it is deleted, so the freed address is never honoured
  // afterwards.
  g_live.erase(f);
  delete f;
}

// The match is case-blind, but the wanted spelling is returned, so foundKeys is keyed by that
// spelling.
const std::string* wantedKey(const File* f, const char* item) {
  for (const std::string& k : *f->wantedKeys)
    if (strcasecmp(k.c_str(), item) == 0) return &k;
  return nullptr;
}

void fileWrite(File* f, const std::string& text) {
  // A handle with wantedKeys writes nothing; each line is parsed instead. "  MASS 1200\n" gives
  // key "MASS" and value "1200" when MASS is wanted; a line with no blank after its key is
  // skipped, and a later line for the same key overwrites the value.
  if (f && f->wantedKeys) {
    // Lines of "key value", read as a saved state is read: the first word after
    // the indent is the key, everything after the blank that ends it the value.
    for (size_t pos = 0; pos < text.size();) {
      size_t end = text.find('\n', pos);
      if (end == std::string::npos) end = text.size();
      size_t a = text.find_first_not_of(' ', pos);
      size_t b = a < end ? text.find(' ', a) : std::string::npos;
      if (b < end)
        if (const std::string* k = wantedKey(f, text.substr(a, b - a).c_str()))
          (*f->foundKeys)[*k] = text.substr(b + 1, end - b - 1);
      pos = end + 1;
    }
    return;
  }
  // After one failed write the rest are skipped; the failed flag decides what fileFinish does.
  if (!f || !f->out || f->failed) return;
  if (std::fwrite(text.data(), 1, text.size(), f->out) != text.size()) f->failed = true;
}

bool fileFinish(File* f, std::string* msg) {
  // A handle with no open stream, a reading one or one already finished, counts as success.
  if (!f->out) return true;
  // The whole-file writer's commit puts the new file in place; when a write failed or the commit
  // fails, abandon is called and the message says the previous file is left as it was.
  if (f->whole.isOpen()) {
    f->out = nullptr;
    std::string why;
    if (!f->failed && f->whole.commit(&why)) return true;
    f->whole.abandon();
    if (msg) *msg = why.empty() ? f->path + ": write failed; the previous file is unchanged" : why;
    return false;
  }
  bool ok = !f->failed;
  // Flush and close both run even after a failure, so the stream is always closed and out cleared.
  if (std::fflush(f->out) != 0) ok = false;
  if (std::fclose(f->out) != 0) ok = false;
  f->out = nullptr;
  if (!ok && msg) *msg = f->path + ": write failed";
  return ok;
}

}  // namespace host

using host::File;

namespace {

const host::ConfigFile::Item* item(FILEHANDLE h, const char* tag) {
  File* f = host::liveFile(h);
  if (!f || !tag) return nullptr;
  // Class-file handles read the class's own parsed items, other handles their own copy; a dead
  // handle or a null tag finds nothing.
  return (f->classItems ? *f->classItems : f->cfg).find(tag);
}

void refuseItem(FILEHANDLE h, const host::ConfigFile::Item& it, const std::string& why) {
  File* f = host::liveFile(h);
  std::string where = f ? f->path + ":" + std::to_string(it.line) + ": " : "";
  // The log line reads "path:line: item "Tag" why: ignored", without the location when the handle
  // is no longer live.
  oapiWriteLog(const_cast<char*>((where + "item \"" + it.tag + "\" " + why + ": ignored").c_str()));
}

// The first n numbers of an item's value: false when one is missing (not an
// error: the item is simply not of that kind) or is not finite or too large
// (refused with a log line).
bool itemNumbers(FILEHANDLE h, const host::ConfigFile::Item& it, double* out, int n) {
  const char* s = it.value.c_str();
  for (int i = 0; i < n; ++i) {
    char* end = nullptr;
    out[i] = std::strtod(s, &end);
    if (end == s) return false;
    // The comparison is negated so that NaN, for which every comparison is false, is refused along
    // with infinities and values above kMaxItemValue: "1e20" is logged and refused, while a value
    // of "3 4" asked for three numbers just returns false.
    if (!(std::fabs(out[i]) <= host::kMaxItemValue)) {
      refuseItem(h, it, "holds " + std::string(s, (size_t)(end - s)) + ", not a finite number of sensible size");
      return false;
    }
    s = end;
  }
  return true;
}

}  // namespace

FILEHANDLE oapiOpenFile(const char* fname, FileAccessMode mode, PathRoot /*root*/) {
  // A null or empty name opens nothing.
  if (!fname || !*fname) return nullptr;
  std::string rel = host::slashPath(fname);
  auto* f = new File;
  f->mode = mode;
  if (mode == FILE_IN || mode == FILE_IN_ZEROONFAIL) {
    f->path = host::findConfigFile(rel);
    // Parsed without err, so malformed lines are skipped. When the file is missing or unreadable,
    // FILE_IN gives null, and FILE_IN_ZEROONFAIL gives a live handle with no items, so every read
    // on it fails.
    if (f->path.empty() || !host::parseConfigFile(f->path, &f->cfg, nullptr)) {
      if (mode == FILE_IN) {
        delete f;
        return nullptr;
      }
      // A failed parse may leave some items behind; they are cleared so the handle reads as empty.
      f->cfg.items.clear();
    }
    return host::adoptFile(f);
  }
  // Written files stay inside the run folder and never follow a link out of it.
  std::string why;
  if (!host::openRunPath(rel, &f->run, &why)) {
    oapiWriteLog(const_cast<char*>(("oapiOpenFile: " + why + ": not written").c_str()));
    delete f;
    return nullptr;
  }
  // The name relative to the run folder keeps the folder part of rel and takes the leaf
  // openRunPath chose: "Logs/x.txt" gives "Logs/" plus that leaf.
  f->runName = rel.substr(0, rel.rfind('/') + 1) + f->run.leaf;
  f->path = host::joinPath(host::folders().outDir, f->runName);
  if (mode == FILE_APP) {
    // Appending continues the shipped file when the run folder has none yet.
    struct stat st;
    // Checks the entry itself, not a link's target, to decide whether the run folder already has
    // this file.
    bool exists = fstatat(f->run.dirFd, f->run.leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    std::string shipped = exists ? "" : host::findConfigFile(rel);
    f->out = host::openNoFollow(f->run.dirFd, f->run.leaf, O_APPEND);
    std::ifstream in(shipped, std::ios::binary);
    // A new run file opened for appending starts with the shipped file's whole content; an
    // existing run file is appended to as it is.
    if (f->out && !shipped.empty() && in) host::fileWrite(f, std::string(std::istreambuf_iterator<char>(in), {}));
  } else if (f->whole.openAt(f->run.dirFd, f->run.leaf, f->path, &why)) {
    f->out = f->whole.stream();
  }
  if (!f->out) {
    oapiWriteLog(const_cast<char*>(("oapiOpenFile: " + f->path + ": cannot write (a link or not a plain file)").c_str()));
    delete f;
    return nullptr;
  }
  return host::adoptFile(f);
}

void oapiCloseFile(FILEHANDLE h, FileAccessMode /*mode*/) {
  File* f = host::liveFile(h);
  if (!f) return;
  const bool reading = f->mode == FILE_IN || f->mode == FILE_IN_ZEROONFAIL;
  // fileFinish runs for reading handles too (no stream, so true), but only a handle opened for
  // writing whose finish succeeded is reported. The name is saved before the record is deleted.
  const bool written = host::fileFinish(f, nullptr) && !reading;
  const std::string name = f->runName;
  host::dropFile(f);
  if (written) host::tellChange({.kind = host::WorldChange::FileWritten, .file = name});
}

bool oapiReadItem_string(FILEHANDLE f, char* tag, char* string) {
  const auto* it = item(f, tag);
  if (!it || !string) return false;
  // Callers hold 256-character fields; longer values are cut rather than overrun them.
  size_t n = std::min<size_t>(it->value.size(), 255);
  std::memcpy(string, it->value.data(), n);
  string[n] = 0;
  return true;
}

bool oapiReadItem_float(FILEHANDLE f, char* tag, double& val) {
  const auto* it = item(f, tag);
  if (!it) return false;
  double v;
  if (!itemNumbers(f, *it, &v, 1)) return false;
  val = v;
  return true;
}

bool oapiReadItem_int(FILEHANDLE f, char* tag, int& val) {
  const auto* it = item(f, tag);
  if (!it) return false;
  const char* s = it->value.c_str();
  char* end = nullptr;
  errno = 0;
  // Base ten; trailing text is ignored, so "12abc" reads as 12. long may be wider than int, so the
  // int range is checked separately from ERANGE.
  long v = std::strtol(s, &end, 10);
  if (end == s) return false;
  if (errno == ERANGE || v < INT_MIN || v > INT_MAX) {
    refuseItem(f, *it, "is out of the integer range");
    return false;
  }
  val = (int)v;
  return true;
}

bool oapiReadItem_bool(FILEHANDLE f, char* tag, bool& val) {
  const auto* it = item(f, tag);
  if (!it) return false;
  // TRUE and FALSE in any case, or exactly "1" and "0"; anything else, such as "yes", returns
  // false and leaves val unchanged.
  if (strcasecmp(it->value.c_str(), "TRUE") == 0 || it->value == "1") {
    val = true;
    return true;
  }
  if (strcasecmp(it->value.c_str(), "FALSE") == 0 || it->value == "0") {
    val = false;
    return true;
  }
  return false;
}

bool oapiReadItem_vec(FILEHANDLE f, char* tag, VECTOR3& val) {
  const auto* it = item(f, tag);
  if (!it) return false;
  VECTOR3 v;
  // Read into a temporary so val is left unchanged when any of the three numbers fails.
  if (!itemNumbers(f, *it, v.data, 3)) return false;
  val = v;
  return true;
}

namespace {
void writeItem(FILEHANDLE h, const char* tag, const std::string& value) {
  File* f = host::liveFile(h);
  if (!f || !tag) return;
  // Written in the "Tag = value" form that parseConfigFile reads back; the tag goes out as given.
  host::fileWrite(f, std::string(tag) + " = " + value + "\n");
}
}  // namespace

void oapiWriteItem_string(FILEHANDLE f, char* tag, char* string) { writeItem(f, tag, string ? string : ""); }
// formatNumber makes a written number read back as the same double.
void oapiWriteItem_float(FILEHANDLE f, char* tag, double val) { writeItem(f, tag, host::formatNumber(val)); }
void oapiWriteItem_int(FILEHANDLE f, char* tag, int val) { writeItem(f, tag, std::to_string(val)); }
void oapiWriteItem_bool(FILEHANDLE f, char* tag, bool val) { writeItem(f, tag, val ? "TRUE" : "FALSE"); }
void oapiWriteItem_vec(FILEHANDLE f, char* tag, const VECTOR3& v) {
  writeItem(f, tag, host::formatNumber(v.x) + " " + host::formatNumber(v.y) + " " + host::formatNumber(v.z));
}

void oapiWriteLine(FILEHANDLE h, char* line) {
  File* f = host::liveFile(h);
  if (!f) return;
  host::fileWrite(f, std::string(line ? line : "") + "\n");
}

namespace host {

// The handle points at the class's parsed items rather than copying them and reads them through
// item().
FILEHANDLE openClassFile(const VesselClass& cls) {
  auto* f = new File;
  f->mode = FILE_IN;
  f->path = cls.cfg.path;
  f->classItems = &cls.cfg;  // the class outlives the handle: closed after clbkSetClassCaps
  return adoptFile(f);
}

}  // namespace host
