// The toolkit's owner-painted button. It is attached to an ordinary "BUTTON" window (subclassed
// from a dialog item or created by its owner), keeps that window's type and style bits, and paints
// every type itself through a replaceable button theme. On top of the standard control it adds hot
// tracking, four drop-down variants, an image beside the caption, markup captions, its own tool
// tip, per-button DPI icon scaling and a message that switches its theme by number.
//
// Ownership: the button holds one reference each to its theme, icon, tool-tip context, markup
// context and markup element, and gives them up when it is destroyed or when they are replaced.
// Its parent may delete it from inside any notification the button sends (the drop-down, and
// what the standard control sends from its default handling: focus, clicks, state): the button
// touches nothing of itself after such a call unless its lifetime token says it is still there.
#pragma once

#include <windows.h>

#include "platform/controls.h"
#include "platform/cstring.h"
#include "toolkit/base/cmd_target.h"
#include "toolkit/tabs_frames/kept_buffer.h"
#include "toolkit/tabs_frames/lifetime_token.h"

class CQTKButtonTheme;
class CQTKImageManagerIcon;
class CQTKImageManagerImageHandle;
class CQTKToolTipContext;
class CQTKMarkupContext;
class CQTKMarkupUIElement;

// Sets a button's theme by id (wParam); answers 0.
const UINT WM_QTK_SETBUTTONTHEME = 0x274B;
// Notification code of WM_COMMAND that a drop-down button sends its parent.
const UINT QTK_BN_DROPDOWN = 7;

class CQTKButton : public CButton
{
    DECLARE_DYNAMIC(CQTKButton)
public:
    CQTKButton();
    ~CQTKButton() override;

    BEGIN_INTERFACE_PART(CmdTargetProvider, IQTKCmdTargetProvider)
        CCmdTarget* STDMETHODCALLTYPE GetCmdTarget() override;
    END_INTERFACE_PART(CmdTargetProvider)
    DECLARE_INTERFACE_MAP()

    // --- the added virtual operations, in slot order ---
    virtual int IsPushed();
    virtual BOOL IsHighlighted();
    virtual int GetChecked();
    virtual DWORD GetTextAlignment();
    virtual DWORD GetImageAlignment();
    virtual SIZE GetImageSize();
    virtual BOOL UseDpiIconScaling();
    virtual void SetUseDpiIconScaling(BOOL scale);
    virtual void DrawImage(CDC* pDC, const RECT& rect);
    // Takes over the caller's reference; the theme must be an object.
    virtual void SetButtonTheme(CQTKButtonTheme* theme);
    virtual BOOL SetThemeById(int themeId);
    virtual CRect GetButtonRect();
    virtual BOOL SetIcon(int cx, int cy, const CQTKImageManagerImageHandle& normal,
                         const CQTKImageManagerImageHandle& hot, BOOL redraw = TRUE);
    virtual BOOL SetIcon(int cx, int cy, LPCWSTR normal, LPCWSTR hot = nullptr, BOOL redraw = TRUE);
    virtual BOOL SetIcon(int cx, int cy, UINT normal, UINT hot = 0, BOOL redraw = TRUE);
    virtual BOOL SetIcon(int cx, int cy, HICON normal, HICON hot = nullptr, BOOL redraw = TRUE);
    virtual BOOL SetBitmap(int cx, int cy, UINT bitmapId, BOOL redraw = TRUE);
    virtual CString GetButtonText();
    virtual COLORREF GetButtonTextColor();
    virtual COLORREF GetButtonBackColor();
    virtual void UpdateMarkupCaption();
    virtual void NotifyDropDown();
    virtual void OnDraw(CDC* pDC);
    virtual void RefreshMetrics();
    virtual void DrawButton(CDC* pDC);

    INT_PTR OnToolHitTest(CPoint point, TOOLINFOW* pTI) const override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void PreSubclassWindow() override;

    // Whether the button has the keyboard focus: followed from its focus messages, since asking
    // the system on every paint is a round trip to the window server.
    BOOL HasFocus() const { return m_bFocused; }

    // --- plain properties: the value is stored and a window that exists is repainted ---
    void SetFlatStyle(BOOL flat) { m_bFlatStyle = flat; InvalidateButton(); }
    void SetPushButtonStyle(int style) { m_nPushButtonStyle = style; InvalidateButton(); }
    void SetImageGap(int gap) { m_nImageGap = gap; InvalidateButton(); }
    void SetTextImageRelation(int relation) { m_nTextImageRelation = relation; InvalidateButton(); }
    void SetImageAlignment(DWORD alignment) { m_dwImageAlignment = alignment; InvalidateButton(); }
    void SetBorderGap(int gap) { m_nBorderGap = gap; InvalidateButton(); }
    void SetGroupBoxStyle(int style) { m_nGroupBoxStyle = style; InvalidateButton(); }
    void SetShowFocus(BOOL show) { m_bShowFocus = show; InvalidateButton(); }
    void SetTooltipText(LPCWSTR text) { m_strTooltipText = text ? text : L""; InvalidateButton(); }
    void SetUseVisualStyle(BOOL use) { m_bUseVisualStyle = use; InvalidateButton(); }
    // Attaches a markup context, taking over the caller's reference (the previous context is
    // released with clearing), and parses the current caption with it. Null detaches.
    void SetMarkupContext(CQTKMarkupContext* context);

