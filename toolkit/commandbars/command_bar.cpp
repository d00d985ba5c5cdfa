#include "toolkit/commandbars/command_bar.h"

#include <vector>

#include "toolkit/base/aux_data.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/registrations.h"
#include "toolkit/base/resource_manager.h"
#include "toolkit/commandbars/command_bar_animation.h"
#include "toolkit/commandbars/command_bar_manager_reads.h"
#include "toolkit/commandbars/control.h"
#include "toolkit/commandbars/held_controls.h"
#include "toolkit/commandbars/control_action.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/keyboard_tip_list.h"
#include "toolkit/commandbars/popup_walk.h"
#include "toolkit/commandbars/target_reference.h"
#include "toolkit/commandbars/tool_bar.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/images/tooltip_context.h"

namespace
{
// Asked of the bar's own routing before each control's update; no handler answers it in this
// layer, the ribbon uses it to update its own items.
const UINT kUpdateRoutingProbe = 0xBD11FFFF;

// Toolbar resources: WORD version, width, height, count, then count WORD command ids.
const WORD kResourceTypeToolbar = 241;
struct ToolbarResourceHeader
{
    WORD version;
    WORD width;
    WORD height;
    WORD count;
};

// Reads a toolbar resource into its header and ids; FALSE when it is missing or too short for
// the count it claims.
BOOL ReadToolbarResource(UINT nIDResource, ToolbarResourceHeader& header, std::vector<UINT>& ids)
{
    HMODULE module = ApplicationResourceModule();
    HRSRC resource = ::FindResourceW(module, MAKEINTRESOURCEW(nIDResource), MAKEINTRESOURCEW(kResourceTypeToolbar));
    if (!resource)
        return FALSE;
    const DWORD size = ::SizeofResource(module, resource);
    HGLOBAL loaded = ::LoadResource(module, resource);
    const BYTE* data = loaded ? static_cast<const BYTE*>(::LockResource(loaded)) : nullptr;
    if (!data || size < sizeof(ToolbarResourceHeader))
        return FALSE;
    memcpy(&header, data, sizeof(header));
    if ((size_t)size < sizeof(header) + (size_t)header.count * sizeof(WORD))
        return FALSE;
    const WORD* items = reinterpret_cast<const WORD*>(data + sizeof(header));
    ids.assign(items, items + header.count);
    return TRUE;
}
} // namespace

QTK_IMPLEMENT_SERIAL(CQTKCommandBar, CWnd, QTK_SERIAL_SCHEMA)

BEGIN_MESSAGE_MAP(CQTKCommandBar, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_NCHITTEST()
    ON_WM_TIMER()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_SIZE()
    ON_MESSAGE(WM_PRINTCLIENT, OnPrintClient)
    ON_MESSAGE(WM_NCMOUSEMOVE, OnNcMouseMoveMessage)
    ON_MESSAGE(WM_NCLBUTTONDOWN, OnNcLButtonDownMessage)
    ON_MESSAGE(WM_GETOBJECT, OnGetObject)
    ON_MESSAGE(WM_HELPHITTEST, OnHelpHitTest)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUIMessage)
    ON_MESSAGE(WM_INITIALUPDATE, OnInitialUpdate)
END_MESSAGE_MAP()

CQTKCommandBar::CQTKCommandBar()
{
    CQTKPaintManager::AddRefGlobalInstance();
    EnableAutomation();
    Controls = new CQTKControls();
    Controls->SetParentBar(this);
    Animation = new CQTKCommandBarAnimation(this);
}

CQTKCommandBar::~CQTKCommandBar()
{
    // The window's last messages must still find a whole bar.
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
    // Nothing of the thread's input managers may keep pointing at a bar that is gone; a focused
    // edit gives back its lock on hot tracking.
    QTKInputManagersForgetBar(this);
    QTKManagerForgetKeyboardTipsOf(CommandBars, this);
    if (FocusedEdit)
        QTKMouseManagerChangeLock(-1);
    FocusedEdit = nullptr;
    HookManagerInstance()->DetachClientEverywhere(this);
    if (Controls) {
        Controls->RemoveAllControls();
        Controls->SetParentBar(nullptr);
        Controls->InternalRelease();
        Controls = nullptr;
    }
    SetPaintManager(nullptr);
    SetImageManager(nullptr);
    if (ToolTipContext) {
        ToolTipContext->InternalRelease();
        ToolTipContext = nullptr;
    }
    delete Animation;
    Animation = nullptr;
    CQTKPaintManager::ReleaseGlobalInstance();
}

void CQTKCommandBar::OnFinalRelease()
{
    // One final release destroys the window and deletes the bar. Its window's messages reach
    // owners that may take a reference and give it back (a site told that the popup closed): the
    // count reaching 0 again there starts nothing.
    if (m_bFinalReleasing)
        return;
    // The last reference went in one of the messages of the window's own destruction: destroying
    // it again from there would send its last messages twice. The bar goes once it is gone.
    if (IsWindowGoing()) {
        m_bReleasedWhileGoing = TRUE;
        return;
    }
    m_bFinalReleasing = TRUE;
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
    // Taken again while its window went and kept: the release of that reference ends it.
    if (GetRefCount() > 0) {
        m_bFinalReleasing = FALSE;
        return;
    }
    CWnd::OnFinalRelease();
}

