// The dialog bar: caption strip with caption button and close button, the docked and floating
// client sizes, the hosted window's placement, resizing from the inner edges and focus tracking.
#include "toolkit/commandbars/dialog_bar.h"

#include <algorithm>

#include "platform/gdi.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/registrations.h"
#include "toolkit/commandbars/control.h"
#include "toolkit/commandbars/controls.h"

namespace
{
// Casting through short keeps the sign of screen coordinates, so a point left of or above the
// primary monitor comes out negative: a low word of 0xFFFF gives -1, not 65535.
int PointX(LPARAM lParam) { return (int)(short)LOWORD(lParam); }
int PointY(LPARAM lParam) { return (int)(short)HIWORD(lParam); }

// A 16-pixel square (scaled) centred in the rectangle.
CRect SymbolSquare(const CRect& rc)
{
    // Centres the scaled square on the rectangle's centre: for a rectangle from x 0 to 40 with a
    // 16-pixel square, the centre is 20 and the square spans 12 to 28.
    const int cx = DpiScaleHorizontal(16), cy = DpiScaleVertical(16);
    const CPoint c = rc.CenterPoint();
    return CRect(c.x - cx / 2, c.y - cy / 2, c.x - cx / 2 + cx, c.y - cy / 2 + cy);
}
} // namespace

QTK_IMPLEMENT_SERIAL(CQTKDialogBar, CQTKToolBar, QTK_SERIAL_SCHEMA)

BEGIN_MESSAGE_MAP(CQTKDialogBar, CQTKToolBar)
    ON_MESSAGE(WM_NCHITTEST, OnNcHitTestMessage)
    ON_WM_SIZE()
END_MESSAGE_MAP()

// --- caption popup bar and caption button -----------------------------------------------------

CQTKDialogBar::CCaptionPopupBar::CCaptionPopupBar()
{
    // This value holds only until UpdateExcludeRect runs, which sets 3 together with the anchor
    // point.
    PopupFlags = 2;
}

void CQTKDialogBar::CCaptionPopupBar::UpdateExcludeRect()
{
    CQTKPopupBar::UpdateExcludeRect();
    // Anchors the popup at the exclude rectangle's bottom-left corner, so it opens below the
    // caption button, starting at its left edge.
    PopupPoint = CPoint(ExcludeRect.left, ExcludeRect.bottom);
    PopupFlags = 3;
}

CQTKDialogBar::CControlCaptionPopup::CControlCaptionPopup()
{
    Id = QTK_ID_DIALOG_BAR_CAPTION;
    Flags = qtkFlagNoFocus | qtkFlagLeftPopup | qtkFlagManualUpdate | qtkFlagNoMovable;
}

BOOL CQTKDialogBar::CControlCaptionPopup::SetPopupOpen(BOOL bOpen)
{
    // Without a popup the call does nothing but still answers TRUE, so a click on a plain caption
    // opens nothing and is not reported as a failure.
    if (!HasPopup)
        return TRUE;
    return CQTKControlPopup::SetPopupOpen(bOpen);
}

void CQTKDialogBar::CControlCaptionPopup::AdjustExcludeRect(CRect& rc, BOOL)
{
    ResolvePaintManager()->AdjustExcludeRect(rc, this, FALSE);
}

