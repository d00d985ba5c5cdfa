// Host screens of a frame-like window with a docked toolbar above and a status bar below, painted
// by the look in force (the 2010 look's dark status bar), saved under the look's id.
#include <gtest/gtest.h>

#include <string>

#include "tests/common/screen_shots.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/commandbars/host/bar_test_host.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/tool_bar.h"
#include "toolkit/themes/paint_manager.h"
#include "toolkit/themes/status_bar_paint_manager.h"

using namespace bar_host;

namespace
{
const DWORD kDockedCommit = QTKLayoutCommit | QTKLayoutHorizontalDock | 0x02 | QTKLayoutHideOverflow;
const int kStatusHeight = 24;

// A child window whose face is the status bar of the look in force: a text pane, a button pane
// and a disabled pane on the dark part, and the gripper.
class HostStatusBar
{
public:
    HostStatusBar(CWnd* parent, const CRect& rc)
    {
        m_window = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, rc.left, rc.top, rc.Width(),
                                     rc.Height(), parent->m_hWnd, nullptr, nullptr, nullptr);
        bar.Attach(m_window);
        text.rect = CRect(2, 2, 150, rc.Height() - 2);
        text.text = L"Ready";
        button.rect = CRect(154, 2, 250, rc.Height() - 2);
        button.text = L"Line 12";
        button.button = TRUE;
        dark.rect = CRect(254, 2, rc.Width() - 20, rc.Height() - 2);
        dark.text = L"Overwrite";
        dark.style = QTK_SBPS_DISABLED;
        dark.darkBackground = TRUE;
        bar.m_panes = {&text, &button, &dark};
        ::SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        m_old = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrW(m_window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&HostStatusBar::Proc)));
    }
    ~HostStatusBar()
    {
        ::SetWindowLongPtrW(m_window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_old));
        bar.Detach();
        ::DestroyWindow(m_window);
    }
    HostStatusBar(const HostStatusBar&) = delete;
    HostStatusBar& operator=(const HostStatusBar&) = delete;

    CQTKStatusBar bar;
    CQTKStatusBarPane text, button, dark;

private:
    void Paint(HDC hdc)
    {
        CQTKStatusBarPaintManager* member = CQTKPaintManager::GlobalInstance()->GetStatusBarPaintManager();
        if (!member)
            return;
        CDC* dc = CDC::FromHandle(hdc);
        member->FillStatusBar(dc, &bar);
        for (CQTKStatusBarPane* pane : bar.m_panes) {
            member->DrawPaneBorder(dc, pane->rect, pane, pane == &dark);
            member->DrawPaneEntry(dc, pane->rect, pane, &bar);
        }
        member->DrawPaneSeparator(dc, button.rect, &button);
        member->DrawGripper(dc, bar.GetStatusBarClientRect());
    }
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto* self = reinterpret_cast<HostStatusBar*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (message == WM_PAINT && self) {
            PAINTSTRUCT ps;
            HDC hdc = ::BeginPaint(hwnd, &ps);
            try {
                self->Paint(hdc);
            } catch (...) {
                // Nothing may leave a window procedure.
            }
            ::EndPaint(hwnd, &ps);
            return 0;
        }
        if (message == WM_ERASEBKGND)
            return 1;
        return self ? ::CallWindowProcW(self->m_old, hwnd, message, wParam, lParam)
                    : ::DefWindowProcW(hwnd, message, wParam, lParam);
    }

    HWND m_window = nullptr;
    WNDPROC m_old = nullptr;
};

// The owner with its docked toolbar and status bar under one look; the screen of the whole owner.
screen_shots::Shot SceneUnder(int themeId, const wchar_t* page, COLORREF* statusFace)
{
    HostOwner owner;
    if (!owner.CreateOwner(40, 40, 460, 140))
        return {};
    CQTKPaintManager::SetTheme(themeId);
    CQTKToolBar* toolbar = static_cast<CQTKToolBar*>(RUNTIME_CLASS(CQTKToolBar)->CreateObject());
    toolbar->SiteWindow = &owner;
    toolbar->OwnerWindow = &owner;
    toolbar->Position = qtkBarTop;
    screen_shots::Shot shot;
    if (toolbar->CreateToolBar(&owner, FALSE) && toolbar->LoadToolBar(IDR_HOST_STANDARD)) {
        const CSize size = toolbar->CalcDockingLayout(32767, kDockedCommit);
        toolbar->SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
        toolbar->GetControls()->ControlAt(0)->Selected = 1;
        toolbar->GetControls()->ControlAt(1)->Checked = 1;
        CRect client;
        owner.GetClientRect(&client);
        HostStatusBar status(&owner, CRect(0, client.bottom - kStatusHeight, client.right, client.bottom));
        if (statusFace)
            *statusFace = CQTKPaintManager::GlobalInstance()->GetStatusBarPaintManager()->m_clrBackground;
        ::RedrawWindow(owner.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE | RDW_ALLCHILDREN);
        PumpMessages();
        shot = screen_shots::capture(owner.m_hWnd);
        if (!shot.empty())
            screen_shots::save(shot, L"commandbars", L"theme-" + std::to_wstring(themeId), page);
    }
    toolbar->DestroyWindow();
    toolbar->InternalRelease();
    CQTKPaintManager::SetTheme(0);
    return shot;
}
}  // namespace

TEST(StatusBarHostScreens, The2010LookShowsItsDarkStatusBarWithWhiteText)
{
    EnsureToolkitServices();
    COLORREF face = 0;
    const screen_shots::Shot shot = SceneUnder(9, L"toolbar-status-bar", &face);
    ASSERT_FALSE(shot.empty());
    EXPECT_EQ(RGB(41, 57, 85), face);
    // The status bar's rows, away from the panes' text: the look's dark blue.
    const RECT strip = {2, shot.height - kStatusHeight + 1, shot.width - 2, shot.height - 1};
    EXPECT_GT(screen_shots::share(shot, strip, RGB(41, 57, 85), 4), 0.5);
    // The pane texts are white.
    const RECT ready = {4, shot.height - kStatusHeight + 3, 60, shot.height - 3};
    EXPECT_GT(screen_shots::share(shot, ready, RGB(255, 255, 255), 60), 0.02);
    // The toolbar above keeps the look's blue-grey plates, not the status bar's colour.
    const RECT top = {0, 0, shot.width, 20};
    EXPECT_LT(screen_shots::share(shot, top, RGB(41, 57, 85), 4), 0.1);
}
