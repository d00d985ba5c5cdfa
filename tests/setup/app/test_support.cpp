/*
 * Drives the kit's modal dialogs from inside their own message loops. ModalScript stores its step
 * in file-level globals, and a thread timer calls scriptTick from whatever loop the test thread is
 * pumping until the step answers true, so one script is active at a time. A global gtest
 * environment first initialises common controls, creates the dispatcher window and adds Wine's
 * fonts. The remaining helpers find, measure and click dialogs on the current thread.
 */
#include "test_support.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include "utility/gr1/message_dispatcher.h"

namespace setup_app_test {

namespace {

// State of the single active script, shared by scriptTick and ModalScript.
std::function<bool()> g_step;
UINT_PTR g_timer = 0;
bool g_finished = false;

void CALLBACK scriptTick(HWND, UINT, UINT_PTR, DWORD)
{
    if (g_finished || !g_step)
        return;
    try {
        if (g_step()) {
            g_finished = true;
            KillTimer(nullptr, g_timer);
            g_timer = 0;
        }
    } catch (...) {
        g_finished = true;
    }
}

struct FindState {
    int itemId;
    HWND found;
};

BOOL CALLBACK findDialog(HWND window, LPARAM param)
{
    auto* state = reinterpret_cast<FindState*>(param);
    // Returning FALSE stops the enumeration at the first visible window that has a child with the
    // id.
    if (IsWindowVisible(window) && GetDlgItem(window, state->itemId)) {
        state->found = window;
        return FALSE;
    }
    return TRUE;
}

// Common controls and the dispatcher's window exist before any test runs.
class KitEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_WIN95_CLASSES | ICC_DATE_CLASSES | ICC_INTERNET_CLASSES |
                                                            ICC_USEREX_CLASSES};
        InitCommonControlsEx(&controls);
        Quelt::gr1::default_dispatcher().create(GetModuleHandleW(nullptr));
        installWineFonts();
    }

    // Wine here does not load the faces of Debian's fonts-wine from its data folder, so the test
    // bed installs them into the session (not as private fonts) the way a font installer would.
    static void installWineFonts()
    {
        WIN32_FIND_DATAW found{};
        HANDLE search = FindFirstFileW(L"Z:\\usr\\share\\wine\\fonts\\*.ttf", &found);
        if (search == INVALID_HANDLE_VALUE)
            return;
        do {
            const std::wstring path = std::wstring(L"Z:\\usr\\share\\wine\\fonts\\") + found.cFileName;
            AddFontResourceExW(path.c_str(), 0, nullptr);
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
};

// Registered during static initialisation so it runs before any test; gtest takes ownership of the
// environment.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new KitEnvironment);

} // namespace

ModalScript::ModalScript(std::function<bool()> step, UINT intervalMs)
{
    g_step = std::move(step);
    g_finished = false;
    // With no window, the timer fires on this thread whenever any message loop on it dispatches,
    // modal loops included; the returned id is what KillTimer needs.
    g_timer = SetTimer(nullptr, 0, intervalMs, &scriptTick);
}

ModalScript::~ModalScript()
{
    if (g_timer)
        KillTimer(nullptr, g_timer);
    g_timer = 0;
    g_step = nullptr;
}

bool ModalScript::finished() const
{
    return g_finished;
}

HWND findDialogWithItem(int itemId)
{
    FindState state{itemId, nullptr};
    // Only top-level windows of the calling thread are enumerated, so dialogs of other threads or
    // processes are never found.
    EnumThreadWindows(GetCurrentThreadId(), &findDialog, reinterpret_cast<LPARAM>(&state));
    return state.found;
}

std::wstring windowText(HWND window)
{
    wchar_t buffer[512] = {};
    GetWindowTextW(window, buffer, 512);
    return buffer;
}

RECT childRect(HWND parent, int id)
{
    RECT rect{};
    HWND child = GetDlgItem(parent, id);
    GetWindowRect(child, &rect);
    // The rectangle is treated as two POINTs, and both corners are converted from screen to the
    // parent's client coordinates.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

void clickButton(HWND dialog, int id)
{
    // Posted rather than sent, so the call returns at once and the click is handled when the modal
    // loop next pumps; this lets a script step click without re-entering the dialog.
    PostMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}

} // namespace setup_app_test
