// The popup of the ribbon's application button: a menu whose left column holds commands, whose
// right column holds a list (a caption line and its items, such as the recent files), and whose
// bottom border holds a row of command buttons; and the page a command of it opens beside the
// left column, as tall as the popup's content area.
//
// The list classes are ordinary controls of a fixed size that draw in the list manner: an
// optional icon, an optional number column, and the text cut with an ellipsis. The recent-file
// list is a caption line that, before every layout of its bar, replaces the items below it by one
// item per file of the application's recent-file list.
//
// Ownership: generated recent-file items are temporary controls of the bar, rebuilt at every
// layout; a pinnable item owns its pin images; a pinnable file item points at the application's
// list (not owned), which outlives every popup.
#pragma once

#include <windows.h>

#include "platform/collections.h"
#include "platform/cstring.h"
#include "platform/geometry.h"
#include "platform/recent_file_list.h"
#include "toolkit/commandbars/control.h"
#include "toolkit/commandbars/control_button.h"
#include "toolkit/commandbars/pinable_recent_file_list.h"
#include "toolkit/commandbars/popup_bar.h"

class CQTKImageManager;

// The pin pictures ("RT_XAML" resources) and the command ids they take in a pinnable item's images.
const UINT QTK_IDR_RIBBON_PIN_PINNED = 9609;
const UINT QTK_IDR_RIBBON_PIN_UNPINNED = 9627;
const int QTK_ID_RIBBON_PIN_PINNED = 1000;
const int QTK_ID_RIBBON_PIN_UNPINNED = 1001;
// The selection state of a pinnable item while the mouse is over its pin.
const int QTK_RIBBON_SELECTED_PIN = 5;

class CQTKRibbonSystemPopupBar : public CQTKPopupBar
{
    DECLARE_DYNCREATE(CQTKRibbonSystemPopupBar)
public:
    CQTKRibbonSystemPopupBar();

    // 6, 18, 6, 29 under the older looks (theme ids below 12), 2 on every side from 12 on; also
    // kept as the popup's borders, so they follow a change of look at the next layout.
    CRect GetBorders() override;
    void DrawBackground(CDC* pDC) override;
    // The ordinary layout without the bottom-border buttons, which are then placed right-aligned
    // in the bottom border in their collection order; a border too thin for their row grows the
    // popup by what the row lacks.
    CSize CalcLayoutSize(int nLength, DWORD dwMode) override;
    // The height of the popup's bottom strip: the bottom border, or the row of bottom-border
    // buttons placed by the last layout where that is taller.
    int GetBottomBand();
    CQTKCommandBar* Clone(BOOL bRecursive = FALSE) override;

    // The system button that opened this popup, when a system button did.
    class CQTKRibbonControlSystemButton* GetSystemButton() const;

protected:
    // Over the part of the opening system button that the popup covers the popup is transparent,
    // so that a click there reaches the button.
    afx_msg LRESULT OnNcHitTest(CPoint point);
    DECLARE_MESSAGE_MAP()
};

// A page opened by a command of the system popup.
class CQTKRibbonSystemPopupBarPage : public CQTKPopupBar
{
    DECLARE_DYNCREATE(CQTKRibbonSystemPopupBarPage)
public:
    CQTKRibbonSystemPopupBarPage();

    // Exactly as tall as the system popup's content area when opened from one.
    CSize CalcLayoutSize(int nLength, DWORD dwMode) override;
    CQTKCommandBar* Clone(BOOL bRecursive = FALSE) override;
    // Opened from a system popup, the page starts 1 pixel below the popup's top border and right of
    // the command; otherwise the opener adjusts the rectangle as usual.
    void AdjustExcludeRect(CRect& rc, BOOL bVertical) override;

    // The system popup the opener belongs to, when it does.
    CQTKRibbonSystemPopupBar* GetSystemPopup() const;
};

// The heading of a list in the system popup: bold text over two edge lines, 300 x 27.
class CQTKRibbonControlSystemPopupBarListCaption : public CQTKControl
{
    DECLARE_DYNCREATE(CQTKRibbonControlSystemPopupBarListCaption)
public:
    CQTKRibbonControlSystemPopupBarListCaption();

