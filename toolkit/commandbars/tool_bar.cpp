// The toolbar: its window switching between child and popup, the docked and floating layouts with
// the chevron and close button, visibility, loading from a toolbar resource, reset and copies.
#include "toolkit/commandbars/tool_bar.h"

#include <algorithm>

#include "platform/frame_wnd.h"
#include "platform/gdi.h"
#include "platform/winapp.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/draw_helpers.h"
#include "toolkit/base/module_handles.h"
#include "toolkit/base/registrations.h"
#include "toolkit/base/resource_manager.h"
#include "toolkit/commandbars/command_bar_manager_reads.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/dock_context.h"
#include "toolkit/commandbars/popup_bar.h"
#include "toolkit/commandbars/target_reference.h"

namespace
{
const wchar_t kToolBarClass[] = L"QTKToolBar";
const DWORD kSyncActive = 0x100;   // MFS_SYNCACTIVE
const DWORD kFloatingStyle = WS_POPUP | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | kSyncActive;
const DWORD kDockedStyle = WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | kSyncActive;

// A DC on the bar's window (the screen before it exists) with the bar font selected, restored and
// released at scope end.
class BarLayoutDC
{
public:
    // m_hDC is initialised from GetDC before the constructor body attaches it to m_dc. Members
    // initialise in declaration order, so m_hWnd and m_hDC must stay declared in that order.
    BarLayoutDC(HWND hWnd, CFont* pFont) : m_hWnd(hWnd), m_hDC(::GetDC(hWnd))
    {
        m_dc.Attach(m_hDC);
        // The old font is kept only when a font with a handle was selected, so the destructor
        // restores it only then. A null or empty CFont leaves the DC's default font, as GetBorders
        // uses it.
        m_hOldFont = (pFont && pFont->m_hObject) ? ::SelectObject(m_hDC, pFont->m_hObject) : nullptr;
    }
    ~BarLayoutDC()
    {
        if (m_hOldFont)
            ::SelectObject(m_hDC, m_hOldFont);
        // Detaching first keeps the CDC member's destructor from deleting a DC that came from
        // GetDC; such a DC is only to be released.
        m_dc.Detach();
        ::ReleaseDC(m_hWnd, m_hDC);
    }
    CDC* get() { return &m_dc; }

private:
    HWND m_hWnd;
    HDC m_hDC;
    CDC m_dc;
    HGDIOBJ m_hOldFont = nullptr;
};

// The controls of the bar (not its own special ones) that the last layout hid for lack of room.
BOOL AnyControlDidNotFit(CQTKControls* pControls)
{
    // The test is equality, not a bit test: a control whose hide flags combine qtkHideWrap with
    // another reason does not count. An empty collection gives FALSE.
    for (int i = 0; i < pControls->GetCount(); ++i)
        if (pControls->ControlAt(i)->GetHideFlags() == qtkHideWrap)
            return TRUE;
    return FALSE;
}
} // namespace

// --- the chevron ------------------------------------------------------------------------------

CQTKToolBar::CControlButtonExpand::CControlButtonExpand()
{
    Type = qtkControlButtonPopup;
    Id = QTK_ID_TOOLBAR_EXPAND;
    Flags = qtkFlagLeftPopup | qtkFlagManualUpdate | qtkFlagNoMovable;
    CQTKPopupBar* popup = CQTKPopupBar::CreatePopupBar(nullptr);
    // The creation reference is dropped once the chevron holds the popup. SetPopupOpen replaces
    // this popup with a fresh one at each opening.
    SetCommandBar(popup);
    popup->InternalRelease();
}

void CQTKToolBar::CControlButtonExpand::SetRect(CRect rc)
{
    // Recomputed each time a layout places the chevron, so Draw shows the overflow state of the
    // last layout. A chevron without a parent reports nothing hidden.
    ControlsHidden = Parent && AnyControlDidNotFit(Parent->GetControls());
    CQTKControlPopup::SetRect(rc);
}

void CQTKToolBar::CControlButtonExpand::Draw(CDC* pDC)
{
    const int kind = (Parent && Parent->GetPosition() == qtkBarFloating) ? SpecialFloatingExpandButton
                                                                          : SpecialExpandButton;
    // A local copy goes to the paint manager, so whatever it does through the pointer leaves
    // ControlsHidden as SetRect left it.
    BOOL hidden = ControlsHidden;
    ResolvePaintManager()->DrawSpecialControl(pDC, kind, this, Parent, TRUE, &hidden);
}

