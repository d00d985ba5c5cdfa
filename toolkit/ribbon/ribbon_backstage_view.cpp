// The backstage view: opening over the frame, layout and scrolling of the menu, the page of the
// active tab, mouse and keys, and every way it closes.
#include "toolkit/ribbon/ribbon_backstage_view.h"

#include <algorithm>
#include <climits>
#include <map>
#include <vector>

#include "platform/dialog.h"
#include "platform/property_page.h"
#include "toolkit/base/buffer_dc.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/hook_manager.h"
#include "toolkit/base/registrations.h"
#include "toolkit/commandbars/command_bar_manager_reads.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/keyboard_manager.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/images/resource_images.h"
#include "toolkit/ribbon/ribbon_backstage_paint_manager.h"
#include "toolkit/ribbon/ribbon_bar.h"
#include "toolkit/ribbon/ribbon_system_button.h"
#include "toolkit/tabs_frames/command_bars_frame_hook.h"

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

namespace
{
const int kMinimumMenuWidth = 132;
const int kMenuTop = 7;
const int kPageTop = 2;

int H(int value)
{
    return DpiScaleHorizontal(value);
}

int V(int value)
{
    return DpiScaleVertical(value);
}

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

BOOL IsEditWithMultipleLines(HWND hWnd)
{
    wchar_t className[16] = {};
    if (!hWnd || !::GetClassNameW(hWnd, className, 16))
        return FALSE;
    return lstrcmpiW(className, L"Edit") == 0 && (::GetWindowLongW(hWnd, GWL_STYLE) & ES_MULTILINE) != 0;
}

CPropertyPage* PropertyPageOf(HWND hWnd)
{
    CWnd* pWnd = hWnd ? CWnd::FromHandlePermanent(hWnd) : nullptr;
    return pWnd ? DYNAMIC_DOWNCAST(CPropertyPage, pWnd) : nullptr;
}

CQTKRibbonBackstageTab* TabOf(CQTKControl* pControl)
{
    return pControl ? DYNAMIC_DOWNCAST(CQTKRibbonBackstageTab, pControl) : nullptr;
}

BOOL IsEnabledTab(CQTKControl* pControl)
{
    return pControl && pControl->ResolveEnabled() && !CQTKRibbonBackstageView::IsBackstageCommand(pControl) &&
           !CQTKRibbonBackstageView::IsBackstageSeparator(pControl);
}

// The key that types the first character of a tip, in the first layout that has it.
UINT TipKey(const CString& tip)
{
    return tip.IsEmpty() ? 0 : IsMnemonicCharInLayouts(tip[0]);
}
}  // namespace

CQTKRibbonBackstageView::CQTKRibbonBackstageView()
    : m_nMenuWidth(0), m_clrPageText(0), m_clrPageBackground(0), m_pPaintManager(nullptr), m_pSystemButton(nullptr),
      m_pActiveTab(nullptr), m_pHotControl(nullptr), m_pFocusedControl(nullptr), m_nScrollPos(0), m_nPageHeight(0),
      m_nContentHeight(0), m_nLineStep(0), m_bScrolling(FALSE), m_rcPage(0, 0, 0, 0),
      m_nKeyboardTipState(qtkBackstageTipsNone), m_chTypedTip(0)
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
    // A view released while shown must not leave hooks pointing at it.
    HookManagerInstance()->DetachClientEverywhere(this);
    if (CQTKKeyboardManager* pKeyboard = QTKThreadKeyboardManagerIfAny())
        pKeyboard->UnhookTarget(this);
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
    CQTKCommandBars::CloseTrackedPopups(FindCommandBars());

    // Marked as tracking while the button takes its open state, so that it does not open us again.
    TrackingMode = 1;
    pButton->SetPopupOpen(TRUE);
    m_pHotControl = nullptr;
    m_pFocusedControl = nullptr;

    Show();
    OnIdleUpdateCmdUI(TRUE);
    TrackingMode = 0;
    SetTrackingMode(1, TRUE, FALSE);
    return TRUE;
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
    // before any window hears of it.
    for (int i = 0; i < m_arrHiddenWindows.GetSize(); ++i)
        ::ShowWindow(m_arrHiddenWindows[i], SW_HIDE);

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

