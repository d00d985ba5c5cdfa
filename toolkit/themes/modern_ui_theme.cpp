/*
 * Implements the shared base of the modern flat looks. The constructor takes the process-wide
 * resource images and creates a markup context, which the destructor releases. RefreshMetrics
 * replaces the flat look's icon and margin settings with plain ones. The getters return whichever
 * frame or ribbon member is stored. Subclasses install those members by class name through the
 * Replace helpers: the frame member is deleted outright, while the ribbon member is released
 * through InternalRelease.
 */
#include "toolkit/themes/modern_ui_theme.h"

#include "toolkit/base/shadow_manager.h"
#include "toolkit/images/markup_seams.h"
#include "toolkit/images/resource_images.h"
#include "toolkit/ribbon/ribbon_paint_manager.h"
#include "toolkit/tabs_frames/frame_paint_manager.h"
#include "toolkit/themes/frame_ribbon_factory.h"

IMPLEMENT_DYNAMIC(CQTKCommandBarsModernUITheme, CQTKCommandBarsOfficeXPTheme)

CQTKCommandBarsModernUITheme::CQTKCommandBarsModernUITheme()
    : m_pResourceImages(ResourceImagesInstance()), m_pMarkupContext(CreateMarkupContext(nullptr, TRUE))
{
}

CQTKCommandBarsModernUITheme::~CQTKCommandBarsModernUITheme()
{
    // The context is released only when the constructor got one back from CreateMarkupContext.
    if (m_pMarkupContext)
        ReleaseMarkupContext(m_pMarkupContext, TRUE);
}

void CQTKCommandBarsModernUITheme::RefreshMetrics()
{
    // The base refresh, not the flat look's: its icon effects and margins are what this look drops.
    CQTKPaintManager::RefreshMetrics();
    // Only the FlagForceAndLight bit is cleared, and only when a shadow manager exists; every
    // other shadow flag keeps its value.
    if (m_pShadowManager)
        m_pShadowManager->m_dwFlags &= ~DWORD(CQTKShadowManager::FlagForceAndLight);
    m_iconOptions.IconOptionA = FALSE;
    m_iconOptions.FadedDisabledIcons = TRUE;
    m_iconOptions.IconShadowOnHover = FALSE;
    m_iconOptions.ColorizeDisabledIcons = FALSE;
    m_rcCommandBarMargins.SetRect(0, 0, 0, 0);
}

CQTKFramePaintManager* CQTKCommandBarsModernUITheme::GetFramePaintManager()
{
    return m_pFramePaintManager;
}

CQTKRibbonPaintManager* CQTKCommandBarsModernUITheme::GetRibbonPaintManager()
{
    return m_pRibbonPaintManager;
}

CQTKMarkupContext* CQTKCommandBarsModernUITheme::GetMarkupContext()
{
    return m_pMarkupContext;
}

void CQTKCommandBarsModernUITheme::ReplaceFramePaintManager(LPCSTR lpszClassName)
{
    delete m_pFramePaintManager;
    m_pFramePaintManager = QTKCreateFramePaintManager(lpszClassName, this);
}

void CQTKCommandBarsModernUITheme::ReplaceRibbonPaintManager(LPCSTR lpszClassName)
{
    // The pointer is nulled before the factory runs, so if creation throws, the theme does not
    // keep a pointer it has already released.
    if (m_pRibbonPaintManager) {
        m_pRibbonPaintManager->InternalRelease();
        m_pRibbonPaintManager = nullptr;
    }
    m_pRibbonPaintManager = QTKCreateRibbonPaintManager(lpszClassName, this);
}
