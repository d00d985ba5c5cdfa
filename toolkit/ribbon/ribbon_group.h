// A ribbon group: a captioned block of controls in the groups row of a ribbon tab, its launcher
// button in the caption strip and the button that stands for the whole group when it is collapsed.
// The group owns no window: its controls live in the control collection of the bar that hosts it
// (the ribbon, or a popup toolbar showing the group on its own), just before its option button.
// The group also lays itself out: it measures its controls, gives up space level by level when the
// row runs short, and places its controls.
//
// Ownership: the group holds one reference on each control of its list, on its option button and
// on its popup control; every one of them points back to the group until it leaves the group.
// The ribbon bar, the hosting bar and the groups collection are not owned. The layout record
// lives only between BeginLayout and EndLayout; the sizes measured for the controls are kept from
// one layout to the next (owned, made on the first layout).
#pragma once

#include <windows.h>

#include "platform/collections.h"
#include "platform/cstring.h"
#include "platform/geometry.h"
#include "toolkit/base/cmd_target.h"
#include "toolkit/base/object_memory.h"
#include "toolkit/commandbars/control_button.h"
#include "toolkit/commandbars/control_popup.h"

class CDC;
class CQTKCommandBar;
class CQTKControl;
class CQTKPropExchange;
class CQTKRibbonBar;
class CQTKRibbonGroup;
class CQTKRibbonGroups;
class CQTKRibbonMeasureCache;
class CQTKRibbonPaintManager;
class CQTKRibbonTab;

// The launcher in a group's caption strip.
class CQTKRibbonGroupOption : public CQTKControlButton
{
    DECLARE_DYNCREATE(CQTKRibbonGroupOption)
public:
    CQTKRibbonGroupOption();

    // Measured and drawn by the ribbon's look while it belongs to a group, else as a plain button.
    CSize MeasureSize(CDC* pDC) override;
    void Draw(CDC* pDC) override;
};

// The button that stands for a collapsed group; its popup shows a copy of the group.
class CQTKRibbonGroupControlPopup : public CQTKControlPopup
{
    DECLARE_DYNCREATE(CQTKRibbonGroupControlPopup)
public:
    // Without group (creation by name); the group constructor uses the other one.
    CQTKRibbonGroupControlPopup();
    explicit CQTKRibbonGroupControlPopup(CQTKRibbonGroup* pGroup);

    // Visible only while its group, if any, is "Visible".
    BOOL IsVisible(DWORD dwSkipFlags = 0) const override;
    CSize MeasureSize(CDC* pDC) override;
    void Draw(CDC* pDC) override;
    // Opening shows the group in a popup toolbar working on a copy; closing takes the copy back.
    BOOL SetPopupOpen(BOOL bOpen) override;
    // Between bars of different ribbons the group is looked up by command id in the own ribbon.
    void Copy(CQTKControl* pSource, BOOL bRecursive = FALSE) override;
    CQTKControl* Clone(BOOL bRecursive = FALSE) override;

    // The ribbon this control belongs to: its parent bar, or the ribbon of a ribbon popup toolbar.
    CQTKRibbonBar* GetRibbonBar() const;

    // Not owned; cleared when the group lets go.
    CQTKRibbonGroup* m_pGroup;
};

// One visible control of a group during a layout pass. Rectangles are relative to the group's
// content origin until PlaceGroup moves them.
struct QTKRibbonGroupLayoutEntry
{
    CRect rcControl;
    CRect rcRow;
    int nWidth;
    int nHeight;
    BOOL bHidden;
    BOOL bRowStart;
    BOOL bBeginGroup;
    // Begin-group or the control's row-break flag.
    BOOL bSegmentStart;
    int nStyle;
    CQTKControl* pControl;
    // From this entry to the end of its segment, for the grouped layout.
    int nWidthToSegmentEnd;
};

struct QTKRibbonGroupLayout
{
    int nCaptionWidth = 0;
    // The caption as measured, before reduction gave any of it up.
    int nFullCaptionWidth = 0;
    int nContentWidth = 0;
    BOOL bWasCollapsed = FALSE;
    CArray<QTKRibbonGroupLayoutEntry, const QTKRibbonGroupLayoutEntry&> arrEntries;
};

class CQTKRibbonGroup : public CQTKCmdTarget
{
    DECLARE_DYNCREATE(CQTKRibbonGroup)
public:
    QTK_DECLARE_OBJECT_MEMORY()

public:
    CQTKRibbonGroup();
    ~CQTKRibbonGroup() override;
    CQTKRibbonGroup(const CQTKRibbonGroup&) = delete;
    CQTKRibbonGroup& operator=(const CQTKRibbonGroup&) = delete;

