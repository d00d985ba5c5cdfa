#include "toolkit/themes/officexp_theme.h"

#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/shadow_manager.h"
#include "toolkit/themes/status_bar_paint_manager.h"

IMPLEMENT_DYNAMIC(CQTKCommandBarsOfficeXPTheme, CQTKPaintManager)

CQTKCommandBarsOfficeXPTheme::CQTKCommandBarsOfficeXPTheme()
{
    delete m_pStatusBarPaintManager;
    m_pStatusBarPaintManager = new CQTKStatusBarThemeOfficeXP(this);
    // Menu bars take the plain button face; toolbars keep the lighter toolbar face.
    m_bFlatMenuBar = TRUE;
    m_iconOptions.IconOptionA = TRUE;
    m_iconOptions.FadedDisabledIcons = TRUE;
    m_iconOptions.IconShadowOnHover = TRUE;
    m_iconOptions.ColorizeDisabledIcons = TRUE;
    // Disabled text is flat grey here: an embossed copy would show on the light faces.
    m_bEmbossDisabledText = FALSE;
    m_nPopupTextGap = DpiScaleHorizontal(8);
    // Popup shadows always, and the shadows of the controls a popup opens from; the looks built
    // on this one keep that unless they set a style of their own.
    if (m_pShadowManager)
        m_pShadowManager->m_dwFlags = CQTKShadowManager::FlagForceAndLight | CQTKShadowManager::FlagExclude;
}

CQTKCommandBarsOfficeXPTheme::~CQTKCommandBarsOfficeXPTheme() {}

int CQTKCommandBarsOfficeXPTheme::BaseTheme()
{
    return 1;
}

BOOL CQTKCommandBarsOfficeXPTheme::DrawCustomControlBackground(CDC* /*pDC*/, CQTKControl* /*pControl*/)
{
    return FALSE;
}

void CQTKCommandBarsOfficeXPTheme::DrawControlImageFrame(CDC* pDC, CRect rc, BOOL bSelected, BOOL bPressed,
                                                         BOOL bEnabled, BOOL bChecked, BOOL bPopuped, int nBarType,
                                                         int nBarPosition, int /*nSpare*/)
{
    DrawRectangle(pDC, rc, bSelected, bPressed, bEnabled, bChecked, bPopuped, nBarType, nBarPosition);
}
