/*
 * Implements the tab hosts for tests. TabHostBase holds a counted reference to the paint manager,
 * turns the tab manager's callbacks into counters and records, and draws icons from an optional
 * image manager. TabHostWindow creates a popup window whose procedure finds the host through
 * GWLP_USERDATA, forwards input to the tab manager and paints through the paint manager.
 * TabHostMemory lays out on its own memory DC and paints into a DC the caller gives it. Both
 * Reposition overrides count the call before any check, so repositions also counts calls that lay
 * nothing out.
 */
#include "tests/common/tab_host.h"

#include "toolkit/images/image_manager.h"

namespace
{
const wchar_t kTabHostClass[] = L"Z7TestTabHost";
} // namespace

// ---------------------------------------------------------------------------------------------

TabHostBase::TabHostBase(CQTKTabPaintManager* pPaintManager) : m_pPaintManager(pPaintManager), m_rcBounds(0, 0, 0, 0)
{
    // This reference is released in the destructor; with a null paint manager, layout and painting
    // do nothing.
    if (m_pPaintManager)
        m_pPaintManager->InternalAddRef();
}

TabHostBase::~TabHostBase()
{
    if (m_pPaintManager)
        m_pPaintManager->InternalRelease();
}

// Returns FALSE and draws nothing when there is no item, no image manager, a negative image id or
// no icon at szIcon.cx. With bDraw FALSE, or without a DC, it only reports that an icon exists.
BOOL TabHostBase::DrawIcon(CDC* pDC, CPoint pt, CQTKTabManagerItem* pItem, BOOL bDraw, CSize& szIcon)
{
    if (!pItem)
        return FALSE;
    if (!m_pImages || pItem->m_nImageId < 0)
        return FALSE;
    CQTKImageManagerIcon* pIcon = m_pImages->GetImage(pItem->m_nImageId, szIcon.cx);
    if (!pIcon)
        return FALSE;
    if (bDraw && pDC)
        pItem->DrawImage(pDC, pt.x, pt.y, pt.x + szIcon.cx, pt.y + szIcon.cy, pIcon);
    return TRUE;
}

void TabHostBase::RedrawControl(LPCRECT lpRect, BOOL bAnimate)
{
    // A null rectangle is recorded as all = TRUE with an empty rect, so whole-control redraws can
    // be told from partial ones.
    redraws.push_back({lpRect == nullptr, lpRect ? CRect(*lpRect) : CRect(0, 0, 0, 0), bAnimate});
}

void TabHostBase::OnSwapItems(CQTKTabManagerItem*, CQTKTabManagerItem*)
{
    ++swaps;
}

void TabHostBase::OnItemMoved(CQTKTabManagerItem* pItem, int nOldIndex, int nNewIndex)
{
    moves.push_back({pItem, nOldIndex, nNewIndex});
}

void TabHostBase::OnNavigateButtonClick(int nId)
{
    buttonClicks.push_back(nId);
}

void TabHostBase::SelectItem(CQTKTabManagerItem* pItem)
{
    ++selections;
    // Counted before the base call, so every call counts, whatever the base then does with it.
    CQTKTabManager::SelectItem(pItem);
}

// ---------------------------------------------------------------------------------------------

TabHostWindow::TabHostWindow(CQTKTabPaintManager* pPaintManager, int cx, int cy, DWORD exStyle)
    : TabHostBase(pPaintManager)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = &TabHostWindow::WindowProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.hCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    wc.lpszClassName = kTabHostClass;
    ::RegisterClassW(&wc);  // fails harmlessly when already registered
    // this is passed as the create parameter, so WindowProc can attach the host at WM_NCCREATE,
    // before CreateWindowExW returns.
    m_hWnd = ::CreateWindowExW(exStyle, kTabHostClass, L"tabs", WS_POPUP | WS_VISIBLE, 50, 50, cx, cy, nullptr,
                               nullptr, ::GetModuleHandleW(nullptr), this);
    // The bounds are the client rectangle, which is smaller than cx by cy when exStyle adds edges;
    // if creation failed they stay 0,0,cx,cy.
    RECT rc = {0, 0, cx, cy};
    if (m_hWnd)
        ::GetClientRect(m_hWnd, &rc);
    m_rcBounds = rc;
}

