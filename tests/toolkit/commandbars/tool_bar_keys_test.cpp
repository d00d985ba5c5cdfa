// A toolbar placed in a dialog: Tab leaves it for the dialog's next tab stop and Shift+Tab for the
// previous one, ending its keyboard tracking; outside a dialog Tab stays the bar's own key.
#include <gtest/gtest.h>

#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/commandbars/host/bar_test_host.h"
#include "tests/toolkit/commandbars/host/host_resource_ids.h"
#include "toolkit/commandbars/dialog_bar.h"
#include "toolkit/commandbars/dock_context.h"
#include "toolkit/commandbars/menu_bar.h"
#include "toolkit/commandbars/menu_title_bar.h"
#include "toolkit/commandbars/tool_bar.h"

using namespace bar_host;

namespace
{
void SetShift(bool down)
{
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    keys[VK_SHIFT] = down ? 0x80 : 0;
    ::SetKeyboardState(keys);
}

HWND Edit(HWND parent, int y)
{
    return ::CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, y, 200, 22,
                             parent, nullptr, nullptr, nullptr);
}
} // namespace

TEST(ToolBarKeysTest, TabInADialogMovesToTheNeighbouringTabStopsAndEndsTracking)
{
    HostOwner owner;
    ASSERT_TRUE(owner.CreateOwner(40, 40, 420, 200));
    HWND dialog = ::CreateWindowExW(WS_EX_CONTROLPARENT, L"#32770", L"Dialog", WS_POPUP | WS_CAPTION | WS_VISIBLE,
                                    60, 60, 360, 200, owner.m_hWnd, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, dialog);
    ::SetForegroundWindow(dialog);
    HWND before = Edit(dialog, 10);
    CQTKToolBar* bar = static_cast<CQTKToolBar*>(RUNTIME_CLASS(CQTKToolBar)->CreateObject());
    bar->SiteWindow = &owner;
    bar->OwnerWindow = &owner;
    ASSERT_TRUE(bar->CreateToolBar(CWnd::FromHandle(dialog), FALSE));
    ASSERT_TRUE(bar->LoadToolBar(IDR_HOST_STANDARD));
    bar->SetWindowPos(nullptr, 10, 40, 200, 26, SWP_NOZORDER | SWP_NOACTIVATE);
    HWND after = Edit(dialog, 80);
    // Placed straight into a dialog, the toolbar does without docking: no dock context.
    delete bar->DockContext;
    bar->DockContext = nullptr;

    struct Case
    {
        const char* name;
        bool shift;
        HWND expected;
    } cases[] = {{"Tab", false, after}, {"Shift+Tab", true, before}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::SetFocus(bar->m_hWnd);
        bar->SetTrackingMode(1, TRUE, TRUE);
        ASSERT_EQ(1, bar->GetTrackingMode());
        SetShift(c.shift);
        EXPECT_EQ(1, bar->OnHookKeyDown(VK_TAB, 0));
        SetShift(false);
        EXPECT_EQ(0, bar->GetTrackingMode());
        EXPECT_EQ(c.expected, ::GetFocus());
    }

    // A toolbar that still has its dock context is a docking toolbar, even inside a dialog: Tab
    // stays its own key.
    bar->DockContext = new CQTKDockContext(bar);
    ::SetFocus(before);
    bar->SetTrackingMode(1, TRUE, TRUE);
    bar->OnHookKeyDown(VK_TAB, 0);
    EXPECT_EQ(1, bar->GetTrackingMode());
    EXPECT_EQ(before, ::GetFocus());
    bar->SetTrackingMode(0, TRUE, FALSE);
    delete bar->DockContext;
    bar->DockContext = nullptr;

    // Outside a dialog the bar keeps Tab for its own navigation.
    ::SetParent(bar->m_hWnd, owner.m_hWnd);
    ::SetFocus(before);
    bar->SetTrackingMode(1, TRUE, TRUE);
    bar->OnHookKeyDown(VK_TAB, 0);
    EXPECT_EQ(1, bar->GetTrackingMode());
    EXPECT_EQ(before, ::GetFocus());
    bar->SetTrackingMode(0, TRUE, FALSE);

    bar->InternalRelease();
    ::DestroyWindow(dialog);
    PumpMessages();
}

// Every kind of toolbar the library makes comes with its own dock context, pointing back at it, and
// so does a copy: only an application that takes it away gets the dialog-child behaviour above.
TEST(ToolBarKeysTest, EveryKindOfToolbarIsMadeWithItsOwnDockContext)
{
    HostOwner owner;  // starts the toolkit's services
    ASSERT_TRUE(owner.CreateOwner(40, 40, 300, 120));
    CRuntimeClass* classes[] = {RUNTIME_CLASS(CQTKToolBar), RUNTIME_CLASS(CQTKMenuBar),
                                      RUNTIME_CLASS(CQTKDialogBar), RUNTIME_CLASS(CQTKMenuTitleBar)};
    for (CRuntimeClass* type : classes) {
        SCOPED_TRACE(type->m_lpszClassName);
        auto* bar = static_cast<CQTKToolBar*>(type->CreateObject());
        ASSERT_NE(nullptr, bar);
        ASSERT_NE(nullptr, bar->GetDockContext());
        EXPECT_EQ(bar, bar->GetDockContext()->ToolBar);
        auto* clone = static_cast<CQTKToolBar*>(bar->Clone(FALSE));
        ASSERT_NE(nullptr, clone);
        EXPECT_TRUE(clone->IsKindOf(type));
        ASSERT_NE(nullptr, clone->GetDockContext());
        EXPECT_NE(bar->GetDockContext(), clone->GetDockContext());
        EXPECT_EQ(clone, clone->GetDockContext()->ToolBar);
        clone->InternalRelease();
        bar->InternalRelease();
    }
}
