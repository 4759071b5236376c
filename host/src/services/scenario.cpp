// Scenario files: reading vessel blocks for the modules, loading a whole
// scenario into the world and saving the world as one.
#include <fcntl.h>
#include <strings.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "files.h"
#include "loader.h"
#include "ui.h"

namespace fs = std::filesystem;

namespace host {

namespace {

// A scenario line as the readers see it: no ';' comment, no surrounding blanks or CR.
std::string_view cleanView(std::string_view raw) {
  // The ';' is cut first, so anything after a ';' is dropped even inside a value. For example, "
  // Ship A ; focus\r" becomes "Ship A".
  std::string_view s = raw.substr(0, raw.find(';'));
  size_t b = s.find_first_not_of(" \t\r\n");
  // A blank or comment-only line yields an empty view. Every reader here treats that as a line to
  // skip.
  if (b == std::string_view::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}
std::string clean(std::string_view raw) { return std::string(cleanView(raw)); }

// Whether a line (up to a NUL in it, as the C string it was read as) is the word, in any case.
bool is(std::string_view line, const char* word) {
  // Without this cut, a line padded with NULs would never equal the word.
  line = line.substr(0, line.find('\0'));
  return line.size() == std::strlen(word) && strncasecmp(line.data(), word, line.size()) == 0;
}

// Reads the whole file into one buffer and records the offset where each line ends; a trailing
// newline adds no empty last line. For example, "A\nB" gives ends {1, 3}, and "A\n" gives ends
// {1}.
bool readLines(const std::string& path, ScenarioLines* lines) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return false;  // a folder or a device is no scenario
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  // The size is taken from the filesystem after opening. The read below may get fewer bytes, and
  // the buffer is then cut to what actually arrived.
  const auto size = fs::file_size(path, ec);
  if (ec) return false;
  lines->text.resize(size);
  in.read(lines->text.data(), std::streamsize(size));
  lines->text.resize(size_t(in.gcount()));  // a file that shrank while read
  const std::string& t = lines->text;
  for (size_t b = 0; b < t.size();) {
    size_t e = t.find('\n', b);
    if (e == std::string::npos) e = t.size();
    lines->ends.push_back(e);
    b = e + 1;
  }
  return true;
}

// "Tag value" with a number: false when the value is missing or not a number.
bool numberAfter(const std::string& line, size_t taglen, double* v) {
  // The value must be a number with nothing after it. With taglen 3, "MJD 51544.5" passes, while
  // "MJD", "MJD x" and "MJD 5x" fail.
  std::string rest = clean(line.substr(taglen));
  char* end = nullptr;
  *v = std::strtod(rest.c_str(), &end);
  return !rest.empty() && end != rest.c_str() && clean(end).empty();
}

// Fault met while a vessel block was read: the file and line it belongs to.
struct BlockFault {
  std::string message;
  int line = 0;
};
// Cleared before each vessel is made and filled by oapiReadScenario_nextline when the engine
// reports a malformed standard line. It is read once makeVessel returns.
BlockFault g_fault;
// Set only while makeVessel runs, so line errors and scenarioLineNow refer to the block being
// loaded and to no other file.
File* g_reading = nullptr;  // the scenario being loaded

// Walks one scenario's BEGIN_/END_ sections through run(). The vessels it creates are kept in
// creation order so that postCreate runs for them only after the whole file has loaded. The focus
// name and its line wait until every vessel exists.
struct Loader {
  std::string path;
  InputError* err;
  ScenarioLines lines;
  std::string focus;
  int focusLine = 0;
  std::vector<VESSEL*> made;

  // Always returns false, so callers can write "return fail(...)". Line numbers passed in are
  // 1-based, that is, the index plus one.
  bool fail(int line, const std::string& msg) {
    *err = InputError{path, line, msg};
    return false;
  }

  // The line of the matching end marker of a section, or -1.
  int findEnd(size_t from, const char* endWord, bool stopAtEndShips) const {
    for (size_t i = from; i < lines.size(); ++i) {
      std::string_view l = cleanView(lines[i]);
      if (is(l, endWord)) return (int)i;
      if (stopAtEndShips && is(l, "END_SHIPS")) return -1;
    }
    return -1;
  }

