// The flight report: one HTML file that shows a run at a glance and opens with
// no network, the page's script and style sheet inlined with the run's data.
// It is made from what the run left in its folder (the trace, the run record,
// the launch reports), so `talvor report RUN_DIR` after a run gives the page
// that `talvor fly --report` gave.
#pragma once

#include <string>

namespace talvor {

struct ReportOptions {
  std::string runDir;
  std::string out;  // empty: report.html in the run folder
};

// Exit code: 0 ok, 2 a missing or malformed trace or run folder, 1 when the
// page cannot be written (or its script is not built).
int report(const ReportOptions& o);

// The same for the fly command, after the run: `out` written from `runDir`.
// On failure, *err says why and the exit code is returned.
int writeReport(const std::string& runDir, const std::string& out, std::string* err);

}  // namespace talvor
