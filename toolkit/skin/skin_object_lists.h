#pragma once
// Skin objects of the list controls: list boxes, list views and tree views keep their items to
// the control and only follow the style's colours; the header object paints the whole header
// (item backgrounds, images, sort arrows, captions) with hot and pressed tracking.
#include <windows.h>

#include "toolkit/skin/skin_object_frame.h"

class CQTKSkinObjectListBox : public CQTKSkinObjectUser32Control
{
    DECLARE_DYNCREATE(CQTKSkinObjectListBox)
public:
    CQTKSkinObjectListBox();
};

class CQTKSkinObjectListView : public CQTKSkinObjectComCtl32Control
{
    DECLARE_DYNCREATE(CQTKSkinObjectListView)
public:
    CQTKSkinObjectListView();
    void OnSkinStateChanged(BOOL previousState, BOOL newState) override;

protected:
    afx_msg LRESULT OnScrollMsg9x(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCreateListView(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()
};

class CQTKSkinObjectTreeView : public CQTKSkinObjectComCtl32Control
{
    DECLARE_DYNCREATE(CQTKSkinObjectTreeView)
public:
    CQTKSkinObjectTreeView();
    void OnSkinStateChanged(BOOL previousState, BOOL newState) override;

protected:
    afx_msg LRESULT OnCreateTreeView(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()
};

class CQTKSkinObjectHeader : public CQTKSkinObjectFrame
{
    DECLARE_DYNCREATE(CQTKSkinObjectHeader)
public:
    CQTKSkinObjectHeader();

    void PaintHeader(CDC* pDC);
    void DrawHeaderItem(CDC* pDC, int index, RECT rect, int state);

    BOOL m_bPressed;
    int m_nHotItem;

protected:
    int HitTestItem(LPARAM point, UINT* flags);
    void SetHotItem(int item);

    afx_msg LRESULT OnPaintHeader(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnLButtonDownHeader(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnLButtonUpHeader(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMouseMoveHeader(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMouseLeaveHeader(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPrintClientHeader(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()
};
