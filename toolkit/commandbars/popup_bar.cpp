// The popup bar: its window, opening, layout, hidden controls behind the expand button, the first
// animated paint, shadows, the rounded region and the closing sequence.
#include "toolkit/commandbars/popup_bar.h"

#include "platform/gdi.h"
#include "platform/winapp.h"
#include "toolkit/base/draw_helpers.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/menu_sounds.h"
#include "toolkit/base/registrations.h"
#include "toolkit/base/shadow_manager.h"
#include "toolkit/commandbars/command_bar_manager_reads.h"
#include "toolkit/commandbars/control.h"
#include "toolkit/commandbars/control_popup.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/controls_measure.h"
#include "toolkit/commandbars/mouse_manager.h"
#include "toolkit/commandbars/popup_placement.h"
#include "toolkit/commandbars/target_reference.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/images/tooltip_context.h"

namespace
{
const wchar_t kPopupBarClass[] = L"QTKPopupBar";
const DWORD kPopupStyle = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | 0x100;  // MFS_SYNCACTIVE
// The class library's private floating-status message and its flags.
const UINT kWmFloatStatus = 0x036D;
const DWORD kFsSyncActive = 0x40;
// The toolbar-row layout of popup toolbars: group rows, commit, wrap.
const DWORD kPopupToolbarLayout = 0x142;

// Handed to the placement code, with the popup as context, so it can lay the popup out again at
// another length while choosing a rectangle.
CSize RelayoutWithin(void* context, int nLength)
{
    return static_cast<CQTKPopupBar*>(context)->CalcLayoutSize(nLength, 0);
}

// The kinds that run a drawn animation; any other value shows the popup at once.
bool IsAnimatedKind(int kind)
{
    return kind == qtkAnimateSlide || kind == qtkAnimateUnfold || kind == qtkAnimateFade;
}

// A DC on the popup's window (or the screen before the window exists), released at scope end.
class LayoutDC
{
public:
    // GetDC of a null window gives the screen DC; the CDC is detached before the release, so its
    // destructor never deletes the borrowed handle.
    explicit LayoutDC(HWND hWnd) : m_hWnd(hWnd), m_hDC(::GetDC(hWnd)) { m_dc.Attach(m_hDC); }
    ~LayoutDC()
    {
        m_dc.Detach();
        ::ReleaseDC(m_hWnd, m_hDC);
    }
    CDC* operator->() { return &m_dc; }
    CDC* get() { return &m_dc; }

private:
    HWND m_hWnd;
    HDC m_hDC;
    CDC m_dc;
};
} // namespace

QTK_IMPLEMENT_SERIAL(CQTKPopupBar, CQTKCommandBar, QTK_SERIAL_SCHEMA)
QTK_IMPLEMENT_SERIAL(CQTKPopupToolBar, CQTKPopupBar, QTK_SERIAL_SCHEMA)

BEGIN_MESSAGE_MAP(CQTKPopupBar, CQTKCommandBar)
    ON_WM_MOUSEMOVE()
    ON_MESSAGE(WM_MOUSEACTIVATE, OnMouseActivateMessage)
    ON_WM_LBUTTONDOWN()
    ON_WM_SETCURSOR()
    ON_WM_TIMER()
    ON_WM_NCACTIVATE()
    ON_MESSAGE(WM_NCCREATE, OnNcCreateMessage)
    ON_MESSAGE(kWmFloatStatus, OnFloatStatus)
END_MESSAGE_MAP()

// --- the expand button -----------------------------------------------------------------------

CQTKPopupBar::CControlExpandButton::CControlExpandButton()
{
    Id = QTK_ID_POPUP_EXPAND;
    Flags = qtkFlagNoFocus | qtkFlagManualUpdate | qtkFlagNoMovable | qtkFlagShowPopupBarToolTip;
}

void CQTKPopupBar::CControlExpandButton::Draw(CDC* pDC)
{
    ResolvePaintManager()->DrawSpecialControl(pDC, SpecialPopupExpandButton, this, Parent, TRUE, nullptr);
}

void CQTKPopupBar::CControlExpandButton::Execute()
{
    // Only a popup-bar parent can expand; under any other parent the button does nothing.
    if (CQTKPopupBar* bar = DYNAMIC_DOWNCAST(CQTKPopupBar, Parent))
        bar->ExpandPopup();
}

// --- construction ----------------------------------------------------------------------------

CQTKPopupBar::CQTKPopupBar()
{
    Type = qtkBarTypePopup;
    Position = qtkBarPopup;
    // Used only by popup toolbars; menus take their borders from the paint manager in GetBorders.
    PopupBorders = CRect(DpiScaleHorizontal(2), DpiScaleVertical(4), DpiScaleHorizontal(2), DpiScaleVertical(4));
    // Each scroll part carries its own timer id and owner bar.
    ScrollDown.m_nId = QTK_TIMER_POPUP_SCROLL_DOWN;
    ScrollDown.m_pOwner = this;
    ScrollUp.m_nId = QTK_TIMER_POPUP_SCROLL_UP;
    ScrollUp.m_pOwner = this;
}

CQTKPopupBar::~CQTKPopupBar() = default;

CQTKPopupBar* CQTKPopupBar::CreatePopupBar(CQTKCommandBars* pCommandBars)
{
    CQTKPopupBar* bar = static_cast<CQTKPopupBar*>(RUNTIME_CLASS(CQTKPopupBar)->CreateObject());
    bar->CommandBars = pCommandBars;
    bar->Controls->SetCommandBars(pCommandBars);
    return bar;
}

CQTKPopupToolBar::CQTKPopupToolBar()
{
    // A popup toolbar flows its controls into toolbar rows (normal type) while keeping the popup
    // position, which changes GetBorders and CalcLayoutSize.
    Type = qtkBarTypeNormal;
}

CQTKPopupToolBar* CQTKPopupToolBar::CreatePopupToolBar(CQTKCommandBars* pCommandBars)
{
    CQTKPopupToolBar* bar = static_cast<CQTKPopupToolBar*>(RUNTIME_CLASS(CQTKPopupToolBar)->CreateObject());
    bar->CommandBars = pCommandBars;
    bar->Controls->SetCommandBars(pCommandBars);
    return bar;
}

