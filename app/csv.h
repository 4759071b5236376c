// Comma-separated files as the run folder keeps them: a field that holds a
// comma, a quote or a line break is quoted, quotes doubled.
#pragma once

#include <istream>
#include <string>
#include <vector>

namespace talvor::csv {

std::string quote(const std::string& field);

// Reads one record; false at the end of the input. `line` counts the physical
// lines read so far (a quoted line break moves it on), so the record's first
// line is the value before the call plus one. `*unterminated` is set when the
// input ends inside a quoted field.
bool readRecord(std::istream& in, std::vector<std::string>* fields, int* line, bool* unterminated);

}  // namespace talvor::csv
