// Headless user interface: events, the log, the debug line, annotations, input
// boxes and the HUD.
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <map>

#include "files.h"
#include "ui.h"

namespace host {

namespace {

// Events are stored only while g_keepEvents is set. The listener receives every event either way.
std::vector<Event> g_events;
bool g_keepEvents = true;
std::function<void(const Event&)> g_listener;
std::FILE* g_log = nullptr;
// Modules write straight into this buffer through oapiDebugString(). g_debugShown holds the text
// last recorded as an event.
char g_debug[256];
std::string g_debugShown;

// Ids only grow, so the map's key order is creation order.
std::map<uintptr_t, AnnotationRec> g_notes;
uintptr_t g_nextNote = 1;

struct InputBoxRec {
  uintptr_t id;
  std::string title;
  int length;  // characters the box shows
  bool (*clbk)(void*, char*, void*);
  void* usrdata;
};
std::deque<InputBoxRec> g_boxes;
std::deque<std::string> g_answers;
uintptr_t g_nextBox = 1;

// Returns null for an unknown or deleted handle, so the setters ignore stale handles.
AnnotationRec* note(NOTEHANDLE h) {
  auto it = g_notes.find(reinterpret_cast<uintptr_t>(h));
  return it == g_notes.end() ? nullptr : &it->second;
}

// Hand queued answers to waiting boxes. A box whose callback refuses the text
// stays open for the next answer, as a real box would after a bad entry.
void answerBoxes() {
  // Each answer is consumed even when it is refused. The buffer is zero-filled and at least 256
  // bytes, so a callback may write into it. For example, "42" arrives as a 256-byte buffer holding
  // "42" followed by NULs.
  while (!g_boxes.empty() && !g_answers.empty()) {
    InputBoxRec box = g_boxes.front();
    g_boxes.pop_front();
    std::string text = g_answers.front();
    g_answers.pop_front();
    std::vector<char> buf(std::max<size_t>(text.size() + 1, 256), 0);
    std::memcpy(buf.data(), text.data(), text.size());
    // A box without a callback accepts any text.
    bool ok = box.clbk ? box.clbk(reinterpret_cast<void*>(box.id), buf.data(), box.usrdata) : true;
    recordEvent(Event::InputBox, "", box.title + ": \"" + text + "\"" + (ok ? "" : " refused"));
    if (!ok) g_boxes.push_front(box);
  }
}

class RecordingSketchpad : public oapi::Sketchpad {
 public:
  std::vector<HudText> lines;
  // A negative len means the whole string. strnlen stops at a NUL inside len, so "ab\0c" with len
  // 4 records "ab".
  bool Text(int x, int y, const char* str, int len) override {
    if (!str) return false;
    if (len < 0) len = (int)std::strlen(str);
    lines.push_back(HudText{x, y, std::string(str, strnlen(str, (size_t)len))});
    return true;
  }
};

}  // namespace

void recordEvent(Event::Kind kind, const std::string& who, const std::string& text) {
  Simulation* sim = Simulation::current();
  Event e{kind, sim ? sim->simTime() : 0.0, who, text};
  if (g_listener) g_listener(e);
  if (g_keepEvents) g_events.push_back(std::move(e));
}

void uiStart(bool keepEvents) {
  g_keepEvents = keepEvents;
  g_events.clear();
  std::memset(g_debug, 0, sizeof g_debug);
  g_debugShown.clear();
  g_notes.clear();
  g_boxes.clear();
  g_answers.clear();
  dialogsReset();
  soundsReset();
  if (g_log) std::fclose(g_log);
  // A link planted in the log's place is replaced, never written through.
  RunPath log;
  std::string why;
  // If the run path cannot be opened, the log stays null. oapiWriteLog then records events only.
  g_log = openRunPath("host.log", &log, &why) ? createFresh(log.dirFd, log.leaf) : nullptr;
}

void uiStop() {
  if (g_log) std::fclose(g_log);
  g_log = nullptr;
  g_notes.clear();
  g_boxes.clear();
  g_answers.clear();
  g_listener = nullptr;
}

// The terminator is forced because modules may fill the raw buffer. A debug line unchanged across
// frames yields only one event.
void uiEndFrame() {
  g_debug[sizeof g_debug - 1] = 0;
  if (g_debugShown != g_debug) {
    g_debugShown = g_debug;
    recordEvent(Event::Debug, "", g_debugShown);
  }
}

std::vector<AnnotationRec> annotations() {
  std::vector<AnnotationRec> out;
  for (const auto& [id, rec] : g_notes) out.push_back(rec);
  return out;
}

std::vector<std::string> pendingInputBoxes() {
  std::vector<std::string> out;
  for (const auto& b : g_boxes) out.push_back(b.title);
  return out;
}

// --- Simulation: the files side of its face --------------------------------

const std::vector<Event>& Simulation::events() const { return g_events; }
void Simulation::setEventListener(std::function<void(const Event&)> fn) { g_listener = std::move(fn); }
std::string Simulation::logPath() const { return joinPath(folders().outDir, "host.log"); }

std::string Simulation::debugString() const {
  return std::string(g_debug, strnlen(g_debug, sizeof g_debug));
}

void Simulation::queueInputAnswer(const std::string& text) {
  g_answers.push_back(text);
  answerBoxes();
}

// Drops the oldest waiting box without calling its callback.
bool Simulation::cancelInputBox() {
  if (g_boxes.empty()) return false;
  std::string title = g_boxes.front().title;
  g_boxes.pop_front();
  recordEvent(Event::InputBox, "", title + ": cancelled");
  return true;
}

std::vector<InputBoxView> Simulation::inputBoxes() const {
  std::vector<InputBoxView> out;
  for (const auto& b : g_boxes) out.push_back(InputBoxView{b.id, b.title, b.length});
  return out;
}

std::vector<AnnotationView> Simulation::annotations() const {
  std::vector<AnnotationView> out;
  for (const auto& [id, n] : g_notes) out.push_back(AnnotationView{n.text, n.x1, n.y1, n.x2, n.y2, n.size, n.colour});
  return out;
}

std::vector<WindowView> Simulation::windows() const {
  std::vector<WindowView> out;
  for (const DialogRec& d : dialogRecords()) {
    WindowView w{d.hwnd, d.caption, d.visible, d.width, d.height, {}};
    for (const ControlRec& c : d.controls) {
      const FontRec* f = c.font ? fontRecord(c.font) : nullptr;
      w.controls.push_back(ControlView{c.id, c.cls, c.text, c.visible, c.x, c.y, c.width, c.height, f ? f->height : 0});
    }
    out.push_back(std::move(w));
  }
  return out;
}

// Returns false for a window that is not an open dialog. Otherwise the dialog gets IDCANCEL as if
// its cancel button were pressed.
bool Simulation::closeWindow(HWND window) {
  if (!dialogRecord(window)) return false;
  SendMessageA(window, WM_COMMAND, IDCANCEL, 0);
  return true;
}

std::vector<HudText> Simulation::drawHud() {
  auto* v3 = asVessel3(oapiGetFocusInterface());
  if (!v3) return {};
  RecordingSketchpad skp;
  // A 1024x768 surface centred at 512,384, where 768 pixels span 40 degrees, which is about 1100
  // pixels per radian.
  HUDPAINTSPEC hps{1024, 768, 512, 384, 768.0 / (40.0 * RAD), 24};  // 40 degree field of view
  v3->clbkDrawHUD(1, &hps, &skp);
  return skp.lines;
}

}  // namespace host