void CQTKTargetReference::Hold(CQTKCommandBar* pBar)
{
    if (!pBar || pBar->GetRefCount() <= 0)
        return;
    m_pTarget = pBar;
    m_pTarget->InternalAddRef();
    m_pHolds = &pBar->LibraryHolds;
    ++*m_pHolds;
}

BOOL CQTKCommandBar::IsLetGoSince(const LetGoMark& mark) const
{
    return RemovalCount != mark.removals || !m_hWnd || !::IsWindow(m_hWnd) ||
           (mark.owned && IsHeldOnlyByLibrary());
}

BOOL CQTKCommandBar::IsWindowGoing() const
{
    return m_nDestroyMessages > 0 || (m_hGoingWindow && m_hGoingWindow == m_hWnd);
}

void CQTKCommandBar::ReleaseIfGone()
{
    if (IsWindowGoing())
        return;
    m_hGoingWindow = nullptr;
    if (!m_bReleasedWhileGoing)
        return;
    // Released while its window went: it goes now, unless a reference was taken since (whose
    // release then ends it).
    m_bReleasedWhileGoing = FALSE;
    if (GetRefCount() > 0)
        return;
    m_bFinalReleasing = TRUE;
    CWnd::OnFinalRelease();
}

LRESULT CQTKCommandBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Every handler of the bar may reach an owner (a notice, a command it runs, a loop that
    // dispatches the thread's messages), and the owner may let the bar go: the bar stays whole to
    // the end of the message and goes when it returns. A bar in its final release is not held
    // again (see target_reference.h).
    if (message != WM_DESTROY && message != WM_NCDESTROY) {
        CQTKTargetReference keep(this);
        return CWnd::WindowProc(message, wParam, lParam);
    }
    if (message == WM_DESTROY) {
        if (!IsWindowGoing())
            m_hGoingWindow = m_hWnd;
        NoteRemoved();
    }
    // The destruction messages are counted, not flagged: a handler that destroys the window again
    // (Windows then sends both messages once more, inside this one) leaves it going until the
    // outermost returns. The count also comes down when a handler throws (the class library's
    // window procedure catches it), so that a bar let go meanwhile is not kept for good.
    struct DestroyMessage
    {
        CQTKCommandBar* bar;
        explicit DestroyMessage(CQTKCommandBar* pBar) : bar(pBar) { ++bar->m_nDestroyMessages; }
        ~DestroyMessage()
        {
            --bar->m_nDestroyMessages;
            bar->ReleaseIfGone();
        }
        DestroyMessage(const DestroyMessage&) = delete;
        DestroyMessage& operator=(const DestroyMessage&) = delete;
    } counted(this);
    CQTKTargetReference keep(this);
    return CWnd::WindowProc(message, wParam, lParam);
}

void CQTKCommandBar::PostNcDestroy()
{
    CWnd::PostNcDestroy();
    // Normally WM_NCDESTROY is still being handled here and its return ends the bar. A handler
    // that threw skipped the class library's part of it, which the library's window procedure
    // then does after the message: the bar, let go meanwhile, goes now.
    ReleaseIfGone();
}

BOOL CQTKCommandBar::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    return CWnd::OnWndMsg(message, wParam, lParam, pResult);
}

CCmdTarget* CQTKCommandBar::GetAccessible()
{
    return this;
}

// --- paint-manager observer ------------------------------------------------------------------

void CQTKCommandBar::SetPaintManager(CQTKPaintManager* pPaintManager)
{
    if (pPaintManager == PaintManager)
        return;
    if (pPaintManager)
        pPaintManager->InternalAddRef();
    if (PaintManager) {
        PaintManager->RemoveObserver(this);
        PaintManager->InternalRelease();
    }
    PaintManager = pPaintManager;
    if (PaintManager)
        PaintManager->AddObserver(this);
}

void CQTKCommandBar::OnPaintManagerDestroyed(CQTKPaintManager* pPaintManager)
{
    if (pPaintManager != PaintManager)
        return;
    PaintManager->RemoveObserver(this);
    PaintManager = nullptr;
}

void CQTKCommandBar::SetImageManager(CQTKImageManager* pImageManager)
{
    if (pImageManager == ImageManager)
        return;
    if (pImageManager)
        pImageManager->InternalAddRef();
    if (ImageManager)
        ImageManager->InternalRelease();
    ImageManager = pImageManager;
}

// --- resolution chains -----------------------------------------------------------------------

CQTKCommandBar* CQTKCommandBar::TopLevelBar() const
{
    const CQTKCommandBar* bar = this;
    while (CQTKCommandBar* parent = bar->GetParentCommandBar())
        bar = parent;
    return const_cast<CQTKCommandBar*>(bar);
}

CQTKCommandBars* CQTKCommandBar::FindCommandBars() const
{
    // A manager deleted while a bar that names it lives on (a popup its window still holds) is no
    // manager of the bar's any more.
    for (const CQTKCommandBar* bar = this; bar; bar = bar->GetParentCommandBar())
        if (bar->CommandBars)
            return QTKIsGoneManager(bar->CommandBars) ? nullptr : bar->CommandBars;
    return nullptr;
}

CQTKPaintManager* CQTKCommandBar::ResolvePaintManager() const
{
    if (PaintManager)
        return PaintManager;
    if (CQTKCommandBars* manager = FindCommandBars())
        if (CQTKPaintManager* managed = QTKManagerPaintManager(manager))
            return managed;
    if (CQTKPaintManager* top = TopLevelBar()->PaintManager)
        return top;
    return CQTKPaintManager::GlobalInstance();
}

