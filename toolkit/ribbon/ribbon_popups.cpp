// The tab, group and "more" popup toolbars of the ribbon.
#include "toolkit/base/buffer_dc.h"
#include "toolkit/ribbon/ribbon_popups.h"

#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/module_handles.h"
#include "toolkit/base/registrations.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/controls_measure.h"
#include "toolkit/commandbars/mouse_manager.h"
#include "toolkit/ribbon/ribbon_bar.h"
#include "toolkit/ribbon/ribbon_bar_input.h"
#include "toolkit/ribbon/ribbon_group.h"
#include "toolkit/ribbon/ribbon_groups.h"
#include "toolkit/ribbon/ribbon_held_bar.h"
#include "toolkit/ribbon/ribbon_paint_manager.h"
#include "toolkit/ribbon/ribbon_tab.h"
#include "toolkit/themes/paint_manager.h"

// The group popup gets serial support; the tab and more popups get run-time class information
// only, which the DYNAMIC_DOWNCAST calls below rely on.
IMPLEMENT_DYNAMIC(CQTKRibbonTabPopupToolBar, CQTKPopupToolBar)
QTK_IMPLEMENT_SERIAL(CQTKRibbonGroupPopupToolBar, CQTKPopupToolBar, QTK_SERIAL_SCHEMA)
IMPLEMENT_DYNAMIC(CQTKRibbonBarMorePopupToolBar, CQTKPopupToolBar)

BEGIN_MESSAGE_MAP(CQTKRibbonTabPopupToolBar, CQTKPopupToolBar)
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CQTKRibbonGroupPopupToolBar, CQTKPopupToolBar)
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
END_MESSAGE_MAP()

namespace
{
// A popup of the ribbon belongs to the ribbon's manager, so that its controls measure and draw
// with the ribbon's paint manager and images.
void AttachToRibbonManager(CQTKPopupBar* pPopup, CQTKRibbonBar* pRibbonBar)
{
    CQTKCommandBars* pCommandBars = pRibbonBar ? pRibbonBar->FindCommandBars() : nullptr;
    // A popup without a ribbon, or whose ribbon finds no command bars, keeps its own manager.
    if (pCommandBars == nullptr)
        return;
    pPopup->CommandBars = pCommandBars;
    // The popup and its controls collection both point at the ribbon's command bars.
    pPopup->GetControls()->SetCommandBars(pCommandBars);
}

// What the tab and group popups share: no opening on hover, the group-layout bar flag, and the
// ribbon's animation.
void LookLikeRibbon(CQTKPopupBar* pPopup, CQTKRibbonBar* pRibbonBar)
{
    pPopup->HoverTimerEnabled = FALSE;
    // The group-layout flag is added to the existing flags; the ribbon's animation setting is
    // copied only when there is a ribbon.
    pPopup->Flags |= QTK_BAR_FLAG_GROUP_LAYOUT;
    if (pRibbonBar)
        pPopup->SetAnimationEnabled(pRibbonBar->IsAnimationEnabled());
}

// A new object of the source's own run-time class when it is one of the expected kind; otherwise
// the expected class itself.
template <class T>
T* NewOfSameClass(T* pSource)
{
    // CreateObject gives null for a class without dynamic creation. A result of another kind is
    // deleted, and the expected class itself is made instead. For example, a derived tab class
    // that supports dynamic creation is copied as itself.
    CObject* pObject = pSource->GetRuntimeClass()->CreateObject();
    if (pObject && pObject->IsKindOf(RUNTIME_CLASS(T)))
        return static_cast<T*>(pObject);
    delete pObject;
    return new T();
}

// A DC on the popup's window with the bar font selected, for one layout pass.
class PopupLayoutDC : public CQTKMeasureDC
{
public:
    // The font comes from the bar's paint manager and is null when the bar has no paint manager or
    // that manager gives no font.
    explicit PopupLayoutDC(CQTKCommandBar* pBar) : CQTKMeasureDC(pBar->GetSafeHwnd(), BarFont(pBar)) {}

private:
    static HFONT BarFont(CQTKCommandBar* pBar)
    {
        CQTKPaintManager* pPaintManager = pBar->ResolvePaintManager();
        CFont* pFont = pPaintManager ? pPaintManager->GetCommandBarFont(pBar) : nullptr;
        return pFont ? static_cast<HFONT>(pFont->m_hObject) : nullptr;
    }
};

// The controls of the popup measure their dynamic parts before the layout.
void RefreshOwnControls(CQTKCommandBar* pBar)
{
    // A bar without a controls collection measures nothing.
    if (CQTKControls* pControls = pBar->GetControls())
        QTKMeasureDynamicParts(pControls, 0, FALSE, pBar);
}

// Sets the popup's layout guard for one pass: re-layout requests meanwhile are ignored.
class LayoutGuard
{
public:
    // The flag is cleared in the destructor, so it also drops when the layout throws.
    explicit LayoutGuard(CQTKPopupBar* pPopup) : m_pPopup(pPopup) { m_pPopup->InLayout = TRUE; }
    ~LayoutGuard() { m_pPopup->InLayout = FALSE; }
    LayoutGuard(const LayoutGuard&) = delete;
    LayoutGuard& operator=(const LayoutGuard&) = delete;

private:
    CQTKPopupBar* m_pPopup;
};
} // namespace