BOOL CQTKRibbonBackstageView::SetTrackingMode(int nMode, BOOL, BOOL)
{
    if (nMode == TrackingMode)
        return FALSE;
    TrackingMode = nMode;
    // The ribbon disables its controls while the backstage is open; every control shows that now.
    if (CQTKRibbonBar* pRibbon = FindRibbonBar()) {
        for (int i = 0; i < pRibbon->ControlCount(); ++i)
            if (CQTKControl* pControl = pRibbon->ControlAt(i))
                pControl->OnEnabledChanged();
        if (pRibbon->GetSafeHwnd())
            pRibbon->Invalidate(FALSE);
    }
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

void CQTKRibbonBackstageView::CloseAndExecute(CQTKControl* pControl)
{
    if (!pControl)
        return;
    // The command runs once the view is gone, so that what it shows is not hidden behind it.
    pControl->InternalAddRef();
    Close();
    pControl->Execute();
    pControl->InternalRelease();
}

CQTKCommandBar* CQTKRibbonBackstageView::Clone(BOOL bRecursive)
{
    CQTKRibbonBackstageView* pClone = new CQTKRibbonBackstageView();
    pClone->Copy(this, bRecursive);
    return pClone;
}

// --- layout and scrolling ---------------------------------------------------------------------------

void CQTKRibbonBackstageView::RecalcLayout()
{
    CWnd* pSite = ResolveSiteWindow();
    // Nothing to place once closing has begun: the window is on its way out.
    if (!m_hWnd || TrackingMode == 0 || !pSite || !pSite->GetSafeHwnd())
        return;

    int nTop = 0;
    CQTKRibbonBar* pRibbon = FindRibbonBar();
    if (pRibbon && pRibbon->IsWindowShownWithArea()) {
        int nFrameBorderTop = 0;
        if (pRibbon->IsFrameHookEnabled())
            if (CQTKCommandBarsFrameHook* pHook = pRibbon->FrameHook())
                nFrameBorderTop = pHook->QueryFrameBorders().top;
        nTop = V(1) + pRibbon->GetTabsHeight() + pRibbon->CaptionHeight() + nFrameBorderTop;
    }
    CRect rcView;
    ::GetClientRect(pSite->GetSafeHwnd(), &rcView);
    rcView.top += nTop;
    if (rcView.bottom < rcView.top)
        rcView.bottom = rcView.top;
    ::SetWindowPos(m_hWnd, HWND_TOP, rcView.left, rcView.top, rcView.Width(), rcView.Height(), SWP_SHOWWINDOW);
    const int nViewHeight = rcView.Height();
    const int nViewWidth = rcView.Width();

    // Menu width: the widest item, never below the minimum.
    CQTKRibbonBackstagePaintManager* pm = m_pPaintManager;
    m_nMenuWidth = H(kMinimumMenuWidth);
    {
        CQTKMeasureDC commandDC(m_hWnd, m_fntCommand);
        CQTKMeasureDC tabDC(m_hWnd, m_fntTab);
        CQTKImageManager* pImages = ResolveImageManager();
        for (int i = 0; i < ControlCount(); ++i) {
            CQTKControl* pControl = ControlAt(i);
            if (!pControl || !pControl->IsVisible())
                continue;
            CDC* pDC = IsBackstageCommand(pControl) ? commandDC.get() : tabDC.get();
            const CString caption = pControl->GetCaption();
            CSize szText(0, 0);
            ::GetTextExtentPoint32W(pDC->GetSafeHdc(), caption, caption.GetLength(), &szText);
            int nWidth = szText.cx + pm->GetTextIndent() + 2 * pm->GetCommandMargin() + V(6);
            CQTKImageManagerIcon* pIcon = pImages ? pImages->GetImage(pControl->GetIconId(), 16) : nullptr;
            if (pIcon)
                nWidth += H(pIcon->GetWidth() > 0 ? pIcon->GetWidth() : 16) + pm->GetIconGap();
            m_nMenuWidth = std::max(m_nMenuWidth, nWidth);
        }
    }

    // Items from the top, moved by the scroll position.
    int y = V(kMenuTop);
    int nLastVisible = -1;
    for (int i = 0; i < ControlCount(); ++i)
        if (ControlAt(i) && ControlAt(i)->IsVisible())
            nLastVisible = i;
    for (int i = 0; i < ControlCount(); ++i) {
        CQTKControl* pControl = ControlAt(i);
        if (!pControl || !pControl->IsVisible())
            continue;
        const BOOL bLast = i == nLastVisible;
        if (IsBackstageCommand(pControl)) {
            pControl->SetRect(CRect(pm->GetCommandMargin(), y - m_nScrollPos, m_nMenuWidth - pm->GetCommandMargin(),
                                    y + pm->GetCommandHeight() - m_nScrollPos));
            y += pm->GetCommandHeight() + (bLast ? 0 : pm->GetCommandGap());
        } else if (IsBackstageSeparator(pControl)) {
            const int nHeight = pm->GetSeparatorHeight();
            if (nHeight >= 1) {
                pControl->SetRect(CRect(0, y - m_nScrollPos, m_nMenuWidth, y + nHeight - m_nScrollPos));
                y += nHeight + (bLast ? 0 : pm->GetTabGap());
            } else {
                pControl->SetRect(CRect(0, y - m_nScrollPos, m_nMenuWidth, y - m_nScrollPos));
            }
        } else {
            pControl->SetRect(
                CRect(0, y - m_nScrollPos, m_nMenuWidth, y + pm->GetTabHeight() - m_nScrollPos));
            y += pm->GetTabHeight() + (bLast ? 0 : pm->GetTabGap());
        }
    }

    const int nContentHeight = y;
    if (nContentHeight > nViewHeight) {
        if (m_nScrollPos != 0) {
            // The bottom of the menu stays where it was when the view grows or shrinks.
            int nPosition = m_nScrollPos + m_nPageHeight - nViewHeight;
            nPosition = std::min(nPosition, nContentHeight - nViewHeight);
            nPosition = std::max(nPosition, 0);
            const int nDelta = nPosition - m_nScrollPos;
            if (nDelta != 0)
                for (int i = 0; i < ControlCount(); ++i)
                    if (CQTKControl* pControl = ControlAt(i)) {
                        CRect rc = pControl->GetRect();
                        rc.OffsetRect(0, -nDelta);
                        pControl->SetRect(rc);
                    }
            m_nScrollPos = nPosition;
        }
        m_nPageHeight = nViewHeight;
        m_nContentHeight = nContentHeight;
        m_bScrolling = TRUE;
        if (m_wndScrollBar.GetSafeHwnd()) {
            const int cx = ::GetSystemMetrics(SM_CXVSCROLL);
            ::SetWindowPos(m_wndScrollBar.GetSafeHwnd(), nullptr, nViewWidth - cx, 0, cx, nViewHeight,
                           SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        }
    } else {
        if (m_nScrollPos != 0)
            for (int i = 0; i < ControlCount(); ++i)
                if (CQTKControl* pControl = ControlAt(i)) {
                    CRect rc = pControl->GetRect();
                    rc.OffsetRect(0, m_nScrollPos);
                    pControl->SetRect(rc);
                }
        m_nScrollPos = 0;
        m_nPageHeight = nViewHeight;
        m_nContentHeight = nContentHeight;
        m_bScrolling = FALSE;
        if (m_wndScrollBar.GetSafeHwnd())
            ::ShowWindow(m_wndScrollBar.GetSafeHwnd(), SW_HIDE);
    }

    PlaceActivePage(TRUE);
    if (m_bScrolling)
        UpdateScrollInfo();
    Invalidate(FALSE);
}

void CQTKRibbonBackstageView::PlaceActivePage(BOOL bZOrder)
{
    CQTKRibbonBackstageTab* pTab = TabOf(m_pActiveTab);
    const HWND hPage = pTab ? pTab->GetLivePageWindow() : nullptr;
    if (!hPage || !m_hWnd) {
        m_rcPage.SetRectEmpty();
        return;
    }
    CRect rcClient;
    ::GetClientRect(m_hWnd, &rcClient);
    int nRight = std::max((int)rcClient.right, m_nMenuWidth + pTab->GetMinimumPageWidth());
    if (m_bScrolling)
        nRight -= ::GetSystemMetrics(SM_CXVSCROLL);
    const int nBottom = std::max((int)rcClient.Height(), pTab->GetMinimumPageHeight() + 2);
    const int nTop = V(kPageTop) - m_nScrollPos;
    int nHeight = nBottom - 2;
    if (nTop < 0)
        nHeight += -nTop;
    const UINT flags = SWP_NOACTIVATE | SWP_SHOWWINDOW | (bZOrder ? 0 : SWP_NOZORDER);
    ::SetWindowPos(hPage, bZOrder ? HWND_BOTTOM : nullptr, m_nMenuWidth, nTop, nRight - m_nMenuWidth, nHeight, flags);
    m_rcPage.SetRect(m_nMenuWidth, nTop, nRight, nBottom - m_nScrollPos);
}

void CQTKRibbonBackstageView::UpdateScrollInfo()
{
    if (!m_wndScrollBar.GetSafeHwnd())
        return;
    SCROLLINFO si = {};
    si.cbSize = sizeof(si);
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
    si.nMin = 0;
    si.nMax = m_nContentHeight;
    si.nPage = (UINT)std::max(m_nPageHeight, 0);
    si.nPos = m_nScrollPos;
    ::SetScrollInfo(m_wndScrollBar.GetSafeHwnd(), SB_CTL, &si, TRUE);
}

void CQTKRibbonBackstageView::ScrollTo(int nPosition)
{
    nPosition = std::min(nPosition, m_nContentHeight - m_nPageHeight);
    nPosition = std::max(nPosition, 0);
    if (nPosition == m_nScrollPos)
        return;
    const int nDelta = nPosition - m_nScrollPos;
    for (int i = 0; i < ControlCount(); ++i)
        if (CQTKControl* pControl = ControlAt(i)) {
            CRect rc = pControl->GetRect();
            rc.OffsetRect(0, -nDelta);
            pControl->SetRect(rc);
        }
    m_nScrollPos = nPosition;
    PlaceActivePage(FALSE);
    UpdateScrollInfo();
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CQTKRibbonBackstageView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*)
{
    int nPosition = m_nScrollPos;
    switch (nSBCode) {
    case SB_LINEUP: nPosition -= m_nLineStep; break;
    case SB_LINEDOWN: nPosition += m_nLineStep; break;
    case SB_PAGEUP: nPosition -= m_nPageHeight; break;
    case SB_PAGEDOWN: nPosition += m_nPageHeight; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: {
        // The message carries 16 bits: a position that reads negative was past their range.
        const int nGiven = (int)(short)(nPos & 0xFFFF);
        nPosition = nGiven < 0 ? m_nContentHeight : nGiven;
        break;
    }
    case SB_TOP: nPosition = 0; break;
    case SB_BOTTOM: nPosition = m_nContentHeight - m_nPageHeight; break;
    default: return;
    }
    ScrollTo(nPosition);
}

BOOL CQTKRibbonBackstageView::OnMouseWheel(UINT, short zDelta, CPoint)
{
    if (!m_bScrolling) {
        Default();
        return FALSE;
    }
    ScrollTo(m_nScrollPos + (zDelta < 0 ? m_nLineStep : -m_nLineStep));
    return TRUE;
}

// --- tabs, focus and hot controls -------------------------------------------------------------------

void CQTKRibbonBackstageView::SetActiveTab(CQTKControl* pControl)
{
    ActivateTab(pControl, TRUE);
}

void CQTKRibbonBackstageView::ActivateTab(CQTKControl* pControl, BOOL bMayRefuse)
{
    CQTKRibbonBackstageTab* pOldTab = TabOf(m_pActiveTab);
    const HWND hOldPage = pOldTab ? pOldTab->GetLivePageWindow() : nullptr;
    // The page is told it is being left in every case; only its answer may go unheeded.
    if (CPropertyPage* pOldPage = PropertyPageOf(hOldPage))
        if (!pOldPage->OnKillActive() && bMayRefuse)
            return;

    m_pActiveTab = pControl;
    CQTKRibbonBackstageTab* pTab = TabOf(pControl);
    const HWND hPage = pTab ? pTab->GetLivePageWindow() : nullptr;
    if (hPage && m_hWnd) {
        LONG style = ::GetWindowLongW(hPage, GWL_STYLE);
        style = (style & ~WS_POPUP) | WS_CHILD;
        ::SetWindowLongW(hPage, GWL_STYLE, style);
        ::SetWindowLongW(hPage, GWL_EXSTYLE, ::GetWindowLongW(hPage, GWL_EXSTYLE) | WS_EX_CONTROLPARENT);
        ::SetParent(hPage, m_hWnd);
    }
    if (hOldPage && hOldPage != hPage) {
        ::ShowWindow(hOldPage, SW_HIDE);
        CWnd* pSite = ResolveSiteWindow();
        if (pSite && pSite->GetSafeHwnd())
            ::SetParent(hOldPage, pSite->GetSafeHwnd());
    }
    if (pControl)
        pControl->NotifyOwner(QTK_BACKSTAGE_TAB_ACTIVATED);
    if (CPropertyPage* pPage = PropertyPageOf(hPage))
        pPage->OnSetActive();
    RecalcLayout();
    if (!pControl)
        m_rcPage.SetRectEmpty();
}

void CQTKRibbonBackstageView::SetFocusedControl(CQTKControl* pControl)
{
    if (pControl == m_pFocusedControl)
        return;
    m_pFocusedControl = pControl;
    if (IsEnabledTab(pControl))
        SetActiveTab(pControl);
    if (m_hWnd)
        Invalidate(FALSE);
}

// --- mouse -----------------------------------------------------------------------------------------

void CQTKRibbonBackstageView::OnLButtonDown(UINT, CPoint point)
{
    Default();
    ::SetFocus(m_hWnd);
    CQTKControl* pControl = HitTestControl(point);
    if (pControl && !pControl->ResolveEnabled())
        pControl = nullptr;
    m_pFocusedControl = pControl;
    if (IsEnabledTab(pControl))
        SetActiveTab(pControl);
    Invalidate(FALSE);
}

void CQTKRibbonBackstageView::OnLButtonUp(UINT, CPoint point)
{
    CQTKControl* pControl = HitTestControl(point);
    if (pControl && pControl->ResolveEnabled() && IsBackstageCommand(pControl) && pControl == m_pFocusedControl)
        CloseAndExecute(pControl);
}

void CQTKRibbonBackstageView::OnMouseMove(UINT, CPoint point)
{
    CQTKControl* pControl = HitTestControl(point);
    if (pControl && !pControl->ResolveEnabled())
        pControl = nullptr;
    if (pControl == m_pHotControl)
        return;
    m_pHotControl = pControl;
    if (pControl) {
        TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE, m_hWnd, 0};
        ::TrackMouseEvent(&tme);
    }
    Invalidate(FALSE);
}

void CQTKRibbonBackstageView::OnMouseLeave()
{
    OnMouseMove(0, CPoint(-1, -1));
}

// --- keys ------------------------------------------------------------------------------------------

void CQTKRibbonBackstageView::HidePageTips()
{
    if (m_nKeyboardTipState == qtkBackstageTipsPage)
        if (CQTKRibbonBackstageTab* pTab = TabOf(m_pActiveTab))
            pTab->ShowPageKeyboardTips(FALSE);
}

void CQTKRibbonBackstageView::OnKeyDown(UINT nChar, UINT, UINT)
{
    Default();
    if (nChar == VK_ESCAPE) {
        HidePageTips();
        m_nKeyboardTipState = qtkBackstageTipsNone;
        Close();
        return;
    }
    if (m_nKeyboardTipState >= 0) {
        int nIndex = -1;
        const int result = ProcessKeyboardTip(nChar, nIndex);
        CQTKControl* pFound = ControlAt(nIndex);
        if (result == 2) {
            m_nKeyboardTipState = qtkBackstageTipsFirstTyped;
            Invalidate(FALSE);
            return;
        }
        if (result == 3 && TabOf(pFound)) {
            m_nKeyboardTipState = qtkBackstageTipsPage;
            SetActiveTab(pFound);
            if (TabOf(pFound)->GetPageKeyboardTipCount() > 0)
                TabOf(pFound)->ShowPageKeyboardTips(TRUE);
            Invalidate(FALSE);
            return;
        }
        if (result == -1 || result == 3) {
            m_nKeyboardTipState = qtkBackstageTipsNone;
            Invalidate(FALSE);
            return;
        }
        if (result == -2) {
            m_nKeyboardTipState = qtkBackstageTipsNone;
            CloseAndExecute(pFound);
            return;
        }
        // -3: no tip took the key; it goes on as a plain key.
        HidePageTips();
        m_nKeyboardTipState = qtkBackstageTipsNone;
        Invalidate(FALSE);
    }

    switch (nChar) {
    case VK_TAB:
        if (const HWND hPage = GetActivePageWindow()) {
            ::SetFocus(hPage);
            ::SendMessageW(hPage, WM_NEXTDLGCTL, 0, 0);
        }
        break;
    case VK_RETURN:
    case VK_SPACE:
        if (m_pFocusedControl && m_pFocusedControl->ResolveEnabled() && IsBackstageCommand(m_pFocusedControl))
            CloseAndExecute(m_pFocusedControl);
        break;
    case VK_UP:
    case VK_DOWN: {
        int nStart = -1;
        if (m_pFocusedControl)
            nStart = m_pFocusedControl->Index;
        else if (m_pActiveTab)
            nStart = m_pActiveTab->Index;
        const int nNext = GetControls()->FindNextVisibleIndex(nStart, nChar == VK_DOWN ? 1 : -1);
        if (CQTKControl* pNext = ControlAt(nNext))
            SetFocusedControl(pNext);
        break;
    }
    default:
        break;
    }
}

void CQTKRibbonBackstageView::OnCancel()
{
    Close();
}

LRESULT CQTKRibbonBackstageView::OnGetDlgCodeMessage(WPARAM, LPARAM)
{
    return DLGC_WANTALLKEYS;
}

BOOL CQTKRibbonBackstageView::PreTranslateInput(MSG* pMsg)
{
    if (!pMsg || !m_hWnd)
        return FALSE;
    const bool keyboard = pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST;
    const bool mouse = pMsg->message >= WM_MOUSEFIRST && pMsg->message <= WM_MOUSELAST;
    if (!keyboard && !mouse)
        return FALSE;
    if (pMsg->hwnd != m_hWnd && !::IsChild(m_hWnd, pMsg->hwnd))
        return FALSE;
    return ::IsDialogMessageW(m_hWnd, pMsg);
}

BOOL CQTKRibbonBackstageView::PreTranslateMessage(MSG* pMsg)
{
    if (!pMsg)
        return FALSE;
    if (pMsg->message == WM_SYSKEYDOWN || pMsg->message == WM_SYSKEYUP) {
        const BOOL bDown = pMsg->message == WM_SYSKEYDOWN;
        const UINT nKey = pMsg->wParam == VK_MENU ? 0 : (UINT)pMsg->wParam;
        const int nRepeat = (int)(pMsg->lParam & 0xFFFF);
        if (HandleKeyboardTipKey(bDown ? WM_KEYDOWN : WM_KEYUP, TRUE, nKey, bDown ? nRepeat + 1 : nRepeat))
            return TRUE;
    }
    if (CWnd::PreTranslateMessage(pMsg))
        return TRUE;
    if (QTKFrameInContextHelpMode(QTKFrameFromWindow(ResolveSiteWindow())))
        return FALSE;
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_ESCAPE || pMsg->wParam == VK_CANCEL) &&
        IsEditWithMultipleLines(pMsg->hwnd) && ::IsChild(m_hWnd, pMsg->hwnd)) {
        // A multi-line edit eats Escape, so the dialog manager would never close the view.
        const HWND hCancel = ::GetDlgItem(m_hWnd, IDCANCEL);
        if (!hCancel || ::IsWindowEnabled(hCancel)) {
            SendMessage(WM_COMMAND, IDCANCEL, 0);
            return TRUE;
        }
        return FALSE;
    }
    return PreTranslateInput(pMsg);
}