// --- oapi functions --------------------------------------------------------

void oapiWriteLog(const char* line) {
  // A null line is logged as an empty one.
  std::string s = line ? line : "";
  if (host::g_log) {
    std::fputs(s.c_str(), host::g_log);
    std::fputc('\n', host::g_log);
    // Each line is flushed at once, so the log is complete up to the moment the process stops.
    std::fflush(host::g_log);
  }
  host::recordEvent(host::Event::Log, "", s);
}

void oapiWriteLog(char* line) { oapiWriteLog(static_cast<const char*>(line)); }

char* oapiDebugString() { return host::g_debug; }
void oapiDebugString(const char* str) {
  // Text longer than 255 characters is truncated.
  std::snprintf(host::g_debug, sizeof host::g_debug, "%s", str ? str : "");
}

NOTEHANDLE oapiCreateAnnotation(bool exclusive, double size, const VECTOR3& col) {
  // Ids start at 1, so no handle is ever null.
  uintptr_t id = host::g_nextNote++;
  host::AnnotationRec rec;
  rec.handle = reinterpret_cast<NOTEHANDLE>(id);
  rec.exclusive = exclusive;
  rec.size = size;
  rec.colour = col;
  host::g_notes[id] = rec;
  return rec.handle;
}

bool oapiDelAnnotation(NOTEHANDLE h) { return host::g_notes.erase(reinterpret_cast<uintptr_t>(h)) > 0; }

void oapiAnnotationSetPos(NOTEHANDLE h, double x1, double y1, double x2, double y2) {
  if (auto* n = host::note(h)) n->x1 = x1, n->y1 = y1, n->x2 = x2, n->y2 = y2;
}

void oapiAnnotationSetSize(NOTEHANDLE h, double size) {
  if (auto* n = host::note(h)) n->size = size;
}

void oapiAnnotationSetColour(NOTEHANDLE h, const VECTOR3& col) {
  if (auto* n = host::note(h)) n->colour = col;
}

void oapiAnnotationSetText(NOTEHANDLE h, char* text) {
  auto* n = host::note(h);
  if (!n) return;
  std::string t = text ? text : "";
  // Setting the same text again records no event.
  if (t == n->text) return;
  n->text = t;
  host::recordEvent(host::Event::Annotation, "", t);
}

// The module's buffer is not used. Answers already queued are delivered at once, before this call
// returns.
void oapiOpenInputBox(char* title, bool (*clbk)(void*, char*, void*), char* /*buf*/, int vislen, void* usrdata) {
  std::string t = title ? title : "";
  host::g_boxes.push_back({host::g_nextBox++, t, vislen, clbk, usrdata});
  host::recordEvent(host::Event::InputBox, "", "open: " + t);
  host::answerBoxes();
}
