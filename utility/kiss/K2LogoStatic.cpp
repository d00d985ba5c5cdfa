/*
 * A static control that paints a bitmap resource while its background is erased, then optionally
 * draws a frame. PreSubclassWindow and OnSize cache the client rectangle, and painting uses that
 * cache. LoadLogo and SetNaturalSize invalidate the window so the next erase repaints. A
 * left-button release is forwarded to the parent as WM_COMMAND with the control's id and handle.
 */
#include "utility/kiss/K2LogoStatic.h"

#include <algorithm>

namespace Quelt {
namespace kiss {

BEGIN_MESSAGE_MAP(K2LogoStatic, CStatic)
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_WM_CTLCOLOR_REFLECT()
    ON_WM_DESTROY()
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

K2LogoStatic::K2LogoStatic()
    : background_colour_(GetSysColor(COLOR_BTNFACE))
{
}

K2LogoStatic::~K2LogoStatic()
{
    if (bitmap_.GetSafeHandle())
        bitmap_.DeleteObject();
}

// Any previous bitmap is released first, so after a failed load the control has none.
bool K2LogoStatic::LoadLogo(UINT bitmap_id)
{
    if (bitmap_.GetSafeHandle())
        bitmap_.DeleteObject();
    if (!bitmap_.LoadBitmap(bitmap_id))
        return false;
    // Reset first so a failed GetBitmap leaves a zeroed header.
    header_ = BITMAP{};
    bitmap_.GetBitmap(&header_);
    if (m_hWnd)
        Invalidate(TRUE);
    return true;
}

void K2LogoStatic::SetNaturalSize(bool natural)
{
    // Unchanged mode returns early to avoid a needless repaint.
    if (natural == natural_)
        return;
    natural_ = natural;
    if (m_hWnd)
        Invalidate(TRUE);
}

void K2LogoStatic::PreSubclassWindow()
{
    CStatic::PreSubclassWindow();
    GetClientRect(&client_);
}

void K2LogoStatic::OnSize(UINT type, int cx, int cy)
{
    // CStatic handles the resize first, then the new client rectangle is cached for painting.
    Default();
    GetClientRect(&client_);
}

void K2LogoStatic::paint_bitmap(CDC& target)
{
    HBITMAP handle = static_cast<HBITMAP>(bitmap_.GetSafeHandle());
    if (!handle || GetObjectType(handle) != OBJ_BITMAP)
        return;
    CDC memory;
    if (!memory.CreateCompatibleDC(&target))
        return;
    HGDIOBJ previous = memory.SelectObject(static_cast<HGDIOBJ>(handle));
    // If selection fails nothing is drawn; otherwise the previous object is restored at the end.
    if (!previous)
        return;
    bitmap_.GetBitmap(&header_);
    const int client_w = client_.right - client_.left;
    const int client_h = client_.bottom - client_.top;
    // Natural mode clips: a 100x50 client and 120x40 bitmap copies 100x40 from the top-left;
    // otherwise a size mismatch stretches with HALFTONE, then restores the old mode.
    if (natural_) {
        target.BitBlt(client_.left, client_.top, std::min<int>(client_w, header_.bmWidth),
                      std::min<int>(client_h, header_.bmHeight), &memory, 0, 0, SRCCOPY);
    } else if (client_w == header_.bmWidth && client_h == header_.bmHeight) {
        target.BitBlt(client_.left, client_.top, client_w, client_h, &memory, 0, 0, SRCCOPY);
    } else {
        const int old_mode = target.SetStretchBltMode(HALFTONE);
        target.StretchBlt(0, 0, client_w, client_h, &memory, 0, 0, header_.bmWidth, header_.bmHeight, SRCCOPY);
        target.SetStretchBltMode(old_mode);
    }
    memory.SelectObject(previous);
}

BOOL K2LogoStatic::OnEraseBkgnd(CDC* dc)
{
    if (!dc)
        return TRUE;
    paint_bitmap(*dc);
    if (frame_colour_ != COLORREF(-1))
        dc->Draw3dRect(&client_, frame_colour_, frame_colour_);
    // Returning TRUE marks the background erased, so no default erase paints over the bitmap.
    return TRUE;
}

HBRUSH K2LogoStatic::CtlColor(CDC*, UINT)
{
    // The parent's background shows around the bitmap.
    return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
}

void K2LogoStatic::OnDestroy()
{
    // Destroy handling runs before the bitmap is freed; the destructor checks the handle, so it is
    // not deleted twice.
    Default();
    if (bitmap_.GetSafeHandle())
        bitmap_.DeleteObject();
}

void K2LogoStatic::OnLButtonUp(UINT flags, CPoint point)
{
    Default();
    HWND parent = ::GetParent(m_hWnd);
    if (parent && IsWindow(parent))
        ::PostMessageW(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), 0), reinterpret_cast<LPARAM>(m_hWnd));
}

} // namespace kiss
} // namespace Quelt