// --- tab popup ----------------------------------------------------------------------------------

CQTKRibbonTabPopupToolBar::CQTKRibbonTabPopupToolBar(CQTKRibbonTab* pTab)
    : m_pRibbonTab(nullptr), m_pRibbonBar(pTab ? pTab->GetRibbonBar() : nullptr), m_rcGroups(0, 0, 0, 0)
{
    // The popup joins the ribbon's manager and popup list before the tab is copied;
    // ForgetPartialCopy and the destructor undo the list entry.
    AttachToRibbonManager(this, m_pRibbonBar);
    if (m_pRibbonBar)
        m_pRibbonBar->AddPopupOfRibbon(this);
    InitScrollButtons(this);
    if (pTab) {
        // The popup shows a copy of the tab, not the tab itself. The copy's parent and ribbon are
        // set before Copy runs.
        CQTKRibbonTab* pCopy = NewOfSameClass(pTab);
        pCopy->m_pParent = this;
        pCopy->m_pRibbonBar = m_pRibbonBar;
        m_pRibbonTab = pCopy;
        try {
            pCopy->Copy(pTab);
        } catch (...) {
            // A popup whose copy throws is never made: the destructor does not run, so it leaves
            // the ribbon's list here, and the part of the copy that was made leaves its bar.
            ForgetPartialCopy();
            // After the cleanup, the exception is passed on unchanged.
            throw;
        }
        const CRect rc = pTab->GetRect();
        // The copy takes the rectangle that the original tab has in the ribbon.
        pCopy->SetItemRect(rc.left, rc.top, rc.right, rc.bottom);
    }
    LookLikeRibbon(this, m_pRibbonBar);
}

void CQTKRibbonTabPopupToolBar::ForgetPartialCopy()
{
    // This mirrors the destructor for a popup whose constructor failed.
    if (m_pRibbonBar)
        m_pRibbonBar->RemovePopupOfRibbon(this);
    m_pHighlightedGroup = nullptr;
    if (CQTKRibbonTab* pCopy = m_pRibbonTab) {
        // m_pRibbonTab is cleared before OnRemoved and the release, so the popup no longer points
        // at the copy while the copy is torn down.
        m_pRibbonTab = nullptr;
        pCopy->OnRemoved();
        pCopy->InternalRelease();
    }
}

CQTKRibbonTabPopupToolBar::~CQTKRibbonTabPopupToolBar()
{
    if (m_pRibbonBar)
        m_pRibbonBar->RemovePopupOfRibbon(this);
    m_pHighlightedGroup = nullptr;
    if (m_pRibbonTab) {
        m_pRibbonTab->OnRemoved();
        m_pRibbonTab->InternalRelease();
        m_pRibbonTab = nullptr;
    }
}

void CQTKRibbonTabPopupToolBar::ForgetRibbon()
{
    // After this, the popup, its tab copy and every group of the copy hold no ribbon pointer, so
    // the size and keyboard-cue queries below fall back to the base.
    m_pRibbonBar = nullptr;
    if (!m_pRibbonTab)
        return;
    m_pRibbonTab->m_pRibbonBar = nullptr;
    if (CQTKRibbonGroups* pGroups = m_pRibbonTab->GetGroups())
        for (int i = 0; i < pGroups->GetCount(); ++i)
            pGroups->GetAt(i)->m_pRibbonBar = nullptr;
}

