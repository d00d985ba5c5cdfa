/*
 * Builds the Visual Studio 2015, 2017, 2019 and 2022 command-bar themes on the Windows 10 theme's
 * drawing code. Each public constructor passes NoFamilyMembers up the chain, so no base
 * constructor installs members of its own. It then installs its year's progress, slider, message
 * bar, status bar, gallery and scroll bar themes and the named frame and ribbon themes, sets Segoe
 * UI and rebuilds the fonts.
 */
#include "toolkit/themes/vs2015_theme.h"

#include "toolkit/themes/gallery_paint_manager.h"
#include "toolkit/themes/message_bar_paint_manager.h"
#include "toolkit/themes/progress_paint_manager.h"
#include "toolkit/themes/scrollbar_paint_manager.h"
#include "toolkit/themes/slider_paint_manager.h"
#include "toolkit/themes/status_bar_paint_manager.h"

// MFC's IsKindOf walks from each of these classes straight to the Office 2013 record, skipping the
// Windows 10 class.
IMPLEMENT_DYNAMIC(CQTKCommandBarsVisualStudio2015Theme, CQTKCommandBarsOffice2013Theme)
IMPLEMENT_DYNAMIC(CQTKCommandBarsVisualStudio2017Theme, CQTKCommandBarsOffice2013Theme)
IMPLEMENT_DYNAMIC(CQTKCommandBarsVisualStudio2019Theme, CQTKCommandBarsOffice2013Theme)
IMPLEMENT_DYNAMIC(CQTKCommandBarsVisualStudio2022Theme, CQTKCommandBarsOffice2013Theme)

#define QTK_VS_FAMILY(year)                                                                               \
    InstallFamilyMembers<CQTKProgressThemeVisualStudio##year, CQTKSliderThemeVisualStudio##year,          \
                         CQTKMessageBarThemeVisualStudio##year, CQTKStatusBarThemeVisualStudio##year,     \
                         CQTKControlGalleryVisualStudio##year##Theme, CQTKScrollBarThemeVisualStudio##year>( \
        "CQTKFrameThemeVisualStudio" #year, "CQTKRibbonThemeVisualStudio" #year);                          \
    m_strFontFace = L"Segoe UI";                                                                          \
    UpdateFonts();

CQTKCommandBarsVisualStudio2015Theme::CQTKCommandBarsVisualStudio2015Theme()
    : CQTKCommandBarsNativeWindows10Theme(NoFamilyMembers())
{
    // The year token picks every class name. For example, 2017 yields
    // CQTKScrollBarThemeVisualStudio2017 and the string "CQTKFrameThemeVisualStudio2017".
    QTK_VS_FAMILY(2015)
}

// For subclasses only: it installs nothing, so exactly one family, the most derived one, gets
// installed.
CQTKCommandBarsVisualStudio2015Theme::CQTKCommandBarsVisualStudio2015Theme(NoFamilyMembers)
    : CQTKCommandBarsNativeWindows10Theme(NoFamilyMembers())
{
}

CQTKCommandBarsVisualStudio2015Theme::~CQTKCommandBarsVisualStudio2015Theme() {}

CQTKCommandBarsVisualStudio2017Theme::CQTKCommandBarsVisualStudio2017Theme()
    : CQTKCommandBarsVisualStudio2015Theme(NoFamilyMembers())
{
    QTK_VS_FAMILY(2017)
}

CQTKCommandBarsVisualStudio2019Theme::CQTKCommandBarsVisualStudio2019Theme()
    : CQTKCommandBarsVisualStudio2015Theme(NoFamilyMembers())
{
    QTK_VS_FAMILY(2019)
}

CQTKCommandBarsVisualStudio2022Theme::CQTKCommandBarsVisualStudio2022Theme()
    : CQTKCommandBarsVisualStudio2015Theme(NoFamilyMembers())
{
    QTK_VS_FAMILY(2022)
}

#undef QTK_VS_FAMILY
