// The layout of one ribbon group: measuring its controls, the reduction levels it offers when the
// row runs short, the grouped (toolbar-like) rows, placement with column centring, and handing the
// results to the controls.
#include "toolkit/ribbon/ribbon_group.h"

#include <algorithm>
#include <memory>

#include "toolkit/base/dpi_scaler.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/control_combo_box.h"
#include "toolkit/commandbars/control_edit.h"
#include "toolkit/commandbars/control_gallery.h"
#include "toolkit/commandbars/control_gallery_items.h"
#include "toolkit/commandbars/held_controls.h"
#include "toolkit/commandbars/target_reference.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/ribbon/ribbon_bar.h"
#include "toolkit/ribbon/ribbon_measure_cache.h"
#include "toolkit/ribbon/ribbon_paint_manager.h"

namespace
{
// Short names for DPI scaling of horizontal and vertical lengths; every fixed gap in the layout
// goes through them.
int H(int n)
{
    return DpiScaleHorizontal(n);
}
int V(int n)
{
    return DpiScaleVertical(n);
}

// Styles of the reduction levels.
const int kStyleSmall = qtkButtonIcon;
// Levels 0 and 1 turn large entries into medium ones, and level 2 turns medium entries into small
// ones.
const int kStyleMedium = qtkButtonIconAndCaption;
const int kStyleLarge = qtkButtonIconAndCaptionBelow;

// The measured style of an entry that a reduction restyled: the next CalcWidth measures it again.
const int kStyleRemeasure = -1;

// Only controls without a style of their own follow the automatic style a reduction sets.
BOOL FollowsAutomaticStyle(const CQTKControl* pControl)
{
    // Both must be unset. A CustomStyle other than -1 or a nonzero Style keeps the control out of
    // every run that FindLastRun reports.
    return pControl->CustomStyle == -1 && pControl->Style == 0;
}

// Without a paint manager the caption strip takes no height.
int GroupCaptionHeightOf(CQTKRibbonPaintManager* pRibbon)
{
    return pRibbon ? pRibbon->GroupCaptionHeight : 0;
}

// The latest run of nRows entries that may stack in one column and whose entries all satisfy the
// test: no entry but the earliest starts a segment, none is a gallery. The index of the run's
// first entry, or -1.
template <class Test>
int FindLastRun(const QTKRibbonGroupLayout& layout, int nRows, Test test)
{
    // j is the run's last index and nFirst its first. With 5 entries and nRows 3 the runs tried
    // are 2..4, then 1..3, then 0..2; with fewer entries than nRows none is tried.
    const int nCount = (int)layout.arrEntries.GetSize();
    if (nRows < 1)
        return -1;
    for (int j = nCount - 1; j >= nRows - 1; --j) {
        const int nFirst = j - nRows + 1;
        BOOL bFits = TRUE;
        for (int k = nFirst; k <= j && bFits; ++k) {
            const QTKRibbonGroupLayoutEntry& entry = layout.arrEntries[k];
            // A segment start is allowed only at the run's first entry, so a run never spans a
            // begin-group or row-break boundary.
            if ((k != nFirst && entry.bSegmentStart) || entry.pControl->GetType() == qtkControlGallery ||
                !FollowsAutomaticStyle(entry.pControl))
                bFits = FALSE;
        }
        // The test gets the run's first and last indices, both inclusive, and decides whether the
        // run needs the reduction at all.
        if (bFits && test(nFirst, j))
            return nFirst;
    }
    return -1;
}
} // namespace

