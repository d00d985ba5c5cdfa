/*
 * Declares the functions the import-table hook puts in place of system loader, thread,
 * window-procedure, drawing, metrics, scroll-bar, menu and theme functions. Most carry WINAPI and
 * the exact system signature, so their addresses go straight into the hooked-function table.
 * Families exported by several modules instead have a body with a leading slot number and no
 * WINAPI. Only the per-slot entry points call these bodies, each passing its own slot, so one body
 * serves every module that exports the function and can find that slot's real address.
 */
#pragma once
// The replacements the import-table hook puts in place of system functions. Each has exactly the
// declaration of the function it replaces; functions exported by several modules have one small
// entry point per slot (in the table) that calls the family's body with its slot number.
#include <windows.h>
#include <uxtheme.h>

class CQTKSkinManagerLegacyApiHook;

// Family bodies of the per-slot entry points.
HMODULE HookedLoadLibrary(int slot, const void* name);
// The same split holds for LoadLibraryExA (slots 16 to 23) and LoadLibraryExW (slots 24 to 31).
HMODULE HookedLoadLibraryEx(int slot, const void* name, HANDLE file, DWORD flags);
// Slots 32 to 39 route here, and slots 40 to 47 route to HookedFreeLibraryAndExitThread.
BOOL HookedFreeLibrary(int slot, HMODULE module);
void HookedFreeLibraryAndExitThread(int slot, HMODULE module, DWORD exitCode);
// GetProcAddress comes from slots 48 to 55; the four GetModuleHandle families below take slots 56
// to 87 in blocks of eight.
FARPROC HookedGetProcAddress(int slot, HMODULE module, LPCSTR name);
HMODULE HookedGetModuleHandleA(int slot, LPCSTR name);
HMODULE HookedGetModuleHandleW(int slot, LPCWSTR name);
BOOL HookedGetModuleHandleExA(int slot, DWORD flags, LPCSTR name, HMODULE* module);
BOOL HookedGetModuleHandleExW(int slot, DWORD flags, LPCWSTR name, HMODULE* module);
// Reached from slots 88 to 90, one for each module that exports CreateThread.
HANDLE HookedCreateThread(int slot, LPSECURITY_ATTRIBUTES attributes, SIZE_T stackSize,
                          LPTHREAD_START_ROUTINE start, LPVOID parameter, DWORD creationFlags, LPDWORD threadId);
// Has the signature of a thread start routine; its parameter is a record.
DWORD WINAPI SkinThreadStartProc(LPVOID record);

// Test seam: counts the records of HookedCreateThread alive (allocated and not yet freed).
LONG QTKSkinThreadRecordsAlive();

ATOM WINAPI HookedRegisterClassA(const WNDCLASSA* wc);
ATOM WINAPI HookedRegisterClassW(const WNDCLASSW* wc);
LRESULT WINAPI HookedDefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT WINAPI HookedDefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT WINAPI HookedDefMDIChildProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT WINAPI HookedDefMDIChildProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT WINAPI HookedDefFrameProcA(HWND hwnd, HWND client, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT WINAPI HookedDefFrameProcW(HWND hwnd, HWND client, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT WINAPI HookedDefDlgProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT WINAPI HookedDefDlgProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT WINAPI HookedCallWindowProcA(WNDPROC previous, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT WINAPI HookedCallWindowProcW(WNDPROC previous, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// The margins arrive as an untyped pointer, so this declaration needs no DWM header.
HRESULT WINAPI HookedDwmExtendFrameIntoClientArea(HWND hwnd, const void* margins);

DWORD WINAPI HookedGetSysColor(int index);
HBRUSH WINAPI HookedGetSysColorBrush(int index);
BOOL WINAPI HookedDrawEdge(HDC dc, LPRECT rect, UINT edge, UINT flags);
BOOL WINAPI HookedDrawFrameControl(HDC dc, LPRECT rect, UINT type, UINT state);
int WINAPI HookedFillRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL WINAPI HookedDeleteObject(HGDIOBJ object);

int WINAPI HookedGetSystemMetrics(int index);
BOOL WINAPI HookedSystemParametersInfoA(UINT action, UINT parameter, PVOID data, UINT update);
BOOL WINAPI HookedSystemParametersInfoW(UINT action, UINT parameter, PVOID data, UINT update);
BOOL WINAPI HookedAdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle);
BOOL WINAPI HookedAdjustWindowRect(LPRECT rect, DWORD style, BOOL menu);

int WINAPI HookedSetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL redraw);
int WINAPI HookedSetScrollPos(HWND hwnd, int bar, int position, BOOL redraw);
BOOL WINAPI HookedGetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info);
BOOL WINAPI HookedEnableScrollBar(HWND hwnd, UINT which, UINT arrows);
BOOL WINAPI HookedDrawMenuBar(HWND hwnd);

BOOL WINAPI HookedTrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* rect);
// Takes a slot because both USER32's TrackPopupMenuEx (slot 130) and WIN32U's
// NtUserTrackPopupMenuEx (slot 131) are routed here.
BOOL HookedTrackPopupMenuEx(int slot, HMENU menu, UINT flags, int x, int y, HWND owner, LPTPMPARAMS params);
BOOL WINAPI HookedGetMenuItemRect(HWND hwnd, HMENU menu, UINT item, LPRECT rect);

HTHEME WINAPI HookedOpenThemeData(HWND hwnd, LPCWSTR classList);
HRESULT WINAPI HookedDrawThemeBackground(HTHEME theme, HDC dc, int part, int state, const RECT* rect,
                                         const RECT* clip);
HRESULT WINAPI HookedCloseThemeData(HTHEME theme);
HRESULT WINAPI HookedGetThemeColor(HTHEME theme, int part, int state, int property, COLORREF* color);
HRESULT WINAPI HookedGetThemeInt(HTHEME theme, int part, int state, int property, int* value);
BOOL WINAPI HookedIsAppThemed();
BOOL WINAPI HookedIsThemeActive();
HRESULT WINAPI HookedGetCurrentThemeName(LPWSTR file, int fileChars, LPWSTR color, int colorChars, LPWSTR size,
                                         int sizeChars);
BOOL WINAPI HookedGetThemeSysBool(HTHEME theme, int boolId);
COLORREF WINAPI HookedGetThemeSysColor(HTHEME theme, int colorId);
HRESULT WINAPI HookedGetThemePartSize(HTHEME theme, HDC dc, int part, int state, LPCRECT rect, THEMESIZE kind,
                                      SIZE* size);
