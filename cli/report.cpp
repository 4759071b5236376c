/*
 * Turns a run folder into one self-contained HTML page. run.ini, the trace, events.csv, the
 * launcher's launch report and vessels.csv are read into one JSON object: run, target, outcome,
 * ascent figures, draws, timeline, thinned plot columns and vessels. writePage inlines that object
 * with the built script and style sheet. Input that cannot be read as expected is thrown as
 * BadInput, naming its file, and becomes exit code 2; a page or map file that cannot be written
 * gives 1. A comparison puts several runs' data under one compare key.
 */
#include "report.h"


#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <optional>
#include <vector>

#include "csv.h"
#include "jsontext.h"
#include "launchreport.h"
#include "page.h"
#include "paths.h"
#include "report_geo.h"
#include "safefile.h"

namespace fs = std::filesystem;

namespace talvor {

namespace {

using json = talvor::PageJson;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Example: a target apogee of 250 km and an apogee of 258 km at cut-off are 8000 m apart, which is
// within the tolerance, so the apogee counts as reached.
constexpr double kOrbitTolerance = 10000;  // m at apoapsis and periapsis for "reached"
constexpr size_t kMostPlotRows = 20000;    // more trace rows than this are thinned for the plots

// The readers throw this with a message naming the file, and the line where there is one.
// writeReport and writeComparison catch it and return 2.
struct BadInput {
  std::string what;
};

// ---- what the run folder holds ------------------------------------------

std::map<std::string, std::string> readIni(const fs::path& p) {
  // Only lines holding " = ", spaces included, are kept, split at the first such match. A later
  // line with the same key overwrites an earlier one, and a missing file gives an empty map.
  std::map<std::string, std::string> out;
  std::ifstream in(p);
  std::string line;
  while (std::getline(in, line)) {
    size_t eq = line.find(" = ");
    if (eq != std::string::npos) out[line.substr(0, eq)] = line.substr(eq + 3);
  }
  return out;
}

// The whole text must be a number. strtod skips leading space and the loop allows trailing space,
// so " 12 " is 12, while "12 m" and the empty string are NaN.
double toNumber(const std::string& s) {
  if (s.empty()) return kNaN;
  char* end = nullptr;
  double x = std::strtod(s.c_str(), &end);
  while (end && std::isspace(static_cast<unsigned char>(*end))) ++end;
  return end && *end == '\0' ? x : kNaN;
}

// names and columns are parallel, and the vessel and class columns are kept as text apart from
// them. Column 0 is always time_s, because readTrace requires it as the first header.
struct Trace {
  std::vector<std::string> names;            // numeric columns, in file order
  std::vector<std::vector<double>> columns;  // NaN where a field is empty
  std::vector<std::string> vessels;          // the focus vessel of each row
  std::string firstClass;                    // the focus vessel's class in the first row
  int column(const std::string& name) const {
    auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? -1 : int(it - names.begin());
  }
  const std::vector<double>* col(const std::string& name) const {
    int i = column(name);
    return i < 0 ? nullptr : &columns[i];
  }
  size_t rows() const { return columns.empty() ? 0 : columns[0].size(); }
};

Trace readTrace(const fs::path& p) {
  std::ifstream in(p);
  if (!in) throw BadInput{p.string() + ": cannot read the trace"};
  std::vector<std::string> f;
  int line = 0;
  bool open = false;
  if (!csv::readRecord(in, &f, &line, &open) || f.empty() || f[0] != "time_s")
    throw BadInput{p.string() + ":1: not a trace: the first line must name the columns, starting with time_s"};
  const std::vector<std::string> header = f;
  Trace t;
  // slot maps each header position to its numeric column, or to -1 for the vessel and class
  // columns kept as text.
  std::vector<int> slot(header.size(), -1);
  int vesselAt = -1, classAt = -1;
  for (size_t i = 0; i < header.size(); ++i) {
    if (header[i] == "vessel") vesselAt = int(i);
    if (header[i] == "class") classAt = int(i);
    if (header[i] == "vessel" || header[i] == "class") continue;
    slot[i] = int(t.names.size());
    t.names.push_back(header[i]);
  }
  t.columns.resize(t.names.size());
  for (;;) {
    // The record's first line is taken before readRecord moves the line count on, so error
    // messages point at where the record starts.
    const int first = line + 1;
    if (!csv::readRecord(in, &f, &line, &open)) break;
    const std::string where = p.string() + ":" + std::to_string(first) + ": ";
    if (open) throw BadInput{where + "a quoted field is not closed"};
    if (f.size() == 1 && f[0].empty()) continue;
    if (f.size() != header.size())
      throw BadInput{where + std::to_string(f.size()) + " fields, the header names " + std::to_string(header.size())};
    for (size_t i = 0; i < f.size(); ++i) {
      if (slot[i] < 0) continue;
      double x = toNumber(f[i]);
      // An empty field stands for a missing value and becomes NaN. Any other text that is not a
      // number is an error.
      if (std::isnan(x) && !f[i].empty())
        throw BadInput{where + header[i] + " is not a number: \"" + f[i] + "\""};
      t.columns[slot[i]].push_back(x);
    }
    if (vesselAt >= 0) t.vessels.push_back(f[vesselAt]);
    if (classAt >= 0 && t.rows() == 1) t.firstClass = f[classAt];
    const double time = t.columns[0].back();
    // This is time_s, since the header starts with it. Two rows with equal times are allowed; a
    // smaller time than the row before is not.
    if (std::isnan(time) || (t.rows() > 1 && time < t.columns[0][t.rows() - 2]))
      throw BadInput{where + "time_s must be given and must not go back"};
  }
  if (t.rows() == 0) throw BadInput{p.string() + ": the trace has no rows"};
  return t;
}

struct RecordedEvent {
  double t;
  std::string kind, vessel, text;
};

std::vector<RecordedEvent> readEvents(const fs::path& p) {
  std::vector<RecordedEvent> out;
  std::ifstream in(p);
  if (!in) return out;  // a run flown before runs kept their events
  std::vector<std::string> f;
  int line = 0;
  bool open = false;
  // The header line is read and skipped without being checked.
  csv::readRecord(in, &f, &line, &open);
  for (;;) {
    const int first = line + 1;
    if (!csv::readRecord(in, &f, &line, &open)) break;
    if (f.size() == 1 && f[0].empty()) continue;
    // Each row needs exactly four fields and a numeric time, else the whole file is refused.
    if (open || f.size() != 4 || std::isnan(toNumber(f[0])))
      throw BadInput{p.string() + ":" + std::to_string(first) + ": not an event (time_s,kind,vessel,text)"};
    out.push_back({toNumber(f[0]), f[1], f[2], f[3]});
  }
  return out;
}

// The last report in the launcher's report file (a run folder used again
// appends to it), preferring the focus vessel's class folder.
LaunchReport launchReportOf(const fs::path& runDir, const std::string& cls) {
  std::vector<fs::path> files;
  std::error_code ec;
  // A report in the focus vessel's class folder is used alone. Otherwise every subfolder holding
  // one is gathered, and the alphabetically first is read. With none, an empty report is returned,
  // and the outcome becomes no-cutoff.
  if (!cls.empty() && fs::exists(runDir / cls / "launchreport.txt", ec)) files.push_back(runDir / cls / "launchreport.txt");
  else
    for (const auto& d : fs::directory_iterator(runDir, ec))
      if (fs::exists(d.path() / "launchreport.txt", ec)) files.push_back(d.path() / "launchreport.txt");
  if (files.empty()) return {};
  std::sort(files.begin(), files.end());
  return readLaunchReport(files.front().string());
}

// ---- the page's data -------------------------------------------------------

// A number in the page's texts, with at most that many decimals.
std::string fixed(double x, int decimals) {
  // Trailing zeros and a bare point are dropped, and a negative zero prints as 0. For example,
  // fixed(-0.04, 1) goes "-0.0", then "-0", then "0", and fixed(3.0, 1) gives "3". Non-finite
  // values give the JSON word null.
  if (!std::isfinite(x)) return "null";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, x);
  std::string s = buf;
  if (s.find('.') != std::string::npos) {
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') s.pop_back();
  }
  return s == "-0" ? "0" : s;
}

// The trace columns the page plots, with the decimals it keeps of each: finer
// than anyone reads off a plot (the trace file keeps every digit).
const std::vector<std::pair<std::string, int>>& pageColumns() {
  // The page's columns come in this order, and a column the trace lacks is skipped.
  static const std::vector<std::pair<std::string, int>> c = {
      {"time_s", 2},           {"altitude_m", 0},     {"surface_speed_ms", 1}, {"orbital_speed_ms", 1},
      {"dynamic_pressure_pa", 0}, {"mach", 2},         {"pitch_deg", 2},        {"heading_deg", 2},
      {"main_throttle", 3},    {"acceleration_ms2", 3}, {"mass_kg", 0},         {"latitude_deg", 3},
      {"longitude_deg", 3},    {"apoapsis_m", 0},     {"periapsis_m", 0},          {"ideal_dv_ms", 1},
      {"gravity_loss_ms", 1},  {"drag_loss_ms", 1},   {"steering_loss_ms", 1}, {"angle_of_attack_deg", 2},
      {"q_alpha_pa_deg", 0}};
  return c;
}

// ---- the flight's events ---------------------------------------------------

struct TimelineEntry {
  double t;
  std::string kind, label, detail;
};

bool has(const std::string& s, const char* part) {
  std::string a = s, b = part;
  for (std::string* t : {&a, &b})
    for (char& c : *t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return a.find(b) != std::string::npos;
}

// What a vessel that appeared in flight was, by its class.
const char* partKind(const std::string& cls) {
  // The first test that matches decides, so a class such as "X_bst_s1" counts as a booster, not a
  // stage. A class that matches none of the tests counts as a payload.
  if (has(cls, "PadT") || has(cls, "CrossWay")) return nullptr;  // the launch site's own
  if (has(cls, "bst") || has(cls, "SRB")) return "Booster separation";
  if (has(cls, "fairing") || has(cls, "QMS5_f")) return "Fairing separation";
  if (has(cls, "Interstage")) return "Interstage separation";
  if (has(cls, "LES")) return "Escape tower jettison";
  if (has(cls, "boom")) return "Flight termination";
  if (has(cls, "_s1") || has(cls, "_s2") || has(cls, "_s3") || has(cls, "s1sm")) return "Stage separation";
  return "Payload release";
}

// Entries come from the trace (lift-off, max-q), from the recorded events, and from the launch
// report (cut-off), then are sorted by time. The sort is stable, so entries at the same moment
// keep the order they were added in.
std::vector<TimelineEntry> timeline(const Trace& tr, const std::vector<RecordedEvent>& events,
                                    const LaunchReport& lr, double liftoff) {
  std::vector<TimelineEntry> out;
  if (!std::isnan(liftoff)) out.push_back({liftoff, "liftoff", "Lift-off", ""});
  if (const auto* q = tr.col("dynamic_pressure_pa")) {
    size_t best = 0;
    // best moves on when a larger value comes, or while it still points at NaN, so a NaN row never
    // wins over a number. Only a positive peak is shown: 30000 Pa at Mach 1.3 and 12500 m reads
    // "30 kPa at Mach 1.3, 12.5 km".
    for (size_t i = 0; i < q->size(); ++i)
      if ((*q)[i] > (*q)[best] || std::isnan((*q)[best])) best = i;
    if ((*q)[best] > 0) {
      std::string detail = fixed((*q)[best] / 1000, 1) + " kPa";
      if (const auto* m = tr.col("mach")) detail += " at Mach " + fixed((*m)[best], 2);
      if (const auto* a = tr.col("altitude_m")) detail += ", " + fixed((*a)[best] / 1000, 1) + " km";
      out.push_back({tr.columns[0][best], "maxq", "Max-q", detail});
    }
  }
  for (const RecordedEvent& e : events) {
    // Vessels created at time 0 were there from the start and make no entry. Classes that partKind
    // gives no kind for, the launch site's own, are left out.
    if (e.kind == "created" && e.t > 0) {
      const char* what = partKind(e.text);
      if (!what) continue;
      // Parts that go together (two fairing halves, a pair of boosters) make one entry.
      auto same = std::find_if(out.begin(), out.end(), [&](const TimelineEntry& x) {
        return x.label == what && std::fabs(x.t - e.t) < 0.5;
      });
      if (same != out.end()) same->detail += ", " + e.vessel;
      else out.push_back({e.t, what == std::string("Flight termination") ? "failure" : "separation", what, e.vessel});
    } else if (e.kind == "released" && !has(e.text, "PadT") && !has(e.text, "CrossWay")) {
      out.push_back({e.t, "separation", "Payload release", e.vessel});
    } else if (e.kind == "debug") {
      if (has(e.text, "HOLDING")) out.push_back({e.t, "hold", "Countdown hold", e.text});
      else if (has(e.text, "FAILURE") || has(e.text, "ALARM") || has(e.text, "SCRUB"))
        out.push_back({e.t, "failure", "Failure", e.text});
      else out.push_back({e.t, "message", "Message", e.text});
    }
  }
  // Cut-off is lift-off plus the launch report's MET: lift-off at 60 s and an MET of 540 s put it
  // at 600 s of run time. Without a lift-off it is left out.
  const double met = lr.value("MET [s]");
  if (!std::isnan(met) && !std::isnan(liftoff)) {
    std::string detail = "after " + fixed(met, 1) + " s of flight";
    double left = lr.value("Remaining Fuel Mass [kg]");
    if (!std::isnan(left)) detail += ", " + fixed(left, 0) + " kg of propellant left";
    out.push_back({liftoff + met, "cutoff", "Engine cut-off", detail});
  }
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.t < b.t; });
  return out;
}