CSize CQTKPopupToolBar::CalcDynamicLayout(int, DWORD)
{
    // Length and mode are ignored: a popup toolbar always takes its natural size.
    return CalcLayoutSize(0, 0);
}

CQTKCommandBar* CQTKPopupToolBar::Clone(BOOL bRecursive)
{
    CQTKPopupToolBar* bar = static_cast<CQTKPopupToolBar*>(RUNTIME_CLASS(CQTKPopupToolBar)->CreateObject());
    bar->Copy(this, bRecursive);
    return bar;
}

// --- window ----------------------------------------------------------------------------------

BOOL CQTKPopupBar::CreatePopupWindow()
{
    // An existing window is kept, so an open bar can be popped up again without a new window.
    if (m_hWnd && ::IsWindow(m_hWnd))
        return TRUE;
    CQTKCommandBars* manager = FindCommandBars();
    QTKManagerPopupOptions options;
    const BOOL hasOptions = QTKManagerPopupOptionsOf(manager, options);
    // Popups save the bits under them unless the manager's options turn that off; without a
    // manager or options they always do.
    const UINT classStyle = (!manager || !hasOptions || options.saveBitsPopups) ? (CS_DBLCLKS | CS_SAVEBITS) : CS_DBLCLKS;
    RegisterToolkitWindowClass(AfxGetInstanceHandle(), kPopupBarClass, classStyle, nullptr, nullptr);

    CWnd* site = ResolveSiteWindow();
    DWORD exStyle = WS_EX_TOOLWINDOW;
    // With manager options their right-to-left flag decides; otherwise the image manager's setting
    // or the site window's own layout.
    if (manager && hasOptions) {
        if (options.rightToLeftLayout)
            exStyle |= WS_EX_LAYOUTRTL;
    } else {
        CQTKImageManager* images = ResolveImageManager();
        const BOOL siteRtl = site && site->m_hWnd && (::GetWindowLongW(site->m_hWnd, GWL_EXSTYLE) & WS_EX_LAYOUTRTL);
        if ((images && images->IsRightToLeft(nullptr)) || siteRtl)
            exStyle |= WS_EX_LAYOUTRTL;
    }
    // An empty rectangle: Popup sizes, places and shows the window later.
    return CreateEx(exStyle, kPopupBarClass, Title, kPopupStyle, CRect(0, 0, 0, 0), site, 0);
}

BOOL CQTKPopupBar::DestroyWindow()
{
    if (!m_hWnd)
        return FALSE;
    // Timers and shadows are removed while the handle is still valid.
    StopScrollTimers();
    if (CQTKPaintManager* paintManager = ResolvePaintManager())
        if (paintManager->m_pShadowManager)
            paintManager->m_pShadowManager->RemoveShadowsOf(m_hWnd);
    // A hosted window belongs to the application: it outlives the popup as a child of the site.
    CWnd* site = ResolveSiteWindow();
    HWND child = ::GetWindow(m_hWnd, GW_CHILD);
    while (child) {
        // The next sibling is read before SetParent moves this child away, which would break the
        // walk.
        HWND next = ::GetWindow(child, GW_HWNDNEXT);
        ::ShowWindow(child, SW_HIDE);
        ::SetParent(child, site ? site->m_hWnd : nullptr);
        child = next;
    }
    return CQTKCommandBar::DestroyWindow();
}

// --- simple bar operations -------------------------------------------------------------------

void CQTKPopupBar::DelayRedraw()
{
    Redraw(nullptr, TRUE);
}

BOOL CQTKPopupBar::IsVisible() const
{
    return m_hWnd && ::IsWindow(m_hWnd) && ::IsWindowVisible(m_hWnd);
}

CQTKCommandBar* CQTKPopupBar::GetParentCommandBar() const
{
    // The bar holding the control this popup hangs from; a point popup has none.
    return ParentControl ? ParentControl->GetParent() : nullptr;
}

BOOL CQTKPopupBar::IsPopupBar() const
{
    return TRUE;
}

CRect CQTKPopupBar::GetBorders()
{
    if (Type == qtkBarTypeNormal)
        return PopupBorders;
    return ResolvePaintManager()->GetCommandBarBorders(this);
}

int CQTKPopupBar::GetResizeGripperMode() const
{
    return ResizeKind;
}

CSize CQTKPopupBar::CalcDynamicLayout(int nLength, DWORD dwMode)
{
    return CalcLayoutSize(nLength, dwMode);
}

void CQTKPopupBar::OnControlsChanged()
{
    CQTKCommandBar::OnControlsChanged();
    // Added or removed controls relayout an open, tracking popup, but not during CalcLayoutSize,
    // which itself appends the expand button.
    if (!InLayout && TrackingMode != 0)
        OnRecalcLayout();
}

void CQTKPopupBar::Copy(CQTKCommandBar* pSource, BOOL bRecursive)
{
    // Null or itself does nothing; a source that is not a popup bar gives only the base part.
    if (!pSource || pSource == this)
        return;
    CQTKCommandBar::Copy(pSource, bRecursive);
    CQTKPopupBar* source = DYNAMIC_DOWNCAST(CQTKPopupBar, pSource);
    if (!source)
        return;
    // "DoubleGripper" belongs to the target's own look and stays as it was.
    TearOffPopup = source->TearOffPopup;
    TearOffCaption = source->TearOffCaption;
    TearOffId = source->TearOffId;
    TearOffWidth = source->TearOffWidth;
    ShowShadow = source->ShowShadow;
    PopupBorders = source->PopupBorders;
    ContextMenu = source->ContextMenu;
}

CQTKCommandBar* CQTKPopupBar::Clone(BOOL bRecursive)
{
    return CQTKCommandBar::Clone(bRecursive);
}

int CQTKPopupBar::GetDefaultItem(BOOL bByPosition) const
{
    for (int i = 0; i < ControlCount(); ++i) {
        CQTKControl* control = ControlAt(i);
        // Only controls this bar owns and that are visible count; the answer is an index or an id
        // by bByPosition, -1 when none has DefaultItem.
        if (control->GetParent() == this && control->IsVisible() && control->DefaultItem)
            return bByPosition ? i : control->GetID();
    }
    return -1;
}

