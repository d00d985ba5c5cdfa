// What the frame hook and the frame themes learn of the ribbon that owns their frame's caption.
// The frame library sits below this one: it reaches the ribbon through the command bar's query
// and through the backstage question it lets this library answer.
#include "toolkit/ribbon/ribbon_bar.h"

#include "toolkit/ribbon/ribbon_paint_manager.h"
#include "toolkit/tabs_frames/frame_paint_manager.h"

namespace
{
BOOL AnswerBackstageQuery(CQTKRibbonBar* pRibbonBar, int* pPaneEdge)
{
    if (!pRibbonBar || !pRibbonBar->m_bBackstageMode)
        return FALSE;
    if (pPaneEdge)
        *pPaneEdge = pRibbonBar->m_nBackstagePaneEdge;
    return TRUE;
}
} // namespace

CQTKRibbonBar* CQTKRibbonBar::QueryRibbonFrame(QTK_RIBBON_FRAME_STATE* pState)
{
    // A ribbon pointer reaches the frame library only through this answer, so the frame themes
    // can ask about the backstage from here on.
    QTKSetRibbonBackstageQuery(&AnswerBackstageQuery);
    if (pState) {
        pState->pRibbonBar = this;
        pState->bShown = m_bShown;
        pState->nCaptionHeight = CaptionHeight();
        pState->nTabsHeight = GetTabsHeight();
    }
    return this;
}

void CQTKRibbonBar::DrawRibbonFramePart(CDC* pDC)
{
    if (CQTKRibbonPaintManager* pRibbonPaintManager = RibbonPaintManager())
        pRibbonPaintManager->DrawRibbonFramePart(pDC, this);
}