  // Only "Date MJD <n>" lines matter, and a later one overrides an earlier one. The value is
  // range-checked even when there is no simulation to apply it to.
  bool environment(size_t from, size_t to) {
    Simulation* sim = Simulation::current();
    for (size_t i = from; i < to; ++i) {
      std::string l = clean(lines[i]);
      if (strncasecmp(l.c_str(), "Date", 4) != 0) continue;
      std::string rest = clean(l.substr(4));
      if (strncasecmp(rest.c_str(), "MJD", 3) != 0) continue;
      double mjd;
      if (!numberAfter(rest, 3, &mjd) || !std::isfinite(mjd))
        return fail((int)i + 1, "Date MJD needs a number: '" + l + "'");
      if (std::fabs(mjd) > kMaxMjd)
        return fail((int)i + 1, "Date MJD " + formatNumber(mjd) + " is out of range (at most " +
                                    formatNumber(kMaxMjd) + " days either side of MJD 0)");
      if (sim) sim->setMjd(mjd);
    }
    return true;
  }

  // The last Ship line wins. "Ship" alone sets an empty focus, which run() treats as no focus.
  // "Shipyard x" does not match, because a blank or tab must follow the word.
  bool focusSection(size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) {
      std::string l = clean(lines[i]);
      if (strncasecmp(l.c_str(), "Ship", 4) == 0 && (l.size() == 4 || l[4] == ' ' || l[4] == '\t')) {
        focus = clean(l.substr(4));
        focusLine = (int)i + 1;
      }
    }
    return true;
  }

  // The header is split at its first colon, so "a:b:c" is vessel "a" of class "b:c".
  bool vessel(size_t header) {
    std::string l = clean(lines[header]);
    int lineNo = (int)header + 1;
    size_t colon = l.find(':');
    std::string name = colon == std::string::npos ? "" : clean(l.substr(0, colon));
    std::string cls = colon == std::string::npos ? "" : clean(l.substr(colon + 1));
    if (name.empty() || cls.empty()) return fail(lineNo, "expected 'name:class', found '" + l + "'");

    InputError e;
    VesselClass* vc = findVesselClass(cls, &e);
    // A lookup error that names its own file keeps that place and gets the scenario line appended.
    // Any other error is reported at the header line.
    if (!vc) {
      if (e.file.empty()) return fail(lineNo, e.message);
      *err = e;
      err->message += " (class '" + cls + "' of vessel '" + name + "', " + path + ":" + std::to_string(lineNo) + ")";
      return false;
    }
    // The File shares the Loader's lines and starts just after the header, so the module's reads
    // walk this block. lastLine starts at the header, so a failure before any read points there.
    auto* f = new File;
    f->path = path;
    f->lines = &lines;
    f->next = header + 1;
    f->lastLine = lineNo;
    FILEHANDLE h = adoptFile(f);
    g_reading = f;
    g_fault = BlockFault{};
    VESSEL* v = makeVessel(name, vc, nullptr, h, &e);
    g_reading = nullptr;
    // Taken before dropFile, after which f is not used.
    int faultLine = f->lastLine;
    dropFile(f);
    // A malformed standard line fails the load even when makeVessel returned a vessel.
    if (!g_fault.message.empty())
      return fail(g_fault.line, "vessel '" + name + "': " + g_fault.message);
    if (!v) {
      if (e.file.empty()) return fail(faultLine, e.message);
      *err = e;
      return false;
    }
    made.push_back(v);
    recordEvent(Event::VesselCreated, name, cls);
    return true;
  }

  // Each non-empty line inside the section begins a block. On success, i jumps to the block's END
  // so the block's own lines are never taken as headers.
  bool ships(size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) {
      std::string_view l = cleanView(lines[i]);
      if (l.empty()) continue;
      int end = findEnd(i + 1, "END", true);
      if (end < 0 || (size_t)end > to)
        return fail((int)i + 1, "vessel block '" + std::string(l) + "' has no END before END_SHIPS or the end of the file");
      if (!vessel(i)) return false;
      i = (size_t)end;
    }
    return true;
  }

  // Sections are found by the BEGIN_ prefix. Unknown sections are skipped whole but still need
  // their END_ marker. Attachments are bound only after every vessel exists, because ATTACHED may
  // name a vessel that appears later in the file. The focus is checked after that, and it is set
  // last.
  bool run() {
    for (size_t i = 0; i < lines.size(); ++i) {
      std::string l = clean(lines[i]);
      if (strncasecmp(l.c_str(), "BEGIN_", 6) != 0) continue;
      std::string section = l.substr(6);
      std::string endWord = "END_" + section;
      // "BEGIN_SHIPS" looks for "END_SHIPS". The section keeps the case it was written in, but
      // is() compares without regard to case.
      int end = findEnd(i + 1, endWord.c_str(), false);
      if (end < 0) return fail((int)i + 1, l + " without " + endWord);
      bool ok = true;
      if (is(section, "ENVIRONMENT")) ok = environment(i + 1, end);
      else if (is(section, "FOCUS")) ok = focusSection(i + 1, end);
      else if (is(section, "SHIPS")) ok = ships(i + 1, end);
      if (!ok) return false;
      i = (size_t)end;
    }
    InputError e;
    if (!bindPendingAttachments(&e)) {
      if (e.file.empty()) return fail(e.line, e.message);
      *err = e;
      return false;
    }
    OBJHANDLE fv = nullptr;
    if (!focus.empty()) {
      fv = oapiGetVesselByName(focus.c_str());
      if (!fv) return fail(focusLine, "focus ship '" + focus + "' is not among the vessels");
    }
    for (VESSEL* v : made) postCreate(v);
    if (fv && oapiIsVessel(fv)) oapiSetFocusObject(fv);
    return true;
  }
};

}  // namespace

