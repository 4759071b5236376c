// VESSEL: the standard scenario lines of every vessel, read by
// ParseScenarioLineEx and written by SaveDefaultState:
//   STATUS Landed Earth | STATUS Orbiting Earth
//   POS lng lat (deg)   HEADING hdg (deg)   ALT alt (m, with POS off the ground)
//   RPOS x y z (m)      RVEL x y z (m/s)    AROT a b c (deg)   VROT x y z (deg/s, vessel frame)
//   PRPLEVEL i:level ...   THLEVEL i:level ...   THSTEP i:level ...
//   ATTACHED ci:pi,parent   NAVMODE KILLROT ...
// Keywords match without regard to case and must be followed by a blank or the
// end of the line. Position lines go into the status record; propellant and
// thruster levels, navigation modes and the attachment link apply to the
// vessel directly (the link is bound once every vessel exists). A malformed
// value is reported through takeScenarioLineError so the reader can name the
// file and line.
#include <strings.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/engine.h"
#include "files.h"

using namespace host;

namespace {
thread_local std::string g_lineError;
thread_local bool g_haveLineError = false;

void lineError(const std::string& msg) {
  g_lineError = msg;
  g_haveLineError = true;
}

const char* const kNavNames[] = {"", "KILLROT", "HLEVEL", "PROGRADE", "RETROGRADE", "NORMAL", "ANTINORMAL", "HOLDALT"};

// Keyword at the start of the line, followed by a blank or the end.
const char* keyword(const char* line, const char* key) {
  size_t n = strlen(key);
  if (strncasecmp(line, key, n) != 0) return nullptr;
  char c = line[n];
  if (c != 0 && c != ' ' && c != '\t') return nullptr;
  return line + n;
}

const char* skipBlanks(const char* s) {
  while (*s == ' ' || *s == '\t') ++s;
  return s;
}

// Exactly n numbers and nothing else.
bool numbers(const char* s, double* out, int n) {
  for (int i = 0; i < n; ++i) {
    s = skipBlanks(s);
    char* end;
    out[i] = std::strtod(s, &end);
    if (end == s || !std::isfinite(out[i])) return false;
    s = end;
  }
  return *skipBlanks(s) == 0;
}

// Exactly n numbers, each no larger than limit in size (what a value of this
// kind can sensibly be; a larger one would wreck the flight and its save).
bool numbersOrFail(const char* key, const char* s, double* out, int n, double limit) {
  if (!numbers(s, out, n)) {
    lineError(std::string(key) + " needs " + std::to_string(n) + (n == 1 ? " finite number" : " finite numbers") +
              ", got \"" + std::string(skipBlanks(s)) + "\"");
    return false;
  }
  for (int i = 0; i < n; ++i)
    if (std::fabs(out[i]) > limit) {
      lineError(std::string(key) + " value " + formatNumber(out[i]) + " is out of range (at most " +
                formatNumber(limit) + " in size)");
      return false;
    }
  return true;
}

// "i:value" pairs.
template <class F>
bool indexedLevels(const char* key, const char* s, F apply) {
  s = skipBlanks(s);
  while (*s) {
    char* end;
    long idx = std::strtol(s, &end, 10);
    if (end == s || *end != ':' || idx < 0) {
      lineError(std::string(key) + " expects index:level pairs, got \"" + std::string(s) + "\"");
      return false;
    }
    s = end + 1;
    double lvl = std::strtod(s, &end);
    if (end == s || !std::isfinite(lvl) || (*end && *end != ' ' && *end != '\t')) {
      lineError(std::string(key) + " has a bad level after \"" + std::to_string(idx) + ":\"");
      return false;
    }
    apply((size_t)idx, lvl);
    s = skipBlanks(end);
  }
  return true;
}

void setOrbitPosFromSurface(VesselImpl* v, VESSELSTATUS2* vs) {
  const ParseScratch& sc = v->scratch;
  double r = planet::kRadius + sc.alt;
  VECTOR3 p = _V(std::cos(sc.lat) * std::cos(sc.lng), std::sin(sc.lat), std::cos(sc.lat) * std::sin(sc.lng)) * r;
  vs->rpos = mul(planet::rot(planetAngle()), p);
  if (length(vs->rvel) == 0) vs->rvel = planet::surfaceVel(vs->rpos);
}

std::string vec(const VECTOR3& v, double f = 1) {
  return formatNumber(v.x * f) + " " + formatNumber(v.y * f) + " " + formatNumber(v.z * f);
}

void write(FILEHANDLE scn, const char* item, const std::string& value) {
  oapiWriteScenario_string(scn, const_cast<char*>(item), const_cast<char*>(value.c_str()));
}
}  // namespace

