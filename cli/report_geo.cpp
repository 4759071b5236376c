/*
 * Turns a run folder into map features: the focus vessel's ground track read row by row from
 * trace.csv, then a point for each part that landed, taken from parts.csv and then from
 * vessels.csv for names parts.csv did not give. A bad or missing trace fails the call with a
 * file:line message. A missing or unreadable parts or vessels table adds nothing.
 */
#include "report_geo.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "csv.h"

namespace fs = std::filesystem;

namespace talvor {

namespace {

// True only when the whole string is a finite number: "12.5" gives 12.5, while "", "12.5x" and
// "nan" give false, so a blank or partial field is skipped rather than read as 0.
bool number(const std::string& s, double* v) {
  if (s.empty()) return false;
  char* end = nullptr;
  *v = std::strtod(s.c_str(), &end);
  return end == s.c_str() + s.size() && std::isfinite(*v);
}

// A table with a header line: the rows as name -> field maps.
std::vector<std::vector<std::string>> readTable(const fs::path& p, std::vector<std::string>* header) {
  std::vector<std::vector<std::string>> rows;
  std::ifstream in(p);
  if (!in) return rows;
  std::vector<std::string> f;
  int line = 0;
  bool open = false;
  if (!csv::readRecord(in, header, &line, &open)) return rows;
  // Rows whose field count differs from the header's are dropped quietly, and reading stops at a
  // record whose quote is left open, keeping the rows before it.
  while (csv::readRecord(in, &f, &line, &open) && !open)
    if (f.size() == header->size()) rows.push_back(f);
  return rows;
}

// The column's index, or header.size() when no column has that name, so callers tell a missing
// column by comparing against the size.
size_t at(const std::vector<std::string>& header, const char* name) {
  return static_cast<size_t>(std::find(header.begin(), header.end(), name) - header.begin());
}

}  // namespace

bool runFeatures(const std::string& runDir, std::vector<GeoFeature>* out, std::string* err) {
  out->clear();
  const fs::path dir(runDir);
  const fs::path tracePath = dir / "trace.csv";
  std::ifstream in(tracePath);
  if (!in) {
    *err = tracePath.string() + ": no trace in the run folder (fly the run with --trace or --report)";
    return false;
  }
  std::vector<std::string> header, f;
  int line = 0;
  bool open = false;
  if (!csv::readRecord(in, &header, &line, &open) || header.empty() || header[0] != "time_s") {
    *err = tracePath.string() + ":1: not a trace: the first line must name the columns, starting with time_s";
    return false;
  }
  const size_t cLat = at(header, "latitude_deg"), cLon = at(header, "longitude_deg"),
               cAlt = at(header, "altitude_m"), cVessel = at(header, "vessel");
  if (cLat >= header.size() || cLon >= header.size()) {
    *err = tracePath.string() + ":1: the trace has no latitude_deg and longitude_deg";
    return false;
  }
  GeoFeature track{GeoFeature::Track, "ground track", "", "track", {}};
  for (;;) {
    // The record's first line, taken before the read, so an error points at where a record
    // spanning several lines began.
    const int first = line + 1;
    if (!csv::readRecord(in, &f, &line, &open)) break;
    // A blank line reads as one empty field and is skipped rather than reported as a short row.
    if (f.size() == 1 && f[0].empty()) continue;
    if (open || f.size() != header.size()) {
      *err = tracePath.string() + ":" + std::to_string(first) + ": " +
             (open ? std::string("a quoted field is not closed")
                   : std::to_string(f.size()) + " fields, the header names " + std::to_string(header.size()));
      return false;
    }
    GeoPlace p;
    if (!number(f[cLat], &p.latDeg) || !number(f[cLon], &p.lonDeg)) continue;  // no focus vessel in that row
    // Altitude is optional: when the column is absent or the field is not a number, altM keeps its
    // default.
    if (cAlt < f.size()) number(f[cAlt], &p.altM);
    // The track is named from the vessel column of its first kept row.
    if (track.places.empty() && cVessel < f.size()) track.name = "ground track of " + f[cVessel];
    track.places.push_back(p);
  }
  if (!track.places.empty()) out->push_back(track);

  // Names placed from parts.csv, so vessels.csv does not add a second point for the same one.
  std::set<std::string> named;
  std::vector<std::string> ph;
  for (const auto& r : readTable(dir / "parts.csv", &ph)) {
    GeoPlace p;
    if (r[at(ph, "fate")] != "landed" || !number(r[at(ph, "lat_deg")], &p.latDeg) ||
        !number(r[at(ph, "lon_deg")], &p.lonDeg))
      continue;
    const std::string& name = r[at(ph, "name")];
    named.insert(name);
    out->push_back({GeoFeature::Point, name + " came down", "class " + r[at(ph, "class")] + ", at " +
                                                              r[at(ph, "landed_s")] + " s",
                    r[at(ph, "class")], {p}});
  }
  std::vector<std::string> vh;
  for (const auto& r : readTable(dir / "vessels.csv", &vh)) {
    const std::string& name = r[at(vh, "name")], &cls = r[at(vh, "class")];
    std::string lower = cls;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The pads and the tower stand where they were; they did not come down.
    if (named.count(name) || lower.find("padt") != std::string::npos || lower.find("crossway") != std::string::npos)
      continue;
    GeoPlace p;
    // Only vessels whose status is landed and whose position parses become points, described by
    // class alone with no landing time.
    if (r[at(vh, "status")] == "landed" && number(r[at(vh, "latitude_deg")], &p.latDeg) &&
        number(r[at(vh, "longitude_deg")], &p.lonDeg))
      out->push_back({GeoFeature::Point, name + " came down", "class " + cls, cls, {p}});
  }
  // Missing parts and vessels tables still give true, with the track alone, or nothing if no trace
  // row had a position.
  return true;
}

}  // namespace talvor
