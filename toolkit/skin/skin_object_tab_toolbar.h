#pragma once
// Skin objects that paint tab controls (strip, pane, item images and captions) and toolbars
// (buttons, separators, images with their disabled look, drop-down arrows), honouring the
// parent's owner-draw and custom-draw answers.
#include <windows.h>
#include <commctrl.h>

#include "platform/collections.h"
#include "toolkit/skin/skin_object_frame.h"

class CQTKSkinObjectTab : public CQTKSkinObjectFrame
{
    DECLARE_DYNCREATE(CQTKSkinObjectTab)
public:
    CQTKSkinObjectTab();

    RECT GetStripRect();
    void DrawTabBackground(CDC* pDC, const RECT& rect);
    void PaintTab(CDC* pDC);
    void DrawTabItem(CDC* pDC, int index);
    void DrawTabImage(CDC* pDC, RECT* rect, int index);
    void DrawTabText(CDC* pDC, RECT rect, int index, int count, BOOL selected, BOOL focus, int part, int state,
                     CQTKSkinManagerClass* cls);

    int m_nHotItem;

protected:
    void SetHotItem(int item);

    afx_msg LRESULT OnEraseBkgndTab(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPaintTab(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPrintClientTab(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMouseMoveTab(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMouseLeaveTab(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()
};

class CQTKSkinObjectToolBar : public CQTKSkinObjectFrame
{
    DECLARE_DYNCREATE(CQTKSkinObjectToolBar)
public:
    CQTKSkinObjectToolBar();
    ~CQTKSkinObjectToolBar() override;

    BOOL PaintsClientArea() override;

    void PaintToolBar(CDC* pDC);
    void DrawToolBarButton(CDC* pDC, int index);
    void DrawToolBarImage(CDC* pDC, int x, int y, int index, BOOL hot, BOOL checked, BOOL disabled);
    // Whether the first image of the list is 32 bits with alpha (cached per list).
    BOOL ImageListHasAlpha(HIMAGELIST list);

    int m_nBandMode;   // -1 not decided, 0 painted by the skin, 1 painted by the control
    CMap<HIMAGELIST, HIMAGELIST, int, int> m_mapAlphaLists;

protected:
    LRESULT NotifyParent(NMTBCUSTOMDRAW& draw);

    afx_msg LRESULT OnPaintToolBar(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnEraseBkgndToolBar(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()
};
