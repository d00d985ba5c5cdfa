// The scroll bar drawn with images of the global resource images.
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/images/resource_images.h"
#include "toolkit/themes/scrollbar_paint_manager.h"

IMPLEMENT_DYNAMIC(CQTKScrollBarThemeResource, CQTKScrollBarPaintManager)

namespace
{
// This colour is passed as the transparent key when arrow boxes and glyphs are drawn, so pixels of
// this colour in those images are not painted.
const COLORREF kMagenta = RGB(255, 0, 255);

BOOL IsStyleLoaded()
{
    // A style counts as loaded when the resource images report an INI name.
    return !ResourceImagesInstance()->GetIniName().IsEmpty();
}

CQTKResourceImage* FindImage(LPCWSTR name)
{
    return ResourceImagesInstance()->FindOrLoadImage(name);
}

// The dark image when asked for and present, else the plain one.
CQTKResourceImage* FindDarkOrPlain(BOOL bDark, LPCWSTR darkName, LPCWSTR plainName)
{
    // The dark image is tried only when dark is requested. If it is missing, the plain name is
    // looked up instead, and that result may itself be null.
    if (bDark)
        if (CQTKResourceImage* image = FindImage(darkName))
            return image;
    return FindImage(plainName);
}
}  // namespace

// The 9 by 9 cell is the unit that GetVerticalStripCell steps through when it picks a glyph from
// the strip.
CQTKScrollBarThemeResource::CQTKScrollBarThemeResource()
    : m_bLight(FALSE),
      m_nPressedPart(0),
      m_nHotPart(0),
      m_bEnabled(FALSE),
      m_nThumbLength(0),
      m_nThumbOffset(0),
      m_rcGlyphCell(0, 0, 9, 9),
      m_rcWork(0, 0, 0, 0),
      m_rcUpArrow(0, 0, 0, 0),
      m_rcDownArrow(0, 0, 0, 0),
      m_rcLeftArrow(0, 0, 0, 0),
      m_rcRightArrow(0, 0, 0, 0),
      m_pGlyphImage(nullptr),
      m_pBackgroundImage(nullptr)
{
}

void CQTKScrollBarThemeResource::DrawScrollBar(CDC* pDC, CQTKScrollBase* pScrollBase)
{
    // Without a loaded style, nothing is drawn at all, not even a size box.
    if (!pDC || !pScrollBase || !IsStyleLoaded())
        return;
    if (pScrollBase->m_bSizeBox) {
        // A size box skips all the per-paint state below, so DrawSizeBox sees the light flag left
        // by the last full paint.
        CQTKScrollBarPaintManager::DrawScrollBar(pDC, pScrollBase);
        return;
    }
    const QTKScrollBarPosInfo& spi = pScrollBase->m_spi;
    // A bar with no thickness across its axis draws nothing.
    if (spi.pxAcrossEnd - spi.pxAcrossStart < 1)
        return;
    const ScrollBarPartState state = GetPartState(pScrollBase, FALSE);
    m_nPressedPart = state.pressed;
    m_nHotPart = state.hot;
    // Only style value 6 selects the dark images; every other value is light.
    m_bLight = pScrollBase->GetStyleValue() != 6;
    m_bEnabled = IsPartsEnabled(pScrollBase);
    // The thumb is stored as a length plus an offset from the end of the first arrow. For example,
    // with the first arrow ending at 17 and the thumb spanning 40 to 70, the length is 30 and the
    // offset is 23. A disabled bar, or a thumb ending past the start of the second arrow, stores
    // zero for both, which later yields an empty thumb rectangle.
    if (m_bEnabled && spi.pxThumbEnd <= spi.pxSecondArrowStart) {
        m_nThumbLength = spi.pxThumbEnd - spi.pxThumbStart;
        m_nThumbOffset = spi.pxThumbStart - spi.pxFirstArrowEnd;
    } else {
        m_nThumbLength = 0;
        m_nThumbOffset = 0;
    }

    m_pGlyphImage = FindDarkOrPlain(!m_bLight, L"CONTROLGALLERYSCROLLARROWGLYPHSDARK",
                                    L"CONTROLGALLERYSCROLLARROWGLYPHS");
    // Every part needs the glyph image, so the paint stops here when it is missing.
    if (!m_pGlyphImage)
        return;
    const CRect bar(spi.rc);
    if (pScrollBase->m_bVertical) {
        m_pBackgroundImage = FindImage(m_bLight ? L"CONTROLGALLERYSCROLLVERTICALLIGHT"
                                                : L"CONTROLGALLERYSCROLLVERTICALDARK");
        if (!m_pBackgroundImage)
            return;
        m_rcWork = bar;
        // The work rectangle is the bar inset by one pixel on each side across the axis. The thumb
        // and the pressed page are laid out in it.
        m_rcWork.DeflateRect(1, 0, 1, 0);
        // The arrow rectangles span the full thickness of the bar. Only the pair for the current
        // orientation is updated, so the other pair keeps whatever values it had before.
        m_rcUpArrow = CRect(bar.left, bar.top, bar.right, spi.pxFirstArrowEnd);
        m_rcDownArrow = CRect(bar.left, spi.pxSecondArrowStart, bar.right, bar.bottom);
    } else {
        m_pBackgroundImage = FindImage(m_bLight ? L"CONTROLGALLERYSCROLLHORIZONTALLIGHT"
                                                : L"CONTROLGALLERYSCROLLHORIZONTALDARK");
        if (!m_pBackgroundImage)
            return;
        m_rcWork = bar;
        m_rcWork.DeflateRect(0, DpiScaleVertical(1), 0, DpiScaleVertical(1));
        m_rcLeftArrow = CRect(bar.left, bar.top, spi.pxFirstArrowEnd, bar.bottom);
        m_rcRightArrow = CRect(spi.pxSecondArrowStart, bar.top, bar.right, bar.bottom);
    }
    // The base now calls the part routines below, and they read the members set above rather than
    // the parts record.
    CQTKScrollBarPaintManager::DrawScrollBar(pDC, pScrollBase);
}

