// The sound plug-in stand-in: connections per vessel, waves per slot, and every
// play or stop recorded with its time.
#include <array>
#include <vector>

#include "files.h"
#include "soundplugin.h"
#include "ui.h"

namespace host {

namespace {

constexpr int kMaxConnections = 60;  // ids 0..59
constexpr int kSlots = 60;           // slots 1..60

struct Connection {
  OBJHANDLE vessel;
  std::string name;
  std::array<std::string, kSlots + 1> waves;  // index = slot
};

std::vector<Connection> g_conns;
std::vector<SoundRec> g_records;

Connection* conn(int id) { return id >= 0 && id < (int)g_conns.size() ? &g_conns[id] : nullptr; }
bool validSlot(int slot) { return slot >= 1 && slot <= kSlots; }

bool cue(int id, int slot, int volume, bool play) {
  Connection* c = conn(id);
  if (!c || !validSlot(slot) || c->waves[slot].empty()) return false;
  SoundRec r;
  Simulation* sim = Simulation::current();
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
  return true;
}

}  // namespace

void soundsReset() {
  g_conns.clear();
  g_records.clear();
}

const std::vector<SoundRec>& soundRecords() { return g_records; }

}  // namespace host

using namespace host;

// The plug-in's published functions, as the stand-in for the plug-in offers them.
int ConnectToOrbiterSoundDLL3(OBJHANDLE Obj) {
  VESSEL* v = Obj ? oapiGetVesselInterface(Obj) : nullptr;
  if (!v) return -1;
  for (size_t i = 0; i < g_conns.size(); ++i)
    if (g_conns[i].vessel == Obj && g_conns[i].name == v->GetName()) return (int)i;
  if ((int)g_conns.size() >= kMaxConnections) return -1;
  g_conns.push_back(Connection{Obj, v->GetName(), {}});
  return (int)g_conns.size() - 1;
}

// The headless stand-in has no options of its own.
BOOL SoundOptionOnOff3(int MyID, int, BOOL) { return conn(MyID) ? TRUE : FALSE; }

BOOL RequestLoadVesselWave3(int MyID, int WavNumber, char* SoundName, EXTENDEDPLAY) {
  Connection* c = conn(MyID);
  if (!c || !validSlot(WavNumber) || !SoundName) return FALSE;
  c->waves[WavNumber] = SoundName;
  return TRUE;
}

BOOL PlayVesselWave3(int MyID, int WavNumber, int, int Volume, int) { return cue(MyID, WavNumber, Volume, true); }
BOOL StopVesselWave3(int MyID, int WavNumber) { return cue(MyID, WavNumber, 0, false); }
