/*
 * Calls UxTheme and desktop-composition entry points found at run time. Each wrapper reads one
 * function table: its own private table once CreatePrivateTable has made it, else one of two
 * process-wide shared tables chosen by the reload mode. Entry fills a slot by name from the
 * table's module on first use. In reload mode, RecheckModule clears the slots when the loaded
 * UxTheme module changes. The composition entry points sit in a separate table, bound once per
 * process and replaceable through QTKSetDwmFunctions. Each call catches exceptions and returns a
 * failure value when its entry is missing or throws.
 */
#include "toolkit/base/win_theme_wrapper.h"

#include "toolkit/base/module_handles.h"
#include "toolkit/base/system_loader.h"

namespace
{
// Slots 0..EntryCount-1 start null so that Entry looks them up lazily. The module slot holds the
// UXTHEME.DLL handle, and the version slot holds the comctl32 version packed into a pointer, which
// IsModernThemeActive unpacks.
void InitTable(CQTKWinThemeWrapper::FunctionTable& table)
{
    for (void*& entry : table)
        entry = nullptr;
    table[CQTKWinThemeWrapper::ComCtlVersionEntry] =
        reinterpret_cast<void*>(static_cast<ULONG_PTR>(GetComCtlVersion()));
    table[CQTKWinThemeWrapper::ModuleEntry] = reinterpret_cast<void*>(QTKLoadSystemLibrary(L"UXTHEME.DLL"));
}

// The two statics are separate, so RecheckModule, which runs only in reload mode, can clear only
// the reloading table (or a private one) and never the plain wrappers' table. Each table is built
// on first use of its mode.
CQTKWinThemeWrapper::FunctionTable& SharedTable(BOOL reloadMode)
{
    struct Shared
    {
        CQTKWinThemeWrapper::FunctionTable table;
        explicit Shared() { InitTable(table); }
    };
    if (reloadMode) {
        static Shared reloading;
        return reloading.table;
    }
    static Shared plain;
    return plain.table;
}

struct DwmFunctions
{
    // Zeroed before binding, and every composition call treats a null entry as absent.
    QTKDwmFunctionTable table = {};

    DwmFunctions()
    {
        HMODULE dwm = QTKLoadSystemLibrary(L"dwmapi.dll");   // kept for the process
        QTKBindProc(dwm, "DwmDefWindowProc", table.defWindowProc);
        QTKBindProc(dwm, "DwmIsCompositionEnabled", table.isCompositionEnabled);
        QTKBindProc(dwm, "DwmExtendFrameIntoClientArea", table.extendFrame);
    }
};

QTKDwmFunctionTable& Dwm()
{
    // Bound on the first call that reaches any composition entry point, then shared by all
    // wrappers whatever their function table.
    static DwmFunctions functions;
    return functions.table;
}

// -1 means ask the system; 0 or 1 is a fixed answer. It is written with InterlockedExchange.
volatile LONG g_compositionOverride = -1;

// Table slots that have a name in QTKThemeEntryName. Slots not listed here are never looked up and
// keep whatever SetTableEntry put there.
enum EntryIndex {
    kDrawThemeBackground = 0,
    kCloseThemeData = 1,
    kOpenThemeData = 4,
    kIsThemeActive = 8,
    kIsAppThemed = 9,
    kGetThemeSysColor = 19,
    kGetThemeSysBool = 20,
    kGetThemePartSize = 25,
    kGetThemeInt = 29,
    kGetThemeColor = 34,
    kGetCurrentThemeName = 40,
    kBeginBufferedPaint = 49,
    kEndBufferedPaint = 50,
    kDrawThemeTextEx = 51,
};

template <typename Fn>
Fn As(void* p)
{
    return reinterpret_cast<Fn>(p);
}
}  // namespace