// Lift-off: where the launcher's own clock passes zero, else where the
// focus vessel's time since leaving the ground first appears.
double liftoffTime(const Trace& tr) {
  // The first row whose met_s is not negative, after a negative or missing one, marks lift-off at
  // its time minus met_s. For example, t 100.0 with met_s 0.4 after -0.6 gives 99.6. A first row
  // already past zero gives NaN.
  const auto* met = tr.col("met_s");
  if (!met) return kNaN;
  for (size_t i = 0; i < tr.rows(); ++i)
    if ((*met)[i] >= 0 && (i == 0 || (*met)[i - 1] < 0 || std::isnan((*met)[i - 1]))) {
      if (i == 0 && (*met)[i] > 0) return kNaN;  // already flying when the trace starts
      return tr.columns[0][i] - (*met)[i];
    }
  return kNaN;
}

// Mission time of a moment: from lift-off on, the time since; before, the
// countdown clock of the trace row before it.
double missionTimeAt(const Trace& tr, double t, double liftoff) {
  if (!std::isnan(liftoff) && t >= liftoff) return t - liftoff;
  const auto* met = tr.col("met_s");
  if (!met) return kNaN;
  const auto& time = tr.columns[0];
  // upper_bound finds the first row after t, so i - 1 is the last row at or before it. A row at 50
  // s with met_s -10 gives -7.5 for a moment at 52.5 s. A moment before the first row has no
  // mission time.
  size_t i = std::upper_bound(time.begin(), time.end(), t) - time.begin();
  if (i == 0) return kNaN;
  return (*met)[i - 1] + (t - time[i - 1]);
}