void CQTKDialogBar::CControlCaptionPopup::Draw(CDC* pDC)
{
    CQTKPaintManager* paintManager = ResolvePaintManager();
    HGDIOBJ oldFont = nullptr;
    if (paintManager->m_fntSmallCaptionFont.m_hObject)
        oldFont = ::SelectObject(pDC->m_hDC, paintManager->m_fntSmallCaptionFont.m_hObject);
    if (HasPopup)
        paintManager->DrawControlEntry(pDC, this);
    const COLORREF text = paintManager->GetControlTextColor(this);
    CRect rcText = GetRect();
    rcText.left += DpiScaleHorizontal(2);
    // With a popup, the right inset is wider to leave room for the symbol that is painted in the
    // square at the right end of the button.
    rcText.right -= DpiScaleVertical(HasPopup ? 15 : 2);
    const int oldMode = ::SetBkMode(pDC->m_hDC, TRANSPARENT);
    const COLORREF oldColor = ::SetTextColor(pDC->m_hDC, text);
    const CString caption = GetCaption();
    ::DrawTextW(pDC->m_hDC, caption, caption.GetLength(), &rcText, DT_SINGLELINE | DT_VCENTER);
    ::SetTextColor(pDC->m_hDC, oldColor);
    ::SetBkMode(pDC->m_hDC, oldMode);
    if (HasPopup) {
        const CRect rc = GetRect();
        // The symbol sits in a square as wide as the button is tall, at its right end, with the
        // 16-pixel symbol centred inside it.
        CQTKPaintManager::PaintSymbol(pDC, 77, SymbolSquare(CRect(rc.right - rc.Height(), rc.top, rc.right, rc.bottom)),
                                      text);
    }
    // The old font is restored only if the small caption font was actually selected above.
    if (oldFont)
        ::SelectObject(pDC->m_hDC, oldFont);
}

CQTKDialogBar::CControlButtonHide::CControlButtonHide()
{
    Id = QTK_ID_TOOLBAR_HIDE;
    Flags = qtkFlagNoFocus | qtkFlagManualUpdate | qtkFlagNoMovable;
}

void CQTKDialogBar::CControlButtonHide::Execute()
{
    // Closing only hides the owning bar; the bar and its hosted window stay alive and can be shown
    // again.
    if (Parent)
        Parent->SetVisible(FALSE);
}

void CQTKDialogBar::CControlButtonHide::Draw(CDC* pDC)
{
    CQTKPaintManager* paintManager = ResolvePaintManager();
    paintManager->DrawControlEntry(pDC, this);
    CQTKPaintManager::PaintSymbol(pDC, 69, SymbolSquare(GetRect()), paintManager->GetControlTextColor(this));
}

// --- construction -----------------------------------------------------------------------------

CQTKDialogBar::CQTKDialogBar()
{
    Customizable = FALSE;
    // Default margins are 3 scaled pixels on every side; RepositionChild and OnResize subtract the
    // same margins that CalcSize adds.
    const int three = DpiScaleHorizontal(3), threeY = DpiScaleVertical(3);
    Margins = CRect(three, threeY, three, threeY);
    MinimumSize = CSize(DpiScaleHorizontal(50), DpiScaleVertical(50));
    DockedSize = CSize(DpiScaleHorizontal(200), DpiScaleVertical(200));
    // A bar that has never floated starts floating at its docked client size.
    FloatingSize = DockedSize;
    // The bar holds one reference to this popup bar, which the destructor gives up.
    CaptionPopupBar = new CCaptionPopupBar();
}

CQTKDialogBar::~CQTKDialogBar()
{
    if (CaptionPopupBar)
        CaptionPopupBar->InternalRelease();
}

BOOL CQTKDialogBar::IsDialogBar() const
{
    return TRUE;
}

CQTKDialogBar::CControlCaptionPopup* CQTKDialogBar::FindCaptionButton() const
{
    // Searches by dynamic type and returns the first match. It is null until CalcSize has run with
    // the caption shown.
    for (int i = 0; i < ControlCount(); ++i)
        if (auto* button = dynamic_cast<CControlCaptionPopup*>(ControlAt(i)))
            return button;
    return nullptr;
}

CQTKDialogBar::CControlButtonHide* CQTKDialogBar::FindHideButton() const
{
    for (int i = 0; i < ControlCount(); ++i)
        if (auto* button = dynamic_cast<CControlButtonHide*>(ControlAt(i)))
            return button;
    return nullptr;
}