// --- the close button -------------------------------------------------------------------------

CQTKToolBar::CControlButtonHide::CControlButtonHide()
{
    Id = QTK_ID_TOOLBAR_HIDE;
    Flags = qtkFlagNoFocus | qtkFlagManualUpdate | qtkFlagNoMovable;
}

void CQTKToolBar::CControlButtonHide::Draw(CDC* pDC)
{
    ResolvePaintManager()->DrawSpecialControl(pDC, SpecialHideButton, this, Parent, TRUE, nullptr);
}

void CQTKToolBar::CControlButtonHide::Execute()
{
    // Closing goes through SetVisible, which ends tracking, hides the window, re-lays out a docked
    // site and notifies the manager.
    if (Parent)
        Parent->SetVisible(FALSE);
}

// --- construction -----------------------------------------------------------------------------

CQTKToolBar::CQTKToolBar()
{
    // 0x1F is the OR of the four side flags and QTK_BAR_FLAG_FLOAT, so a new toolbar may dock
    // anywhere and float. Overflow goes behind the chevron instead of wrapping.
    Flags = QTK_BAR_FLAG_DOCKING | QTK_BAR_FLAG_HIDE_WRAP;
    // FloatingOrigin falls back to a fixed point when this member has been cleared.
    DockContext = new CQTKDockContext(this);
    // Every constructor registers; repeats are ignored.
    RegisterToolkitWindowClass(AfxGetInstanceHandle(), kToolBarClass, CS_DBLCLKS, nullptr, nullptr);
}

CQTKToolBar::~CQTKToolBar()
{
    delete DockContext;
    DockContext = nullptr;
}

CQTKToolBar::CControlButtonExpand* CQTKToolBar::FindExpandButton() const
{
    // Both the id and the class must match, so a control of another class that reuses the id is
    // skipped. The first match wins.
    for (int i = 0; i < ControlCount(); ++i)
        if (ControlAt(i)->Id == (int)QTK_ID_TOOLBAR_EXPAND)
            if (auto* expand = dynamic_cast<CControlButtonExpand*>(ControlAt(i)))
                return expand;
    return nullptr;
}

CQTKToolBar::CControlButtonHide* CQTKToolBar::FindHideButton() const
{
    for (int i = 0; i < ControlCount(); ++i)
        if (ControlAt(i)->Id == (int)QTK_ID_TOOLBAR_HIDE)
            if (auto* hide = dynamic_cast<CControlButtonHide*>(ControlAt(i)))
                return hide;
    return nullptr;
}

CQTKToolBar::CControlButtonExpand* CQTKToolBar::EnsureExpandButton()
{
    CControlButtonExpand* expand = FindExpandButton();
    if (!expand) {
        // Temporary: a bar part the layout makes when missing is never saved with the controls,
        // or each load would bring back an inert copy beside the new one.
        expand = new CControlButtonExpand();
        // Reset skips controls marked Temporary when it copies the originals back, so the next
        // layout makes the chevron again instead of finding a duplicate.
        Controls->InsertWithId(expand, QTK_ID_TOOLBAR_EXPAND, L"", -1, TRUE);
    }
    // Each layout starts the chevron hidden. Only the branches that decide it is needed switch it
    // to qtkHideNone.
    expand->SetHideFlags(qtkHideGeneric);
    return expand;
}

CQTKToolBar::CControlButtonHide* CQTKToolBar::EnsureHideButton()
{
    CControlButtonHide* hide = FindHideButton();
    if (!hide) {
        hide = new CControlButtonHide();
        Controls->InsertWithId(hide, QTK_ID_TOOLBAR_HIDE, L"", -1, TRUE);
    }
    // Hidden until CalcDynamicLayout places it on a closeable floating bar. CalcDockingLayout
    // hides it again when the bar docks.
    hide->SetHideFlags(qtkHideGeneric);
    return hide;
}

// --- window -----------------------------------------------------------------------------------