void CQTKPopupBar::UnlockRedraw()
{
    // Only the unlock that brings the count to zero repaints, and only if a redraw was asked for
    // meanwhile; unlocking at zero does nothing.
    if (RedrawLock > 0 && --RedrawLock == 0 && (UpdateFlags & qtkUpdateRedraw))
        Redraw(nullptr, TRUE);
}

// --- opening ---------------------------------------------------------------------------------

BOOL CQTKPopupBar::PopupAt(int x, int y, LPCRECT lprcExclude)
{
    // With no parent control UpdateExcludeRect leaves this point alone, so Popup places the popup
    // here.
    PopupPoint = CPoint(x, y);
    // A point popup without exclusion must not keep the one of an earlier opening.
    ExcludeRect = lprcExclude ? CRect(*lprcExclude) : CRect(0, 0, 0, 0);
    return Popup(nullptr, FALSE);
}

BOOL CQTKPopupBar::Popup(CQTKControl* pControl, BOOL bSelectFirst)
{
    // The owner hears of the opening and the selection: it may let this popup or its control go
    // while the opening goes on.
    CQTKTargetReference keep(this);
    CQTKTargetReference holdControl(pControl);
    // Set before the window is made, so GetParentCommandBar and the exclusion below use the new
    // control.
    ParentControl = pControl;
    if (!CreatePopupWindow())
        return FALSE;
    if (ToolTipContext)
        ToolTipContext->DeactivateToolTip();
    // Held through the opening so layout and update passes do not paint a half-built popup; every
    // return after this point unlocks once.
    ++RedrawLock;

    if (CWnd* owner = ResolveOwnerWindow())
        if (owner->m_hWnd && ::IsWindow(owner->m_hWnd))
            ::SendMessageW(owner->m_hWnd, QTK_WM_POPUP_OPENING, 0, (LPARAM)this);

    TearOffHot = FALSE;
    HasHiddenControls = FALSE;
    // Customize mode always shows full menus; otherwise a popup opens expanded only when an
    // earlier one of this run was expanded.
    if (IsCustomizeMode()) {
        Expanded = TRUE;
    } else {
        CQTKMouseManager* mouse = QTKThreadMouseManagerIfAny();
        Expanded = mouse && mouse->MenusExpanded();
    }

    UpdateExcludeRect();
    // Natural length (0) gives the size; CalcPopupRect then fits it on screen beside ExcludeRect.
    const CSize size = CalcLayoutSize(0, 0);
    const CRect rc = CalcPopupRect(PopupPoint.x, PopupPoint.y, size.cx, size.cy);
    UINT flags = SWP_NOACTIVATE | SWP_SHOWWINDOW | SWP_NOOWNERZORDER;
    // A popup already shown keeps its z-order; a new one goes topmost.
    if (::IsWindowVisible(m_hWnd))
        flags |= SWP_NOZORDER;
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, rc.left, rc.top, rc.Width(), rc.Height(), flags);
    ApplyRoundedRegion();

    CQTKCommandBar* parentBar = GetParentCommandBar();
    // When the parent bar's window is gone, perhaps let go by the owner during the notice, the
    // popup has nothing to hang from: it closes and reports failure.
    if (pControl && (!parentBar || !parentBar->m_hWnd || !::IsWindow(parentBar->m_hWnd))) {
        UnlockRedraw();
        DestroyWindow();
        return FALSE;
    }

    SetTrackingMode(1, bSelectFirst, bSelectFirst);
    // The layout above is fresh: a relayout asked for before it is done. One that the update
    // handlers ask for now (a caption or a visibility they change) is not, and the update pass
    // itself lays the popup out again for it.
    UpdateFlags &= ~qtkUpdateRecalcLayout;
    OnIdleUpdateCmdUI(FALSE);

    // Update handlers may have closed the popup; animation, sound and shadows run only if its
    // window survived.
    if (m_hWnd && ::IsWindow(m_hWnd)) {
        CQTKPaintManagerPaintGuard guard;
        AnimatePopup();
        MenuSoundPlayerInstance()->Play(MenuSoundPlayer::SoundMenuPopup);
        UpdatePopupShadows();
    }
    // The result is whether the window still exists after every handler ran.
    const BOOL alive = m_hWnd && ::IsWindow(m_hWnd);
    UnlockRedraw();
    return alive;
}

void CQTKPopupBar::ApplyRoundedRegion()
{
    if (!m_hWnd)
        return;
    // The top-level bar's paint manager gives the corner size, so all popups of a run share one
    // shape; a manager with no rounded corners leaves the window rectangular.
    CQTKPaintManager* paintManager = TopLevelBar()->ResolvePaintManager();
    CSize corner(0, 0);
    if (!paintManager || !paintManager->GetRoundedCornerSize(corner))
        return;
    CRect client;
    ::GetClientRect(m_hWnd, &client);
    // One scaled pixel is added right and bottom because the region leaves out its right and
    // bottom edges.
    HRGN region = ::CreateRoundRectRgn(client.left, client.top, client.right + DpiScaleHorizontal(1),
                                       client.bottom + DpiScaleVertical(1), corner.cx, corner.cy);
    // On success the window owns the region; on failure it is still ours and is deleted.
    if (!::SetWindowRgn(m_hWnd, region, TRUE))
        ::DeleteObject(region);
}

void CQTKPopupBar::UpdatePopupShadows()
{
    CQTKPaintManager* paintManager = ResolvePaintManager();
    // Shadows only for popups in popup position with ShowShadow set, outside customize mode, and
    // only with a shadow manager.
    if (!paintManager || !paintManager->m_pShadowManager || Position != qtkBarPopup || !ShowShadow ||
        IsCustomizeMode() || !m_hWnd)
        return;
    CQTKShadowManager* shadows = paintManager->m_pShadowManager;
    // Old shadows go first, so a moved or resized popup keeps none from its last place.
    shadows->RemoveShadowsOf(m_hWnd);
    // A popup tracked from inside another tracking run lies over that run's menus: its shadows
    // form a group of their own, so that they fall on those menus instead of being cut away where
    // the menus lie (shadows are cut only by the popups of their own group). Its submenus belong
    // to the same nested run, so the group is the top-level popup's.
    const BOOL nestedRun = TopLevelBar()->TrackRecurse;
    // An empty exclusion, as for a point popup, is passed as null.
    shadows->CreateShadowsFor(m_hWnd, ExcludeRect.IsRectEmpty() ? nullptr : &ExcludeRect, nestedRun ? 1 : 0);
}

