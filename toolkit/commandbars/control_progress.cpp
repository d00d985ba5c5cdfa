/*
 * Keeps a progress value between a minimum and a maximum, clamps the position into that range on
 * every update and redraws only when the range or position actually changed. Size and painting go
 * through the progress family of the resolved paint manager; a click does nothing except start a
 * customise-mode drag.
 */
#include "toolkit/commandbars/control_progress.h"

#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/registrations.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/themes/paint_manager.h"

QTK_IMPLEMENT_SERIAL(CQTKControlProgress, CQTKControl, QTK_SERIAL_SCHEMA)

CQTKControlProgress::CQTKControlProgress()
{
    // The height stays 0: the paint family's own bar height applies.
    Width = DpiScaleHorizontal(100);
}

// The minimum is applied before the maximum, so a reversed range yields nMax: ClampPos(5, 10, 0)
// first raises 5 to 10, then lowers it to 0.
int CQTKControlProgress::ClampPos(int nPos, int nMin, int nMax)
{
    if (nPos < nMin)
        nPos = nMin;
    if (nMax < nPos)
        nPos = nMax;
    return nPos;
}

CSize CQTKControlProgress::MeasureSize(CDC*)
{
    int height = Height;
    // A height of 0 or less defers to the family's bar height, or 0 if no progress family
    // resolves.
    if (height <= 0) {
        CQTKProgressPaintManager* family = GetProgressPaintManager();
        height = family ? family->m_nBarHeight : 0;
    }
    return CSize(Width, height);
}

void CQTKControlProgress::Draw(CDC* pDC)
{
    if (CQTKProgressPaintManager* family = GetProgressPaintManager())
        family->DrawProgress(pDC, this);
}

void CQTKControlProgress::Copy(CQTKControl* pSource, BOOL bRecursive)
{
    CQTKControl::Copy(pSource, bRecursive);
    CQTKControlProgress* source = DYNAMIC_DOWNCAST(CQTKControlProgress, pSource);
    if (!source || source == this)
        return;
    // The range is taken first so that the source's position is clamped into the new range; each
    // change costs one redraw.
    if (source->m_nMin != m_nMin || source->m_nMax != m_nMax) {
        m_nMin = source->m_nMin;
        m_nMax = source->m_nMax;
        RedrawProgress();
    }
    const int pos = ClampPos(source->m_nPos, m_nMin, m_nMax);
    if (pos != m_nPos) {
        m_nPos = pos;
        RedrawProgress();
    }
}

void CQTKControlProgress::OnClick(BOOL bKeyboard, CPoint pt)
{
    // A progress bar is no command: only customise mode may pick it up and move it.
    if (!bKeyboard && IsCustomizeMode() && IsCustomizeMovable())
        CustomizeStartDrag(pt);
}

CQTKControl* CQTKControlProgress::Clone(BOOL)
{
    // bRecursive is ignored: a progress control holds no nested bar.
    CQTKControlProgress* copy = new CQTKControlProgress;
    copy->Copy(this);
    return copy;
}

CRect CQTKControlProgress::GetProgressRect()
{
    return Rect;
}

void CQTKControlProgress::RedrawProgress()
{
    RedrawInParent(FALSE);
}

CQTKProgressPaintManager* CQTKControlProgress::GetProgressPaintManager()
{
    CQTKPaintManager* paintManager = ResolvePaintManager();
    return paintManager ? paintManager->GetProgressPaintManager() : nullptr;
}

void CQTKControlProgress::SetRange(int nMin, int nMax)
{
    BOOL changed = FALSE;
    if (nMin != m_nMin || nMax != m_nMax) {
        m_nMin = nMin;
        m_nMax = nMax;
        changed = TRUE;
    }
    // Narrowing the range pulls the position in: with pos 80, SetRange(0, 50) sets pos 50 and
    // redraws once.
    const int pos = ClampPos(m_nPos, m_nMin, m_nMax);
    if (pos != m_nPos) {
        m_nPos = pos;
        changed = TRUE;
    }
    if (changed)
        RedrawProgress();
}

void CQTKControlProgress::SetPos(int nPos)
{
    // SetPos(-5) on 0..100 stores 0; a value that clamps to the current position redraws nothing.
    nPos = ClampPos(nPos, m_nMin, m_nMax);
    if (nPos == m_nPos)
        return;
    m_nPos = nPos;
    RedrawProgress();
}