TabHostWindow::~TabHostWindow()
{
    // The user data is cleared first, so messages sent while the window is destroyed no longer
    // reach a host that is being torn down.
    if (m_hWnd)
    {
        ::SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, 0);
        ::DestroyWindow(m_hWnd);
    }
}

void TabHostWindow::Reposition()
{
    ++repositions;
    if (!m_pPaintManager || !m_hWnd)
        return;
    HDC hdc = ::GetDC(m_hWnd);
    m_pPaintManager->RepositionTabControl(this, CDC::FromHandle(hdc), m_rcBounds);
    ::ReleaseDC(m_hWnd, hdc);
}

void TabHostWindow::RedrawControl(LPCRECT lpRect, BOOL bAnimate)
{
    TabHostBase::RedrawControl(lpRect, bAnimate);
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, lpRect, FALSE);
}

LRESULT CALLBACK TabHostWindow::WindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // WM_NCCREATE is the first point where the create parameter can be stored; any message before
    // it finds self null and goes to DefWindowProcW.
    if (message == WM_NCCREATE)
    {
        const CREATESTRUCTW* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    TabHostWindow* self = reinterpret_cast<TabHostWindow*>(::GetWindowLongPtrW(hWnd, GWLP_USERDATA));
    if (!self)
        return ::DefWindowProcW(hWnd, message, wParam, lParam);
    // The signed 16-bit casts keep coordinates left of or above the client area negative.
    const int x = static_cast<short>(LOWORD(lParam));
    const int y = static_cast<short>(HIWORD(lParam));
    try
    {
        switch (message)
        {
        case WM_LBUTTONDOWN:
            self->OnLButtonDown(hWnd, x, y, FALSE);
            return 0;
        case WM_MOUSEMOVE:
            self->TrackHotItem(hWnd, x, y);
            return 0;
        case WM_MOUSELEAVE:
            self->TrackHotItem(hWnd, -1, -1);
            return 0;
        case WM_KEYDOWN:
            if (self->PerformKeyDown(hWnd, static_cast<UINT>(wParam)))
                return 0;
            break;
        case WM_MOUSEWHEEL:
            // As the ribbon's strip does: the wheel steps through the tabs like the arrow keys.
            if (self->PerformKeyDown(hWnd, static_cast<short>(HIWORD(wParam)) <= 0 ? VK_RIGHT : VK_LEFT))
                return 0;
            break;
        case WM_PAINT:
        {
            PAINTSTRUCT ps;
            HDC hdc = ::BeginPaint(hWnd, &ps);
            if (self->m_pPaintManager)
            {
                CDC* pDC = CDC::FromHandle(hdc);
                self->m_pPaintManager->DrawTabControl(self, pDC, self->m_rcBounds);
            }
            ::EndPaint(hWnd, &ps);
            return 0;
        }
        }
    }
    catch (...)
    {
        // No exception may leave a window procedure.
    }
    return ::DefWindowProcW(hWnd, message, wParam, lParam);
}

// ---------------------------------------------------------------------------------------------

TabHostMemory::TabHostMemory(CQTKTabPaintManager* pPaintManager, const RECT& rcBounds) : TabHostBase(pPaintManager)
{
    m_rcBounds = rcBounds;
    // A DC compatible with the screen, made once, lets the strip measure text for layout without
    // any window.
    m_hMeasureDC = ::CreateCompatibleDC(nullptr);
}

TabHostMemory::~TabHostMemory()
{
    if (m_hMeasureDC)
        ::DeleteDC(m_hMeasureDC);
}

void TabHostMemory::Reposition()
{
    ++repositions;
    if (!m_pPaintManager)
        return;
    CDC* pDC = CDC::FromHandle(m_hMeasureDC);
    m_pPaintManager->RepositionTabControl(this, pDC, m_rcBounds);
}

void TabHostMemory::Paint(HDC hdc)
{
    // Paints with the bounds and the layout the last Reposition left; the caller owns hdc.
    if (m_pPaintManager)
        m_pPaintManager->DrawTabControl(this, CDC::FromHandle(hdc), m_rcBounds);
}