BOOL CQTKToolBar::CreateToolBar(CWnd* pParentWnd, BOOL bFloating)
{
    // The window is made only once; later calls just switch it between child and popup.
    // CRect(origin, origin) has zero size, which OnRecalcLayout takes as the first showing.
    if (!m_hWnd || !::IsWindow(m_hWnd)) {
        const CPoint origin = FloatingOrigin();
        QTKManagerPopupOptions options;
        // Right-to-left layout only when a manager's popup options can be read and ask for it;
        // otherwise no extended style.
        const DWORD exStyle =
            (QTKManagerPopupOptionsOf(FindCommandBars(), options) && options.rightToLeftLayout) ? WS_EX_LAYOUTRTL : 0;
        if (!CreateEx(exStyle, kToolBarClass, Title, bFloating ? kFloatingStyle : kDockedStyle,
                      CRect(origin, origin), pParentWnd, 0))
            return FALSE;
        SetDlgCtrlID(0);
        ShowWindow(SW_SHOWNA);
    }
    HWND parent = pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr;
    // The owner is cleared before the style change and set again after it. SetWindowLongPtr with
    // GWLP_HWNDPARENT on a popup sets its owner, not its parent.
    if (bFloating) {
        // A popup keeps no parent; the frame becomes its owner so it follows the frame's z-order.
        if (::GetWindowLongW(m_hWnd, GWL_STYLE) & WS_CHILD)
            ::SetParent(m_hWnd, nullptr);
        ::SetWindowLongPtrW(m_hWnd, GWLP_HWNDPARENT, 0);
        ModifyStyle(WS_CHILD, WS_POPUP | kSyncActive);
        ::SetWindowLongPtrW(m_hWnd, GWLP_HWNDPARENT, (LONG_PTR)parent);
        // A topmost frame would otherwise cover its own floating toolbars. The bar joins the
        // topmost band without moving, sizing or activating.
        if (parent && (::GetWindowLongW(parent, GWL_EXSTYLE) & WS_EX_TOPMOST))
            ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0,
                           SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    } else {
        ModifyStyle(WS_POPUP, WS_CHILD);
        // SetParent is called only when the parent differs, so redocking under the same frame does
        // not reparent.
        if (parent && ::GetParent(m_hWnd) != parent)
            ::SetParent(m_hWnd, parent);
    }
    return TRUE;
}

CPoint CQTKToolBar::FloatingOrigin() const
{
    if (DockContext)
        return DockContext->FloatPos;
    // The default is 100 by 100 logical pixels, scaled for the DPI.
    return CPoint(DpiScaleHorizontal(100), DpiScaleVertical(100));
}

// --- borders and layouts ----------------------------------------------------------------------

CRect CQTKToolBar::GetBorders()
{
    // A floating bar has a fixed border of 3 scaled pixels on each side and no gripper.
    if (Position == qtkBarFloating) {
        const int x = DpiScaleHorizontal(3), y = DpiScaleVertical(3);
        return CRect(x, y, x, y);
    }
    CQTKPaintManager* paintManager = ResolvePaintManager();
    CRect borders = paintManager->GetCommandBarBorders(this);
    // The gripper size comes from the paint manager's gripper call made with FALSE and is added to
    // the left and top borders. A returned size of (8, 0), for instance, widens only the left
    // border, by 8.
    if (HasGripper()) {
        BarLayoutDC dc(m_hWnd, nullptr);
        const CSize gripper = paintManager->DrawCommandBarGripper(dc.get(), this, FALSE);
        borders.left += gripper.cx;
        borders.top += gripper.cy;
    }
    return borders;
}

