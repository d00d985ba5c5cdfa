/*
 * Sets up the classic look: the constructor stores the menu text colour index and turns off two
 * icon options, RefreshMetrics sets the caption colours after the base metrics, BaseTheme reports
 * 0, and no custom control background is drawn.
 */
#include "toolkit/themes/office2000_theme.h"

IMPLEMENT_DYNAMIC(CQTKCommandBarsOffice2000Theme, CQTKPaintManager)

CQTKCommandBarsOffice2000Theme::CQTKCommandBarsOffice2000Theme() : m_nMenuTextColorIndex(18)
{
    m_iconOptions.IconOptionA = FALSE;
    m_iconOptions.IconShadowOnHover = FALSE;
}

CQTKCommandBarsOffice2000Theme::~CQTKCommandBarsOffice2000Theme() {}

void CQTKCommandBarsOffice2000Theme::RefreshMetrics()
{
    CQTKPaintManager::RefreshMetrics();
    // Floating bars show their caption in the active-caption colours.
    m_clrCaptionBackColor.SetStandardValue(LookupColor(2));
    m_clrCaptionTextColor.SetStandardValue(LookupColor(9));
}

int CQTKCommandBarsOffice2000Theme::BaseTheme()
{
    return 0;
}

BOOL CQTKCommandBarsOffice2000Theme::DrawCustomControlBackground(CDC* /*pDC*/, CQTKControl* /*pControl*/)
{
    return FALSE;
}