CQTKCommandBar* CQTKDialogBar::Clone(BOOL bRecursive)
{
    // Creates the object through the runtime class, so the copy is a dialog bar, and Copy carries
    // the state over.
    CQTKDialogBar* bar = static_cast<CQTKDialogBar*>(RUNTIME_CLASS(CQTKDialogBar)->CreateObject());
    bar->Copy(this, bRecursive);
    return bar;
}

// --- layout -----------------------------------------------------------------------------------

CSize CQTKDialogBar::CalcDockingLayout(int nLength, DWORD dwMode, int)
{
    return CalcSize(nLength, dwMode, DockedSize.cx, DockedSize.cy);
}

CSize CQTKDialogBar::CalcDynamicLayout(int, DWORD dwMode)
{
    // A very large length means the cap applied in CalcSize practically never shortens a floating
    // bar.
    return CalcSize(32000, dwMode, FloatingSize.cx, FloatingSize.cy);
}

CSize CQTKDialogBar::CalcSize(int nLength, DWORD dwMode, int cx, int cy)
{
    // The outer size is the client size plus both margins on each axis: a 200 by 200 client with
    // 3-pixel margins gives 206 by 206 before the caption strip is added.
    CSize size(cx + Margins.left + Margins.right, cy + Margins.top + Margins.bottom);
    const BOOL stretch = (dwMode & QTKLayoutStretch) != 0;
    const BOOL verticalDock = (dwMode & QTKLayoutVertical) != 0;
    if (!ShowCaption) {
        // A caption height of zero makes ContainsScreenPoint match no point.
        CaptionHeight = 0;
        if (stretch) {
            if (verticalDock)
                size.cy = std::max((int)size.cy, nLength);
            else
                size.cx = std::max((int)size.cx, nLength);
        }
        return size;
    }
    const CSize gripper = ResolvePaintManager()->CalcGripperSize(this);
    // CaptionHeight includes the top margin: with a gripper 20 high and a margin of 3 it is 23.
    // OnResize depends on this when it inverts the size.
    CaptionHeight = gripper.cy + Margins.top;
    size.cy += gripper.cy;
    if (stretch) {
        if (verticalDock)
            size.cy = std::max((int)size.cy, nLength);
        else
            size.cx = std::max((int)size.cx, nLength);
    }
    // Depending on that mode bit, either the width or the height is capped at nLength, after any
    // stretch has been applied.
    if (dwMode & 0x02)
        size.cx = std::min((int)size.cx, nLength);
    else
        size.cy = std::min((int)size.cy, nLength);

    // The caption controls are placed from the right edge inward. buttonTop centres a 16-pixel
    // button on the gripper: margin 3 and a gripper 20 high give 3 + 10 - 8 = 5.
    int right = size.cx - Margins.right;
    const int sixteen = DpiScaleHorizontal(16), sixteenY = DpiScaleVertical(16);
    const int buttonTop = Margins.top + gripper.cy / 2 - DpiScaleVertical(8);
    CControlButtonHide* hide = FindHideButton();
    // The close button is created on the first layout that needs it. When the bar is not closeable
    // it is hidden, not removed, so it can reappear later.
    if (Closeable) {
        if (!hide) {
            // Temporary, as the toolbars' bar parts: the layout makes it, the store never keeps it.
            hide = new CControlButtonHide();
            Controls->InsertWithId(hide, QTK_ID_TOOLBAR_HIDE, L"", -1, TRUE);
        }
        hide->SetHideFlags(qtkHideNone);
        hide->SetRect(CRect(right - sixteen, buttonTop, right, buttonTop + sixteenY));
        right -= sixteen;
    } else if (hide) {
        hide->SetHideFlags(qtkHideGeneric);
    }

    CControlCaptionPopup* caption = FindCaptionButton();
    if (!caption) {
        caption = new CControlCaptionPopup();
        Controls->InsertWithId(caption, QTK_ID_DIALOG_BAR_CAPTION, L"", -1, FALSE);
        caption->SetCommandBar(CaptionPopupBar);
    }
    // The caption acts as a popup only when this is enabled and the popup bar has at least one
    // control.
    caption->HasPopup = CaptionPopupEnabled && CaptionPopupBar->ControlCount() > 0;
    caption->SetRect(CRect(Margins.left + gripper.cx, buttonTop, right, buttonTop + sixteenY));
    // An empty caption text falls back to the bar's title.
    caption->AssignCaption(CaptionText.IsEmpty() ? (LPCWSTR)Title : (LPCWSTR)CaptionText);
    return size;
}

