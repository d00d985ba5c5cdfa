// The rows of a dock bar: docking and removing toolbars, finding the row a dropped toolbar goes
// to, and laying the rows out (each row placed by its bars' remembered places, pushed, pulled and
// squeezed, and wrapped onto a further line when even squeezing cannot make it fit).
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/commandbars/dock_bar.h"
#include "toolkit/commandbars/dock_context.h"

#include <algorithm>
#include <utility>

namespace
{
typedef CArray<CQTKToolBar*, CQTKToolBar*> BarRow;

// The dock bar's list as it stood (row ends included), each bar held until the layout is over.
class HeldDockList
{
public:
    explicit HeldDockList(const BarRow& bars)
    {
        m_bars.Copy(bars);
        for (INT_PTR i = 0; i < m_bars.GetSize(); ++i)
            if (m_bars[i])
                m_bars[i]->InternalAddRef();
    }
    ~HeldDockList()
    {
        for (INT_PTR i = 0; i < m_bars.GetSize(); ++i)
            if (m_bars[i])
                m_bars[i]->InternalRelease();
    }
    HeldDockList(const HeldDockList&) = delete;
    HeldDockList& operator=(const HeldDockList&) = delete;

    INT_PTR GetSize() const { return m_bars.GetSize(); }
    CQTKToolBar* operator[](INT_PTR nIndex) const { return m_bars[nIndex]; }

private:
    BarRow m_bars;
};

CRect WindowRectIn(HWND hWnd, HWND hParent)
{
    CRect rc;
    ::GetWindowRect(hWnd, &rc);
    ::MapWindowPoints(HWND_DESKTOP, hParent, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

// Along the row x, across it y: vertical rows are worked on as if they were horizontal.
CRect Exchanged(const CRect& rc)
{
    return CRect(rc.top, rc.left, rc.bottom, rc.right);
}

BOOL MayHideControls(CQTKToolBar* pBar)
{
    if (!(pBar->GetFlags() & QTK_BAR_FLAG_HIDE_WRAP))
        return FALSE;
    // While the user rearranges controls every control must stay reachable, unless the second
    // customise mode asks for the bars as they will look.
    CQTKCommandBars* manager = pBar->FindCommandBars();
    return !(manager && manager->CustomizeMode && !manager->CustomizeMode2);
}

// The docked layout mode of one bar in a row.
DWORD RowMode(CQTKToolBar* pBar, BOOL bHorz)
{
    DWORD mode = bHorz ? (LM_HORZDOCK | LM_HORZ) : LM_VERTDOCK;
    if (pBar->GetFlags() & QTK_BAR_FLAG_STRETCHED)
        mode |= LM_STRETCH;
    if (MayHideControls(pBar))
        mode |= QTK_LM_HIDEWRAP;
    return mode;
}

int StoredIndex(const BarRow& row, const CQTKToolBar* pBar)
{
    for (int i = 0; i < (int)row.GetSize(); ++i)
        if (row[i] == pBar)
            return i;
    return -1;
}

int Along(const CSize& size, BOOL bHorz)
{
    return bHorz ? size.cx : size.cy;
}

int Across(const CSize& size, BOOL bHorz)
{
    return bHorz ? size.cy : size.cx;
}
} // namespace

// --- rows -----------------------------------------------------------------------------------------

int CQTKDockBar::InsertBarAt(CQTKToolBar* pBar, CPoint point)
{
    const BOOL horz = IsHorizontal();
    const int coord = horz ? point.y : point.x;
    // A ribbon or a menu title bar owns the first row of its dock bar.
    int firstOpenRow = 0;
    CQTKCommandBar* menuBar = CommandBars ? CommandBars->GetMenuBar() : nullptr;
    for (int i = 0; i < (int)Bars.GetSize(); ++i) {
        CQTKToolBar* bar = Bars[i];
        if (!bar || bar == pBar)
            continue;
        if ((bar == menuBar && bar->IsRibbonBar() && !pBar->IsRibbonBar()) ||
            (bar->IsMenuTitleBar() && !pBar->IsMenuTitleBar()))
            firstOpenRow = 1;
    }

    int row = 0, rowStart = 0, previousFar = 0, farEdge = 0;
    for (int i = 0; i < (int)Bars.GetSize(); ++i) {
        CQTKToolBar* bar = Bars[i];
        if (bar) {
            if (bar != pBar && bar->IsVisible() && bar->GetSafeHwnd()) {
                const CRect rc = WindowRectIn(bar->GetSafeHwnd(), m_hWnd);
                farEdge = std::max(farEdge, horz ? (int)rc.bottom : (int)rc.right);
            }
            continue;
        }
        if (farEdge > coord) {
            if (row < firstOpenRow) {
                // The point lies in a row that is not ours to share: a row of its own after it.
                Bars.InsertAt(i + 1, (CQTKToolBar*)nullptr);
                Bars.InsertAt(i + 1, pBar);
                return i + 1;
            }
            // Above the first row, or exactly on the line between two rows: a row of its own.
            if ((row == 0 && coord < 0) || (row > 0 && coord == previousFar)) {
                Bars.InsertAt(rowStart, (CQTKToolBar*)nullptr);
                Bars.InsertAt(rowStart, pBar);
                return rowStart;
            }
            Bars.InsertAt(rowStart, pBar);
            return rowStart;
        }
        previousFar = farEdge;
        rowStart = i + 1;
        ++row;
    }
    Bars.Add(pBar);
    Bars.Add(nullptr);
    return (int)Bars.GetSize() - 2;
}

void CQTKDockBar::DockCommandBar(CQTKToolBar* pBar, LPCRECT lpRect)
{
    if (!pBar || !m_hWnd)
        return;
    HWND barWnd = pBar->GetSafeHwnd();
    if (pBar->DockBar == this) {
        if (!lpRect)
            return;
        CRect current;
        if (barWnd)
            ::GetWindowRect(barWnd, &current);
        if (::EqualRect(&current, lpRect))
            return;
    }

    int index;
    CQTKDockContext* context = pBar->GetDockContext();
    if (!lpRect) {
        Bars.Add(pBar);
        Bars.Add(nullptr);
        index = (int)Bars.GetSize() - 2;
        if (context)
            context->DockedRect.SetRectEmpty();
    } else {
        CRect rc(*lpRect);
        ::MapWindowPoints(HWND_DESKTOP, m_hWnd, reinterpret_cast<POINT*>(&rc), 2);
        index = InsertBarAt(pBar, rc.CenterPoint());
        if (context)
            context->DockedRect = rc;
    }

    if (barWnd && ::GetParent(barWnd) != m_hWnd && !::SetParent(barWnd, m_hWnd)) {
        // A window that cannot move stays where it was.
        RemoveCommandBar(pBar, FindBar(pBar, index));
        return;
    }
    if (pBar->DockBar == this)
        RemoveCommandBar(pBar, index);
    else if (pBar->DockBar)
        pBar->DockBar->RemoveCommandBar(pBar);
    pBar->DockBar = this;

    // A stretched bar takes the whole row length: no other bar may share its row.
    for (int i = 0; i < (int)Bars.GetSize(); ++i) {
        CQTKToolBar* bar = Bars[i];
        if (!bar || !(bar->GetFlags() & QTK_BAR_FLAG_STRETCHED))
            continue;
        if (i > 0 && Bars[i - 1]) {
            Bars.InsertAt(i, (CQTKToolBar*)nullptr);
            ++i;
        }
        if (i + 1 < (int)Bars.GetSize() && Bars[i + 1])
            Bars.InsertAt(i + 1, (CQTKToolBar*)nullptr);
    }
    if (CommandBars)
        CommandBars->RecalcFrameLayout(TRUE);
}

BOOL CQTKDockBar::RemoveCommandBar(CQTKToolBar* pBar, int nIndexExclude)
{
    const int index = FindBar(pBar, nIndexExclude);
    if (index < 0 || pBar == nullptr)
        return FALSE;
    Bars.RemoveAt(index);
    // A row left empty gives up its end; the last entry always stays.
    if (Bars.GetSize() > 1 && index < Bars.GetSize() && Bars[index] == nullptr &&
        (index == 0 || Bars[index - 1] == nullptr))
        Bars.RemoveAt(index);
    if (pBar->DockBar == this)
        pBar->DockBar = nullptr;
    if (CommandBars)
        CommandBars->RecalcFrameLayout(TRUE);
    return TRUE;
}

// --- layout ---------------------------------------------------------------------------------------

CSize CQTKDockBar::CalcDockLayout(int nLength, DWORD dwMode, AFX_SIZEPARENTPARAMS* lpLayout)
{
    const BOOL horz = (dwMode & LM_HORZ) != 0 || (dwMode & LM_HORZDOCK) != 0;
    // A stretching layout lets the bars use the whole length the frame offers, but that length
    // stays the row length: an unbounded row would never wrap or squeeze, and a stretched bar
    // would reach far past the frame. Only a caller without a length gets the unbounded one.
    if ((dwMode & LM_STRETCH) && nLength <= 0)
        nLength = 32767;

    // The bars are children of the dock bar: they move in a deferred positioning of their own.
    AFX_SIZEPARENTPARAMS rows = {};
    if (lpLayout) {
        rows = *lpLayout;
        if (lpLayout->hDWP)
            rows.hDWP = ::BeginDeferWindowPos((int)Bars.GetSize());
    }

    // A bar's layout reaches the application (the windows its controls host, the frame asked for
    // its title, the update handlers), whose answer may take bars from this dock bar or from their
    // manager, or end the manager with its frame: the rows are those docked when the layout began,
    // each bar held to the end, and a bar that left meanwhile is laid out no further.
    const HeldDockList docked(Bars);
    int offset = 0, thickness = 0;
    BarRow row;
    for (INT_PTR i = 0; i < docked.GetSize(); ++i) {
        CQTKToolBar* bar = docked[i];
        if (bar) {
            if (FindBar(bar) >= 0 && bar->IsVisible())
                row.Add(bar);
            continue;
        }
        if (row.GetSize() > 0) {
            const int rowThickness = LayoutRow(row, offset, nLength, horz, lpLayout ? &rows : nullptr);
            if (rowThickness > 0) {
                offset += rowThickness;
                thickness = std::max(thickness, offset);
            }
        }
        row.RemoveAll();
    }
    if (rows.hDWP)
        ::EndDeferWindowPos(rows.hDWP);

    const int along = thickness > 0 ? nLength : 0;
    return horz ? CSize(along, thickness) : CSize(thickness, along);
}

int CQTKDockBar::LayoutRow(BarRow& arrRow, int nOffset, int nLength, BOOL bHorz, AFX_SIZEPARENTPARAMS* lpLayout)
{
    BarRow line, waiting;
    line.Copy(arrRow);
    int total = 0;
    while (line.GetSize() > 0) {
        int overflow = -1;
        const int thickness = LayoutRowOnce(line, nOffset, nLength, bHorz, lpLayout, &overflow);
        if (thickness < 0 && overflow >= 0 && overflow < line.GetSize()) {
            // The bar that does not fit waits for the next line, keeping the stored order there.
            CQTKToolBar* bar = line[overflow];
            line.RemoveAt(overflow);
            int at = 0;
            while (at < waiting.GetSize() && StoredIndex(arrRow, waiting[at]) < StoredIndex(arrRow, bar))
                ++at;
            waiting.InsertAt(at, bar);
            continue;
        }
        total += std::max(thickness, 0);
        nOffset += std::max(thickness, 0);
        line.Copy(waiting);
        waiting.RemoveAll();
    }
    return total;
}

int CQTKDockBar::LayoutRowOnce(BarRow& arrRow, int nOffset, int nLength, BOOL bHorz, AFX_SIZEPARENTPARAMS* lpLayout,
                               int* pnOverflow)
{
    // The caller holds the row's bars; each layout of one may take bars away (see CalcDockLayout).
    CDockInfoArray infos;
    for (int i = 0; i < (int)arrRow.GetSize(); ++i) {
        CQTKToolBar* bar = arrRow[i];
        if (FindBar(bar) < 0)
            continue;
        const CSize size = bar->CalcDockingLayout(nLength, RowMode(bar, bHorz));
        if (FindBar(bar) < 0)
            continue;
        const CQTKDockContext* context = bar->GetDockContext();
        int preferred = 0;
        if (context)
            preferred = bHorz ? context->DockedRect.left : context->DockedRect.top;
        DOCK_INFO info = {};
        info.pBar = bar;
        info.rcBar = CRect(preferred, nOffset, preferred + Along(size, bHorz), nOffset + Across(size, bHorz));
        info.rcPreferred = info.rcBar;
        info.nOrder = i;
        if (MayHideControls(bar))
            info.nMinLength = Along(bar->CalcDockingLayout(1, RowMode(bar, bHorz)), bHorz);
        else
            info.nMinLength = info.rcBar.Width();
        if (FindBar(bar) < 0)
            continue;
        infos.Add(info);
    }
    if (!ArrangeRow(infos, nLength, pnOverflow))
        return -1;

    // The row is as thick as its thickest bar at the length it got.
    int thickness = 0;
    for (int i = 0; i < (int)infos.GetSize(); ++i) {
        DOCK_INFO& info = infos[i];
        if (FindBar(info.pBar) < 0)
            continue;
        const DWORD mode = RowMode(info.pBar, bHorz);
        const CSize size = info.pBar->CalcDockingLayout(info.rcBar.Width(), mode);
        thickness = std::max(thickness, Across(size, bHorz));
    }
    if (!lpLayout || !lpLayout->hDWP)
        return thickness;

    const int side = DockPosition();
    for (int i = 0; i < (int)infos.GetSize(); ++i) {
        DOCK_INFO& info = infos[i];
        CQTKToolBar* bar = info.pBar;
        if (FindBar(bar) < 0)
            continue;
        DWORD mode = RowMode(bar, bHorz) | LM_COMMIT;
        if (bar->GetFlags() & QTK_BAR_FLAG_STRETCHED_SHARED) {
            // A bar that fills its row reaches from its neighbours' ends to the next one's start.
            info.rcBar.left = i == 0 ? 0 : infos[i - 1].rcBar.right;
            info.rcBar.right = i + 1 < infos.GetSize() ? infos[i + 1].rcBar.left : nLength;
            mode |= LM_STRETCH;
        }
        const CSize size = bar->CalcDockingLayout(info.rcBar.Width(), mode);
        if (FindBar(bar) < 0)
            continue;
        CRect rc(info.rcBar.left, nOffset, info.rcBar.left + Along(size, bHorz), nOffset + thickness);
        if (!bHorz)
            rc = Exchanged(rc);
        if (CQTKDockContext* context = bar->GetDockContext())
            context->DockSide = side;
        HWND barWnd = bar->GetSafeHwnd();
        if (barWnd && WindowRectIn(barWnd, m_hWnd) != rc) {
            AfxRepositionWindow(lpLayout, barWnd, &rc);
            bar->Redraw(nullptr, TRUE);
        }
    }
    return thickness;
}
