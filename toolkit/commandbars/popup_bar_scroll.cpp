// Scrolling of a popup taller than its work area: the controls between `FirstVisible` and
// `EndVisible` are placed in the window, the others carry the scrolled-out hide flag, and the
// arrows at the top and bottom scroll one control per 200 ms tick while the pointer rests on them.
#include "toolkit/commandbars/popup_bar.h"

#include <algorithm>

#include "platform/gdi.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/commandbars/control.h"

namespace
{
// A screen-compatible DC for measuring, released on every path.
class MeasureDC
{
public:
    // The CDC is detached before ReleaseDC, so its own destructor never touches the DC handle.
    explicit MeasureDC(HWND hWnd) : m_hWnd(hWnd), m_hDC(::GetDC(hWnd)) { m_dc.Attach(m_hDC); }
    ~MeasureDC()
    {
        m_dc.Detach();
        ::ReleaseDC(m_hWnd, m_hDC);
    }
    // A copy would release the same DC twice.
    MeasureDC(const MeasureDC&) = delete;
    MeasureDC& operator=(const MeasureDC&) = delete;
    CDC* get() { return &m_dc; }

private:
    HWND m_hWnd;
    HDC m_hDC;
    CDC m_dc;
};

// Only qtkHidePopup changes and all other hide flags stay. The setter is skipped when the flags
// would not change.
void SetScrolledOut(CQTKControl* control, BOOL bOut)
{
    const DWORD flags = control->GetHideFlags();
    const DWORD wanted = bOut ? (flags | qtkHidePopup) : (flags & ~qtkHidePopup);
    if (wanted != flags)
        control->SetHideFlags(wanted);
}
} // namespace

// A trailing expand button is never scrolled. Its height is reserved in the bottom border instead.
int CQTKPopupBar::ScrollableCount() const
{
    int count = ControlCount();
    if (count > 0 && ControlAt(count - 1)->GetID() == (int)QTK_ID_POPUP_EXPAND)
        --count;
    return count;
}