int CQTKScrollBarThemeResource::ButtonState(int nCode) const
{
    // For example, with the thumb hot and nothing pressed, each arrow gets cell 1. With the up
    // arrow pressed, that arrow gets 3 and the other arrow gets 1.
    if (!m_bEnabled)
        return 0;
    if (m_nPressedPart == nCode)
        return 3;
    if (m_nHotPart == nCode)
        return 2;
    if (m_nPressedPart != 0 || m_nHotPart != 0)
        return 1;
    return 0;
}

void CQTKScrollBarThemeResource::DrawBackground(CDC* pDC, CQTKScrollBase* pScrollBase, BOOL bVertical)
{
    // The bar background is cell 0 of a two-cell image, stretched with one-pixel margins across
    // the axis. DrawTrack uses cell 1 of the same image for a pressed page.
    const RECT margins = bVertical ? RECT{1, 0, 1, 0} : RECT{0, 1, 0, 1};
    m_pBackgroundImage->DrawImage(pDC, pScrollBase->m_spi.rc, m_pBackgroundImage->GetPartRect(0, 2), margins);
}

void CQTKScrollBarThemeResource::DrawBackgroundHorz(CDC* pDC, CQTKScrollBase* pScrollBase, const ScrollBarParts&)
{
    DrawBackground(pDC, pScrollBase, FALSE);
}

void CQTKScrollBarThemeResource::DrawBackgroundVert(CDC* pDC, CQTKScrollBase* pScrollBase, const ScrollBarParts&)
{
    DrawBackground(pDC, pScrollBase, TRUE);
}

void CQTKScrollBarThemeResource::DrawArrowButtons(CDC* pDC, BOOL bVertical)
{
    LPCWSTR name = bVertical ? (m_bLight ? L"CONTROLGALLERYSCROLLARROWSVERTICALLIGHT"
                                         : L"CONTROLGALLERYSCROLLARROWSVERTICALDARK")
                             : (m_bLight ? L"CONTROLGALLERYSCROLLARROWSHORIZONTALLIGHT"
                                         : L"CONTROLGALLERYSCROLLARROWSHORIZONTALDARK");
    CQTKResourceImage* image = FindImage(name);
    if (!image)
        return;
    const RECT margins = {3, 3, 3, 3};
    const CRect& first = bVertical ? m_rcUpArrow : m_rcLeftArrow;
    const CRect& second = bVertical ? m_rcDownArrow : m_rcRightArrow;
    // The up and down codes also stand for the left and right arrows here, matching how
    // ButtonState is called for both orientations.
    image->DrawImageTransparent(pDC, first, image->GetPartRect(ButtonState(QTK_HTSCROLLUP), 4), margins, kMagenta);
    image->DrawImageTransparent(pDC, second, image->GetPartRect(ButtonState(QTK_HTSCROLLDOWN), 4), margins,
                                kMagenta);
}

void CQTKScrollBarThemeResource::DrawArrowButtonsHorz(CDC* pDC, CQTKScrollBase*, const ScrollBarParts&)
{
    DrawArrowButtons(pDC, FALSE);
}

void CQTKScrollBarThemeResource::DrawArrowButtonsVert(CDC* pDC, CQTKScrollBase*, const ScrollBarParts&)
{
    DrawArrowButtons(pDC, TRUE);
}

