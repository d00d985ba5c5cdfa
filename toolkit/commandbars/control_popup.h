// A button that owns a popup bar: a menu item with a submenu (type 2), a drop-down button (type
// 3) or a split button whose command part executes and whose arrow opens the popup (type 4).
//
// Ownership: the control holds one reference on its popup bar and releases it when it goes or
// when another bar replaces it. A non-recursive copy shares the source's popup bar; a recursive
// copy clones it, once per copy: popups that share a bar in the source share its clone.
#pragma once

#include <windows.h>

#include "toolkit/commandbars/control_button.h"

class CQTKControlPopup : public CQTKControlButton
{
    DECLARE_DYNCREATE(CQTKControlPopup)
public:
    CQTKControlPopup();
    ~CQTKControlPopup() override;

    // --- control operations ---
    CString GetCaption() const override;
    BOOL IsEqual(CQTKControl* pOther) const override;
    CQTKCommandBar* GetCommandBar() override;
    void OnUnderlineActivate() override;
    BOOL IsPopupOpen() const override;
    void Copy(CQTKControl* pSource, BOOL bRecursive = FALSE) override;
    void OnClick(BOOL bKeyboard = FALSE, CPoint pt = CPoint(0, 0)) override;
    BOOL SetPopupOpen(BOOL bOpen) override;
    void OnLButtonUp(CPoint point) override;
    BOOL OnLButtonDblClk(CPoint point) override;
    void OnMouseMove(CPoint point) override;
    void OnMouseHover() override;
    BOOL SetSelected(int nSelected) override;
    void OnCustomizeDragOver(CQTKControl* pDataObject, CPoint point, DROPEFFECT& dropEffect) override;
    BOOL IsCustomizeDragOverAvail(CQTKCommandBar* pCommandBar, CPoint point, DROPEFFECT& dropEffect) override;
    void RestoreCommandBar(CQTKCommandBarList* pCommandBarList) override;
    void DoPropExchange(CQTKPropExchange* pPX) override;
    CQTKControl* Clone(BOOL bRecursive = FALSE) override;

    // --- new operations ---
    // The paint manager's adjustment of the exclusion rectangle of this control's popup.
    virtual void AdjustExcludeRect(CRect& rc, BOOL bVertical);
    // Joins the control's shadow with the open popup's, so that both cast one shadow.
    virtual void UpdateShadow();

    // Replaces the popup bar: the old one is released, the new one referenced.
    void SetCommandBar(CQTKCommandBar* pBar);
    // Whether this control's popup bar is, or contains through nested popups, the other's.
    BOOL ContainsPopup(CQTKControlPopup* pOther) const;
    // Whether the bar is of a kind this control opens: a popup bar. A loaded layout names the
    // popup's bar by an id that any bar may carry, so the restore asks before it takes the bar.
    virtual BOOL CanOpenCommandBar(CQTKCommandBar* pBar) const;
    // The parent's expand timer fired: an open submenu under the cursor shows its hidden controls.
    void OnExpandTimer();

    // --- data ---
    BOOL PopupOpen = FALSE;
    CQTKCommandBar* CommandBar = nullptr;   // referenced
    int CommandBarId = 0;                   // "CommandBarId": "BarID" of the popup bar while loading
    BOOL ConnectShadow = TRUE;
};
