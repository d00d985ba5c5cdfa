// The schema's frame half: border widths, the painted non-client area (edges, caption, icon,
// buttons, title, plain borders, client edges), scroll-bar parts, and window regions made from
// the transparent pixels of the frame images, cached per caption height, border and tool flag.
#include <algorithm>
#include <vector>

#include "toolkit/base/aux_data.h"
#include "toolkit/base/buffer_dc.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/draw_helpers.h"
#include "toolkit/skin/skin_api_hook.h"
#include "toolkit/skin/skin_class.h"
#include "toolkit/skin/skin_draw_tools.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/skin/skin_image.h"
#include "toolkit/skin/skin_manager.h"
#include "toolkit/skin/skin_metrics.h"
#include "toolkit/skin/skin_object_frame.h"
#include "toolkit/skin/skin_part_ids.h"
#include "toolkit/skin/skin_schema.h"
#include "toolkit/skin/skin_frame_region.h"

namespace
{
// Indices into FRAMEREGION::parts; the spec table in GetFrameRegionRecord and the subtraction
// steps in CalcFrameRegion both address the four frame images through them.
enum
{
    kCaption = 0,
    kLeft = 1,
    kRight = 2,
    kBottom = 3
};

// WS_CAPTION is WS_BORDER | WS_DLGFRAME, so both bits must be set; a window with only WS_BORDER
// does not count as captioned.
BOOL HasFullCaption(DWORD style)
{
    return (style & WS_CAPTION) == WS_CAPTION;
}

// Builds a region one rectangle at a time. Empty or inverted rectangles are skipped. The first
// piece becomes the region itself, and later pieces are OR-ed in and then freed. The caller owns
// whatever ends up in region.
void UnionRectRegion(HRGN& region, int left, int top, int right, int bottom)
{
    if (right <= left || bottom <= top)
        return;
    HRGN piece = ::CreateRectRgn(left, top, right, bottom);
    if (!region)
    {
        region = piece;
        return;
    }
    ::CombineRgn(region, region, piece, RGN_OR);
    ::DeleteObject(piece);
}

// Works on a copy, so the cached part region keeps its own coordinates and can be offset
// differently for each window size. A null part, for example a frame image with no transparent
// pixels at that end, subtracts nothing.
void SubtractMoved(HRGN target, HRGN part, int dx, int dy)
{
    if (!part)
        return;
    HRGN moved = ::CreateRectRgn(0, 0, 0, 0);
    ::CombineRgn(moved, part, nullptr, RGN_COPY);
    ::OffsetRgn(moved, dx, dy);
    ::CombineRgn(target, target, moved, RGN_DIFF);
    ::DeleteObject(moved);
}

// A zero-height or zero-width band, such as a band count of 0, leaves the target untouched.
void SubtractRect(HRGN target, int left, int top, int right, int bottom)
{
    if (right <= left || bottom <= top)
        return;
    HRGN band = ::CreateRectRgn(left, top, right, bottom);
    ::CombineRgn(target, target, band, RGN_DIFF);
    ::DeleteObject(band);
}

// Draws a ring cx wide and cy high; with deflate set, the rectangle shrinks by the same amounts so
// the next ring is drawn just inside this one.
void FillFrame(CDC* pDC, RECT& rect, int cx, int cy, COLORREF color, BOOL deflate)
{
    SkinFrameRect(SafeHdc(pDC), &rect, cx, cy, color);
    if (deflate)
        ::InflateRect(&rect, -cx, -cy);
}
} // namespace

// Looks for an icon in this order: small icon, big icon, class small icon, drag icon, then the
// stock application icon.
HICON GetWindowSmallIcon(HWND hwnd)
{
    HICON icon = reinterpret_cast<HICON>(::SendMessageW(hwnd, WM_GETICON, ICON_SMALL, 0));
    if (!icon)
        icon = reinterpret_cast<HICON>(::SendMessageW(hwnd, WM_GETICON, ICON_BIG, 0));
    if (!icon)
        icon = reinterpret_cast<HICON>(::GetClassLongPtrW(hwnd, GCLP_HICONSM));
    if (!icon)
    {
        // Dialog-framed and modal-frame windows are not asked for a drag icon, so they fall
        // through to the stock icon.
        const DWORD style = ::GetWindowLongW(hwnd, GWL_STYLE);
        const DWORD exStyle = ::GetWindowLongW(hwnd, GWL_EXSTYLE);
        const BOOL dialogFrame = (style & WS_DLGFRAME) && !(style & WS_BORDER);
        if (!dialogFrame && !(exStyle & WS_EX_DLGMODALFRAME))
        {
            DWORD_PTR answer = 0;
            // The 100 ms timeout keeps a window that does not answer from stalling frame painting;
            // if it times out, answer is not used.
            if (::SendMessageTimeoutW(hwnd, WM_QUERYDRAGICON, 0, 0, SMTO_NORMAL, 100, &answer))
                icon = reinterpret_cast<HICON>(answer);
        }
    }
    if (!icon)
        icon = ::LoadIconW(nullptr, IDI_WINLOGO);
    return icon;
}

// Returns a border thickness that callers multiply by the metrics' border unit. Edge extended
// styles give the base, a full caption or modal frame adds two scaled pixels, a lone WS_BORDER
// adds one, and a sizing frame adds the style's m_nBorder. Example, where DpiScaleHorizontal(2) is
// 2: WS_EX_WINDOWEDGE with WS_CAPTION and WS_THICKFRAME and m_nBorder 4 gives 2 + 2 + 4 = 8.
int CQTKSkinManagerSchema::GetWindowBorderWidth(DWORD style, DWORD exStyle)
{
    int width = 0;
    if (exStyle & WS_EX_WINDOWEDGE)
        width = DpiScaleHorizontal(2);
    else if (exStyle & WS_EX_STATICEDGE)
        width = DpiScaleHorizontal(1);
    // WS_EX_DLGMODALFRAME gets the same two scaled pixels as a full caption.
    if (HasFullCaption(style) || (exStyle & WS_EX_DLGMODALFRAME))
        width += DpiScaleHorizontal(2);
    else if (style & WS_BORDER)
        width += 1;
    if ((style & WS_THICKFRAME) && m_pMetrics)
        width += m_pMetrics->m_nBorder;
    return width;
}

