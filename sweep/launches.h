// A sweep's launch as the launch module flies it: its inputs and the sweep's
// settings made into one launch's description.
#pragma once

#include <string>

#include "launch.h"
#include "sweepfile.h"

namespace sweep {

using talvor::launch::Installation;
using talvor::launch::Outcome;
using talvor::launch::SetUp;

talvor::launch::Description describe(const Launch& l, const Settings& s);

// The start scenario of a launch (launcher named "Talvor").
std::string scenarioText(const Launch& l, const Settings& s);

// Flies the launch in this process, in a run folder made in the folder runs
// and removed afterwards. Anything but Flown comes with err filled.
SetUp flyLaunch(const Launch& l, const Settings& s, const Installation& inst, const std::string& runs, Outcome* out,
                std::string* err);

}  // namespace sweep
