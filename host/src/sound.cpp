// The sound plug-in stand-in: connections per vessel, waves per slot, and every
// play or stop recorded with its time.
#include <array>
#include <vector>

#include "files.h"
#include "ui.h"

namespace host {

namespace {

constexpr int kMaxConnections = 60;  // ids 0..59
constexpr int kSlots = 60;           // slots 1..60

struct Connection {
  OBJHANDLE vessel;
  std::string name;
  // One entry more than there are slots, so a slot number indexes the array directly and index 0
  // stays unused; an empty string means no wave is loaded in that slot.
  std::array<std::string, kSlots + 1> waves;  // index = slot
};

std::vector<Connection> g_conns;
std::vector<SoundRec> g_records;

// The id is the position in g_conns; a negative or out-of-range id gives null, and every caller
// then returns without doing anything.
Connection* conn(int id) { return id >= 0 && id < (int)g_conns.size() ? &g_conns[id] : nullptr; }
bool validSlot(int slot) { return slot >= 1 && slot <= kSlots; }

void cue(int id, int slot, int volume, bool play) {
  Connection* c = conn(id);
  // An unknown id, a slot outside 1..60 or a slot with no wave loaded leaves no record and no
  // event.
  if (!c || !validSlot(slot) || c->waves[slot].empty()) return;
  SoundRec r;
  Simulation* sim = Simulation::current();
  // Without a current simulation the record is stamped at time 0.
  r.simt = sim ? sim->simTime() : 0.0;
  r.vessel = c->name;
  r.id = id;
  r.slot = slot;
  r.volume = volume;
  r.wave = c->waves[slot];
  r.play = play;
  g_records.push_back(r);
  recordEvent(Event::Sound, c->name,
              (play ? "play slot " : "stop slot ") + std::to_string(slot) + " " + c->waves[slot]);
}

}  // namespace

// After this, earlier ids no longer refer to anything, and the next connection gets id 0 again.
void soundsReset() {
  g_conns.clear();
  g_records.clear();
}

const std::vector<SoundRec>& soundRecords() { return g_records; }

}  // namespace host

using namespace host;

int soundConnect(OBJHANDLE hVessel) {
  VESSEL* v = hVessel ? oapiGetVesselInterface(hVessel) : nullptr;
  if (!v) return -1;
  // A vessel already connected under the same name gets its old id back, so repeated connects do
  // not use up ids.
  for (size_t i = 0; i < g_conns.size(); ++i)
    if (g_conns[i].vessel == hVessel && g_conns[i].name == v->GetName()) return (int)i;
  // Once 60 different connections exist, each new one fails with -1.
  if ((int)g_conns.size() >= kMaxConnections) return -1;
  g_conns.push_back(Connection{hVessel, v->GetName(), {}});
  return (int)g_conns.size() - 1;
}

void soundOption(int, int, bool) {}  // the headless stand-in has no options of its own

void soundLoadWave(int id, int slot, const char* wavefile, int) {
  Connection* c = conn(id);
  // A null file name leaves the slot as it was; loading into a filled slot replaces its wave.
  if (!c || !validSlot(slot) || !wavefile) return;
  c->waves[slot] = wavefile;
}

void soundPlay(int id, int slot, int volume) { cue(id, slot, volume, true); }
// A stop is recorded with volume 0.
void soundStop(int id, int slot) { cue(id, slot, 0, false); }
