// Reading a dispersion table, drawing from it, and turning the draws into what
// the host flies with.
#include "dispersions.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include <toml++/toml.h>

namespace sweep {

namespace {

// Thrown by the readers below and caught only in parseDispersions, which turns it into "path:line:
// message".
struct Fail {
  int line;
  std::string message;
};

// The line where the node starts in the TOML text, for error messages.
int lineOf(const toml::node& n) { return static_cast<int>(n.source().begin.line); }

// The unit of a parameter: "%" for those in percent of nominal.
std::optional<std::string> unitOf(const std::string& name) {
  static const char* const percent[] = {"thrust", "isp", "propellant"};
  for (const char* p : percent) {
    const std::string base(p);
    if (name == base) return "%";
    const std::string prefix = base + ".stage";
    // The stage suffix takes one or two digits with no leading zero: "thrust.stage1" to
    // "thrust.stage99" pass, while "thrust.stage0", "thrust.stage01" and "thrust.stage100" fall
    // through and are unknown.
    if (name.rfind(prefix, 0) == 0 && name.size() > prefix.size() && name.size() <= prefix.size() + 2) {
      const std::string n = name.substr(prefix.size());
      if (std::all_of(n.begin(), n.end(), [](char c) { return c >= '0' && c <= '9'; }) && n[0] != '0') return "%";
    }
  }
  if (name == "dry_mass" || name == "drag" || name == "density" || name == "density.profile") return "%";
  if (name == "wind.speed") return "m/s";
  if (name == "wind.direction" || name == "attitude.pitch" || name == "attitude.yaw" || name == "attitude.roll")
    return "deg";
  if (name == "liftoff_delay_s") return "s";
  // No unit means an unknown name, which readParameter reports together with kKnown.
  return std::nullopt;
}

// Only error text: it has to be kept in step with unitOf by hand.
const char* kKnown =
    "thrust, isp, propellant (each also per stage: thrust.stage1 ...), dry_mass, drag, density, density.profile, "
    "wind.speed, wind.direction, liftoff_delay_s, attitude.pitch, attitude.yaw, attitude.roll";

// numberOf refuses magnitudes above this, so 1e6 itself still passes.
constexpr double kLargest = 1e6;  // of a sigma or a bound: past this a typing error

double numberOf(const toml::node& n, const std::string& what) {
  std::optional<double> v = n.value<double>();
  // A TOML integer reads as a number too (normal = 2 gives 2.0); a boolean, NaN or infinity is
  // refused.
  if (!v || n.is_boolean() || !std::isfinite(*v)) throw Fail{lineOf(n), what + ": expected a number"};
  if (std::fabs(*v) > kLargest) throw Fail{lineOf(n), what + ": beyond 1e6"};
  return *v;
}

// Checks the name, exactly one distribution, and that the only other key is a matching unit; the
// result is normal unless uniform is given.
DispersedParameter readParameter(const std::string& name, const toml::table& t, int line) {
  DispersedParameter p;
  p.name = name;
  p.line = line;
  const std::optional<std::string> unit = unitOf(name);
  if (!unit) throw Fail{line, "unknown parameter \"" + name + "\" (the parameters are " + kKnown + ")"};
  const toml::node* normal = t.get("normal");
  const toml::node* uniform = t.get("uniform");
  // Both keys given or neither fails, so { unit = "%" } alone ends here.
  if ((normal != nullptr) == (uniform != nullptr))
    throw Fail{line, name + ": expected one distribution, { normal = SIGMA } or { uniform = [LOW, HIGH] }"};
  for (auto&& [k, v] : t) {
    const std::string key(k.str());
    if (key == "normal" || key == "uniform") continue;
    // "unit" is optional, but when given it must equal unitOf's unit exactly.
    if (key != "unit") throw Fail{lineOf(v), name + ": unknown item \"" + key + "\" (normal, uniform, unit)"};
    const std::optional<std::string> given = v.value<std::string>();
    if (!given || *given != *unit)
      throw Fail{lineOf(v), name + ": unit must be \"" + *unit + "\"" +
                                (*unit == "%" ? " (percent of nominal)" : "")};
  }
  if (normal) {
    p.dist.sigma = numberOf(*normal, name + ": normal");
    // A sigma of 0 is allowed and always draws 0.
    if (p.dist.sigma < 0) throw Fail{lineOf(*normal), name + ": negative sigma"};
  } else {
    const toml::array* a = uniform->as_array();
    if (!a || a->size() != 2) throw Fail{lineOf(*uniform), name + ": uniform: expected bounds [LOW, HIGH]"};
    p.dist.normal = false;
    p.dist.low = numberOf(*a->get(0), name + ": uniform");
    p.dist.high = numberOf(*a->get(1), name + ": uniform");
    // LOW equal to HIGH is allowed and gives a constant value.
    if (p.dist.low > p.dist.high) throw Fail{lineOf(*uniform), name + ": bounds reversed (LOW above HIGH)"};
    // A percent bound of -100 would scale the input to nothing; a normal draw is clamped later by
    // factor instead.
    if (*unit == "%" && p.dist.low <= -100)
      throw Fail{lineOf(*uniform), name + ": a bound at or below -100 % leaves nothing"};
  }
  return p;
}

// Dotted names ("thrust.stage1" unquoted) reach here as nested tables.
void readTable(const toml::table& t, const std::string& prefix, std::vector<DispersedParameter>* out) {
  // A table that holds normal, uniform or unit is a parameter; any other table is walked with its
  // key joined by ".", so unquoted thrust.stage1 = {...} still yields "thrust.stage1".
  for (auto&& [k, v] : t) {
    const std::string name = prefix + std::string(k.str());
    const int line = static_cast<int>(k.source().begin.line);
    const toml::table* sub = v.as_table();
    // A bare value such as drag = 2 is neither a parameter nor a group.
    if (!sub) throw Fail{line, name + ": expected { normal = SIGMA } or { uniform = [LOW, HIGH] }"};
    if (sub->contains("normal") || sub->contains("uniform") || sub->contains("unit"))
      out->push_back(readParameter(name, *sub, line));
    else
      readTable(*sub, name + ".", out);
  }
}

// SplitMix64: a small generator whose every output is fixed by integer
// arithmetic, the same on every machine.
struct Stream {
  // The whole generator state; next() first advances it by a fixed step, then mixes the result.
  uint64_t s;
  uint64_t next() {
    uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // The top 53 bits scaled by 2^-53 fill [0, 1) evenly with doubles.
  double uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }  // [0, 1)
  // Box-Muller, written out: the standard library's normal distribution is
  // free to give different numbers on different libraries.
  double normal() {
    // Adding 1 before scaling keeps u1 above 0, so log(u1) stays finite; u1 = 1 gives a draw of 0.
    const double u1 = static_cast<double>((next() >> 11) + 1) * 0x1.0p-53;  // (0, 1]
    const double u2 = uniform();
    return std::sqrt(-2 * std::log(u1)) * std::cos(2 * PI * u2);
  }
};

// Each parameter draws from a stream of its own, keyed by its name.
Stream streamFor(uint64_t seed, long launch, const std::string& name) {
  // Hashing the name is what gives each parameter its own stream.
  uint64_t h = 0xCBF29CE484222325ull;  // FNV-1a
  for (unsigned char c : name) h = (h ^ c) * 0x100000001B3ull;
  Stream st{seed};
  // The seed, then the launch, then the name hash are mixed in turn, so a parameter's stream
  // depends only on these three, whatever else the table holds.
  st.s = st.next() ^ static_cast<uint64_t>(launch);
  st.s = st.next() ^ h;
  return st;
}

// A normal draw far out in its tail may reach -100 %: nothing at all (and no
// exhaust speed at all) is no dispersion of a vehicle, so it flies as -99 %.
double factor(double percent) { return std::max(0.01, 1 + percent / 100); }

// The wind's speed over altitude, as a share of the drawn speed: light at the
// ground, strongest around the tropopause, fading out above 60 km.
constexpr std::pair<double, double> kWindShape[] = {{0, 0.4},      {1000, 0.6},   {11000, 1.0}, {14000, 1.0},
                                                   {25000, 0.35}, {45000, 0.15}, {60000, 0.0}};
constexpr double kProfileWavelength = 15000;  // m

}  // namespace

// A missing table gives nothing, and err is left untouched unless the table is required.
std::optional<Dispersions> parseDispersions(const std::string& text, const std::string& path, bool required,
                                            std::string* err) {
  try {
    toml::table root = toml::parse(text, path);
    const toml::node* n = root.get("dispersions");
    if (!n) {
      if (required) throw Fail{1, "no [dispersions] table"};
      return std::nullopt;
    }
    const toml::table* t = n->as_table();
    if (!t) throw Fail{lineOf(*n), "dispersions: expected a table"};
    Dispersions d;
    readTable(*t, "", &d.params);
    // Sorting by name makes the draw order independent of the order in the file.
    std::sort(d.params.begin(), d.params.end(), [](auto& a, auto& b) { return a.name < b.name; });
    return d;
  } catch (const toml::parse_error& e) {
    *err = path + ":" + std::to_string(e.source().begin.line) + ": " + std::string(e.description());
  } catch (const Fail& f) {
    *err = path + ":" + std::to_string(f.line) + ": " + f.message;
  }
  return std::nullopt;
}

std::optional<Dispersions> loadDispersions(const std::string& path, std::string* err) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *err = path + ": cannot read the dispersion table";
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  // A file named for dispersions must hold the table, so required is true here.
  return parseDispersions(text.str(), path, true, err);
}