    // Size of the check-box (TRUE) or radio glyph: 13 x 13 scaled, or the visual style's own size
    // when the button draws with the style. Kept until the theme or the metrics change.
    SIZE GetCheckBoxSize(BOOL checkBox);
    // The one colour beneath the first visual-style part of the face being drawn on the DC, or
    // CLR_INVALID: the face's buffer was just filled with it, and every theme draws its style part
    // before anything else. Answered once per face: later parts may lie on what was drawn since.
    COLORREF TakeStyleBackground(HDC dc);
    // The low four bits of the window style.
    UINT GetButtonType() const { return m_hWnd ? static_cast<UINT>(GetStyle() & BS_TYPEMASK) : 0; }
    BOOL IsPushType() const;
    // The pressed-state sequence around the drop-down notification.
    void DropDown();
    CQTKButtonTheme* GetButtonTheme() const { return m_pTheme; }

    // --- fields, in declaration order ---
    int m_nPushState = 0;
    BOOL m_bHot = FALSE;
    CQTKButtonTheme* m_pTheme = nullptr;
    BOOL m_bChecked = FALSE;
    BOOL m_bFlatStyle = FALSE;
    BOOL m_bUseVisualStyle = TRUE;
    DWORD m_dwImageAlignment = BS_CENTER | BS_VCENTER;
    int m_nBorderGap;
    int m_nPushButtonStyle = 0;
    int m_nImageGap;
    int m_nTextImageRelation = 3;
    CQTKImageManagerIcon* m_pIcon = nullptr;
    SIZE m_szIcon = {0, 0};
    int m_nGroupBoxStyle = 0;
    BOOL m_bShowFocus = TRUE;
    CQTKToolTipContext* m_pToolTipContext = nullptr;
    CString m_strTooltipText;
    CQTKMarkupContext* m_pMarkupContext = nullptr;
    CQTKMarkupUIElement* m_pMarkupElement = nullptr;
    BOOL m_bDpiIconScaling = FALSE;
    BOOL m_bDpiIconScalingSet = FALSE;
    // The caption came by a send from another thread: it stays plain text.
    BOOL m_bCaptionFromOtherThread = FALSE;

protected:
    void InvalidateButton();
    // Runs the default procedure with WS_VISIBLE taken off, so that the standard control cannot
    // paint over the owner-drawn face.
    LRESULT DefaultHidden(UINT message, WPARAM wParam, LPARAM lParam, bool defWindowProc = false);
    BOOL SetIconFromHandles(int cx, int cy, const CQTKImageManagerImageHandle& normal,
                            const CQTKImageManagerImageHandle* hot, BOOL redraw);

    afx_msg LRESULT OnEraseBkgndMessage(WPARAM, LPARAM);
    afx_msg LRESULT OnMouseMoveMessage(WPARAM, LPARAM);
    afx_msg LRESULT OnFocusMessage(WPARAM, LPARAM);
    afx_msg LRESULT OnLButtonDownMessage(WPARAM, LPARAM);
    afx_msg LRESULT OnDefaultMessage(WPARAM, LPARAM);
    afx_msg LRESULT OnPrintClient(WPARAM, LPARAM);
    afx_msg LRESULT OnCharMessage(WPARAM, LPARAM);
    afx_msg LRESULT OnKeyDownMessage(WPARAM, LPARAM);
    afx_msg LRESULT OnGetDlgCode(WPARAM, LPARAM);
    afx_msg LRESULT OnPaintMessage(WPARAM, LPARAM);
    afx_msg LRESULT OnMouseLeaveMessage(WPARAM, LPARAM);
    afx_msg LRESULT OnSetStyle(WPARAM, LPARAM);
    afx_msg LRESULT OnSetCheck(WPARAM, LPARAM);
    afx_msg LRESULT OnCaptureChanged(WPARAM, LPARAM);
    afx_msg LRESULT OnEnableMessage(WPARAM, LPARAM);
    afx_msg LRESULT OnUpdateUIState(WPARAM, LPARAM);
    afx_msg LRESULT OnSetState(WPARAM, LPARAM);
    afx_msg LRESULT OnSetText(WPARAM, LPARAM);
    afx_msg LRESULT OnSetThemeMessage(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()
    // Default, noting afterwards whether the standard control took the mouse.
    LRESULT DefaultMayCapture();

private:
    void HotTrack(CPoint point);
    void ForgetMeasures() { m_bGlyphSizeKept[0] = m_bGlyphSizeKept[1] = FALSE; }
    // Refreshes the metrics when the system's colours changed since the theme read them.
    void FollowSystemColors();

    CQTKLifetimeToken m_lifetime;
    // The buffer its faces are drawn in, kept from paint to paint.
    CQTKKeptBuffer m_buffer;
    // While a face is drawn in the buffer: the buffer's DC and the one colour it was filled with
    // (CLR_INVALID when the brush is not one colour); cleared once a style part took it.
    HDC m_hStyleBackDC = nullptr;
    COLORREF m_clrStyleBack = CLR_INVALID;
    // Focus and capture as the button's messages told them.
    BOOL m_bFocused = FALSE;
    BOOL m_bCaptured = FALSE;
    // The glyph sizes of GetCheckBoxSize (radio, check box) once measured.
    SIZE m_szGlyph[2] = {{0, 0}, {0, 0}};
    BOOL m_bGlyphSizeKept[2] = {FALSE, FALSE};
    // The build of the toolkit's colour table (QTKButtonColorsBuild) the theme last read.
    LONG m_nColorBuild = -1;
};
