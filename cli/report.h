// The flight report: one HTML file that shows a run at a glance and opens with
// no network, the page's script and style sheet inlined with the run's data.
// It is made from what the run left in its folder (the trace, the run record,
// the launch reports), so `talvor report RUN_DIR` after a run gives the page
// that `talvor fly --report` gave.
#pragma once

#include <string>
#include <vector>

namespace talvor {

struct ReportOptions {
  std::string runDir;
  std::string out;  // empty: report.html in the run folder (compare.html here when comparing)
  std::vector<std::string> compare;  // two or more run folders overlaid on one page
  std::string kml, geojson;  // also write the ground track and impact points there
};

// Exit code: 0 ok, 2 a missing or malformed trace or run folder, 1 when the
// page cannot be written (or its script is not built).
int report(const ReportOptions& o);

// One page that overlays the runs' flights on the same plots, with the
// differences of their key figures from the first run's.
int writeComparison(const std::vector<std::string>& runDirs, const std::string& out,
                    std::string* err);

// The same for the fly command, after the run: `out` written from `runDir`.
// On failure, *err says why and the exit code is returned.
int writeReport(const std::string& runDir, const std::string& out, std::string* err);

}  // namespace talvor
