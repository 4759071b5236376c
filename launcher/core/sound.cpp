/*
 * Thin wrappers that pass the launcher's sound calls to the sound plug-in, turning bool into the
 * plug-in's TRUE/FALSE and checking play modes.
 */
#include "core/sound.h"

#include <string>

#include "soundplugin.h"

namespace talvor {

int soundConnect(OBJHANDLE hVessel) { return ConnectToOrbiterSoundDLL3(hVessel); }

void soundOption(int id, int option, bool on) { SoundOptionOnOff3(id, option, on ? TRUE : FALSE); }

void soundLoadWave(int id, int slot, const char* wavefile, int playmode) {
  // A null file name loads nothing and leaves the slot as it was.
  if (!wavefile) return;
  std::string name = wavefile;  // the plug-in takes the file name as char *
  // A play mode outside DEFAULT to RADIO_SOUND falls back to DEFAULT.
  EXTENDEDPLAY mode = playmode >= DEFAULT && playmode <= RADIO_SOUND ? static_cast<EXTENDEDPLAY>(playmode) : DEFAULT;
  RequestLoadVesselWave3(id, slot, name.data(), mode);
}

void soundPlay(int id, int slot, int volume) { PlayVesselWave3(id, slot, NOLOOP, volume); }

void soundStop(int id, int slot) { StopVesselWave3(id, slot); }

}  // namespace talvor