CQTKImageManager* CQTKCommandBar::ResolveImageManager() const
{
    if (ImageManager)
        return ImageManager;
    if (CQTKCommandBars* manager = FindCommandBars())
        if (CQTKImageManager* managed = QTKManagerImageManager(manager))
            return managed;
    if (CQTKImageManager* top = TopLevelBar()->ImageManager)
        return top;
    return ImageManagerInstance();
}

CWnd* CQTKCommandBar::ResolveSiteWindow() const
{
    if (CQTKCommandBars* manager = FindCommandBars())
        if (CWnd* site = QTKManagerSiteWindow(manager))
            return site;
    CQTKCommandBar* top = TopLevelBar();
    if (top->SiteWindow)
        return top->SiteWindow;
    if (top->m_hWnd && ::IsWindow(top->m_hWnd)) {
        HWND owner = ::GetWindow(top->m_hWnd, GW_OWNER);
        return CWnd::FromHandle(owner ? owner : ::GetParent(top->m_hWnd));
    }
    return AfxGetMainWnd();
}

CWnd* CQTKCommandBar::ResolveOwnerWindow() const
{
    const CQTKCommandBar* bar = this;
    for (;;) {
        if (bar->OwnerWindow)
            return bar->OwnerWindow;
        if (bar->m_hWnd && ::IsWindow(bar->m_hWnd))
            if (HWND owner = ::GetWindow(bar->m_hWnd, GW_OWNER))
                return CWnd::FromHandle(owner);
        CQTKCommandBar* parent = bar->GetParentCommandBar();
        if (!parent)
            return bar->ResolveSiteWindow();
        bar = parent;
    }
}

BOOL CQTKCommandBar::IsCustomizeMode() const
{
    return QTKManagerIsCustomizeMode(FindCommandBars());
}

BOOL CQTKCommandBar::IsMouseLocked() const
{
    if (NoEditLock)
        return FALSE;
    return QTKMouseManagerLockCount() > 0;
}

BOOL CQTKCommandBar::IsOnDwmFrame() const
{
    return Position == qtkBarTop && QTKManagerDrawsDwmFrame(FindCommandBars());
}

BOOL CQTKCommandBar::IsRightToLeft() const
{
    return m_hWnd && ::IsWindow(m_hWnd) && (GetExStyle() & 0x00402000) != 0;
}

void CQTKCommandBar::SetGripperStyle(BOOL bGripper)
{
    if (bGripper)
        Style |= QTK_BAR_STYLE_GRIPPER;
    else
        Style &= ~QTK_BAR_STYLE_GRIPPER;
}

CFrameWnd* CQTKCommandBar::GetSiteFrame() const
{
    return QTKFrameFromWindow(ResolveSiteWindow());
}

// --- controls --------------------------------------------------------------------------------

CQTKControl* CQTKCommandBar::ControlAt(int nIndex) const
{
    return Controls ? Controls->ControlAt(nIndex) : nullptr;
}

int CQTKCommandBar::ControlCount() const
{
    return Controls ? Controls->GetCount() : 0;
}

BOOL CQTKCommandBar::SetButtons(const UINT* pIds, int nCount)
{
    // The site hears of each control before and after it is made, and may let the bar go.
    CQTKTargetReference keep(this);
    Controls->RemoveAllControls();
    CWnd* site = ResolveSiteWindow();
    HWND siteWnd = site ? site->m_hWnd : nullptr;
    BOOL beginGroup = FALSE;
    for (int i = 0; i < nCount; ++i) {
        if (pIds[i] == 0) {
            // A leading 0 separates nothing.
            beginGroup = ControlCount() > 0;
            continue;
        }
        QTK_CONTROL_CREATION record = {};
        record.nId = pIds[i];
        record.nConstant = 1;
        record.nIndex = i;
        record.pBar = this;
        record.strTitle = Title;
        record.nType = qtkControlButton;
        record.nStyle = 0;
        record.nPosition = -1;
        if (siteWnd)
            ::SendMessageW(siteWnd, QTK_WM_CONTROL_CREATING, 0, (LPARAM)&record);
        CQTKControl* control = nullptr;
        if (record.pControl) {
            control = Controls->InsertWithId(record.pControl, (int)record.nId);
        } else {
            control = Controls->Add(record.nType, (int)record.nId);
            if (control) {
                if (record.nStyle != control->Style) {
                    control->Style = record.nStyle;
                    UpdateFlags |= qtkUpdateRecalcLayout;
                }
                if (record.nType == qtkControlPopup && control->IconId != (int)record.nId) {
                    control->IconId = (int)record.nId;
                    control->RedrawInParent();
                }
            }
        }
        if (!control)
            continue;
        if (beginGroup) {
            control->SetBeginGroup(TRUE);
            beginGroup = FALSE;
        }
        record.pControl = control;
        if (siteWnd)
            ::SendMessageW(siteWnd, QTK_WM_CONTROL_CREATED, 0, (LPARAM)&record);
    }
    return TRUE;
}

