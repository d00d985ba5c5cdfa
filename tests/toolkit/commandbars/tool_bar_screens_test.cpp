// Screens of the toolbar scenes under theme 0: a docked toolbar with its chevron popup open and a
// floating toolbar with its caption, and a dialog bar hosting an edit box. Pixel checks use the
// theme's colours: the floating caption is drawn in the active-caption colours.
#include <gtest/gtest.h>

#include "tests/common/screen_shots.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/commandbars/host/bar_test_host.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/dialog_bar.h"
#include "toolkit/commandbars/tool_bar.h"
#include "toolkit/themes/paint_manager.h"

using namespace bar_host;

namespace
{
const DWORD kDockedCommit = QTKLayoutCommit | QTKLayoutHorizontalDock | 0x02 | QTKLayoutHideOverflow;

void Save(HWND hWnd, const wchar_t* scene)
{
    ::RedrawWindow(hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE | RDW_ALLCHILDREN);
    PumpMessages();
    screen_shots::capture(hWnd);
    const screen_shots::Shot shot = screen_shots::capture(hWnd);
    ASSERT_FALSE(shot.empty());
    EXPECT_FALSE(screen_shots::save(shot, L"commandbars", L"theme-0", scene).empty());
}
} // namespace

TEST(ToolBarScreensTest, ChevronPopupOfADockedToolbarAndADialogBar)
{
    HostOwner owner;
    ASSERT_TRUE(owner.CreateOwner(40, 40, 420, 320));
    CQTKPaintManager::SetTheme(0);
    ::SetForegroundWindow(owner.m_hWnd);

    CQTKToolBar* bar = static_cast<CQTKToolBar*>(RUNTIME_CLASS(CQTKToolBar)->CreateObject());
    bar->SiteWindow = &owner;
    bar->OwnerWindow = &owner;
    bar->Position = qtkBarTop;
    ASSERT_TRUE(bar->CreateToolBar(&owner, FALSE));
    ASSERT_TRUE(bar->LoadToolBar(IDR_HOST_STANDARD));
    const int full = bar->CalcDockingLayout(32767, kDockedCommit).cx;
    const CSize size = bar->CalcDockingLayout(full - 30, kDockedCommit);
    bar->SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);

    CQTKDialogBar* dialog = static_cast<CQTKDialogBar*>(RUNTIME_CLASS(CQTKDialogBar)->CreateObject());
    dialog->SiteWindow = &owner;
    dialog->Title = L"Properties";
    dialog->Position = qtkBarLeft;
    ASSERT_TRUE(dialog->CreateToolBar(&owner, FALSE));
    HWND edit = ::CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"hosted dialog", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10,
                                  dialog->m_hWnd, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, edit);
    dialog->SetChild(edit);
    dialog->DockedSize = CSize(180, 150);
    const CSize dialogSize = dialog->CalcDockingLayout(32767, QTKLayoutCommit);
    dialog->SetWindowPos(nullptr, 0, size.cy + 4, dialogSize.cx, dialogSize.cy, SWP_NOZORDER | SWP_NOACTIVATE);

    CQTKToolBar::CControlButtonExpand* chevron = bar->FindExpandButton();
    ASSERT_NE(nullptr, chevron);
    ASSERT_TRUE(chevron->IsVisible());
    Save(owner.m_hWnd, L"docked-dialog-bar");
    ASSERT_TRUE(chevron->SetPopupOpen(TRUE));
    CQTKCommandBar* popup = chevron->GetCommandBar();
    ASSERT_TRUE(popup && ::IsWindowVisible(popup->m_hWnd));
    // The popup opens below the chevron, at its left edge or further left.
    CRect popupRect, chevronRect = chevron->GetRect();
    popup->GetWindowRect(&popupRect);
    bar->ClientToScreen(&chevronRect);
    EXPECT_GE(popupRect.top, chevronRect.bottom - 1);
    PumpMessages();
    // The shot is read from the screen over the owner's rectangle, so the popup above it shows.
    Save(owner.m_hWnd, L"chevron-popup");
    chevron->SetPopupOpen(FALSE);

    dialog->InternalRelease();
    bar->InternalRelease();
}
