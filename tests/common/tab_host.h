// Hosts of a tab manager for tests: a real window that forwards mouse and keys to the strip and
// paints it through its paint manager, and a window-less form that lays out and paints into a
// memory DC. Both record what the strip asked of them, so tests can see re-layouts and redraws.
//
// Ownership: a host holds one reference to its paint manager (released by the destructor); the
// image manager it draws icons from is not owned.
#pragma once

#include <windows.h>

#include <vector>

#include "toolkit/tabs_frames/tab_manager.h"
#include "toolkit/tabs_frames/tab_paint_manager.h"

class CQTKImageManager;

class TabHostBase : public CQTKTabManager
{
public:
    explicit TabHostBase(CQTKTabPaintManager* pPaintManager);
    ~TabHostBase() override;

    CQTKTabPaintManager* GetPaintManager() const override { return m_pPaintManager; }
    // Icons come from the image manager by the item's image id at the paint manager's icon size.
    BOOL DrawIcon(CDC* pDC, CPoint pt, CQTKTabManagerItem* pItem, BOOL bDraw, CSize& szIcon) override;
    void RedrawControl(LPCRECT lpRect, BOOL bAnimate) override;
    void OnSwapItems(CQTKTabManagerItem* pItem, CQTKTabManagerItem* pOther) override;
    void OnItemMoved(CQTKTabManagerItem* pItem, int nOldIndex, int nNewIndex) override;
    void OnNavigateButtonClick(int nId) override;
    void SelectItem(CQTKTabManagerItem* pItem) override;

    void SetImageManager(CQTKImageManager* pImages) { m_pImages = pImages; }
    // The rectangle the host lays the strip out in.
    void SetBounds(const RECT& rc) { m_rcBounds = rc; }
    CRect GetBounds() const { return m_rcBounds; }

    struct Redraw
    {
        BOOL all;
        CRect rect;
        BOOL animate;
    };
    struct Move
    {
        CQTKTabManagerItem* item;
        int from, to;
    };
    int repositions = 0;
    int selections = 0;
    int swaps = 0;
    std::vector<Redraw> redraws;
    std::vector<Move> moves;
    std::vector<int> buttonClicks;

protected:
    CQTKTabPaintManager* m_pPaintManager;
    CQTKImageManager* m_pImages = nullptr;
    CRect m_rcBounds;
};

// A strip on a real top-level window (needs the display): WM_LBUTTONDOWN, WM_MOUSEMOVE,
// WM_MOUSELEAVE and WM_KEYDOWN go to the tab manager, the wheel steps through the tabs as the arrow
// keys do, WM_PAINT draws the strip.
class TabHostWindow : public TabHostBase
{
public:
    TabHostWindow(CQTKTabPaintManager* pPaintManager, int cx = 400, int cy = 200, DWORD exStyle = 0);
    ~TabHostWindow() override;

    void Reposition() override;
    void RedrawControl(LPCRECT lpRect, BOOL bAnimate) override;
    HWND hwnd() const { return m_hWnd; }

private:
    static LRESULT CALLBACK WindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    HWND m_hWnd = nullptr;
};

// A strip without a window: Reposition lays it out on a memory DC, Paint draws it into any DC.
class TabHostMemory : public TabHostBase
{
public:
    explicit TabHostMemory(CQTKTabPaintManager* pPaintManager, const RECT& rcBounds = {0, 0, 400, 200});
    ~TabHostMemory() override;

    void Reposition() override;
    void Paint(HDC hdc);

private:
    HDC m_hMeasureDC = nullptr;
};
