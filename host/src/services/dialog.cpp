// Headless dialogs: windows built from a module's dialog templates, their
// controls, fonts and the Win32 calls the modules make on them.
#include <cstring>
#include <filesystem>
#include <map>

#include "files.h"
#include "loader.h"
#include "rcfile.h"
#include "ui.h"

namespace host {

namespace {

// Records of open dialogs keyed by the handle value handed to the module.
std::map<uintptr_t, DialogRec> g_dialogs;                        // by window handle
// Each control's handle maps to its dialog's handle and its index in that dialog's controls, both
// set when the dialog opens.
std::map<uintptr_t, std::pair<uintptr_t, size_t>> g_controls;    // control -> (dialog, index)
std::map<uintptr_t, FontRec> g_fonts;
std::map<const ModuleLib*, std::vector<RcDialog>> g_templates;
// Dialogs, controls and fonts share this one counter, so a handle value belongs to at most one of
// the three maps.
uintptr_t g_nextHandle = 0x1000;  // never reused, so a stale handle finds nothing

DialogRec* dialog(HWND h) {
  auto it = g_dialogs.find(reinterpret_cast<uintptr_t>(h));
  return it == g_dialogs.end() ? nullptr : &it->second;
}

// A control is reached through its owning dialog, so a control of a closed dialog gives null.
ControlRec* control(HWND h) {
  auto it = g_controls.find(reinterpret_cast<uintptr_t>(h));
  if (it == g_controls.end()) return nullptr;
  DialogRec* d = dialog(reinterpret_cast<HWND>(it->second.first));
  return d ? &d->controls[it->second.second] : nullptr;
}

// A control's new text. A change is an event; writing the same text again
// (a window refreshed every frame) is not.
void setText(ControlRec& c, const char* text) {
  std::string t = text ? text : "";
  if (c.text == t) return;
  c.text = t;
  // The event names the owning dialog's caption and the control id: setting control 1001 of "Fuel"
  // to "5" records who "\"Fuel\" 1001" and text "\"5\"".
  const DialogRec* d = dialog(reinterpret_cast<HWND>(g_controls[reinterpret_cast<uintptr_t>(c.hwnd)].first));
  recordEvent(Event::Control, "\"" + d->caption + "\" " + std::to_string(c.id), "\"" + t + "\"");
}

// The first control with that id, in template order.
ControlRec* item(HWND hDlg, int id) {
  DialogRec* d = dialog(hDlg);
  if (!d) return nullptr;
  for (auto& c : d->controls)
    if (c.id == id) return &c;
  return nullptr;
}

// The templates of a module: "<module>.rc" beside its library, read once.
const std::vector<RcDialog>* templates(const ModuleLib* lib) {
  auto it = g_templates.find(lib);
  if (it != g_templates.end()) return &it->second;
  // The templates are looked for, case-blind, in the folder of the module's library.
  std::string dir = std::filesystem::path(lib->path).parent_path().string();
  std::string rc = findFileNoCase(dir, lib->name + ".rc");
  std::vector<RcDialog> dialogs;
  InputError err;
  if (rc.empty()) {
    oapiWriteLog(("no dialog templates for module " + lib->name + " (" + joinPath(dir, lib->name + ".rc") + ")").c_str());
  } else if (!parseRcFile(rc, &dialogs, &err)) {
    oapiWriteLog(("dialog templates unusable: " + err.what()).c_str());
    dialogs.clear();
  }
  // The result is stored even when empty, so a missing or unusable file is logged once and not
  // read again until the templates are cleared.
  return &(g_templates[lib] = std::move(dialogs));
}

}  // namespace

const ControlRec* DialogRec::control(int id) const {
  for (const auto& c : controls)
    if (c.id == id) return &c;
  return nullptr;
}

const DialogRec* dialogRecord(HWND hwnd) { return dialog(hwnd); }

// Linear search; oapiOpenDialog hands back an open window instead of opening a second, so at most
// one record matches.
const DialogRec* dialogRecord(HINSTANCE inst, int resourceId) {
  for (const auto& [h, d] : g_dialogs)
    if (d.inst == inst && d.resourceId == resourceId) return &d;
  return nullptr;
}

const FontRec* fontRecord(HFONT font) {
  auto it = g_fonts.find(reinterpret_cast<uintptr_t>(font));
  return it == g_fonts.end() ? nullptr : &it->second;
}

// Copies, so what a caller holds is a snapshot that later changes do not touch.
std::vector<DialogRec> dialogRecords() {
  std::vector<DialogRec> out;
  for (const auto& [h, d] : g_dialogs) out.push_back(d);
  return out;
}

void dialogsReset() {
  g_dialogs.clear();
  g_controls.clear();
  g_fonts.clear();
  g_templates.clear();
}

void uiCloseWindows() {
  while (!g_dialogs.empty()) oapiCloseDialog(reinterpret_cast<HWND>(g_dialogs.begin()->first));
  // The next dialog opened after this reads its module's templates afresh.
  g_templates.clear();
}

}  // namespace host

