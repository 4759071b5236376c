// What a sweep's result says: per launcher configuration the outcomes and the
// success rate (with its 95 % interval where the failure draws vary), the
// causes of the launches that did not reach their orbit, and capability maps
// (payload against target apogee, coloured by insertion error). Printed, and
// written as a page that opens from the file alone.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "campaign.h"
#include "jsontext.h"

namespace sweep {

struct Cell {
  double payloadT = 0, apogeeKm = 0;
  long launches = 0, reached = 0, cutoff = 0, refused = 0;  // refused: out of reach before lift-off
  double errKm = 0;  // median of the larger of the apogee and perigee misses, over the launches that cut off
  long worst = 0;    // the launch that did worst (missed most, or did not reach), to fly again
};

struct ConfigSummary {
  std::string label;  // "Talvor_H +B", "Talvor_L crewed"
  long launches = 0;
  std::map<std::string, long> outcomes;
  double rate = 0, lo = 0, hi = 0;  // reached / launches, Wilson 95 % interval
  std::vector<Cell> cells;
};

struct Summary {
  long launches = 0;
  bool drawsVary = false;  // more than one calendar clock: the failure draws differ
  std::vector<ConfigSummary> configs;
  std::vector<std::pair<std::string, long>> causes;  // most frequent first
  Campaign campaign;
};

// Wilson score interval for k successes of n at 95 %.
void wilson(long k, long n, double* lo, double* hi);

bool summarize(const std::string& resultPath, Summary* out, std::string* err);
// The page's JSON. spec: the sweep file as the page's commands name it; the
// exports: the impact files written beside the page (empty: none).
talvor::PageJson pageData(const Summary& s, const std::string& resultName, const std::string& spec = "SPEC",
                          const std::string& kmlName = "", const std::string& geojsonName = "");

// Prints the summary and writes the page, inlining talvor-sweep.js and .css
// from assetsDir, and, when parts came down, their impact points as KML and
// GeoJSON beside it. spec names the sweep file in the page's commands. Exit
// code: 0, 1 unwritable page or missing page script, 2 unreadable result.
int summary(const std::string& resultPath, const std::string& pagePath, const std::string& assetsDir,
            const std::string& spec = "SPEC");

}  // namespace sweep
