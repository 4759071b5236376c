// The host's files: where configuration files are looked up, the open-file
// record behind a FILEHANDLE, and the number format every writer uses.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "world.h"

namespace host {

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
// A configuration file named relative to the configuration folder: the run
// folder first, then each shipped folder. Absolute paths are taken as they are.
std::string findConfigFile(const std::string& rel);
// Create every missing folder on the way to a file.
bool makeParentDirs(const std::string& path);

// Shortest text that reads back as the same double.
std::string formatNumber(double v);

// Read a "Tag = value" file. Lines inside BEGIN_x ... END_x blocks are kept as
// items without a value so data files may carry lists. With err given, any other
// line without '=' or with an empty tag is an error naming its line (class
// files); without, such lines are skipped (files the modules read).
bool parseConfigFile(const std::string& path, ConfigFile* out, InputError* err);

// The record behind a FILEHANDLE: a configuration file or a scenario.
struct File {
  FileAccessMode mode = FILE_IN;
  std::string path;      // the file itself
  std::string tmpPath;   // FILE_OUT: written here, renamed over path on close
  std::FILE* out = nullptr;
  bool failed = false;   // a write failed: the whole file is dropped on close

  // Reading: the items of a configuration file.
  ConfigFile cfg;

  // Reading a scenario block: every line of the file, the next one to hand out,
  // and the line of the last one handed out (1-based).
  std::vector<std::string> lines;
  size_t next = 0;
  int lastLine = 0;
  bool atEnd = false;      // the block's END has been read
  std::string lineBuf;     // what oapiReadScenario_nextline hands out
};

// Handles handed to modules: only live ones are honoured, so a closed or bogus
// handle is ignored rather than followed.
FILEHANDLE adoptFile(File* f);
File* liveFile(FILEHANDLE h);
void dropFile(File* f);  // forget and delete

// Write text to an open file, noting failures.
void fileWrite(File* f, const std::string& text);
// Finish a written file: close it and, for FILE_OUT, move it into place (or drop
// it when anything went wrong). Returns false on failure with msg filled.
bool fileFinish(File* f, std::string* msg);

}  // namespace host

namespace host {
// Start and end of the parts of the files side (called by filesStart/filesStop).
void uiStart();         // open the log, clear every record
void uiCloseWindows();  // close the dialogs still open
void uiStop();          // close the log
void unloadModules();   // ExitModule and unload every plug-in, forget the classes
void dialogsReset();    // forget every dialog and font record
void soundsReset();     // forget every sound connection and cue
}  // namespace host