// --- placement -------------------------------------------------------------------------------

void CQTKPopupBar::UpdateExcludeRect()
{
    CQTKCommandBar* parentBar = GetParentCommandBar();
    if (!ParentControl || !parentBar)
        return;
    const CQTKPopupBar* parentPopup = DYNAMIC_DOWNCAST(CQTKPopupBar, parentBar);
    // The direction comes from the parent control, the right-to-left layout and the parent popup's
    // flags, 0 when the parent bar is not a popup.
    const QTK_POPUP_DIRECTION_INPUT input =
        QTKPopupDirectionInputOf(ParentControl, IsRightToLeft(), parentPopup ? (int)parentPopup->PopupFlags : 0);
    const QTK_POPUP_DIRECTION direction = QTKCalcPopupDirection(input);
    PopupFlags = direction.nPopupFlags;
    // Starts as the control's rectangle in the parent's client coordinates, may be adjusted by the
    // control or its paint manager, then goes to screen coordinates.
    ExcludeRect = ParentControl->GetRect();
    if (direction.bAdjust)
        AdjustExcludeRect(ExcludeRect, direction.bVertical);
    if (parentBar->m_hWnd)
        parentBar->ClientToScreen(&ExcludeRect);
    // Example: an exclusion (100,20)-(180,42) gives (100,42) for a drop-down and (180,20) for a
    // popup opening to the side.
    PopupPoint = (PopupFlags & qtkPopupDropDown) ? CPoint(ExcludeRect.left, ExcludeRect.bottom)
                                                 : CPoint(ExcludeRect.right, ExcludeRect.top);
}

void CQTKPopupBar::AdjustExcludeRect(CRect& rc, BOOL bVertical)
{
    if (!ParentControl)
        return;
    // A popup control's own rule wins; any other control leaves it to its paint manager.
    if (CQTKControlPopup* popup = DYNAMIC_DOWNCAST(CQTKControlPopup, ParentControl))
        popup->AdjustExcludeRect(rc, bVertical);
    else if (CQTKPaintManager* paintManager = ParentControl->ResolvePaintManager())
        paintManager->AdjustExcludeRect(rc, ParentControl, bVertical);
}

CRect CQTKPopupBar::CalcPopupRect(int x, int y, int cx, int cy)
{
    QTKManagerPopupOptions options;
    QTKManagerPopupOptionsOf(FindCommandBars(), options);

    QTK_POPUP_PLACEMENT placement;
    placement.nPopupFlags = (int)PopupFlags;
    placement.rcExclude = ExcludeRect;
    placement.nMaxHeight = MaxHeight;
    placement.bWrapPopups = options.wrapPopups;
    placement.bWrapped = Wrapped;
    placement.nBarType = Type;
    placement.nBarPosition = Position;
    CQTKCommandBar* parentBar = GetParentCommandBar();
    // The parent control's side exclusion is passed, except for a combo box on a bar that is not a
    // popup.
    if (ParentControl && parentBar &&
        !(ParentControl->GetType() == qtkControlComboBox && parentBar->GetType() != qtkBarTypePopup)) {
        CRect side = ParentControl->GetRect();
        AdjustExcludeRect(side, TRUE);
        if (parentBar->m_hWnd)
            parentBar->ClientToScreen(&side);
        placement.bHasSideExclude = TRUE;
        placement.rcSideExclude = side;
    }
    placement.pfnRelayout = &RelayoutWithin;
    placement.pRelayoutContext = this;

    // The placement may change the flags and the exclusion; both are stored back for the next
    // layout and for the shadows.
    const CRect rc = QTKCalcPopupRect(placement, x, y, cx, cy);
    PopupFlags = (DWORD)placement.nPopupFlags;
    ExcludeRect = placement.rcExclude;
    // A rectangle too small for the controls restarts scrolling at the first control with that
    // rectangle's size; otherwise scrolling is turned off.
    if (placement.bScrolling) {
        Scrolling = TRUE;
        FirstVisible = 0;
        const CSize size = rc.Size();
        UpdateScroll(&size, FALSE, FALSE);
    } else {
        Scrolling = FALSE;
    }
    return rc;
}

void CQTKPopupBar::RepositionWithRegion(int cx, int cy)
{
    if (!m_hWnd)
        return;
    // Popup's placing step for a size given by the caller, with the region applied again.
    const CRect rc = CalcPopupRect(PopupPoint.x, PopupPoint.y, cx, cy);
    UINT flags = SWP_NOACTIVATE | SWP_SHOWWINDOW | SWP_NOOWNERZORDER;
    if (::IsWindowVisible(m_hWnd))
        flags |= SWP_NOZORDER;
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, rc.left, rc.top, rc.Width(), rc.Height(), flags);
    ApplyRoundedRegion();
}

// --- layout ----------------------------------------------------------------------------------

CQTKPopupBar::CControlExpandButton* CQTKPopupBar::FindExpandButton() const
{
    for (int i = 0; i < ControlCount(); ++i) {
        CQTKControl* control = ControlAt(i);
        // Matched by id, owner and type, so another control using the id is never taken for the
        // button.
        if (control->GetID() == (int)QTK_ID_POPUP_EXPAND && control->GetParent() == this)
            if (CControlExpandButton* button = dynamic_cast<CControlExpandButton*>(control))
                return button;
    }
    return nullptr;
}

