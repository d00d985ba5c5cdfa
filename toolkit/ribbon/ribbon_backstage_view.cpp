// The backstage view's life: construction, opening over the frame, every road out, and the hook
// on the site window. While open the view holds a reference on the system button that opened it;
// whatever way the window goes, OnDestroy gives back what the view took, and the button's
// reference goes last, in PostNcDestroy, since giving it back may release the view itself.
#include "toolkit/ribbon/ribbon_backstage_view.h"

#include <algorithm>
#include <climits>

#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/hook_manager.h"
#include "toolkit/base/registrations.h"
#include "toolkit/commandbars/command_bar_manager_reads.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/held_controls.h"
#include "toolkit/commandbars/keyboard_manager.h"
#include "toolkit/commandbars/target_reference.h"
#include "toolkit/images/resource_images.h"
#include "toolkit/ribbon/ribbon_backstage_paint_manager.h"
#include "toolkit/ribbon/ribbon_backstage_view_internal.h"
#include "toolkit/ribbon/ribbon_bar.h"
#include "toolkit/ribbon/ribbon_held_bar.h"
#include "toolkit/ribbon/ribbon_system_button.h"

QTK_IMPLEMENT_SERIAL(CQTKRibbonBackstageView, CQTKCommandBar, QTK_SERIAL_SCHEMA)

// The plain window's map: none of the command bar's own handlers run for the view.
BEGIN_MESSAGE_MAP(CQTKRibbonBackstageView, CWnd)
    ON_WM_PAINT()
    ON_WM_CREATE()
    ON_WM_KEYDOWN()
    ON_WM_VSCROLL()
    ON_COMMAND(IDCANCEL, OnCancel)
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_MESSAGE(WM_GETDLGCODE, OnGetDlgCodeMessage)
    ON_WM_DESTROY()
    ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

using qtk_backstage::IsEnabledTab;
using qtk_backstage::TabOf;

namespace
{
LOGFONTW IconTitleFont()
{
    LOGFONTW lf = {};
    if (!::SystemParametersInfoW(SPI_GETICONTITLELOGFONT, sizeof(lf), &lf, 0)) {
        lf.lfHeight = -12;
        lstrcpynW(lf.lfFaceName, L"Tahoma", LF_FACESIZE);
    }
    lf.lfQuality = CLEARTYPE_QUALITY;
    return lf;
}

// The same font one point larger, measured in points at the screen's vertical resolution.
LONG OnePointLarger(LONG lfHeight)
{
    HDC hScreen = ::GetDC(nullptr);
    const int dpi = hScreen ? ::GetDeviceCaps(hScreen, LOGPIXELSY) : 96;
    if (hScreen)
        ::ReleaseDC(nullptr, hScreen);
    const int magnitude = lfHeight < 0 ? -lfHeight : lfHeight;
    int points = ::MulDiv(magnitude, 72, dpi > 0 ? dpi : 96);
    if (points < INT_MAX)
        ++points;
    const int height = ::MulDiv(points, dpi > 0 ? dpi : 96, 72);
    return lfHeight < 0 ? -height : height;
}
}  // namespace

CQTKRibbonBackstageView::CQTKRibbonBackstageView()
    : m_nMenuWidth(0), m_clrPageText(0), m_clrPageBackground(0), m_pPaintManager(nullptr), m_pSystemButton(nullptr),
      m_pActiveTab(nullptr), m_pHotControl(nullptr), m_pFocusedControl(nullptr), m_nScrollPos(0), m_nPageHeight(0),
      m_nContentHeight(0), m_nLineStep(0), m_bScrolling(FALSE), m_rcPage(0, 0, 0, 0),
      m_nKeyboardTipState(qtkBackstageTipsNone), m_chTypedTip(0), m_pButtonReference(nullptr)
{
    LOGFONTW lf = IconTitleFont();
    m_fntCommand.AcquireFromLogFont(lf);
    lf.lfHeight = OnePointLarger(lf.lfHeight);
    m_fntTab.AcquireFromLogFont(lf);

    m_pPaintManager = new CQTKRibbonBackstageViewThemeResource();
    m_nLineStep = std::max(m_pPaintManager->GetCommandHeight() + m_pPaintManager->GetCommandGap(),
                           m_pPaintManager->GetTabHeight() + m_pPaintManager->GetTabGap());

    m_clrPageText = GetResourceImagesColor(L"CommandBars.Ribbon.Backstage", L"PageText", ::GetSysColor(COLOR_WINDOWTEXT));
    m_clrPageBackground =
        GetResourceImagesColor(L"CommandBars.Ribbon.Backstage", L"PageBackground", ::GetSysColor(COLOR_WINDOW));
}

