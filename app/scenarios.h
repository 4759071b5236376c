// Start scenarios as the commands take them, and the run folders they fly in.
#pragma once

#include <string>
#include <vector>

namespace talvor {

// A scenario argument: empty for the default launch; a path; or a bare name
// looked up in the shipped scenarios, with or without ".scn".
std::string findScenario(const std::string& arg);
// The files tried for it, in order.
std::vector<std::string> scenarioCandidates(const std::string& arg);
// The shipped scenarios' folder, and their names there (without ".scn"), sorted.
std::string shippedScenarioDir();
std::vector<std::string> shippedScenarios();
// A new run folder runs/<date>-<time> (with -2, -3 ... when taken).
std::string newRunFolder();

}  // namespace talvor
