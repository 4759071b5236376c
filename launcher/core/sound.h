// The launcher's sound roles, on the sound plug-in's published functions. The
// plug-in is optional: without it the connection fails (id -1) and every later
// call does nothing.
#pragma once

#include "hostapi.h"

namespace talvor {

int soundConnect(OBJHANDLE hVessel);                 // connection id, -1 without the plug-in
void soundOption(int id, int option, bool on);       // one of the plug-in's numbered options
void soundLoadWave(int id, int slot, const char* wavefile, int playmode = 0);  // playmode: EXTENDEDPLAY
void soundPlay(int id, int slot, int volume = 255);  // once, not looped
void soundStop(int id, int slot);

}  // namespace talvor
