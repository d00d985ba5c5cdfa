// The flat scroll bars of the development-environment looks: fixed palettes (2012) or style
// colours read at every paint (2015 to 2022). A tracked part keeps its pressed look only while
// the pointer is inside it or the thumb is dragged.
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/images/resource_images.h"
#include "toolkit/themes/scrollbar_paint_manager.h"

IMPLEMENT_DYNAMIC(CQTKScrollBarThemeVisualStudio2012, CQTKScrollBarPaintManager)
IMPLEMENT_DYNAMIC(CQTKScrollBarThemeVisualStudio2015, CQTKScrollBarThemeVisualStudio2012)
IMPLEMENT_DYNAMIC(CQTKScrollBarThemeVisualStudio2017, CQTKScrollBarThemeVisualStudio2015)
IMPLEMENT_DYNAMIC(CQTKScrollBarThemeVisualStudio2019, CQTKScrollBarThemeVisualStudio2015)
IMPLEMENT_DYNAMIC(CQTKScrollBarThemeVisualStudio2022, CQTKScrollBarThemeVisualStudio2015)

const COLORREF CQTKScrollBarThemeVisualStudio2012::s_palettes[2][ColorRoleCount] = {
    // background, arrow disabled, normal, hot, pressed, thumb normal, hot, pressed
    {RGB(232, 232, 236), RGB(202, 203, 211), RGB(134, 137, 153), RGB(28, 151, 234), RGB(0, 122, 204),
     RGB(208, 209, 215), RGB(136, 136, 136), RGB(106, 106, 106)},
    {RGB(62, 62, 66), RGB(85, 85, 88), RGB(153, 153, 153), RGB(28, 151, 234), RGB(0, 122, 204), RGB(104, 104, 104),
     RGB(158, 158, 158), RGB(239, 235, 239)},
};

// Starts with palette row 0 in m_clr and every cached state at zero, so the colours are defined
// even before the first paint picks a row.
CQTKScrollBarThemeVisualStudio2012::CQTKScrollBarThemeVisualStudio2012()
    : m_nPressedPart(0), m_nHotPart(0), m_bEnabled(FALSE), m_nThumbLength(0), m_nThumbOffset(0)
{
    for (int i = 0; i < ColorRoleCount; ++i)
        m_clr[i] = s_palettes[0][i];
}

// Returns FALSE only when the bar has no width across and is not a size box. Otherwise it caches
// the pressed and hot part codes, the enabled flag and the thumb's length and offset for the draw
// callbacks that run during the same paint.
BOOL CQTKScrollBarThemeVisualStudio2012::PreparePaint(CQTKScrollBase* pScrollBase)
{
    const QTKScrollBarPosInfo& spi = pScrollBase->m_spi;
    // For example, pxAcrossStart 10 and pxAcrossEnd 10 give a width of 0, so nothing is painted
    // unless m_bSizeBox is set.
    if (!pScrollBase->m_bSizeBox && spi.pxAcrossEnd - spi.pxAcrossStart <= 0)
        return FALSE;
    const ScrollBarPartState state = GetPartState(pScrollBase, TRUE);
    m_nPressedPart = state.pressed;
    m_nHotPart = state.hot;
    m_bEnabled = IsPartsEnabled(pScrollBase);
    // The thumb is kept only while it is enabled and its end does not pass the second arrow's
    // start. For example, pxFirstArrowEnd 17, pxThumbStart 40 and pxThumbEnd 70 give length 30 and
    // offset 23. Otherwise length 0 makes DrawThumb draw nothing.
    if (m_bEnabled && spi.pxThumbEnd <= spi.pxSecondArrowStart) {
        m_nThumbLength = spi.pxThumbEnd - spi.pxThumbStart;
        // The offset is measured from the first arrow's end, because DrawThumb rebuilds the
        // rectangle from firstArrowRect rather than using parts.thumbRect.
        m_nThumbOffset = spi.pxThumbStart - spi.pxFirstArrowEnd;
    } else {
        m_nThumbLength = 0;
        m_nThumbOffset = 0;
    }
    return TRUE;
}

