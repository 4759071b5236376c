// Generic items of a class file, applied to every vessel of the class after its
// clbkSetClassCaps (so a module class may carry them too, and a data-only class
// is made of nothing else). Tags match without regard to case; numbered items
// run from 1 until the first missing number.
//
//   Mass = kg                         empty mass
//   Size = m                          mean radius
//   Inertia = x y z                   principal moments of inertia per unit mass [m2]
//   CrossSections = x y z             [m2]
//   CW = zpos zneg x y                drag coefficients
//   RotDrag = x y z                   rotational drag coefficients
//   COG_Elev = m                      height of the centre of gravity when standing
//   TouchdownPoints = x1 y1 z1 x2 y2 z2 x3 y3 z3
//   Tank<n> = maxmass [mass [efficiency]]          propellant resource n (full by default)
//   Thruster<n> = x y z dx dy dz thrust isp tank [isp_ref p_ref]
//                                     tank: number of a Tank item, 0 for none
//   Group_<type> = thruster numbers   type: Main Retro Hover PitchUp PitchDown YawLeft
//                                     YawRight BankLeft BankRight Right Left Up Down Forward Back
//   Attach<n> = P|C x y z dx dy dz rx ry rz id [loose]
//                                     P: to-parent point, C: point a child hangs on
//   Mesh<n> = name [x y z]            mesh record n-1 at the offset
//
// A malformed item fails the vessel with an error naming the file and line.
#include <strings.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "engine.h"

