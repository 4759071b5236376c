// Reading a sweep file: TOML through toml++, every complaint naming the file
// and the line of the value at fault.
#include "sweepfile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <set>
#include <sstream>

#include <toml++/toml.h>

#include "calm_clock.h"
#include "launch.h"
#include "flight_limits.h"

namespace sweep {

namespace {

// Letters accepted on the variant axis. axisValue upper-cases the given letter before looking it
// up, so "h" is read as 'H'.
constexpr const char* kVariants = "MCHELSB";
// The same cap bounds three counts: the values one range yields, the product of one group, and the
// running total over all groups in build.
constexpr long kMostLaunches = 10000000;  // a product past this is a typing error, not a plan

// The axes, slowest-varying first, with their defaults.
struct AxisDef {
  const char* name;
  std::vector<double> defaults;
};
// The order here is load-bearing. readGroup and makeGroup push the axes in this order, and
// Group::launch reads them back by position (v[0] is variant, v[14] is launch_offset_s).
// Reordering or inserting an entry shifts every index there. The last entry varies fastest in the
// product.
const std::vector<AxisDef>& axisDefs() {
  static const std::vector<AxisDef> defs = {
      {"variant", {}},             // required
      {"boosters", {-1}},          // -1: as the variant flies (with its boosters where it has them)
      {"crewed", {0}},
      {"site", {1}},
      {"payload_t", {0}},
      {"apogee_km", {250}},
      {"perigee_km", {250}},
      {"inclination_deg", {51.6}},
      {"glimit", {4}},
      {"gtvacc", {6}},
      {"dt_s", {talvor::limits::kDefaultStep}},
      {"clock", {static_cast<double>(calm::kClock)}},
      {"guidance", {0}},
      {"lan_deg", {-1}},  // -1: no target plane
      {"launch_offset_s", {0}},
  };
  return defs;
}

// Used only to reject crewed = true next to a variant outside this set.
bool canFlyCrewed(char v) { return v == 'M' || v == 'L' || v == 'S' || v == 'B'; }

struct Fail {
  int line;
  std::string message;
};

// The line where toml++ records the node as starting, used so each complaint points at the value
// at fault.
int lineOf(const toml::node& n) { return static_cast<int>(n.source().begin.line); }

// %.15g prints values without padding zeros, so 250 prints as "250" and 0.1 as "0.1" in messages.
std::string fmtNum(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.15g", v);
  return b;
}

// A number axis value checked against its range.
double number(const toml::node& n, const std::string& axis, double lo, double hi, bool loOpen) {
  std::optional<double> v = n.value<double>();
  if (!v || n.is_boolean()) throw Fail{lineOf(n), axis + ": expected a number"};
  if (!std::isfinite(*v) || (loOpen ? *v <= lo : *v < lo) || *v > hi)
    throw Fail{lineOf(n), axis + ": " + fmtNum(*v) + " is outside " + (loOpen ? "(" : "[") + fmtNum(lo) + ", " +
                              fmtNum(hi) + "]"};
  return *v;
}

// Every axis value comes back as a double: a variant as its upper-case letter code, a flag as 0 or
// 1, everything else as its number.
double axisValue(const toml::node& n, const std::string& axis) {
  if (axis == "variant") {
    std::optional<std::string> s = n.value<std::string>();
    if (!s || s->size() != 1 || std::string(kVariants).find(std::toupper((*s)[0])) == std::string::npos)
      throw Fail{lineOf(n), "variant: expected one of \"M\", \"C\", \"H\", \"E\", \"L\", \"S\", \"B\""};
    return std::toupper((*s)[0]);
  }
  if (axis == "boosters" || axis == "crewed") {
    // value<bool> alone is not relied on; is_boolean insists on a true or false literal.
    std::optional<bool> b = n.value<bool>();
    if (!b || !n.is_boolean()) throw Fail{lineOf(n), axis + ": expected true or false"};
    return *b ? 1 : 0;
  }
  if (axis == "site" || axis == "guidance") {
    // site takes 1 or 2, guidance takes 0 or 1; both are the pair lo, lo + 1.
    const int64_t lo = axis == "site" ? 1 : 0;
    std::optional<int64_t> i = n.value<int64_t>();
    // is_integer rejects a float literal such as 1.0 even when its value would match.
    if (!n.is_integer() || !i || (*i != lo && *i != lo + 1))
      throw Fail{lineOf(n), axis + ": expected " + std::to_string(lo) + " or " + std::to_string(lo + 1)};
    return static_cast<double>(*i);
  }
  if (axis == "clock") {
    // The clock must be an integer literal; only then is it range-checked as a number.
    if (!n.is_integer()) throw Fail{lineOf(n), "clock: expected whole seconds since 1970"};
    return number(n, axis, talvor::limits::kClock.lo, talvor::limits::kClock.hi, false);
  }
  // The launcher replaces values outside these ranges by its defaults: a sweep
  // over them would fly something other than it says.
  if (axis == "payload_t") return number(n, axis, 0, 200, false);
  // The apogee and perigee ranges are open at zero.
  if (axis == "apogee_km" || axis == "perigee_km") return number(n, axis, 0, 10000, true);
  if (axis == "inclination_deg") return number(n, axis, 0, 180, false);
  if (axis == "glimit") return number(n, axis, 1, 10, false);
  if (axis == "gtvacc") return number(n, axis, 0, 20, true);
  if (axis == "dt_s") return number(n, axis, talvor::limits::kStep.lo, talvor::limits::kStep.hi, false);
  if (axis == "lan_deg") return number(n, axis, 0, 360, false);
  // Up to one day either side of the window.
  if (axis == "launch_offset_s") return number(n, axis, -86400, 86400, false);
  // Reached only for a name none of the branches above handles.
  throw Fail{lineOf(n), "unknown axis"};
}

// A range written as { from = A, to = B, step = S }.
std::vector<double> rangeValues(const toml::table& t, const std::string& axis) {
  for (auto&& [k, v] : t)
    if (k != "from" && k != "to" && k != "step")
      throw Fail{lineOf(v), axis + ": a range has only from, to and step, not " + std::string(k.str())};
  const toml::node* from = t.get("from");
  const toml::node* to = t.get("to");
  const toml::node* step = t.get("step");
  if (!from || !to) throw Fail{lineOf(t), axis + ": a range needs from and to"};
  const double a = axisValue(*from, axis), b = axisValue(*to, axis);
  double s = 1;
  if (step) {
    std::optional<double> sv = step->value<double>();
    if (!sv || step->is_boolean() || !(*sv > 0) || !std::isfinite(*sv))
      throw Fail{lineOf(*step), axis + ": the step must be a number above 0"};
    s = *sv;
  }
  if (b < a) throw Fail{lineOf(t), axis + ": empty range (to " + fmtNum(b) + " is below from " + fmtNum(a) + ")"};
  // The count is checked before the loop, so a tiny step cannot make the loop run away.
  if ((b - a) / s >= kMostLaunches) throw Fail{lineOf(t), axis + ": too many values in the range"};
  std::vector<double> out;
  // Whole steps from the start, so 0.1 steps do not drift off the end value.
  for (long i = 0;; ++i) {
    double v = a + i * s;
    if (v > b + 1e-6 * s) break;
    out.push_back(std::round(v * 1e9) / 1e9);
  }
  // The endpoints were valid, but the values between them may not be. For example, site from 1 to
  // 2 with step 0.5 yields 1.5, which is rejected here.
  for (double v : out)
    if ((axis == "site" && v != 1 && v != 2) || (axis == "guidance" && v != 0 && v != 1) ||
        (axis == "clock" && v != std::floor(v)))
      throw Fail{lineOf(t), axis + ": the range gives " + fmtNum(v) +
                                (axis == "site"       ? ", not a site 1 or 2"
                                 : axis == "guidance" ? ", not a guidance 0 or 1"
                                                      : ", not whole seconds")};
  return out;
}

// An axis is written as an array, a range table, or a single value. The axis's own line is kept
// for the cross-checks in readGroup.
Axis readAxis(const std::string& name, const toml::node& n) {
  Axis a{name, {}, lineOf(n)};
  if (const toml::array* arr = n.as_array()) {
    if (arr->empty()) throw Fail{lineOf(n), name + ": no values"};
    for (const toml::node& e : *arr) a.values.push_back(axisValue(e, name));
  } else if (const toml::table* t = n.as_table()) {
    // These three axes have no ordering to step through.
    if (name == "variant" || name == "boosters" || name == "crewed")
      throw Fail{lineOf(n), name + ": a range needs numbers"};
    a.values = rangeValues(*t, name);
  } else {
    a.values.push_back(axisValue(n, name));
  }
  std::set<double> seen;
  // The duplicate check is made on the stored values, so a range cannot produce a repeat either. A
  // repeated variant is reported as its letter, not its code.
  for (double v : a.values)
    if (!seen.insert(v).second)
      throw Fail{a.line, name + ": " + (name == "variant" ? std::string(1, static_cast<char>(v)) : fmtNum(v)) +
                             " is given twice"};
  return a;
}

// After readGroup or makeGroup every axis name is present, so the throw only signals a name
// missing from axisDefs.
const Axis& find(const Group& g, const std::string& name) {
  for (const Axis& a : g.axes)
    if (a.name == name) return a;
  throw Fail{0, "internal: no axis " + name};
}

// The first pass rejects unknown keys, listing the valid names. The second pass builds every axis
// in axisDefs order, filling in defaults, and only variant is required. The cross-checks then run
// over the whole product, since every value of one axis meets every value of the others.
Group readGroup(const toml::table& t) {
  Group g;
  for (auto&& [k, v] : t) {
    bool known = false;
    for (const AxisDef& d : axisDefs()) known = known || k == d.name;
    if (!known) {
      std::string names;
      for (const AxisDef& d : axisDefs()) names += std::string(names.empty() ? "" : ", ") + d.name;
      throw Fail{static_cast<int>(k.source().begin.line), "unknown axis \"" + std::string(k.str()) +
                                                              "\" (the axes are " + names + ")"};
    }
  }
  for (const AxisDef& d : axisDefs()) {
    if (const toml::node* n = t.get(d.name)) {
      g.axes.push_back(readAxis(d.name, *n));
    } else {
      if (d.defaults.empty()) throw Fail{lineOf(t), std::string("no ") + d.name + " axis: name the launchers to fly"};
      g.axes.push_back(Axis{d.name, d.defaults, lineOf(t)});
    }
  }
  // Combinations that cannot fly as written.
  const Axis& var = find(g, "variant");
  const Axis& boost = find(g, "boosters");
  const Axis& crew = find(g, "crewed");
  for (double v : var.values) {
    const char c = static_cast<char>(v);
    // Any true on the boosters axis requires every variant in the group to carry boosters. The
    // default -1 never trips this.
    if (!talvor::launch::hasBoosters(c) && std::count(boost.values.begin(), boost.values.end(), 1.0))
      throw Fail{boost.line, std::string("boosters = true with variant ") + c +
                                 ", which has none (only M and H carry boosters); put it in an [[axes]] group of its own"};
    if (!canFlyCrewed(c) && std::count(crew.values.begin(), crew.values.end(), 1.0))
      throw Fail{crew.line, std::string("crewed = true with variant ") + c +
                                ", which flies no crew (M, L, S and B do); put it in an [[axes]] group of its own"};
  }
  // This tests whether the key is written in this group's table, not what its values are.
  if (t.get("launch_offset_s") && !t.get("lan_deg"))
    throw Fail{find(g, "launch_offset_s").line,
               "launch_offset_s counts from a launch window into a target plane: give lan_deg in the same group"};
  // Only a payload_t written in the table is refused. The default 0 passes, and Group::launch
  // zeroes the payload of crewed launches anyway.
  if (std::count(crew.values.begin(), crew.values.end(), 1.0) && t.get("payload_t"))
    throw Fail{find(g, "payload_t").line,
               "payload_t with crewed = true: a crewed launch carries its crew vehicle, not a payload; put the "
               "crewed launches in an [[axes]] group of their own"};
  const Axis& apo = find(g, "apogee_km");
  const Axis& peri = find(g, "perigee_km");
  // Each perigee is paired with each apogee, so comparing against the lowest apogee covers every
  // pair. With apogee [250, 400] and perigee [300], the pair 300 and 250 fails.
  const double lowestApogee = *std::min_element(apo.values.begin(), apo.values.end());
  for (double p : peri.values)
    if (p > lowestApogee)
      throw Fail{peri.line, "perigee " + fmtNum(p) + " km is above the apogee " + fmtNum(lowestApogee) +
                                " km in this group's product; split the group so every perigee is at most every apogee"};
  // The product grows past any integer long before the axes are long: each
  // factor is checked before it is taken.
  long product = 1;
  for (const Axis& a : g.axes) {
    const long n = static_cast<long>(a.values.size());
    // Dividing before multiplying keeps the check itself from overflowing. n is at least 1,
    // because an empty array is refused and a range always yields its start value.
    if (product > kMostLaunches / n)
      throw Fail{lineOf(t), "more than " + std::to_string(kMostLaunches) + " launches"};
    product *= n;
  }
  return g;
}

// Used for every [sweep] setting that must be a positive number. Integer literals are accepted;
// booleans, zero and non-finite values are not.
double positiveSetting(const toml::node& n, const std::string& key) {
  std::optional<double> v = n.value<double>();
  if (!v || n.is_boolean() || !std::isfinite(*v) || *v <= 0)
    throw Fail{lineOf(n), key + ": expected a number above 0"};
  return *v;
}

// Knuth's selection sampling: k of n positions, in order, from a generator whose
// output the C++ standard fixes, so every machine picks the same launches.
std::vector<long> samplePositions(long n, long k, uint64_t seed) {
  std::mt19937_64 gen(seed);
  std::vector<long> out;
  out.reserve(k);
  for (long i = 0; i < n && static_cast<long>(out.size()) < k; ++i) {
    // The top 53 bits scaled by 2^-53 give a double in [0, 1) that can never round up to 1.
    const double u = (gen() >> 11) * 0x1.0p-53;
    if ((n - i) * u < k - static_cast<long>(out.size())) out.push_back(i);
  }
  return out;
}

// Top-level keys are checked first. Then come the [failures] chances, the [sweep] settings, the
// axis groups, the total count and, last, the sample, which needs that total.
Sweep build(const toml::table& root, const std::string& path) {
  Sweep s;
  s.file = path;
  for (auto&& [k, v] : root)
    if (k != "sweep" && k != "axes" && k != "failures" && k != "dispersions")
      throw Fail{static_cast<int>(k.source().begin.line),
                 "unknown table \"" + std::string(k.str()) +
                     "\" (a sweep file has [sweep], [failures], [dispersions] and [axes] or [[axes]])"};
  if (const toml::node* n = root.get("failures")) {
    const toml::table* t = n->as_table();
    if (!t) throw Fail{lineOf(*n), "failures: expected a table of chances in percent"};
    // Once a [failures] table exists, any chance it leaves out is 0. Each value lands at the index
    // its key has in kFailureKeys.
    std::array<double, 4> chances{0, 0, 0, 0};
    for (auto&& [k, v] : *t) {
      const auto it = std::find(kFailureKeys.begin(), kFailureKeys.end(), std::string(k.str()));
      if (it == kFailureKeys.end())
        throw Fail{static_cast<int>(k.source().begin.line),
                   "unknown chance \"" + std::string(k.str()) + "\" (the chances are countdown_stop, scrub, s0_failure, s1_failure)"};
      chances[it - kFailureKeys.begin()] = number(v, std::string(k.str()), 0, 100, false);
    }
    // Without a [failures] table, failureChances stays unset.
    s.settings.failureChances = chances;
  }
  std::optional<long> sampleSize;
  // The seed defaults to 1 and is stored even when nothing is sampled, because Sweep::launch also
  // draws dispersions from it.
  uint64_t seed = 1;
  int sampleLine = 0;
  if (const toml::node* n = root.get("sweep")) {
    const toml::table* t = n->as_table();
    if (!t) throw Fail{lineOf(*n), "sweep: expected a table of settings"};
    for (auto&& [k, v] : *t) {
      const std::string key(k.str());
      if (key == "tolerance_km") s.settings.toleranceKm = positiveSetting(v, key);
      else if (key == "inc_tolerance_deg") s.settings.incToleranceDeg = positiveSetting(v, key);
      else if (key == "unified_inc_tolerance_deg") s.settings.unifiedIncToleranceDeg = positiveSetting(v, key);
      else if (key == "countdown_s") s.settings.countdownS = positiveSetting(v, key);
      else if (key == "time_limit_s") {
        s.settings.timeLimitS = positiveSetting(v, key);
        if (!talvor::limits::kFlightTime.contains(s.settings.timeLimitS))
          throw Fail{lineOf(v), key + ": " + fmtNum(s.settings.timeLimitS) + " is not " + talvor::limits::kFlightTime.text()};
      }
      else if (key == "sample" || key == "seed") {
        std::optional<int64_t> i = v.value<int64_t>();
        // sample must be at least 1; seed may be 0.
        if (!v.is_integer() || !i || *i < (key == "sample" ? 1 : 0))
          throw Fail{lineOf(v), key + ": expected a whole number" + (key == "sample" ? " above 0" : "")};
        if (key == "sample") {
          sampleSize = *i;
          sampleLine = lineOf(v);
        } else {
          seed = static_cast<uint64_t>(*i);
        }
      } else {
        throw Fail{static_cast<int>(k.source().begin.line),
                   "unknown setting \"" + key +
                       "\" (the settings are tolerance_km, inc_tolerance_deg, unified_inc_tolerance_deg, countdown_s, "
                       "time_limit_s, sample, seed)"};
      }
    }
    // Checked after the loop, so it holds whatever order the keys appear in.
    if (s.settings.countdownS > 15000) throw Fail{lineOf(*t), "countdown_s: at most 15000"};
  }
  const toml::node* axes = root.get("axes");
  if (!axes) throw Fail{1, "no [axes] table: name the axes to sweep"};
  // A single [axes] table makes one group; an [[axes]] array makes one group per table, flown in
  // file order.
  if (const toml::table* t = axes->as_table()) {
    s.groups.push_back(readGroup(*t));
  } else if (const toml::array* arr = axes->as_array()) {
    for (const toml::node& e : *arr) {
      const toml::table* t = e.as_table();
      if (!t) throw Fail{lineOf(e), "axes: expected [[axes]] tables"};
      s.groups.push_back(readGroup(*t));
    }
  } else {
    throw Fail{lineOf(*axes), "axes: expected a table"};
  }
  long total = 0;
  for (const Group& g : s.groups) {
    // The total is checked after each group. Each group is already capped, so the sum cannot
    // overflow before this test.
    total += g.size();
    if (total > kMostLaunches) throw Fail{lineOf(*axes), "more than " + std::to_string(kMostLaunches) + " launches"};
  }
  if (sampleSize) {
    // A sample equal to the total is allowed and selects every position.
    if (*sampleSize > total)
      throw Fail{sampleLine, "sample: " + std::to_string(*sampleSize) + " launches asked of a product of " +
                                 std::to_string(total)};
    // sample holds 0-based product positions, sorted, in the numbering Sweep::launch maps launch
    // numbers through.
    s.sample = samplePositions(total, *sampleSize, seed);
  }
  s.seed = seed;
  return s;
}

}  // namespace

Group makeGroup(const std::vector<Axis>& given) {
  Group g;
  for (const AxisDef& d : axisDefs()) {
    auto it = std::find_if(given.begin(), given.end(), [&d](const Axis& a) { return a.name == d.name; });
    g.axes.push_back(it != given.end() ? *it : Axis{d.name, d.defaults, 0});
  }
  return g;
}

// There is no overflow check here; groups from readGroup are already bounded by kMostLaunches.
long Group::size() const {
  long n = 1;
  for (const Axis& a : axes) n *= static_cast<long>(a.values.size());
  return n;
}

// The index is decoded as a mixed-radix number with the last axis as the lowest digit. Example:
// with a variant axis of 2 values, payload_t of 3 and every other axis of 1, index 4 picks payload
// value 4 % 3 = 1, then variant value (4 / 3) % 2 = 1.
Launch Group::launch(long index) const {
  std::vector<double> v(axes.size());
  for (size_t i = axes.size(); i-- > 0;) {
    const long n = static_cast<long>(axes[i].values.size());
    v[i] = axes[i].values[index % n];
    index /= n;
  }
  Launch l;
  l.variant = static_cast<char>(v[0]);
  // The default -1 resolves to whatever the variant has.
  l.boosters = v[1] < 0 ? talvor::launch::hasBoosters(l.variant) : v[1] != 0;
  l.crewed = v[2] != 0;
  l.site = static_cast<int>(v[3]);
  // A crewed launch carries no payload, whatever the payload axis says.
  l.payloadT = l.crewed ? 0 : v[4];
  l.apogeeKm = v[5];
  l.perigeeKm = v[6];
  l.incDeg = v[7];
  l.glimit = v[8];
  l.gtvacc = v[9];
  l.dt = v[10];
  l.clock = static_cast<int64_t>(v[11]);
  l.guidance = static_cast<int>(v[12]);
  l.lanDeg = v[13];
  l.launchOffsetS = v[14];
  // A target plane overrides the guidance axis for that launch.
  if (l.lanDeg >= 0) l.guidance = 1;  // only the unified guidance flies into a plane
  return l;
}

long Sweep::size() const {
  // Sampled, the sweep is exactly as long as its sample.
  if (!sample.empty()) return static_cast<long>(sample.size());
  long n = 0;
  for (const Group& g : groups) n += g.size();
  return n;
}

Launch Sweep::launch(long number) const {
  // number is 1-based. Unsampled it maps straight to a product position; sampled, it goes through
  // the sorted position list.
  long pos = sample.empty() ? number - 1 : sample[number - 1];
  // Groups are laid end to end: a position past one group's size continues into the next.
  for (const Group& g : groups) {
    if (pos < g.size()) {
      Launch l = g.launch(pos);
      l.number = number;
      // The draws depend only on the seed and the launch number. Any runner or shard flying a
      // given number therefore gets identical draws.
      if (!dispersions.empty()) l.draws = drawDispersions(dispersions, seed, number);
      return l;
    }
    pos -= g.size();
  }
  // A number outside 1..size() yields a default Launch whose number is 0.
  return Launch{};
}

// A syntax error from toml++ and a Fail from the checks are both reported as "path:line: message".
// Dispersions are parsed from the same text separately, and report failure through a non-empty
// why.
std::optional<Sweep> parse(const std::string& text, const std::string& path, std::string* err) {
  try {
    toml::table root = toml::parse(text, path);
    Sweep s = build(root, path);
    std::string why;
    std::optional<Dispersions> d = parseDispersions(text, path, false, &why);
    if (!why.empty()) {
      *err = why;
      return std::nullopt;
    }
    // With no [dispersions] section, the sweep keeps empty dispersions and no launch gets draws.
    if (d) s.dispersions = std::move(*d);
    return s;
  } catch (const toml::parse_error& e) {
    *err = path + ":" + std::to_string(e.source().begin.line) + ": " + std::string(e.description());
  } catch (const Fail& f) {
    *err = path + ":" + std::to_string(f.line) + ": " + f.message;
  }
  return std::nullopt;
}

std::optional<Sweep> load(const std::string& path, std::string* err) {
  // The whole file is read verbatim into one string and handed to parse, so errors name the given
  // path.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *err = path + ": cannot read the sweep file";
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return parse(text.str(), path, err);
}

}  // namespace sweep
