// The gradient look's colours: the defaults derived from the system colours, the fixed blue,
// olive and silver schemes chosen by the system's visual style, and the show-all bubble built
// from its intensity table.
#include "toolkit/themes/office2003_theme.h"

#include "platform/winapp.h"
#include "platform/window.h"
#include "toolkit/base/color_manager.h"
#include "toolkit/base/shadow_manager.h"
#include "toolkit/base/win_theme_wrapper.h"
#include "toolkit/themes/message_bar_paint_manager.h"

namespace
{
// Shorthand for CQTKColorManager::MixColors, used by RefreshMetrics to derive default gradient
// ends from two colour-table entries; how amount weights the two colours is up to MixColors.
COLORREF Mix(COLORREF a, COLORREF b, int amount)
{
    return CQTKColorManager::MixColors(a, b, amount);
}

// Replaces a gradient's base colours with both ends and the factor of one scheme row;
// RefreshMetrics calls it after the colour-table defaults and the low-colour flattening, so a
// scheme row wins over both.
void Set(CQTKPaintManagerColorGradient& grc, const CQTKCommandBarsOffice2003Theme::GradientRow& row)
{
    grc.SetBaseColors(row.first, row.second, row.factor);
}

// Blue (1, and the later styles 4 and 5), olive (2), silver (3).
const CQTKCommandBarsOffice2003Theme::Scheme kSchemes[3] = {
    {
        {RGB(158, 190, 245), RGB(196, 218, 250), 0.5f},
        {RGB(221, 236, 254), RGB(129, 169, 226), 0.75f},
        RGB(59, 97, 156),
        RGB(42, 102, 201),
        {RGB(227, 239, 255), RGB(147, 181, 231), 0.5f},
        {RGB(117, 166, 241), RGB(0, 53, 145), 0.75f},
        {RGB(203, 221, 246), RGB(121, 161, 220), 0.5f},
        {RGB(227, 239, 254), RGB(129, 169, 226), 0.5f},
        RGB(22, 30, 54),
        {RGB(233, 236, 242), RGB(97, 122, 172), 0.5f},
        RGB(169, 199, 240),
        RGB(203, 225, 252), RGB(216, 231, 252), RGB(158, 190, 245), RGB(144, 153, 174), RGB(189, 211, 247),
        {RGB(39, 65, 118), RGB(106, 140, 203), RGB(109, 150, 208), RGB(246, 246, 246), RGB(0, 45, 150),
         RGB(255, 238, 194), RGB(0, 0, 128), RGB(0, 0, 128), RGB(0, 0, 128), RGB(254, 128, 62),
         RGB(255, 192, 111), RGB(196, 219, 249), RGB(0, 0, 0)},
    },
    {
        {RGB(217, 217, 167), RGB(242, 241, 228), 0.5f},
        {RGB(244, 247, 222), RGB(183, 198, 145), 0.3f},
        RGB(96, 128, 88),
        RGB(116, 134, 94),
        {RGB(236, 240, 213), RGB(194, 206, 159), 0.5f},
        {RGB(176, 194, 140), RGB(96, 119, 107), 0.3f},
        {RGB(230, 230, 209), RGB(164, 180, 120), 0.3f},
        {RGB(236, 240, 213), RGB(184, 198, 147), 0.5f},
        RGB(31, 34, 25),
        {RGB(243, 244, 240), RGB(131, 144, 113), 0.5f},
        RGB(197, 212, 159),
        RGB(216, 227, 182), RGB(226, 231, 191), RGB(171, 192, 138), RGB(151, 160, 123), RGB(222, 227, 189),
        {RGB(81, 94, 51), RGB(96, 128, 88), RGB(159, 174, 122), RGB(244, 244, 238), RGB(117, 141, 94),
         RGB(255, 238, 194), RGB(63, 93, 56), RGB(63, 93, 56), RGB(63, 93, 56), RGB(254, 128, 62),
         RGB(255, 192, 111), RGB(209, 222, 173), RGB(0, 0, 0)},
    },
    {
        {RGB(215, 215, 229), RGB(243, 243, 247), 0.5f},
        {RGB(249, 249, 255), RGB(156, 155, 183), 0.75f},
        RGB(124, 124, 148),
        RGB(122, 121, 153),
        {RGB(233, 231, 241), RGB(186, 185, 205), 0.5f},
        {RGB(179, 178, 200), RGB(118, 116, 146), 0.75f},
        {RGB(215, 215, 226), RGB(133, 131, 162), 0.5f},
        {RGB(232, 232, 241), RGB(176, 174, 197), 0.5f},
        RGB(36, 32, 41),
        {RGB(247, 245, 249), RGB(122, 121, 153), 0.5f},
        RGB(192, 192, 211),
        RGB(214, 211, 231), RGB(223, 223, 234), RGB(177, 176, 195), RGB(155, 154, 179), RGB(214, 215, 231),
        {RGB(84, 84, 117), RGB(110, 109, 143), RGB(168, 167, 190), RGB(253, 250, 255), RGB(124, 124, 148),
         RGB(255, 238, 194), RGB(75, 75, 111), RGB(75, 75, 111), RGB(75, 75, 111), RGB(254, 128, 62),
         RGB(255, 192, 111), RGB(219, 218, 228), RGB(0, 0, 0)},
    },
};
}  // namespace