void CQTKScrollBarThemeVisualStudio2012::DrawScrollBar(CDC* pDC, CQTKScrollBase* pScrollBase)
{
    if (!pDC || !pScrollBase || !PreparePaint(pScrollBase))
        return;
    // A style value of 9 selects palette row 1 and any other value selects row 0. The row is
    // copied into m_clr before the base paint, so each callback sees it.
    const int palette = pScrollBase->GetStyleValue() == 9 ? 1 : 0;
    for (int i = 0; i < ColorRoleCount; ++i)
        m_clr[i] = s_palettes[palette][i];
    // The base class does the drawing after PreparePaint has set the state and m_clr has been
    // filled.
    CQTKScrollBarPaintManager::DrawScrollBar(pDC, pScrollBase);
}

// Instead of a fixed palette, each paint reads eight colours from the "Common.ScrollBar" section
// of the resource images. A style change therefore shows on the next paint without a metrics
// refresh.
void CQTKScrollBarThemeVisualStudio2015::DrawScrollBar(CDC* pDC, CQTKScrollBase* pScrollBase)
{
    if (!pDC || !pScrollBase || !PreparePaint(pScrollBase))
        return;
    // Each entry maps a colour role (an index into m_clr) to a key and to the colour used when the
    // style does not supply one.
    static const struct
    {
        int role;
        LPCWSTR key;
        COLORREF fallback;
    } kKeys[] = {
        {ColorBackground, L"NormalBack", RGB(243, 243, 243)},
        {ColorArrowDisabled, L"DisabledScrollArrow", RGB(171, 171, 171)},
        {ColorArrowNormal, L"NormalScrollArrow", RGB(119, 119, 119)},
        {ColorArrowHot, L"SelectedScrollArrow", RGB(119, 119, 119)},
        {ColorArrowPressed, L"PressedScrollArrow", RGB(119, 119, 119)},
        {ColorThumbNormal, L"NormalThumbBack", RGB(255, 255, 255)},
        {ColorThumbHot, L"SelectedThumbBack", RGB(240, 240, 240)},
        {ColorThumbPressed, L"PressedThumbBack", RGB(240, 240, 240)},
    };
    for (const auto& k : kKeys)
        m_clr[k.role] = GetResourceImagesColor(L"Common.ScrollBar", k.key, k.fallback);
    CQTKScrollBarPaintManager::DrawScrollBar(pDC, pScrollBase);
}

void CQTKScrollBarThemeVisualStudio2012::DrawBackgroundHorz(CDC* pDC, CQTKScrollBase*, const ScrollBarParts& parts)
{
    // This horizontal callback fills only the two arrow cells. The arrow glyphs are painted over
    // them later by DrawArrowGlyphsHorz.
    pDC->FillSolidRect(&parts.firstArrowRect, m_clr[ColorBackground]);
    pDC->FillSolidRect(&parts.secondArrowRect, m_clr[ColorBackground]);
}

void CQTKScrollBarThemeVisualStudio2012::DrawArrowButtonsHorz(CDC* pDC, CQTKScrollBase*, const ScrollBarParts& parts)
{
    // Covers the track: from the first arrow's right edge to the second arrow's left edge, over
    // the full bar height.
    const CRect span(parts.firstArrowRect.right, parts.barRect.top, parts.secondArrowRect.left, parts.barRect.bottom);
    pDC->FillSolidRect(&span, m_clr[ColorBackground]);
}

void CQTKScrollBarThemeVisualStudio2012::DrawBackgroundVert(CDC* pDC, CQTKScrollBase*, const ScrollBarParts& parts)
{
    pDC->FillSolidRect(&parts.trackRect, m_clr[ColorBackground]);
}

void CQTKScrollBarThemeVisualStudio2012::DrawArrowButtonsVert(CDC* pDC, CQTKScrollBase*, const ScrollBarParts& parts)
{
    pDC->FillSolidRect(&parts.firstArrowRect, m_clr[ColorBackground]);
    pDC->FillSolidRect(&parts.secondArrowRect, m_clr[ColorBackground]);
}

