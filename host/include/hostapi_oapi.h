// Free functions of the host API (the oapi* family), the small Win32 surface the
// dialogs use and the module entry points, declared as the simulator declares
// them (string parameters the host only reads are still plain char * there).
#pragma once

#include "hostapi_types.h"
#include "hostapi_vessel.h"

// ---------------------------------------------------------------------------
// Objects and vessels
OAPIFUNC OBJHANDLE oapiGetObjectByName(char* name);  // vessels (case-insensitive) and "Earth"
OAPIFUNC OBJHANDLE oapiGetVesselByName(char* name);
OAPIFUNC OBJHANDLE oapiGetGbodyByName(const char* name);
OAPIFUNC DWORD oapiGetVesselCount();
OAPIFUNC OBJHANDLE oapiGetVesselByIndex(int index);
OAPIFUNC VESSEL* oapiGetVesselInterface(OBJHANDLE hVessel);
OAPIFUNC bool oapiIsVessel(OBJHANDLE hVessel);
OAPIFUNC OBJHANDLE oapiCreateVesselEx(const char* name, const char* classname, const void* status);
OAPIFUNC bool oapiDeleteVessel(OBJHANDLE hVessel, OBJHANDLE hAlternativeCameraTarget = 0);
OAPIFUNC OBJHANDLE oapiGetFocusObject();
OAPIFUNC OBJHANDLE oapiSetFocusObject(OBJHANDLE hVessel);
OAPIFUNC VESSEL* oapiGetFocusInterface();
OAPIFUNC double oapiGetSize(OBJHANDLE hObj);
OAPIFUNC double oapiGetMass(OBJHANDLE hObj);
OAPIFUNC void oapiGetGlobalPos(OBJHANDLE hObj, VECTOR3* pos);
OAPIFUNC void oapiGetGlobalVel(OBJHANDLE hObj, VECTOR3* vel);
OAPIFUNC void oapiGetRelativePos(OBJHANDLE hObj, OBJHANDLE hRef, VECTOR3* pos);
OAPIFUNC void oapiGetRelativeVel(OBJHANDLE hObj, OBJHANDLE hRef, VECTOR3* vel);
OAPIFUNC double oapiGetPlanetPeriod(OBJHANDLE hPlanet);

// ---------------------------------------------------------------------------
// Time
OAPIFUNC double oapiGetSimTime();
OAPIFUNC double oapiGetSimStep();
OAPIFUNC double oapiGetSimMJD();
OAPIFUNC double oapiGetSysTime();
OAPIFUNC double oapiGetTimeAcceleration();
OAPIFUNC void oapiSetTimeAcceleration(double warp);

// ---------------------------------------------------------------------------
// Camera and screen
OAPIFUNC void oapiCameraScaleDist(double scale);
OAPIFUNC double oapiCameraTargetDist();
OAPIFUNC void oapiGetViewportSize(DWORD* w, DWORD* h, DWORD* bpp = 0);

// ---------------------------------------------------------------------------
// Meshes and textures (records only: the installation's files are not needed)
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wignored-qualifiers"  // declared with a const handle
#endif
OAPIFUNC const MESHHANDLE oapiLoadMeshGlobal(const char* fname);
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
OAPIFUNC SURFHANDLE oapiLoadTexture(const char* fname, bool dynamic = false);
OAPIFUNC SURFHANDLE oapiRegisterExhaustTexture(char* name);
OAPIFUNC SURFHANDLE oapiRegisterParticleTexture(char* name);
OAPIFUNC bool oapiSetTexture(MESHHANDLE hMesh, DWORD texidx, SURFHANDLE tex);
OAPIFUNC bool oapiSetTexture(DEVMESHHANDLE hMesh, DWORD texidx, SURFHANDLE tex);

// ---------------------------------------------------------------------------
// Aerodynamics helpers
OAPIFUNC double oapiGetInducedDrag(double cl, double A, double e);
OAPIFUNC double oapiGetWaveDrag(double M, double M1, double M2, double M3, double cmax);

// ---------------------------------------------------------------------------
// Log and debug line
OAPIFUNC void oapiWriteLog(char* line);
OAPIFUNC char* oapiDebugString();  // one buffer of 256 characters
OAPIFUNC void oapiDebugString(const char* str);  // sets that buffer

// ---------------------------------------------------------------------------
// Annotations
OAPIFUNC NOTEHANDLE oapiCreateAnnotation(bool exclusive, double size, const VECTOR3& col);
OAPIFUNC bool oapiDelAnnotation(NOTEHANDLE hNote);
OAPIFUNC void oapiAnnotationSetPos(NOTEHANDLE hNote, double x1, double y1, double x2, double y2);
OAPIFUNC void oapiAnnotationSetSize(NOTEHANDLE hNote, double size);
OAPIFUNC void oapiAnnotationSetColour(NOTEHANDLE hNote, const VECTOR3& col);
OAPIFUNC void oapiAnnotationSetText(NOTEHANDLE hNote, char* note);

// ---------------------------------------------------------------------------
// Input boxes: the callback gets the box, the text and usrdata, and returns true to accept it
OAPIFUNC void oapiOpenInputBox(char* title, bool (*Clbk)(void*, char*, void*), char* buf = 0, int vislen = 20,
                               void* usrdata = 0);

