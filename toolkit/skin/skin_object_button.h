#pragma once
// Skin objects of buttons (push, check, radio, group box and split buttons; owner-draw buttons and
// command links stay the control's own) and of edit controls.
#include <windows.h>

#include "toolkit/skin/skin_object_control.h"
#include "toolkit/skin/skin_object_frame.h"

class CQTKSkinObjectButton : public CQTKSkinObjectFrame
{
    DECLARE_DYNCREATE(CQTKSkinObjectButton)
public:
    // Where CalcButtonPartRect places a part.
    enum PartRectKind
    {
        kCheckGlyph = 1,
        kRadioGlyph = 2,
        kCheckCaption = 3,
        kRadioCaption = 4,
        kGroupCaption = 5,
        kGroupFrame = 6,
        kPushContent = 7,
    };

    CQTKSkinObjectButton();

    void OnSkinStateChanged(BOOL previousState, BOOL newState) override;
    BOOL HandleHookedMessage(UINT message, WPARAM* wParam, LPARAM* lParam, LRESULT* result) override;
    BOOL HandleDefaultProcMessage(UINT message, WPARAM* wParam, LPARAM* lParam, LRESULT* result) override;
    BOOL AcceptsDefaultProcMessage(UINT message) override;
    virtual void DrawButton(CDC* pDC, const RECT& rect);

    // Type = style & 0x0F.
    int GetButtonType();
    BOOL IsPushLikeButton();
    // Owner-draw buttons (11) and command links (14 and above) are left to the control.
    BOOL IsSkinnedType();
    // BS_LEFT/BS_RIGHT/BS_CENTER and BS_TOP/BS_BOTTOM/BS_VCENTER, with the defaults filled in.
    void GetButtonAlignment(DWORD& horizontal, DWORD& vertical);
    SIZE MeasureCheckGlyph(BOOL radio);
    RECT CalcButtonPartRect(CDC* pDC, const RECT& rect, int kind);
    // The part and state DrawButton draws for the button's current state.
    void GetButtonPartState(int& part, int& state);
    void PaintButton(CDC* pDC);
    void DrawButtonContent(CDC* pDC, int part, int state);

    BOOL m_bHot;
    BOOL m_bPushed;

protected:
    // The caption kind of CalcButtonPartRect for the button's type, 0 for the client rectangle.
    int CaptionKind();
    int TextHeight(CDC* pDC, LPCWSTR text);
    void UpdateHot(POINT point);
    void DrawButtonBody(CDC* pDC, const RECT& client, HFONT font, BOOL alwaysSetBackground);

    afx_msg LRESULT OnEraseBkgndButton(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMouseMoveMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCreateButton(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDefaultThenInvalidate(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPaintButton(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPrintClientMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMouseLeaveMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnEnableMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnUpdateUIStateMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetStateMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetTextButton(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()
};

class CQTKSkinObjectEdit : public CQTKSkinObjectUser32Control
{
    DECLARE_DYNCREATE(CQTKSkinObjectEdit)
public:
    CQTKSkinObjectEdit();
    // A disabled or read-only edit asks its parent with WM_CTLCOLORSTATIC, like the control itself.
    UINT GetCtlColorMessage() override;
    void DrawNonClientArea(CDC* pDC) override;
};