// Colour-table slots filled from a scheme's fixed colours; RefreshMetrics passes this list, the
// count 13 and scheme->fixed to SetColors together, so both arrays must keep the same length and
// order, for example slot 38 beside the first fixed colour and slot 47 beside the last.
const int CQTKCommandBarsOffice2003Theme::kSchemeColorIndexes[13] = {38, 39, 40, 41, 43, 31, 32,
                                                                      37, 50, 33, 36, 30, 47};

// One line per x, y from 0 to 15: 0 is the dark edge, 255 transparent.
const BYTE CQTKCommandBarsOffice2003Theme::kBubbleIntensity[256] = {
    0xff, 0xff, 0xff, 0xff, 0xfc, 0xea, 0xc6, 0xb4, 0xb4, 0xb4, 0xc6, 0xfc, 0xff, 0xff, 0xff, 0xff,
    0xff, 0xff, 0xff, 0xea, 0xea, 0xea, 0xea, 0xc6, 0xb4, 0x90, 0x7e, 0x7e, 0xc6, 0xff, 0xff, 0xff,
    0xff, 0xff, 0xea, 0xfc, 0xfc, 0xea, 0xea, 0xc6, 0xb4, 0x90, 0x7e, 0x6c, 0x5a, 0x90, 0xff, 0xff,
    0xff, 0xea, 0xfc, 0xfc, 0xfc, 0xea, 0xea, 0xc6, 0xb4, 0x90, 0x7e, 0x6c, 0x5a, 0x36, 0x7e, 0xff,
    0xea, 0xfc, 0xfc, 0xfc, 0xfc, 0xea, 0xea, 0xc6, 0xb4, 0x90, 0x7e, 0x6c, 0x5a, 0x36, 0x24, 0xea,
    0xea, 0xfc, 0xfc, 0xfc, 0xfc, 0xea, 0xea, 0xc6, 0xb4, 0x90, 0x7e, 0x6c, 0x48, 0x36, 0x24, 0x5a,
    0xea, 0xea, 0xea, 0xea, 0xea, 0xea, 0xc6, 0xb4, 0x90, 0x90, 0x7e, 0x6c, 0x48, 0x24, 0x12, 0x24,
    0xc6, 0xea, 0xea, 0xea, 0xc6, 0xc6, 0xc6, 0xb4, 0x90, 0x7e, 0x7e, 0x48, 0x36, 0x24, 0x12, 0x12,
    0xc6, 0xc6, 0xc6, 0xc6, 0xc6, 0xb4, 0xb4, 0x90, 0x7e, 0x7e, 0x6c, 0x48, 0x36, 0x12, 0x12, 0x00,
    0xc6, 0xb4, 0xb4, 0xb4, 0xb4, 0xb4, 0x90, 0x7e, 0x7e, 0x6c, 0x5a, 0x36, 0x24, 0x12, 0x00, 0x00,
    0xc6, 0x90, 0x90, 0x90, 0x90, 0x90, 0x7e, 0x7e, 0x6c, 0x6c, 0x48, 0x36, 0x24, 0x12, 0x00, 0x36,
    0xfc, 0x90, 0x7e, 0x7e, 0x7e, 0x7e, 0x6c, 0x6c, 0x5a, 0x5a, 0x36, 0x24, 0x12, 0x00, 0x00, 0xb4,
    0xff, 0xc6, 0x6c, 0x6c, 0x6c, 0x6c, 0x5a, 0x5a, 0x5a, 0x48, 0x36, 0x24, 0x12, 0x00, 0x48, 0xff,
    0xff, 0xff, 0xb4, 0x6c, 0x5a, 0x5a, 0x5a, 0x48, 0x48, 0x36, 0x24, 0x12, 0x00, 0x36, 0xff, 0xff,
    0xff, 0xff, 0xff, 0xc6, 0x5a, 0x48, 0x48, 0x48, 0x36, 0x24, 0x24, 0x12, 0x6c, 0xff, 0xff, 0xff,
    0xff, 0xff, 0xff, 0xff, 0xfc, 0xb4, 0x6c, 0x48, 0x36, 0x5a, 0x7e, 0xea, 0xff, 0xff, 0xff, 0xff,
};