// --- hooks ------------------------------------------------------------------------------------------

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
    for (int i = 0; i < m_arrHiddenWindows.GetSize(); ++i)
        if (::IsWindow(m_arrHiddenWindows[i]))
            ::ShowWindow(m_arrHiddenWindows[i], SW_SHOWNOACTIVATE);
    m_arrHiddenWindows.RemoveAll();
    ActivateTab(nullptr, FALSE);
    if (CQTKRibbonControlSystemButton* pButton = m_pSystemButton) {
        pButton->SetPopupOpen(FALSE);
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
    CQTKCommandBar::OnDestroy();
}

// --- painting -------------------------------------------------------------------------------------------

void CQTKRibbonBackstageView::OnPaint()
{
    CPaintDC paintDC(this);
    CRect rcClient;
    GetClientRect(&rcClient);
    CQTKBufferDC dc(paintDC.GetSafeHdc(), rcClient);
    m_pPaintManager->FillBackground(&dc, this);
    CQTKPaintManager* pCommandBarPaintManager = ResolvePaintManager();
    const BOOL bTips = m_nKeyboardTipState >= qtkBackstageTipsAltHeld &&
                       m_nKeyboardTipState <= qtkBackstageTipsFirstTyped;
    for (int i = 0; i < ControlCount(); ++i) {
        CQTKControl* pControl = ControlAt(i);
        if (!pControl)
            continue;
        m_pPaintManager->DrawControl(&dc, this, pControl);
        if (!bTips || IsBackstageSeparator(pControl))
            continue;
        const CString tip = pControl->ResolveKeyboardTip();
        if (m_nKeyboardTipState == qtkBackstageTipsFirstTyped &&
            (tip.IsEmpty() || towupper(tip[0]) != towupper(m_chTypedTip)))
            continue;
        m_pPaintManager->DrawKeyboardTip(&dc, pCommandBarPaintManager, pControl);
    }
}

