// A progress bar on a command bar (toolbar, status-like bar or ribbon group). It holds no window:
// range and position live in its CQTKProgressBase part and the progress paint family of the
// control's paint manager draws it. Outside customise mode it ignores clicks.
//
// Ownership: nothing beyond the control base; the paint family member belongs to the paint
// manager.
#pragma once

#include <windows.h>

#include "toolkit/commandbars/control.h"
#include "toolkit/themes/progress_paint_manager.h"

class CQTKControlProgress : public CQTKControl, public CQTKProgressBase
{
    DECLARE_DYNCREATE(CQTKControlProgress)
public:
    CQTKControlProgress();

    // --- control operations ---
    CSize MeasureSize(CDC* pDC) override;
    void Draw(CDC* pDC) override;
    void DoPropExchange(CQTKPropExchange* pPX) override;
    void Copy(CQTKControl* pSource, BOOL bRecursive = FALSE) override;
    void OnClick(BOOL bKeyboard = FALSE, CPoint pt = CPoint(0, 0)) override;
    CQTKControl* Clone(BOOL bRecursive = FALSE) override;

    // --- progress base ---
    CRect GetProgressRect() override;
    void RedrawProgress() override;
    CQTKProgressPaintManager* GetProgressPaintManager() override;

    // Run-time changes: the position is kept inside the range the way a copy keeps it, and the
    // bar is redrawn only when something changed.
    void SetRange(int nMin, int nMax);
    void SetPos(int nPos);
    int GetPos() const { return m_nPos; }

    // Clamps a position to min..max, the lower bound first (so a reversed range gives max).
    static int ClampPos(int nPos, int nMin, int nMax);
};