// Returns the non-client inset on each side. Without metrics, every side is zero.
RECT CQTKSkinManagerSchema::CalcFrameBorders(DWORD style, DWORD exStyle, CQTKSkinObject* object)
{
    RECT borders = {};
    if (!m_pMetrics)
        return borders;
    const CQTKSkinManagerMetrics& m = *m_pMetrics;
    const int captionHeight = (exStyle & WS_EX_TOOLWINDOW) ? m.m_cySmallCaption : m.m_cyCaption;
    // A maximized top-level captioned window takes its frame thickness from the real
    // AdjustWindowRectEx, not from the style's metrics. The call goes through the hook's
    // CallRealAdjustWindowRectEx when a hook exists, otherwise to the system function directly.
    if (HasFullCaption(style) && (style & WS_MAXIMIZE) && !(style & WS_CHILD))
    {
        RECT probe = {0, 0, DpiScaleHorizontal(100), DpiScaleVertical(100)};
        CQTKSkinManagerApiHookBase* hook = m_pManager ? m_pManager->GetApiHook() : nullptr;
        if (hook)
            hook->CallRealAdjustWindowRectEx(&probe, style, FALSE, exStyle);
        else
            ::AdjustWindowRectEx(&probe, style, FALSE, exStyle);
        // The probe's left edge moves negative by the system frame thickness c. A probe left of -8
        // yields {8, caption + 8, 8, 8}.
        const int c = -probe.left;
        return RECT{c, captionHeight + c, c, c};
    }
    if (HasFullCaption(style))
        borders.top = captionHeight;
    // Every side gets n border units; the top gets them on top of the caption height.
    const int n = GetWindowBorderWidth(style, exStyle);
    borders.left += n * m.m_cxBorder;
    borders.right += n * m.m_cxBorder;
    borders.top += n * m.m_cyBorder;
    borders.bottom += n * m.m_cyBorder;
    // A client edge defaults to 2 pixels per side. For a skinned child whose class has background
    // type 1, the metrics' edge size is used instead.
    if (exStyle & WS_EX_CLIENTEDGE)
    {
        int cx = 2, cy = 2;
        if (object && (style & WS_CHILD))
        {
            CQTKSkinManagerClass* cls = object->m_pSkinManager
                                            ? object->m_pSkinManager->GetSkinClass(object, object->m_strClassName)
                                            : nullptr;
            // A child with no skin class returns without any client-edge inset.
            if (!cls)
                return borders;
            if (cls->GetThemeEnumValue(0, 0, QTK_PART_BGTYPE, 0) == 1)
            {
                cx = m.m_cxEdge;
                cy = m.m_cyEdge;
            }
        }
        borders.left += cx;
        borders.right += cx;
        borders.top += cy;
        borders.bottom += cy;
    }
    return borders;
}

RECT CQTKSkinManagerSchema::GetFrameBorders(CQTKSkinObject* object)
{
    // Null objects and objects without a window get an empty rectangle.
    if (!object || !object->m_hWnd)
        return RECT{};
    return CalcFrameBorders((DWORD)::GetWindowLongW(object->m_hWnd, GWL_STYLE),
                            (DWORD)::GetWindowLongW(object->m_hWnd, GWL_EXSTYLE), object);
}

// Buttons are square (height × height) unless the WINDOW class draws its close button from an
// image (background type 0) with a readable extent. In that case the width follows the image
// cell's aspect ratio.
SIZE CQTKSkinManagerSchema::GetCaptionButtonSize(CQTKSkinObject* object, int height)
{
    CQTKSkinManagerClass* window = m_pManager ? m_pManager->GetSkinClass(object, L"WINDOW") : nullptr;
    if (!window || window->GetThemeEnumValue(QTK_WP_CLOSEBUTTON, 1, QTK_PART_BGTYPE, 0) != 0)
        return SIZE{height, height};
    const CString name = window->GetThemeString(QTK_WP_CLOSEBUTTON, 1, QTK_PART_IMAGEFILE, nullptr);
    const SIZE extent = name.IsEmpty() ? SIZE{0, 0} : window->m_imageCache.GetImageExtent(m_pResourceFile, name);
    if (extent.cx == 0 || extent.cy == 0)
        return SIZE{height, height};
    // Clamped to at least 1 so the cell division cannot divide by zero. Layout 1, the default,
    // means cells lie side by side.
    const int count = std::max(1, window->GetThemeInt(QTK_WP_CLOSEBUTTON, 1, QTK_PART_IMAGECOUNT, 1));
    const BOOL horizontal = window->GetThemeEnumValue(QTK_WP_CLOSEBUTTON, 1, QTK_PART_IMAGELAYOUT, 1) == 1;
    const int w = horizontal ? extent.cx / count : extent.cx;
    const int h = horizontal ? extent.cy : extent.cy / count;
    if (h <= 0)
        return SIZE{height, height};
    // Scales the cell width to the requested height and adds a small extra that grows with how
    // much wider than tall the cell is. Example: a 27×21 cell at height 18 gives MulDiv(6,4,21)=1
    // plus MulDiv(27,18,21)=23, so the size is 24×18.
    return SIZE{::MulDiv(w - h, 4, h) + ::MulDiv(w, height, h), height};
}

