// The sound plug-in's published functions (version 3.5). The simulator loads the
// plug-in at run time; a vessel connects once and then plays numbered waves.
// A connection id of -1 means the connection failed, and every call with it
// does nothing. The headless host supplies these functions itself and records
// each cue with its time.
#pragma once

#include "OrbiterAPI.h"

#define NOLOOP 0
#define LOOP 1

enum EXTENDEDPLAY {
  DEFAULT,
  INTERNAL_ONLY,
  BOTHVIEW_FADED_CLOSE,
  BOTHVIEW_FADED_MEDIUM,
  BOTHVIEW_FADED_FAR,
  EXTERNAL_ONLY_FADED_CLOSE,
  EXTERNAL_ONLY_FADED_MEDIUM,
  EXTERNAL_ONLY_FADED_FAR,
  RADIO_SOUND
};

int ConnectToOrbiterSoundDLL3(OBJHANDLE Obj);
BOOL SoundOptionOnOff3(int MyID, int Option, BOOL Status);
BOOL RequestLoadVesselWave3(int MyID, int WavNumber, char* SoundName, EXTENDEDPLAY extended);
BOOL PlayVesselWave3(int MyID, int WavNumber, int Loop = NOLOOP, int Volume = 255, int Frequency = 0);
BOOL StopVesselWave3(int MyID, int WavNumber);