// --- keyboard tips -------------------------------------------------------------------------------------

void CQTKRibbonBackstageView::AssignKeyboardTips()
{
    std::map<UINT, int> keys;
    std::vector<CString> made;
    auto tipOf = [](CQTKControl* pControl) {
        CString tip = pControl->ResolveKeyboardTip();
        tip.MakeUpper();
        return tip;
    };
    auto isMade = [&made](const CString& tip) {
        for (const CString& m : made)
            if (m.CompareNoCase(tip) == 0)
                return true;
        return false;
    };
    // Caption characters that can make a tip: a doubled ampersand and white space are skipped.
    auto candidates = [](const CString& caption) {
        std::vector<wchar_t> chars;
        for (int i = 0; i < caption.GetLength(); ++i) {
            const wchar_t ch = caption[i];
            if (ch == L'&' && i + 1 < caption.GetLength() && caption[i + 1] == L'&') {
                ++i;
                continue;
            }
            if (iswspace(ch))
                continue;
            chars.push_back((wchar_t)towupper(ch));
        }
        return chars;
    };

    // Counting pass: which first keys are shared.
    for (int i = 0; i < ControlCount(); ++i) {
        CQTKControl* pControl = ControlAt(i);
        if (!pControl)
            continue;
        CString tip = tipOf(pControl);
        if (tip.IsEmpty()) {
            const CString caption = pControl->GetCaption();
            const int nMnemonic = FindMnemonicIndex(caption);
            if (nMnemonic >= 0 && nMnemonic + 1 < caption.GetLength()) {
                tip = CString(caption[nMnemonic + 1]);
                tip.MakeUpper();
                pControl->KeyboardTip = tip;
            }
        }
        if (tip.IsEmpty())
            continue;
        const UINT key = TipKey(tip);
        auto it = keys.find(key);
        if (it == keys.end())
            keys[key] = 0;
        else
            ++it->second;
    }

    // Assigning pass.
    for (int i = 0; i < ControlCount(); ++i) {
        CQTKControl* pControl = ControlAt(i);
        if (!pControl)
            continue;
        CString tip = tipOf(pControl);
        const std::vector<wchar_t> chars = candidates(pControl->GetCaption());
        if (tip.IsEmpty()) {
            CString chosen;
            for (wchar_t ch : chars) {
                const UINT key = IsMnemonicCharInLayouts(ch);
                if (keys.find(key) == keys.end()) {
                    keys[key] = 0;
                    chosen = CString(ch);
                    break;
                }
            }
            if (chosen.IsEmpty())
                for (int digit = 1; digit <= 9; ++digit) {
                    wchar_t text[4];
                    _snwprintf(text, 4, L"%d", digit);
                    text[3] = 0;
                    const UINT key = IsMnemonicCharInLayouts(text[0]);
                    if (keys.find(key) == keys.end()) {
                        keys[key] = 0;
                        chosen = text;
                        break;
                    }
                }
            pControl->KeyboardTip = chosen;
            continue;
        }
        auto it = keys.find(TipKey(tip));
        const BOOL shared = it != keys.end() && it->second != 0;
        if (!shared) {
            pControl->KeyboardTip = tip.Left(1);
            continue;
        }
        if (tip.GetLength() > 2)
            tip = tip.Left(2);
        if (tip.GetLength() == 2 && !isMade(tip)) {
            pControl->KeyboardTip = tip;
            made.push_back(tip);
            continue;
        }
        // One character, or a two-character tip already made: the first character with a
        // caption character that makes a tip nobody has yet.
        const CString first = tip.Left(1);
        BOOL found = FALSE;
        for (wchar_t ch : chars) {
            CString candidate = first + CString(ch);
            candidate.MakeUpper();
            if (!isMade(candidate)) {
                pControl->KeyboardTip = candidate;
                made.push_back(candidate);
                found = TRUE;
                break;
            }
        }
        if (!found)
            pControl->KeyboardTip = tip;
    }
}