BOOL CQTKCommandBar::LoadToolBar(UINT nIDResource, BOOL bLoadBitmap)
{
    // The site hears of each control made, and may let the bar go meanwhile.
    CQTKTargetReference keep(this);
    Controls->RemoveAllControls();
    if (LOWORD(nIDResource) == 0)
        return FALSE;
    ToolbarResourceHeader header = {};
    std::vector<UINT> ids;
    if (!ReadToolbarResource(nIDResource, header, ids))
        return FALSE;
    SetButtons(ids.data(), (int)ids.size());
    BOOL result = TRUE;
    if (bLoadBitmap) {
        CQTKImageManager* images = ResolveImageManager();
        if (!images || !images->SetIconsFromBitmapResource(nIDResource, ids.data(), (int)ids.size(), header.width,
                                                           header.height, 0))
            result = FALSE;
    }
    if (header.width != 16)
        IconSize = CSize(header.width, header.height);
    return result;
}

BOOL CQTKCommandBar::LoadMenu(CMenu* pMenu, BOOL bRemoveAll)
{
    if (!pMenu || !::IsMenu(pMenu->m_hMenu))
        return FALSE;
    // The site hears of each control made, and may let the bar go meanwhile.
    CQTKTargetReference keep(this);
    if (bRemoveAll)
        Controls->RemoveAllControls();
    // The bar imports as its collection does; only the frame's layout comes on top.
    Controls->LoadMenu(pMenu);
    QTKFrameDelayRecalcLayout(QTKParentFrameOf(this));
    return TRUE;
}

BOOL CQTKCommandBar::IsWindowShownWithArea() const
{
    if (!m_hWnd || !::IsWindow(m_hWnd) || !IsVisible() || !::IsWindowVisible(m_hWnd))
        return FALSE;
    CRect rc;
    GetWindowRect(&rc);
    return !rc.IsRectEmpty();
}

// --- tool tips -------------------------------------------------------------------------------

INT_PTR CQTKCommandBar::OnToolHitTest(CPoint point, TOOLINFOW* pTI) const
{
    // No tips while a popup of this bar is open, a control is held down or another bar tracks.
    if ((TrackingMode == 2 && Position != qtkBarPopup) || PopupIndex != -1)
        return -1;
    for (int i = 0; i < ControlCount(); ++i)
        if (ControlAt(i)->GetPressed() != 0)
            return -1;
    if (IsMouseLocked() || QTKMouseManagerTracksOtherBars(this))
        return -1;
    CQTKCommandBars* manager = FindCommandBars();
    const QTKManagerToolTipOptions options = QTKManagerToolTips(manager);
    if (manager && !options.toolTips)
        return -1;

    CQTKControl* control = Controls->ControlFromPoint(point.x, point.y);
    if (!control)
        return -1;
    // A popup gives tips when the manager asks for them there, or when the control asks for its own.
    if (Type == qtkBarTypePopup && !(manager && options.toolTipsInPopups) &&
        !(control->GetFlags() & qtkFlagShowPopupBarToolTip))
        return -1;

    auto storeControl = [pTI, control]() {
        if (pTI && pTI->cbSize == QTK_TOOLINFO_SIZE_EXTENDED && pTI->lParam)
            reinterpret_cast<QTK_TOOLINFO_EXTENSION*>(pTI->lParam)->pControl = control;
    };
    const INT_PTR own = control->OnToolHitTest(point, pTI);
    if (own != -1) {
        if (!pTI || pTI->hwnd != m_hWnd)
            return -1;
        storeControl();
        return own;
    }

    const INT_PTR id = control->GetIconId();
    CString text = control->GetTooltip();
    if (text.IsEmpty())
        return -1;
    // The shortcut goes into the tip only when the manager's option asks for it, and never into
    // a markup tip.
    if (manager && options.shortcutsInToolTips) {
        // The control's own shortcut, else its automatic one refreshed from the manager's table
        // (emptied when the table has none).
        CString shortcut = control->ShortcutText;
        if (shortcut.IsEmpty()) {
            CString fromTable;
            control->ShortcutTextAuto =
                QTKManagerShortcutText(manager, control->GetID(), fromTable) ? fromTable : CString();
            shortcut = control->ShortcutTextAuto;
        }
        if (!shortcut.IsEmpty() && text[0] != L'<') {
            text += L" (";
            text += shortcut;
            text += L")";
        }
    }
    if (pTI) {
        const CString description = control->GetDescription();
        CQTKToolTipContext::InitToolInfoExtended(pTI, m_hWnd, control->GetRect(), id, text, text, description,
                                                 ResolveImageManager());
        storeControl();
    }
    return id != 0 ? id : -1;
}

// --- metrics ---------------------------------------------------------------------------------

CSize CQTKCommandBar::DefaultIconSize(BOOL bLarge) const
{
    return ResolvePaintManager()->DefaultIconSize(bLarge);
}

CSize CQTKCommandBar::GetIconSize()
{
    if (IconSize.cx != 0 || IconSize.cy != 0)
        return IconSize;
    CQTKCommandBars* manager = FindCommandBars();
    if (!manager) {
        FrameMetrics* metrics = FrameMetricsInstance();
        return CSize(metrics->cxSmallIcon, metrics->cySmallIcon);
    }
    const QTKManagerIconOptions options = QTKManagerIconSizes(manager);
    if (Type == qtkBarTypePopup) {
        if (options.popupIconSize.cx != 0 || options.popupIconSize.cy != 0)
            return options.popupIconSize;
        return DefaultIconSize(FALSE);
    }
    CSize size = options.toolbarIconSize;
    if (size.cx == 0 && size.cy == 0)
        size = DefaultIconSize(FALSE);
    if (options.largeIcons && ButtonSize.cx == 0 && ButtonSize.cy == 0) {
        size = options.largeIconSize;
        if (size.cx == 0 && size.cy == 0)
            size = DefaultIconSize(TRUE);
    }
    return size;
}