CSize CQTKPopupBar::CalcLayoutSize(int nLength, DWORD)
{
    // A control may tell its owner of its new size (a selector resets its grid); the owner may let
    // this popup go meanwhile.
    CQTKTargetReference keep(this);
    // Blocks OnRecalcLayout and OnControlsChanged from relayouting while this runs; cleared at the
    // end.
    InLayout = TRUE;
    CQTKPaintManager* paintManager = ResolvePaintManager();
    // Before the window exists m_hWnd is null and the screen DC is measured with.
    LayoutDC dc(m_hWnd);
    CFont* font = paintManager->GetCommandBarFont(this);
    HGDIOBJ oldFont = (font && font->m_hObject) ? ::SelectObject(dc->m_hDC, font->m_hObject) : nullptr;

    CRect borders = GetBorders();
    int gripper = 0;
    // The gripper's height comes from a draw call with an empty rectangle and is added to the top
    // border.
    if (TearOffPopup) {
        gripper = paintManager->DrawTearOffGripper(dc.get(), CRect(0, 0, 0, 0), FALSE, FALSE).cy;
        borders.top += gripper;
    }

    CSize size(0, 0);
    // Popup toolbars flow their controls into rows with the fixed mode and have no resize gripper.
    if (Type == qtkBarTypeNormal) {
        RefreshShortcutTexts();
        DWORD mode = kPopupToolbarLayout;
        Controls->CalcDynamicSize(size, dc.get(), MRUWidth, mode, borders, 0);
        TearOffGripperRect = CRect(borders.left, borders.top - gripper, size.cx - borders.right, borders.top);
        ResizeGripperRect.SetRectEmpty();
    } else {
        // For menus the first gallery decides the resize gripper: kind 2 takes 8 scaled pixels at
        // the bottom, any other nonzero kind 11, none takes 0.
        ResizeKind = 0;
        for (int i = 0; i < ControlCount(); ++i)
            if (ControlAt(i)->GetType() == qtkControlGallery) {
                ResizeKind = ControlAt(i)->IsCustomizeResizeAllowed();
                break;
            }
        const int resizeGrip = ResizeKind == 0 ? 0 : DpiScaleVertical(ResizeKind == 2 ? 8 : 11);
        borders.bottom += resizeGrip;

        // Only a full layout (nLength 0) measures dynamic parts and decides again which controls
        // hide; a relayout at a length from the placement code reuses those results.
        if (nLength == 0) {
            if (Controls)
                QTKMeasureDynamicParts(Controls, 0, FALSE, this);
            UpdateHiddenControls();
            RefreshShortcutTexts();
        }

        CControlExpandButton* expand = FindExpandButton();
        int expandHeight = 0;
        if (HasHiddenControls) {
            // Made once and appended; later layouts find it through FindExpandButton.
            if (!expand) {
                expand = new CControlExpandButton();
                Controls->AppendControl(expand);
            }
            // The button's height is measured with the button's draw call, then reserved in the
            // bottom border.
            expandHeight = paintManager->DrawSpecialControl(dc.get(), SpecialPopupExpandButton, expand, this, FALSE,
                                                            nullptr).cy;
            borders.bottom += expandHeight;
        }
        // The expand button never takes part in the menu column.
        if (expand)
            expand->SetHideFlags(expand->GetHideFlags() | qtkHideGeneric);

        Controls->CalcPopupSize(size, dc.get(), nLength, MRUWidth, borders);

        // After the column is measured the button is shown again and placed across the top of the
        // strip reserved under the controls.
        if (expand && HasHiddenControls) {
            expand->SetHideFlags(expand->GetHideFlags() & ~qtkHideGeneric);
            const int top = size.cy - borders.bottom;
            expand->SetRect(CRect(borders.left, top, size.cx - borders.right, top + expandHeight));
        }
        TearOffGripperRect = CRect(borders.left, borders.top - gripper, size.cx - borders.right, borders.top);
        const int gripTop = size.cy - borders.bottom;
        ResizeGripperRect = CRect(borders.left, gripTop, size.cx - borders.right, gripTop + resizeGrip);
    }
    if (oldFont)
        ::SelectObject(dc->m_hDC, oldFont);
    InLayout = FALSE;
    return size;
}

void CQTKPopupBar::UpdateHiddenControls()
{
    CQTKCommandBars* manager = FindCommandBars();
    QTKManagerPopupOptions options;
    if (!manager || !QTKManagerPopupOptionsOf(manager, options))
        return;
    // With full menus always on nothing hides and the popup counts as expanded.
    if (options.alwaysShowFullMenus) {
        for (int i = 0; i < ControlCount(); ++i)
            if (ControlAt(i)->GetParent() == this)
                ControlAt(i)->HiddenCommand = FALSE;
        Expanded = TRUE;
        return;
    }
    HasHiddenControls = FALSE;
    // First pass: a rarely used control is a hidden command when it would be visible, and
    // frequentVisible notes any other visible control than the expand button.
    BOOL frequentVisible = FALSE;
    for (int i = 0; i < ControlCount(); ++i) {
        CQTKControl* control = ControlAt(i);
        if (control->GetParent() != this)
            continue;
        const BOOL visible = control->IsVisible(qtkHidePopup | qtkHideExpand);
        if (QTKManagerIsRarelyUsed(manager, control)) {
            control->HiddenCommand = visible;
        } else {
            control->HiddenCommand = FALSE;
            if (control->GetID() != (int)QTK_ID_POPUP_EXPAND && visible)
                frequentVisible = TRUE;
        }
    }
    // Second pass: hidden commands go behind the expand button only while not expanded and while a
    // frequent control stays visible, so a menu of rare commands alone shows whole. Example: [Open
    // frequent, Export rare] hides Export; [Export, Print] both rare shows both.
    for (int i = 0; i < ControlCount(); ++i) {
        CQTKControl* control = ControlAt(i);
        if (control->GetParent() != this)
            continue;
        DWORD hide = control->GetHideFlags() & ~qtkHideExpand;
        if (control->HiddenCommand && !Expanded && frequentVisible) {
            hide |= qtkHideExpand;
            HasHiddenControls = TRUE;
        }
        // Flags are only written when they change.
        if (hide != control->GetHideFlags())
            control->SetHideFlags(hide);
    }
}