std::string readFile(const fs::path& p) {
  // A missing file gives an empty string, and writePage takes an empty script to mean it is not
  // built.
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

json dataJson(const fs::path& runDir, const std::map<std::string, std::string>& ini, const Trace& tr,
              const std::vector<RecordedEvent>& events, const LaunchReport& lr, bool haveEvents) {
  auto iniNum = [&](const char* k) {
    auto it = ini.find(k);
    return it == ini.end() ? kNaN : toNumber(it->second);
  };
  auto iniStr = [&](const char* k) {
    auto it = ini.find(k);
    return it == ini.end() ? std::string() : utf8(it->second);
  };
  // The focus and class named in run.ini win. The trace's first row is used when run.ini lacks
  // them.
  std::string cls = iniStr("class"), focus = iniStr("focus");
  if (focus.empty() && !tr.vessels.empty()) focus = utf8(tr.vessels.front());
  if (cls.empty()) cls = utf8(tr.firstClass);
  const double liftoff = liftoffTime(tr);

  json j;
  j["run"] = {{"folder", utf8(fs::absolute(runDir).lexically_normal().string())},
              {"scenario", iniStr("scenario")},
              {"focus", focus},
              {"class", cls},
              {"dt", jsonNumber(iniNum("dt"), 6)},
              {"recorded", haveEvents}};

  // Target and payload: the launch report's figures where there is one, else
  // what the launcher was given at the start.
  double tApo = lr.value("Target Apogee [m]"), tPer = lr.value("Target Perigee [m]"),
         tInc = lr.value("Target Orbit Inclination [deg]"), pay = lr.value("Payload Weight [kg]");
  if (std::isnan(tApo)) tApo = iniNum("target_apogee_m");
  if (std::isnan(tPer)) tPer = iniNum("target_perigee_m");
  if (std::isnan(tInc)) tInc = iniNum("target_inclination_deg");
  if (std::isnan(pay)) pay = iniNum("payload_kg");
  j["target"] = {{"apogee_m", jsonNumber(tApo, 6)}, {"perigee_m", jsonNumber(tPer, 6)}, {"inclination_deg", jsonNumber(tInc, 6)}};
  j["payload"] = {{"file", iniStr("payload_file")}, {"kg", jsonNumber(pay, 6)}};

  const double apo = lr.value("Current Apogee [m]"), per = lr.value("Current Perigee [m]"),
               inc = lr.value("Current Orbit Inclination [deg]");
  // With no launch report text there was no cut-off. Otherwise both apogee and perigee must be
  // within the tolerance; a NaN target or figure fails the test and counts as missed.
  std::string status = "no-cutoff";
  if (!lr.text.empty())
    status = std::fabs(apo - tApo) <= kOrbitTolerance && std::fabs(per - tPer) <= kOrbitTolerance ? "reached" : "missed";
  j["outcome"] = {{"status", status},
                  {"apogee_m", jsonNumber(apo, 6)},
                  {"perigee_m", jsonNumber(per, 6)},
                  {"inclination_deg", jsonNumber(inc, 6)},
                  {"cutoff_met_s", jsonNumber(lr.value("MET [s]"), 6)},
                  {"tolerance_m", jsonNumber(kOrbitTolerance, 6)}};
  j["launchReport"] = lr.text.empty() ? json(nullptr) : json(utf8(lr.text));
  // The ascent's figures at cut-off (runs flown before they were kept have none).
  json ascent = nullptr;
  // Without ascent.ini the map is empty, and ascent stays null.
  for (const auto& [k, v] : readIni(runDir / "ascent.ini")) ascent[utf8(k)] = jsonNumber(toNumber(v), 3);
  j["ascent"] = ascent;
  // A dispersed flight's draws.
  json draws = json::object();
  // Keys in run.ini that start with "draw." are the drawn values, listed without that prefix.
  for (const auto& [k, v] : ini)
    if (k.rfind("draw.", 0) == 0) draws[utf8(k.substr(5))] = jsonSignificant(toNumber(v), 10);
  j["draws"] = draws;
  j["start"] = {{"lat", jsonNumber(iniNum("start_latitude_deg"), 6)}, {"lng", jsonNumber(iniNum("start_longitude_deg"), 6)}};

  json timelineJson = json::array();
  for (const TimelineEntry& e : timeline(tr, events, lr, liftoff))
    timelineJson.push_back({{"t", jsonNumber(e.t, 2)},
                            {"met", jsonNumber(missionTimeAt(tr, e.t, liftoff), 2)},
                            {"kind", e.kind},
                            {"label", utf8(e.label)},
                            {"detail", utf8(e.detail)}});
  j["timeline"] = timelineJson;

  // The plots get every row up to a bound, then every k-th (the page says so);
  // the extremes quoted on the page come from every row.
  const size_t n = tr.rows(), step = n > kMostPlotRows ? (n + kMostPlotRows - 1) / kMostPlotRows : 1;
  std::vector<size_t> keep;
  for (size_t i = 0; i < n; i += step) keep.push_back(i);
  if (keep.back() != n - 1) keep.push_back(n - 1);
  json names = json::array(), data = json::array(), max = json::object();
  for (const auto& [name, decimals] : pageColumns()) {
    const auto* col = tr.col(name);
    if (!col) continue;
    names.push_back(name);
    json values = json::array();
    for (size_t k : keep) values.push_back(jsonNumber((*col)[k], decimals));
    data.push_back(std::move(values));
    double m = kNaN;
    // !(x <= m) is true while m is NaN, so the first number found starts the maximum and NaN
    // fields are skipped.
    for (double x : *col) if (!std::isnan(x) && !(x <= m)) m = x;
    max[name] = jsonNumber(m, decimals);
  }
  j["trace"] = {{"rows", n}, {"every", step}, {"liftoff", jsonNumber(liftoff, 3)},
                {"columns", names}, {"data", data}, {"max", max}};

  // Every vessel at the end of the run.
  json vessels = json::array();
  std::ifstream vin(runDir / "vessels.csv");
  std::vector<std::string> f, head;
  int line = 0;
  bool open = false;
  // vessels.csv is optional. A row whose field count differs from the header's is skipped; the
  // first three fields (name, class, status) stay text, and the rest become numbers.
  if (vin && csv::readRecord(vin, &head, &line, &open)) {
    while (csv::readRecord(vin, &f, &line, &open)) {
      if (f.size() != head.size()) continue;
      json v = json::object();
      for (size_t c = 0; c < f.size(); ++c)
        v[utf8(head[c])] = c < 3 ? json(utf8(f[c])) : jsonNumber(toNumber(f[c]), 6);
      vessels.push_back(std::move(v));
    }
  }
  j["vessels"] = vessels;
  return j;
}

}  // namespace