// ---------------------------------------------------------------------------
// Configuration files and items
OAPIFUNC FILEHANDLE oapiOpenFile(const char* fname, FileAccessMode mode, PathRoot root = ROOT);
OAPIFUNC void oapiCloseFile(FILEHANDLE f, FileAccessMode mode);
OAPIFUNC bool oapiReadItem_string(FILEHANDLE f, char* item, char* string);
OAPIFUNC bool oapiReadItem_float(FILEHANDLE f, char* item, double& val);
OAPIFUNC bool oapiReadItem_int(FILEHANDLE f, char* item, int& val);
OAPIFUNC bool oapiReadItem_bool(FILEHANDLE f, char* item, bool& val);
OAPIFUNC bool oapiReadItem_vec(FILEHANDLE f, char* item, VECTOR3& val);
OAPIFUNC void oapiWriteItem_string(FILEHANDLE f, char* item, char* string);
OAPIFUNC void oapiWriteItem_float(FILEHANDLE f, char* item, double val);
OAPIFUNC void oapiWriteItem_int(FILEHANDLE f, char* item, int val);
OAPIFUNC void oapiWriteItem_bool(FILEHANDLE f, char* item, bool val);
OAPIFUNC void oapiWriteItem_vec(FILEHANDLE f, char* item, const VECTOR3& val);
OAPIFUNC void oapiWriteLine(FILEHANDLE f, char* line);

// Scenario blocks
OAPIFUNC bool oapiReadScenario_nextline(FILEHANDLE scn, char*& line);
OAPIFUNC void oapiWriteScenario_string(FILEHANDLE scn, char* item, char* string);
OAPIFUNC void oapiWriteScenario_int(FILEHANDLE scn, char* item, int i);
OAPIFUNC void oapiWriteScenario_float(FILEHANDLE scn, char* item, double d);
OAPIFUNC void oapiWriteScenario_vec(FILEHANDLE scn, char* item, const VECTOR3& vec);

// ---------------------------------------------------------------------------
// Dialogs (built headless from the module's dialog templates)
typedef INT_PTR(CALLBACK* DLGPROC)(HWND, UINT, WPARAM, LPARAM);
class ImGuiDialog;  // dialogs of the simulator's immediate-mode interface; none exist headless
OAPIFUNC HWND oapiOpenDialog(HINSTANCE hDLLInst, int resourceId, DLGPROC msgProc, void* context = 0);
OAPIFUNC void oapiOpenDialog(ImGuiDialog* dlg);
OAPIFUNC void oapiCloseDialog(HWND hDlg);
OAPIFUNC void oapiCloseDialog(ImGuiDialog* dlg);
OAPIFUNC HWND oapiFindDialog(HINSTANCE hDLLInst, int resourceId);
OAPIFUNC INT_PTR oapiDefDialogProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
OAPIFUNC void* oapiGetDialogContext(HWND hDlg);

// The Win32 calls the dialogs use
#define WM_DESTROY 0x0002
#define WM_SETFONT 0x0030
#define WM_SETTEXT 0x000C
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define IDOK 1
#define IDCANCEL 2
#define SW_HIDE 0
#define SW_SHOW 5
#define LOWORD(l) ((WORD)(((uintptr_t)(l)) & 0xffff))
#define HIWORD(l) ((WORD)((((uintptr_t)(l)) >> 16) & 0xffff))
#define MAKEWPARAM(l, h) ((WPARAM)(((WORD)(l)) | (((DWORD)(WORD)(h)) << 16)))
HWND GetDlgItem(HWND hDlg, int id);
BOOL SetDlgItemTextA(HWND hDlg, int id, const char* text);
#define SetDlgItemText SetDlgItemTextA
UINT GetDlgItemTextA(HWND hDlg, int id, char* text, int maxlen);
#define GetDlgItemText GetDlgItemTextA
BOOL SetWindowTextA(HWND hWnd, const char* text);
#define SetWindowText SetWindowTextA
BOOL ShowWindow(HWND hWnd, int nCmdShow);
BOOL IsWindowVisible(HWND hWnd);
LRESULT SendMessageA(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
#define SendMessage SendMessageA
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeout, DWORD charset, DWORD outprecision, DWORD clipprecision,
                  DWORD quality, DWORD pitchandfamily, const char* face);
#define CreateFont CreateFontA

// ---------------------------------------------------------------------------
// C run-time names of the Microsoft library that the modules use, supplied here
// on other systems.
#if !defined(_WIN32)
#include <strings.h>
inline int _strnicmp(const char* a, const char* b, size_t n) { return strncasecmp(a, b, n); }
inline int _stricmp(const char* a, const char* b) { return strcasecmp(a, b); }
typedef int64_t __time64_t;
// The calendar time in seconds: the real time, unless the run fixed it
// (SimOptions::calendarTime), so that modules seeding random draws with it repeat.
OAPIFUNC __time64_t _time64(__time64_t* t);
#endif

// ---------------------------------------------------------------------------
// Module entry points every vessel module exports
DLLCLBK VESSEL* ovcInit(OBJHANDLE hvessel, int flightmodel);
DLLCLBK void ovcExit(VESSEL* vessel);
DLLCLBK void InitModule(HINSTANCE hModule);
DLLCLBK void ExitModule(HINSTANCE hModule);

// The host's version, as the module glue library reports it (GetModuleVersion).
OAPIFUNC int oapiGetModuleVersion();

// The build date every module reports: defined in the one translation unit of
// a module that defines ORBITER_MODULE before including this header.
#ifdef ORBITER_MODULE
DLLCLBK char* ModuleDate() {
  static char date[] = __DATE__;
  return date;
}
#endif