void CQTKPopupBar::ExpandPopup()
{
    // Nothing to do once expanded or when nothing is hidden.
    if (Expanded || !HasHiddenControls)
        return;
    if (ToolTipContext)
        ToolTipContext->DeactivateToolTip();
    // The selection that goes is announced to the site, which may let this popup go.
    CQTKTargetReference keep(this);
    // Expanding makes OnRecalcLayout place and animate even for an unchanged rectangle; Expanded
    // set first lets the layout keep the hidden commands shown.
    Expanding = TRUE;
    Expanded = TRUE;
    SetSelected(-1, 0);
    OnRecalcLayout();
    Expanding = FALSE;
    // Later popups of this run open expanded.
    QTKThreadMouseManager()->SetMenusExpanded(TRUE);
}

// --- re-layout of an open popup --------------------------------------------------------------

void CQTKPopupBar::OnRecalcLayout()
{
    // Only an open, tracking popup outside a layout pass relayouts.
    if (InLayout || !m_hWnd || !::IsWindow(m_hWnd) || TrackingMode == 0)
        return;
    // The layout may tell owners of the controls' new sizes, and the site repaints: the popup lives
    // until it is placed again.
    CQTKTargetReference keep(this);
    RefreshShortcutTexts();
    UpdateExcludeRect();
    const CSize size = CalcLayoutSize(0, 0);
    const CRect rc = CalcPopupRect(PopupPoint.x, PopupPoint.y, size.cx, size.cy);
    CRect current;
    GetWindowRect(&current);
    // An unchanged rectangle only repaints, unless the popup is expanding.
    if (!Expanding && rc == current) {
        Redraw(nullptr, TRUE);
        return;
    }
    CQTKCommandBars* manager = FindCommandBars();
    // Keyboard tips shown before are destroyed here and made again by a posted keyboard-tips timer
    // message once the popup stands in its new place.
    const BOOL tipsShown = QTKManagerKeyboardTipLevel(manager, this) != 0;
    if (tipsShown)
        DestroyKeyboardTips();
    CQTKPaintManager* paintManager = ResolvePaintManager();
    if (paintManager->m_pShadowManager)
        paintManager->m_pShadowManager->RemoveShadowsOf(m_hWnd);

    const int kind = AnimationType();
    // The grown area of the screen is captured with the old popup still on it, then the popup
    // hides and the site repaints. The window moves without drawing and the capture is copied into
    // it. The paint manager then animates from there to the fully drawn bar, growing down or up by
    // growDown.
    if (Expanding && IsAnimatedKind(kind)) {
        CQTKPaintManagerPaintGuard guard;
        const BOOL growDown = current.bottom < rc.bottom;
        // The screen under the grown popup, as it looks now (the old popup on top).
        HDC screen = ::GetDC(nullptr);
        HDC captureDC = ::CreateCompatibleDC(screen);
        HBITMAP capture = ::CreateCompatibleBitmap(screen, rc.Width(), rc.Height());
        HGDIOBJ oldCapture = ::SelectObject(captureDC, capture);
        ::BitBlt(captureDC, 0, 0, rc.Width(), rc.Height(), screen, rc.left, rc.top, SRCCOPY);
        ::ReleaseDC(nullptr, screen);

        ::ShowWindow(m_hWnd, SW_HIDE);
        if (CWnd* site = ResolveSiteWindow())
            if (site->m_hWnd)
                ::UpdateWindow(site->m_hWnd);
        ::SetWindowPos(m_hWnd, nullptr, rc.left, rc.top, rc.Width(), rc.Height(),
                       SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW | SWP_NOOWNERZORDER | SWP_NOREDRAW);
        paintManager->SetCommandBarRegion(this);
        ApplyRoundedRegion();
        {
            CWindowDC windowDC(this);
            ::BitBlt(windowDC.m_hDC, 0, 0, rc.Width(), rc.Height(), captureDC, 0, 0, SRCCOPY);
            CDC buffer;
            buffer.Attach(::CreateCompatibleDC(windowDC.m_hDC));
            HBITMAP image = ::CreateCompatibleBitmap(windowDC.m_hDC, rc.Width(), rc.Height());
            HGDIOBJ oldImage = ::SelectObject(buffer.m_hDC, image);
            DrawCommandBar(&buffer, CRect(0, 0, rc.Width(), rc.Height()));
            paintManager->AnimateExpanding(this, &windowDC, &buffer, growDown);
            ::SelectObject(buffer.m_hDC, oldImage);
            ::DeleteObject(image);
            ::DeleteDC(buffer.Detach());
        }
        ::SelectObject(captureDC, oldCapture);
        ::DeleteObject(capture);
        ::DeleteDC(captureDC);
    } else {
        ::SetWindowPos(m_hWnd, nullptr, rc.left, rc.top, rc.Width(), rc.Height(),
                       SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW | SWP_NOOWNERZORDER);
        paintManager->SetCommandBarRegion(this);
        ApplyRoundedRegion();
    }
    if (Expanding)
        MenuSoundPlayerInstance()->Play(MenuSoundPlayer::SoundMenuPopup);

    UpdatePopupShadows();
    // The parent control's shadow follows, as the popup beside it moved.
    if (CQTKControlPopup* parent = DYNAMIC_DOWNCAST(CQTKControlPopup, ParentControl))
        parent->UpdateShadow();
    Redraw(nullptr, TRUE);
    Expanding = FALSE;
    if (tipsShown)
        ::PostMessageW(m_hWnd, WM_TIMER, QTK_TIMER_KEYBOARD_TIPS, 0);
}

// --- animation -------------------------------------------------------------------------------