// Returns a pointer into the static kSchemes table, so callers read the rows in place and never
// own them.
const CQTKCommandBarsOffice2003Theme::Scheme* CQTKCommandBarsOffice2003Theme::SchemeOf(int nSystemTheme)
{
    switch (nSystemTheme) {
    case 1:
    case 4:
    case 5: return &kSchemes[0];
    case 2: return &kSchemes[1];
    case 3: return &kSchemes[2];
    // Any other number, 0 included, gives null; RefreshMetrics then keeps the colours it derived
    // from the colour table and leaves m_bSchemeColors at 0.
    default: return nullptr;
    }
}

// Computes one pixel of the 16 by 16 bubble by blending the two gradient ends per channel; x and y
// must each lie in 0..15 because the index x * 16 + y is used unchecked.
COLORREF CQTKCommandBarsOffice2003Theme::BubblePixel(int x, int y, COLORREF clrFirst, COLORREF clrSecond)
{
    const int c = kBubbleIntensity[x * 16 + y];
    // Intensity 255 yields kBubbleMask, the colour RebuildBubble hands to the image list as its
    // mask, so those corner pixels come out transparent.
    if (c == 255)
        return kBubbleMask;
    // Each channel runs from second at intensity 0 to first at 255, and the integer division
    // truncates toward zero; for first 200, second 100 and intensity 0x90 (144) the result is 100
    // - 144 * (-100) / 255 = 100 + 56 = 156.
    auto channel = [c](int first, int second) { return second - c * (second - first) / 255; };
    return RGB(channel(GetRValue(clrFirst), GetRValue(clrSecond)), channel(GetGValue(clrFirst), GetGValue(clrSecond)),
               channel(GetBValue(clrFirst), GetBValue(clrSecond)));
}

// Regenerates the bubble from the current effective ends of m_grcBubble, so it must run after any
// change to that gradient; the old list is deleted first, so a failure below leaves the list empty
// rather than stale.
void CQTKCommandBarsOffice2003Theme::RebuildBubble()
{
    m_ilBubble.DeleteImageList();
    const COLORREF first = m_grcBubble.clrLight.GetEffective(), second = m_grcBubble.clrDark.GetEffective();
    HDC screen = ::GetDC(nullptr);
    // Without a screen DC nothing is drawn and the image list stays empty until the next refresh.
    if (!screen)
        return;
    CBitmap bitmap;
    if (bitmap.Attach(::CreateCompatibleBitmap(screen, 16, 16))) {
        HDC memory = ::CreateCompatibleDC(screen);
        // The previous object is kept so it can be selected back: the bitmap has to leave the
        // memory DC before the DC is deleted and before the image list takes it.
        HGDIOBJ old = ::SelectObject(memory, bitmap.GetSafeHandle());
        for (int x = 0; x < 16; ++x) {
            for (int y = 0; y < 16; ++y)
                ::SetPixel(memory, x, y, BubblePixel(x, y, first, second));
        }
        ::SelectObject(memory, old);
        ::DeleteDC(memory);
        // The list holds one 16 by 16 image with a mask; Add treats every pixel equal to
        // kBubbleMask as transparent.
        if (m_ilBubble.Create(16, 16, ILC_COLOR24 | ILC_MASK, 0, 1))
            m_ilBubble.Add(&bitmap, kBubbleMask);
    }
    ::ReleaseDC(nullptr, screen);
}

// Closes and reopens the visual-style data for the STATUS class on each refresh, tied to the main
// window when one is reachable, so the data follows the current system style.
void CQTKCommandBarsOffice2003Theme::ReopenStatusTheme()
{
    CWinThread* thread = AfxGetThread();
    // AfxGetMainWnd is consulted only when a thread object exists; otherwise the data is opened
    // with a null window handle.
    CWnd* mainWindow = thread ? AfxGetMainWnd() : nullptr;
    m_pThemeStatus->CloseThemeData();
    m_pThemeStatus->OpenThemeData(mainWindow ? mainWindow->GetSafeHwnd() : nullptr, L"STATUS");
}