LPCSTR QTKThemeEntryName(int entry)
{
    switch (entry) {
    case kDrawThemeBackground: return "DrawThemeBackground";
    case kCloseThemeData: return "CloseThemeData";
    case kOpenThemeData: return "OpenThemeData";
    case kIsThemeActive: return "IsThemeActive";
    case kIsAppThemed: return "IsAppThemed";
    case kGetThemeSysColor: return "GetThemeSysColor";
    case kGetThemeSysBool: return "GetThemeSysBool";
    case kGetThemePartSize: return "GetThemePartSize";
    case kGetThemeInt: return "GetThemeInt";
    case kGetThemeColor: return "GetThemeColor";
    case kGetCurrentThemeName: return "GetCurrentThemeName";
    case kBeginBufferedPaint: return "BeginBufferedPaint";
    case kEndBufferedPaint: return "EndBufferedPaint";
    case kDrawThemeTextEx: return "DrawThemeTextEx";
    default: return nullptr;
    }
}

CQTKWinThemeWrapper::CQTKWinThemeWrapper(BOOL reloadMode) : m_reloadMode(reloadMode)
{
}

CQTKWinThemeWrapper::~CQTKWinThemeWrapper()
{
    CloseThemeData();
    delete[] reinterpret_cast<void**>(m_privateTable);
}

CQTKWinThemeWrapper::FunctionTable& CQTKWinThemeWrapper::GetFunctionTable()
{
    // A private table hides the shared one for this wrapper only.
    return m_privateTable ? *m_privateTable : SharedTable(m_reloadMode);
}

void CQTKWinThemeWrapper::CreatePrivateTable()
{
    // Deleted as the void* array it was allocated as, the same way the destructor frees it.
    delete[] reinterpret_cast<void**>(m_privateTable);
    m_privateTable = reinterpret_cast<FunctionTable*>(new void*[TableSize]);
    InitTable(*m_privateTable);
}

void CQTKWinThemeWrapper::SetTableEntry(int entry, void* function)
{
    // Out-of-range entries are ignored. Without a private table, this writes into the shared table
    // of the wrapper's mode, so every wrapper of that mode sees the change.
    if (entry >= 0 && entry < TableSize)
        GetFunctionTable()[entry] = function;
}

void* CQTKWinThemeWrapper::Entry(int index)
{
    FunctionTable& table = GetFunctionTable();
    HMODULE module = static_cast<HMODULE>(table[ModuleEntry]);
    // A lookup happens only when a module is known and the slot is empty, so an entry set through
    // SetTableEntry is never overwritten. With a null module, every unset entry stays null and the
    // callers return their failure value.
    if (module && !table[index]) {
        if (LPCSTR name = QTKThemeEntryName(index))
            table[index] = reinterpret_cast<void*>(QTKGetProcAddress(module, name));
    }
    return table[index];
}

void CQTKWinThemeWrapper::RecheckModule()
{
    if (!m_reloadMode)
        return;
    FunctionTable& table = GetFunctionTable();
    HMODULE current = ::GetModuleHandleA("UXTHEME.DLL");
    // Compares against the handle loaded now. For example, when UxTheme is not loaded this stores
    // null, and Entry then returns null for every cleared slot until a later recheck finds the
    // module again.
    if (static_cast<HMODULE>(table[ModuleEntry]) != current) {
        // The library was unloaded and loaded again (or the skin now answers for it): every entry
        // point must be looked up again in the module now in effect.
        table[ModuleEntry] = reinterpret_cast<void*>(current);
        for (int i = 0; i < EntryCount; ++i)
            table[i] = nullptr;
    }
}

void CQTKWinThemeWrapper::OpenThemeData(HWND wnd, LPCWSTR classList)
{
    RecheckModule();
    // Any open theme is closed first, so a wrapper holds at most one HTHEME.
    CloseThemeData();
    try {
        if (auto fn = As<HTHEME(WINAPI*)(HWND, LPCWSTR)>(Entry(kOpenThemeData)))
            m_theme = fn(wnd, classList);
    } catch (...) {
        // m_theme stays null, as CloseThemeData already left it.
        m_theme = nullptr;
    }
}

void CQTKWinThemeWrapper::CloseThemeData()
{
    if (m_theme) {
        try {
            if (auto fn = As<HRESULT(WINAPI*)(HTHEME)>(Entry(kCloseThemeData)))
                fn(m_theme);
        } catch (...) {
        }
    }
    // Reset even when the close entry is missing or throws, so the old handle is never passed on
    // again.
    m_theme = nullptr;
}