BOOL CQTKRibbonTabPopupToolBar::SetTrackingMode(int nMode, BOOL bSelectFirst, BOOL bKeyboard)
{
    // The base tells the site that the popup closed and still reads the popup afterwards; the
    // site's answer may take the ribbon away, and the popup with it.
    const CQTKHeldBar self(this);
    // Any group highlight is cleared before the tracking mode changes.
    if (m_pHighlightedGroup)
        SetHighlightedGroup(nullptr);
    return CQTKPopupToolBar::SetTrackingMode(nMode, bSelectFirst, bKeyboard);
}

CSize CQTKRibbonTabPopupToolBar::GetIconSize()
{
    // Sizes follow the ribbon while it is attached, and the base after ForgetRibbon.
    return m_pRibbonBar ? m_pRibbonBar->GetIconSize() : CQTKPopupToolBar::GetIconSize();
}

CSize CQTKRibbonTabPopupToolBar::GetButtonSize()
{
    return m_pRibbonBar ? m_pRibbonBar->GetButtonSize() : CQTKPopupToolBar::GetButtonSize();
}

BOOL CQTKRibbonTabPopupToolBar::IsKeyboardCuesVisible() const
{
    return m_pRibbonBar ? m_pRibbonBar->IsKeyboardCuesVisible() : CQTKPopupToolBar::IsKeyboardCuesVisible();
}

void CQTKRibbonTabPopupToolBar::DrawCommandBar(CDC* pDC, CRect rcClipBox)
{
    CQTKRibbonPaintManager* pRibbonPaintManager = RibbonPaintManager();
    // Without a ribbon paint manager, nothing is drawn.
    if (pRibbonPaintManager == nullptr)
        return;
    // The popup is filled first, then the groups area, then the groups in transparent mode, and
    // last the scroll buttons on top.
    pRibbonPaintManager->FillTabPopupToolBar(pDC, this);
    if (m_pRibbonTab)
        pRibbonPaintManager->FillGroupsArea(pDC, m_pRibbonTab, m_rcGroups);
    pDC->SetBkMode(TRANSPARENT);

    if (CQTKRibbonGroups* pGroups = m_pRibbonTab ? m_pRibbonTab->GetGroups() : nullptr) {
        for (int i = 0; i < pGroups->GetCount(); ++i) {
            CQTKRibbonGroup* pGroup = pGroups->GetAt(i);
            CRect rcIntersect;
            // Only visible groups that meet the clip box are drawn, and each of them is given the
            // whole clip box.
            if (pGroup->IsVisible() && rcIntersect.IntersectRect(pGroup->GetRect(), rcClipBox))
                pGroup->Draw(pDC, rcClipBox);
        }
    }
    if (m_pControlScrollGroupsLeft && m_pControlScrollGroupsLeft->IsVisible())
        m_pControlScrollGroupsLeft->Draw(pDC);
    if (m_pControlScrollGroupsRight && m_pControlScrollGroupsRight->IsVisible())
        m_pControlScrollGroupsRight->Draw(pDC);
}

void CQTKRibbonTabPopupToolBar::EnsureVisible(CQTKControl* pControl)
{
    // Only a control that belongs to a group can need scrolling, and only while a scroll button is
    // shown.
    if (pControl == nullptr || pControl->RibbonGroup == nullptr || m_pRibbonTab == nullptr)
        return;
    const BOOL leftVisible = m_pControlScrollGroupsLeft && m_pControlScrollGroupsLeft->IsVisible();
    const BOOL rightVisible = m_pControlScrollGroupsRight && m_pControlScrollGroupsRight->IsVisible();
    if (!leftVisible && !rightVisible)
        return;
    const CRect rcControl = pControl->GetRect();
    // The new position comes from the scroll position the groups have now and the control's
    // horizontal extent within the groups rectangle.
    const int position = ScrollPosToShow(m_pRibbonTab->GetGroups()->GetScrollPos(), rcControl.left, rcControl.right,
                                         GetGroupsRect(), leftVisible, rightVisible);
    // An unchanged position causes no re-layout.
    if (position == m_nGroupsScrollPos)
        return;
    m_nGroupsScrollPos = position;
    OnRecalcLayout();
}

