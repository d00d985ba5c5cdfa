/*
 * Gives ribbon tests a frame with a ribbon bar docked on top, built on the test host's frame,
 * command-bar manager and paint manager. The constructor makes the desktop report composition off
 * and wires four dock bars into the manager. Create then builds the frame, the dock bars, a view
 * pane and the ribbon, docks the ribbon and lays everything out. The destructor takes windows down
 * in a set order and puts the saved composition functions back. The free helpers add tabs, groups
 * and buttons, take a tab out of a strip, and draw a bar into a pixel list.
 */
#include "tests/toolkit/ribbon/host/ribbon_host.h"

#include "tests/common/desktop_input.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "toolkit/commandbars/control_button.h"
#include "toolkit/ribbon/ribbon_bar.h"
#include "toolkit/ribbon/ribbon_group.h"
#include "toolkit/ribbon/ribbon_groups.h"
#include "toolkit/ribbon/ribbon_control_tab.h"
#include "toolkit/ribbon/ribbon_tab.h"
#include "toolkit/ribbon/ribbon_paint_manager.h"
#include "toolkit/themes/paint_manager.h"

namespace ribbon_host
{
namespace
{
// Both tables are indexed by side 0..3, in the same order as the manager's DockBars.
const DWORD kAlignments[4] = {CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM, CBRS_ALIGN_LEFT, CBRS_ALIGN_RIGHT};
const UINT kDockBarIds[4] = {0xE81B, 0xE81C, 0xE81D, 0xE81E};

// Replaces the desktop composition query: it always reports composition as off and always
// succeeds.
HRESULT WINAPI AnswerCompositionOff(BOOL* pEnabled)
{
    *pEnabled = FALSE;
    return S_OK;
}

// The function-local static registers the class once; every later pane reuses the same name, with
// an arrow cursor and the window-colour brush.
LPCWSTR PaneClass()
{
    static LPCWSTR name = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW), (HBRUSH)(COLOR_WINDOW + 1));
    return name;
}
} // namespace

// Only the composition entry of the current table is swapped. The table returned by the swap is
// kept in m_systemDwm so the destructor can restore it. Each dock bar points at the manager, and
// the manager points back at it.
RibbonHost::RibbonHost(int nThemeId) : m_host(nThemeId)
{
    QTKDwmFunctionTable entries = QTKGetDwmFunctions();
    entries.isCompositionEnabled = &AnswerCompositionOff;
    m_systemDwm = QTKSetDwmFunctions(entries);
    for (int side = 0; side < 4; ++side) {
        m_dockBars[side].CommandBars = &m_host.m_manager;
        m_host.m_manager.DockBars[side] = &m_dockBars[side];
    }
    // A look made by the theme factory has an empty colour table until it is refreshed, as
    // installing it would do: every colour read from it is invalid and paints black. The scenes
    // are laid out with the fonts the look has before a refresh, so only its colours are filled
    // here; a scene that wants the installed look whole refreshes it itself.
    m_host.m_pPaintManager->UpdateColors();
}

RibbonHost::~RibbonHost()
{
    // When the manager is already gone, its bars must not be touched, so only the dock bars, the
    // pane and the composition functions are dealt with.
    if (m_host.IsManagerDeleted()) {
        // The manager went with its bars: only the host's own windows are left.
        for (int side = 0; side < 4; ++side)
            if (m_dockBars[side].m_hWnd)
                m_dockBars[side].DestroyWindow();
        if (m_pane.m_hWnd)
            m_pane.DestroyWindow();
        QTKSetDwmFunctions(m_systemDwm);
        return;
    }
    CQTKCommandBars& manager = m_host.m_manager;
    // Frame theming goes first, while the ribbon it asks about still has its window.
    if (manager.FrameHook)
        manager.EnableFrameTheme(FALSE);
    // Toolbars lose their dock-bar pointer before the dock bars are destroyed further down.
    for (int i = 0; i < manager.GetCount(); ++i)
        if (auto* toolBar = dynamic_cast<CQTKToolBar*>(manager.GetAt(i)))
            toolBar->DockBar = nullptr;
    // Walks from the end, so the indices stay valid if destroying a bar takes it out of the
    // manager's list.
    for (int i = manager.GetCount() - 1; i >= 0; --i) {
        CQTKCommandBar* bar = manager.GetAt(i);
        if (bar->m_hWnd)
            bar->DestroyWindow();
    }
    for (int side = 0; side < 4; ++side) {
        // The manager's slot is cleared before the host's own dock bar is destroyed.
        manager.DockBars[side] = nullptr;
        if (m_dockBars[side].m_hWnd)
            m_dockBars[side].DestroyWindow();
    }
    if (m_pane.m_hWnd)
        m_pane.DestroyWindow();
    QTKSetDwmFunctions(m_systemDwm);
}

