// The part of the Win32 API that the modules use, for the headless host on other
// systems: scalar and handle types, the calling convention of dialog
// procedures, and the dialog calls the host answers itself. On Windows the
// system's own windows.h stands here.
#pragma once

#include <cstdint>

typedef uint32_t DWORD;
typedef uint32_t UINT;
typedef int BOOL;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t INT_PTR;
typedef intptr_t LRESULT;
typedef unsigned char BYTE;
typedef uint16_t WORD;
#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

struct HINSTANCE__;
typedef HINSTANCE__* HINSTANCE;
struct HWND__;
typedef HWND__* HWND;
struct HFONT__;
typedef HFONT__* HFONT;
struct HDC__;
typedef HDC__* HDC;

// Only the 32-bit Windows target gives callbacks a calling convention of their
// own; there a dialog procedure declared without it does not convert to DLGPROC.
#define CALLBACK
typedef INT_PTR(CALLBACK* DLGPROC)(HWND, UINT, WPARAM, LPARAM);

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