CSize CQTKToolBar::CalcDockingLayout(int nLength, DWORD dwMode, int nExtra)
{
    CQTKPaintManager* paintManager = ResolvePaintManager();
    BarLayoutDC dc(m_hWnd, paintManager->GetCommandBarFont(this));
    CRect borders = GetBorders();
    // The close button belongs to floating bars; a docked layout always hides it.
    if (CControlButtonHide* hide = FindHideButton())
        hide->SetHideFlags(qtkHideGeneric);
    const BOOL chevronAlways = ChevronAlwaysShown(FALSE);

    CSize size(0, 0);
    DWORD mode = dwMode;
    // With the chevron switched off, the controls get the whole length and no chevron is made.
    if (!ShowExpandButton) {
        Controls->CalcDynamicSize(size, dc.get(), nLength, mode, borders, nExtra);
    } else {
        CControlButtonExpand* expand = EnsureExpandButton();
        BOOL reserve = chevronAlways;
        if (!chevronAlways) {
            Controls->CalcDynamicSize(size, dc.get(), nLength, mode, borders, nExtra);
            // A measuring pass (no QTKLayoutCommit) returns here with the chevron still hidden.
            if (!(dwMode & QTKLayoutCommit)) {
                // Measuring: leave room for the chevron beyond the one-button minimum, so that a
                // bar squeezed to its minimum can still offer its other controls.
                if (Controls->CountVisible() > 1) {
                    CSize minimum(0, 0);
                    DWORD minimumMode = dwMode;
                    // Each pass gets its own copy of dwMode, so nothing one pass does to its mode
                    // argument reaches another.
                    Controls->CalcDynamicSize(minimum, dc.get(), 1, minimumMode, borders, nExtra);
                    if (dwMode & QTKLayoutHorizontalDock)
                        size.cx = std::max((int)size.cx, (int)minimum.cx + DpiScaleHorizontal(11));
                    else
                        size.cy = std::max((int)size.cy, (int)minimum.cy + DpiScaleVertical(11));
                }
                return FinishLayout(size, dwMode);
            }
            // On a committing pass the chevron is kept only when this layout pushed a control out;
            // otherwise the first layout stands.
            reserve = AnyControlDidNotFit(Controls);
            if (!reserve)
                return FinishLayout(size, dwMode);
        }
        // Room for the chevron is reserved on the trailing side, and the controls are laid out
        // again with less space. That second pass may push out more controls than the first.
        if (dwMode & QTKLayoutHorizontalDock)
            borders.right += DpiScaleHorizontal(11);
        else
            borders.bottom += DpiScaleVertical(11);
        mode = dwMode;
        Controls->CalcDynamicSize(size, dc.get(), nLength, mode, borders, nExtra);
        expand->SetHideFlags(qtkHideNone);
        paintManager->DrawSpecialControl(dc.get(), SpecialExpandButton, expand, this, FALSE, &size);
    }
    return FinishLayout(size, dwMode);
}

CSize CQTKToolBar::CalcDynamicLayout(int nLength, DWORD dwMode)
{
    CQTKPaintManager* paintManager = ResolvePaintManager();
    BarLayoutDC dc(m_hWnd, paintManager->GetCommandBarFont(this));
    // The caption height sets both the extra top border and the square size of the close button
    // and chevron.
    const int caption = paintManager->CalcGripperSize(this).cy;
    CRect borders = GetBorders();
    borders.top += DpiScaleVertical(1) + caption;

    CControlButtonHide* hide = Closeable ? EnsureHideButton() : nullptr;
    // A floating chevron appears only under a manager.
    CControlButtonExpand* expand = (ShowExpandButton && FindCommandBars()) ? EnsureExpandButton() : nullptr;

    CSize size(0, 0);
    DWORD mode = dwMode;
    // Popup-type bars are measured as popups, after their shortcut texts are refreshed.
    if (Type == qtkBarTypePopup) {
        RefreshShortcutTexts();
        Controls->CalcPopupSize(size, dc.get(), 0, nLength, borders);
    } else {
        Controls->CalcDynamicSize(size, dc.get(), nLength, mode, borders, 0);
    }

    // The buttons are placed from the right, 3 scaled pixels in. For example, with size.cx 200, a
    // caption of 14 and 100% scaling: x is 197, the close button spans 183 to 197 and the chevron
    // 169 to 183, both from top 3 to 17.
    int x = size.cx - DpiScaleHorizontal(3);
    const int top = DpiScaleVertical(3);
    if (hide) {
        hide->SetHideFlags(qtkHideNone);
        hide->SetRect(CRect(x - caption, top, x, top + caption));
        x -= caption;
        if (CControlButtonExpand* chevron = FindExpandButton())
            chevron->Wrap = TRUE;
    }
    // The chevron needs room left of the close button, plus the always-show option (TRUE when
    // there is no manager).
    if (expand && x - caption > 0 && ChevronAlwaysShown(TRUE)) {
        expand->SetHideFlags(qtkHideNone);
        expand->SetRect(CRect(x - caption, top, x, top + caption));
        expand->Wrap = TRUE;
    }
    return FinishLayout(size, dwMode);
}

CSize CQTKToolBar::FinishLayout(CSize size, DWORD dwMode)
{
    // Only a committing layout consumes the relayout flag and redraws; measuring leaves the flag
    // set for the next commit.
    if ((UpdateFlags & qtkUpdateRecalcLayout) && (dwMode & QTKLayoutCommit)) {
        UpdateFlags &= ~qtkUpdateRecalcLayout;
        Redraw(nullptr, TRUE);
    }
    return size;
}