int CQTKPopupBar::AnimationType() const
{
    CQTKCommandBars* manager = FindCommandBars();
    QTKManagerPopupOptions options;
    if (!manager || !QTKManagerPopupOptionsOf(manager, options))
        return qtkAnimateNone;
    // No animation while the popup hosts child windows.
    if (m_hWnd && ::GetWindow(m_hWnd, GW_CHILD))
        return qtkAnimateNone;
    switch (options.popupAnimation) {
    // Follows the system's menu settings: none when menu animation is off, fade when menu fade is
    // on, unfold otherwise.
    case qtkAnimateSystem: {
        BOOL animation = FALSE;
        if (!::SystemParametersInfoW(SPI_GETMENUANIMATION, 0, &animation, 0) || !animation)
            return qtkAnimateNone;
        BOOL fade = FALSE;
        if (::SystemParametersInfoW(SPI_GETMENUFADE, 0, &fade, 0) && fade)
            return qtkAnimateFade;
        return qtkAnimateUnfold;
    }
    case qtkAnimateRandom:
        switch (rand() % 3) {
        case 0:
            return qtkAnimateFade;
        case 1:
            return qtkAnimateUnfold;
        default:
            return qtkAnimateSlide;
        }
    // Any other option value is the kind itself.
    default:
        return options.popupAnimation;
    }
}

void CQTKPopupBar::AnimatePopup()
{
    CQTKPaintManagerPaintGuard guard;
    CQTKPaintManager* paintManager = ResolvePaintManager();
    CQTKCommandBar* parentBar = GetParentCommandBar();
    // Without a parent bar a popup may animate; with one, only if that bar's TrackingByMouse was
    // set.
    const BOOL mayAnimate = parentBar ? parentBar->TrackingByMouse : TRUE;
    // Moving along a menu bar animates only the first popup of the run.
    if (parentBar)
        parentBar->TrackingByMouse = FALSE;
    const int kind = AnimationType();
    const BOOL hasChildren = m_hWnd && ::GetWindow(m_hWnd, GW_CHILD);
    // Without animation only the region is set.
    if (!mayAnimate || IsCustomizeMode() || hasChildren || !IsAnimatedKind(kind)) {
        paintManager->SetCommandBarRegion(this);
        return;
    }

    // The parent control and the site repaint first, so the desktop capture below shows them as
    // they are now.
    if (ParentControl && parentBar) {
        ParentControl->RedrawInParent(FALSE);
        if (parentBar->m_hWnd)
            ::UpdateWindow(parentBar->m_hWnd);
    }
    if (CWnd* site = ResolveSiteWindow())
        if (site->m_hWnd)
            ::UpdateWindow(site->m_hWnd);

    CRect client;
    GetClientRect(&client);
    CRect window;
    GetWindowRect(&window);
    CClientDC dc(this);
    CDC buffer;
    buffer.Attach(::CreateCompatibleDC(dc.m_hDC));
    HBITMAP image = ::CreateCompatibleBitmap(dc.m_hDC, client.Width(), client.Height());
    HGDIOBJ oldImage = ::SelectObject(buffer.m_hDC, image);
    DrawCommandBar(&buffer, client);

    // The popup starts as the screen it covers, so the effect grows out of the desktop.
    HDC desktop = ::GetDC(nullptr);
    // The DC's layout is off for the copy, so a right-to-left popup does not mirror the screen
    // image, then restored.
    const DWORD layout = ::GetLayout(dc.m_hDC);
    ::SetLayout(dc.m_hDC, 0);
    ::BitBlt(dc.m_hDC, 0, 0, client.Width(), client.Height(), desktop, window.left, window.top, SRCCOPY);
    ::SetLayout(dc.m_hDC, layout);
    ::ReleaseDC(nullptr, desktop);

    paintManager->SetCommandBarRegion(this);
    paintManager->Animate(&dc, &buffer, client, kind);

    ::SelectObject(buffer.m_hDC, oldImage);
    ::DeleteObject(image);
    ::DeleteDC(buffer.Detach());
    ::ValidateRect(m_hWnd, nullptr);
}

// --- drawing ---------------------------------------------------------------------------------

void CQTKPopupBar::DrawCommandBar(CDC* pDC, CRect rcClipBox)
{
    CQTKCommandBar::DrawCommandBar(pDC, rcClipBox);
    CQTKPaintManager* paintManager = ResolvePaintManager();
    // Scroll arrows are drawn over the base drawing, 2 scaled pixels inside their boxes; an empty
    // part is skipped.
    if (Scrolling) {
        const PopupScrollPart* parts[] = {&ScrollDown, &ScrollUp};
        for (const PopupScrollPart* part : parts) {
            if (::IsRectEmpty(&part->m_rc))
                continue;
            CRect box = part->m_rc;
            box.DeflateRect(DpiScaleHorizontal(2), DpiScaleVertical(2));
            CQTKPaintManager::PaintSymbol(pDC, part == &ScrollDown ? 77 : 76, box, paintManager->LookupColor(17));
        }
    }
    // The tear-off gripper is drawn only when the popup has controls.
    if (TearOffPopup && ControlCount() > 0)
        paintManager->DrawTearOffGripper(pDC, TearOffGripperRect, TearOffHot, TRUE);
    if (!ResizeGripperRect.IsRectEmpty() && ResizeKind != 0)
        paintManager->DrawPopupResizeGripper(pDC, ResizeGripperRect, ResizeKind);
}

// --- tracking and selection ------------------------------------------------------------------

BOOL CQTKPopupBar::SetTrackingMode(int nMode, BOOL bSelectFirst, BOOL bKeyboard)
{
    // Leaving tracking tells the owners of the selection, the parent bar and the site, any of which
    // may let this popup go: it lives until it has closed.
    CQTKTargetReference keep(this);
    // A change the base refuses stops here with nothing else done.
    if (!CQTKCommandBar::SetTrackingMode(nMode, bSelectFirst, bKeyboard))
        return FALSE;
    CWnd* site = ResolveSiteWindow();
    if (nMode != 0) {
        // Raises the system menu-popup start and end events for accessibility clients.
        RaiseWinEvent(EVENT_SYSTEM_MENUPOPUPSTART, m_hWnd, OBJID_MENU, CHILDID_SELF);
    } else {
        RaiseWinEvent(EVENT_SYSTEM_MENUPOPUPEND, m_hWnd, OBJID_MENU, CHILDID_SELF);
        // m_bDestroying keeps a call coming back during DestroyWindow from destroying twice.
        if (m_hWnd && !m_bDestroying) {
            m_bDestroying = TRUE;
            DestroyWindow();
            m_bDestroying = FALSE;
        }
        // A popup that closes on its own (Escape in a submenu) closes it in the parent too, so that
        // the item it hung from is drawn closed and opens it again; the selection stays where the
        // user left it. The parent's call back into this bar finds it idle already.
        if (CQTKCommandBar* parent = GetParentCommandBar())
            if (parent->PopupIndex >= 0 && parent->ControlAt(parent->PopupIndex) == ParentControl)
                parent->SetPopupIndex(-1, FALSE);
        // The site is told by a synchronous message once the window is gone.
        if (site && site->m_hWnd && ::IsWindow(site->m_hWnd))
            ::SendMessageW(site->m_hWnd, QTK_WM_POPUP_CLOSED, 0, (LPARAM)this);
        ::Sleep(1);
        // Cleared last, since the parent check above needs GetParentCommandBar, which goes through
        // this control.
        ParentControl = nullptr;
    }
    if (site && site->m_hWnd && ::IsWindow(site->m_hWnd))
        ::UpdateWindow(site->m_hWnd);
    return TRUE;
}