// --- child window, resizing and hit tests -----------------------------------------------------

void CQTKDialogBar::OnSize(UINT nType, int cx, int cy)
{
    CQTKToolBar::OnSize(nType, cx, cy);
    // The child is placed in client coordinates starting at 0, 0 on every size change.
    RepositionChild(0, 0, cx, cy);
}

void CQTKDialogBar::SetChild(HWND hWnd)
{
    ChildWindow = hWnd;
    // A bar that already has its size would otherwise leave the child where it was made, over the
    // caption and the sizing edges, until something resizes the bar.
    if (m_hWnd && ChildWindow) {
        CRect client;
        GetClientRect(&client);
        // An empty client rectangle would give the child a negative size, so it waits for OnSize
        // instead.
        if (!client.IsRectEmpty())
            RepositionChild(client.left, client.top, client.right, client.bottom);
    }
}

void CQTKDialogBar::RepositionChild(int left, int top, int right, int bottom)
{
    if (!ChildWindow)
        return;
    // The child starts below the caption strip. With margins of 3, a gripper 20 high and a client
    // 206 by 226, it sits at (3, 23) with size 200 by 200, which is exactly the client size
    // CalcSize started from.
    int y = Margins.top;
    if (ShowCaption)
        y += ResolvePaintManager()->CalcGripperSize(this).cy;
    const int width = right - left, height = bottom - top;
    ::SetWindowPos(ChildWindow, nullptr, Margins.left, y, width - Margins.left - Margins.right,
                   height - y - Margins.bottom, SWP_NOACTIVATE | SWP_NOZORDER);
    ::InvalidateRect(ChildWindow, nullptr, FALSE);
}

void CQTKDialogBar::OnResize(int left, int top, int right, int bottom, int nHitTest)
{
    const CRect rc(left, top, right, bottom);
    // A rectangle below the minimum size is ignored entirely, not clamped, so the drag simply
    // stops growing smaller.
    if (rc.Width() < MinimumSize.cx || rc.Height() < MinimumSize.cy)
        return;
    // The exact inverse of CalcSize: both margins and, with the caption strip, its height. The
    // caption height kept by the layout already holds the top margin once, so it cannot be added
    // to the margins again, or every resize step would give up that margin.
    const int captionStrip = ShowCaption ? ResolvePaintManager()->CalcGripperSize(this).cy : 0;
    const int clientWidth = rc.Width() - Margins.left - Margins.right;
    // Example: a window 226 high gives 226 - 3 - 3 - 20 = 200, the same client height CalcSize
    // began with.
    const int clientHeight = rc.Height() - Margins.top - Margins.bottom - captionStrip;
    if (Position == qtkBarFloating) {
        FloatingSize = CSize(clientWidth, clientHeight);
        // Committing the layout at the new floating size places the caption buttons before the
        // window moves.
        CalcDynamicLayout(0, QTKLayoutCommit);
        MoveWindow(rc.left, rc.top, rc.Width(), rc.Height(), TRUE);
        Redraw(nullptr, TRUE);
        return;
    }
    // Dragging a left or right edge changes only the docked width; any other edge changes only the
    // height.
    if (nHitTest == HTLEFT || nHitTest == HTRIGHT)
        DockedSize.cx = clientWidth;
    else
        DockedSize.cy = clientHeight;
    OnRecalcLayout();
}