using namespace host;

HWND oapiOpenDialog(HINSTANCE inst, int resourceId, DLGPROC proc, void* context) {
  // A window that is already open stays as it is.
  if (const DialogRec* open = dialogRecord(inst, resourceId)) return open->hwnd;
  const ModuleLib* lib = moduleOf(inst);
  if (!lib) return nullptr;
  const RcDialog* tpl = nullptr;
  for (const auto& d : *templates(lib))
    if (d.id == resourceId) tpl = &d;
  if (!tpl) {
    oapiWriteLog(("module " + lib->name + " has no dialog template " + std::to_string(resourceId)).c_str());
    return nullptr;
  }
  uintptr_t h = g_nextHandle++;
  DialogRec rec;
  rec.hwnd = reinterpret_cast<HWND>(h);
  rec.inst = inst;
  rec.resourceId = resourceId;
  rec.caption = tpl->caption;
  rec.proc = proc;
  rec.context = context;
  rec.width = tpl->width;
  rec.height = tpl->height;
  for (const auto& c : tpl->controls) {
    uintptr_t ch = g_nextHandle++;
    // The index is the position the control is about to take in rec.controls.
    g_controls[ch] = {h, rec.controls.size()};
    rec.controls.push_back(ControlRec{reinterpret_cast<HWND>(ch), c.id, c.cls, c.text, c.visible, nullptr,
                                      c.x, c.y, c.width, c.height});
  }
  // The record is stored before WM_INITDIALOG so the procedure's calls on its controls find the
  // dialog; the context is passed in lParam.
  g_dialogs[h] = rec;
  recordEvent(Event::Dialog, "", "open \"" + rec.caption + "\"");
  if (proc) proc(rec.hwnd, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(context));
  return rec.hwnd;
}

// The headless host has no immediate-mode interface: such dialogs never show.
void oapiOpenDialog(ImGuiDialog*) {}
void oapiCloseDialog(ImGuiDialog*) {}

void oapiCloseDialog(HWND hDlg) {
  DialogRec* d = dialog(hDlg);
  if (!d) return;
  // Detach the procedure first so a WM_DESTROY handler that closes again does nothing.
  DLGPROC proc = d->proc;
  d->proc = nullptr;
  std::string caption = d->caption;
  if (proc) proc(hDlg, WM_DESTROY, 0, 0);
  // Looked up again because the WM_DESTROY handler may already have closed the window, and a
  // nested close, finding proc null, erases it at once; then neither the erase nor the close event
  // is repeated here.
  if ((d = dialog(hDlg))) {
    for (const auto& c : d->controls) g_controls.erase(reinterpret_cast<uintptr_t>(c.hwnd));
    g_dialogs.erase(reinterpret_cast<uintptr_t>(hDlg));
    recordEvent(Event::Dialog, "", "close \"" + caption + "\"");
  }
}

HWND oapiFindDialog(HINSTANCE inst, int resourceId) {
  const DialogRec* d = dialogRecord(inst, resourceId);
  return d ? d->hwnd : nullptr;
}

