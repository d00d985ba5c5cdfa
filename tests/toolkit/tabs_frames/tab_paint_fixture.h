// A window-less strip for the paint-manager, appearance and colour-set tests: a tab manager whose
// host lays out on a memory DC and paints into a DIB canvas. Icons are solid squares so that a
// test can see where they land; item rectangles can also be set by hand where a test wants exact
// geometry without the layout engine.
//
// Ownership: the fixture holds the paint manager's reference and releases it last (the strip
// deletes its items first).
#pragma once

#include <windows.h>

#include <memory>
#include <vector>

#include "tests/toolkit/base/toolkit_test_support.h"
#include "toolkit/tabs_frames/tab_appearance.h"
#include "toolkit/tabs_frames/tab_color_set.h"
#include "toolkit/tabs_frames/tab_manager.h"
#include "toolkit/tabs_frames/tab_paint_manager.h"

const COLORREF kTestIconColor = RGB(10, 200, 30);

class PaintTestStrip : public CQTKTabManager
{
public:
    explicit PaintTestStrip(CQTKTabPaintManager* pPaintManager) : m_pPaintManager(pPaintManager)
    {
        m_measure.m_hDC = ::CreateCompatibleDC(nullptr);
    }
    ~PaintTestStrip() override
    {
        DeleteAllItems();
        ::DeleteDC(m_measure.m_hDC);
        m_measure.m_hDC = nullptr;
    }

    CQTKTabPaintManager* GetPaintManager() const override { return m_pPaintManager; }
    void Reposition() override
    {
        ++repositions;
        if (autoLayout)
            m_pPaintManager->RepositionTabControl(this, &m_measure, bounds);
    }
    void RedrawControl(LPCRECT, BOOL) override {}
    BOOL DrawIcon(CDC* pDC, CPoint pt, CQTKTabManagerItem* pItem, BOOL bDraw, CSize& szIcon) override
    {
        if (!pItem)
            return TRUE;
        if (pItem->m_nImageId < 0)
            return FALSE;
        if (bDraw && pDC)
            pDC->FillSolidRect(pt.x, pt.y, szIcon.cx, szIcon.cy, kTestIconColor);
        return TRUE;
    }
    BOOL HasFocus() const override { return focus; }
    BOOL DrawParentBackground(CDC* pDC, CRect rc) override
    {
        ++parentBackgrounds;
        if (parentColor == COLORREF(-1))
            return FALSE;
        pDC->FillSolidRect(rc, parentColor);
        return TRUE;
    }

    CQTKTabManagerItem* Add(LPCWSTR caption)
    {
        CQTKTabManagerItem* pItem = InsertItemAt(-1);
        pItem->m_strCaption = caption;
        if (!autoLayout)
            GetRowIndexer()->SetRowCount(1);  // one row over all tabs, as the layout would leave it
        OnItemsChanged();
        return pItem;
    }
    // Rectangles by hand, without the layout engine.
    void Place(int index, int left, int top, int right, int bottom)
    {
        GetItem(index)->SetItemRect(left, top, right, bottom);
    }
    CDC* MeasureDC() { return &m_measure; }

    CRect bounds = CRect(0, 0, 400, 100);
    BOOL autoLayout = TRUE;
    BOOL focus = FALSE;
    COLORREF parentColor = COLORREF(-1);
    int repositions = 0;
    int parentBackgrounds = 0;

private:
    CQTKTabPaintManager* m_pPaintManager;
    CDC m_measure;
};

// A CDC over a canvas for the time of a test.
class CanvasDC : public CDC
{
public:
    explicit CanvasDC(DibCanvas& canvas) { m_hDC = canvas.dc(); }
    ~CanvasDC() override { m_hDC = nullptr; }
};

// The paint manager and one strip on it.
struct PaintFixture
{
    PaintFixture()
    {
        EnsureToolkitServices();
        pm = new CQTKTabPaintManager;
        strip.reset(new PaintTestStrip(pm));
    }
    ~PaintFixture()
    {
        strip.reset();
        pm->InternalRelease();
    }
    CQTKTabPaintManager* pm;
    std::unique_ptr<PaintTestStrip> strip;
};