CQTKRibbonBackstageView::~CQTKRibbonBackstageView()
{
    // Released while open (its button let go of it): the window goes now, while this is still a
    // view, so that OnDestroy gives everything back as a close does.
    if (m_hWnd) {
        TrackingMode = 0;
        RefreshRibbonControls();
        DestroyWindow();
    }
    // A view released while shown must not leave hooks pointing at it.
    HookManagerInstance()->DetachClientEverywhere(this);
    if (CQTKKeyboardManager* pKeyboard = QTKThreadKeyboardManagerIfAny())
        pKeyboard->UnhookTarget(this);
    // Opened without a window (the site had none): the reference was never given back.
    if (CQTKRibbonControlSystemButton* pButton = m_pButtonReference) {
        m_pButtonReference = nullptr;
        pButton->InternalRelease();
    }
    delete m_pPaintManager;
    m_pPaintManager = nullptr;
}

// --- queries ------------------------------------------------------------------------------------

CScrollBar* CQTKRibbonBackstageView::GetScrollBarCtrl(int nBar) const
{
    if (nBar != SB_VERT)
        return nullptr;
    return const_cast<CQTKCommandBarScrollBarCtrl*>(&m_wndScrollBar);
}

BOOL CQTKRibbonBackstageView::IsBackstageCommand(const CObject* pObject)
{
    return pObject && pObject->IsKindOf(RUNTIME_CLASS(CQTKRibbonBackstageCommand));
}

BOOL CQTKRibbonBackstageView::IsBackstageSeparator(const CObject* pObject)
{
    return pObject && pObject->IsKindOf(RUNTIME_CLASS(CQTKRibbonBackstageMenuSeparator));
}

BOOL CQTKRibbonBackstageView::UseDpiIconScaling() const
{
    return DpiScaler::GetDefaultDpiIconScaling();
}

HWND CQTKRibbonBackstageView::GetActivePageWindow() const
{
    CQTKRibbonBackstageTab* pTab = TabOf(m_pActiveTab);
    return pTab ? pTab->GetLivePageWindow() : nullptr;
}

CFont* CQTKRibbonBackstageView::GetKeyboardTipFont() const
{
    CQTKPaintManager* pPaintManager = ResolvePaintManager();
    return pPaintManager ? &pPaintManager->m_fntStatusFont : nullptr;
}

COLORREF CQTKRibbonBackstageView::GetKeyboardTipBackColor() const
{
    CQTKPaintManager* pPaintManager = ResolvePaintManager();
    return pPaintManager ? pPaintManager->LookupColor(COLOR_INFOBK) : ::GetSysColor(COLOR_INFOBK);
}

CQTKRibbonBar* CQTKRibbonBackstageView::FindRibbonBar() const
{
    CQTKCommandBars* pManager = FindCommandBars();
    CQTKCommandBar* pMenuBar = pManager ? pManager->GetMenuBar() : nullptr;
    return pMenuBar ? DYNAMIC_DOWNCAST(CQTKRibbonBar, pMenuBar) : nullptr;
}

CQTKControl* CQTKRibbonBackstageView::HitTestControl(CPoint point) const
{
    for (int i = 0; i < ControlCount(); ++i) {
        CQTKControl* pControl = ControlAt(i);
        if (pControl && pControl->IsVisible() && pControl->GetRect().PtInRect(point))
            return pControl;
    }
    return nullptr;
}

// --- opening and closing --------------------------------------------------------------------------

BOOL CQTKRibbonBackstageView::Popup(CQTKControl* pControl, BOOL)
{
    CQTKRibbonControlSystemButton* pButton =
        pControl ? DYNAMIC_DOWNCAST(CQTKRibbonControlSystemButton, pControl) : nullptr;
    if (!pButton)
        return FALSE;
    m_nKeyboardTipState = qtkBackstageTipsNone;
    m_pSystemButton = pButton;
    if (m_pButtonReference != pButton) {
        pButton->InternalAddRef();
        if (m_pButtonReference)
            m_pButtonReference->InternalRelease();
        m_pButtonReference = pButton;
    }
    // The popups that close and the tab the view opens on tell the site, which may release the
    // view or take the ribbon away with its button: the view stays whole, and opens no further.
    const CQTKHeldBar self(this);
    CQTKCommandBars::CloseTrackedPopups(FindCommandBars());
    const BOOL bButtonKept = pButton->GetCommandBar() == this;

    // Marked as tracking while the button takes its open state, so that it does not open us again.
    TrackingMode = 1;
    if (bButtonKept) {
        pButton->SetPopupOpen(TRUE);
        m_pHotControl = nullptr;
        m_pFocusedControl = nullptr;
        Show();
    }
    // Without a window nothing will give the reference back, and the button keeps the view: the
    // two would keep each other.
    if (!m_hWnd && m_pButtonReference) {
        m_pButtonReference->InternalRelease();
        m_pButtonReference = nullptr;
    }
    if (!IsStillOpen()) {
        TrackingMode = 0;
        return FALSE;
    }
    OnIdleUpdateCmdUI(TRUE);
    TrackingMode = 0;
    SetTrackingMode(1, TRUE, FALSE);
    return TRUE;
}