void CQTKScrollBarThemeResource::DrawGlyphs(CDC* pDC, BOOL bVertical)
{
    // Cells of the glyph strip (1-based, 9 pixels each): normal, active, disabled per arrow.
    struct Cells
    {
        int normal, active, disabled;
    };
    // Vertical bars use strip cells 1 to 8 and horizontal bars use cells 9 to 16.
    const Cells first = bVertical ? Cells{1, 2, 4} : Cells{9, 10, 12};
    const Cells second = bVertical ? Cells{5, 6, 8} : Cells{13, 14, 16};
    const CRect& rcFirst = bVertical ? m_rcUpArrow : m_rcLeftArrow;
    const CRect& rcSecond = bVertical ? m_rcDownArrow : m_rcRightArrow;
    const RECT none = {0, 0, 0, 0};
    const int cx = DpiScaleHorizontal(9), cy = DpiScaleVertical(9);
    const struct
    {
        const CRect* rc;
        Cells cells;
        int code;
    } arrows[2] = {{&rcFirst, first, QTK_HTSCROLLUP}, {&rcSecond, second, QTK_HTSCROLLDOWN}};
    for (const auto& arrow : arrows) {
        // Any non-zero button state chooses the active cell, including state 1, where some other
        // part is hot or pressed. For example, a hot down arrow on a vertical bar draws cell 6.
        const int cell = !m_bEnabled ? arrow.cells.disabled
                                     : (ButtonState(arrow.code) != 0 ? arrow.cells.active : arrow.cells.normal);
        // The glyph box is DPI-scaled to 9 pixels and centred in the arrow. For an arrow spanning
        // 0 to 17 with an unscaled width of 9, left is (0 + 17 - 9) / 2 = 4.
        const int left = (arrow.rc->left + arrow.rc->right - cx) / 2;
        const int top = (arrow.rc->top + arrow.rc->bottom - cy) / 2;
        const CRect dest(left, top, left + cx, top + cy);
        m_pGlyphImage->DrawImageTransparent(pDC, dest, GetVerticalStripCell(m_rcGlyphCell, cell), none, kMagenta);
    }
}

void CQTKScrollBarThemeResource::DrawArrowGlyphsHorz(CDC* pDC, CQTKScrollBase*, const ScrollBarParts&)
{
    DrawGlyphs(pDC, FALSE);
}

void CQTKScrollBarThemeResource::DrawArrowGlyphsVert(CDC* pDC, CQTKScrollBase*, const ScrollBarParts&)
{
    DrawGlyphs(pDC, TRUE);
}

void CQTKScrollBarThemeResource::DrawTrack(CDC* pDC, CQTKScrollBase* pScrollBase, BOOL bVertical)
{
    // A page is shaded only while it is pressed. Hot pages, and all pages of a disabled bar, show
    // the plain background.
    if (!m_bEnabled)
        return;
    const QTKScrollBarPosInfo& spi = pScrollBase->m_spi;
    // The thumb edges are rebuilt from the stored offset, so the shaded page ends exactly where
    // DrawThumb starts.
    const int thumbStart = spi.pxFirstArrowEnd + m_nThumbOffset;
    const int thumbEnd = thumbStart + m_nThumbLength;
    int from, to;
    if (m_nPressedPart == QTK_HTSCROLLUPPAGE) {
        from = spi.pxFirstArrowEnd;
        to = thumbStart;
    } else if (m_nPressedPart == QTK_HTSCROLLDOWNPAGE) {
        from = thumbEnd;
        to = spi.pxSecondArrowStart;
    } else {
        return;
    }
    CRect page = bVertical ? CRect(m_rcWork.left, from, m_rcWork.right, to)
                           : CRect(from, m_rcWork.top, to, m_rcWork.bottom);
    // The page is widened back across the bar by one DPI-scaled pixel each side, which covers the
    // inset of the work rectangle.
    if (bVertical)
        page.InflateRect(DpiScaleHorizontal(1), 0);
    else
        page.InflateRect(0, DpiScaleVertical(1));
    const RECT margins = bVertical ? RECT{1, 0, 1, 0} : RECT{0, 1, 0, 1};
    m_pBackgroundImage->DrawImage(pDC, page, m_pBackgroundImage->GetPartRect(1, 2), margins);
}

void CQTKScrollBarThemeResource::DrawTrackHorz(CDC* pDC, CQTKScrollBase* pScrollBase, const ScrollBarParts&)
{
    DrawTrack(pDC, pScrollBase, FALSE);
}

void CQTKScrollBarThemeResource::DrawTrackVert(CDC* pDC, CQTKScrollBase* pScrollBase, const ScrollBarParts&)
{
    DrawTrack(pDC, pScrollBase, TRUE);
}