BOOL CQTKPopupBar::SetSelected(int nSelected, int nKeyboard)
{
    // The selection notice may let this popup go; its scrolling and timers follow it.
    CQTKTargetReference keep(this);
    const BOOL changed = CQTKCommandBar::SetSelected(nSelected, nKeyboard);
    // Only a real change on a living popup scrolls and handles the expand timer.
    if (!changed || !m_hWnd || !::IsWindow(m_hWnd))
        return changed;
    ScrollSelectedIntoView();
    CQTKControl* selected = ControlAt(SelectedIndex);
    // Resting on the expand button by mouse (nKeyboard 0) starts the delayed expansion when the
    // manager's options ask for it; any other selection kills that timer.
    if (selected && selected->GetID() == (int)QTK_ID_POPUP_EXPAND && nKeyboard == 0) {
        QTKManagerPopupOptions options;
        if (QTKManagerPopupOptionsOf(FindCommandBars(), options) && options.showFullMenusAfterDelay)
            SetTimer(QTK_TIMER_POPUP_EXPAND, QTK_POPUP_EXPAND_DELAY, nullptr);
    } else {
        KillTimer(QTK_TIMER_POPUP_EXPAND);
    }
    return changed;
}

int CQTKPopupBar::OnHookKeyDown(UINT nChar, LPARAM lParam)
{
    // A gripper loop reads its keys (Esc) from the queue itself: let them through.
    if ((TearOffDragging || GripperResizing) && ::GetCapture() == m_hWnd)
        return 2;
    // Down arrow with hidden controls expands when Ctrl is held or when no visible control follows
    // the selection (next is -1 or not after it), and reports 1.
    if (nChar == VK_DOWN && HasHiddenControls && Controls) {
        const BOOL ctrl = (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
        const int next = Controls->FindNextVisibleIndex(SelectedIndex, +1);
        if (ctrl || next < 0 || next <= SelectedIndex) {
            ExpandPopup();
            return 1;
        }
    }
    return CQTKCommandBar::OnHookKeyDown(nChar, lParam);
}

// --- messages --------------------------------------------------------------------------------

void CQTKPopupBar::OnMouseMove(UINT nFlags, CPoint point)
{
    // A menu with a nested popup opened over it (a recursive context menu) stays as it is.
    if (TrackingLockCount > 0)
        return;
    // The pointer inside this popup rests on the item that opened it: the parent bar selects that
    // item again, so that an item the pointer crossed on its way here cannot close this popup
    // when its hover time runs out.
    CRect client;
    GetClientRect(&client);
    if (CQTKCommandBar* parent = GetParentCommandBar(); parent && client.PtInRect(point)) {
        // The selection is announced to the site, whose handler may close this popup or let it go
        // (it lives to the end of this message, which its window holds): a popup closed, taken
        // away or let go by its last owner tracks nothing more.
        const LetGoMark mark = MarkLetGo();
        parent->SetSelected(ParentControl->GetIndex(), 0);
        if (IsLetGoSince(mark))
            return;
    }
    if (Scrolling && TrackScrollParts(point))
        SetSelected(-1, 0);
    TrackTearOffGripper(point);
    CQTKCommandBar::OnMouseMove(nFlags, point);
}

LRESULT CQTKPopupBar::OnMouseActivateMessage(WPARAM, LPARAM)
{
    // Clicks never activate the popup, so the window that has the focus keeps it.
    return MA_NOACTIVATE;
}

void CQTKPopupBar::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (OnGripperButtonDown(point))
        return;
    CQTKCommandBar::OnLButtonDown(nFlags, point);
}

BOOL CQTKPopupBar::OnSetCursor(CWnd*, UINT, UINT)
{
    // The resize gripper sets its own cursor; everywhere else the arrow is shown.
    if (SetResizeGripperCursor())
        return TRUE;
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    return TRUE;
}

void CQTKPopupBar::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == QTK_TIMER_POPUP_EXPAND) {
        // Fires once: killed first, then the button expands the popup only if it is still the
        // selection.
        KillTimer(QTK_TIMER_POPUP_EXPAND);
        CQTKControl* selected = ControlAt(SelectedIndex);
        if (selected && selected->GetID() == (int)QTK_ID_POPUP_EXPAND)
            selected->Execute();
        return;
    }
    // Scroll and tear-off timers go to their helpers; the rest goes to the base.
    if (OnScrollTimer(nIDEvent) || OnTearOffTimer(nIDEvent))
        return;
    CQTKCommandBar::OnTimer(nIDEvent);
}

BOOL CQTKPopupBar::OnNcActivate(BOOL bActive)
{
    // Default handling only, without the base bar's handler.
    return (BOOL)DefWindowProc(WM_NCACTIVATE, bActive, 0);
}

LRESULT CQTKPopupBar::OnNcCreateMessage(WPARAM wParam, LPARAM lParam)
{
    return DefWindowProc(WM_NCCREATE, wParam, lParam);
}

LRESULT CQTKPopupBar::OnFloatStatus(WPARAM wParam, LPARAM)
{
    // Nonzero only when the window has the style bit in kPopupStyle and the query carries
    // kFsSyncActive.
    return (GetStyle() & 0x100) && (wParam & kFsSyncActive);
}