namespace {

// The data of one run, as the page reads it; focus: the run's focus vessel
// where its run.ini names one.
json runData(const fs::path& dir, std::optional<std::string>* focus = nullptr) {
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) throw BadInput{dir.string() + ": no such run folder"};
  const auto ini = readIni(dir / "run.ini");
  if (auto f = ini.find("focus"); focus && f != ini.end()) *focus = f->second;
  fs::path tracePath = dir / "trace.csv";
  // run.ini names the trace by an absolute path. When that file no longer exists, trace.csv in the
  // folder is tried instead.
  if (auto it = ini.find("trace"); it != ini.end() && fs::exists(it->second, ec)) tracePath = it->second;
  if (!fs::exists(tracePath, ec))
    throw BadInput{tracePath.string() + ": no trace in the run folder (fly the run with --trace or --report)"};
  const Trace tr = readTrace(tracePath);
  // haveEvents tells the page whether events were recorded at all, which an empty event list alone
  // cannot show.
  const bool haveEvents = fs::exists(dir / "events.csv", ec);
  const auto events = readEvents(dir / "events.csv");
  auto cls = ini.find("class");
  const LaunchReport lr = launchReportOf(dir, cls == ini.end() ? "" : cls->second);
  return dataJson(dir, ini, tr, events, lr, haveEvents);
}

