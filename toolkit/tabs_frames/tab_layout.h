// The strip layout engine behind the appearances' RepositionTabControl: single rows (with the
// scroll-offset correction), rotated tabs, vertical strips, the compressed fit and the multi-row
// fills. One object lays out one strip once; it is a pure function of the settings, the tabs'
// measured lengths and the scroll offset.
#pragma once

#include <windows.h>

#include <unordered_set>
#include <vector>

#include "platform/gdi.h"
#include "platform/geometry.h"

class CQTKTabManager;
class CQTKTabPaintManager;
class CQTKTabPaintManagerTheme;

class CQTKTabStripLayout
{
public:
    CQTKTabStripLayout(CQTKTabPaintManagerTheme* pAppearance, CQTKTabManager* pTabManager, CDC* pDC);

    // The appearance base's layout of the strip in the control rectangle.
    void Reposition(CRect rcControl);

    // The header band with the strip's buttons placed at its end (last button first); with any
    // button shown the tab area ends 1 pixel before the first button.
    CRect HeaderWithButtons(CRect rcControl);
    // The compressed fit: short tabs keep their length, the long ones share what is left.
    void ShrinkItems(int nAvailable);
    void RepositionMultiRow(CRect rcControl);
    // Decides the row ranges for a strip of the width; answers the row count.
    int AssignRows(int nWidth);
    // Fills rows from row nDepth on, from row 0 (next to the client) outwards. A search that tries
    // to start each next row at each place a row could end; kept on a stack of its own, since a
    // narrow strip has a row per tab and a row per level would overflow the thread's stack.
    BOOL FillRows(int nWidth, int nDepth, int nRemaining);

private:
    int RowCount() const;

    CQTKTabPaintManagerTheme* m_pAppearance;
    CQTKTabPaintManager* m_pPaintManager;
    CQTKTabManager* m_pTabManager;
    CDC* m_pDC;
    // (row, first index) pairs for which FillRows already failed: the answer depends only on the
    // pair, so the search never repeats it (without this the fill is exponential in the rows).
    // Only failures are kept: rows x tabs flags would take 100 MB at 10,000 tabs.
    std::unordered_set<long long> m_failed;
};