    // The control's "Width" and "Height".
    CSize MeasureSize(CDC* pDC) override;
    void Draw(CDC* pDC) override;
    CQTKControl* Clone(BOOL bRecursive = FALSE) override;
};

// An item of such a list, 300 x 21; a numbered item keeps a number column in front of its text.
class CQTKRibbonControlSystemPopupBarListItem : public CQTKControlButton
{
    DECLARE_DYNCREATE(CQTKRibbonControlSystemPopupBarListItem)
public:
    CQTKRibbonControlSystemPopupBarListItem();
    ~CQTKRibbonControlSystemPopupBarListItem() override;

    CSize MeasureSize(CDC* pDC) override;
    void Draw(CDC* pDC) override;
    CQTKControl* Clone(BOOL bRecursive = FALSE) override;
    void Copy(CQTKControl* pSource, BOOL bRecursive = FALSE) override;

    // Draws the optional icon, the number column and the caption from rcText.left on, as every
    // list item does after its background.
    void DrawIconNumberAndCaption(CDC* pDC, CRect rcText);

    BOOL m_bNumbered;
};

// A list item with a pin at its right end that the user toggles; the pin state is the check state.
class CQTKRibbonControlSystemPopupBarPinableListItem : public CQTKRibbonControlSystemPopupBarListItem
{
    DECLARE_DYNCREATE(CQTKRibbonControlSystemPopupBarPinableListItem)
public:
    CQTKRibbonControlSystemPopupBarPinableListItem();
    ~CQTKRibbonControlSystemPopupBarPinableListItem() override;

    CSize MeasureSize(CDC* pDC) override;
    void Draw(CDC* pDC) override;
    // A click released on the pin toggles it; elsewhere the item executes.
    void OnClick(BOOL bKeyboard = FALSE, CPoint pt = CPoint(0, 0)) override;
    // Entering the pin makes the state 5 (the text part highlighted), leaving it 1.
    // In a menu the release acts: on the pin it toggles the pin and runs no command.
    void OnLButtonUp(CPoint point) override;
    void OnMouseMove(CPoint point) override;
    BOOL SetSelected(int nSelected) override;
    CQTKControl* Clone(BOOL bRecursive = FALSE) override;

    // Pinned becomes unpinned and back, through the check-state setter.
    void TogglePin();
    // The right 28 pixels of the item.
    CRect GetPinRect() const;
    BOOL IsCursorOverPin() const;

    CQTKImageManager* m_pPinImages;   // owned
};

class CQTKRibbonControlSystemRecentFileList : public CQTKRibbonControlSystemPopupBarListCaption
{
    DECLARE_DYNCREATE(CQTKRibbonControlSystemRecentFileList)
public:
    // A generated plain entry: numbered; a copy made by class is a plain list item.
    class CControlFileItem : public CQTKRibbonControlSystemPopupBarListItem
    {
    public:
        CControlFileItem();
    };

    // A generated pinnable entry: its pin writes through to the application's list.
    class CControlPinableFileItem : public CQTKRibbonControlSystemPopupBarPinableListItem
    {
    public:
        CControlPinableFileItem(CRecentFileList* pRecentFileList, int nIndex);
        void SetChecked(int nChecked) override;

        CRecentFileList* m_pRecentFileList;   // not owned
        int m_nIndex;
    };

    CQTKRibbonControlSystemRecentFileList();

    CSize MeasureSize(CDC* pDC) override;
    void Draw(CDC* pDC) override;
    // Rebuilds the entries below the list from the application's list.
    void OnCalcDynamicSize(DWORD dwMode) override;
    // In customise mode the list can be dropped only into popup bars.
    BOOL IsCustomizeDragOverAvail(CQTKCommandBar* pCommandBar, CPoint point, DROPEFFECT& dropEffect) override;
    CQTKControl* Clone(BOOL bRecursive = FALSE) override;

    // The application's list; null without one.
    virtual CRecentFileList* GetRecentFileList();
    // The command id of the first entry; entry n gets this + n.
    virtual int GetFirstCommandId();

    // Ampersands doubled; for 1 to 9 the number first as the mnemonic ("&3 title").
    static CString FormatCaption(const CString& strTitle, int nNumber);
    // The toolkit's record of a place of a pinnable list; null for any other list or index.
    static QTKRecentFileListEntry* RecentFileListItemAt(CRecentFileList* pList, int nIndex);
};
