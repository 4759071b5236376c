// Inside the host: the seam between the engine (vessels, physics, time: world.cpp,
// vessel*.cpp, ...) and the rest of the host (files, plug-ins, headless user
// interface: scenario.cpp, config.cpp, loader.cpp, ui.cpp, ...). The Simulation
// face of hostsim.h is implemented by both sides as marked there and here.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "hostapi.h"
#include "hostsim.h"

namespace host {

// ---------------------------------------------------------------------------
// Files side

// A plain "Tag = value" configuration file, read whole. Items keep their line
// numbers so errors can name them.
struct ConfigFile {
  std::string path;
  struct Item {
    std::string tag, value;
    int line;
  };
  std::vector<Item> items;
  const Item* find(const std::string& tag) const;  // case-insensitive, first match
  // The first item of each lower-case tag, made once the file is read (class
  // files are asked for dozens of tags per vessel made). Used while it covers
  // every item.
  std::unordered_map<std::string, size_t> firstOf;
  size_t indexed = 0;
  static constexpr size_t kScanUpTo = 8;  // items looked through without the index
  void makeIndex();
};

// Loaded plug-in.
struct ModuleLib {
  std::string name, path;
  void* dl = nullptr;
  VESSEL* (*ovcInit)(OBJHANDLE, int) = nullptr;
  void (*ovcExit)(VESSEL*) = nullptr;
  void (*InitModule)(HINSTANCE) = nullptr;
  void (*ExitModule)(HINSTANCE) = nullptr;
};

// A vessel class: what its class file says. lib is null for data-only classes.
struct VesselClass {
  std::string name;  // as asked for, e.g. "TALVOR\\PadTa"
  ConfigFile cfg;
  ModuleLib* lib = nullptr;
};

// Resolve a class path to its class file and, for module classes, load the
// plug-in (once; InitModule runs then). Null with err filled on failure.
VesselClass* findVesselClass(const std::string& classname, InputError* err);

// Record an event (log line, debug line, vessel created, sound cue, ...) and
// hand it to the listener.
void recordEvent(Event::Kind kind, const std::string& who, const std::string& text);

// Tell the driver's listeners what changed (hostsim.h); simt is filled in here.
void tellChange(WorldChange c);

// Called by the Simulation constructor and destructor (engine side) so the files
// side can open the log in the run folder and, at the end, close dialogs, call
// ExitModule on every loaded plug-in and unload it.
void filesStart(const SimOptions& opt);
void filesStop();

// End of a frame, called by step() after the post-steps and deletions: the
// debug line is compared with what was last shown and recorded when it changed.
void uiEndFrame();

// A read handle on a class file, for clbkSetClassCaps and the class items;
// close it with oapiCloseFile(f, FILE_IN).
FILEHANDLE openClassFile(const VesselClass& cls);

// ---------------------------------------------------------------------------
// Engine side

// Create a vessel of a class: ovcInit (module classes; data-only classes get a
// plain VESSEL3), clbkSetClassCaps, the class file's generic items, then either
// clbkLoadStateEx(scn, &status) followed by clbkSetStateEx(&status) when scn is
// given, or the state of vs. clbkPostCreation is NOT run here. Null with err
// filled on failure (the half-made vessel is removed).
VESSEL* makeVessel(const std::string& name, VesselClass* cls, const VESSELSTATUS2* vs, FILEHANDLE scn,
                   InputError* err);

// Bind the ATTACHED links that scenario blocks named, now that every vessel exists.
// Returns false with err filled when a parent or point does not exist.
bool bindPendingAttachments(InputError* err);

// Run clbkPostCreation (and the visual creation) of a vessel made by makeVessel.
void postCreate(VESSEL* v);

// Remove every vessel (ovcExit), e.g. after a failed load.
void clearWorld();

// The callbacks of a vessel that a module made, found when it was made; null for
// a vessel of a data-only class (it keeps no keys of its own) and for a handle
// that is no vessel.
VESSEL2* moduleCallbacks(OBJHANDLE h);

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