BOOL CQTKWinThemeWrapper::IsThemeActive()
{
    // The module is rechecked only while no theme is open, so the table is not cleared under an
    // open handle.
    if (!m_theme)
        RecheckModule();
    try {
        if (auto fn = As<BOOL(WINAPI*)()>(Entry(kIsThemeActive)))
            return fn();
    } catch (...) {
    }
    return FALSE;
}

BOOL CQTKWinThemeWrapper::IsAppThemed()
{
    try {
        if (auto fn = As<BOOL(WINAPI*)()>(Entry(kIsAppThemed)))
            return fn();
    } catch (...) {
    }
    return FALSE;
}

BOOL CQTKWinThemeWrapper::IsThemedAndOpen()
{
    // An open handle counts only while the application is themed.
    return IsAppThemed() && m_theme != nullptr;
}

BOOL CQTKWinThemeWrapper::IsModernThemeActive()
{
    if (!IsThemeActive() || !IsAppThemed())
        return FALSE;
    FunctionTable& table = GetFunctionTable();
    ULONG_PTR module = reinterpret_cast<ULONG_PTR>(table[ModuleEntry]);
    DWORD comctl = static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(table[ComCtlVersionEntry]));
    // A skin's pseudo-module counts as modern whatever the version. Otherwise comctl32 major
    // version 6 or later is needed: 0x00060000 gives HIWORD 6, which passes, while 0x00050052
    // gives 5, which fails.
    return module == SkinPseudoModule || HIWORD(comctl) > 5;
}

HRESULT CQTKWinThemeWrapper::DrawThemeBackground(HDC dc, int part, int state, const RECT* rect, const RECT* clip)
{
    try {
        if (auto fn = As<HRESULT(WINAPI*)(HTHEME, HDC, int, int, const RECT*, const RECT*)>(Entry(kDrawThemeBackground)))
            return fn(m_theme, dc, part, state, rect, clip);
    } catch (...) {
    }
    return E_FAIL;
}

HRESULT CQTKWinThemeWrapper::DrawThemeTextEx(HDC dc, int part, int state, LPCWSTR text, int length, DWORD flags,
                                             RECT* rect, const DTTOPTS* options)
{
    try {
        typedef HRESULT(WINAPI * Fn)(HTHEME, HDC, int, int, LPCWSTR, int, DWORD, RECT*, const DTTOPTS*);
        if (auto fn = As<Fn>(Entry(kDrawThemeTextEx)))
            return fn(m_theme, dc, part, state, text, length, flags, rect, options);
    } catch (...) {
    }
    return E_FAIL;
}

HRESULT CQTKWinThemeWrapper::GetThemeColor(int part, int state, int property, COLORREF* color)
{
    try {
        if (auto fn = As<HRESULT(WINAPI*)(HTHEME, int, int, int, COLORREF*)>(Entry(kGetThemeColor)))
            return fn(m_theme, part, state, property, color);
    } catch (...) {
    }
    return E_FAIL;
}

HRESULT CQTKWinThemeWrapper::GetThemePartSize(HDC dc, int part, int state, const RECT* rect, THEMESIZE kind, SIZE* size)
{
    try {
        typedef HRESULT(WINAPI * Fn)(HTHEME, HDC, int, int, const RECT*, THEMESIZE, SIZE*);
        if (auto fn = As<Fn>(Entry(kGetThemePartSize)))
            return fn(m_theme, dc, part, state, rect, kind, size);
    } catch (...) {
    }
    return E_FAIL;
}

BOOL CQTKWinThemeWrapper::GetThemeSysBool(int boolId)
{
    try {
        if (auto fn = As<BOOL(WINAPI*)(HTHEME, int)>(Entry(kGetThemeSysBool)))
            return fn(m_theme, boolId);
    } catch (...) {
    }
    return FALSE;
}