CSize CQTKCommandBar::GetButtonSize()
{
    if (ButtonSize.cx != 0 || ButtonSize.cy != 0)
        return ButtonSize;
    const CSize icon = GetIconSize();
    return CSize(icon.cx + DpiScaleHorizontal(6), icon.cy + DpiScaleVertical(6));
}

CSize CQTKCommandBar::ResolveLargeIconSize(BOOL bUsePaintManagerDefault)
{
    FrameMetrics* metrics = FrameMetricsInstance();
    const bool ownSize = IconSize.cx != 0 || IconSize.cy != 0;
    CQTKCommandBars* manager = FindCommandBars();
    if (!manager) {
        if (ownSize)
            return CSize(IconSize.cx * 2, IconSize.cy * 2);
        return CSize(metrics->cxIcon, metrics->cyIcon);
    }
    const QTKManagerIconOptions options = QTKManagerIconSizes(manager);
    CSize base = IconSize;
    if (!ownSize)
        base = options.toolbarIconSize;
    if (base.cx == 0 && base.cy == 0)
        base = CSize(metrics->cxSmallIcon, metrics->cySmallIcon);
    if (ButtonSize.cx != 0 || ButtonSize.cy != 0)
        return base;
    if (bUsePaintManagerDefault)
        return DefaultIconSize(TRUE);
    if (options.largeIconSize.cx != 0 || options.largeIconSize.cy != 0)
        return options.largeIconSize;
    return CSize(base.cx * 2, base.cy * 2);
}

BOOL CQTKCommandBar::ResolveTextBelowIcons() const
{
    if (ShowTextBelowIcons != 2)
        return ShowTextBelowIcons;
    return QTKManagerTextBelowIcons(FindCommandBars());
}

// --- animation -------------------------------------------------------------------------------

void CQTKCommandBar::SetAnimationEnabled(BOOL bEnabled)
{
    Animation->m_bAnimationEnabled = bEnabled;
    Redraw(nullptr, TRUE);
}

BOOL CQTKCommandBar::IsAnimationEnabled() const
{
    return Animation->m_bAnimationEnabled;
}

void CQTKCommandBar::SetAnimationFlags(BOOL bKeepImage)
{
    Animation->m_bKeepImage = bKeepImage;
}

// --- simple virtual operations ---------------------------------------------------------------

void CQTKCommandBar::DelayRedraw()
{
    UpdateFlags |= qtkUpdateRedraw;
}

BOOL CQTKCommandBar::Popup(CQTKControl*, BOOL)
{
    return FALSE;
}

void CQTKCommandBar::SetVisible(BOOL)
{
}

BOOL CQTKCommandBar::IsVisible() const
{
    return FALSE;
}

BOOL CQTKCommandBar::SetPosition(int)
{
    return FALSE;
}

BOOL CQTKCommandBar::IsCustomizable() const
{
    return Customizable;
}

void CQTKCommandBar::OnRecalcLayout()
{
}

void CQTKCommandBar::OnTrackLost()
{
    SetTrackingMode(0, TRUE, FALSE);
}

void CQTKCommandBar::ClearSelection()
{
    SetSelected(-1, 0);
}

CQTKCommandBar* CQTKCommandBar::GetParentCommandBar() const
{
    return nullptr;
}

BOOL CQTKCommandBar::IsDialogBar() const
{
    return FALSE;
}

BOOL CQTKCommandBar::IsRibbonBar() const
{
    return FALSE;
}

BOOL CQTKCommandBar::IsMenuTitleBar() const
{
    return FALSE;
}

CQTKRibbonBar* CQTKCommandBar::QueryRibbonFrame(QTK_RIBBON_FRAME_STATE*)
{
    return nullptr;
}

void CQTKCommandBar::DrawRibbonFramePart(CDC*) {}

BOOL CQTKCommandBar::IsPopupBar() const
{
    return FALSE;
}

BOOL CQTKCommandBar::IsKeyboardCuesVisible() const
{
    CQTKCommandBars* manager = FindCommandBars();
    return manager ? QTKManagerKeyboardCuesVisible(manager) : TRUE;
}

void CQTKCommandBar::Redraw(LPCRECT lpRect, BOOL bAnimate)
{
    if (RedrawLock > 0) {
        UpdateFlags |= qtkUpdateRedraw;
        return;
    }
    if (!lpRect)
        UpdateFlags &= ~qtkUpdateRedraw;
    if (m_hWnd && ::IsWindow(m_hWnd) && IsVisible())
        Animation->RedrawRect(lpRect, bAnimate);
}

void CQTKCommandBar::RedrawWithParents()
{
    for (CQTKCommandBar* bar = this; bar; bar = bar->GetParentCommandBar())
        bar->Redraw(nullptr, TRUE);
}

void CQTKCommandBar::EnsureVisible(CQTKControl*)
{
}

CRect CQTKCommandBar::GetBorders()
{
    return ResolvePaintManager()->GetCommandBarBorders(this);
}

void CQTKCommandBar::DrawBackground(CDC* pDC)
{
    ResolvePaintManager()->FillCommandBarEntry(pDC, this);
}

int CQTKCommandBar::GetResizeGripperMode() const
{
    return 0;
}

CSize CQTKCommandBar::CalcDynamicLayout(int, DWORD)
{
    return CSize(0, 0);
}