CRect CQTKRibbonTabPopupToolBar::PlaceInWorkArea(const CRect& rcRibbon, const CRect& rcExclude, const CRect& rcWork,
                                                 int nHeight)
{
    // A left edge outside the work area is pulled in, and the width shrinks by the same amount.
    int left = rcRibbon.left;
    int width = rcRibbon.Width();
    if (left < rcWork.left) {
        width -= rcWork.left - left;
        left = rcWork.left;
    }
    // For example, with left 0, width 1030 and a work-area right edge of 1024, the width becomes
    // 1024 - 0 - 4 = 1020.
    if (left + width > rcWork.right)
        width = rcWork.right - left - 4;
    // The popup goes below the excluded rectangle, or above it when it would pass the work area's
    // bottom. For example, an excluded rectangle from 100 to 120 with height 100 and a work-area
    // bottom of 200 gives 220 > 200, so top becomes 0.
    int top = rcExclude.bottom;
    if (top + nHeight > rcWork.bottom)
        top = rcExclude.top - nHeight;
    return CRect(left, top, left + width, top + nHeight);
}

CSize CQTKRibbonTabPopupToolBar::CalcLayoutSize(int, DWORD)
{
    // Without a ribbon, a tab copy or a ribbon window, the size is zero.
    if (m_pRibbonBar == nullptr || m_pRibbonTab == nullptr || m_pRibbonBar->GetSafeHwnd() == nullptr)
        return CSize(0, 0);
    CRect rcRibbon;
    m_pRibbonBar->GetWindowRect(&rcRibbon);
    CRect rcTab = m_pRibbonTab->GetRect();
    m_pRibbonBar->ClientToScreen(&rcTab);
    // The work area is that of the monitor holding the tab in screen coordinates.
    const CRect rcWork(MonitorApiInstance()->GetWorkAreaOfRect(rcTab));
    const CRect rc = PlaceInWorkArea(rcRibbon, ExcludeRect, rcWork, m_pRibbonBar->GetGroupsHeight());
    // Placement takes the popup point as it stands (CalcPopupRect below).
    PopupPoint = rc.TopLeft();

    // The guard, the DC and the control measurement all last until the return.
    LayoutGuard guard(this);
    PopupLayoutDC dc(this);
    RefreshOwnControls(this);
    // The groups rectangle is in popup client coordinates, starting at 0,0 and as large as the
    // popup.
    m_rcGroups.SetRect(0, 0, rc.Width(), rc.Height());
    // The groups sit inside DPI-scaled margins of 4, 3, 6 and 3 pixels (left, top, right, bottom).
    const CRect rcMargins(DpiScaleHorizontal(4), DpiScaleVertical(3), DpiScaleHorizontal(6), DpiScaleVertical(3));
    m_pRibbonTab->GetGroups()->Layout(dc.get(), m_rcGroups.Width(), 0, rcMargins);
    return rc.Size();
}

BOOL CQTKRibbonTabPopupToolBar::NavigateControls(int nCode)
{
    // Key tips are destroyed on every code except Escape.
    if (nCode != QTK_NAVIGATE_ESCAPE)
        DestroyKeyboardTips();
    // Spatial navigation among the groups gets the first try.
    if (QTKRibbonNavigateSpatially(this, nCode))
        return TRUE;
    // The ribbon always tracks while its tab popup is open, so tracking says nothing about how
    // the user got here; its keyboard-entry flag does. Opened by the mouse, Escape leaves the whole
    // popup chain: stepping back to the tab strip would leave the ribbon holding the keyboard with
    // nothing shown to say so. From the keyboard it steps back one level, as any popup does.
    if (nCode == QTK_NAVIGATE_ESCAPE && m_pRibbonBar && !m_pRibbonBar->KeyboardSelection) {
        CQTKCommandBars::CloseTrackedPopups(FindCommandBars());
        return TRUE;
    }
    return CQTKPopupToolBar::NavigateControls(nCode);
}

CRect CQTKRibbonTabPopupToolBar::CalcPopupRect(int x, int y, int cx, int cy)
{
    // No adjustment is made, so the placement from CalcLayoutSize stands.
    return CRect(x, y, x + cx, y + cy);
}