// Returns 0 outside loading. Otherwise it returns the 1-based number of the line last handed to
// the module.
int scenarioLineNow() { return g_reading ? g_reading->lastLine : 0; }

// The world is cleared before loading and again on failure, so a half-loaded scenario never stays.
// A null err is replaced by a local one so the failure can still be logged.
bool Simulation::loadScenario(const std::string& path, InputError* err) {
  InputError local;
  if (!err) err = &local;
  clearWorld();
  Loader ld{path, err, {}, {}, 0, {}};
  if (!readLines(path, &ld.lines)) {
    *err = InputError{path, 0, "cannot read the scenario file"};
    return false;
  }
  if (!ld.run()) {
    clearWorld();
    oapiWriteLog(("scenario not loaded: " + err->what()).c_str());
    return false;
  }
  return true;
}

// Whether the world's date and every vessel's place and velocity are values a
// scenario can hold, so that its save loads again; names the first that is not.
static bool savable(double mjd, std::string* why) {
  if (!std::isfinite(mjd) || std::fabs(mjd) > kMaxMjd) {
    *why = "the date (MJD " + formatNumber(mjd) + ") is out of range";
    return false;
  }
  auto within = [](const VECTOR3& v, double limit) {
    for (double x : v.data)
      if (!(std::fabs(x) <= limit)) return false;
    return true;
  };
  for (OBJHANDLE o : Simulation::current()->vessels()) {
    VESSEL* v = oapiGetVesselInterface(o);
    if (!v) continue;
    VECTOR3 pos, vel, spin;
    v->GetGlobalPos(pos);
    v->GetGlobalVel(vel);
    v->GetAngularVel(spin);
    if (!within(pos, kMaxDistance) || !within(vel, kMaxSpeed) || !within(spin * DEG, kMaxAngle)) {
      *why = std::string("vessel '") + v->GetName() + "' is out of range (position " + formatNumber(pos.x) + " " +
             formatNumber(pos.y) + " " + formatNumber(pos.z) + " m, velocity " + formatNumber(vel.x) + " " +
             formatNumber(vel.y) + " " + formatNumber(vel.z) + " m/s, rotation " + formatNumber(spin.x * DEG) + " " +
             formatNumber(spin.y * DEG) + " " + formatNumber(spin.z * DEG) + " deg/s)";
      return false;
    }
  }
  return true;
}

// The checks come before any folder or file is created, so a world that cannot be saved leaves
// nothing on disk. Output order: ENVIRONMENT, then FOCUS only if a focus vessel exists, then
// SHIPS, with each vessel as "name:class", its state and END.
bool Simulation::saveScenario(const std::string& path, std::string* err) const {
  std::string msg;
  if (!err) err = &msg;
  std::string why;
  if (!savable(mjd(), &why)) {
    *err = path + ": not saved: " + why + "; the saved scenario could not be loaded again";
    return false;
  }
  if (!makeParentDirs(path)) {
    *err = path + ": cannot create its folder";
    return false;
  }
  auto* f = new File;
  f->mode = FILE_OUT;
  f->path = path;
  // f is not yet adopted here, so it is deleted directly.
  if (!f->whole.open(path, err)) {
    delete f;
    return false;
  }
  f->out = f->whole.stream();
  FILEHANDLE h = adoptFile(f);
  fileWrite(f, "BEGIN_ENVIRONMENT\n  Date MJD " + formatNumber(mjd()) + "\nEND_ENVIRONMENT\n\n");
  if (VESSEL* fv = oapiGetFocusInterface())
    fileWrite(f, std::string("BEGIN_FOCUS\n  Ship ") + fv->GetName() + "\nEND_FOCUS\n\n");
  fileWrite(f, "BEGIN_SHIPS\n");
  for (OBJHANDLE o : vessels()) {
    VESSEL* v = oapiGetVesselInterface(o);
    if (!v) continue;
    fileWrite(f, std::string(v->GetName()) + ":" + v->GetClassName() + "\n");
    if (auto* v2 = asVessel2(v)) v2->clbkSaveState(h);
    else v->SaveDefaultState(h);
    fileWrite(f, "END\n");
  }
  fileWrite(f, "END_SHIPS\n");
  // fileFinish reports write failures through err before the File is dropped.
  bool ok = fileFinish(f, err);
  dropFile(f);
  return ok;
}

