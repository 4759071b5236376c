// The launch report a launcher appends to <class>/launchreport.txt in its run
// folder at cut-off: a framed text of "Label = value" lines.
#pragma once

#include <map>
#include <string>

namespace talvor {

struct LaunchReport {
  std::string text;                     // the last report of the file, as written
  std::map<std::string, double> items;  // its number items by label
  bool empty() const { return text.empty(); }
  // The item's value; NaN when the report has none of that label.
  double value(const std::string& label) const;
};

// The last report in the text (a run folder flown again appends another).
LaunchReport parseLaunchReport(const std::string& text);
// The same from a file; empty when there is none.
LaunchReport readLaunchReport(const std::string& path);

}  // namespace talvor