void CQTKRibbonTabPopupToolBar::Scroll(int nDirection)
{
    // A group popup that closes tells the site, which may take the ribbon away with this popup.
    const CQTKHeldBar self(this);
    // Index -1 closes any open group popup. When self is no longer kept, this popup has gone, and
    // nothing of it is touched afterwards.
    SetPopupIndex(-1, FALSE);
    if (!self.IsKept())
        return;
    DestroyKeyboardTips();
    const int applied = (m_pRibbonTab && m_pRibbonTab->GetGroups()) ? m_pRibbonTab->GetGroups()->GetScrollPos() : 0;
    const int step = DpiScaleHorizontal(QTK_RIBBON_GROUPS_SCROLL_STEP);
    // Direction 1 moves toward 0 and any other value moves the other way, by one DPI-scaled step
    // from the position now applied. Below 0 the position is clamped, so a position smaller than
    // one step goes to 0.
    int position = nDirection == 1 ? applied - step : applied + step;
    if (position < 0)
        position = 0;
    if (position == m_nGroupsScrollPos)
        return;
    m_nGroupsScrollPos = position;
    // The new position is stored before OnRecalcLayout, which lays the groups out again.
    OnRecalcLayout();
}

CRect CQTKRibbonTabPopupToolBar::GetGroupsRect() const
{
    return m_rcGroups;
}

CQTKRibbonGroup* CQTKRibbonTabPopupToolBar::HitTestGroup(CPoint point) const
{
    // A point outside the groups rectangle gives null before the groups are hit-tested.
    if (!m_rcGroups.PtInRect(point) || m_pRibbonTab == nullptr || m_pRibbonTab->GetGroups() == nullptr)
        return nullptr;
    return m_pRibbonTab->GetGroups()->HitTest(point);
}

void CQTKRibbonTabPopupToolBar::OnMouseMove(UINT nFlags, CPoint point)
{
    // Highlighting happens only when allowed; the base handler runs for every move.
    if (CanHighlightGroups())
        HighlightGroup(HitTestGroup(point));
    CQTKPopupToolBar::OnMouseMove(nFlags, point);
}

void CQTKRibbonTabPopupToolBar::OnMouseLeave()
{
    // Leaving the popup always clears the highlight before the base handles it.
    SetHighlightedGroup(nullptr);
    CQTKPopupToolBar::OnMouseLeave();
}

// --- group popup --------------------------------------------------------------------------------

CQTKRibbonGroupPopupToolBar::CQTKRibbonGroupPopupToolBar()
    : m_pRibbonGroup(nullptr), m_pRibbonBar(nullptr), m_pParentGroup(nullptr)
{
    // This default form is what Clone uses: no group, no ribbon, no registration, and the popup is
    // its own owner bar.
    m_pOwnerBar = this;
}

CQTKRibbonGroupPopupToolBar::CQTKRibbonGroupPopupToolBar(CQTKRibbonGroup* pGroup)
    : m_pRibbonGroup(nullptr), m_pRibbonBar(pGroup ? pGroup->GetRibbonBar() : nullptr), m_pParentGroup(pGroup)
{
    m_pOwnerBar = this;
    AttachToRibbonManager(this, m_pRibbonBar);
    if (m_pRibbonBar)
        m_pRibbonBar->AddPopupOfRibbon(this);
    if (pGroup) {
        CQTKRibbonGroup* pCopy = NewOfSameClass(pGroup);
        pCopy->m_pParent = this;
        pCopy->m_pRibbonBar = m_pRibbonBar;
        m_pRibbonGroup = pCopy;
        try {
            // The copy is told it was added before Copy fills it; the catch undoes this with
            // OnRemoved.
            pCopy->OnAdded();
            pCopy->Copy(pGroup);
        } catch (...) {
            // As for the tab popup: never made, so it leaves the ribbon's list here.
            if (m_pRibbonBar)
                m_pRibbonBar->RemovePopupOfRibbon(this);
            m_pHighlightedGroup = nullptr;
            // The pointer is cleared before OnRemoved and the release, as in ForgetPartialCopy.
            m_pRibbonGroup = nullptr;
            pCopy->OnRemoved();
            pCopy->InternalRelease();
            throw;
        }
    }
    CQTKRibbonPaintManager* pRibbonPaintManager = m_pRibbonBar ? m_pRibbonBar->RibbonPaintManager() : nullptr;
    const int captionHeight = pRibbonPaintManager ? pRibbonPaintManager->GroupCaptionHeight : 0;
    // The bottom border leaves room for the group caption strip plus one pixel. At 96 DPI with a
    // caption height of 17, the borders are 2, 2, 3 and 18 (left, top, right, bottom); without a
    // ribbon paint manager the bottom is 1.
    PopupBorders.SetRect(DpiScaleHorizontal(2), DpiScaleVertical(2), DpiScaleHorizontal(3),
                         captionHeight + DpiScaleVertical(1));
    LookLikeRibbon(this, m_pRibbonBar);
}