// Produces the same lines a save writes for one vessel, but into memory. Returns an empty string
// when there is no interface or the memory stream cannot open.
std::string Simulation::vesselState(OBJHANDLE o) const {
  VESSEL* v = oapiGetVesselInterface(o);
  if (!v) return {};
  char* buf = nullptr;
  size_t len = 0;
  auto* f = new File;
  f->mode = FILE_OUT;
  f->out = open_memstream(&buf, &len);
  if (!f->out) {
    delete f;
    return {};
  }
  FILEHANDLE h = adoptFile(f);
  if (auto* v2 = asVessel2(v)) v2->clbkSaveState(h);
  else v->SaveDefaultState(h);
  // open_memstream sets buf and len only on flush or close, so the stream is closed before they
  // are read. out is then nulled so the File no longer points at the closed stream.
  std::fclose(f->out);
  f->out = nullptr;
  std::string text(buf ? buf : "", len);
  std::free(buf);
  dropFile(f);
  return text;
}

// The File has no stream. Its wanted and found key pointers make scnItem collect matching items
// instead of writing them. When there are no callbacks or no keys, the module is never called.
std::map<std::string, std::string> Simulation::ownKeys(OBJHANDLE o, const std::vector<std::string>& keys) const {
  std::map<std::string, std::string> found;
  VESSEL2* v2 = moduleCallbacks(o);
  if (!v2 || keys.empty()) return found;
  auto* f = new File;
  f->mode = FILE_OUT;
  f->wantedKeys = &keys;
  f->foundKeys = &found;
  FILEHANDLE h = adoptFile(f);
  v2->clbkSaveState(h);
  dropFile(f);
  return found;
}

}  // namespace host

using host::File;

// Returns false at END, END_SHIPS or the end of the lines, and atEnd keeps every later call
// returning false.
bool oapiReadScenario_nextline(FILEHANDLE h, char*& line) {
  File* f = host::liveFile(h);
  if (!f || f->atEnd) return false;
  // A standard line the engine found malformed belongs to the line handed out last.
  std::string msg;
  // The check runs on the call after the bad line was parsed, so line N's error stops the block
  // before line N+1 is handed out.
  if (f == host::g_reading && host::takeScenarioLineError(&msg)) {
    host::g_fault = host::BlockFault{msg, f->lastLine};
    f->atEnd = true;
    return false;
  }
  while (f->next < f->lines->size()) {
    std::string_view l = host::cleanView((*f->lines)[f->next++]);
    // next was already advanced, so it equals the 1-based number of the line just read. Skipped
    // blank lines still move lastLine.
    f->lastLine = (int)f->next;
    if (l.empty()) continue;
    if (host::is(l, "END") || host::is(l, "END_SHIPS")) break;
    // lineBuf keeps the text, so the pointer handed out stays valid until the next call.
    f->lineBuf = l;
    line = f->lineBuf.data();
    return true;
  }
  f->atEnd = true;
  return false;
}

namespace {
// "  item value". A file that only collects some keys skips the items it does
// not want before their values are even formatted.
template <class Value>
void scnItem(FILEHANDLE h, const char* item, Value value) {
  File* f = host::liveFile(h);
  if (!f || !item) return;
  // An item containing a blank or newline is never looked up as a key and falls through to
  // fileWrite.
  if (f->wantedKeys && !std::strpbrk(item, " \n")) {
    if (const std::string* k = host::wantedKey(f, item)) (*f->foundKeys)[*k] = value();
    return;
  }
  host::fileWrite(f, "  " + std::string(item) + " " + value() + "\n");
}
}  // namespace

void oapiWriteScenario_string(FILEHANDLE scn, char* item, char* string) {
  scnItem(scn, item, [&] { return std::string(string ? string : ""); });
}
void oapiWriteScenario_int(FILEHANDLE scn, char* item, int i) {
  scnItem(scn, item, [&] { return std::to_string(i); });
}
void oapiWriteScenario_float(FILEHANDLE scn, char* item, double d) {
  scnItem(scn, item, [&] { return host::formatNumber(d); });
}
void oapiWriteScenario_vec(FILEHANDLE scn, char* item, const VECTOR3& v) {
  scnItem(scn, item,
          [&] { return host::formatNumber(v.x) + " " + host::formatNumber(v.y) + " " + host::formatNumber(v.z); });
}
