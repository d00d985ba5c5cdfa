/*
 * Sets the 2005 look's colours. RefreshMetrics runs the gradient look's refresh and sets the
 * expand button from looked-up colours. For system theme values 1 to 3 it then overwrites the
 * face, expand, dock, shadow, icon-column, bubble and disabled-icon colours from kSchemes2005, and
 * for values 2 and 3 it adds per-variant entries to the colour table. The icon column and bubble
 * are settled last, so they follow whatever face the earlier steps left.
 */
#include "toolkit/themes/vs2005_theme.h"

#include "toolkit/base/color_manager.h"

IMPLEMENT_DYNAMIC(CQTKVisualStudio2005Theme, CQTKCommandBarsOffice2003Theme)

namespace
{
using Row = CQTKCommandBarsOffice2003Theme::GradientRow;

const Row kSilverBubble = {RGB(232, 232, 241), RGB(176, 174, 197), 0.5f};

// Indexed through Scheme2005Of by the system theme value minus one; the field order follows
// Scheme2005.
const CQTKVisualStudio2005Theme::Scheme2005 kSchemes2005[3] = {
    // Blue.
    {{RGB(250, 249, 245), RGB(192, 192, 168), 0.75f},
     {RGB(238, 237, 234), RGB(152, 152, 126), 0.75f},
     {RGB(229, 229, 215), RGB(244, 241, 231), 0.5f},
     RGB(163, 163, 124),
     {RGB(204, 199, 186), RGB(204, 199, 186), 0.5f},
     nullptr,
     {RGB(247, 245, 249), RGB(122, 121, 153), 0.5f}},
    // Olive.
    {{RGB(250, 249, 245), RGB(192, 192, 168), 0.75f},
     {RGB(238, 237, 234), RGB(176, 172, 158), 0.75f},
     {RGB(229, 229, 215), RGB(244, 241, 231), 0.5f},
     RGB(163, 163, 124),
     {RGB(204, 199, 186), RGB(204, 199, 186), 0.5f},
     nullptr,
     {RGB(236, 233, 216), RGB(172, 168, 153), 0.5f}},
    // Silver.
    {{RGB(243, 244, 250), RGB(153, 151, 181), 0.75f},
     {RGB(179, 178, 200), RGB(118, 116, 146), 0.75f},
     {RGB(215, 215, 229), RGB(243, 243, 247), 0.5f},
     RGB(124, 124, 148),
     {RGB(215, 215, 226), RGB(133, 131, 162), 0.5f},
     &kSilverBubble,
     {RGB(247, 245, 249), RGB(122, 121, 153), 0.5f}},
};

// The index and colour arrays pair up by position, and SetColors is given their shared length (4
// here, 7 for the silver pair).
const int kOliveIndexes[] = {31, 33, 36, 47};
const COLORREF kOliveColors[] = {RGB(182, 198, 141), RGB(147, 160, 112), RGB(182, 198, 141), RGB(255, 255, 255)};

const int kSilverIndexes[] = {31, 32, 37, 50, 33, 36, 47};
const COLORREF kSilverColors[] = {RGB(255, 238, 194), RGB(75, 75, 111), RGB(75, 75, 111), RGB(75, 75, 111),
                                  RGB(254, 128, 62),  RGB(255, 192, 111), RGB(0, 0, 0)};

void Set(CQTKPaintManagerColorGradient& grc, const Row& row)
{
    grc.SetBaseColors(row.first, row.second, row.factor);
}
}  // namespace

CQTKVisualStudio2005Theme::CQTKVisualStudio2005Theme()
{
    // The fixed tables of the gradient look stay off unless the application picks a variant.
    m_nSystemTheme = 0;
    m_bNoSeparatorHighlight = 1;
}

CQTKVisualStudio2005Theme::~CQTKVisualStudio2005Theme() = default;

int CQTKVisualStudio2005Theme::BaseTheme()
{
    return 4;
}

// Any value outside 1 to 3 gets null, and RefreshMetrics then keeps the gradient look's colours
// for those fields.
const CQTKVisualStudio2005Theme::Scheme2005* CQTKVisualStudio2005Theme::Scheme2005Of(int nSystemTheme)
{
    if (nSystemTheme >= 1 && nSystemTheme <= 3)
        return &kSchemes2005[nSystemTheme - 1];
    return nullptr;
}

void CQTKVisualStudio2005Theme::RefreshMetrics()
{
    CQTKCommandBarsOffice2003Theme::RefreshMetrics();

    // A low-colour display gets one flat colour instead of a two-colour gradient.
    if (CQTKColorManager::IsLowColor(nullptr))
        m_grcExpandButton.SetBaseColor(LookupColor(15));
    else
        m_grcExpandButton.SetBaseColors(CQTKColorManager::MixColors(LookupColor(5), LookupColor(15), 550),
                                        LookupColor(16), 0.5f);

    // The paint manager's own setting is the 0 this look's constructor writes (it keeps the
    // gradient look's tables off); the variant of the system's visual style is the colour manager's.
    const int systemTheme = ColorManagerInstance()->GetEffectiveSystemTheme();
    if (const Scheme2005* scheme = Scheme2005Of(systemTheme)) {
        Set(m_grcToolbarFace, scheme->toolbarFace);
        Set(m_grcExpandButton, scheme->expandButton);
        Set(m_grcDockBar, scheme->dockBar);
        m_clrToolbarShadow.SetStandardValue(scheme->toolbarShadow);
        Set(m_grcExpandedIconColumn, scheme->expandedIconColumn);
        // Only silver has its own bubble; blue and olive copy the face they have just received.
        if (scheme->bubble)
            Set(m_grcBubble, *scheme->bubble);
        else
            m_grcBubble.CopyEffectiveAsBase(m_grcToolbarFace);
        Set(m_grcDisabledIconGradient, scheme->disabledIcon);
    }
    if (systemTheme == 2) {
        SetColors(4, kOliveIndexes, kOliveColors);
    } else if (systemTheme == 3) {
        for (int index : {60, 35})
            m_colors[index].SetStandardValue(RGB(141, 141, 141));
        m_colors[39].SetStandardValue(RGB(110, 109, 143));
        m_colors[38].SetStandardValue(RGB(84, 84, 117));
        m_colors[30].SetStandardValue(RGB(219, 218, 228));
        m_colors[61].SetStandardValue(RGB(122, 121, 153));
        SetColors(7, kSilverIndexes, kSilverColors);
        m_clrTearOff.SetStandardValue(RGB(192, 192, 211));
        m_clrCaptionBackColor.SetStandardValue(RGB(122, 121, 153));
    }

    // Copied after the scheme step, so the icon column matches the final toolbar face.
    m_grcIconColumn.CopyEffectiveAsBase(m_grcToolbarFace);
    // Runs last, once every gradient above is final.
    RebuildBubble();
}