CQTKRibbonGroupPopupToolBar::~CQTKRibbonGroupPopupToolBar()
{
    if (m_pRibbonBar)
        m_pRibbonBar->RemovePopupOfRibbon(this);
    m_pHighlightedGroup = nullptr;
    if (m_pRibbonGroup) {
        // This is the same teardown order as the constructor's catch block.
        m_pRibbonGroup->OnRemoved();
        m_pRibbonGroup->InternalRelease();
        m_pRibbonGroup = nullptr;
    }
}

void CQTKRibbonGroupPopupToolBar::ForgetRibbon()
{
    m_pRibbonBar = nullptr;
    // Only the group copy holds a ribbon pointer here; there is no groups collection to walk.
    if (m_pRibbonGroup)
        m_pRibbonGroup->m_pRibbonBar = nullptr;
}

BOOL CQTKRibbonGroupPopupToolBar::SetTrackingMode(int nMode, BOOL bSelectFirst, BOOL bKeyboard)
{
    // As for the tab popup: the site hears that the popup closed, and the base reads it after.
    const CQTKHeldBar self(this);
    if (m_pHighlightedGroup)
        SetHighlightedGroup(nullptr);
    return CQTKPopupToolBar::SetTrackingMode(nMode, bSelectFirst, bKeyboard);
}

CSize CQTKRibbonGroupPopupToolBar::GetIconSize()
{
    return m_pRibbonBar ? m_pRibbonBar->GetIconSize() : CQTKPopupToolBar::GetIconSize();
}

CSize CQTKRibbonGroupPopupToolBar::GetButtonSize()
{
    return m_pRibbonBar ? m_pRibbonBar->GetButtonSize() : CQTKPopupToolBar::GetButtonSize();
}

BOOL CQTKRibbonGroupPopupToolBar::IsKeyboardCuesVisible() const
{
    return m_pRibbonBar ? m_pRibbonBar->IsKeyboardCuesVisible() : CQTKPopupToolBar::IsKeyboardCuesVisible();
}

void CQTKRibbonGroupPopupToolBar::DrawCommandBar(CDC* pDC, CRect)
{
    // The paint manager draws both the fill and the group; the clip box is not used.
    if (CQTKRibbonPaintManager* pRibbonPaintManager = RibbonPaintManager())
        pRibbonPaintManager->DrawGroupPopupToolBar(pDC, m_pRibbonGroup);
}

CSize CQTKRibbonGroupPopupToolBar::CalcLayoutSize(int, DWORD)
{
    int width = 0;
    {
        // This scope releases the guard and the DC before the height is worked out.
        LayoutGuard guard(this);
        PopupLayoutDC dc(this);
        RefreshOwnControls(this);
        if (m_pRibbonGroup) {
            // The group is measured and then placed at 0,0 with its own width, between BeginLayout
            // and EndLayout.
            m_pRibbonGroup->BeginLayout(dc.get());
            width = m_pRibbonGroup->CalcWidth(dc.get());
            m_pRibbonGroup->PlaceGroup(width, 0, 0);
            m_pRibbonGroup->EndLayout();
        }
    }
    // The height is 7 less than the ribbon's groups height, and 0 without a ribbon. The width adds
    // the side borders, so a group 120 wide at 96 DPI gives 2 + 3 + 120 = 125.
    const int height = m_pRibbonBar ? m_pRibbonBar->GetGroupsHeight() - 7 : 0;
    return CSize(PopupBorders.left + PopupBorders.right + width, height);
}

BOOL CQTKRibbonGroupPopupToolBar::NavigateControls(int nCode)
{
    if (nCode != QTK_NAVIGATE_ESCAPE)
        DestroyKeyboardTips();
    if (QTKRibbonNavigateSpatially(this, nCode))
        return TRUE;
    return CQTKPopupToolBar::NavigateControls(nCode);
}

