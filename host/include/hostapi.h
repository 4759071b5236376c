// The host API: the one header a vessel module includes. On Windows,
// host/windows/hostapi.h stands in its place and takes the same three headers
// from the simulator's SDK.
#pragma once

#include "OrbiterAPI.h"
#include "VesselAPI.h"
#include "DrawAPI.h"

// C run-time names of the Microsoft library that the modules use, supplied here
// on other systems.
#include <strings.h>
inline int _strnicmp(const char* a, const char* b, size_t n) { return strncasecmp(a, b, n); }
inline int _stricmp(const char* a, const char* b) { return strcasecmp(a, b); }
typedef int64_t __time64_t;
// The calendar time in seconds: the real time, unless the run fixed it
// (SimOptions::calendarTime), so that modules seeding random draws with it repeat.
OAPIFUNC __time64_t _time64(__time64_t* t);