void CQTKCommandBar::OnControlsChanged()
{
    UpdateFlags |= qtkUpdateRecalcLayout;
    SelectedIndex = -1;
    PopupIndex = -1;
}

int CQTKCommandBar::GetControlEnabledOverride(CQTKControl*) const
{
    return -1;
}

BOOL CQTKCommandBar::PreviewAccelerator(UINT)
{
    return FALSE;
}

void CQTKCommandBar::OnPopupRButtonUp(CQTKControl*, CPoint)
{
}

void CQTKCommandBar::Copy(CQTKCommandBar* pSource, BOOL bRecursive)
{
    if (!pSource || pSource == this)
        return;
    Type = pSource->Type;
    Position = pSource->Position;
    BarID = pSource->BarID;
    Flags = pSource->Flags;
    Style = pSource->Style;
    Title = pSource->Title;
    Customizable = pSource->Customizable;
    MRUWidth = pSource->MRUWidth;
    IconSize = pSource->IconSize;
    ButtonSize = pSource->ButtonSize;
    CommandBars = pSource->CommandBars;
    DefaultButtonStyle = pSource->DefaultButtonStyle;
    // While this copy runs, popups that lead back into the source share it (see the popup's copy).
    QTKPopupWalk walk(qtkWalkCopy);
    QTKPopupWalkStep step(qtkWalkCopy, bRecursive ? pSource : nullptr);
    Controls->Copy(pSource->Controls, bRecursive);
}

CQTKCommandBar* CQTKCommandBar::Clone(BOOL bRecursive)
{
    CQTKCommandBar* bar = static_cast<CQTKCommandBar*>(GetRuntimeClass()->CreateObject());
    if (bar)
        bar->Copy(this, bRecursive);
    return bar;
}

BOOL CQTKCommandBar::ContainsScreenPoint(int x, int y) const
{
    if (!m_hWnd)
        return FALSE;
    CRect rc;
    GetWindowRect(&rc);
    if (!rc.PtInRect(CPoint(x, y)))
        return FALSE;
    if (Position != qtkBarPopup)
        return TRUE;
    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    const int kind = ::GetWindowRgn(m_hWnd, region);
    BOOL inside = TRUE;
    if (kind != ERROR && kind != NULLREGION)
        inside = ::PtInRegion(region, x - rc.left, y - rc.top);
    ::DeleteObject(region);
    return inside;
}

void CQTKCommandBar::RefreshShortcutTexts()
{
    CQTKCommandBars* manager = FindCommandBars();
    if (!manager || !QTKManagerAutomaticShortcutTexts(manager))
        return;
    const BOOL clearAll = TopLevelBar()->Type == qtkBarTypePopup && !QTKManagerShortcutsInPopups(manager);
    for (int i = 0; i < ControlCount(); ++i) {
        CQTKControl* control = ControlAt(i);
        if (!control->IsVisible())
            continue;
        if (clearAll) {
            control->ShortcutTextAuto.Empty();
            continue;
        }
        CString text;
        if (control->Id != 0 && QTKManagerShortcutText(manager, control->Id, text))
            control->ShortcutTextAuto = text;
    }
}

void CQTKCommandBar::DetachAll()
{
    if (TrackingMode != 0)
        SetTrackingMode(0, TRUE, FALSE);
    HookManagerInstance()->DetachClientEverywhere(this);
    QTKMouseManagerForgetLastSelected(this);
    Controls->RemoveAllControls();
}

void CQTKCommandBar::SetFocusedEdit(CQTKControl* pControl)
{
    if (FocusedEdit == pControl)
        return;
    if (!FocusedEdit && pControl)
        QTKMouseManagerChangeLock(+1);
    else if (FocusedEdit && !pControl)
        QTKMouseManagerChangeLock(-1);
    FocusedEdit = pControl;
}

void CQTKCommandBar::ClearFocusedEdit()
{
    SetFocusedEdit(nullptr);
}

void CQTKCommandBar::DestroyKeyboardTips()
{
    QTKManagerDestroyKeyboardTips(FindCommandBars());
}

int CQTKCommandBar::GetActiveDocTemplate() const
{
    return QTKManagerActiveDocTemplate(FindCommandBars());
}

// --- drawing ---------------------------------------------------------------------------------

void CQTKCommandBar::DrawCommandBar(CDC* pDC, CRect rcClipBox)
{
    if (!pDC || !pDC->m_hDC)
        return;
    // A theme switch made while a control draws must not free the paint manager under us.
    CQTKPaintManagerPaintGuard guard;
    CQTKPaintManager* paintManager = ResolvePaintManager();
    DrawBackground(pDC);
    if (HasGripper() || Position == qtkBarFloating)
        paintManager->DrawCommandBarGripper(pDC, this, TRUE);
    const int oldMode = ::SetBkMode(pDC->m_hDC, TRANSPARENT);
    CFont* font = paintManager->GetCommandBarFont(this);
    HGDIOBJ oldFont = font && font->m_hObject ? ::SelectObject(pDC->m_hDC, font->m_hObject) : nullptr;
    // While customising, the manager's selected control is framed.
    CQTKCommandBars* manager = FindCommandBars();
    CQTKControl* customizeSelection =
        manager && QTKManagerIsCustomizeMode(manager) ? QTKManagerCustomizeSelection(manager) : nullptr;
    bool first = true;
    for (int i = 0; i < ControlCount(); ++i) {
        CQTKControl* control = ControlAt(i);
        if (control->GetParent() != this || !control->IsVisible(0))
            continue;
        if (control->GetBeginGroup() && !first)
            paintManager->DrawCommandBarSeparator(pDC, this, control, TRUE);
        first = false;
        CRect common;
        CRect rc = control->GetRect();
        if (::IntersectRect(&common, &rc, &rcClipBox))
            control->Draw(pDC);
        if (control == customizeSelection) {
            pDC->Draw3dRect(&rc, RGB(0, 0, 0), RGB(0, 0, 0));
            rc.InflateRect(-1, -1);
            pDC->Draw3dRect(&rc, RGB(0, 0, 0), RGB(0, 0, 0));
        }
    }
    if (oldFont)
        ::SelectObject(pDC->m_hDC, oldFont);
    ::SetBkMode(pDC->m_hDC, oldMode);
    if (manager && QTKManagerIsCustomizeMode(manager))
        DrawInsertionMark(pDC);
}

