// The parts file of a sweep: beside the result file (RESULT.parts.csv), one
// row per part each launch let go (stages, boosters, fairing halves, ...),
// with where and when it came down. It follows the result file: a launch's
// parts are written before its row, so that a launch whose row is in the
// result file has all its parts here; rows of a launch without a result row
// (an interrupted one, flown again) are dropped when the sweep goes on.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "parts.h"

namespace sweep {

std::string partsPath(const std::string& resultPath);
std::string partsHeader();
// The part rows of a launch, without newlines.
std::vector<std::string> partRows(long launch, const std::vector<talvor::Part>& parts);

// launch -> its part rows, in the order they were made.
using PartRows = std::map<long, std::vector<std::string>>;

// Reads a parts file; a missing one reads as empty. A last row without its
// newline (cut short) is dropped. Bad content fails with "file:line: message".
bool readParts(const std::string& path, PartRows* out, std::string* err);
// Writes the rows of the launches given, in launch order, whole or not at all.
bool writeParts(const std::string& path, const PartRows& rows, std::string* err);

}  // namespace sweep