LRESULT CQTKDialogBar::OnNcHitTestMessage(WPARAM wParam, LPARAM lParam)
{
    if (!Resizable)
        return CQTKToolBar::OnNcHitTestMessage(wParam, lParam);
    const CPoint pt(PointX(lParam), PointY(lParam));
    CRect rc;
    GetWindowRect(&rc);
    // The resize band is the outer 3 scaled pixels of the window rectangle. A point inside the
    // deflated rectangle falls through to the toolbar's own hit test.
    rc.DeflateRect(DpiScaleHorizontal(3), DpiScaleVertical(3));
    const BOOL stretch = (Flags & QTK_BAR_FLAG_STRETCH) != 0;
    const BOOL vertical = Position == qtkBarLeft || Position == qtkBarRight;
    if (Position == qtkBarFloating) {
        // A floating bar resizes from all four edges and corners; the corners are checked first.
        if (pt.y < rc.top)
            return pt.x < rc.left ? HTTOPLEFT : pt.x >= rc.right ? HTTOPRIGHT : HTTOP;
        if (pt.y >= rc.bottom)
            return pt.x < rc.left ? HTBOTTOMLEFT : pt.x >= rc.right ? HTBOTTOMRIGHT : HTBOTTOM;
        if (pt.x < rc.left)
            return HTLEFT;
        if (pt.x >= rc.right)
            return HTRIGHT;
        return CQTKToolBar::OnNcHitTestMessage(wParam, lParam);
    }
    // A bottom-docked bar resizes only from its top edge. Other docked bars use the bottom edge
    // unless they are stretched along a vertical side, and a right-docked bar uses its left edge.
    if (Position == qtkBarBottom) {
        if (pt.y < rc.top)
            return HTTOP;
    } else if (IsDocked()) {
        if (pt.y >= rc.bottom && !(stretch && vertical))
            return HTBOTTOM;
        if (Position == qtkBarRight) {
            if (pt.x < rc.left)
                return HTLEFT;
            return CQTKToolBar::OnNcHitTestMessage(wParam, lParam);
        }
    }
    // The right edge resizes bars docked anywhere except the right side, unless the bar is
    // stretched along a horizontal side.
    if (IsDocked() && Position != qtkBarRight && pt.x >= rc.right && !(stretch && !vertical))
        return HTRIGHT;
    return CQTKToolBar::OnNcHitTestMessage(wParam, lParam);
}

BOOL CQTKDialogBar::ContainsScreenPoint(int x, int y) const
{
    // The answer is 1 for a point inside the caption strip and -2 otherwise, including when the
    // bar has no window.
    if (!m_hWnd)
        return -2;
    CRect rc;
    GetWindowRect(&rc);
    // The caption strip is the top CaptionHeight pixels of the window, cut to the window's own
    // height.
    rc.bottom = std::min((int)rc.bottom, (int)rc.top + CaptionHeight);
    return rc.PtInRect(CPoint(x, y)) ? 1 : -2;
}

// --- focus tracking ---------------------------------------------------------------------------

void CQTKDialogBar::OnIdleUpdateCmdUI(BOOL bDisableIfNoHandler)
{
    const HWND focus = ::GetFocus();
    BOOL active = FALSE;
    if (focus && m_hWnd) {
        // The bar counts as active when focus is on the bar or one of its descendants, or on a
        // window whose owner or parent is a descendant of the bar, such as a popup opened by the
        // hosted dialog.
        if (focus == m_hWnd || ::IsChild(m_hWnd, focus)) {
            active = TRUE;
        } else {
            HWND parent = ::GetWindow(focus, GW_OWNER);
            if (!parent)
                parent = ::GetParent(focus);
            active = parent && ::IsChild(m_hWnd, parent);
        }
    }
    // The bar is redrawn only when the active state changes, so the idle pass does not repaint it
    // every time.
    if (active != Active) {
        Active = active;
        Redraw(nullptr, TRUE);
    }
    CQTKToolBar::OnIdleUpdateCmdUI(bDisableIfNoHandler);
}