namespace host {
bool takeScenarioLineError(std::string* msg) {
  if (!g_haveLineError) return false;
  if (msg) *msg = g_lineError;
  g_haveLineError = false;
  g_lineError.clear();
  return true;
}
}  // namespace host

void VESSEL::ParseScenarioLineEx(char* line, void* status) const { host::parseStandardLine(this, line, status); }

bool host::parseStandardLine(const VESSEL* vessel, char* line, void* status) {
  if (!line) return false;
  VesselImpl* v = vesselImpl(vessel);
  auto* vs = static_cast<VESSELSTATUS2*>(status);
  const char* s = skipBlanks(line);
  const char* p;
  double d[3];
  if ((p = keyword(s, "STATUS"))) {
    char what[32] = {}, body[64] = {};
    int n = std::sscanf(p, "%31s %63s", what, body);
    int st = -1;
    if (n >= 1 && strcasecmp(what, "Landed") == 0) st = 1;
    if (n >= 1 && (strcasecmp(what, "Orbiting") == 0 || strcasecmp(what, "Flying") == 0)) st = 0;
    if (st < 0) {
      lineError("STATUS must be \"Landed <body>\" or \"Orbiting <body>\", got \"" + std::string(skipBlanks(p)) + "\"");
    } else if (n < 2 || strcasecmp(body, "Earth") != 0) {
      lineError("STATUS names no body this host knows (only Earth): \"" + std::string(skipBlanks(p)) + "\"");
    } else if (vs) {
      vs->status = st;
      vs->rbody = earth();
    }
    return true;
  }
  if ((p = keyword(s, "POS"))) {
    if (numbersOrFail("POS", p, d, 2, 360)) {
      v->scratch.havePos = true;
      v->scratch.lng = d[0] * RAD;
      v->scratch.lat = d[1] * RAD;
      if (vs) {
        vs->surf_lng = d[0] * RAD;
        vs->surf_lat = d[1] * RAD;
        if (vs->status != 1) setOrbitPosFromSurface(v, vs);
      }
    }
    return true;
  }
  if ((p = keyword(s, "HEADING"))) {
    if (numbersOrFail("HEADING", p, d, 1, kMaxAngle) && vs) vs->surf_hdg = d[0] * RAD;
    return true;
  }
  if ((p = keyword(s, "ALT"))) {
    if (numbersOrFail("ALT", p, d, 1, kMaxDistance)) {
      v->scratch.alt = d[0];
      if (vs && v->scratch.havePos && vs->status != 1) setOrbitPosFromSurface(v, vs);
    }
    return true;
  }
  if ((p = keyword(s, "RPOS"))) {
    if (numbersOrFail("RPOS", p, d, 3, kMaxDistance) && vs) vs->rpos = _V(d[0], d[1], d[2]);
    return true;
  }
  if ((p = keyword(s, "RVEL"))) {
    if (numbersOrFail("RVEL", p, d, 3, kMaxSpeed) && vs) vs->rvel = _V(d[0], d[1], d[2]);
    return true;
  }
  if ((p = keyword(s, "AROT"))) {
    if (numbersOrFail("AROT", p, d, 3, kMaxAngle) && vs) vs->arot = _V(d[0], d[1], d[2]) * RAD;
    return true;
  }
  if ((p = keyword(s, "VROT"))) {
    if (numbersOrFail("VROT", p, d, 3, kMaxAngle) && vs) vs->vrot = _V(d[0], d[1], d[2]) * RAD;
    return true;
  }
  if ((p = keyword(s, "PRPLEVEL"))) {
    indexedLevels("PRPLEVEL", p, [v](size_t i, double lvl) {
      if (i < v->props.size()) v->props[i]->mass = std::fmin(std::fmax(lvl, 0.0), 1.0) * v->props[i]->maxmass;
    });
    return true;
  }
  if ((p = keyword(s, "THLEVEL"))) {
    indexedLevels("THLEVEL", p, [v](size_t i, double lvl) {
      if (i < v->thrusters.size()) v->thrusters[i]->level = std::fmin(std::fmax(lvl, 0.0), 1.0);
    });
    return true;
  }
  if ((p = keyword(s, "THSTEP"))) {
    v->scratch.singleStep.clear();
    indexedLevels("THSTEP", p, [v](size_t i, double lvl) {
      v->scratch.singleStep.emplace_back(i, std::fmin(std::fmax(lvl, -1.0), 1.0));
    });
    return true;
  }
  if ((p = keyword(s, "ATTACHED"))) {
    int ci, pi, used = 0;
    const char* q = skipBlanks(p);
    if (std::sscanf(q, "%d:%d,%n", &ci, &pi, &used) == 2 && used > 0 && ci >= 0 && pi >= 0) {
      std::string parent = q + used;
      while (!parent.empty() && (parent.back() == ' ' || parent.back() == '\t')) parent.pop_back();
      if (parent.empty()) {
        lineError("ATTACHED names no parent vessel");
      } else {
        v->pendingAttach.set = true;
        v->pendingAttach.ci = ci;
        v->pendingAttach.pi = pi;
        v->pendingAttach.parent = parent;
        v->pendingAttach.line = scenarioLineNow();
      }
    } else {
      lineError("ATTACHED must read \"ci:pi,parent\", got \"" + std::string(q) + "\"");
    }
    return true;
  }
  if ((p = keyword(s, "NAVMODE"))) {
    char name[32];
    int used;
    const char* q = p;
    while (std::sscanf(q, "%31s%n", name, &used) == 1) {
      bool known = false;
      for (int m = NAVMODE_KILLROT; m <= NAVMODE_HOLDALT; ++m)
        if (strcasecmp(name, kNavNames[m]) == 0) v->navmodes |= 1u << m, known = true;
      if (!known) {
        lineError("NAVMODE: unknown mode \"" + std::string(name) + "\"");
        break;
      }
      q += used;
    }
    return true;
  }
  return false;
}