// Lays the frame's buttons out from the right edge leftward and draws each one. Returns the left
// edge of the last button drawn, or the first slot's right edge when there are none, so the
// caption text can stop there.
int CQTKSkinManagerSchema::DrawCaptionButtons(CDC* pDC, CQTKSkinObjectFrame* frame)
{
    const HWND hwnd = frame->m_hWnd;
    const DWORD style = (DWORD)::GetWindowLongW(hwnd, GWL_STYLE);
    const DWORD exStyle = (DWORD)::GetWindowLongW(hwnd, GWL_EXSTYLE);
    RECT window = {};
    ::GetWindowRect(hwnd, &window);
    RECT rect = {0, 0, window.right - window.left, window.bottom - window.top};
    const int captionHeight = frame->m_rcBorders.top;
    const int k = GetWindowBorderWidth(style, exStyle);
    const int cxBorder = m_pMetrics ? m_pMetrics->m_cxBorder : 1;
    // Leaves 5 scaled pixels of the caption clear around the buttons, plus 2 more when a client
    // edge takes part of the caption area.
    int height = captionHeight - k * cxBorder - DpiScaleVertical(5);
    if (exStyle & WS_EX_CLIENTEDGE)
        height -= DpiScaleVertical(2);
    // Tool windows always get square buttons; others may be widened to their image's proportions.
    const SIZE size = (exStyle & WS_EX_TOOLWINDOW) ? SIZE{height, height} : GetCaptionButtonSize(frame, height);
    // The vertical nudge grows by half the sizing frame and shrinks by one pixel under a client
    // edge.
    int offset = (exStyle & (WS_EX_WINDOWEDGE | WS_EX_STATICEDGE)) ? 1 : 0;
    if (style & WS_THICKFRAME)
        offset += (DpiScaleVertical(1) + (m_pMetrics ? m_pMetrics->m_nBorder : 1)) / 2;
    if (exStyle & WS_EX_CLIENTEDGE)
        offset -= DpiScaleVertical(1);
    // When maximized with a wide frame, part of the frame lies off screen. Inflating by a negative
    // grow pulls the layout inward. Example: k*cxBorder 4 and left border 8 give grow -4.
    if ((style & WS_MAXIMIZE) && frame->m_rcBorders.left > 6)
    {
        int grow = k * cxBorder - frame->m_rcBorders.left;
        if (exStyle & WS_EX_CLIENTEDGE)
            grow += m_pMetrics ? m_pMetrics->m_cxEdge : 2;
        ::InflateRect(&rect, grow, grow);
    }
    RECT button;
    // The first slot sits k plus 2 scaled pixels in from the right and is centred in the caption
    // height, then shifted by offset.
    button.right = rect.right - k - DpiScaleHorizontal(2);
    button.left = button.right - size.cx;
    button.top = rect.top + (captionHeight - size.cy) / 2 + offset;
    button.bottom = button.top + size.cy;
    int limit = button.right;
    // Each button takes the current slot, then the slot moves left by one button plus a 2-pixel
    // gap. The array order therefore runs from right to left on screen.
    for (CQTKSkinObjectFrame::CCaptionButton* b : frame->m_arrButtons)
    {
        b->m_rc = button;
        b->Draw(pDC, frame->m_bActive);
        limit = button.left;
        ::OffsetRect(&button, -(size.cx + DpiScaleHorizontal(2)), 0);
    }
    return limit;
}

void CQTKSkinManagerSchema::DrawClientEdge(CDC* pDC, const RECT& rect, CQTKSkinObjectFrame* frame)
{
    RECT r = rect;
    CQTKSkinManagerClass* cls =
        m_pManager ? m_pManager->GetSkinClass(frame, frame->m_strClassName) : nullptr;
    const CQTKSkinManagerMetrics* m = m_pMetrics;
    // Skinned classes with background type 1 get a one-pixel ring in the class border colour. Any
    // remaining edge width is filled with the control's brush, so m_cxEdge 2 gives one coloured
    // ring and one brush ring.
    if (cls && cls->GetThemeEnumValue(0, 0, QTK_PART_BGTYPE, 0) == 1)
    {
        FillFrame(pDC, r, 1, 1, cls->GetThemeColor(0, 0, QTK_PART_BORDERCOLOR, 0), TRUE);
        const int edge = (m ? m->m_cxEdge : 2) - 1;
        if (edge > 0)
            SkinFrameRectBrush(SafeHdc(pDC), &r, edge, frame->GetCtlColorBrush(pDC));
        return;
    }
    // Without style metrics, the system's 3-D colours are used.
    const COLORREF shadow = m ? m->m_clrEdgeShadow : ::GetSysColor(COLOR_BTNSHADOW);
    const COLORREF highlight = m ? m->m_clrEdgeHighLight : ::GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF dark = m ? m->m_clrEdgeDkShadow : ::GetSysColor(COLOR_3DDKSHADOW);
    const COLORREF light = m ? m->m_clrEdgeLight : ::GetSysColor(COLOR_3DLIGHT);
    HDC dc = SafeHdc(pDC);
    // Outer: shadow on the top and left, highlight on the bottom and right; inner: dark shadow and light.
    SkinFillRect(dc, r.left, r.top, r.right - r.left, 1, shadow);
    SkinFillRect(dc, r.left, r.top, 1, r.bottom - r.top, shadow);
    SkinFillRect(dc, r.right - 1, r.top, 1, r.bottom - r.top, highlight);
    SkinFillRect(dc, r.left, r.bottom - 1, r.right - r.left, 1, highlight);
    ::InflateRect(&r, -1, -1);
    SkinFillRect(dc, r.left, r.top, r.right - r.left, 1, dark);
    SkinFillRect(dc, r.left, r.top, 1, r.bottom - r.top, dark);
    SkinFillRect(dc, r.right - 1, r.top, 1, r.bottom - r.top, light);
    SkinFillRect(dc, r.left, r.bottom - 1, r.right - r.left, 1, light);
}

// Draws the frame as rings from the outside in. Each FillFrame or BF_ADJUST shrinks r, so the
// order decides which ring lands where, and the client edge ends up innermost.
void CQTKSkinManagerSchema::DrawWindowBorder(CDC* pDC, const RECT& rect, CQTKSkinObjectFrame* frame)
{
    const HWND hwnd = frame->m_hWnd;
    const DWORD style = (DWORD)::GetWindowLongW(hwnd, GWL_STYLE);
    const DWORD exStyle = (DWORD)::GetWindowLongW(hwnd, GWL_EXSTYLE);
    RECT r = rect;
    HDC dc = SafeHdc(pDC);
    if (exStyle & WS_EX_WINDOWEDGE)
        SkinDrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST);
    else if (exStyle & WS_EX_STATICEDGE)
        SkinDrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    else if (HasFullCaption(style) || (exStyle & WS_EX_DLGMODALFRAME))
    {
        // Dialog-like frames use the button-face colour for their one-pixel line; others use the
        // window-frame colour.
        const BOOL face = (exStyle & (WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE | WS_EX_STATICEDGE)) ||
                          (style & WS_DLGFRAME);
        FillFrame(pDC, r, 1, 1, frame->GetColor(face ? COLOR_BTNFACE : COLOR_WINDOWFRAME), TRUE);
    }
    if (style & WS_THICKFRAME)
    {
        const int border = m_pMetrics ? m_pMetrics->m_nBorder : 1;
        FillFrame(pDC, r, border, border, frame->GetColor(COLOR_BTNFACE), TRUE);
    }
    else if ((style & WS_BORDER) && !(style & WS_DLGFRAME))
    {
        const int k = GetWindowBorderWidth(style, exStyle);
        const int cx = k * (m_pMetrics ? m_pMetrics->m_cxBorder : 1);
        const int cy = k * (m_pMetrics ? m_pMetrics->m_cyBorder : 1);
        FillFrame(pDC, r, cx, cy, frame->GetColor(frame->m_bActive ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER), TRUE);
    }
    if (exStyle & WS_EX_CLIENTEDGE)
        DrawClientEdge(pDC, r, frame);
}