// The old ribbon look is released, and the new pointer is stored without adding a reference, so
// the paint manager takes over the caller's reference. Null clears the slot.
void RibbonHost::UseRibbonPaintManager(CQTKRibbonPaintManager* pRibbonPaintManager)
{
    CQTKPaintManager* paintManager = m_host.m_pPaintManager;
    if (paintManager->m_pRibbonPaintManager)
        paintManager->m_pRibbonPaintManager->InternalRelease();
    paintManager->m_pRibbonPaintManager = pRibbonPaintManager;
    if (pRibbonPaintManager)
        pRibbonPaintManager->RefreshMetrics();
}

// Returns FALSE at the first step that fails and leaves whatever was built for the destructor to
// clean up. With the pane-first ID, MFC's CFrameWnd::RecalcLayout fits the pane into the client
// area left over by the bars.
BOOL RibbonHost::Create(const RECT& rcFrame, BOOL bFrameTheme, DWORD dwStyle, CQTKRibbonBar* pRibbon)
{
    if (!m_host.Create(rcFrame, dwStyle))
        return FALSE;
    CFrameWnd& frame = m_host.m_frame;
    for (int side = 0; side < 4; ++side)
        if (!m_dockBars[side].Create(&frame, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | kAlignments[side],
                                     kAlignments[side], kDockBarIds[side]))
            return FALSE;
    if (!m_pane.CreateEx(0, PaneClass(), L"view", WS_CHILD | WS_VISIBLE, 0, 0, 1, 1, frame.m_hWnd,
                         reinterpret_cast<HMENU>((UINT_PTR)AFX_IDW_PANE_FIRST)))
        return FALSE;

    // By class name, as an application's settings would name it.
    CRuntimeClass* ribbonClass = CRuntimeClass::FromName("CQTKRibbonBar");
    if (!ribbonClass)
        return FALSE;
    // A caller-supplied ribbon takes the place of the one made from the class. Either way, the
    // reference passes to the manager below.
    m_pRibbon = pRibbon ? pRibbon : static_cast<CQTKRibbonBar*>(ribbonClass->CreateObject());
    m_pRibbon->CommandBars = &m_host.m_manager;
    m_pRibbon->SiteWindow = &frame;
    m_pRibbon->OwnerWindow = &frame;
    m_pRibbon->Title = L"Ribbon";
    m_host.m_manager.Bars.Add(m_pRibbon);  // the manager takes the creation reference
    if (!m_host.m_manager.DockCommandBar(m_pRibbon, qtkBarTop))
        return FALSE;
    if (bFrameTheme)
        m_host.EnableFrameTheme(TRUE);
    Relayout();
    return TRUE;
}

// The order runs from the ribbon's own layout, to the manager's frame layout, to the frame's
// layout. Pending messages are pumped last so the new positions take effect before a test reads
// them.
void RibbonHost::Relayout()
{
    m_pRibbon->OnRecalcLayout();
    m_host.m_manager.RecalcFrameLayout(FALSE);
    m_host.m_frame.RecalcLayout();
    desktop_input::PumpFor(20);
}