std::vector<std::string> drawNames(const Dispersions& d) {
  std::vector<std::string> out;
  for (const DispersedParameter& p : d.params) {
    out.push_back(p.name);
    // This mirrors the extra phase value in drawDispersions; the two must stay in step.
    if (p.name == "density.profile") out.push_back("density.profile.phase_deg");
  }
  return out;
}

std::vector<Draw> drawDispersions(const Dispersions& d, uint64_t seed, long launch) {
  std::vector<Draw> out;
  for (const DispersedParameter& p : d.params) {
    Stream st = streamFor(seed, launch, p.name);
    // Uniform maps u onto [LOW, HIGH): for [-0.5, 0.5] and u = 0.25 the draw is -0.25.
    const double x = p.dist.normal ? p.dist.sigma * st.normal() : p.dist.low + (p.dist.high - p.dist.low) * st.uniform();
    out.push_back({p.name, x});
    // The phase comes from the same stream, after the amplitude, so adding it leaves the amplitude
    // draw unchanged.
    if (p.name == "density.profile") out.push_back({"density.profile.phase_deg", 360 * st.uniform()});
  }
  return out;
}

// Percent values become factors through factor; values in units pass through, and angles go to
// radians via RAD.
host::Dispersion hostDispersion(const std::vector<Draw>& draws) {
  host::Dispersion h;
  double windSpeed = 0, windFrom = 0;
  bool wind = false;
  for (const Draw& dr : draws) {
    const std::string& n = dr.name;
    const double f = factor(dr.value);
    // The digits after ".stage" (b.size() + 6 skips it) are the index into the per-stage factors:
    // "isp.stage2" sets isp.stage[2].
    for (auto [base, sf] : {std::pair{"thrust", &h.thrust}, {"isp", &h.isp}, {"propellant", &h.propellant}}) {
      const std::string b(base);
      if (n == b) sf->all = f;
      else if (n.rfind(b + ".stage", 0) == 0) sf->stage[std::stoi(n.substr(b.size() + 6))] = f;
    }
    if (n == "dry_mass") h.dryMass = f;
    else if (n == "drag") h.drag = f;
    else if (n == "density") h.density.scale = f;
    else if (n == "density.profile") h.density.wave = dr.value / 100, h.density.wavelength = kProfileWavelength;
    else if (n == "density.profile.phase_deg") h.density.phase = dr.value * RAD;
    else if (n == "wind.speed") windSpeed = dr.value, wind = true;
    else if (n == "wind.direction") windFrom = dr.value;
    else if (n == "liftoff_delay_s") h.liftoffDelay = dr.value;
    else if (n == "attitude.pitch") h.liftoffAttitude.x = dr.value * RAD;
    else if (n == "attitude.yaw") h.liftoffAttitude.y = dr.value * RAD;
    else if (n == "attitude.roll") h.liftoffAttitude.z = dr.value * RAD;
  }
  // For a drawn 10 m/s, kWindShape gives 4 m/s at the ground, 10 m/s from 11 to 14 km and 0 at 60
  // km, all from the one drawn direction.
  if (wind && windSpeed != 0)
    for (auto [alt, share] : kWindShape) h.wind.push_back({alt, windSpeed * share, windFrom});
  return h;
}

}  // namespace sweep