COLORREF CQTKWinThemeWrapper::GetThemeSysColor(int colorId)
{
    try {
        if (auto fn = As<COLORREF(WINAPI*)(HTHEME, int)>(Entry(kGetThemeSysColor)))
            return fn(m_theme, colorId);
    } catch (...) {
    }
    // On failure all bits are set, a value no colour built with RGB can have, because RGB leaves
    // the high byte zero.
    return static_cast<COLORREF>(-1);
}

HRESULT CQTKWinThemeWrapper::GetCurrentThemeName(LPWSTR file, int fileChars, LPWSTR color, int colorChars, LPWSTR size,
                                                 int sizeChars)
{
    // This call takes no HTHEME and rechecks the module whether or not a theme is open.
    RecheckModule();
    try {
        if (auto fn = As<HRESULT(WINAPI*)(LPWSTR, int, LPWSTR, int, LPWSTR, int)>(Entry(kGetCurrentThemeName)))
            return fn(file, fileChars, color, colorChars, size, sizeChars);
    } catch (...) {
    }
    return E_FAIL;
}

HPAINTBUFFER CQTKWinThemeWrapper::BeginBufferedPaint(HDC target, const RECT* rect, BP_BUFFERFORMAT format,
                                                     BP_PAINTPARAMS* params, HDC* bufferDc)
{
    try {
        typedef HPAINTBUFFER(WINAPI * Fn)(HDC, const RECT*, BP_BUFFERFORMAT, BP_PAINTPARAMS*, HDC*);
        if (auto fn = As<Fn>(Entry(kBeginBufferedPaint)))
            return fn(target, rect, format, params, bufferDc);
    } catch (...) {
    }
    return nullptr;
}

// Does nothing when the entry is missing.
void CQTKWinThemeWrapper::EndBufferedPaint(HPAINTBUFFER buffer, BOOL update)
{
    try {
        if (auto fn = As<HRESULT(WINAPI*)(HPAINTBUFFER, BOOL)>(Entry(kEndBufferedPaint)))
            fn(buffer, update);
    } catch (...) {
    }
}

HRESULT CQTKWinThemeWrapper::DwmDefWindowProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    try {
        if (auto fn = Dwm().defWindowProc)
            return fn(wnd, message, wParam, lParam, result);
    } catch (...) {
    }
    return E_FAIL;
}

QTKDwmFunctionTable QTKGetDwmFunctions()
{
    return Dwm();
}

QTKDwmFunctionTable QTKSetDwmFunctions(const QTKDwmFunctionTable& functions)
{
    QTKDwmFunctionTable& table = Dwm();
    const QTKDwmFunctionTable previous = table;
    // The whole set of three entries is replaced at once, and the old set is handed back so that
    // passing it in again restores it.
    table = functions;
    return previous;
}

int QTKSetCompositionOverride(int answer)
{
    // Any negative answer becomes -1 and any nonzero answer becomes 1; for example, 5 is stored as
    // 1. The return value is the previous stored setting.
    return ::InterlockedExchange(&g_compositionOverride, answer < 0 ? -1 : (answer ? 1 : 0));
}

BOOL CQTKWinThemeWrapper::DwmIsCompositionEnabled()
{
    // Read once, so the test and the answer use the same value.
    const LONG forced = g_compositionOverride;
    if (forced >= 0)
        return forced ? TRUE : FALSE;
    try {
        BOOL enabled = FALSE;
        if (auto fn = Dwm().isCompositionEnabled) {
            // A failed call answers FALSE whatever was written to enabled.
            if (SUCCEEDED(fn(&enabled)))
                return enabled;
        }
    } catch (...) {
    }
    return FALSE;
}

HRESULT CQTKWinThemeWrapper::DwmExtendFrameIntoClientArea(HWND wnd, int left, int right, int top, int bottom)
{
    try {
        if (auto fn = Dwm().extendFrame) {
            // MARGINS fields run left, right, top, bottom, the same order as the parameters.
            MARGINS margins = {left, right, top, bottom};
            return fn(wnd, &margins);
        }
    } catch (...) {
    }
    return E_FAIL;
}