void RibbonHost::ResizeFrame(int cx, int cy)
{
    ::SetWindowPos(m_host.Hwnd(), nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Relayout();
}

// Returns an empty rect when the ribbon has no window. Otherwise its screen rect is mapped into
// the frame's client coordinates, with both corners treated as two points.
CRect RibbonHost::RibbonRectInFrame() const
{
    CRect rc(0, 0, 0, 0);
    if (!m_pRibbon || !m_pRibbon->m_hWnd)
        return rc;
    ::GetWindowRect(m_pRibbon->m_hWnd, &rc);
    ::MapWindowPoints(nullptr, m_host.Hwnd(), reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

// The tab goes at the end of the ribbon's tab strip, with the ribbon as both its bar and its
// parent.
CQTKRibbonTab* AddTab(CQTKRibbonBar* pRibbon, const wchar_t* caption)
{
    CQTKRibbonControlTab* pTabs = pRibbon->GetControlTab();
    CQTKRibbonTab* pTab = new CQTKRibbonTab();
    pTab->m_strCaption = caption;
    pTab->m_pRibbonBar = pRibbon;
    pTab->m_pParent = pRibbon;
    pTabs->InsertItemAt(pTabs->GetItemCount(), pTab);
    return pTab;
}

CQTKRibbonGroup* AddGroup(CQTKRibbonTab* pTab, const wchar_t* caption)
{
    CQTKRibbonGroup* pGroup = new CQTKRibbonGroup();
    pGroup->Caption = caption;
    pTab->GetGroups()->InsertAt(pTab->GetGroups()->GetCount(), pGroup);
    return pGroup;
}

// The tab and its one group share the caption. The button is a stack template, and InsertCopyAt
// returns the inserted copy, so the template can end with this call.
CQTKControl* AddTabWithButton(CQTKRibbonBar* pRibbon, const wchar_t* caption, int nId)
{
    CQTKRibbonGroup* pGroup = AddGroup(AddTab(pRibbon, caption), caption);
    CQTKControlButton source;
    source.Id = nId;
    source.Caption = caption;
    return pGroup->InsertCopyAt(&source, -1);
}
// Nothing happens when the tab is not in the strip. The strip's selected, highlighted and pressed
// pointers are cleared so none of them refers to the removed tab.
void TakeOutTab(CQTKRibbonControlTab* pStrip, CQTKTabManagerItem* pTab)
{
    for (INT_PTR i = 0; i < pStrip->m_arrItems.GetSize(); ++i) {
        if (pStrip->m_arrItems[i] != pTab)
            continue;
        pStrip->m_arrItems.RemoveAt(i);
        if (pStrip->m_pSelected == pTab)
            pStrip->m_pSelected = nullptr;
        if (pStrip->m_pHighlighted == pTab)
            pStrip->m_pHighlighted = nullptr;
        if (pStrip->m_pPressed == pTab)
            pStrip->m_pPressed = nullptr;
        // OnRemoved may end the strip, so OnItemsChanged is only called while the watch still sees
        // the strip alive. The tab is released last, after every use of it.
        const CQTKLifetimeToken::CWatch alive = pStrip->GetLifetime().Watch();
        pTab->OnRemoved();
        if (pTab->m_pTabManager == pStrip)
            pTab->m_pTabManager = nullptr;
        if (alive.IsAlive())
            pStrip->OnItemsChanged();
        pTab->InternalRelease();
        return;
    }
}

// An empty client rect gives an empty Shot. GdiFlush makes sure pending GDI drawing has reached
// the DIB before it is read. Pixels are stored row by row from the top, as width * height values.
screen_shots::Shot DrawBarClient(CQTKCommandBar* pBar, COLORREF background)
{
    CRect rc;
    pBar->GetClientRect(&rc);
    if (rc.IsRectEmpty())
        return screen_shots::Shot();
    DibCanvas canvas(rc.Width(), rc.Height(), background);
    pBar->DrawCommandBar(CDC::FromHandle(canvas.dc()), rc);
    ::GdiFlush();
    screen_shots::Shot shot;
    shot.width = canvas.width();
    shot.height = canvas.height();
    shot.client = RECT{0, 0, canvas.width(), canvas.height()};
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            shot.pixels.push_back(canvas.At(x, y));
    return shot;
}

} // namespace ribbon_host