// --- visibility and re-layout -----------------------------------------------------------------

BOOL CQTKToolBar::IsVisible() const
{
    return Visible;
}

void CQTKToolBar::RecalcSiteLayout()
{
    // With a manager, its frame re-lays out the bars. Otherwise a WM_SIZE carrying the current
    // client size makes the site window run its own layout.
    if (RecalcManagerFrame())
        return;
    CWnd* site = ResolveSiteWindow();
    if (site && site->GetSafeHwnd()) {
        CRect rc;
        ::GetClientRect(site->GetSafeHwnd(), &rc);
        ::SendMessageW(site->GetSafeHwnd(), WM_SIZE, SIZE_RESTORED, MAKELPARAM(rc.Width(), rc.Height()));
    }
}

void CQTKToolBar::OnRecalcLayout()
{
    // InRecalcLayout stops re-entry, since the site's layout can call back into this method.
    if (!m_hWnd || !::IsWindow(m_hWnd) || !IsVisible() || InRecalcLayout)
        return;
    // The site's layout runs its own size handling, and the controls may tell owners of their new
    // sizes: the bar lives until it is laid out.
    CQTKTargetReference keep(this);
    InRecalcLayout = TRUE;
    if (Position != qtkBarFloating) {
        RecalcSiteLayout();
    } else {
        const CSize size = CalcDynamicLayout(-1, QTKLayoutCommit | QTKLayoutUseMRUWidth | 0x02);
        CRect rc;
        GetWindowRect(&rc);
        // The window rect is empty only on the first showing, because the window was created with
        // zero size. If work.right is 1920, rc.left 1800 and size.cx 300, the bar moves left by
        // 180, to 1620.
        if (rc.IsRectEmpty()) {
            // First showing: keep the whole bar inside the work area of the monitor at its corner.
            MonitorApi monitors;
            const CRect work = monitors.GetWorkAreaAtPoint(rc.TopLeft());
            if (rc.left + size.cx > work.right)
                rc.left -= rc.left + size.cx - work.right;
            // A bar above the work area is pulled down to its top edge; otherwise one running past
            // the bottom is lifted by the overflow.
            if (rc.top < work.top)
                rc.top = work.top;
            else if (rc.top + size.cy > work.bottom)
                rc.top -= rc.top + size.cy - work.bottom;
        }
        MoveWindow(rc.left, rc.top, size.cx, size.cy, TRUE);
    }
    InRecalcLayout = FALSE;
    // The redraw runs after both the docked and the floating branch.
    Redraw(nullptr, TRUE);
}

void CQTKToolBar::SetVisible(BOOL bVisible)
{
    // Normalising lets any nonzero value compare equal to TRUE. SetVisible(2) on a visible bar
    // therefore does nothing.
    bVisible = bVisible ? TRUE : FALSE;
    if (Visible == bVisible)
        return;
    // Leaving tracking, the site's layout and the visibility notice may each let the bar go.
    CQTKTargetReference keep(this);
    Visible = bVisible;
    if (m_hWnd && ::IsWindow(m_hWnd)) {
        if (bVisible) {
            ShowWindow(SW_SHOWNA);
            OnRecalcLayout();
        } else {
            // Tracking ends before hiding, so no keyboard or menu tracking stays on a hidden bar.
            SetTrackingMode(0, TRUE, FALSE);
            ShowWindow(SW_HIDE);
            // Only a docked bar frees room in its site. A floating one simply disappears.
            if (IsDocked())
                RecalcSiteLayout();
        }
    }
    // The manager is told even when the bar has no window yet.
    NotifyManagerOfVisibility();
}

// --- loading, reset and copies ----------------------------------------------------------------

BOOL CQTKToolBar::LoadToolBar(UINT nIDResource, BOOL bLoadBitmap)
{
    // The site hears of each control made and may let the bar go meanwhile.
    CQTKTargetReference keep(this);
    // BarID is recorded first, so Reset can reload the same resource when there are no originals.
    BarID = nIDResource;
    const CSize iconSize = IconSize;
    const BOOL loaded = CQTKCommandBar::LoadToolBar(nIDResource, bLoadBitmap);
    // Only a bitmap that was asked for sets the bar's icon size.
    if (!bLoadBitmap)
        IconSize = iconSize;
    // The original controls are snapshotted only after a successful load. IsCustomized compares
    // against them and Reset copies them back.
    if (loaded)
        Controls->CreateOriginalControls();
    return loaded;
}