// Paints the whole non-client area while holding a read lock on the frame. Frames with neither
// border nor edge styles draw nothing, and uncaptioned frames use the plain border path.
void CQTKSkinManagerSchema::DrawThemeFrame(CDC* pDC, CQTKSkinObjectFrame* frame)
{
    ReadLockScope objectLock(frame);
    const HWND hwnd = frame->m_hWnd;
    const DWORD style = (DWORD)::GetWindowLongW(hwnd, GWL_STYLE);
    const DWORD exStyle = (DWORD)::GetWindowLongW(hwnd, GWL_EXSTYLE);
    if (!frame->HasBorder() &&
        !(exStyle & (WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE | WS_EX_STATICEDGE)))
        return;
    RECT window = {};
    ::GetWindowRect(hwnd, &window);
    const int width = window.right - window.left, height = window.bottom - window.top;
    const RECT rect = {0, 0, width, height};
    if (!frame->HasCaption())
    {
        DrawWindowBorder(pDC, rect, frame);
        return;
    }
    RECT b = frame->m_rcBorders;
    const BOOL tool = (exStyle & WS_EX_TOOLWINDOW) != 0;
    // The sunken edge is drawn 2 scaled pixels inside the frame borders. The borders then shrink
    // by those 2 pixels so the frame images below do not paint over it.
    if (exStyle & WS_EX_CLIENTEDGE)
    {
        const int two = DpiScaleHorizontal(2);
        RECT inner = {b.left - two, b.top - two, width - b.right + two, height - b.bottom + two};
        DrawClientEdge(pDC, inner, frame);
        b.left -= two;
        b.top -= two;
        b.right -= two;
        b.bottom -= two;
    }
    // The caption ends where the sunken edge begins.
    const int captionHeight = b.top;
    CQTKSkinManagerClass* cls = m_pManager ? m_pManager->GetSkinClass(frame, L"WINDOW") : nullptr;
    // Theme state 1 is active and 2 is inactive for every frame and caption part drawn here.
    const int state = frame->m_bActive ? 1 : 2;
    HDC dc = SafeHdc(pDC);
    if (cls)
    {
        // The side pieces run from the bottom of the caption to the top of the bottom piece. The
        // bottom piece spans the full width, corners included.
        const RECT left = {0, captionHeight, b.left, height - b.bottom};
        const RECT right = {width - b.right, captionHeight, width, height - b.bottom};
        const RECT bottom = {0, height - b.bottom, width, height};
        cls->DrawThemeBackground(dc, tool ? QTK_WP_SMALLFRAMELEFT : QTK_WP_FRAMELEFT, state, &left);
        cls->DrawThemeBackground(dc, tool ? QTK_WP_SMALLFRAMERIGHT : QTK_WP_FRAMERIGHT, state, &right);
        cls->DrawThemeBackground(dc, tool ? QTK_WP_SMALLFRAMEBOTTOM : QTK_WP_FRAMEBOTTOM, state, &bottom);
    }
    const RECT caption = {0, 0, width, captionHeight};
    // Caption background, icon, buttons and text are all drawn into the buffer's DC (bdc), not
    // directly into dc.
    CQTKBufferDC buffer(dc, caption);
    HDC bdc = buffer.GetSafeHdc();
    if (cls)
    {
        // A minimized caption takes precedence over a maximized one, and both take precedence over
        // the tool or normal caption part.
        int part = tool ? QTK_WP_SMALLCAPTION : QTK_WP_CAPTION;
        if (style & WS_MINIMIZE)
            part = QTK_WP_MINCAPTION;
        else if (style & WS_MAXIMIZE)
            part = QTK_WP_MAXCAPTION;
        cls->DrawThemeBackground(bdc, part, state, &caption);
    }
    const int cyBorder = m_pMetrics ? m_pMetrics->m_cyBorder : 1;
    // Inset is the border thickness less one border unit; it pushes the icon and the text top
    // below the top border.
    const int inset = GetWindowBorderWidth(style, exStyle) - cyBorder;
    int textLeft = b.left + DpiScaleHorizontal(2);
    if (!tool && (style & WS_SYSMENU))
    {
        if (HICON icon = GetWindowSmallIcon(hwnd))
        {
            const int cx = ::GetSystemMetrics(SM_CXSMICON), cy = ::GetSystemMetrics(SM_CYSMICON);
            const int left = b.left + DpiScaleHorizontal(2);
            // Centres the icon in the caption below the inset. Example: caption 30, inset 3, icon
            // 16 gives a top of 3 + (30-3-16)/2 = 8.
            const int top = inset + (captionHeight - inset - cy) / 2;
            // On a right-to-left DC, LAYOUT_BITMAPORIENTATIONPRESERVED keeps the icon from being
            // mirrored. The plain RTL layout is restored afterwards.
            const BOOL rtl = IsDCLayoutRTL(bdc);
            if (rtl)
                SetDCLayout(bdc, LAYOUT_RTL | LAYOUT_BITMAPORIENTATIONPRESERVED);
            ::DrawIconEx(bdc, left, top, icon, cx, cy, 0, nullptr, DI_NORMAL);
            if (rtl)
                SetDCLayout(bdc, LAYOUT_RTL);
            textLeft = left + cx + DpiScaleHorizontal(2);
        }
    }
    // Buttons are drawn before the title so the returned limit can cap the text rectangle.
    const int buttonLimit = DrawCaptionButtons(&buffer, frame);
    if (cls)
    {
        // Titles longer than 511 characters are cut off; the buffer stays null-terminated.
        wchar_t text[512] = {};
        ::GetWindowTextW(hwnd, text, 512);
        ::SetTextColor(bdc, frame->GetColor(frame->m_bActive ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
        HFONT font = nullptr;
        if (m_pMetrics)
        {
            const CQTKFont& f = tool ? m_pMetrics->m_fntSmCaption : m_pMetrics->m_fntCaption;
            font = (HFONT)f;
        }
        HGDIOBJ oldFont = font ? ::SelectObject(bdc, font) : nullptr;
        // One line, vertically centred, with an ellipsis when it does not fit between the icon and
        // the buttons; ampersands are shown literally.
        DWORD flags = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX;
        if (exStyle & WS_EX_RIGHT)
            flags |= DT_RIGHT;
        if (exStyle & WS_EX_RTLREADING)
            flags |= DT_RTLREADING;
        if (AuxDataInstance()->m_bRightToLeftText)
            flags |= DT_RTLREADING;
        // The text rectangle runs from the text start (after the icon when one was drawn) up to
        // the leftmost button.
        const RECT textRect = {textLeft, DpiScaleVertical(1) + inset, buttonLimit, captionHeight};
        cls->DrawThemeText(bdc, tool ? QTK_WP_SMALLCAPTION : QTK_WP_CAPTION, state, text, flags, &textRect);
        // The previous font is restored only when a caption font was selected.
        if (oldFont)
            ::SelectObject(bdc, oldFont);
    }
}

// --- regions ---------------------------------------------------------------------------------------

BOOL CQTKSkinManagerSchema::RenderFramePart(CQTKSkinObject* object, HBITMAP* bitmap, BYTE** bits, int part,
                                            BOOL vertical, int size, RECT* rendered, RECT* margins,
                                            COLORREF* transparent)
{
    *bitmap = nullptr;
    // Renders the first image cell (state 1) of a frame part into a new 32-bit DIB. The DIB is
    // size pixels across the part's thin axis and the DPI-scaled cell length along the other. It
    // also reports that rectangle, the clipped sizing margins and the colour that marks
    // transparency.
    CQTKSkinManagerClass* window = m_pManager ? m_pManager->GetSkinClass(object, L"WINDOW") : nullptr;
    if (!window)
        return FALSE;
    const CString name = window->GetThemeString(part, 1, QTK_PART_IMAGEFILE, nullptr);
    if (name.IsEmpty())
        return FALSE;
    const SIZE extent = window->m_imageCache.GetImageExtent(m_pResourceFile, name);
    CQTKSkinImage* image = window->m_imageCache.GetImage(m_pResourceFile, name);
    const int count = window->GetThemeInt(part, 1, QTK_PART_IMAGECOUNT, 1);
    // Fails when the image is missing, has no extent, or has no cells. bitmap then stays null.
    if ((extent.cx == 0 && extent.cy == 0) || !image || count < 1)
        return FALSE;
    // The first cell only; cells are assumed to be stacked vertically.
    const CRect source(0, 0, image->GetWidth(), image->GetHeight() / count);
    *rendered = vertical ? RECT{0, 0, size, DpiScaleVertical(source.Height())}
                         : RECT{0, 0, DpiScaleHorizontal(source.Width()), size};
    // The key colour fills the background in every case. It is passed to DrawImage as transparent
    // only for non-alpha images that set the transparent flag.
    COLORREF key = RGB(255, 0, 255);
    BOOL keyed = FALSE;
    if (!image->IsAlphaImage() && window->GetThemeBool(part, 1, QTK_PART_TRANSPARENT, FALSE))
    {
        key = window->GetThemeColor(part, 1, QTK_PART_TRANSPARENTCOLOR, RGB(255, 0, 255));
        keyed = TRUE;
    }
    *transparent = key;
    RECT m = window->GetThemeMargins(part, 1, QTK_PART_SIZINGMARGINS, 0, 0, 0, 0);
    const int h = rendered->bottom - rendered->top;
    // Keeps top plus bottom margins within the rendered height. Example: height 20, margins 12 and
    // 12 become 12 and 8.
    if (m.top + m.bottom > h)
        m.bottom = std::max(0, h - (int)m.top);
    *margins = m;
    const int w = rendered->right - rendered->left;
    if (w <= 0 || h <= 0)
        return FALSE;
    // The negative height makes a top-down DIB, so row y starts at y*w pixels in bits.
    // ScanFrameRegionPart indexes on that basis.
    HBITMAP target = CQTKImageManager::Create32BitDIBSection(nullptr, w, -h, bits);
    if (!target)
        return FALSE;
    HDC memory = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(memory, target);
    CDC dc;
    dc.Attach(memory);
    const CRect area(0, 0, w, h);
    // Prefilling with the key makes any pixel the image leaves uncovered read as transparent in
    // the scan.
    dc.FillSolidRect(&area, key);
    image->DrawImage(&dc, area, source, CRect(m), keyed ? key : QTK_SKIN_NO_KEY, 1, FALSE);
    // Detach before DeleteDC so the CDC does not also own the DC. GdiFlush makes sure drawing has
    // finished before the caller reads bits.
    dc.Detach();
    ::GdiFlush();
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    *bitmap = target;
    return TRUE;
}

// Turns the transparent pixels of one rendered part into three pieces. start is the transparent
// run at the leading margin. end is the transparent runs inside the trailing margin, relative to
// where that margin begins. band is the number of fully transparent rows or columns across the
// stretched middle, counted inward from the outer edge. scanType 1 and 3 scan rows (caption,
// bottom); 0 and 2 scan columns (left, right).
void CQTKSkinManagerSchema::ScanFrameRegionPart(const BYTE* bits, int scanType, FRAMEREGION_PART& part,
                                                const RECT& rendered, COLORREF transparent)
{
    const int w = rendered.right - rendered.left, h = rendered.bottom - rendered.top;
    const DWORD* pixels = reinterpret_cast<const DWORD*>(bits);
    // A COLORREF is 0x00BBGGRR, while DIB pixels are 0x00RRGGBB with alpha above, so the key is
    // reordered and alpha is masked off. Example: RGB(10,20,30) becomes 0x000A141E.
    const DWORD t = (DWORD)GetRValue(transparent) << 16 | (DWORD)GetGValue(transparent) << 8 | GetBValue(transparent);
    auto isT = [&](int x, int y) { return (pixels[(size_t)y * w + x] & 0x00FFFFFF) == t; };
    const int Ml = part.margins.left, Mt = part.margins.top, Mr = part.margins.right, Mb = part.margins.bottom;
    BOOL failed = FALSE;
    if (scanType == 1 || scanType == 3)
    {
        for (int y = 0; y < h; ++y)
        {
            int run = 0;
            // Only the run touching the left edge counts, capped at the left margin; the first
            // opaque pixel ends it.
            while (run < Ml && run < w && isT(run, y))
                ++run;
            UnionRectRegion(part.start, 0, y, run, y + 1);
            // Every transparent run inside the right margin is collected, so gaps between opaque
            // pixels there are kept.
            const int base = w - Mr;
            for (int x = w - 1; x >= std::max(0, base);)
            {
                if (!isT(x, y))
                {
                    --x;
                    continue;
                }
                int first = x;
                while (first - 1 >= std::max(0, base) && isT(first - 1, y))
                    --first;
                // Coordinates are relative to the margin start. Example: w 100, right margin 10,
                // transparent x 95..99 gives x 5..10.
                UnionRectRegion(part.end, first - base, y, x + 1 - base, y + 1);
                x = first - 1;
            }
            // Counts whole transparent rows from the top for the caption (type 1) and from the
            // bottom for type 3. Counting stops at the first row with an opaque pixel in the
            // middle. If the middle range is empty, every row counts.
            if (!failed)
            {
                const int row = scanType == 1 ? y : h - 1 - y;
                BOOL all = TRUE;
                for (int x = Ml; x < w - Mr && all; ++x)
                    all = isT(x, row);
                if (all)
                    ++part.band;
                else
                    failed = TRUE;
            }
        }
        return;
    }
    // The column scan mirrors the row scan: start runs down from the top within the top margin,
    // end runs inside the bottom margin, and band counts columns from the left for type 0 and from
    // the right for type 2.
    for (int x = 0; x < w; ++x)
    {
        int run = 0;
        while (run < Mt && run < h && isT(x, run))
            ++run;
        UnionRectRegion(part.start, x, 0, x + 1, run);
        const int base = h - Mb;
        for (int y = h - 1; y >= std::max(0, base);)
        {
            if (!isT(x, y))
            {
                --y;
                continue;
            }
            int first = y;
            while (first - 1 >= std::max(0, base) && isT(x, first - 1))
                --first;
            UnionRectRegion(part.end, x, first - base, x + 1, y + 1 - base);
            y = first - 1;
        }
        if (!failed)
        {
            const int column = scanType == 0 ? x : w - 1 - x;
            BOOL all = TRUE;
            for (int y = Mt; y < h - Mb && all; ++y)
                all = isT(column, y);
            if (all)
                ++part.band;
            else
                failed = TRUE;
        }
    }
}

// Finds or builds the scanned region record for a frame, keyed by caption height, left border
// width and tool-window flag. A cached record is used only when the width fits both caption
// margins. Otherwise the search stops and a new record is built for this width.
FRAMEREGION* CQTKSkinManagerSchema::GetFrameRegionRecord(CQTKSkinObjectFrame* frame, int width)
{
    const int C = frame->m_rcBorders.top, B = frame->m_rcBorders.left;
    const BOOL tool = (::GetWindowLongW(frame->m_hWnd, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) != 0;
    for (INT_PTR i = 0; i < m_arrFrameRegions.GetSize(); ++i)
    {
        FRAMEREGION* r = m_arrFrameRegions[i];
        if (r->captionHeight == C && r->borderWidth == B && r->toolWindow == tool)
        {
            if (width >= r->parts[kCaption].margins.left + r->parts[kCaption].margins.right)
                return r;
            break;
        }
    }
    FRAMEREGION* record = new FRAMEREGION();
    record->captionHeight = C;
    record->borderWidth = B;
    record->toolWindow = tool;
    // The caption is rendered horizontally at caption height. The left and right parts are
    // rendered vertically at border width, and the bottom horizontally at border width.
    struct Spec
    {
        int index, part, smallPart, scanType;
        BOOL vertical;
        int size;
    } specs[4] = {{kCaption, QTK_WP_CAPTION, QTK_WP_SMALLCAPTION, 1, FALSE, C},
                  {kLeft, QTK_WP_FRAMELEFT, QTK_WP_SMALLFRAMELEFT, 0, TRUE, B},
                  {kRight, QTK_WP_FRAMERIGHT, QTK_WP_SMALLFRAMERIGHT, 2, TRUE, B},
                  {kBottom, QTK_WP_FRAMEBOTTOM, QTK_WP_SMALLFRAMEBOTTOM, 3, FALSE, B}};
    for (const Spec& s : specs)
    {
        HBITMAP bitmap = nullptr;
        BYTE* bits = nullptr;
        RECT rendered = {}, margins = {};
        COLORREF key = 0;
        // A part that cannot be rendered is skipped and stays as constructed, so the other parts
        // are still scanned.
        if (!RenderFramePart(frame, &bitmap, &bits, tool ? s.smallPart : s.part, s.vertical, s.size, &rendered,
                             &margins, &key))
            continue;
        FRAMEREGION::Part& part = record->parts[s.index];
        part.margins = margins;
        // Re-renders the caption at exactly this width and splits the margins in proportion.
        // Example: width 60 with margins 50 and 30 gives MulDiv(60,50,80)=38 and 22.
        if (s.index == kCaption && width < margins.left + margins.right)
        {
            // Narrower than the caption's ends: the record fits this width only and is not kept.
            record->temporary = TRUE;
            ::DeleteObject(bitmap);
            rendered.right = rendered.left + width;
            part.margins.left = ::MulDiv(width, margins.left, margins.left + margins.right);
            part.margins.right = width - part.margins.left;
            if (!RenderFramePartAt(frame, &bitmap, &bits, tool ? s.smallPart : s.part, rendered, part.margins, key))
                continue;
        }
        // Only the regions and counts are kept; the pixel bitmap is released right after scanning.
        ScanFrameRegionPart(bits, s.scanType, part, rendered, key);
        ::DeleteObject(bitmap);
    }
    // A temporary record is returned without being cached, so the caller must delete it.
    if (!record->temporary)
        m_arrFrameRegions.Add(record);
    return record;
}

// Redraws a part into the given narrower rectangle. The image's own sizing margins, clipped to the
// height, are used as the source, so only the destination width differs from RenderFramePart.
BOOL CQTKSkinManagerSchema::RenderFramePartAt(CQTKSkinObject* object, HBITMAP* bitmap, BYTE** bits, int part,
                                              const RECT& rendered, const RECT& margins, COLORREF key)
{
    *bitmap = nullptr;
    CQTKSkinManagerClass* window = m_pManager ? m_pManager->GetSkinClass(object, L"WINDOW") : nullptr;
    if (!window)
        return FALSE;
    CQTKSkinImage* image =
        window->m_imageCache.GetImage(m_pResourceFile, window->GetThemeString(part, 1, QTK_PART_IMAGEFILE, nullptr));
    const int count = window->GetThemeInt(part, 1, QTK_PART_IMAGECOUNT, 1);
    const int w = rendered.right - rendered.left, h = rendered.bottom - rendered.top;
    if (!image || count < 1 || w <= 0 || h <= 0)
        return FALSE;
    HBITMAP target = CQTKImageManager::Create32BitDIBSection(nullptr, w, -h, bits);
    if (!target)
        return FALSE;
    const BOOL keyed = !image->IsAlphaImage() && window->GetThemeBool(part, 1, QTK_PART_TRANSPARENT, FALSE);
    HDC memory = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(memory, target);
    CDC dc;
    dc.Attach(memory);
    const CRect area(0, 0, w, h);
    dc.FillSolidRect(&area, key);
    // The source margins stay the image's own; the destination shares the narrow width.
    const RECT sourceMargins = window->GetThemeMargins(part, 1, QTK_PART_SIZINGMARGINS, 0, 0, 0, 0);
    CRect m(sourceMargins);
    if (m.top + m.bottom > h)
        m.bottom = std::max(0, h - (int)m.top);
    image->DrawImage(&dc, area, CRect(0, 0, image->GetWidth(), image->GetHeight() / count), m,
                     keyed ? key : QTK_SKIN_NO_KEY, 1, FALSE);
    dc.Detach();
    ::GdiFlush();
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    *bitmap = target;
    (void)margins;
    return TRUE;
}

// Builds a window region sized W×H from the frame images' transparent pixels. The caller owns the
// returned region.
HRGN CQTKSkinManagerSchema::CalcFrameRegion(CQTKSkinObjectFrame* frame, int W, int H)
{
    const DWORD style = (DWORD)::GetWindowLongW(frame->m_hWnd, GWL_STYLE);
    const DWORD exStyle = (DWORD)::GetWindowLongW(frame->m_hWnd, GWL_EXSTYLE);
    // Maximized top-level windows are clipped to the frame interior, removing the border that lies
    // off screen; the client-edge margin is kept inside.
    if ((style & WS_MAXIMIZE) && !(style & WS_CHILD))
    {
        int b = frame->m_rcBorders.left;
        if (exStyle & WS_EX_CLIENTEDGE)
            b -= DpiScaleHorizontal(2);
        return ::CreateRectRgn(b, b, W - b, H - b);
    }
    HRGN region = ::CreateRectRgn(0, 0, W, H);
    // Taken before the lookup, which may add a record to m_arrFrameRegions.
    WriteLockScope lock(this);
    FRAMEREGION* r = GetFrameRegionRecord(frame, W);
    const int C = r->captionHeight, B = r->borderWidth;
    const FRAMEREGION::Part& cap = r->parts[kCaption];
    // Caption: the start piece goes at the top-left, the end piece at W minus the right margin,
    // and band full rows are removed between the margins.
    SubtractMoved(region, cap.start, 0, 0);
    SubtractMoved(region, cap.end, W - cap.margins.right, 0);
    SubtractRect(region, cap.margins.left, 0, W - cap.margins.right, cap.band);
    const FRAMEREGION::Part& bot = r->parts[kBottom];
    // Bottom pieces are moved to H - B, since the bottom image was rendered B pixels high.
    SubtractMoved(region, bot.start, 0, H - B);
    SubtractMoved(region, bot.end, W - bot.margins.right, H - B);
    SubtractRect(region, bot.margins.left, H - bot.band, W - bot.margins.right, H);
    const FRAMEREGION::Part& left = r->parts[kLeft];
    // Side pieces start below the caption. Their end pieces sit above the bottom border, and the
    // band strip runs between the margins.
    SubtractMoved(region, left.start, 0, C);
    SubtractMoved(region, left.end, 0, H - left.margins.bottom - B);
    SubtractRect(region, 0, left.margins.top + C, left.band, H - left.margins.bottom - B);
    const FRAMEREGION::Part& right = r->parts[kRight];
    SubtractMoved(region, right.start, W - B, C);
    SubtractMoved(region, right.end, W - B, H - right.margins.bottom - B);
    SubtractRect(region, W - right.band, right.margins.top + C, W, H - right.margins.bottom - B);
    // Temporary records were never cached, so they are freed here; cached records stay owned by
    // m_arrFrameRegions.
    if (r->temporary)
        delete r;
    return region;
}

// Deletes every cached record; later GetFrameRegionRecord calls rebuild them on demand.
void CQTKSkinManagerSchema::FreeFrameRegions()
{
    for (INT_PTR i = 0; i < m_arrFrameRegions.GetSize(); ++i)
        delete m_arrFrameRegions[i];
    m_arrFrameRegions.RemoveAll();
}

INT_PTR CQTKSkinManagerSchema::GetFrameRegionCount()
{
    return m_arrFrameRegions.GetSize();
}

// --- scroll bars -------------------------------------------------------------------------------------

void CQTKSkinManagerSchema::DrawThemeScrollBar(CDC* pDC, CQTKSkinObjectFrame* frame, QTK_SKIN_SCROLLBAR* bar)
{
    // When the frame is tracking a bar, only that bar counts as hovered, and its hot part shows as
    // pressed only while the pointer is inside it or dragging. Otherwise the bar's hot part drives
    // the hot state.
    if (!pDC || !frame || !bar)
        return;
    int pressed = 0, hot = 0;
    BOOL hovered = FALSE;
    if (QTK_SCROLLBAR_TRACKING* tracking = frame->m_pScrollTracking)
    {
        if (tracking->pBar == bar)
        {
            hovered = TRUE;
            if (tracking->bInPart || tracking->bDragging)
                pressed = bar->hotPart;
        }
    }
    else
    {
        hot = bar->hotPart;
        hovered = hot > 0;
    }
    if (::IsRectEmpty(&bar->rc))
        return;
    HDC dc = pDC->GetSafeHdc();
    // A size box draws only the grip part and skips the rest of the bar.
    if (bar->sizeBox)
    {
        // The owner has filled a size box from its parent's background already; the bar's own
        // background would cover that around a grip image with transparent pixels.
        if (CQTKSkinManagerClass* cls = m_pManager ? m_pManager->GetSkinClass(frame, L"SCROLLBAR") : nullptr)
            cls->DrawThemeBackground(dc, QTK_SBP_SIZEBOX, 0, &bar->rc);
        return;
    }
    ::FillRect(dc, &bar->rc, frame->GetCtlColorBrush(pDC));
    // 64-bit arithmetic keeps max - min + 1 from overflowing. Example: min 0, max 99, page 100
    // gives 100 > 100, which is false, so the bar is disabled.
    BOOL enabled = (long long)bar->nMax - bar->nMin + 1 > (long long)bar->nPage;
    if (bar->barType == SB_CTL && (::GetWindowLongW(frame->m_hWnd, GWL_STYLE) & WS_DISABLED))
        enabled = FALSE;
    CQTKSkinManagerClass* cls = m_pManager ? m_pManager->GetSkinClass(frame, L"SCROLLBAR") : nullptr;
    if (!cls)
        return;
    // Defaults to 16 arrow states. The hover-only states 17 to 20 are used only when the image has
    // exactly 20.
    const int n = cls->GetThemeInt(1, 0, QTK_PART_IMAGECOUNT, 16);
    // Priority: disabled, then pressed, then hot, then normal.
    auto partState = [&](int code, int normal, int hotState, int pressedState, int disabledState) {
        if (!enabled)
            return disabledState;
        if (pressed == code)
            return pressedState;
        if (hot == code)
            return hotState;
        return normal;
    };
    RECT first = bar->rc, second = bar->rc, before = bar->rc, thumb = bar->rc, after = bar->rc;
    // The thumb is drawn only when it is shorter than the track between the arrows and does not
    // start before the track.
    const BOOL fits = bar->thumbSize < bar->secondArrowStart - bar->firstArrowEnd && bar->thumbStart >= bar->trackStart;
    auto setAxis = [&](RECT& r, int a, int b) {
        if (bar->vertical)
        {
            r.top = a;
            r.bottom = b;
        }
        else
        {
            r.left = a;
            r.right = b;
        }
    };
    setAxis(first, bar->start, bar->firstArrowEnd);
    setAxis(second, bar->secondArrowStart, bar->end);
    // A disabled bar, or a thumb that does not fit, draws the whole track as one after-piece with
    // no thumb.
    if (!enabled || !fits)
    {
        setAxis(before, 0, 0);
        setAxis(thumb, 0, 0);
        setAxis(after, bar->firstArrowEnd, bar->secondArrowStart);
    }
    else
    {
        setAxis(before, bar->firstArrowEnd, bar->thumbStart);
        setAxis(thumb, bar->thumbStart, bar->thumbEnd);
        setAxis(after, bar->thumbEnd, bar->secondArrowStart);
    }
    // Arrow states run in fours (normal, hot, pressed, disabled) from each base. For example, a
    // vertical first arrow uses 1 to 4 and a horizontal one 9 to 12.
    const int base1 = bar->vertical ? 1 : 9, base2 = bar->vertical ? 5 : 13;
    const int hover1 = bar->vertical ? 17 : 19, hover2 = bar->vertical ? 18 : 20;
    int s1 = partState(QTK_SBHT_FIRSTARROW, base1, base1 + 1, base1 + 2, base1 + 3);
    int s2 = partState(QTK_SBHT_SECONDARROW, base2, base2 + 1, base2 + 2, base2 + 3);
    // On a hovered bar, an arrow that would be drawn normal uses its hover-only state instead.
    if (enabled && hovered && n == 20)
    {
        if (s1 == base1)
            s1 = hover1;
        if (s2 == base2)
            s2 = hover2;
    }
    cls->DrawThemeBackground(dc, 1, s1, &first);
    cls->DrawThemeBackground(dc, 1, s2, &second);
    // Track, thumb and gripper part numbers depend on the bar's orientation.
    const int trackBefore = bar->vertical ? 6 : 4, trackAfter = bar->vertical ? 7 : 5;
    const int thumbPart = bar->vertical ? 3 : 2, gripper = bar->vertical ? 9 : 8;
    if (!::IsRectEmpty(&before))
        cls->DrawThemeBackground(dc, trackBefore, partState(QTK_SBHT_PAGEBEFORE, 1, 2, 3, 4), &before);
    if (!::IsRectEmpty(&thumb))
    {
        const int thumbState = partState(QTK_SBHT_THUMB, 1, 2, 3, 4);
        cls->DrawThemeBackground(dc, thumbPart, thumbState, &thumb);
        const int length = bar->vertical ? thumb.bottom - thumb.top : thumb.right - thumb.left;
        // The gripper is drawn only when the thumb is longer than 13 scaled pixels (vertical) or 9
        // (horizontal).
        if (length > (bar->vertical ? DpiScaleVertical(13) : DpiScaleHorizontal(9)))
            cls->DrawThemeBackground(dc, gripper, thumbState, &thumb);
    }
    if (!::IsRectEmpty(&after))
        cls->DrawThemeBackground(dc, trackAfter, partState(QTK_SBHT_PAGEAFTER, 1, 2, 3, 4), &after);
}
