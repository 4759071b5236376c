/*
 * Writes and reads comma-separated records, handling quoted fields that span lines.
 */
#include "csv.h"

namespace talvor::csv {

std::string quote(const std::string& field) {
  if (field.find_first_of(",\"\r\n") == std::string::npos) return field;
  std::string out = "\"";
  for (char c : field) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

bool readRecord(std::istream& in, std::vector<std::string>* fields, int* line, bool* unterminated) {
  fields->clear();
  *unterminated = false;
  std::string raw;
  if (!std::getline(in, raw)) return false;
  ++*line;
  std::string field;
  bool quoted = false;
  for (size_t i = 0;; ++i) {
    if (i == raw.size()) {
      if (!quoted) break;
      // A quoted field goes on over the line break.
      std::string next;
      if (!std::getline(in, next)) {
        *unterminated = true;
        break;
      }
      ++*line;
      field += '\n';
      raw = next;
      // Unsigned wrap: the loop's ++i brings this back to 0 on the new line.
      i = static_cast<size_t>(-1);
      continue;
    }
    char c = raw[i];
    if (quoted) {
      if (c != '"') field += c;
      else if (i + 1 < raw.size() && raw[i + 1] == '"') field += '"', ++i;
      else quoted = false;
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      fields->push_back(field);
      field.clear();
    } else if (c != '\r') {
      field += c;
    }
  }
  // The last field is always pushed, so an empty line gives one empty field.
  fields->push_back(field);
  return true;
}

}  // namespace talvor::csv