void CQTKRibbonGroup::BeginLayout(CDC* pDC)
{
    // This frees a record left by a layout that never reached EndLayout. EndLayout clears the
    // pointer before its placement loop, so a record it is still using is never freed here.
    delete m_pLayoutInfo;
    m_pLayoutInfo = new QTKRibbonGroupLayout;
    // The large icon size decides below whether a control has an image for the large style;
    // without a parent bar 32 by 32 is assumed.
    const CSize szLarge = m_pParent ? m_pParent->ResolveLargeIconSize(TRUE) : CSize(32, 32);
    if (!m_pMeasureCache)
        m_pMeasureCache = new CQTKRibbonMeasureCache;
    // The pass opens first so that the caption's width can be kept with the control sizes.
    m_pMeasureCache->BeginPass(pDC, m_pParent, szLarge);
    m_pLayoutInfo->nCaptionWidth = GetCaptionWidth(pDC);
    m_pLayoutInfo->nFullCaptionWidth = m_pLayoutInfo->nCaptionWidth;
    // This is the collapsed state of the previous layout, kept so that EndLayout can tell when the
    // group has just expanded again.
    m_pLayoutInfo->bWasCollapsed = m_bReduced;

    for (int i = 0; i < GetCount(); ++i) {
        CQTKControl* pControl = m_arrControls[i];
        // A control hidden only by the previous layout's wrap flag is measured again; other hiding
        // keeps it out of the record.
        if (!pControl->IsVisible(qtkHideWrap))
            continue;
        // Resetting ClassStyle undoes every restyle a previous ReduceSize made, so each layout
        // starts from the full-size styles.
        pControl->ClassStyle = 0;
        // Only in the column layout, and only for non-gallery controls with no resolved style:
        // they start large when a large image exists, else medium.
        if (!ControlsGrouping && pControl->ResolveStyle() == 0 && pControl->GetType() != qtkControlGallery) {
            pControl->ClassStyle = pControl->GetImage(szLarge.cx) ? kStyleLarge : kStyleMedium;
            CQTKControlButton* pButton = DYNAMIC_DOWNCAST(CQTKControlButton, pControl);
            if (pButton && pButton->StyleEx != 0) {
                CQTKImageManagerIcon* pSmall = pControl->GetImage(16);
                // A button's StyleEx replaces the automatic style only when its 16-pixel icon is a
                // vector image.
                if (pSmall && pSmall->IsVector())
                    pControl->ClassStyle = (int)pButton->StyleEx;
            }
        }
        // The zero fill leaves bHidden, bRowStart and nWidthToSegmentEnd FALSE or zero until a
        // reduction or the grouped layout sets them.
        QTKRibbonGroupLayoutEntry entry = {};
        entry.pControl = pControl;
        entry.rcRow.SetRectEmpty();
        const CSize size = m_pMeasureCache->Measure(pDC, pControl);
        entry.nWidth = size.cx;
        entry.nHeight = size.cy;
        entry.rcControl = pControl->GetRect();
        entry.bBeginGroup = pControl->GetBeginGroup();
        entry.bSegmentStart = entry.bBeginGroup || (pControl->GetFlags() & qtkFlagWrapRow) != 0;
        // This is read after ClassStyle has been set, so it is the style the entry was just
        // measured in.
        entry.nStyle = pControl->ResolveStyle();
        m_pLayoutInfo->arrEntries.Add(entry);
    }
    // A group with no visible controls keeps its previous collapsed state and row count; any other
    // group starts uncollapsed with two rows.
    if (m_pLayoutInfo->arrEntries.GetSize() > 0) {
        m_bReduced = FALSE;
        m_nRowsCount = 2;
    }
}

int CQTKRibbonGroup::CalcWidth(CDC* pDC)
{
    QTKRibbonGroupLayout* pLayout = m_pLayoutInfo;
    if (!pLayout)
        return 0;
    if (m_bReduced) {
        // PlaceGroup adds H(5) back when it sets the group rectangle, so a collapsed group ends up
        // exactly as wide as its popup button.
        pLayout->nContentWidth = m_pControlGroupPopup->MeasureSize(pDC).cx - H(5);
        return pLayout->nContentWidth;
    }
    if (ControlsGrouping)
        return CalcGroupedWidth(pDC);

    // This is the height the stacked controls of one column may fill, below the caption strip and
    // the fixed margins.
    const int nUsable = GroupsHeight() - GroupCaptionHeightOf(RibbonPaintManager()) - V(9);
    int x = H(2), y = 0, nColumnWidth = 0, nRight = 0;
    for (INT_PTR i = 0; i < pLayout->arrEntries.GetSize(); ++i) {
        QTKRibbonGroupLayoutEntry& entry = pLayout->arrEntries[i];
        const int nStyle = entry.pControl->ResolveStyle();
        // Entries that ReduceSize marked with kStyleRemeasure differ from their resolved style
        // here, so they are measured in their new style.
        if (nStyle != entry.nStyle) {
            entry.nStyle = nStyle;
            const CSize size = m_pMeasureCache ? m_pMeasureCache->Measure(pDC, entry.pControl)
                                               : entry.pControl->MeasureSize(pDC);
            entry.nWidth = size.cx;
            entry.nHeight = size.cy;
        }
        // Begin-group also counts as a segment start, so this gap always comes before a new
        // column.
        if (entry.bBeginGroup && i > 0)
            x += H(6);
        // A new column starts at the first entry, at a segment start, for every large entry, or
        // when the entry would pass the usable height. With 66 usable and entries 22 high, three
        // stack at 0, 22 and 44 and a fourth starts a new column.
        if (i == 0 || entry.bSegmentStart || nStyle == kStyleLarge || y + entry.nHeight > nUsable) {
            // The new column starts right after the widest entry of the previous one.
            x += nColumnWidth;
            entry.rcControl.SetRect(x, 0, x + entry.nWidth, entry.nHeight);
            nColumnWidth = entry.nWidth;
        } else {
            entry.rcControl.SetRect(x, y, x + entry.nWidth, y + entry.nHeight);
            nColumnWidth = std::max(nColumnWidth, entry.nWidth);
        }
        y = entry.rcControl.bottom;
        nRight = std::max(nRight, (int)entry.rcControl.right);
    }
    pLayout->nContentWidth = nRight + H(2);
    // The caption can make the group wider than its controls; nContentWidth keeps the controls'
    // own width for ReduceSize and PlaceGroup.
    return std::max(pLayout->nContentWidth, pLayout->nCaptionWidth);
}