// With bDown FALSE, layout runs forward from FirstVisible and sets EndVisible. With bDown TRUE, it
// runs backward from EndVisible and sets FirstVisible. A null pSize uses the client rectangle, or
// 0 by 0 without a window.
void CQTKPopupBar::UpdateScroll(const CSize* pSize, BOOL bDown, BOOL bRedraw)
{
    CSize size(0, 0);
    if (pSize) {
        size = *pSize;
    } else if (m_hWnd && ::IsWindow(m_hWnd)) {
        CRect client;
        ::GetClientRect(m_hWnd, &client);
        size = client.Size();
    }
    const int cx = size.cx;
    const int cy = size.cy;
    const int h16 = DpiScaleVertical(16);

    CQTKPaintManager* paintManager = ResolvePaintManager();
    MeasureDC dc(m_hWnd);
    CRect borders = GetBorders();
    int sep = 0;
    if (paintManager) {
        // Separator height inserted before each begin-group control that is not the first one
        // placed.
        sep = paintManager->DrawCommandBarSeparator(dc.get(), this, nullptr, FALSE).cy;
        if (TearOffPopup)
            borders.top += paintManager->DrawTearOffGripper(dc.get(), CRect(0, 0, 0, 0), FALSE, FALSE).cy;
    }
    if (!ResizeGripperRect.IsRectEmpty())
        borders.bottom += ResizeGripperRect.Height();
    if (HasHiddenControls)
        if (CControlExpandButton* expand = FindExpandButton())
            borders.bottom += expand->GetRect().Height();

    ::SetRectEmpty(&ScrollDown.m_rc);
    ::SetRectEmpty(&ScrollUp.m_rc);
    const int count = ScrollableCount();

    if (!bDown) {
        // A single control above the window shows in place of an arrow.
        if (FirstVisible == 1)
            FirstVisible = 0;
        // Clamps FirstVisible to the range 0 through count.
        FirstVisible = std::max(0, std::min(FirstVisible, count));
        int y = borders.top;
        if (FirstVisible > 0) {
            ScrollUp.m_rc = CRect(borders.left, y, cx - borders.right, y + h16);
            y += h16;
        }
        // Controls above the run stay out of view, whichever direction scrolled them there.
        for (int i = 0; i < FirstVisible; ++i)
            SetScrolledOut(ControlAt(i), TRUE);
        // Always keeps h16 pixels free for a down arrow, whether or not one is shown in the end.
        const int limit = cy - borders.bottom - h16;
        int index = FirstVisible;
        BOOL placedAny = FALSE;
        for (; index < count; ++index) {
            CQTKControl* control = ControlAt(index);
            SetScrolledOut(control, FALSE);
            // A hidden control loses the scrolled-out flag but takes no space and does not end the
            // run.
            if (!control->IsVisible())
                continue;
            const CRect rc = control->GetRect();
            int top = y;
            if (placedAny && control->GetBeginGroup())
                top += sep;
            int height = rc.Height();
            // With limit 300, y at 280 and a control 30 high, 310 exceeds 300. If something is
            // already placed, that control becomes EndVisible and goes out of view.
            if (top + height > limit) {
                if (placedAny)
                    break;
                // A control taller than the window takes the whole inner height.
                height = cy - borders.top - borders.bottom;
            }
            control->SetRect(CRect(rc.left, top, rc.right, top + height));
            y = top + height;
            placedAny = TRUE;
        }
        EndVisible = index;
        for (; index < count; ++index)
            SetScrolledOut(ControlAt(index), TRUE);
        // The down arrow appears only when controls remain after the run.
        if (EndVisible < count)
            ScrollDown.m_rc = CRect(borders.left, cy - borders.bottom - h16, cx - borders.right, cy - borders.bottom);
    } else {
        // A single control below the window shows in place of an arrow.
        if (EndVisible == count - 1)
            EndVisible = count;
        // Clamps EndVisible to the range 0 through count.
        EndVisible = std::max(0, std::min(EndVisible, count));
        int bottom = cy - borders.bottom;
        if (EndVisible < count) {
            ScrollDown.m_rc = CRect(borders.left, bottom - h16, cx - borders.right, bottom);
            bottom -= h16;
        }
        for (int i = EndVisible; i < count; ++i)
            SetScrolledOut(ControlAt(i), TRUE);
        for (int i = 0; i < EndVisible; ++i)
            SetScrolledOut(ControlAt(i), FALSE);
        int index = EndVisible - 1;
        for (; index >= 0; --index) {
            CQTKControl* control = ControlAt(index);
            if (!control->IsVisible())
                continue;
            const CRect rc = control->GetRect();
            const int top = bottom - rc.Height();
            // Stops once a control's top would fall above y = h16, which is room for the up arrow,
            // even when the loop ends at index 0.
            if (top < h16)
                break;
            control->SetRect(CRect(rc.left, top, rc.right, bottom));
            bottom = top;
            // The separator is taken off after a begin-group control is placed, leaving space
            // above it.
            if (control->GetBeginGroup())
                bottom -= sep;
        }
        // When every control fits, index ends at -1 and FirstVisible becomes 0.
        FirstVisible = index + 1;
        for (; index >= 0; --index)
            SetScrolledOut(ControlAt(index), TRUE);
        if (FirstVisible > 0)
            ScrollUp.m_rc = CRect(borders.left, borders.top, cx - borders.right, borders.top + h16);
    }

    if (bRedraw)
        Redraw(nullptr, FALSE);
}

// Each tick moves the view by one control. Scrolling down raises EndVisible and lays out backward,
// so the newly shown control sits fully at the bottom. The timer stops at either end.
BOOL CQTKPopupBar::OnScrollTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == ScrollDown.m_nId) {
        if (EndVisible >= ScrollableCount()) {
            ScrollDown.StopTimer();
            return TRUE;
        }
        ++EndVisible;
        UpdateScroll(nullptr, TRUE, TRUE);
        return TRUE;
    }
    if (nIDEvent == ScrollUp.m_nId) {
        if (FirstVisible <= 0) {
            ScrollUp.StopTimer();
            return TRUE;
        }
        --FirstVisible;
        UpdateScroll(nullptr, FALSE, TRUE);
        return TRUE;
    }
    return FALSE;
}

BOOL CQTKPopupBar::TrackScrollParts(CPoint point)
{
    // Both parts see every move, so that leaving one stops its timer.
    const BOOL down = ScrollDown.OnMouseMove(point);
    const BOOL up = ScrollUp.OnMouseMove(point);
    return down || up;
}

// A selected control hidden above the run becomes the first visible one. A selected control hidden
// below the run becomes the last. With a run from 5 to 12, selecting 3 sets FirstVisible to 3, and
// selecting 14 sets EndVisible to 15.
void CQTKPopupBar::ScrollSelectedIntoView()
{
    if (!Scrolling)
        return;
    CQTKControl* selected = ControlAt(SelectedIndex);
    if (!selected || !(selected->GetHideFlags() & qtkHidePopup))
        return;
    if (SelectedIndex < EndVisible) {
        FirstVisible = SelectedIndex;
        UpdateScroll(nullptr, FALSE, TRUE);
    } else {
        EndVisible = SelectedIndex + 1;
        UpdateScroll(nullptr, TRUE, TRUE);
    }
}

void CQTKPopupBar::StopScrollTimers()
{
    ScrollDown.StopTimer();
    ScrollUp.StopTimer();
}
