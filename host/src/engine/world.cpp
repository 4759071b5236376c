// The world: the vessel list, time, the frame loop and the life of a vessel
// (creation, post-creation, deletion). The Simulation methods of the engine
// side live here too.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <iterator>

#include "engine.h"

namespace host {

namespace {
Simulation* g_current = nullptr;
Services* g_services = nullptr;


std::string lowerName(const std::string& name) {
  std::string s = name;
  for (char& c : s) c = (char)std::tolower((unsigned char)c);
  return s;
}

// The vessel interface the host makes for a class without a module. It keeps
// the base callbacks, which do nothing: the frame loop passes it by.
struct HostVessel final : VESSEL3 {
  using VESSEL3::VESSEL3;
};

// Remove one vessel now: free what hangs on it, end its visual and object.
void destroyVessel(VesselImpl* v) {
  World& w = world();
  freeAttachments(v);
  if (v->visual && v->callbacks) v->callbacks->clbkVisualDestroyed(v->visual.get(), 1);
  v->visual.reset();
  if (w.focus == v) w.focus = nullptr;
  if (w.liftoffPending == v) w.liftoffPending = nullptr;
  if (v->iface) {
    // VESSEL has no virtual destructor: the host ends the vessels it made itself
    // through their own type, and a module's through its ovcExit.
    if (v->ownsIface)
      delete static_cast<HostVessel*>(v->iface);
    else if (v->cls && v->cls->lib && v->cls->lib->ovcExit)
      v->cls->lib->ovcExit(v->iface);
    v->iface = nullptr;
    v->callbacks = nullptr;
  }
  dropStepper(v);
  w.handles.erase(v);
  w.byName.erase(lowerName(v->name));
  // Where it went matters to a driver following falling parts, and the
  // handle can no longer be asked.
  tellChange({.kind = WorldChange::VesselDeleted, .vessel = v, .pos = mul(transp(planet::rot(planetAngle())), v->pos)});
  // From the back: the newest vessels are the likeliest to go, and clearing the
  // world removes them last to first.
  auto it = std::find_if(w.vessels.rbegin(), w.vessels.rend(), [v](auto& p) { return p.get() == v; });
  if (it != w.vessels.rend()) w.vessels.erase(std::next(it).base());
  if (!w.focus) {
    for (auto& o : w.vessels)
      if (o->focusEnabled) {
        w.focus = o.get();
        break;
      }
  }
}

// Close the holes vessels that went away left among the steppers.
void closeStepperHoles() {
  World& w = world();
  if (!w.stepperHoles) return;
  size_t k = 0;
  for (World::Stepper& s : w.steppers)
    if (s.callbacks) {
      s.vessel->stepper = k;
      w.steppers[k++] = s;
    }
  w.steppers.resize(k);
  w.stepperHoles = false;
}

void runDeletions() {
  World& w = world();
  if (!w.pendingDeletes) return;
  w.pendingDeletes = 0;
  for (size_t i = 0; i < w.vessels.size();) {
    VesselImpl* v = w.vessels[i].get();
    if (v->pendingDelete) {
      std::string name = v->name;
      if (dotp(v->thrustF, v->thrustF) > 0) --w.firing;
      destroyVessel(v);
      services().recordEvent(Event::VesselDeleted, name, "");
    } else {
      ++i;
    }
  }
}
}  // namespace

World g_world;

void dropStepper(VesselImpl* v) {
  World& w = world();
  if (v->stepper == SIZE_MAX) return;
  w.steppers[v->stepper].callbacks = nullptr;
  w.stepperHoles = true;
  v->stepper = SIZE_MAX;
}

void installServices(Services* s) { g_services = s; }
Services& services() { return *g_services; }

void tellChange(WorldChange c) {
  World& w = world();
  if (w.listeners.empty()) return;
  c.simt = w.t;
  // By index, each called through a copy: a listener may stop listening
  // while it is told.
  for (size_t i = 0; i < w.listeners.size();) {
    const int id = w.listeners[i].first;
    auto fn = w.listeners[i].second;
    fn(c);
    if (i < w.listeners.size() && w.listeners[i].first == id) ++i;
  }
}

Body g_earth;

double planetAngle() {
  const World& w = world();
  // Asked for many times a step; the same until the time or the date changes.
  if (!sameBits(w.angleKey[0], w.t) || !sameBits(w.angleKey[1], w.theta0)) {
    w.angle = std::fmod(w.theta0 + planet::kOmega * w.t, 2 * PI);
    w.angleKey[0] = w.t;
    w.angleKey[1] = w.theta0;
  }
  return w.angle;
}

bool isVessel(const void* h) { return h && world().handles.count(h); }

VESSEL2* moduleCallbacks(OBJHANDLE h) { return isVessel(h) && !V(h)->ownsIface ? V(h)->callbacks : nullptr; }

VesselImpl* findVessel(const std::string& name) {
  const auto& byName = world().byName;
  auto it = byName.find(lowerName(name));
  return it == byName.end() ? nullptr : it->second;
}

// ---------------------------------------------------------------------------
// Vessel life

VESSEL* makeVessel(const std::string& name, VesselClass* cls, const VESSELSTATUS2* vs, FILEHANDLE scn,
                   InputError* err) {
  World& w = world();
  auto fail = [&](const std::string& file, int line, const std::string& msg, VesselImpl* v) -> VESSEL* {
    if (err) {
      err->file = file;
      err->line = line;
      err->message = msg;
    }
    if (v) destroyVessel(v);
    return nullptr;
  };
  if (name.empty()) return fail("", 0, "vessel name is empty", nullptr);
  // A name must come back from a saved scenario as it went in: the "name:class"
  // line splits at ':', ';' starts a comment, and blanks are trimmed.
  for (unsigned char c : name)
    if (c == ':' || c == ';' || std::isspace(c) || std::iscntrl(c) || c == 0x7f)
      return fail("", 0,
                  "vessel name \"" + name + "\" cannot be kept in a scenario (no ':', ';', blanks or control characters)",
                  nullptr);
  if (findVessel(name)) return fail("", 0, "a vessel named \"" + name + "\" already exists", nullptr);
  if (!cls) return fail("", 0, "no vessel class for \"" + name + "\"", nullptr);

  w.vessels.push_back(std::make_unique<VesselImpl>());
  VesselImpl* v = w.vessels.back().get();
  v->name = name;
  v->className = cls->name;
  v->cls = cls;
  w.handles.insert(v);
  w.byName[lowerName(name)] = v;
  // Told now, in the order the vessels are listed, also when one is made
  // while another is being made.
  tellChange({.kind = WorldChange::VesselCreated, .vessel = v});
  if (cls->lib && cls->lib->ovcInit) {
    v->iface = cls->lib->ovcInit(v, 1);
    if (!v->iface)
      return fail(cls->cfg.path, cls->cfg.find("Module") ? cls->cfg.find("Module")->line : 0, "module of class \"" + cls->name + "\" made no vessel for \"" + name + "\"", v);
  } else {
    v->iface = new HostVessel(v);
    v->ownsIface = true;
  }
  // The callbacks are found once here rather than in every frame.
  v->callbacks = asVessel2(v->iface);
  if (v->callbacks && !v->ownsIface) {
    v->stepper = w.steppers.size();
    w.steppers.push_back({v->callbacks, v});
  }
  if (!w.focus && v->focusEnabled) w.focus = v;

  VESSEL2* v2 = v->callbacks;
  if (v2) {
    FILEHANDLE cf = services().openClassFile(*cls);
    v2->clbkSetClassCaps(cf);
    if (cf) services().closeClassFile(cf);
  }
  bool ok = true;
  InputError itemErr;
  applyClassItems(v, cls->cfg, &itemErr, &ok);
  if (!ok) return fail(itemErr.file, itemErr.line, itemErr.message, v);

  if (scn) {
    VESSELSTATUS2 st{};
    st.version = 2;
    st.rbody = earth();
    v->scratch = ParseScratch{};
    std::string msg;
    services().takeScenarioLineError(&msg);  // nothing stale from an earlier block
    if (v2) v2->clbkLoadStateEx(scn, &st);
    if (services().takeScenarioLineError(&msg)) return fail("", 0, "vessel \"" + name + "\": " + msg, v);
    if (v2)
      v2->clbkSetStateEx(&st);
    else
      v->iface->DefSetStateEx(&st);
  } else if (vs) {
    if (v2)
      v2->clbkSetStateEx(vs);
    else
      v->iface->DefSetStateEx(vs);
  }
  return v->iface;
}

void postCreate(VESSEL* iface) {
  if (!iface) return;
  VesselImpl* v = vesselImpl(iface);
  VESSEL2* v2 = v->callbacks;
  if (!v2) return;
  v2->clbkPostCreation();
  if (!isVessel(v) || v->pendingDelete) return;
  // Only now are the thrusters those the saved indices count: a vessel may
  // rebuild them for its saved configuration in its post-creation.
  for (const auto& [i, level] : v->scratch.singleStep)
    if (i < v->thrusters.size()) v->thrusters[i]->single = level;
  v->scratch.singleStep.clear();
  v->visual = std::make_unique<Visual>();
  v->visual->owner = v;
  v2->clbkVisualCreated(v->visual.get(), 1);
}

bool bindPendingAttachments(InputError* err) {
  for (size_t i = 0; i < world().vessels.size(); ++i) {
    VesselImpl* c = world().vessels[i].get();
    if (!c->pendingAttach.set) continue;
    auto pa = c->pendingAttach;
    c->pendingAttach = {};
    auto fail = [&](const std::string& msg) {
      if (err) {
        err->file.clear();
        err->line = pa.line;
        err->message = "vessel \"" + c->name + "\": ATTACHED " + msg;
      }
      return false;
    };
    VesselImpl* p = findVessel(pa.parent);
    if (!p) return fail("names no vessel \"" + pa.parent + "\"");
    if (pa.ci < 0 || pa.ci >= (int)c->attParent.size())
      return fail("names parent-side point " + std::to_string(pa.ci) + " that \"" + c->name + "\" does not have");
    if (pa.pi < 0 || pa.pi >= (int)p->attChild.size())
      return fail("names child point " + std::to_string(pa.pi) + " that \"" + p->name + "\" does not have");
    p->iface->AttachChild(c, p->attChild[pa.pi].get(), c->attParent[pa.ci].get());
  }
  return true;
}

void clearWorld() {
  World& w = world();
  while (!w.vessels.empty()) destroyVessel(w.vessels.back().get());
  w.steppers.clear();
  w.stepperHoles = false;
  w.handles.clear();
  w.pendingDeletes = 0;
  w.byName.clear();
  w.focus = nullptr;
}

// ---------------------------------------------------------------------------
// Simulation, engine side

Simulation::Simulation(const SimOptions& opt) {
  World& w = world();
  w.opt = opt;
  w.dt = opt.dt > 0 ? opt.dt : 0.02;
  w.nstep = 0;
  w.t = 0;
  w.mjd0 = planet::kEpochMjd;
  w.theta0 = 0;
  w.cameraScale = 1;
  w.firing = 0;
  w.listeners.clear();
  w.disp = Dispersion{};
  w.denseDispersed = false;
  w.liftoffPending = nullptr;
  g_current = this;
  services().start(opt);
}

Simulation::~Simulation() {
  World& w = world();
  w.listeners.clear();  // the world's end is not told
  clearWorld();
  services().stop();
  w.meshTemplates.clear();
  w.textures.clear();
  if (g_current == this) g_current = nullptr;
}

Simulation* Simulation::current() { return g_current; }

OBJHANDLE Simulation::createVessel(const std::string& name, const std::string& classname, const VESSELSTATUS2& vs,
                                   InputError* err) {
  VesselClass* cls = services().findVesselClass(classname, err);
  if (!cls) return nullptr;
  VESSEL* v = makeVessel(name, cls, &vs, nullptr, err);
  if (!v) return nullptr;
  VesselImpl* impl = vesselImpl(v);
  services().recordEvent(Event::VesselCreated, name, classname);
  postCreate(v);
  return isVessel(impl) ? impl : nullptr;
}

void Simulation::step() {
  World& w = world();
  double dt = w.dt;
  double mjd = w.mjd();
  closeStepperHoles();  // of vessels that went away between frames
  // Index loops: a vessel made during a pass is appended, and is called in it.
  for (size_t i = 0; i < w.steppers.size(); ++i)
    if (VESSEL2* cb = w.steppers[i].callbacks) cb->clbkPreStep(w.t, dt, mjd);
  if (w.liftoffPending) turnAtLiftoff();
  stepVessels(dt);
  w.nstep++;
  w.t = w.nstep * dt;
  mjd = w.mjd();
  for (size_t i = 0; i < w.steppers.size(); ++i)
    if (VESSEL2* cb = w.steppers[i].callbacks) cb->clbkPostStep(w.t, dt, mjd);
  runDeletions();
  closeStepperHoles();
  services().endFrame();
}

double Simulation::simTime() const { return world().t; }

int Simulation::listen(std::function<void(const WorldChange&)> fn) {
  static int lastId = 0;
  world().listeners.emplace_back(++lastId, std::move(fn));
  return lastId;
}

void Simulation::stopListening(int id) {
  auto& l = world().listeners;
  l.erase(std::remove_if(l.begin(), l.end(), [id](const auto& e) { return e.first == id; }), l.end());
}

bool Simulation::thrustInLastStep() const { return world().firing > 0; }
double Simulation::mjd() const { return world().mjd(); }
double Simulation::dt() const { return world().dt; }

void Simulation::setMjd(double mjd) {
  World& w = world();
  // Keep the planet angle a function of the date so saved states reload in place.
  w.mjd0 = mjd - w.t / 86400.0;
  w.theta0 = std::fmod(planet::kOmega * (w.mjd0 - planet::kEpochMjd) * 86400.0, 2 * PI);
  // Landed vessels keep their place on the surface; the planet under them turned.
  MATRIX3 P = planet::rot(planetAngle());
  for (auto& v : w.vessels)
    if (v->landed) {
      v->pos = mul(P, v->surfPos);
      v->R = mul(P, v->surfR);
      v->vel = planet::surfaceVel(v->pos);
    }
  for (auto& v : w.vessels)
    if (v->parentLink() && !v->parent()->parentLink()) placeChild(v.get());
}

void Simulation::pressKeys(const std::vector<DWORD>& keys) {
  VesselImpl* f = world().focus;
  if (!f || keys.empty()) return;
  VESSEL2* v2 = f->callbacks;
  if (!v2) return;
  char kstate[256] = {};
  DWORD key = 0;
  bool haveKey = false;
  for (DWORD k : keys) {
    if (k < 256) kstate[k] = (char)0x80;
    bool modifier = k == OAPI_KEY_LSHIFT || k == OAPI_KEY_RSHIFT || k == OAPI_KEY_LCONTROL ||
                    k == OAPI_KEY_RCONTROL || k == OAPI_KEY_LALT || k == OAPI_KEY_RALT;
    if (!modifier) key = k, haveKey = true;
  }
  if (!haveKey) key = keys.back();
  v2->clbkConsumeBufferedKey(key, true, kstate);
  if (!isVessel(f)) return;
  if (key < 256) kstate[key] = 0;
  v2->clbkConsumeBufferedKey(key, false, kstate);
}

std::vector<OBJHANDLE> Simulation::vessels() const {
  std::vector<OBJHANDLE> out;
  for (auto& v : world().vessels) out.push_back(v.get());
  return out;
}

}  // namespace host
