// The flat scroll bar: bordered arrow boxes and thumb in the style's "Common.ScrollBar" colours.
#include "toolkit/base/draw_helpers.h"
#include "toolkit/images/resource_images.h"
#include "toolkit/themes/scrollbar_paint_manager.h"

IMPLEMENT_DYNAMIC(CQTKScrollBarThemeOffice2013, CQTKScrollBarPaintManager)
IMPLEMENT_DYNAMIC(CQTKScrollBarThemeNativeWindows10, CQTKScrollBarThemeOffice2013)
IMPLEMENT_DYNAMIC(CQTKScrollBarThemeNativeWindows11, CQTKScrollBarThemeOffice2013)

namespace
{
// The order of these names must match the State enum, because StyleKey indexes them by state
// value. For example, StyleKey(StatePressed, ElementScrollArrow) concatenates the two names into
// "PressedScrollArrow".
const wchar_t* const kStateNames[CQTKScrollBarThemeOffice2013::StateCount] = {L"Normal", L"Pressed", L"Selected",
                                                                             L"Disabled"};
const wchar_t* const kElementNames[CQTKScrollBarThemeOffice2013::ElementCount] = {
    L"Back", L"ScrollBack", L"ScrollArrow", L"ScrollBorder", L"ThumbBack", L"ThumbBorder"};

// Defaults, one row per state in the order of kStateNames, one column per element.
const COLORREF kDefaults[CQTKScrollBarThemeOffice2013::StateCount][CQTKScrollBarThemeOffice2013::ElementCount] = {
    {RGB(243, 243, 243), RGB(255, 255, 255), RGB(119, 119, 119), RGB(171, 171, 171), RGB(255, 255, 255),
     RGB(171, 171, 171)},
    {RGB(243, 243, 243), RGB(240, 240, 240), RGB(119, 119, 119), RGB(119, 119, 119), RGB(240, 240, 240),
     RGB(119, 119, 119)},
    {RGB(243, 243, 243), RGB(255, 255, 255), RGB(119, 119, 119), RGB(119, 119, 119), RGB(240, 240, 240),
     RGB(171, 171, 171)},
    {RGB(243, 243, 243), RGB(243, 243, 243), RGB(171, 171, 171), RGB(243, 243, 243), RGB(243, 243, 243),
     RGB(243, 243, 243)},
};
}  // namespace

CString CQTKScrollBarThemeOffice2013::StyleKey(int nState, int nElement)
{
    // There is no range check here. nState must lie in [0, StateCount) and nElement in [0,
    // ElementCount), the same bounds kDefaults is indexed by in DefaultColor.
    return CString(kStateNames[nState]) + kElementNames[nElement];
}

COLORREF CQTKScrollBarThemeOffice2013::DefaultColor(int nState, int nElement)
{
    return kDefaults[nState][nElement];
}

// The defaults are filled in here so that a member painted before RefreshMetrics still has
// colours. m_current stays zeroed until the first full DrawScrollBar selects colours into it.
CQTKScrollBarThemeOffice2013::CQTKScrollBarThemeOffice2013() : m_current{}
{
    for (int s = 0; s < StateCount; ++s)
        for (int e = 0; e < ElementCount; ++e)
            m_clrStyle[s][e] = kDefaults[s][e];
}

void CQTKScrollBarThemeOffice2013::RefreshMetrics()
{
    CQTKScrollBarPaintManager::RefreshMetrics();
    // The base metrics are refreshed first. Then each of the 24 state/element keys is read from
    // the "Common.ScrollBar" section, with the matching kDefaults entry passed as the fallback
    // colour.
    for (int s = 0; s < StateCount; ++s)
        for (int e = 0; e < ElementCount; ++e)
            m_clrStyle[s][e] = GetResourceImagesColor(L"Common.ScrollBar", StyleKey(s, e), kDefaults[s][e]);
}

void CQTKScrollBarThemeOffice2013::SelectColorState(ScrollBarOffice2013Colors* pOut, int nHotPart, int nPressedPart,
                                                    BOOL bEnabled)
{
    // This returns the state of a single part. A disabled bar puts every part in the disabled
    // state, and a pressed part wins over a hot one.
    auto stateOf = [&](int code) {
        if (!bEnabled)
            return StateDisabled;
        if (nPressedPart == code)
            return StatePressed;
        if (nHotPart == code)
            return StateSelected;
        return StateNormal;
    };
    // The background follows the bar as a whole, so any pressed part makes it Pressed and any hot
    // part makes it Selected. For example, with the thumb hot and nothing pressed, the background
    // and thumb are Selected and both arrows are Normal.
    int barState = StateNormal;
    if (!bEnabled)
        barState = StateDisabled;
    else if (nPressedPart != 0)
        barState = StatePressed;
    else if (nHotPart != 0)
        barState = StateSelected;
    pOut->back = m_clrStyle[barState][ElementBack];
    // Index 0 is the first arrow and index 1 is the second. The up and down codes are used for
    // horizontal bars too, because DrawArrows and DrawGlyphs pick colours by index, not by
    // orientation.
    const int arrows[2] = {QTK_HTSCROLLUP, QTK_HTSCROLLDOWN};
    for (int i = 0; i < 2; ++i) {
        const int s = stateOf(arrows[i]);
        pOut->arrowBack[i] = m_clrStyle[s][ElementScrollBack];
        pOut->arrowBorder[i] = m_clrStyle[s][ElementScrollBorder];
        pOut->arrowGlyph[i] = m_clrStyle[s][ElementScrollArrow];
    }
    const int thumb = stateOf(QTK_HTSCROLLTHUMB);
    pOut->thumbBack = m_clrStyle[thumb][ElementThumbBack];
    pOut->thumbBorder = m_clrStyle[thumb][ElementThumbBorder];
}

