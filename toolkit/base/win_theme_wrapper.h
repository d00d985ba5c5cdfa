// Visual styles (UxTheme) and desktop composition without linking to either library: every entry
// point is looked up by name on first use and kept in a function table. The skin framework may
// give a wrapper a private table filled with its own replacements.
#pragma once

#include <windows.h>
#include <uxtheme.h>

class CQTKWinThemeWrapper
{
public:
    enum : int {
        EntryCount = 53,         // entry points 0..52
        ModuleEntry = 53,        // the module the entries are looked up in
        ComCtlVersionEntry = 54, // comctl32 version, major << 16 | minor
        TableSize = 55,
    };
    // What the skin framework's hooked module functions return for "UxTheme.dll".
    static const ULONG_PTR SkinPseudoModule = 0x21FFFF1;

    typedef void* FunctionTable[TableSize];

    explicit CQTKWinThemeWrapper(BOOL reloadMode = FALSE);
    virtual ~CQTKWinThemeWrapper();
    CQTKWinThemeWrapper(const CQTKWinThemeWrapper&) = delete;
    CQTKWinThemeWrapper& operator=(const CQTKWinThemeWrapper&) = delete;

    void OpenThemeData(HWND wnd, LPCWSTR classList);
    void CloseThemeData();
    BOOL IsThemeActive();
    BOOL IsAppThemed();
    BOOL IsThemedAndOpen();
    BOOL IsModernThemeActive();
    HRESULT DrawThemeBackground(HDC dc, int part, int state, const RECT* rect, const RECT* clip);
    HRESULT DrawThemeTextEx(HDC dc, int part, int state, LPCWSTR text, int length, DWORD flags, RECT* rect,
                            const DTTOPTS* options);
    HRESULT GetThemeColor(int part, int state, int property, COLORREF* color);
    HRESULT GetThemePartSize(HDC dc, int part, int state, const RECT* rect, THEMESIZE kind, SIZE* size);
    BOOL GetThemeSysBool(int boolId);
    COLORREF GetThemeSysColor(int colorId);
    HRESULT GetCurrentThemeName(LPWSTR file, int fileChars, LPWSTR color, int colorChars, LPWSTR size, int sizeChars);
    HPAINTBUFFER BeginBufferedPaint(HDC target, const RECT* rect, BP_BUFFERFORMAT format, BP_PAINTPARAMS* params,
                                    HDC* bufferDc);
    void EndBufferedPaint(HPAINTBUFFER buffer, BOOL update);
    HRESULT DwmDefWindowProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    BOOL DwmIsCompositionEnabled();
    HRESULT DwmExtendFrameIntoClientArea(HWND wnd, int left, int right, int top, int bottom);

    // Replaces any private table by a new one initialised like a shared table.
    void CreatePrivateTable();
    // Writes an entry of the current table (private, else shared).
    void SetTableEntry(int entry, void* function);
    void SetFunction(int entry, void* function) { SetTableEntry(entry, function); }
    FunctionTable& GetFunctionTable();

    HTHEME GetTheme() const { return m_theme; }
    BOOL HasPrivateTable() const { return m_privateTable != nullptr; }

private:
    void* Entry(int index);
    void RecheckModule();

    HTHEME m_theme = nullptr;
    BOOL m_reloadMode;
    FunctionTable* m_privateTable = nullptr;
};

// What DwmIsCompositionEnabled answers for every wrapper: -1 (the default) asks the system; 0 or 1
// is answered as FALSE or TRUE without asking. Wine answers TRUE and then shows no glass, so tests
// steer both the glass and the plain roads through this. Returns the previous setting.
int QTKSetCompositionOverride(int answer);

// The desktop-composition entry points, bound once per process from dwmapi.dll and shared by every
// wrapper (private tables do not reach them). A null entry behaves as a system without it.
struct QTKDwmFunctionTable
{
    HRESULT(WINAPI* defWindowProc)(HWND, UINT, WPARAM, LPARAM, LRESULT*);
    HRESULT(WINAPI* isCompositionEnabled)(BOOL*);
    HRESULT(WINAPI* extendFrame)(HWND, const MARGINS*);
};

// The entries in force (bound on first use).
QTKDwmFunctionTable QTKGetDwmFunctions();
// Puts other entries in force for every wrapper, for tests that record the frame's composition
// calls or answer them as a system without glass would. Returns the entries it replaced; give
// them back to restore the system's.
QTKDwmFunctionTable QTKSetDwmFunctions(const QTKDwmFunctionTable& functions);

// The entry-point name of a table entry, null for entries no operation uses.
LPCSTR QTKThemeEntryName(int entry);