// Rebuilds the colours in a fixed order: the flat look's refresh, defaults mixed from colour-table
// entries, plain faces for low-colour screens, the scheme for a recognised visual style, then
// values derived from those results; moving a derived step earlier would make it read colours that
// a later step replaces.
void CQTKCommandBarsOffice2003Theme::RefreshMetrics()
{
    CQTKCommandBarsOfficeXPTheme::RefreshMetrics();
    ReopenStatusTheme();

    const COLORREF c5 = LookupColor(5), c15 = LookupColor(15), c16 = LookupColor(16), c30 = LookupColor(30);
    const COLORREF c41 = LookupColor(41), c42 = LookupColor(42), c51 = LookupColor(51);
    m_grcExpandedIconColumn.SetBaseColors(Mix(c5, c42, 55), c42);
    m_grcToolbarFace.SetBaseColors(Mix(c15, c5, 205), c15);
    m_grcDockBar.SetBaseColors(c15, Mix(c15, c5, 205));
    m_clrTearOff.SetStandardValue(c30);
    m_clrToolbarShadow.SetStandardValue(c30);
    m_clrCaptionBackColor.SetStandardValue(c16);
    m_grcPopuped.SetBaseColors(c41, Mix(c5, c15, 55));
    m_grcExpandButton.SetBaseColors(Mix(c51, c16, 51), c16);
    m_grcBubble.SetBaseColors(c41, Mix(c5, c15, 55));
    // Cleared on every refresh so a refresh with no matching scheme does not inherit the flag from
    // an earlier one.
    m_bSchemeColors = 0;
    // Slot 55 takes the dark end of the colour manager's gradient 1 as it stands at this moment.
    m_colors[55].SetStandardValue(ColorManagerInstance()->GetGradient(1).clrDark.GetEffective());

    // A palette screen cannot show the shading: plain faces.
    if (CQTKColorManager::IsLowColor(nullptr)) {
        // A single base colour replaces each two-colour default; a matched scheme below still
        // overrides these faces with its own gradients.
        m_grcToolbarFace.SetBaseColor(c15);
        m_grcDockBar.SetBaseColor(c15);
        m_grcPopuped.SetBaseColor(c15);
        m_grcExpandButton.SetBaseColor(c15);
    }

    if (const Scheme* scheme = SchemeOf(GetSystemTheme())) {
        Set(m_grcDockBar, scheme->dockBar);
        Set(m_grcToolbarFace, scheme->toolbarFace);
        m_clrToolbarShadow.SetStandardValue(scheme->toolbarShadow);
        m_clrCaptionBackColor.SetStandardValue(scheme->captionBack);
        Set(m_grcPopuped, scheme->popuped);
        Set(m_grcExpandButton, scheme->expandButton);
        Set(m_grcExpandedIconColumn, scheme->expandedIconColumn);
        Set(m_grcBubble, scheme->bubble);
        if (m_pShadowManager)
            m_pShadowManager->m_clrShadow = scheme->shadow;
        Set(m_grcDisabledIconGradient, scheme->disabledIcon);
        m_clrTearOff.SetStandardValue(scheme->tearOff);
        m_colors[53].SetStandardValue(scheme->color53);
        m_colors[51].SetStandardValue(scheme->color51);
        m_colors[52].SetStandardValue(scheme->color52);
        m_colors[12].SetStandardValue(scheme->color12);
        m_colors[56].SetStandardValue(scheme->color56);
        SetColors(13, kSchemeColorIndexes, scheme->fixed);
        m_bSchemeColors = 1;
    }
    // Runs only when a scheme was applied in this refresh; slot 61 copies the caption colour the
    // scheme has just set, so this must stay after that block.
    if (m_bSchemeColors) {
        for (int index : {35, 58, 60})
            m_colors[index].SetStandardValue(RGB(141, 141, 141));
        m_colors[61].SetStandardValue(m_clrCaptionBackColor.GetEffective());
    }

    // Copied after all overrides, so the icon column matches whichever toolbar face won: default,
    // plain or scheme.
    m_grcIconColumn.CopyEffectiveAsBase(m_grcToolbarFace);
    RebuildBubble();

    // The gradient message bar shades like the dock areas, with the toolbars' shadow line.
    if (m_pMessageBarPaintManager &&
        m_pMessageBarPaintManager->IsKindOf(RUNTIME_CLASS(CQTKMessageBarThemeOffice2003))) {
        auto* messageBar = static_cast<CQTKMessageBarThemeOffice2003*>(m_pMessageBarPaintManager);
        messageBar->m_grcDockBar.CopyEffectiveAsBase(m_grcDockBar);
        // The shadow is copied as its current effective value, so later changes to it reach the
        // message bar only at the next refresh.
        messageBar->m_clrToolbarShadow = m_clrToolbarShadow.GetEffective();
    }
}