BOOL CQTKRibbonBackstageView::IsStillOpen() const
{
    return m_hWnd && m_pSystemButton && m_pSystemButton->GetCommandBar() == this;
}

void CQTKRibbonBackstageView::Show()
{
    CWnd* pSite = ResolveSiteWindow();
    if (!pSite || !pSite->GetSafeHwnd())
        return;
    if (!m_hWnd) {
        LPCWSTR className = AfxRegisterWndClass(0, ::LoadCursorW(nullptr, IDC_ARROW), nullptr, nullptr);
        if (!CreateEx(0, className, L"", WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, CRect(0, 0, 0, 0), pSite, 0))
            return;
    }

    HookManagerInstance()->AttachClient(pSite->GetSafeHwnd(), this);
    QTKThreadKeyboardManager()->HookTarget(this);
    m_wndScrollBar.SetCommandBars(FindCommandBars());

    m_nScrollPos = 0;
    m_bScrolling = FALSE;
    RecalcLayout();

    m_arrHiddenWindows.RemoveAll();
    for (HWND hChild = ::GetWindow(pSite->GetSafeHwnd(), GW_CHILD); hChild; hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
        if (hChild == m_hWnd || ::GetDlgCtrlID(hChild) == (int)QTK_ID_TOP_DOCK_BAR)
            continue;
        if (!::IsWindowVisible(hChild) || !::IsWindowEnabled(hChild))
            continue;
        m_arrHiddenWindows.Add(hChild);
    }
    // Hidden after the walk: hiding changes nothing in the order, but the list is then complete
    // before any window hears of it. A window's answer may close the view again, which empties
    // the list: the windows are hidden from a copy.
    {
        CArray<HWND, HWND> hiding;
        hiding.Copy(m_arrHiddenWindows);
        for (INT_PTR i = 0; i < hiding.GetSize(); ++i)
            ::ShowWindow(hiding[i], SW_HIDE);
    }

    ::SetFocus(m_hWnd);
    for (int i = 0; i < ControlCount(); ++i) {
        CQTKControl* pControl = ControlAt(i);
        if (pControl && pControl->DefaultItem) {
            m_pFocusedControl = pControl;
            if (IsEnabledTab(pControl))
                SetActiveTab(pControl);
            break;
        }
    }

    AssignKeyboardTips();
    for (int i = 0; i < ControlCount(); ++i)
        if (CQTKRibbonBackstageTab* pTab = TabOf(ControlAt(i)))
            pTab->AssignPageKeyboardTips();
}

void CQTKRibbonBackstageView::Close()
{
    SetTrackingMode(0, TRUE, FALSE);
}

void CQTKRibbonBackstageView::RefreshRibbonControls()
{
    CQTKRibbonBar* pRibbon = FindRibbonBar();
    if (!pRibbon)
        return;
    // A control that hosts a window of the application enables or disables it at once, and whoever
    // owns that window may answer by taking controls, tabs or the ribbon away: the walk goes over
    // the controls held as they were, passes over those that left, and ends once the ribbon went.
    const CQTKHeldBar ribbon(pRibbon);
    const CQTKHeldControls controls(pRibbon->GetControls());
    for (INT_PTR i = 0; i < controls.GetSize(); ++i) {
        CQTKControl* pControl = controls[i];
        if (pControl->GetParent() != pRibbon)
            continue;
        pControl->OnEnabledChanged();
        if (!ribbon.IsKept())
            return;
    }
    if (pRibbon->GetSafeHwnd())
        pRibbon->Invalidate(FALSE);
}

BOOL CQTKRibbonBackstageView::SetTrackingMode(int nMode, BOOL, BOOL)
{
    if (nMode == TrackingMode)
        return FALSE;
    TrackingMode = nMode;
    // The ribbon's hosted windows hear of it, and their owner may let the ribbon, and with its
    // system button this view, go.
    CQTKTargetReference keep(this);
    RefreshRibbonControls();
    const BOOL hadWindow = m_hWnd != nullptr;
    if (m_hWnd && nMode == 0) {
        CWnd* pSite = ResolveSiteWindow();
        // The view may be released by whoever hears that it closed.
        InternalAddRef();
        DestroyWindow();
        if (pSite && pSite->GetSafeHwnd())
            pSite->SendMessage(QTK_WM_POPUP_CLOSED, 0, (LPARAM)this);
        if (CQTKCommandBars* pManager = FindCommandBars())
            pManager->OnTrackingModeChanged(this, nMode);
        InternalRelease();
        return TRUE;
    }
    if (CQTKCommandBars* pManager = FindCommandBars())
        pManager->OnTrackingModeChanged(this, nMode);
    return hadWindow;
}