int CQTKRibbonBackstageView::ProcessKeyboardTip(UINT nKey, int& nIndex)
{
    nIndex = -1;
    if (m_nKeyboardTipState == qtkBackstageTipsPage) {
        CQTKRibbonBackstageTab* pTab = TabOf(m_pActiveTab);
        if (!pTab)
            return -3;
        for (int i = 0; i < pTab->GetPageKeyboardTipCount(); ++i)
            if (IsMnemonicKeyMatch(pTab->GetPageKeyboardTip(i), nKey)) {
                pTab->ShowPageKeyboardTips(FALSE);
                pTab->ClickPageButton(i);
                return -1;
            }
        return -3;
    }
    if (m_nKeyboardTipState < qtkBackstageTipsAltHeld || m_nKeyboardTipState > qtkBackstageTipsFirstTyped) {
        m_chTypedTip = 0;
        return -3;
    }
    for (int i = 0; i < ControlCount(); ++i) {
        CQTKControl* pControl = ControlAt(i);
        if (!pControl)
            continue;
        nIndex = i;
        const CString tip = pControl->ResolveKeyboardTip();
        if (tip.IsEmpty())
            continue;
        const int answer = !pControl->ResolveEnabled() ? -1 : IsBackstageCommand(pControl) ? -2 : 3;
        if (m_nKeyboardTipState == qtkBackstageTipsFirstTyped) {
            if (tip.GetLength() != 1 && towupper(tip[0]) == towupper(m_chTypedTip) && tip.GetLength() >= 2 &&
                IsMnemonicKeyMatch(tip[1], nKey)) {
                m_chTypedTip = 0;
                return answer;
            }
        } else if (IsMnemonicKeyMatch(tip[0], nKey)) {
            if (tip.GetLength() == 2) {
                m_chTypedTip = tip[0];
                return 2;
            }
            return answer;
        }
    }
    nIndex = -1;
    return -3;
}

