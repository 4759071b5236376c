/*
 * Turns launches and their outcomes into rows of the sweep's result CSV, and reads such a file
 * back. columns and columnsOf give the header, and inputFields and formatRow build fields in that
 * same order. readResults checks a file line by line against that formatting: the header, each
 * launch number, the inputs and draws recomputed from an expected sweep, and the shard. It also
 * reports where the last whole row ends, so a writer can go on from there. writeSorted rewrites
 * the kept rows in launch order.
 */
#include "results.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "csv.h"
#include "safefile.h"

namespace sweep {

namespace {

// Formats one number with a printf format. A NaN or infinity becomes an empty field, which is how
// formatRow leaves a column blank.
std::string fmt(const char* f, double v) {
  if (!std::isfinite(v)) return "";
  char b[64];
  std::snprintf(b, sizeof b, f, v);
  return b;
}

// Our own texts and the launcher's messages: quoted where they hold a comma
// or a quote, and on one line, so that a row stays a line of the file.
std::string text(std::string s) {
  for (char& c : s)
    if (c == '\n' || c == '\r') c = ' ';
  return talvor::csv::quote(s);
}

// Joins without quoting, so each field must already be in CSV form; text() does that for free
// text.
std::string join(const std::vector<std::string>& f) {
  std::string out;
  for (size_t i = 0; i < f.size(); ++i) out += (i ? "," : "") + f[i];
  return out;
}

}  // namespace

// readResults and summaries index rows by this order. The first kInputColumns names are the
// inputs, and the rest are what became of the launch.
const std::vector<std::string>& columns() {
  static const std::vector<std::string> c = {
      "launch", "variant", "boosters", "crewed", "payload_t", "tgt_apogee_km", "tgt_perigee_km", "tgt_inc_deg",
      "site", "glimit", "gtvacc", "dt_s", "clock", "guidance", "tgt_lan_deg", "launch_offset_s",
      "outcome", "apogee_km", "perigee_km", "inc_deg", "apogee_err_km", "perigee_err_km", "inc_err_deg", "plane_err_deg",
      "cutoff_met_s", "propellant_kg", "peg_resets", "failure", "failure_met_s", "hold_s", "hold_at_s",
      "hold_reason", "sim_s", "note", "wall_s"};
  return c;
}

std::vector<std::string> columnsOf(const Sweep& s) {
  std::vector<std::string> c = columns();
  // One column per drawn parameter follows the fixed ones; readResults compares them by position
  // with the values formatRow appends from l.draws.
  for (const std::string& n : drawNames(s.dispersions)) c.push_back("draw." + n);
  return c;
}

std::string headerLine() { return join(columns()); }
std::string headerLine(const Sweep& s) { return join(columnsOf(s)); }

// Inputs are written with %.10g, so readResults can recompute them from the sweep and compare them
// as text. A crewed launch leaves payload empty, and a negative lanDeg leaves both the node and
// the launch offset empty.
std::vector<std::string> inputFields(const Launch& l) {
  return {std::to_string(l.number),
          std::string(1, l.variant),
          l.boosters ? "1" : "0",
          l.crewed ? "1" : "0",
          l.crewed ? "" : fmt("%.10g", l.payloadT),
          fmt("%.10g", l.apogeeKm),
          fmt("%.10g", l.perigeeKm),
          fmt("%.10g", l.incDeg),
          std::to_string(l.site),
          fmt("%.10g", l.glimit),
          fmt("%.10g", l.gtvacc),
          fmt("%.10g", l.dt),
          std::to_string(l.clock),
          std::to_string(l.guidance),
          l.lanDeg >= 0 ? fmt("%.10g", l.lanDeg) : "",
          l.lanDeg >= 0 ? fmt("%.10g", l.launchOffsetS) : ""};
}

std::string formatRow(const Launch& l, const Outcome& o) {
  std::vector<std::string> f = inputFields(l);
  // NaN, which fmt writes as an empty field.
  const double none = 0.0 / 0.0;
  // Orbit figures are written only with a cut-off: apogeeKm 200.0 with cutoff false still gives an
  // empty apogee_km.
  auto cut = [&o, none](double v) { return o.cutoff ? v : none; };
  // failure_met_s is written only when a failure is named, and hold_at_s only when a hold lasted
  // more than zero seconds.
  const bool failed = !o.failure.empty(), held = o.holdS > 0;
  for (std::string s : {text(o.outcome), fmt("%.3f", cut(o.apogeeKm)), fmt("%.3f", cut(o.perigeeKm)),
                        fmt("%.4f", cut(o.incDeg)), fmt("%.3f", cut(o.apogeeErrKm)), fmt("%.3f", cut(o.perigeeErrKm)),
                        fmt("%.4f", cut(o.incErrDeg)), fmt("%.4f", l.lanDeg >= 0 ? cut(o.planeErrDeg) : none),
                        fmt("%.2f", cut(o.cutoffMetS)), fmt("%.1f", cut(o.propellantKg)),
                        std::to_string(o.pegResets), text(o.failure), fmt("%.0f", failed ? o.failureMetS : none),
                        fmt("%.2f", o.holdS), fmt("%.0f", held ? o.holdAtS : none), text(o.holdReason),
                        fmt("%.2f", o.simS), text(o.note), fmt("%.3f", o.wallS)})
    f.push_back(s);
  for (const Draw& d : l.draws) f.push_back(fmt("%.10g", d.value));
  return join(f);
}

std::vector<std::string> splitRow(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> f;
  int lines = 0;
  bool open = false;
  // A line readRecord cannot read becomes a single empty field, which then fails the column-count
  // check in readResults.
  if (!talvor::csv::readRecord(in, &f, &lines, &open)) f = {""};
  return f;
}

bool readResults(const std::string& path, const Expect& expect, bool mayBeMissing, ResultRows* out, std::string* err) {
  *out = ResultRows{};
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::error_code ec;
    if (mayBeMissing && !std::filesystem::exists(path, ec)) return true;
    *err = path + ": cannot read the result file";
    return false;
  }
  std::string line;
  int lineNo = 0;
  long offset = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    // getline reaches end of file only on a last line without its newline. That line is left out,
    // and wholeBytes stays at the row before it.
    const bool whole = !in.eof();
    if (!whole) {
      // Cut short by an interruption while it was written: fly it again.
      out->cutShort = true;
      break;
    }
    // Adds the newline getline dropped, so offset is the byte just past this line.
    offset += static_cast<long>(line.size()) + 1;
    auto fail = [&](const std::string& m) {
      *err = path + ":" + std::to_string(lineNo) + ": " + m;
      return false;
    };
    if (lineNo == 1) {
      // Without a sweep to compare with, any draws of a dispersed sweep may follow.
      out->header = splitRow(line);
      const auto& base = columns();
      // With a sweep, the header must equal its exact line. Without one, the fixed columns must
      // come first, and every extra column must be "draw." followed by a name.
      const bool ours = expect.sweep ? line == headerLine(*expect.sweep)
                                     : out->header.size() >= base.size() &&
                                           std::equal(base.begin(), base.end(), out->header.begin()) &&
                                           std::all_of(out->header.begin() + base.size(), out->header.end(),
                                                       [](const std::string& c) { return c.rfind("draw.", 0) == 0 && c.size() > 5; });
      if (!ours)
        return fail(expect.sweep ? "not a result file of this sweep (its header differs from " + headerLine(*expect.sweep) + ")"
                                 : "not a sweep result file of this version (its header differs)");
      out->wholeBytes = offset;
      continue;
    }
    const std::vector<std::string> f = splitRow(line);
    if (f.size() != out->header.size())
      return fail("expected " + std::to_string(out->header.size()) + " columns, found " + std::to_string(f.size()));
    // Written as formatRow writes it, or another file's row might pass for this one's.
    long n = 0;
    const char* end = f[0].data() + f[0].size();
    const auto [stop, ec] = std::from_chars(f[0].data(), end, n);
    // Only the form to_string writes passes: "007", "+7", "7x" and "0" are all refused.
    if (ec != std::errc() || stop != end || n < 1 || f[0] != std::to_string(n))
      return fail("\"" + f[0] + "\" is not a launch number (1, 2, ... as the sweep writes them)");
    if (expect.sweep) {
      if (n > expect.sweep->size())
        return fail("launch " + f[0] + " is not in " + expect.sweep->file + " (it has " +
                    std::to_string(expect.sweep->size()) + " launches)");
      const std::vector<std::string> want = inputFields(expect.sweep->launch(n));
      // Column 0 was checked above; inputs 1 to kInputColumns - 1 must match the sweep's
      // formatting character for character.
      for (int i = 1; i < kInputColumns; ++i)
        if (f[i] != want[i])
          return fail("launch " + f[0] + " has " + columns()[i] + " " + f[i] + " but in " + expect.sweep->file +
                      " it has " + want[i] + ": the file belongs to another sweep");
      // The draws are inputs too: another seed or table made these.
      const std::vector<std::string> all = splitRow(formatRow(expect.sweep->launch(n), Outcome{}));
      // Formatting the launch with an empty Outcome puts its draws in the same columns and form as
      // any row of it.
      for (size_t i = columns().size(); i < f.size(); ++i)
        if (f[i] != all[i])
          return fail("launch " + f[0] + " has " + out->header[i] + " " + f[i] + " but " + expect.sweep->file +
                      " draws " + all[i] + ": the file belongs to another sweep or seed");
    }
    if (expect.shard > 0 && !inShard(n, expect.shard, expect.shards))
      return fail("launch " + f[0] + " is not in shard " + std::to_string(expect.shard) + " of " +
                  std::to_string(expect.shards));
    // rows is keyed by launch number, so a second row for a number is refused rather than
    // overwriting the first.
    if (!out->rows.emplace(n, line).second) return fail("launch " + f[0] + " appears twice");
    out->wholeBytes = offset;
  }
  // When there is no whole header on file, nothing is kept, so a writer starting at wholeBytes 0
  // writes the header anew.
  if (lineNo == 0 || (lineNo == 1 && out->cutShort)) out->wholeBytes = 0;
  return true;
}

bool writeSorted(const std::string& path, const std::string& header, const std::map<long, std::string>& rows,
                 std::string* err) {
  host::SafeFile out;
  if (!out.open(path, err)) return false;
  out.write(header + '\n');
  // The map iterates in ascending launch number, so rows come out in launch order whatever order
  // they were flown in.
  for (const auto& [n, row] : rows) out.write(row + '\n');
  return out.commit(err);
}

}  // namespace sweep