COLORREF CQTKScrollBarThemeVisualStudio2012::ArrowColor(int nCode) const
{
    // The order of checks sets precedence: disabled beats pressed, and pressed beats hot. A part
    // that is both pressed and hot gets the pressed colour.
    if (!m_bEnabled)
        return m_clr[ColorArrowDisabled];
    if (m_nPressedPart == nCode)
        return m_clr[ColorArrowPressed];
    if (m_nHotPart == nCode)
        return m_clr[ColorArrowHot];
    return m_clr[ColorArrowNormal];
}

// The second arrow's direction is always the first one plus 1, so horizontal bars use 0 and 1 and
// vertical bars use 2 and 3. The first arrow is always tested against the up code and the second
// against the down code.
void CQTKScrollBarThemeVisualStudio2012::DrawGlyphs(CDC* pDC, const ScrollBarParts& parts, int nFirstDirection)
{
    DrawArrowGlyph(pDC, parts.firstArrowRect, nFirstDirection, m_bEnabled, ArrowColor(QTK_HTSCROLLUP));
    DrawArrowGlyph(pDC, parts.secondArrowRect, nFirstDirection + 1, m_bEnabled, ArrowColor(QTK_HTSCROLLDOWN));
}

void CQTKScrollBarThemeVisualStudio2012::DrawArrowGlyphsHorz(CDC* pDC, CQTKScrollBase*, const ScrollBarParts& parts)
{
    DrawGlyphs(pDC, parts, 0);
}

void CQTKScrollBarThemeVisualStudio2012::DrawArrowGlyphsVert(CDC* pDC, CQTKScrollBase*, const ScrollBarParts& parts)
{
    DrawGlyphs(pDC, parts, 2);
}

void CQTKScrollBarThemeVisualStudio2012::DrawThumb(CDC* pDC, const ScrollBarParts& parts, BOOL bVertical)
{
    if (m_nThumbLength <= 0)
        return;
    CRect thumb;
    if (bVertical) {
        const int start = parts.firstArrowRect.bottom + m_nThumbOffset;
        thumb = CRect(parts.barRect.left, start, parts.barRect.right, start + m_nThumbLength);
        // The thumb is inset across the bar on both sides. With DpiScaleHorizontal(5) giving 5, a
        // bar from x 0 to 17 yields a thumb from 5 to 12.
        thumb.DeflateRect(DpiScaleHorizontal(5), 0);
    } else {
        const int start = parts.firstArrowRect.right + m_nThumbOffset;
        thumb = CRect(start, parts.barRect.top, start + m_nThumbLength, parts.barRect.bottom);
        thumb.DeflateRect(0, DpiScaleVertical(5));
    }
    // The rectangle is empty when the bar is no wider than twice the inset.
    if (thumb.IsRectEmpty())
        return;
    // Pressed beats hot here too.
    const COLORREF clr = m_nPressedPart == QTK_HTSCROLLTHUMB ? m_clr[ColorThumbPressed]
                         : m_nHotPart == QTK_HTSCROLLTHUMB   ? m_clr[ColorThumbHot]
                                                             : m_clr[ColorThumbNormal];
    pDC->FillSolidRect(&thumb, clr);
}

void CQTKScrollBarThemeVisualStudio2012::DrawThumbHorz(CDC* pDC, CQTKScrollBase*, const ScrollBarParts& parts)
{
    DrawThumb(pDC, parts, FALSE);
}

void CQTKScrollBarThemeVisualStudio2012::DrawThumbVert(CDC* pDC, CQTKScrollBase*, const ScrollBarParts& parts)
{
    DrawThumb(pDC, parts, TRUE);
}

void CQTKScrollBarThemeVisualStudio2012::DrawSizeBox(CDC* pDC, CQTKScrollBase* pScrollBase)
{
    // The size box gets only the background colour, with no grip.
    pDC->FillSolidRect(&pScrollBase->m_spi.rc, m_clr[ColorBackground]);
}
