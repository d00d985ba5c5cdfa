// The small buttons of a tab strip: the scroll arrows and the close button of the strip, and the
// close button of each tab. A button knows its strip (and its tab), its place and state; pressing
// one runs a loop that scrolls while an arrow is held and clicks when it is released over it. The
// kinds of button are nested in CQTKTabManager (tab_manager.h).
//
// Ownership: a collection owns its buttons; the strip owns its own collection and each tab its
// tab's. A button's pointers to its strip and its tab are not owned.
#pragma once

#include <windows.h>

#include "platform/collections.h"
#include "platform/cstring.h"
#include "platform/gdi.h"
#include "platform/geometry.h"
#include "toolkit/base/object_memory.h"
#include "toolkit/tabs_frames/lifetime_token.h"

class CQTKTabManager;
class CQTKTabManagerItem;

// String ids of the navigate buttons' tooltips.
const UINT QTK_IDS_TAB_SCROLLLEFT = 9800;
const UINT QTK_IDS_TAB_SCROLLRIGHT = 9801;
const UINT QTK_IDS_TAB_CLOSE = 9802;
const UINT QTK_IDS_TAB_SCROLLUP = 9803;
const UINT QTK_IDS_TAB_SCROLLDOWN = 9804;

// Navigate button ids and visibility modes.
enum QTKTabNavigateButtonId
{
    QTKTabNavigateButtonLeft = 0,
    QTKTabNavigateButtonRight = 1,
    QTKTabNavigateButtonClose = 2,
};
enum QTKTabNavigateButtonMode
{
    QTKTabNavigateButtonHidden = 0,
    QTKTabNavigateButtonAutomatic = 1,
    QTKTabNavigateButtonAlways = 2,
};

// ---------------------------------------------------------------------------------------------
// One small button of a strip: a scroll arrow or a close button, of the strip or of one tab.
class CQTKTabManagerNavigateButton
{
public:
    CQTKTabManagerNavigateButton(CQTKTabManager* pManager, int nId, int nMode, CQTKTabManagerItem* pItem = nullptr);
    virtual ~CQTKTabManagerNavigateButton();                               // 1
    QTK_DECLARE_OBJECT_MEMORY()
    CQTKTabManagerNavigateButton(const CQTKTabManagerNavigateButton&) = delete;
    CQTKTabManagerNavigateButton& operator=(const CQTKTabManagerNavigateButton&) = delete;

    virtual void AdjustLength(int& nLength);                              // 2
    virtual CSize GetSize();                                              // 3
    virtual void PerformClick(HWND hWnd, int x, int y);                   // 4
    virtual void PlaceInHeader(CRect& rc);                                // 5
    virtual void DrawSymbol(CDC* pDC, int left, int top, int right, int bottom, COLORREF clr,
                            BOOL bEnabled) = 0;                           // 6
    virtual void OnExecute(BOOL bTick);                                   // 7

    void SetButtonRect(int left, int top, int right, int bottom) { m_rcButton.SetRect(left, top, right, bottom); }
    void DrawButton(CDC* pDC);

    BOOL IsHighlighted() const;
    BOOL IsManagerActive() const;
    BOOL IsItemHighlighted() const;
    BOOL IsHeaderButton() const { return m_pItem == nullptr; }
    BOOL IsItemSelected() const;

    int GetId() const { return m_nId; }
    int GetMode() const { return m_nMode; }
    void SetMode(int nMode) { m_nMode = nMode; }
    CRect GetRect() const { return m_rcButton; }
    BOOL IsEnabled() const { return m_bEnabled; }
    void SetEnabled(BOOL bEnabled) { m_bEnabled = bEnabled; }
    BOOL IsPressed() const { return m_bPressed; }
    const CString& GetTooltip() const { return m_strToolTip; }
    void SetTooltip(const CString& strToolTip) { m_strToolTip = strToolTip; }
    CQTKTabManager* GetTabManager() const { return m_pManager; }
    CQTKTabManagerItem* GetItem() const { return m_pItem; }
    // Goes with the button: the press loop asks it after every message it dispatches.
    const CQTKLifetimeToken& GetLifetime() const { return m_lifetime; }

    // The glyph box: a 16 x 16 (scaled) box centred in the rectangle, painted by the primitive
    // drawer in the colour.
    static void DrawSymbolCode(CDC* pDC, int nSymbol, int left, int top, int right, int bottom, COLORREF clr);

protected:
    int m_nId;
    int m_nMode;
    CQTKTabManager* m_pManager;
    CRect m_rcButton;
    BOOL m_bEnabled;
    BOOL m_bPressed;
    CString m_strToolTip;
    CQTKTabManagerItem* m_pItem;

private:
    CQTKLifetimeToken m_lifetime;
};

// A collection that owns its buttons.
class CQTKTabManagerNavigateButtons
{
public:
    CQTKTabManagerNavigateButtons() = default;
    ~CQTKTabManagerNavigateButtons();
    CQTKTabManagerNavigateButtons(const CQTKTabManagerNavigateButtons&) = delete;
    CQTKTabManagerNavigateButtons& operator=(const CQTKTabManagerNavigateButtons&) = delete;

    void RemoveAll();
    void Add(CQTKTabManagerNavigateButton* pButton) { m_arr.Add(pButton); }
    INT_PTR GetSize() const { return m_arr.GetSize(); }
    CQTKTabManagerNavigateButton* GetAt(INT_PTR i) const { return m_arr.GetAt(i); }
    CQTKTabManagerNavigateButton* operator[](INT_PTR i) const { return m_arr.GetAt(i); }

private:
    CArray<CQTKTabManagerNavigateButton*, CQTKTabManagerNavigateButton*> m_arr;
};

// Symbol codes of the navigate-button glyphs.
const int QTK_TAB_SYMBOL_CLOSE = 115;
const int QTK_TAB_SYMBOL_ARROW_HORIZONTAL = 116;  // | 1 mirrored, | 2 disabled
const int QTK_TAB_SYMBOL_ARROW_UP = 120;
const int QTK_TAB_SYMBOL_ARROW_DOWN = 121;
const int QTK_TAB_SYMBOL_ARROW_UP_DISABLED = 122;
const int QTK_TAB_SYMBOL_ARROW_DOWN_DISABLED = 123;