// --- messages --------------------------------------------------------------------------------

int CQTKCommandBar::OnCreate(LPCREATESTRUCT)
{
    if (Default() == -1)
        return -1;
    if (CQTKCommandBars* manager = FindCommandBars()) {
        if (Position != qtkBarListBox)
            QTKManagerRegisterDropTarget(manager, this);
        CQTKToolTipContext* context = QTKManagerToolTipContext(manager);
        if (context)
            context->InternalAddRef();
        if (ToolTipContext)
            ToolTipContext->InternalRelease();
        ToolTipContext = context;
    } else if (Type != qtkBarTypePopup) {
        QTKEnableWindowToolTips(this);
    }
    return 0;
}

void CQTKCommandBar::OnDestroy()
{
    if (Position != qtkBarListBox)
        QTKManagerUnregisterDropTarget(FindCommandBars(), this);
    if (TrackingMode != 0)
        SetTrackingMode(0, TRUE, FALSE);
    Animation->Clear();
    Default();
}

void CQTKCommandBar::OnPaint()
{
    CPaintDC dc(this);
    Animation->OnPaint(&dc, CRect(dc.m_ps.rcPaint));
}

BOOL CQTKCommandBar::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

LRESULT CQTKCommandBar::OnPrintClient(WPARAM wParam, LPARAM)
{
    CRect client;
    GetClientRect(&client);
    DrawCommandBar(CDC::FromHandle((HDC)wParam), client);
    return 1;
}

LRESULT CQTKCommandBar::OnGetObject(WPARAM wParam, LPARAM lParam)
{
    const LONG objectId = (LONG)lParam;
    if (objectId >= 1 && objectId <= 0xFFFFFE) {
        CQTKControl* control = Controls->FindById(objectId);
        if (!control)
            return (LRESULT)E_FAIL;
        return control->ResultForGetObject(wParam);
    }
    if (objectId == OBJID_MENU || objectId == OBJID_CLIENT)
        return ResultForGetObject(wParam);
    return Default();
}

LRESULT CQTKCommandBar::OnHelpHitTest(WPARAM, LPARAM lParam)
{
    const CPoint point((short)LOWORD(lParam), (short)HIWORD(lParam));
    if (CQTKControl* control = Controls->ControlFromPoint(point.x, point.y)) {
        int helpId = control->HelpId;
        if (helpId <= 0 && control->GetAction())
            helpId = control->GetAction()->GetHelpId();
        if (helpId <= 0)
            helpId = control->GetAction() ? control->GetAction()->GetId() : control->Id;
        return 0x10000 + helpId;
    }
    const int dialogId = GetDlgCtrlID();
    return dialogId ? 0x50000 + dialogId : 0;
}

LRESULT CQTKCommandBar::OnIdleUpdateCmdUIMessage(WPARAM wParam, LPARAM)
{
    OnIdleUpdateCmdUI((BOOL)wParam);
    return 0;
}

LRESULT CQTKCommandBar::OnInitialUpdate(WPARAM, LPARAM)
{
    OnIdleUpdateCmdUI(FALSE);
    return 0;
}

LRESULT CQTKCommandBar::OnNcHitTest(CPoint point)
{
    if (!QTKFrameInContextHelpMode(GetSiteFrame()))
        return Default();
    CPoint client = point;
    ScreenToClient(&client);
    CQTKControl* control = Controls->ControlFromPoint(client.x, client.y);
    if (control && control->GetType() >= qtkControlPopup && control->GetType() <= qtkControlSplitButtonPopup &&
        control->Id <= 0)
        return HTMENU;
    return HTCLIENT;
}

void CQTKCommandBar::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == QTK_TIMER_BAR_ANIMATION) {
        Animation->OnAnimationTimer();
        return;
    }
    Default();
    OnTrackingTimer(nIDEvent);
}

void CQTKCommandBar::OnSize(UINT, int, int)
{
    // The kept image no longer matches the client area: the next paint starts afresh.
    Animation->Clear();
    Invalidate(FALSE);
    Default();
}

// --- idle update -----------------------------------------------------------------------------

class CQTKCommandBar::CCommandBarCmdUI : public CCmdUI
{
public:
    CQTKControl* m_pControl = nullptr;

    void Enable(BOOL bOn) override
    {
        m_bEnableChanged = TRUE;
        if (m_pControl->GetAction())
            m_pControl->SetEnabled(bOn ? -1 : 0);
        else
            m_pControl->SetEnabled(bOn);
    }
    void SetCheck(int nCheck) override { m_pControl->SetChecked(nCheck); }
    void SetRadio(BOOL bOn) override { m_pControl->SetChecked(bOn ? 1 : 0); }
    void SetText(LPCWSTR lpszText) override { m_pControl->AssignCaption(lpszText); }
};