BOOL CQTKToolBar::IsCustomized() const
{
    if (!IsCustomizable())
        return FALSE;
    CQTKOriginalControls* original = Controls->GetOriginalControls();
    // Having no originals counts as customised.
    return !original || !Controls->IsEqual(original);
}

void CQTKToolBar::Reset(BOOL bAsk)
{
    // Only built-in, customisable bars loaded from a resource can be reset.
    if (!BuiltIn || BarID == 0 || !IsCustomizable())
        return;
    // The question runs a modal loop, the controls made and the reset notice reach the site: any
    // of them may let the bar go.
    CQTKTargetReference keep(this);
    if (bAsk && !ConfirmReset())
        return;
    if (CQTKOriginalControls* original = Controls->GetOriginalControls()) {
        // The AddRef and Release pair keeps the originals alive while RemoveAllControls empties
        // the collection that holds them.
        original->InternalAddRef();
        Controls->RemoveAllControls();
        for (int i = 0; i < original->GetCount(); ++i)
            if (!original->ControlAt(i)->Temporary)
                Controls->InsertCopy(original->ControlAt(i), -1, FALSE);
        original->InternalRelease();
    } else {
        // Without originals, the bar reloads from its resource without the bitmap, which keeps its
        // icon size.
        LoadToolBar(BarID, FALSE);
    }
    if (CWnd* site = ResolveSiteWindow())
        if (site->GetSafeHwnd())
            ::SendMessageW(site->GetSafeHwnd(), QTK_WM_TOOLBAR_RESET, 0, (LPARAM)this);
    // Setting the flag makes the committing layout in OnRecalcLayout redraw the whole bar through
    // FinishLayout.
    UpdateFlags |= qtkUpdateRecalcLayout;
    OnRecalcLayout();
}

BOOL CQTKToolBar::ConfirmReset()
{
    CQTKResourceManager* resources = ResourceManagerInstance();
    CString question;
    question.Format(resources->LoadString(QTK_IDS_TOOLBAR_RESET_QUESTION), (LPCWSTR)Title);
    // The box belongs to the toolbar's frame while it is up.
    CWinThread* thread = AfxGetThread();
    // The thread's main window is swapped for the site frame while the box is up and restored
    // afterwards. Without a frame it stays unchanged.
    CWnd* previousMain = thread ? thread->m_pMainWnd : nullptr;
    CFrameWnd* frame = GetSiteFrame();
    if (thread && frame)
        thread->m_pMainWnd = frame;
    const int answer = resources->MessageBoxInLanguage(question, MB_OKCANCEL | MB_ICONWARNING);
    if (thread)
        thread->m_pMainWnd = previousMain;
    // Only OK counts as agreement; Cancel or closing the box gives FALSE.
    return answer == IDOK;
}

void CQTKToolBar::Copy(CQTKCommandBar* pSource, BOOL bRecursive)
{
    // A null source and a copy onto itself are ignored.
    if (!pSource || pSource == this)
        return;
    CQTKCommandBar::Copy(pSource, bRecursive);
    // The three toolbar flags come across only from another toolbar; other bars supply just the
    // base state.
    if (CQTKToolBar* source = DYNAMIC_DOWNCAST(CQTKToolBar, pSource)) {
        BuiltIn = source->BuiltIn;
        TearOff = source->TearOff;
        Closeable = source->Closeable;
    }
}

CQTKCommandBar* CQTKToolBar::Clone(BOOL bRecursive)
{
    // Clone makes a new bar through the runtime class and fills it by Copy.
    CQTKToolBar* bar = static_cast<CQTKToolBar*>(RUNTIME_CLASS(CQTKToolBar)->CreateObject());
    bar->Copy(this, bRecursive);
    return bar;
}

// --- the add-or-remove entry ------------------------------------------------------------------

CControlButtonCustomize::CControlButtonCustomize() = default;

CQTKControl* CControlButtonCustomize::Clone(BOOL bRecursive)
{
    CControlButtonCustomize* entry =
        static_cast<CControlButtonCustomize*>(RUNTIME_CLASS(CControlButtonCustomize)->CreateObject());
    // The new entry is filled by Copy, like the toolbar's own Clone.
    entry->Copy(this, bRecursive);
    return entry;
}
