// The scrolling mix-in of every bar that shows a row of ribbon groups: the ribbon bar itself and the
// tab and group popups. When the groups of the selected tab do not fit even after reduction, two
// small scroll buttons at the row's edges shift it by a fixed step, repeating while held.
//
// Ownership: the scroll buttons belong to the owner bar's controls (the bar releases them); the
// mix-in only points at them. The owner bar and the highlighted group are not owned; the highlight
// is cleared whenever tracking changes and when the mouse leaves.
#pragma once

#include <windows.h>

#include "platform/geometry.h"
#include "toolkit/commandbars/control_button.h"

class CDC;
class CQTKCommandBar;
class CQTKRibbonGroup;
class CQTKRibbonGroups;

// The timer of a held scroll button, set on the owner bar's window.
const UINT_PTR QTK_TIMER_RIBBON_GROUPS_SCROLL = 0x5B31;
// Pixels one step of a scroll button moves the group row.
const int QTK_RIBBON_GROUPS_SCROLL_STEP = 40;

class CQTKRibbonScrollableBar
{
public:
    // One of the two buttons at the edges of a group row that does not fit. It reports the plain
    // button's run-time class.
    class CControlGroupsScroll : public CQTKControlButton
    {
    public:
        // bScrollLeft: TRUE for the button towards the start of the row, drawn at the left.
        explicit CControlGroupsScroll(BOOL bScrollLeft);

        void Draw(CDC* pDC) override;
        // Scrolls once, then repeats while the left button stays down (a local message loop).
        void OnClick(BOOL bKeyboard = FALSE, CPoint pt = CPoint(0, 0)) override;
        // A scroll button is never dragged in customize mode.
        BOOL IsCustomizeMovable() const override;
        // Scrolls at once, customize mode or not.
        void OnLButtonDown(CPoint point) override;

        // 1 towards the start of the row (left), 0 towards its end (right).
        BOOL m_bScrollLeft;
    };

    CQTKRibbonScrollableBar();
    virtual ~CQTKRibbonScrollableBar();
    CQTKRibbonScrollableBar(const CQTKRibbonScrollableBar&) = delete;
    CQTKRibbonScrollableBar& operator=(const CQTKRibbonScrollableBar&) = delete;

    // One step of the row; nDirection as the scroll buttons' (1 left, 0 right).
    virtual void Scroll(int nDirection) = 0;
    // The row rectangle in the owner bar's client coordinates.
    virtual CRect GetGroupsRect() const = 0;
    // The visible group under the client point, or null.
    virtual CQTKRibbonGroup* HitTestGroup(CPoint point) const = 0;

    // Appends the right then the left scroll button to the bar's controls; position 0; the bar
    // becomes the owner.
    void InitScrollButtons(CQTKCommandBar* pBar);
    // The mix-in of a ribbon bar, tab popup or group popup; null for any other bar.
    static CQTKRibbonScrollableBar* FromBar(CQTKCommandBar* pBar);
    // Shows or hides each button at its edge of the row; nothing when there are no buttons.
    void ShowScrollButtons(BOOL bLeft, BOOL bRight);
    // Scrolls so that the span [left, right] of the row is visible, as far as a visible scroll
    // button allows, and has the bar re-lay out when the position changed.
    void EnsureVisible(CQTKRibbonGroups* pGroups, int left, int top, int right, int bottom);
    // Redraws the old and the new hot group; null clears the highlight.
    void SetHighlightedGroup(CQTKRibbonGroup* pGroup);
    // The position that brings the span [left, right] of a row (client coordinates) into view
    // past the scroll buttons, from the groups' applied offset; never below 0.
    static int ScrollPosToShow(int nAppliedOffset, int left, int right, const CRect& rcRow, BOOL bLeftVisible,
                               BOOL bRightVisible);

    // Whether the owner bar may highlight a hot group now: no tracking lock, the application in
    // front, no other bar tracking, no popup of the bar open, and the look tracks hot groups.
    BOOL CanHighlightGroups() const;
    // Makes the group the highlighted one when it differs, and asks for the mouse-leave message.
    void HighlightGroup(CQTKRibbonGroup* pGroup);

    CQTKRibbonGroup* GetHighlightedGroup() const { return m_pHighlightedGroup; }
    int GetGroupsScrollPos() const { return m_nGroupsScrollPos; }
    CQTKCommandBar* GetOwnerBar() const { return m_pOwnerBar; }

    // Requested offset of the row in pixels, 0 or more; the layout clamps it to the overflow.
    int m_nGroupsScrollPos;
    CQTKCommandBar* m_pOwnerBar;
    // Null in a group popup.
    CControlGroupsScroll* m_pControlScrollGroupsLeft;
    CControlGroupsScroll* m_pControlScrollGroupsRight;
    CQTKRibbonGroup* m_pHighlightedGroup;
};
