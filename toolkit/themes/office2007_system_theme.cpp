/*
 * Sets up the flat look with the markup-drawn system frame and ribbon paint managers, made by
 * class name at construction to replace those already installed, and releases its markup context
 * on destruction.
 */
#include "toolkit/themes/office2007_system_theme.h"

#include "toolkit/images/markup_seams.h"
#include "toolkit/ribbon/ribbon_paint_manager.h"
#include "toolkit/tabs_frames/frame_paint_manager.h"
#include "toolkit/themes/frame_ribbon_factory.h"

IMPLEMENT_DYNAMIC(CQTKCommandBarsOffice2007SystemTheme, CQTKCommandBarsOfficeXPTheme)

CQTKCommandBarsOffice2007SystemTheme::CQTKCommandBarsOffice2007SystemTheme()
    : m_pMarkupContext(CreateMarkupContext(nullptr, TRUE))
{
    // The new frame manager is created before the old one is deleted, with this theme passed to
    // the factory.
    CQTKFramePaintManager* frame = QTKCreateFramePaintManager("CQTKFrameThemeOffice2007System", this);
    delete m_pFramePaintManager;
    m_pFramePaintManager = frame;

    CQTKRibbonPaintManager* ribbon = QTKCreateRibbonPaintManager("CQTKRibbonThemeOffice2007System", this);
    // The previous ribbon manager is released by reference count rather than deleted, and only
    // when one exists.
    if (m_pRibbonPaintManager)
        m_pRibbonPaintManager->InternalRelease();
    m_pRibbonPaintManager = ribbon;
}

CQTKCommandBarsOffice2007SystemTheme::~CQTKCommandBarsOffice2007SystemTheme()
{
    if (m_pMarkupContext)
        ReleaseMarkupContext(m_pMarkupContext, TRUE);
}

void CQTKCommandBarsOffice2007SystemTheme::RefreshMetrics()
{
    // The flat look has no refresh of its own: the base refresh is all there is.
    CQTKPaintManager::RefreshMetrics();
}

CQTKFramePaintManager* CQTKCommandBarsOffice2007SystemTheme::GetFramePaintManager()
{
    return m_pFramePaintManager;
}

CQTKRibbonPaintManager* CQTKCommandBarsOffice2007SystemTheme::GetRibbonPaintManager()
{
    return m_pRibbonPaintManager;
}
