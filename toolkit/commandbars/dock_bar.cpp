#include "toolkit/commandbars/dock_bar.h"

#include "toolkit/base/draw_helpers.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/tabs_frames/command_bars_frame_hook.h"
#include "toolkit/themes/paint_manager.h"
#include "toolkit/themes/office2003_theme.h"

#include <algorithm>
#include <vector>

IMPLEMENT_DYNAMIC(CQTKDockBar, CWnd)

BEGIN_MESSAGE_MAP(CQTKDockBar, CWnd)
    ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
    ON_WM_PAINT()
    ON_MESSAGE(WM_PRINTCLIENT, OnPrintClient)
    ON_WM_RBUTTONDOWN()
    ON_WM_NCHITTEST()
    ON_WM_SIZE()
END_MESSAGE_MAP()

namespace
{
const wchar_t kDockBarClass[] = L"QTKDockBar";
// Low dock-style bits that together ask for the floating-width layout instead of a docked one.
const DWORD kDockStyleFloatLayout = 0x1 | 0x4;

BOOL AnswerDockAreaFacts(CQTKDockBar* pDockBar, CQTKCommandBarsOffice2003Theme::DockAreaFacts* pFacts)
{
    return CQTKDockBar::QueryDockAreaFacts(pDockBar, pFacts);
}
} // namespace

CQTKDockBar::CQTKDockBar(CQTKCommandBars* pCommandBars) : CommandBars(pCommandBars)
{
    Bars.Add(nullptr);
    // The gradient look paints dock areas from what a dock bar tells it.
    CQTKCommandBarsOffice2003Theme::s_pfnDockBarFacts = &AnswerDockAreaFacts;
}

CQTKDockBar::~CQTKDockBar()
{
}

BOOL CQTKDockBar::Create(CWnd* pParentWnd, DWORD dwStyle, DWORD dwDockStyle, UINT nID)
{
    if (pParentWnd == nullptr || pParentWnd->m_hWnd == nullptr)
        return FALSE;
    DockStyle = dwDockStyle;
    RegisterToolkitWindowClass(AfxGetInstanceHandle(), kDockBarClass, 0, nullptr, nullptr);
    return CreateEx(0, kDockBarClass, L"", dwStyle | WS_CLIPSIBLINGS, CRect(0, 0, 0, 0), pParentWnd, nID);
}

int CQTKDockBar::DockPosition() const
{
    if (DockStyle & (CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM))
        return 0;
    if (DockStyle & (CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP))
        return 1;
    if (DockStyle & (CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT))
        return 2;
    return 3;
}

CQTKToolBar* CQTKDockBar::GetEntry(int nIndex) const
{
    if (nIndex < 0 || nIndex >= Bars.GetSize())
        AfxThrowInvalidArgException();
    return Bars[nIndex];
}

int CQTKDockBar::FindBar(CQTKToolBar* pBar, int nIndexExclude) const
{
    for (int i = 0; i < (int)Bars.GetSize(); ++i)
        if (i != nIndexExclude && Bars[i] == pBar)
            return i;
    return -1;
}

BOOL CQTKDockBar::QueryDockAreaFacts(CQTKDockBar* pDockBar, void* pFacts)
{
    if (pDockBar == nullptr || pFacts == nullptr || pDockBar->m_hWnd == nullptr)
        return FALSE;
    auto* facts = static_cast<CQTKCommandBarsOffice2003Theme::DockAreaFacts*>(pFacts);
    facts->nDockPosition = pDockBar->DockPosition();
    facts->dwStyle = pDockBar->GetStyle();
    ::GetClientRect(pDockBar->m_hWnd, &facts->rcClient);
    // Composed frames come with the frame hook, which this system does not have yet.
    facts->bDwmFrame = FALSE;
    return TRUE;
}

void CQTKDockBar::CDockInfoArray::Sort()
{
    std::vector<DOCK_INFO> items(GetData(), GetData() + GetSize());
    std::stable_sort(items.begin(), items.end(),
                     [](const DOCK_INFO& a, const DOCK_INFO& b) { return a.rcBar.left < b.rcBar.left; });
    for (int i = 0; i < (int)items.size(); ++i)
        SetAt(i, items[i]);
}

namespace
{
void MoveAlong(CRect& rc, int left)
{
    rc.OffsetRect(left - rc.left, 0);
}
} // namespace