// The page: the script and style sheet inlined with the data. Exit code as report's.
int writePage(const std::string& title, json data, const std::string& out, std::string* err) {
  const fs::path assets = paths().pageDir;
  const std::string js = readFile(assets / "talvor-report.js"), css = readFile(assets / "talvor-report.css");
  // Only the script is required; a missing style sheet just gives an empty one.
  if (js.empty()) {
    *err = (assets / "talvor-report.js").string() + ": the report page's script is not built (the build needs Node and npm)";
    return 1;
  }
  const std::string html = pageHtml({title, css, "<div id=\"app\"></div>\n", "flight-data", std::move(data), js});
  std::string why;
  if (!host::writeWhole(out, html, &why)) {
    *err = "cannot write the report: " + why;
    return 1;
  }
  return 0;
}

}  // namespace

int writeReport(const std::string& runDir, const std::string& outArg, std::string* err) {
  const fs::path dir(runDir);
  // The exit code is 2 when the run folder cannot be read, else writePage's 0 or 1.
  const std::string out = outArg.empty() ? (dir / "report.html").string() : outArg;
  json data;
  std::optional<std::string> focus;
  try {
    data = runData(dir, &focus);
  } catch (const BadInput& e) {
    *err = e.what;
    return 2;
  }
  return writePage(focus ? "Flight report: " + *focus : "Flight report", std::move(data), out, err);
}

