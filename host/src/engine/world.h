// Inside the host: the seam between the engine (vessels, physics, time: this
// folder) and its services (files, plug-ins, headless user interface:
// services/). The services include this header and call the engine directly;
// the engine includes nothing of theirs and reaches them only through the
// Services face below, which they fill in. The Simulation face of hostsim.h is
// implemented by both sides as marked there.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "hostapi.h"
#include "hostsim.h"

namespace host {

// ---------------------------------------------------------------------------
// Vessel classes: what the services read and load, and the engine makes vessels of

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

// No item of a configuration file sensibly holds a number larger than this: a
// class file with one fails, any other file's item counts as missing.
constexpr double kMaxItemValue = 1e15;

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

// Shortest text that reads back as the same double: every number the host
// writes, and the numbers its messages name.
std::string formatNumber(double v);

// What the engine asks of its services. They install one implementation when
// the library is loaded (services/hookup.cpp); the engine never calls them
// otherwise.
class Services {
 public:
  // Called by the Simulation constructor and destructor: open the log in the
  // run folder; at the end close dialogs, call ExitModule on every loaded
  // plug-in and unload it.
  virtual void start(const SimOptions& opt) = 0;
  virtual void stop() = 0;
  // End of a frame, after the post-steps and deletions: the debug line is
  // compared with what was last shown and recorded when it changed.
  virtual void endFrame() = 0;
  // Resolve a class path to its class file and, for module classes, load the
  // plug-in (once; InitModule runs then). Null with err filled on failure.
  virtual VesselClass* findVesselClass(const std::string& classname, InputError* err) = 0;
  // A read handle on a class file for clbkSetClassCaps, and its closing.
  virtual FILEHANDLE openClassFile(const VesselClass& cls) = 0;
  virtual void closeClassFile(FILEHANDLE f) = 0;
  // Record an event (vessel created or deleted, focus, ...) and hand it to the listener.
  virtual void recordEvent(Event::Kind kind, const std::string& who, const std::string& text) = 0;
  // The fault met by the last standard scenario line a vessel read, taken and
  // cleared (see the scenario reader).
  virtual bool takeScenarioLineError(std::string* msg) = 0;

 protected:
  ~Services() = default;
};
void installServices(Services* s);
Services& services();

// Tell the driver's listeners what changed (hostsim.h); simt is filled in here.
void tellChange(WorldChange c);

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

}  // namespace host