BOOL CQTKRibbonGroup::ReduceSize(int nLevel, int nExcess)
{
    QTKRibbonGroupLayout* pLayout = m_pLayoutInfo;
    if (!pLayout)
        return FALSE;
    // A caption wider than the controls decides the width: only the caption can give way, and the
    // group never collapses, however the pass has shrunk the caption so far.
    if (pLayout->nContentWidth < pLayout->nFullCaptionWidth) {
        // Only level 2 shrinks a caption, and only while the controls are wider than H(16).
        // Returning here also means such a group never reaches the collapse of level 3.
        if (nLevel != 2 || pLayout->nContentWidth <= H(16))
            return FALSE;
        // The caption never becomes narrower than the controls. With content 40, caption 70 and
        // excess 20 it becomes 50; with excess 50 it stops at 40.
        const int nCaption = std::max(pLayout->nContentWidth, pLayout->nCaptionWidth - nExcess);
        if (nCaption >= pLayout->nCaptionWidth)
            return FALSE;
        pLayout->nCaptionWidth = nCaption;
        return TRUE;
    }

    CQTKRibbonPaintManager* pRibbon = RibbonPaintManager();
    const int nButtonHeight = m_pParent ? m_pParent->GetButtonSize().cy : 0;
    // This is how many button heights fit into the groups row below the caption; without a parent
    // bar or button height it is 0, and that blocks levels 0 and 1.
    const int nRows = nButtonHeight > 0
                          ? std::max(0, (GroupsHeight() - GroupCaptionHeightOf(pRibbon) - V(2)) / nButtonHeight)
                          : 0;
    CArray<QTKRibbonGroupLayoutEntry, const QTKRibbonGroupLayoutEntry&>& entries = pLayout->arrEntries;
    const int nCount = (int)entries.GetSize();

    // Restyles the run's entries that have the given style (any style when nFrom is 0).
    auto restyle = [&](int nFirst, int nTo, int nFrom) {
        BOOL bChanged = FALSE;
        // The run covers nRows entries from nFirst. Entries already in the target style, or not in
        // nFrom when nFrom is set, are skipped, so a run that was already restyled gives FALSE.
        for (int k = nFirst; k < nFirst + nRows; ++k) {
            QTKRibbonGroupLayoutEntry& entry = entries[k];
            if ((nFrom != 0 && entry.nStyle != nFrom) || entry.nStyle == nTo)
                continue;
            entry.pControl->ClassStyle = nTo;
            // The marker makes the next CalcWidth measure the entry again.
            entry.nStyle = kStyleRemeasure;
            bChanged = TRUE;
        }
        return bChanged;
    };

    switch (nLevel) {
    case 0: {
        if (m_nAllowReduce <= 0 || nRows <= 1 || ControlsGrouping)
            return FALSE;
        // Level 0 takes only a run whose entries are all large, and turns the latest such column
        // of large buttons into medium ones.
        const int nFirst = FindLastRun(*pLayout, nRows, [&](int a, int b) {
            for (int k = a; k <= b; ++k)
                if (entries[k].nStyle != kStyleLarge)
                    return false;
            return true;
        });
        return nFirst >= 0 && restyle(nFirst, kStyleMedium, kStyleLarge);
    }
    case 1: {
        if (ControlsGrouping) {
            if (m_nRowsCount != 2 || m_nAllowReduce <= 1)
                return FALSE;
            // In the grouped layout level 1 is a one-time step that lets CalcGroupedWidth use
            // three rows; m_nRowsCount returns to 2 only in the next BeginLayout.
            m_nRowsCount = 3;
            return TRUE;
        }
        if (m_nAllowReduce <= 1 || nRows <= 1)
            return FALSE;
        // Only the large entries change: turning small ones back to medium would undo level 2
        // and let the reduction go round in circles.
        const int nFirst = FindLastRun(*pLayout, nRows, [&](int a, int b) {
            for (int k = a; k <= b; ++k)
                if (entries[k].nStyle == kStyleLarge)
                    return true;
            return false;
        });
        return nFirst >= 0 && restyle(nFirst, kStyleMedium, kStyleLarge);
    }
    case 2: {
        if (ControlsGrouping || m_nAllowReduce <= 2)
            return FALSE;
        if (nCount > nRows) {
            // Level 2 wants a run of medium entries that already share one column (the same left
            // edge), so shrinking them to small narrows that column.
            const int nFirst = FindLastRun(*pLayout, nRows, [&](int a, int b) {
                for (int k = a; k <= b; ++k)
                    if (entries[k].nStyle != kStyleMedium || entries[k].rcControl.left != entries[a].rcControl.left)
                        return false;
                return true;
            });
            if (nFirst >= 0 && restyle(nFirst, kStyleSmall, kStyleMedium))
                return TRUE;
        }
        // When no column can shrink, galleries are turned to the large style one at a time,
        // starting from the last one.
        for (int k = nCount - 1; k >= 0; --k) {
            CQTKControl* pControl = entries[k].pControl;
            if (pControl->GetType() == qtkControlGallery && pControl->ClassStyle != kStyleLarge) {
                pControl->ClassStyle = kStyleLarge;
                entries[k].nStyle = kStyleRemeasure;
                return TRUE;
            }
        }
        return FALSE;
    }
    case 3:
        // Collapsing needs at least two entries. After it, CalcWidth gives the popup button's
        // width, and every entry stays hidden through EndLayout.
        if (nCount <= 1 || m_bReduced || m_nAllowReduce <= 3)
            return FALSE;
        m_bReduced = TRUE;
        for (int k = 0; k < nCount; ++k)
            entries[k].bHidden = TRUE;
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL CQTKRibbonGroup::ExpandGallery(int nSpare)
{
    QTKRibbonGroupLayout* pLayout = m_pLayoutInfo;
    if (!pLayout || m_bReduced)
        return FALSE;
    for (INT_PTR i = pLayout->arrEntries.GetSize() - 1; i >= 0; --i) {
        QTKRibbonGroupLayoutEntry& entry = pLayout->arrEntries[i];
        CQTKControlGallery* pGallery = DYNAMIC_DOWNCAST(CQTKControlGallery, entry.pControl);
        // The gallery must be a real gallery control shown as items, not as a button.
        if (!pGallery || pGallery->GetType() != qtkControlGallery || pGallery->IsShownAsButton())
            continue;
        CQTKControlGalleryItems* pItems = pGallery->GetItems();
        if (!pItems || (pGallery->Resizable & qtkGalleryResizeWidth) == 0)
            continue;
        const int nItemWidth = pItems->ItemSize.cx;
        // The spare room must hold at least one item. Only the last gallery that can be resized in
        // width is tried; the search stops once it is found.
        if (nItemWidth <= 0 || nSpare < nItemWidth)
            return FALSE;
        const CRect rcInsets = pGallery->GetItemsMargins();
        const int nFull = rcInsets.left + rcInsets.right + nItemWidth * pItems->GalleryItemsCount();
        if (nFull < entry.nWidth + nItemWidth)
            return FALSE;
        // The gallery grows by whole items, capped at all of its items plus margins. With items 40
        // wide, 100 spare, width 200 and a full width of 400 it becomes 280. The next CalcWidth
        // uses the new width.
        entry.nWidth = std::min(nFull, entry.nWidth + nSpare / nItemWidth * nItemWidth);
        return TRUE;
    }
    return FALSE;
}

void CQTKRibbonGroup::PlaceGroup(int nWidth, int x, int y)
{
    QTKRibbonGroupLayout* pLayout = m_pLayoutInfo;
    // The group's height is the groups row less fixed margins; the controls get this height less
    // the caption strip.
    const int h = GroupsHeight() - V(2) - V(3) - V(2);
    const int nContentHeight = h - GroupCaptionHeightOf(RibbonPaintManager());
    if (pLayout) {
        int o = H(2);
        // Controls are centred only when the caption alone sets the width, which shows as nWidth
        // equal to the caption width. With caption 100 and content 60 they move right by 20 more.
        if (ControlsCentering && pLayout->nContentWidth < pLayout->nCaptionWidth && nWidth == pLayout->nCaptionWidth)
            o = H(2) + (pLayout->nCaptionWidth - pLayout->nContentWidth) / 2;
        CArray<QTKRibbonGroupLayoutEntry, const QTKRibbonGroupLayoutEntry&>& entries = pLayout->arrEntries;
        for (INT_PTR i = 0; i < entries.GetSize(); ++i) {
            if (entries[i].bHidden)
                continue;
            // This turns the offsets CalcWidth computed inside the content into coordinates of the
            // hosting bar; hidden entries keep their old rectangles.
            entries[i].rcControl.OffsetRect(x + o, y + V(2));
            entries[i].rcRow.SetRect(x, y, x + nWidth, y + nContentHeight);
        }
        if (ControlsCentering && !ControlsGrouping) {
            // Equal gaps above, between and below the entries of each column.
            const int nRoom = nContentHeight - V(3);
            // A column is a run of consecutive entries with the same left edge.
            for (INT_PTR nStart = 0; nStart < entries.GetSize();) {
                INT_PTR nEnd = nStart + 1;
                while (nEnd < entries.GetSize() && entries[nEnd].rcControl.left == entries[nStart].rcControl.left)
                    ++nEnd;
                int nTotal = 0, nShown = 0;
                for (INT_PTR k = nStart; k < nEnd; ++k)
                    if (!entries[k].bHidden) {
                        nTotal += entries[k].rcControl.Height();
                        ++nShown;
                    }
                if (nShown > 0 && nTotal < nRoom) {
                    // The room left over is cut into one more gap than there are shown entries.
                    // With room 70 and two entries 22 high the gap is 8, so they move down by 8
                    // and 16.
                    const int nGap = (nRoom - nTotal) / (nShown + 1);
                    int nMove = 0;
                    for (INT_PTR k = nStart; k < nEnd; ++k)
                        if (!entries[k].bHidden) {
                            nMove += nGap;
                            entries[k].rcControl.OffsetRect(0, nMove);
                        }
                }
                nStart = nEnd;
            }
        }
    }
    // The extra H(5) is the same margin that CalcWidth takes off the collapsed popup's width.
    SetGroupRect(x, y, x + nWidth + H(5), y + h);
}

void CQTKRibbonGroup::SetGroupRect(int left, int top, int right, int bottom)
{
    m_rcGroup.SetRect(left, top, right, bottom);
    if (m_bReduced) {
        // While the group is collapsed the popup button is shown over the whole group rectangle;
        // otherwise the wrap hide flag keeps it out of the bar.
        m_pControlGroupPopup->HideFlags &= ~qtkHideWrap;
        m_pControlGroupPopup->SetRect(m_rcGroup);
        m_pControlGroupPopup->Wrap = TRUE;
    } else {
        m_pControlGroupPopup->HideFlags |= qtkHideWrap;
    }
    if (ShowOptionButton && !m_bReduced) {
        CQTKRibbonPaintManager* pRibbon = RibbonPaintManager();
        const CSize size = pRibbon ? pRibbon->GetGroupOptionButtonSize() : CSize(0, 0);
        const int c = GroupCaptionHeightOf(pRibbon);
        m_pControlGroupOption->Wrap = TRUE;
        m_pControlGroupOption->HideFlags &= ~(qtkHideGeneric | qtkHideWrap);
        // The button ends H(2) and V(2) inside the group's bottom-right corner, with its extent
        // taken from the caption height c and the paint manager's button size. With c 24 and a 15
        // by 15 button it is 19 by 19.
        m_pControlGroupOption->SetRect(CRect(right - H(2) + c / 2 - size.cx / 2 - c,
                                             bottom - V(2) + c / 2 - size.cy / 2 - c, right - H(2), bottom - V(2)));
    } else if (ShowOptionButton) {
        // A collapsed group hides its launcher with the wrap flag, which the next uncollapsed
        // SetGroupRect clears again; a group without a launcher uses the generic hide flag.
        m_pControlGroupOption->HideFlags |= qtkHideWrap;
    } else {
        m_pControlGroupOption->HideFlags |= qtkHideGeneric;
    }
}

void CQTKRibbonGroup::EndLayout()
{
    QTKRibbonGroupLayout* pLayout = m_pLayoutInfo;
    if (!pLayout)
        return;
    // AlignLabels reads m_pLayoutInfo, so it must run before the record is taken out of the group
    // below.
    if (!m_bReduced && m_bAlignLabels && !ControlsGrouping)
        AlignLabels();
    // Placing a control that hosts a window of the application moves the window at once, and
    // whoever owns it may answer by taking controls, this group, its tab or the ribbon away, or by
    // laying the ribbon out again (which starts a new record). The record is this call's alone from
    // here; the group, its ribbon and the entries' controls stay whole to the end, and a control
    // that left the group is placed no more.
    std::unique_ptr<QTKRibbonGroupLayout> record(pLayout);
    // With the pointer cleared, a layout started from inside a SetRect builds its own record, and
    // BeginLayout never frees this one.
    m_pLayoutInfo = nullptr;
    CQTKTargetReference keepGroup(this);
    CQTKTargetReference keepRibbon(m_pRibbonBar);
    CArray<QTKRibbonGroupLayoutEntry, const QTKRibbonGroupLayoutEntry&>& entries = pLayout->arrEntries;
    CQTKHeldControls held;
    // All controls are held before any is placed, so the entries' pointers stay valid even if a
    // control is taken from the group during the loop.
    for (INT_PTR i = 0; i < entries.GetSize(); ++i)
        held.Add(entries[i].pControl);
    if (entries.GetSize() > 0)
        entries[0].bRowStart = TRUE;
    for (INT_PTR i = 0; i < entries.GetSize(); ++i) {
        const QTKRibbonGroupLayoutEntry& entry = entries[i];
        CQTKControl* pControl = entry.pControl;
        if (pControl->RibbonGroup != this)
            continue;
        if (entry.bHidden)
            pControl->HideFlags |= qtkHideWrap;
        else
            pControl->HideFlags &= ~qtkHideWrap;
        pControl->RowRect = entry.rcRow;
        // Hidden entries keep their old rectangles and get only the wrap hide flag and the row
        // rectangle.
        if (!entry.bHidden)
            pControl->SetRect(entry.rcControl);
        // SetRect may have made the owner of a hosted window take this control out of the group,
        // so membership is checked again before Wrap is set.
        if (pControl->RibbonGroup != this)
            continue;
        pControl->Wrap = entry.bRowStart;
    }
    // The group has just expanded from its collapsed state, so the ribbon is asked to refresh the
    // command state of the controls that are shown again.
    if (pLayout->bWasCollapsed && !m_bReduced && m_pRibbonBar)
        m_pRibbonBar->m_bUpdateCommandUIPending = TRUE;
    if (m_pMeasureCache)
        m_pMeasureCache->EndPass();
}

void CQTKRibbonGroup::AlignLabels()
{
    QTKRibbonGroupLayout* pLayout = m_pLayoutInfo;
    if (!pLayout)
        return;
    CArray<QTKRibbonGroupLayoutEntry, const QTKRibbonGroupLayoutEntry&>& entries = pLayout->arrEntries;
    for (INT_PTR nStart = 0; nStart < entries.GetSize();) {
        const CRect rcFirst = entries[nStart].rcControl;
        INT_PTR nEnd = nStart + 1;
        // Label columns need both edges equal, so controls of different widths in one column are
        // not aligned.
        while (nEnd < entries.GetSize() && entries[nEnd].rcControl.left == rcFirst.left &&
               entries[nEnd].rcControl.right == rcFirst.right)
            ++nEnd;
        int nLabelled = 0, nWidest = 0;
        for (INT_PTR k = nStart; k < nEnd; ++k) {
            CQTKControl* pControl = entries[k].pControl;
            if (CQTKControlComboBox* pCombo = DYNAMIC_DOWNCAST(CQTKControlComboBox, pControl)) {
                nWidest = std::max(nWidest, pCombo->GetLabelWidth());
                ++nLabelled;
            } else if (CQTKControlEdit* pEdit = DYNAMIC_DOWNCAST(CQTKControlEdit, pControl)) {
                nWidest = std::max(nWidest, pEdit->LabelWidth);
                ++nLabelled;
            }
        }
        // Labels change only when at least two combo boxes or edits share the column; a lone one
        // keeps its own label width.
        if (nLabelled > 1) {
            for (INT_PTR k = nStart; k < nEnd; ++k) {
                CQTKControl* pControl = entries[k].pControl;
                if (CQTKControlComboBox* pCombo = DYNAMIC_DOWNCAST(CQTKControlComboBox, pControl)) {
                    pCombo->SetLabelWidth(nWidest);
                } else if (CQTKControlEdit* pEdit = DYNAMIC_DOWNCAST(CQTKControlEdit, pControl)) {
                    // An edit is marked LayoutDirty only when its label width actually changes.
                    if (pEdit->LabelWidth != nWidest) {
                        pEdit->LabelWidth = nWidest;
                        pEdit->LayoutDirty = TRUE;
                    }
                }
            }
        }
        nStart = nEnd;
    }
}

// ---------------------------------------------------------------------------------------------
// The grouped layout: segments of controls in up to three rows, like small toolbars.

int CQTKRibbonGroup::WrapRows(int nLimit, BOOL bForce)
{
    // This returns how many row breaks were placed and rewrites every entry's bRowStart. Its
    // callers need m_pLayoutInfo and nWidthToSegmentEnd to be set first.
    CArray<QTKRibbonGroupLayoutEntry, const QTKRibbonGroupLayoutEntry&>& entries = m_pLayoutInfo->arrEntries;
    int nBreaks = 0, w = 0;
    for (INT_PTR i = 0; i < entries.GetSize(); ++i) {
        QTKRibbonGroupLayoutEntry& entry = entries[i];
        entry.bRowStart = (i == 0);
        // Breaks fall only at segment starts. A row-break flag always breaks. The width limit
        // breaks once unless bForce is set, when the current row plus the segment would reach it:
        // with limit 100, a row of 70 and a segment of 40 it breaks. A limit of 32000 leaves only
        // the flagged breaks, and 0 with bForce breaks at every segment.
        if (i > 0 && entry.bSegmentStart &&
            ((entry.pControl->GetFlags() & qtkFlagWrapRow) != 0 ||
             ((bForce || nBreaks == 0) && w + entry.nWidthToSegmentEnd >= nLimit))) {
            entry.bRowStart = TRUE;
            ++nBreaks;
            // The new row's width starts with the breaking entry, without the begin-group gap.
            w = entry.nWidth;
            continue;
        }
        w += entry.nWidth + (entry.bBeginGroup && i > 0 ? H(3) : 0);
    }
    return nBreaks;
}

int CQTKRibbonGroup::ArrangeRows()
{
    CArray<QTKRibbonGroupLayoutEntry, const QTKRibbonGroupLayoutEntry&>& entries = m_pLayoutInfo->arrEntries;
    int x = 0, y = 0, nTallest = 0, nWidest = 0;
    for (INT_PTR i = 0; i < entries.GetSize(); ++i) {
        QTKRibbonGroupLayoutEntry& entry = entries[i];
        // A new row starts below the tallest entry placed so far; within a row a begin-group adds
        // a gap of H(3).
        if (i > 0 && entry.bRowStart) {
            x = 0;
            y += nTallest;
        } else if (i > 0 && entry.bBeginGroup) {
            x += H(3);
        }
        nTallest = std::max(nTallest, entry.nHeight);
        entry.rcControl.SetRect(x + H(2), y, x + H(2) + entry.nWidth, y + entry.nHeight);
        x += entry.nWidth;
        nWidest = std::max(nWidest, x);
    }
    // The widest row plus margins, H(2) on the left and the rest on the right, gives the content
    // width.
    return nWidest + H(4);
}

int CQTKRibbonGroup::CalcGroupedWidth(CDC* pDC)
{
    (void)pDC;
    QTKRibbonGroupLayout* pLayout = m_pLayoutInfo;
    CArray<QTKRibbonGroupLayoutEntry, const QTKRibbonGroupLayoutEntry&>& entries = pLayout->arrEntries;
    int nSum = 0;
    // Working backwards gives each entry the widths from it to the end of its segment, gaps left
    // out. With widths 10, 20, 30 and a segment starting at index 1, the values are 10, 50 and 30.
    for (INT_PTR i = entries.GetSize() - 1; i >= 0; --i) {
        nSum += entries[i].nWidth;
        entries[i].nWidthToSegmentEnd = nSum;
        if (entries[i].bSegmentStart)
            nSum = 0;
    }

    CQTKRibbonPaintManager* pRibbon = RibbonPaintManager();
    const int d = pRibbon ? pRibbon->GetControlRowHeight() : 22;
    const int nHeight = GroupsHeight() - GroupCaptionHeightOf(pRibbon) - V(9);
    // At first only the flagged breaks are placed; when there are none, the row count is chosen
    // from the height and m_nRowsCount.
    int nRows = WrapRows(32000, FALSE) + 1;
    if (nRows == 1) {
        // The single-row width both tells how wide one row is and gives the limit for two rows,
        // which is half of it.
        const int nSingle = ArrangeRows();
        auto twoRows = [&] { return WrapRows(nSingle / 2, FALSE) + 1; };
        // When fewer than two control rows fit, everything stays in one row. Three rows need room
        // for three control rows and level 1 of ReduceSize.
        if (nHeight < 2 * d) {
            nRows = 1;
        } else if (nHeight < 3 * d || m_nRowsCount != 3) {
            nRows = twoRows();
        } else {
            const int nForced = WrapRows(0, TRUE);
            // Breaking at every segment start shows how many segments there are: fewer than three
            // means two rows at most, and exactly three gives three rows with the breaks just
            // placed.
            if (nForced < 2) {
                nRows = twoRows();
            } else if (nForced == 2) {
                nRows = 3;
            } else {
                // The smallest limit that still gives at most two breaks.
                int nLow = 0, nHigh = nSingle;
                while (nHigh - nLow > 1) {
                    const int nMiddle = (nLow + nHigh) / 2;
                    if (WrapRows(nMiddle, TRUE) <= 2)
                        nHigh = nMiddle;
                    else
                        nLow = nMiddle;
                }
                // After the search the last WrapRows call leaves bRowStart set for the limit
                // found, and ArrangeRows below uses those flags.
                nRows = WrapRows(nHigh, TRUE) + 1;
            }
        }
    }

    pLayout->nContentWidth = ArrangeRows();
    // Spread the rows over the height: the step grows at each row so that the space left is
    // shared between the remaining gaps. The space left is what the rows as arranged leave (the
    // controls may be taller than the ribbon's row height, and stacked rows that were spread by the
    // row height would run into the caption); none left keeps them at the top.
    int nArranged = 0;
    for (INT_PTR i = 0; i < entries.GetSize(); ++i)
        nArranged = std::max(nArranged, (int)entries[i].rcControl.bottom);
    // The first row moves down by an equal share of the free height. With height 66, rows arranged
    // to 44 in two rows and V(1) equal to 1, the first row moves down 7 and the second 14.
    int nStep = std::max(0, (nHeight + V(1) - nArranged) / (nRows + 1));
    int nRow = 0;
    for (INT_PTR i = 0; i < entries.GetSize(); ++i) {
        if (i > 0 && entries[i].bRowStart) {
            ++nRow;
            nStep += std::max(0, (nHeight - nArranged - nStep) / (nRows - nRow + 1));
        }
        entries[i].rcControl.OffsetRect(0, nStep);
    }
    return std::max(pLayout->nContentWidth, pLayout->nCaptionWidth);
}

void CQTKRibbonGroup::ArrangeControlsInRow(CDC* pDC)
{
    CQTKRibbonPaintManager* pRibbon = RibbonPaintManager();
    // The controls form one row from the group's left edge, below the caption height; no layout
    // record is used and no measure cache.
    int x = m_rcGroup.left + H(4);
    const int y = m_rcGroup.top + GroupCaptionHeightOf(pRibbon);
    // As in EndLayout: placing a control may move a hosted window, whose owner may take controls
    // or this group away.
    CQTKTargetReference keepGroup(this);
    CQTKHeldControls held;
    // Iterating over a held copy keeps the loop valid when SetRect leads to a control being
    // removed from m_arrControls.
    for (int i = 0; i < GetCount(); ++i)
        held.Add(m_arrControls[i]);
    for (INT_PTR i = 0; i < held.GetSize(); ++i) {
        CQTKControl* pControl = held[i];
        // A control taken from the group by an earlier SetRect, or one not visible, is skipped and
        // takes no space in the row.
        if (pControl->RibbonGroup != this || !pControl->IsVisible())
            continue;
        const CSize size = pControl->MeasureSize(pDC);
        pControl->SetRect(CRect(x, y, x + size.cx, y + size.cy));
        x += size.cx;
    }
}