CQTKCommandBar* CQTKRibbonBackstageView::Clone(BOOL bRecursive)
{
    CQTKRibbonBackstageView* pClone = new CQTKRibbonBackstageView();
    pClone->Copy(this, bRecursive);
    return pClone;
}

// --- window life --------------------------------------------------------------------------------------

int CQTKRibbonBackstageView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CQTKCommandBar::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (m_wndScrollBar.Create(WS_CHILD | WS_VISIBLE | SBS_VERT, CRect(10, 10, 50, 50), this, QTK_ID_BACKSTAGE_SCROLLBAR))
        m_wndScrollBar.SetStyleValue(6);
    return 0;
}

void CQTKRibbonBackstageView::OnDestroy()
{
    m_nKeyboardTipState = qtkBackstageTipsNone;
    CQTKRibbonBar* pRibbon = FindRibbonBar();
    if (pRibbon)
        pRibbon->m_bBackstageMode = FALSE;
    TrackingMode = 0;
    CWnd* pSite = ResolveSiteWindow();
    if (pSite && pSite->GetSafeHwnd())
        HookManagerInstance()->DetachClient(pSite->GetSafeHwnd(), this);
    // The list is empty before the first window hears that it shows again.
    CArray<HWND, HWND> shown;
    shown.Copy(m_arrHiddenWindows);
    m_arrHiddenWindows.RemoveAll();
    for (INT_PTR i = 0; i < shown.GetSize(); ++i)
        if (::IsWindow(shown[i]))
            ::ShowWindow(shown[i], SW_SHOWNOACTIVATE);
    ActivateTab(nullptr, FALSE);
    if (CQTKRibbonControlSystemButton* pButton = m_pSystemButton) {
        pButton->SetPopupOpen(FALSE);
        // A button that let go of the view (the road that releases a view while open) no longer
        // reaches it through its popup and would keep reporting its popup open.
        pButton->PopupOpen = FALSE;
        // A whole redraw, not an invalidation: the ribbon keeps the picture it painted in the
        // backstage mode, and a bar that keeps the same size would show that picture again.
        if (CQTKCommandBar* pBar = pButton->Parent)
            if (pBar->GetSafeHwnd())
                pBar->Redraw(nullptr, FALSE);
        if (CQTKCommandBars* pManager = FindCommandBars())
            pManager->RecalcFrameLayout(FALSE);
    }
    if (CQTKKeyboardManager* pKeyboard = QTKThreadKeyboardManagerIfAny())
        pKeyboard->UnhookTarget(this);
    m_pSystemButton = nullptr;
    m_pHotControl = nullptr;
    m_pFocusedControl = nullptr;
    CQTKCommandBar::OnDestroy();
}

void CQTKRibbonBackstageView::PostNcDestroy()
{
    // Last: the button may hold the view's last reference, and giving its own back may free it;
    // so may the bar's own part, for a view let go while its window went.
    CQTKRibbonControlSystemButton* pButton = m_pButtonReference;
    m_pButtonReference = nullptr;
    CQTKCommandBar::PostNcDestroy();
    if (pButton)
        pButton->InternalRelease();
}

// --- the site window's hook ---------------------------------------------------------------------------

int CQTKRibbonBackstageView::OnHookMessage(HWND hWnd, UINT nMessage, WPARAM& wParam, LPARAM&, LRESULT&)
{
    try {
        CWnd* pSite = ResolveSiteWindow();
        const HWND hSite = pSite ? pSite->GetSafeHwnd() : nullptr;
        switch (nMessage) {
        case WM_WINDOWPOSCHANGED:
            if (hWnd && hWnd == hSite)
                RecalcLayout();
            return HookNotHandled;
        case WM_CLOSE:
            Close();
            return HookNotHandled;
        case WM_ACTIVATEAPP:
            if (m_hWnd)
                ::SetFocus(m_hWnd);
            return HookNotHandled;
        case WM_KEYDOWN:
            if (wParam == VK_ESCAPE && hSite && ::IsWindowEnabled(hSite)) {
                if (m_nKeyboardTipState > 0)
                    HidePageTips();
                m_nKeyboardTipState = qtkBackstageTipsNone;
                Close();
                return HookHandled;
            }
            return HookStop;
        case WM_KEYUP:
        case WM_MOUSEWHEEL:
            return HookStop;
        default:
            return HookNotHandled;
        }
    } catch (...) {
        return HookNotHandled;
    }
}
