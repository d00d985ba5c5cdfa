#pragma once
// Skin objects of combo boxes and date-time pickers (frame and drop-down button from the style,
// over the control's own drawing in one buffer) and of month calendars (colours only).
#include <windows.h>

#include "toolkit/skin/skin_object_control.h"
#include "toolkit/skin/skin_object_frame.h"

class CQTKSkinObjectComboBox : public CQTKSkinObjectFrame
{
    DECLARE_DYNCREATE(CQTKSkinObjectComboBox)
public:
    CQTKSkinObjectComboBox();
    // WM_CTLCOLORSTATIC when disabled or when the edit inside is read-only, else WM_CTLCOLOREDIT.
    UINT GetCtlColorMessage() override;
    virtual void OnDraw(CDC* pDC);

    // 4 disabled, 2 hot or holding the capture, else 1.
    int GetCommonState();
    // The width of the drop-down button strip.
    int GetButtonWidth();
    BOOL IsDropped();

    BOOL m_bHot;
    int m_nReserved;
    BOOL m_bInDefaultPaint;

protected:
    void DrawSimple(CDC* pDC);
    void UpdateHot(POINT point);

    afx_msg LRESULT OnPaintCombo(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnEraseBkgndCombo(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMouseMoveCombo(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMouseLeaveCombo(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCreateCombo(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnStateMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPrintClientCombo(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()
};

class CQTKSkinObjectDateTime : public CQTKSkinObjectComboBox
{
    DECLARE_DYNCREATE(CQTKSkinObjectDateTime)
public:
    void OnSkinStateChanged(BOOL previousState, BOOL newState) override;
    void RefreshSkinState() override;
    void DrawNonClientArea(CDC* pDC) override;
    void OnDraw(CDC* pDC) override;
    // Whether the skin draws the frame itself: comctl32 6.10 and later, or 5.52 and later of the
    // version-5 line, and no client edge.
    BOOL SkinDrawsFrame();

protected:
    afx_msg LRESULT OnCreateDateTime(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnLButtonDownDateTime(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()
};

class CQTKSkinObjectMonthCal : public CQTKSkinObjectFrame
{
    DECLARE_DYNCREATE(CQTKSkinObjectMonthCal)
public:
    void RefreshSkinState() override;
};

// Sends the skin's calendar colours (background, month background, text, title background, title
// text, trailing text) with the colour message of a calendar or of a date-time picker's calendar.
void QTKSendCalendarColors(CQTKSkinObjectFrame* object, UINT message);