void VESSEL::SaveDefaultState(FILEHANDLE scn) const {
  // A vessel asked for its own keys: the standard lines are none of them.
  if (const File* f = liveFile(scn); f && f->wantedKeys) return;
  const VesselImpl* v = vimpl_;
  bool landed = v->root()->landed;
  write(scn, "STATUS", landed ? "Landed Earth" : "Orbiting Earth");
  if (landed) {
    double lng, lat, rad;
    GetEquPos(lng, lat, rad);
    write(scn, "POS", formatNumber(lng * DEG) + " " + formatNumber(lat * DEG));
    write(scn, "HEADING", formatNumber(vesselHeading(this) * DEG));
  } else {
    write(scn, "RPOS", vec(v->pos));
    write(scn, "RVEL", vec(v->vel));
    write(scn, "AROT", vec(anglesFromRot(v->R), DEG));
    if (length(v->omega) > 0) write(scn, "VROT", vec(v->omega, DEG));
  }
  if (Attachment* a = v->parentLink()) {
    DWORD ci = GetAttachmentIndex(a);
    const VesselImpl* p = a->peer->owner;
    DWORD pi = p->iface->GetAttachmentIndex(a->peer);
    write(scn, "ATTACHED", std::to_string(ci) + ":" + std::to_string(pi) + "," + p->name);
  }
  if (!v->props.empty()) {
    std::string s;
    for (size_t i = 0; i < v->props.size(); ++i) {
      const Propellant* pr = v->props[i].get();
      double lvl = pr->maxmass > 0 ? pr->mass / pr->maxmass : 0;
      s += (i ? " " : "") + std::to_string(i) + ":" + formatNumber(lvl);
    }
    write(scn, "PRPLEVEL", s);
  }
  std::string th;
  for (size_t i = 0; i < v->thrusters.size(); ++i)
    if (v->thrusters[i]->level > 0)
      th += (th.empty() ? "" : " ") + std::to_string(i) + ":" + formatNumber(v->thrusters[i]->level);
  if (!th.empty()) write(scn, "THLEVEL", th);
  // The single-step levels set after the last step act on the next one: a
  // scenario saved between the two keeps them, or the reloaded flight would
  // lose a frame of attitude commands. Beyond +-1 they change nothing.
  std::string single;
  for (size_t i = 0; i < v->thrusters.size(); ++i) {
    const double s = v->thrusters[i]->single;
    if (s != 0 && std::isfinite(s))
      single += (single.empty() ? "" : " ") + std::to_string(i) + ":" + formatNumber(std::fmin(std::fmax(s, -1.0), 1.0));
  }
  if (!single.empty()) write(scn, "THSTEP", single);
  std::string nav;
  for (int m = NAVMODE_KILLROT; m <= NAVMODE_HOLDALT; ++m)
    if (v->navmodes & (1u << m)) nav += (nav.empty() ? "" : " ") + std::string(kNavNames[m]);
  if (!nav.empty()) write(scn, "NAVMODE", nav);
}
