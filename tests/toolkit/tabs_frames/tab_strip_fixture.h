// A paint manager with a small appearance of fixed sizes, for tests of the tab model, the input
// loops and the layout arithmetic: every tab is as long as its tag, rows are 20 high, the header
// margin is (2, 3, 4, 1) unless a test sets another.
#pragma once

#include <windows.h>

#include <algorithm>
#include <initializer_list>

#include "tests/common/tab_host.h"
#include "toolkit/tabs_frames/tab_manager.h"
#include "toolkit/tabs_frames/tab_paint_manager.h"

class FixedAppearance : public CQTKTabPaintManagerTheme
{
public:
    static const int kRowHeight = 20;
    FixedAppearance()
    {
        m_rcHeaderMargin = CRect(2, 3, 4, 1);
        m_nRowSpacing = -2;
        m_nRowHeight = kRowHeight;
    }
    int GetItemLength(CDC*, CQTKTabManagerItem* pItem) override { return pItem->m_nTag; }
    int GetRowHeight(CQTKTabManager*) override { return kRowHeight; }
    CRect GetHeaderMargin() override { return m_rcHeaderMargin; }
    CRect GetItemDrawRect(CQTKTabManagerItem* pItem) override
    {
        CRect rc = pItem->GetRect();
        rc.InflateRect(2, 2);
        return rc;
    }
    // The band at the strip's side, as deep as the margins and the rows need.
    CRect GetHeaderRect(CRect rc, CQTKTabManager* pTabManager) override
    {
        const int rows = pTabManager->GetRowIndexer()->GetRowCount();
        int band = rows * kRowHeight + (rows - 1) * m_nRowSpacing;
        if (pTabManager->GetLayout() == QTKTabLayoutRotated)
        {
            // Rotated tabs stand on their length.
            for (int i = 0; i < pTabManager->GetItemCount(); ++i)
                band = (std::max)(band, pTabManager->GetItem(i)->m_nLength);
        }
        const int depth = GetPaintManager()->m_bShowTabs ? m_rcHeaderMargin.top + m_rcHeaderMargin.bottom + band : 0;
        switch (pTabManager->GetPosition())
        {
        case 1: return CRect(rc.left, rc.top, rc.left + depth, rc.bottom);
        case 2: return CRect(rc.left, rc.bottom - depth, rc.right, rc.bottom);
        case 3: return CRect(rc.right - depth, rc.top, rc.right, rc.bottom);
        default: return CRect(rc.left, rc.top, rc.right, rc.top + depth);
        }
    }
};

// The paint manager with the settings the tests depend on written out.
class FixturePaintManager : public CQTKTabPaintManager
{
public:
    FixturePaintManager()
    {
        m_pFixed = new FixedAppearance;
        SetAppearanceSet(m_pFixed);
        m_bHotTracking = FALSE;
        m_bShowTabs = TRUE;
        m_bStaticFrame = FALSE;
        m_rcControlMargin = CRect(0, 0, 0, 0);
        m_nItemSpacing = 0;
        m_bSelectOnButtonDown = TRUE;
        m_nToolTipMode = 2;
        m_szNavigateButton = CSize(14, 15);
        m_szTabCloseButton = CSize(12, 12);
        m_bMultiRowJustified = TRUE;
        m_bMultiRowFixedSelection = FALSE;
        m_bBacktrackingRowFill = TRUE;
        m_nAutomaticColorIndex = 0;
        m_nFixedTabWidth = 70;
        m_nMinTabWidth = 0;
        m_nMaxTabWidth = 0;
        m_bRotateImageOnVerticalDraw = FALSE;
    }
    // Through the setters, as a host would.
    void SetGeometry(int position, int layout)
    {
        SetPosition(position);
        SetLayoutOption(layout);
    }
    FixedAppearance* Fixed() const { return m_pFixed; }

private:
    FixedAppearance* m_pFixed;
};

// A memory host over a fixture paint manager, with tabs of the given lengths (tag = length).
struct StripFixture
{
    explicit StripFixture(std::initializer_list<int> lengths = {}, RECT bounds = {0, 0, 400, 100})
        : paint(new FixturePaintManager), host(paint, bounds)
    {
        paint->InternalRelease();  // the host holds the reference now
        for (int length : lengths)
            Add(length);
    }
    CQTKTabManagerItem* Add(int length, const wchar_t* caption = L"tab")
    {
        CQTKTabManagerItem* pItem = new CQTKTabManagerItem;
        pItem->m_nTag = length;
        pItem->m_strCaption = caption;
        return host.InsertItemAt(-1, pItem);
    }
    CQTKTabManagerItem* Item(int i) const { return host.GetItem(i); }
    CQTKTabManagerNavigateButton* Button(int i) { return host.GetNavigateButtons()[i]; }

    FixturePaintManager* paint;
    TabHostMemory host;
};