// The default procedure handles no message.
INT_PTR oapiDefDialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

void* oapiGetDialogContext(HWND hDlg) {
  DialogRec* d = dialog(hDlg);
  return d ? d->context : nullptr;
}

HWND GetDlgItem(HWND hDlg, int id) {
  ControlRec* c = item(hDlg, id);
  return c ? c->hwnd : nullptr;
}

BOOL SetDlgItemTextA(HWND hDlg, int id, const char* text) {
  ControlRec* c = item(hDlg, id);
  if (!c) return FALSE;
  setText(*c, text);
  return TRUE;
}

// A null buffer or non-positive maxlen writes nothing; an unknown id gives an empty string. Text
// is cut to maxlen - 1 characters: maxlen 4 and "12345" give "123" and return 3.
UINT GetDlgItemTextA(HWND hDlg, int id, char* text, int maxlen) {
  ControlRec* c = item(hDlg, id);
  if (!text || maxlen <= 0) return 0;
  size_t n = c ? std::min(c->text.size(), (size_t)maxlen - 1) : 0;
  if (n) std::memcpy(text, c->text.data(), n);
  text[n] = 0;
  return (UINT)n;
}

BOOL SetWindowTextA(HWND hWnd, const char* text) {
  // A dialog's caption changes without recording an event; a control's text goes through setText.
  if (DialogRec* d = dialog(hWnd)) return d->caption = text ? text : "", TRUE;
  if (ControlRec* c = control(hWnd)) return setText(*c, text), TRUE;
  return FALSE;
}

BOOL ShowWindow(HWND hWnd, int cmd) {
  // Every command other than SW_HIDE shows the window; the previous visibility is returned.
  bool show = cmd != SW_HIDE;
  if (DialogRec* d = dialog(hWnd)) {
    bool was = d->visible;
    d->visible = show;
    if (was != show) recordEvent(Event::Dialog, "", (show ? "show \"" : "hide \"") + d->caption + "\"");
    return was;
  }
  if (ControlRec* c = control(hWnd)) {
    bool was = c->visible;
    c->visible = show;
    return was;
  }
  return FALSE;
}

BOOL IsWindowVisible(HWND hWnd) {
  if (DialogRec* d = dialog(hWnd)) return d->visible;
  auto it = g_controls.find(reinterpret_cast<uintptr_t>(hWnd));
  if (it == g_controls.end()) return FALSE;
  DialogRec* d = dialog(reinterpret_cast<HWND>(it->second.first));
  // A control counts as visible only when both it and its dialog are.
  return d && d->visible && d->controls[it->second.second].visible;
}

LRESULT SendMessageA(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (ControlRec* c = control(hWnd)) {
    // Controls answer only WM_SETFONT, which stores the handle and returns 0, and WM_SETTEXT,
    // which returns TRUE.
    if (msg == WM_SETFONT) c->font = reinterpret_cast<HFONT>(wParam);
    else if (msg == WM_SETTEXT) setText(*c, reinterpret_cast<const char*>(lParam));
    else return 0;
    return msg == WM_SETTEXT ? TRUE : 0;
  }
  DialogRec* d = dialog(hWnd);
  if (!d) return 0;
  if (msg == WM_SETTEXT) {
    d->caption = lParam ? reinterpret_cast<const char*>(lParam) : "";
    return TRUE;
  }
  // Any other message to a dialog goes straight to its procedure; a dialog whose procedure was
  // detached returns 0.
  return d->proc ? d->proc(hWnd, msg, wParam, lParam) : 0;
}

HFONT CreateFontA(int height, int width, int, int, int weight, DWORD italic, DWORD, DWORD, DWORD, DWORD, DWORD,
                  DWORD, DWORD pitchAndFamily, const char* face) {
  uintptr_t h = g_nextHandle++;
  // A font is only a record of what was asked for; the parameters not stored here are ignored.
  g_fonts[h] = FontRec{height, width, weight, italic, pitchAndFamily, face ? face : ""};
  return reinterpret_cast<HFONT>(h);
}