void CQTKScrollBarThemeResource::DrawThumb(CDC* pDC, BOOL bVertical)
{
    const CRect& first = bVertical ? m_rcUpArrow : m_rcLeftArrow;
    const CRect& second = bVertical ? m_rcDownArrow : m_rcRightArrow;
    const int spanStart = bVertical ? first.bottom : first.right;
    const int spanEnd = bVertical ? second.top : second.left;
    // When the arrows meet or overlap there is no room for a thumb.
    if (spanEnd <= spanStart)
        return;
    const int start = spanStart + m_nThumbOffset;
    const CRect thumb = bVertical ? CRect(m_rcWork.left, start, m_rcWork.right, start + m_nThumbLength)
                                  : CRect(start, m_rcWork.top, start + m_nThumbLength, m_rcWork.bottom);
    // A zero stored length, as on a disabled bar, gives an empty rectangle, and so no thumb is
    // drawn.
    if (thumb.IsRectEmpty())
        return;
    CQTKResourceImage* image =
        bVertical ? FindDarkOrPlain(!m_bLight, L"CONTROLGALLERYSCROLLTHUMBVERTICALDARK",
                                    L"CONTROLGALLERYSCROLLTHUMBVERTICAL")
                  : FindDarkOrPlain(!m_bLight, L"CONTROLGALLERYSCROLLTHUMBHORIZONTALDARK",
                                    L"CONTROLGALLERYSCROLLTHUMBHORIZONTAL");
    if (!image)
        return;
    // The thumb image has three cells: 2 when pressed, 1 when hot, and 0 otherwise.
    const int cell = m_nPressedPart == QTK_HTSCROLLTHUMB ? 2 : (m_nHotPart == QTK_HTSCROLLTHUMB ? 1 : 0);
    const RECT margins = {5, 5, 5, 5};
    image->DrawImage(pDC, thumb, image->GetPartRect(cell, 3), margins);

    const int length = bVertical ? thumb.Height() : thumb.Width();
    // The gripper is added only when the thumb is longer than 10 DPI-scaled pixels, so a short
    // thumb shows just its body.
    if (length <= (bVertical ? DpiScaleVertical(10) : DpiScaleHorizontal(10)))
        return;
    CQTKResourceImage* gripper = FindImage(bVertical ? L"CONTROLGALLERYSCROLLTHUMBGRIPPERVERTICAL"
                                                     : L"CONTROLGALLERYSCROLLTHUMBGRIPPERHORIZONTAL");
    if (!gripper)
        return;
    // The gripper is an 8 by 8 DPI-scaled box near the centre of the thumb. It starts 3 scaled
    // pixels left of centre on a horizontal bar and 4 on a vertical one, and 4 scaled pixels above
    // centre in both.
    const CPoint centre((thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2);
    const int left = centre.x - DpiScaleHorizontal(bVertical ? 4 : 3);
    const int top = centre.y - DpiScaleVertical(4);
    const CRect dest(left, top, left + DpiScaleHorizontal(8), top + DpiScaleVertical(8));
    gripper->DrawImageNoMargins(pDC, dest, gripper->GetPartRect(cell, 3));
}

void CQTKScrollBarThemeResource::DrawThumbHorz(CDC* pDC, CQTKScrollBase*, const ScrollBarParts&)
{
    DrawThumb(pDC, FALSE);
}

void CQTKScrollBarThemeResource::DrawThumbVert(CDC* pDC, CQTKScrollBase*, const ScrollBarParts&)
{
    DrawThumb(pDC, TRUE);
}

void CQTKScrollBarThemeResource::DrawSizeBox(CDC* pDC, CQTKScrollBase* pScrollBase)
{
    // The light flag is the one the last full paint left (dark in a new member).
    CQTKResourceImage* image = FindImage(m_bLight ? L"CONTROLGALLERYSCROLLSIZEBOXLIGHT"
                                                  : L"CONTROLGALLERYSCROLLSIZEBOXDARK");
    if (!image)
        return;
    const CRect bar(pScrollBase->m_spi.rc);
    // The size box image is one cell stretched over the whole rectangle without margins.
    image->DrawImageNoMargins(pDC, bar, image->GetPartRect(0, 1));
    if (CQTKResourceImage* gripper = FindImage(L"STATUSBARGRIPPER")) {
        // The gripper is drawn at its natural size, aligned to the bottom-right corner of the size
        // box.
        const int cx = gripper->GetWidth(), cy = gripper->GetHeight();
        // The rectangle of a size box starts at the origin: its size is its far corner.
        const CRect dest(bar.Width() - cx, bar.Height() - cy, bar.Width(), bar.Height());
        const RECT none = {0, 0, 0, 0};
        gripper->DrawImageTransparent(pDC, dest, CRect(0, 0, cx, cy), none, kMagenta);
    }
}