namespace host {

static std::string lowerTag(const std::string& tag) {
  std::string s = tag;
  for (char& c : s) c = (char)std::tolower((unsigned char)c);
  return s;
}

const ConfigFile::Item* ConfigFile::find(const std::string& tag) const {
  // A short file (a module's class file names little more than its module)
  // is looked through faster than its index is asked.
  if (indexed == items.size() && items.size() > kScanUpTo) {
    auto it = firstOf.find(lowerTag(tag));
    return it == firstOf.end() ? nullptr : &items[it->second];
  }
  for (const auto& it : items)
    if (strcasecmp(it.tag.c_str(), tag.c_str()) == 0) return &it;
  return nullptr;
}

void ConfigFile::makeIndex() {
  firstOf.clear();
  for (size_t i = 0; i < items.size(); ++i) firstOf.emplace(lowerTag(items[i].tag), i);
  indexed = items.size();
}

namespace {
struct Ctx {
  const ConfigFile& cfg;
  InputError* err;
  bool* ok;
  bool fail(const ConfigFile::Item& it, const std::string& msg) {
    if (*ok && err) {
      err->file = cfg.path;
      err->line = it.line;
      err->message = "item \"" + it.tag + "\": " + msg;
    }
    *ok = false;
    return false;
  }
};

// Read numbers from the start of a value; rest gets whatever follows. Numbers
// are blank-separated words read whole by strtod (a class makes many vessels,
// so no stream is set up for this).
bool readNumbers(const std::string& value, std::vector<double>& out, size_t need, size_t maxn, std::string* rest) {
  auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  const char* s = value.c_str();
  const size_t len = value.size();
  out.clear();
  size_t pos = 0;          // just after the last number taken
  bool wordsLeft = true;   // false once the value has no more words
  while (out.size() < maxn) {
    size_t a = pos;
    while (a < len && blank(s[a])) ++a;
    if (a == len) {
      wordsLeft = false;
      break;
    }
    size_t b = a;
    while (b < len && !blank(s[b])) ++b;
    char* end;
    double d = std::strtod(s + a, &end);
    if (end != s + b || !(std::fabs(d) <= kMaxItemValue)) {  // not finite, or beyond any vessel
      if (out.size() < need) return false;
      break;
    }
    out.push_back(d);
    pos = b;
  }
  if (out.size() < need) return false;
  if (rest) {
    *rest = wordsLeft ? value.substr(pos, value.find('\n', pos) - pos) : "";
    return true;
  }
  size_t a = pos;
  while (a < len && blank(s[a])) ++a;
  return a == len;
}

const ConfigFile::Item* numbered(const ConfigFile& cfg, const char* base, int n) {
  return cfg.find(std::string(base) + std::to_string(n));
}

const char* const kGroupNames[] = {"Main",      "Retro",   "Hover",    "PitchUp",   "PitchDown",
                                   "YawLeft",   "YawRight", "BankLeft", "BankRight", "Right",
                                   "Left",      "Up",      "Down",     "Forward",   "Back"};
}  // namespace

void applyClassItems(VesselImpl* v, const ConfigFile& cfg, InputError* err, bool* ok) {
  *ok = true;
  Ctx c{cfg, err, ok};
  VESSEL* ves = v->iface;
  std::vector<double> n;
  auto scalar = [&](const char* tag, auto set) {
    if (const ConfigFile::Item* it = cfg.find(tag)) {
      if (!readNumbers(it->value, n, 1, 1, nullptr)) return c.fail(*it, "expects one number");
      set(n[0]);
    }
    return true;
  };
  auto vector3 = [&](const char* tag, auto set) {
    if (const ConfigFile::Item* it = cfg.find(tag)) {
      if (!readNumbers(it->value, n, 3, 3, nullptr)) return c.fail(*it, "expects three numbers");
      set(_V(n[0], n[1], n[2]));
    }
    return true;
  };
  if (!scalar("Mass", [&](double m) { ves->SetEmptyMass(m); })) return;
  if (!scalar("Size", [&](double s) { ves->SetSize(s); })) return;
  if (!scalar("COG_Elev", [&](double h) { ves->SetCOG_elev(h); })) return;
  if (!vector3("Inertia", [&](const VECTOR3& p) { ves->SetPMI(p); })) return;
  if (!vector3("CrossSections", [&](const VECTOR3& p) { ves->SetCrossSections(p); })) return;
  if (!vector3("RotDrag", [&](const VECTOR3& p) { ves->SetRotDrag(p); })) return;
  if (const ConfigFile::Item* it = cfg.find("CW")) {
    if (!readNumbers(it->value, n, 4, 4, nullptr)) return (void)c.fail(*it, "expects four numbers: zpos zneg x y");
    ves->SetCW(n[0], n[1], n[2], n[3]);
  }
  if (const ConfigFile::Item* it = cfg.find("TouchdownPoints")) {
    if (!readNumbers(it->value, n, 9, 9, nullptr)) return (void)c.fail(*it, "expects nine numbers");
    ves->SetTouchdownPoints(_V(n[0], n[1], n[2]), _V(n[3], n[4], n[5]), _V(n[6], n[7], n[8]));
  }

  std::vector<PROPELLANT_HANDLE> tanks;
  for (int i = 1; const ConfigFile::Item* it = numbered(cfg, "Tank", i); ++i) {
    if (!readNumbers(it->value, n, 1, 3, nullptr) || n[0] < 0)
      return (void)c.fail(*it, "expects maxmass [mass [efficiency]]");
    double mass = n.size() > 1 ? n[1] : -1, eff = n.size() > 2 ? n[2] : 1;
    if (n.size() > 1 && (mass < 0 || mass > n[0])) return (void)c.fail(*it, "mass must lie between 0 and maxmass");
    tanks.push_back(ves->CreatePropellantResource(n[0], mass, eff));
  }

  std::vector<THRUSTER_HANDLE> ths;
  for (int i = 1; const ConfigFile::Item* it = numbered(cfg, "Thruster", i); ++i) {
    if (!readNumbers(it->value, n, 9, 11, nullptr))
      return (void)c.fail(*it, "expects x y z dx dy dz thrust isp tank [isp_ref p_ref]");
    int tank = (int)n[8];
    if (tank != n[8] || tank < 0 || tank > (int)tanks.size())
      return (void)c.fail(*it, "names tank " + formatNumber(n[8]) + " that the class does not define");
    VECTOR3 dir = _V(n[3], n[4], n[5]);
    if (length(dir) == 0) return (void)c.fail(*it, "direction must not be zero");
    ths.push_back(ves->CreateThruster(_V(n[0], n[1], n[2]), dir, n[6], tank ? tanks[tank - 1] : nullptr, n[7],
                                      n.size() > 9 ? n[9] : 0.0, n.size() > 10 ? n[10] : 101.4e3));
  }

  for (int g = THGROUP_MAIN; g <= THGROUP_ATT_BACK; ++g) {
    const ConfigFile::Item* it = cfg.find(std::string("Group_") + kGroupNames[g]);
    if (!it) continue;
    if (!readNumbers(it->value, n, 1, 64, nullptr)) return (void)c.fail(*it, "expects thruster numbers");
    std::vector<THRUSTER_HANDLE> members;
    for (double d : n) {
      int k = (int)d;
      if (k != d || k < 1 || k > (int)ths.size())
        return (void)c.fail(*it, "names thruster " + formatNumber(d) + " that the class does not define");
      members.push_back(ths[k - 1]);
    }
    ves->CreateThrusterGroup(members.data(), (int)members.size(), (THGROUP_TYPE)g);
  }

  for (int i = 1; const ConfigFile::Item* it = numbered(cfg, "Attach", i); ++i) {
    std::istringstream in(it->value);
    std::string side;
    in >> side;
    bool toparent = strcasecmp(side.c_str(), "P") == 0;
    if (!toparent && strcasecmp(side.c_str(), "C") != 0) return (void)c.fail(*it, "must start with P or C");
    std::string rest;
    std::getline(in, rest);
    std::string tail;
    if (!readNumbers(rest, n, 9, 9, &tail)) return (void)c.fail(*it, "expects P|C x y z dx dy dz rx ry rz id [loose]");
    std::istringstream t(tail);
    std::string id, loose;
    if (!(t >> id)) return (void)c.fail(*it, "has no identifier");
    t >> loose;
    ves->CreateAttachment(toparent, _V(n[0], n[1], n[2]), _V(n[3], n[4], n[5]), _V(n[6], n[7], n[8]), id.c_str(),
                          strcasecmp(loose.c_str(), "loose") == 0);
  }

  for (int i = 1; const ConfigFile::Item* it = numbered(cfg, "Mesh", i); ++i) {
    std::istringstream in(it->value);
    std::string name, rest;
    if (!(in >> name)) return (void)c.fail(*it, "has no mesh name");
    std::getline(in, rest);
    bool blank = rest.find_first_not_of(" \t") == std::string::npos;
    if (!blank && !readNumbers(rest, n, 3, 3, nullptr)) return (void)c.fail(*it, "offset expects three numbers");
    VECTOR3 ofs = blank ? _V(0, 0, 0) : _V(n[0], n[1], n[2]);
    ves->AddMesh(name.c_str(), &ofs);
  }
}

}  // namespace host