int writeComparison(const std::vector<std::string>& runDirs, const std::string& out, std::string* err) {
  json runs = json::array();
  try {
    // All runs are read before anything is written, and the first unreadable one stops the
    // comparison with its message.
    for (const std::string& d : runDirs) runs.push_back(runData(d));
  } catch (const BadInput& e) {
    *err = e.what;
    return 2;
  }
  json data;
  data["compare"] = std::move(runs);
  return writePage("Flight comparison", std::move(data), out, err);
}

int report(const ReportOptions& o) {
  std::string err;
  if (!o.compare.empty()) {
    // compare.html is a relative path, so it lands in the current directory. --kml and --geojson
    // are not written in a comparison.
    const std::string out = o.out.empty() ? "compare.html" : o.out;
    if (int rc = writeComparison(o.compare, out, &err); rc != 0) {
      std::fprintf(stderr, "%s\n", err.c_str());
      return rc;
    }
    std::printf("talvor: flight comparison %s\n", out.c_str());
    return 0;
  }
  if (o.runDir.empty()) {
    std::fprintf(stderr, "report: give a run folder, or --compare and two or more\n");
    return 2;
  }
  const std::string out = o.out.empty() ? (fs::path(o.runDir) / "report.html").string() : o.out;
  int rc = writeReport(o.runDir, out, &err);
  if (rc != 0) {
    std::fprintf(stderr, "%s\n", err.c_str());
    return rc;
  }
  std::printf("talvor: flight report %s\n", out.c_str());
  // The map files are written only after the page, and only when asked for.
  if (o.kml.empty() && o.geojson.empty()) return 0;
  std::vector<GeoFeature> features;
  if (!runFeatures(o.runDir, &features, &err)) {
    std::fprintf(stderr, "%s\n", err.c_str());
    return 2;
  }
  const std::string title = "Flight " + fs::absolute(o.runDir).lexically_normal().filename().string();
  // A body is made only for a path that was given. KML is written before GeoJSON, and a failed
  // write returns 1, leaving any file already written in place.
  for (const auto& [path, body] : {std::pair{o.kml, o.kml.empty() ? "" : toKml(title, features)},
                                   std::pair{o.geojson, o.geojson.empty() ? "" : toGeoJson(features)}}) {
    if (path.empty()) continue;
    if (!host::writeWhole(path, body, &err)) {
      std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), err.c_str());
      return 1;
    }
    std::printf("talvor: %s\n", path.c_str());
  }
  return 0;
}

}  // namespace talvor
