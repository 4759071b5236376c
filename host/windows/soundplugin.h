// The sound plug-in's published functions for a build against the simulator:
// include here the header that comes with the sound plug-in (version 3.5) and
// link its library. The plug-in stays optional when the simulator runs: without
// it the connection fails and every sound call does nothing.
#pragma once

#error "soundplugin.h: replace this line with the sound plug-in's own header"