    // Command id 1 with code -2 redraws the hosting bar.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override;

    // --- virtual operations, in slot order ---
    // Stores the rectangle and places the popup control (collapsed) or the option button.
    virtual void SetGroupRect(int left, int top, int right, int bottom);
    // The settings and, as copies in the ribbon's controls, the source's controls.
    virtual void Copy(CQTKRibbonGroup* pSource);
    virtual void Draw(CDC* pDC, CRect rcClip);
    // The keys, in this order, are the stored format.
    virtual void DoPropExchange(CQTKPropExchange* pPX);
    // All visible controls one after another in a single row (the quick-access view of a group).
    virtual void ArrangeControlsInRow(CDC* pDC);
    // The group joined a tab: its option button and popup control join the ribbon's controls.
    virtual void OnAdded();
    virtual void OnRemoved();
    virtual int GetCaptionWidth(CDC* pDC);
    // Measures the visible controls into a new layout record.
    virtual void BeginLayout(CDC* pDC);
    // Hands the computed places to the controls and frees the record.
    virtual void EndLayout();
    virtual int CalcWidth(CDC* pDC);
    // TRUE only when something actually changed (a style, the row count, the collapsed state or
    // the caption width), so that a driver that retries after every success always ends.
    virtual BOOL ReduceSize(int nLevel, int nExcess);
    virtual BOOL ExpandGallery(int nSpare);
    virtual void PlaceGroup(int nWidth, int x, int y);

    // --- controls ---
    // A copy of the source at the index (out of range: appended); null when it cannot be made.
    CQTKControl* InsertCopyAt(CQTKControl* pSource, int nIndex, BOOL bRecursive = FALSE);
    void Remove(CQTKControl* pControl);
    void RemoveAll();
    int IndexOf(CQTKControl* pControl) const;
    int GetCount() const { return (int)m_arrControls.GetSize(); }
    CQTKControl* GetAt(int nIndex) const { return m_arrControls.GetAt(nIndex); }

    // --- queries ---
    CRect GetRect() const { return m_rcGroup; }
    CRect GetCaptionRect() const;
    CQTKRibbonTab* GetTab() const;
    BOOL IsVisible() const;
    BOOL IsOptionButtonVisible() const;
    BOOL IsHighlighted() const;
    BOOL IsReduced() const { return m_bReduced; }
    // Combo boxes and edits sharing a column take the widest label among them.
    void AlignLabels();

    CQTKRibbonGroupOption* GetControlGroupOption() const { return m_pControlGroupOption; }
    CQTKRibbonGroupControlPopup* GetControlGroupPopup() const { return m_pControlGroupPopup; }
    CQTKRibbonBar* GetRibbonBar() const { return m_pRibbonBar; }
    CQTKCommandBar* GetParent() const { return m_pParent; }
    CQTKRibbonGroups* GetGroups() const { return m_pGroups; }

    // --- data ---
    BOOL ControlsCentering;
    BOOL ControlsGrouping;
    CString Caption;
    CQTKRibbonGroups* m_pGroups;
    CRect m_rcGroup;
    CArray<CQTKControl*, CQTKControl*> m_arrControls;
    CQTKRibbonBar* m_pRibbonBar;
    // The bar whose control collection holds the group's controls.
    CQTKCommandBar* m_pParent;
    int Id;
    int IconId;
    CQTKRibbonGroupOption* m_pControlGroupOption;
    CQTKRibbonGroupControlPopup* m_pControlGroupPopup;
    BOOL m_bReduced;
    BOOL ShowOptionButton;
    BOOL Visible;
    // Level n of ReduceSize is allowed while this is above n; collapsing needs 4.
    int m_nAllowReduce;
    // The rows the grouped layout may use: 2, or 3 after reduction level 1.
    int m_nRowsCount;
    BOOL m_bAlignLabels;
    QTKRibbonGroupLayout* m_pLayoutInfo;
    // Owned; null until the first layout.
    CQTKRibbonMeasureCache* m_pMeasureCache;
    // Position in the groups collection.
    int m_nIndex;

protected:
    // The paint manager of the ribbon that hosts the group; null without one.
    CQTKRibbonPaintManager* RibbonPaintManager() const;
    // The height of the ribbon's groups row.
    int GroupsHeight() const;
    // Whether the controls of the group are shown: on the ribbon while its tab is selected.
    BOOL IsShownInParent() const;
    // The grouped layout: row breaks, rows and the bisection.
    int WrapRows(int nLimit, BOOL bForce);
    int ArrangeRows();
    int CalcGroupedWidth(CDC* pDC);
    // The popup made from this group (held by its popup button, perhaps still open) no longer
    // names it.
    void ForgetOwnPopup();
};