void CQTKScrollBarThemeOffice2013::DrawScrollBar(CDC* pDC, CQTKScrollBase* pScrollBase)
{
    if (!pDC || !pScrollBase)
        return;
    // A size box has no parts, so m_current is left as the last bar paint set it. DrawSizeBox
    // reads m_clrStyle directly instead.
    if (!pScrollBase->m_bSizeBox) {
        ScrollBarParts parts;
        if (pScrollBase->m_bVertical)
            ComputePartsVert(pScrollBase, &parts);
        else
            ComputePartsHorz(pScrollBase, &parts);
        const ScrollBarPartState state = GetPartState(pScrollBase, FALSE);
        SelectColorState(&m_current, state.hot, state.pressed, parts.enabled);
    }
    // The colours must be selected before this call. The base then runs the per-part routines, and
    // each of them reads m_current.
    CQTKScrollBarPaintManager::DrawScrollBar(pDC, pScrollBase);
}

void CQTKScrollBarThemeOffice2013::DrawBackgroundHorz(CDC* pDC, CQTKScrollBase*, const ScrollBarParts& parts)
{
    // The whole bar is filled first, so the arrows and thumb painted afterwards sit on this
    // colour.
    pDC->FillSolidRect(&parts.barRect, m_current.back);
}

void CQTKScrollBarThemeOffice2013::DrawBackgroundVert(CDC* pDC, CQTKScrollBase*, const ScrollBarParts& parts)
{
    pDC->FillSolidRect(&parts.barRect, m_current.back);
}

void CQTKScrollBarThemeOffice2013::DrawArrows(CDC* pDC, const ScrollBarParts& parts)
{
    FillRectWithBorder(pDC, parts.firstArrowRect, m_current.arrowBorder[0], m_current.arrowBack[0]);
    FillRectWithBorder(pDC, parts.secondArrowRect, m_current.arrowBorder[1], m_current.arrowBack[1]);
}

void CQTKScrollBarThemeOffice2013::DrawArrowButtonsHorz(CDC* pDC, CQTKScrollBase*, const ScrollBarParts& parts)
{
    DrawArrows(pDC, parts);
}

void CQTKScrollBarThemeOffice2013::DrawArrowButtonsVert(CDC* pDC, CQTKScrollBase*, const ScrollBarParts& parts)
{
    DrawArrows(pDC, parts);
}

void CQTKScrollBarThemeOffice2013::DrawGlyphs(CDC* pDC, const ScrollBarParts& parts, int nFirstDirection)
{
    DrawArrowGlyph(pDC, parts.firstArrowRect, nFirstDirection, parts.enabled, m_current.arrowGlyph[0]);
    // The second arrow's direction is the first plus one: 0 and 1 give left and right, and 2 and 3
    // give up and down.
    DrawArrowGlyph(pDC, parts.secondArrowRect, nFirstDirection + 1, parts.enabled, m_current.arrowGlyph[1]);
}

void CQTKScrollBarThemeOffice2013::DrawArrowGlyphsHorz(CDC* pDC, CQTKScrollBase*, const ScrollBarParts& parts)
{
    DrawGlyphs(pDC, parts, 0);
}

void CQTKScrollBarThemeOffice2013::DrawArrowGlyphsVert(CDC* pDC, CQTKScrollBase*, const ScrollBarParts& parts)
{
    DrawGlyphs(pDC, parts, 2);
}

void CQTKScrollBarThemeOffice2013::DrawThumb(CDC* pDC, const ScrollBarParts& parts)
{
    // A disabled bar gets no thumb, so its track shows only the background fill.
    if (parts.enabled)
        FillRectWithBorder(pDC, parts.thumbRect, m_current.thumbBorder, m_current.thumbBack);
}

void CQTKScrollBarThemeOffice2013::DrawThumbHorz(CDC* pDC, CQTKScrollBase*, const ScrollBarParts& parts)
{
    DrawThumb(pDC, parts);
}

void CQTKScrollBarThemeOffice2013::DrawThumbVert(CDC* pDC, CQTKScrollBase*, const ScrollBarParts& parts)
{
    DrawThumb(pDC, parts);
}

void CQTKScrollBarThemeOffice2013::DrawSizeBox(CDC* pDC, CQTKScrollBase* pScrollBase)
{
    // A size box always uses the Normal background colour, whatever the state of any bar.
    pDC->FillSolidRect(&pScrollBase->m_spi.rc, m_clrStyle[StateNormal][ElementBack]);
}
