// The host's files: where configuration files are looked up, the open-file
// record behind a FILEHANDLE, and the number format every writer uses.
#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "safefile.h"
#include "engine/world.h"

namespace host {

// The lines of a scenario file: its text read whole, and where each line ends
// (its '\n' or the end of the text). One buffer rather than a string per line:
// a scenario of many vessels holds millions of short lines while it loads.
struct ScenarioLines {
  std::string text;
  std::vector<size_t> ends;
  size_t size() const { return ends.size(); }
  std::string_view operator[](size_t i) const {
    const size_t b = i ? ends[i - 1] + 1 : 0;
    return std::string_view(text).substr(b, ends[i] - b);
  }
};

// Folders of the running simulation, fixed by filesStart.
struct Folders {
  std::string outDir;                   // run folder: written files, the log; read first
  std::vector<std::string> configDirs;  // shipped configuration folders
  std::vector<std::string> moduleDirs;  // plug-in libraries
  bool ownOutDir = false;               // a private temporary run folder, removed at the end
};
const Folders& folders();

// Module-style path ("A\\B.cfg") to a relative path with '/'.
std::string slashPath(const std::string& p);
// Join a folder and a relative path.
std::string joinPath(const std::string& dir, const std::string& rel);
// The existing file dir/rel, matching each component without regard to case
// when the exact spelling is absent. Empty when there is none.
std::string findFileNoCase(const std::string& dir, const std::string& rel);
// Whether a name given in a scenario, a class file or by a module stays below
// the folder it is read relative to: not absolute (no leading '/', no drive
// letter) and no ".." component. The name is taken with '/' separators.
bool confinedName(const std::string& rel);
// A configuration file named relative to the configuration folder: the run
// folder first, then each shipped folder. A name that is not confined is
// refused with a log line and found nowhere.
std::string findConfigFile(const std::string& rel);
// Create every missing folder on the way to a file.
bool makeParentDirs(const std::string& path);

// A place below the run folder to write to, reached without ever following a
// symbolic link: every folder on the way is a real one inside the run folder
// (made when missing), opened as dirFd; leaf is the file's name in it, with
// the spelling of an entry already there that differs only in case.
struct RunPath {
  int dirFd = -1;
  std::string leaf;
  RunPath() = default;
  RunPath(const RunPath&) = delete;
  RunPath& operator=(const RunPath&) = delete;
  RunPath(RunPath&& o) noexcept : dirFd(o.dirFd), leaf(std::move(o.leaf)) { o.dirFd = -1; }
  RunPath& operator=(RunPath&& o) noexcept;
  ~RunPath();
};
// False with why filled when rel is not confined or a link or a file stands
// where a folder should be.
bool openRunPath(const std::string& rel, RunPath* out, std::string* why);
// Open name in the folder dirFd (AT_FDCWD: the current folder) for writing,
// never through a link: a link in its place is refused. flags add to
// O_WRONLY | O_CREAT (O_APPEND, O_TRUNC, ...).
std::FILE* openNoFollow(int dirFd, const std::string& name, int flags, unsigned mode = 0666);
// A fresh temporary file: whatever stands under its name (a stale file, a
// planted link) is removed first, and the new one is made exclusively. What
// every written file starts as (SafeFile) and the log is opened with.
std::FILE* createFresh(int dirFd, const std::string& name, unsigned mode = 0666);

// The largest values a scenario holds: beyond them a value is refused when
// read, and a world that got there is not saved (its save would not load).
constexpr double kMaxMjd = 1e6;         // days either side of MJD 0
constexpr double kMaxDistance = 1e12;   // m from Earth's centre, per component (ALT too)
constexpr double kMaxSpeed = 1e6;       // m/s, per component
constexpr double kMaxAngle = 1e6;       // deg, deg/s (AROT, VROT, HEADING)

// Read a "Tag = value" file. Lines inside BEGIN_x ... END_x blocks are kept as
// items without a value so data files may carry lists. With err given, any other
// line without '=' or with an empty tag is an error naming its line (class
// files); without, such lines are skipped (files the modules read).
bool parseConfigFile(const std::string& path, ConfigFile* out, InputError* err);

// The record behind a FILEHANDLE: a configuration file or a scenario.
struct File {
  FileAccessMode mode = FILE_IN;
  std::string path;      // the file itself
  RunPath run;           // written below the run folder: its folder and the file's name there
  SafeFile whole;        // FILE_OUT: written whole or not at all
  std::string runName;   // and its name relative to the run folder, as the driver is told it
  std::FILE* out = nullptr;  // where writes go: whole's stream, an appended file, a memory stream
  bool failed = false;   // a write failed: the whole file is dropped on close

  // Reading: the items of a configuration file, or those of a class file shared
  // with its class rather than copied.
  ConfigFile cfg;
  const ConfigFile* classItems = nullptr;

  // Reading a scenario block: every line of the file (the loader's, which
  // outlives the handle), the next one to hand out, and the line of the last one
  // handed out (1-based).
  const ScenarioLines* lines = nullptr;
  size_t next = 0;
  int lastLine = 0;
  bool atEnd = false;      // the block's END has been read
  std::string lineBuf;     // what oapiReadScenario_nextline hands out

  // Asking a vessel for some of its own keys: nothing is written; the values of
  // the items named in wantedKeys (any case) land in foundKeys, the last one
  // written winning, and the standard lines are not produced at all.
  const std::vector<std::string>* wantedKeys = nullptr;
  std::map<std::string, std::string>* foundKeys = nullptr;
};

// Handles handed to modules: only live ones are honoured, so a closed or bogus
// handle is ignored rather than followed.
FILEHANDLE adoptFile(File* f);
File* liveFile(FILEHANDLE h);
void dropFile(File* f);  // forget and delete

// Write text to an open file, noting failures; on a file that collects keys,
// note the wanted ones among its lines instead.
void fileWrite(File* f, const std::string& text);
// The wanted key that an item line of this name would start with, or null.
const std::string* wantedKey(const File* f, const char* item);
// Finish a written file: close it and, for FILE_OUT, move it into place (or drop
// it when anything went wrong). Returns false on failure with msg filled.
bool fileFinish(File* f, std::string* msg);

// Called when a Simulation is made and ends (through the engine's Services):
// open the log in the run folder and, at the end, close dialogs, call
// ExitModule on every loaded plug-in and unload it.
void filesStart(const SimOptions& opt);
void filesStop();

// A read handle on a class file, for clbkSetClassCaps and the class items;
// close it with oapiCloseFile(f, FILE_IN).
FILEHANDLE openClassFile(const VesselClass& cls);

// The fault met by the last ParseScenarioLineEx call on a bad standard line
// (e.g. "RPOS 1 x 3", a STATUS without a body): returns true with msg filled
// and clears it. The scenario reader calls it after each line it hands out so
// the error can name file and line; makeVessel also checks it after
// clbkLoadStateEx and fails the vessel when a fault is still pending.
bool takeScenarioLineError(std::string* msg);

// The line of the scenario file last handed to a vessel being loaded (0 when
// no scenario is being read).
int scenarioLineNow();

}  // namespace host

namespace host {
// Start and end of the parts of the files side (called by filesStart/filesStop).
void uiStart(bool keepEvents);  // open the log, clear every record; keep the events or only hand them on
void uiCloseWindows();  // close the dialogs still open
void uiStop();          // close the log
void unloadModules();   // ExitModule and unload every plug-in, forget the classes
void dialogsReset();    // forget every dialog and font record
void soundsReset();     // forget every sound connection and cue
}  // namespace host