void CQTKCommandBar::UpdateCommandUI()
{
    if (!m_hWnd || !::IsWindow(m_hWnd))
        return;
    CWnd* target = ResolveOwnerWindow();
    CQTKCommandBars* manager = FindCommandBars();
    const BOOL disableIfNoHandler = QTKManagerDisableIfNoHandler(manager);
    if (!TopLevelBar()->NoCommandUIUpdate && target) {
        CCommandBarCmdUI state;
        state.m_pOther = this;
        state.m_nIndexMax = (UINT)ControlCount();
        // The control's own update and the owner's handlers may take controls out of the bar, add
        // some, or close the bar: the controls the bar had when the update began are updated from
        // a list taken first, each held, while it is still the bar's; a closed bar updates nothing
        // more.
        const CQTKHeldControls controls(Controls);
        for (INT_PTR n = 0; n < controls.GetSize(); ++n) {
            CQTKControl* control = controls[n];
            const int i = control->GetIndex();
            if (ControlAt(i) != control)
                continue;
            if (!control->IsVisible(qtkHideGeneric | qtkHidePopup | qtkHideExpand))
                continue;
            control->OnIdleUpdate();
            if (control->Flags & qtkFlagManualUpdate)
                continue;
            state.m_pControl = control;
            state.m_nID = (UINT)control->Id;
            state.m_nIndex = (UINT)i;
            state.m_bEnableChanged = FALSE;
            state.m_bContinueRouting = FALSE;
            if (OnCmdMsg(0, (int)kUpdateRoutingProbe, &state, nullptr) ||
                OnCmdMsg(state.m_nID, (int)CN_UPDATE_COMMAND_UI, &state, nullptr))
                continue;
            if (manager && IsCustomizeMode()) {
                if (control->GetEnabled() != -1) {
                    control->SetEnabled(control->GetAction() ? -1 : 1);
                    state.m_bEnableChanged = TRUE;
                }
                continue;
            }
            UpdateControlFromOwner(state, target, disableIfNoHandler);
            if (!m_hWnd || !::IsWindow(m_hWnd))
                return;
        }
    }
    if (target)
        UpdateDialogControls(target, disableIfNoHandler);
}

void CQTKCommandBar::UpdateControlFromOwner(CCommandBarCmdUI& state, CWnd* pTarget, BOOL bDisableIfNoHandler)
{
    // An add-or-remove entry has no command of its own: the owner may answer for the control it
    // stands for.
    CControlButtonCustomize* entry = DYNAMIC_DOWNCAST(CControlButtonCustomize, state.m_pControl);
    if (entry && entry->Id == 0 && entry->LinkedControl) {
        QTK_CUSTOMIZE_ENTRY_UPDATE update = {&state, entry, entry->LinkedControl};
        if (pTarget->OnCmdMsg((UINT)entry->LinkedControl->Id, QTK_CN_UPDATE_CUSTOMIZE_ENTRY, &update, nullptr))
            return;
    }
    state.DoUpdate(pTarget, bDisableIfNoHandler);
}

// --- idle update (visibility) ----------------------------------------------------------------------------

void CQTKCommandBar::UpdateDocTemplateVisibility()
{
    CQTKCommandBars* manager = FindCommandBars();
    const int active = manager ? QTKManagerActiveDocTemplate(manager) : 0;
    if (!manager || active == 0)
        return;
    BOOL changed = FALSE;
    for (int i = 0; i < ControlCount(); ++i) {
        CQTKControl* control = ControlAt(i);
        DWORD hide = control->GetHideFlags();
        const DWORD before = hide;
        BOOL value = FALSE;
        if (!control->DocTemplatesAssigned.IsEmpty()) {
            if (control->DocTemplatesAssigned.Lookup((UINT)active, value))
                hide &= ~qtkHideDocTemplate;
            else
                hide |= qtkHideDocTemplate;
        }
        if (!control->DocTemplatesExcluded.IsEmpty()) {
            if (control->DocTemplatesExcluded.Lookup((UINT)active, value))
                hide |= qtkHideDocTemplate;
            else if (control->DocTemplatesAssigned.IsEmpty())
                hide &= ~qtkHideDocTemplate;
        }
        if (hide != before) {
            control->SetHideFlags(hide);
            changed = TRUE;
        }
    }
    if (changed)
        UpdateFlags |= qtkUpdateRecalcLayout;
}

void CQTKCommandBar::OnIdleUpdateCmdUI(BOOL)
{
    if (!m_hWnd || !::IsWindow(m_hWnd) || !IsVisible())
        return;
    // The owner's update handlers may close this bar or let it go: it lives to the end of the
    // pass, and a bar closed meanwhile is neither redrawn nor laid out.
    CQTKTargetReference keep(this);
    UpdateDocTemplateVisibility();
    UpdateCommandUI();
    if (m_hWnd && ::IsWindow(m_hWnd)) {
        if (UpdateFlags & qtkUpdateRedraw)
            Redraw(nullptr, TRUE);
        if (UpdateFlags & qtkUpdateRecalcLayout) {
            OnRecalcLayout();
            UpdateFlags &= ~qtkUpdateRecalcLayout;
        }
    }
}