BOOL CQTKRibbonBackstageView::HandleKeyboardTipKey(UINT nKind, BOOL, UINT nKey, int nCount)
{
    if (nKey == 0) {
        if (nKind == WM_KEYUP) {
            if (m_nKeyboardTipState >= qtkBackstageTipsShown) {
                if (nCount > 1)
                    return TRUE;
                HidePageTips();
                m_nKeyboardTipState = qtkBackstageTipsNone;
            } else {
                m_nKeyboardTipState = qtkBackstageTipsShown;
            }
            Invalidate(FALSE);
            return TRUE;
        }
        if (m_nKeyboardTipState == qtkBackstageTipsNone) {
            m_nKeyboardTipState = qtkBackstageTipsAltHeld;
            Invalidate(FALSE);
        }
        return TRUE;
    }
    if (m_nKeyboardTipState == qtkBackstageTipsNone)
        return FALSE;
    // Alt+letter acts once, on its key-up.
    if (nCount > 1)
        return TRUE;

    int nIndex = -1;
    const int result = ProcessKeyboardTip(nKey, nIndex);
    CQTKControl* pFound = ControlAt(nIndex);
    switch (result) {
    case 2:
        m_nKeyboardTipState = qtkBackstageTipsFirstTyped;
        Invalidate(FALSE);
        return TRUE;
    case 3:
        if (CQTKRibbonBackstageTab* pTab = TabOf(pFound)) {
            m_nKeyboardTipState = qtkBackstageTipsPage;
            SetActiveTab(pTab);
            if (pTab->GetPageKeyboardTipCount() > 0)
                pTab->ShowPageKeyboardTips(TRUE);
        } else {
            m_nKeyboardTipState = qtkBackstageTipsNone;
        }
        Invalidate(FALSE);
        return TRUE;
    case -1:
        m_nKeyboardTipState = qtkBackstageTipsNone;
        Invalidate(FALSE);
        return TRUE;
    case -3:
        HidePageTips();
        m_nKeyboardTipState = qtkBackstageTipsNone;
        return FALSE;
    case -2:
        m_nKeyboardTipState = qtkBackstageTipsNone;
        CloseAndExecute(pFound);
        return TRUE;
    default:
        return TRUE;
    }
}