CQTKCommandBar* CQTKRibbonGroupPopupToolBar::Clone(BOOL bRecursive)
{
    // The clone starts from the default form, so it joins no ribbon list, and then copies this
    // bar.
    CQTKRibbonGroupPopupToolBar* pClone = new CQTKRibbonGroupPopupToolBar();
    pClone->Copy(this, bRecursive);
    return pClone;
}

// Scrolling does nothing in a group popup.
void CQTKRibbonGroupPopupToolBar::Scroll(int)
{
}

CRect CQTKRibbonGroupPopupToolBar::GetGroupsRect() const
{
    CRect rc(0, 0, 0, 0);
    // Without a window, the rectangle is empty.
    if (GetSafeHwnd())
        ::GetClientRect(GetSafeHwnd(), &rc);
    return rc;
}

CQTKRibbonGroup* CQTKRibbonGroupPopupToolBar::HitTestGroup(CPoint point) const
{
    // Only the one group copy can be hit.
    return (m_pRibbonGroup && m_pRibbonGroup->GetRect().PtInRect(point)) ? m_pRibbonGroup : nullptr;
}

void CQTKRibbonGroupPopupToolBar::OnMouseMove(UINT nFlags, CPoint point)
{
    // While highlighting is allowed, any move highlights the single group, wherever the point
    // lies.
    if (CanHighlightGroups())
        HighlightGroup(m_pRibbonGroup);
    CQTKPopupToolBar::OnMouseMove(nFlags, point);
}

void CQTKRibbonGroupPopupToolBar::OnMouseLeave()
{
    SetHighlightedGroup(nullptr);
    CQTKPopupToolBar::OnMouseLeave();
}

// --- more popup ---------------------------------------------------------------------------------

CQTKRibbonBarMorePopupToolBar::CQTKRibbonBarMorePopupToolBar(CQTKRibbonBar* pRibbonBar) : m_pRibbonBar(pRibbonBar)
{
    AttachToRibbonManager(this, pRibbonBar);
    if (m_pRibbonBar)
        m_pRibbonBar->AddPopupOfRibbon(this);
    // Opening on hover is off, and the borders are 3 DPI-scaled pixels on every side.
    HoverTimerEnabled = FALSE;
    PopupBorders.SetRect(DpiScaleHorizontal(3), DpiScaleVertical(3), DpiScaleHorizontal(3), DpiScaleVertical(3));
}

CQTKRibbonBarMorePopupToolBar::~CQTKRibbonBarMorePopupToolBar()
{
    // The popup leaves the ribbon's list unless the ribbon has already been forgotten.
    if (m_pRibbonBar)
        m_pRibbonBar->RemovePopupOfRibbon(this);
}

void QTKRibbonPopupForgetsRibbon(CQTKCommandBar* pPopup)
{
    // The run-time class picks which pointers to drop; a bar of any other class is left unchanged.
    if (CQTKRibbonTabPopupToolBar* pTabPopup = DYNAMIC_DOWNCAST(CQTKRibbonTabPopupToolBar, pPopup))
        pTabPopup->ForgetRibbon();
    else if (CQTKRibbonGroupPopupToolBar* pGroupPopup = DYNAMIC_DOWNCAST(CQTKRibbonGroupPopupToolBar, pPopup))
        pGroupPopup->ForgetRibbon();
    else if (CQTKRibbonBarMorePopupToolBar* pMorePopup = DYNAMIC_DOWNCAST(CQTKRibbonBarMorePopupToolBar, pPopup))
        pMorePopup->m_pRibbonBar = nullptr;
}

CSize CQTKRibbonBarMorePopupToolBar::GetIconSize()
{
    // Sizes follow the ribbon while it is attached, and the base otherwise.
    return m_pRibbonBar ? m_pRibbonBar->GetIconSize() : CQTKPopupToolBar::GetIconSize();
}

CSize CQTKRibbonBarMorePopupToolBar::GetButtonSize()
{
    return m_pRibbonBar ? m_pRibbonBar->GetButtonSize() : CQTKPopupToolBar::GetButtonSize();
}

void CQTKRibbonBarMorePopupToolBar::DrawBackground(CDC* pDC)
{
    // The theme draws the frame; without a ribbon paint manager, nothing is drawn.
    if (CQTKRibbonPaintManager* pRibbonPaintManager = RibbonPaintManager())
        pRibbonPaintManager->DrawMorePopupToolBarFrame(pDC, this);
}