BOOL CQTKDockBar::ArrangeRow(CDockInfoArray& arrInfo, int nLength, int* pnOverflow)
{
    const int count = (int)arrInfo.GetSize();
    if (count == 0)
        return TRUE;
    arrInfo.Sort();
    DOCK_INFO* info = arrInfo.GetData();

    // Push right what starts inside its predecessor, unless the predecessor stayed where it asked
    // to be and was docked after this bar: then this bar keeps its place and the other gives way.
    std::vector<bool> pushed(count, false), pulled(count, false);
    for (int i = 1; i < count; ++i) {
        const DOCK_INFO& prev = info[i - 1];
        if (info[i].rcBar.left < prev.rcBar.right && (pushed[i - 1] || prev.nOrder < info[i].nOrder)) {
            MoveAlong(info[i].rcBar, prev.rcBar.right);
            pushed[i] = true;
        }
    }
    // Pull left what runs past its successor (or the row's end), without going past the start.
    int limit = nLength;
    for (int i = count - 1; i >= 0; --i) {
        const bool last = i == count - 1;
        if (info[i].rcBar.right > limit && (last || info[i + 1].nOrder < info[i].nOrder || pulled[i + 1])) {
            MoveAlong(info[i].rcBar, std::max(0, limit - info[i].rcBar.Width()));
            pulled[i] = true;
        }
        limit = info[i].rcBar.left;
    }
    for (int i = 1; i < count; ++i)
        if (info[i].rcBar.left < info[i - 1].rcBar.right)
            MoveAlong(info[i].rcBar, info[i - 1].rcBar.right);

    if (info[count - 1].rcBar.right <= nLength)
        return TRUE;

    // Squeeze from the end: each bar ends where the next starts and gives up length down to its
    // minimum before it moves left into the bars ahead of it, never starting before their
    // minimums. The end of the row gives way first, as it does when a bar must wrap. (Moving a bar
    // back toward the place it asked for instead would squeeze the first bars of a row whose bars
    // were appended without a place, and wrap bars whose minimums still fit.)
    int totalMin = 0;
    for (int i = 0; i < count; ++i) {
        info[i].nTotalMinLength = totalMin;
        totalMin += info[i].nMinLength;
    }
    limit = nLength;
    for (int i = count - 1; i >= 0; --i) {
        DOCK_INFO& d = info[i];
        int left = std::max((int)d.rcBar.left, limit - d.rcBar.Width());
        if (left > limit - d.nMinLength)
            left = limit - d.nMinLength;
        left = std::max(left, d.nTotalMinLength);
        if (left > limit - d.nMinLength) {
            if (count > 1) {
                if (pnOverflow != nullptr)
                    *pnOverflow = info[count - 1].nOrder;
                return FALSE;
            }
            left = std::max(0, std::min(left, limit - d.nMinLength));
        }
        d.rcBar.left = left;
        d.rcBar.right = limit;
        limit = left;
    }
    return TRUE;
}

LRESULT CQTKDockBar::OnSizeParent(WPARAM, LPARAM lParam)
{
    // The record is a pointer: only the frame's own layout on this thread may hand one over.
    if (!AfxIsOwnSizeParent())
        return 0;
    auto* layout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
    const DWORD style = GetStyle();
    if (!(style & WS_VISIBLE))
        return 0;
    const BOOL horz = (style & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) != 0;
    DWORD mode;
    if ((DockStyle & kDockStyleFloatLayout) == kDockStyleFloatLayout)
        mode = LM_HORZ | LM_MRUWIDTH;
    else
        mode = horz ? (LM_HORZDOCK | LM_HORZ) : LM_VERTDOCK;
    if (layout->bStretch)
        mode |= LM_STRETCH;

    CRect rc = layout->rect;
    const CSize avail = rc.Size();
    CSize size = CalcDockLayout(horz ? avail.cx : avail.cy, mode, layout);
    size.cx = std::min(size.cx, avail.cx);
    size.cy = std::min(size.cy, avail.cy);
    if (horz) {
        layout->sizeTotal.cy += size.cy;
        layout->sizeTotal.cx = std::max(layout->sizeTotal.cx, size.cx);
        if (style & CBRS_ALIGN_TOP) {
            rc.bottom = rc.top + size.cy;
            layout->rect.top += size.cy;
        } else {
            rc.top = rc.bottom - size.cy;
            layout->rect.bottom -= size.cy;
        }
    } else {
        layout->sizeTotal.cx += size.cx;
        layout->sizeTotal.cy = std::max(layout->sizeTotal.cy, size.cy);
        if (style & CBRS_ALIGN_LEFT) {
            rc.right = rc.left + size.cx;
            layout->rect.left += size.cx;
        } else {
            rc.left = rc.right - size.cx;
            layout->rect.right -= size.cx;
        }
    }
    if (layout->hDWP != nullptr)
        AfxRepositionWindow(layout, m_hWnd, &rc);
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
    return 0;
}

// --- painting and mouse ---------------------------------------------------------------------------

void CQTKDockBar::OnPaint()
{
    CPaintDC dc(this);
    if (CommandBars)
        if (CQTKPaintManager* paintManager = CommandBars->ResolvePaintManager())
            paintManager->FillDockBar(&dc, this);
}

LRESULT CQTKDockBar::OnPrintClient(WPARAM wParam, LPARAM)
{
    if (CommandBars && wParam)
        if (CQTKPaintManager* paintManager = CommandBars->ResolvePaintManager())
            paintManager->FillDockBar(CDC::FromHandle((HDC)wParam), this);
    return 1;
}

void CQTKDockBar::OnRButtonDown(UINT, CPoint point)
{
    if (!CommandBars)
        return;
    ClientToScreen(&point);
    CommandBars->ContextMenu(nullptr, point.x, point.y);
}

LRESULT CQTKDockBar::OnNcHitTest(CPoint point)
{
    // A ribbon placed in the top dock bar draws into the caption area: the frame handles the
    // mouse there.
    if (CommandBars && DockPosition() == 0)
        if (CQTKCommandBar* menuBar = CommandBars->GetMenuBar())
            if (menuBar->IsRibbonBar() && FindBar(static_cast<CQTKToolBar*>(menuBar)) != -1)
                return HTTRANSPARENT;
    return CWnd::OnNcHitTest(point);
}

void CQTKDockBar::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    // A composed frame draws its caption over the top dock bar: the frame must follow its size.
    if (CommandBars && DockPosition() == 0 && CommandBars->IsDwmFrameActive())
        CommandBars->FrameHook->UpdateFrame();
}
