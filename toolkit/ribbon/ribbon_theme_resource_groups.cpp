// The group drawing of the image ribbon theme: group backgrounds and captions, the button of a
// collapsed group, the option button, segmented strips, the groups area, the collapsed-group
// popup and the buttons that scroll the group row.
#include "toolkit/ribbon/ribbon_theme_resource.h"

#include <algorithm>

#include "toolkit/base/dpi_scaler.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/control.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/images/resource_images.h"
#include "toolkit/ribbon/ribbon_group.h"
#include "toolkit/ribbon/ribbon_tab.h"
#include "toolkit/ribbon/ribbon_theme_resource_draw.h"
#include "toolkit/themes/paint_manager.h"

using namespace ribbon_resource;

namespace
{
// Group captions are one line, centred, and cut with an ellipsis when too long.
const UINT kGroupCaptionFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;

// The context colour of the tab a group is on; 0 for a plain tab or no tab.
int GroupContextColor(const CQTKRibbonGroup* pGroup)
{
    // A null group or a group with no tab gives 0, the plain-tab colour.
    CQTKRibbonTab* pTab = pGroup ? pGroup->GetTab() : nullptr;
    return pTab ? pTab->ContextColor : 0;
}

int TextHeight(CDC* pDC)
{
    TEXTMETRICW tm = {};
    // A failed metrics call counts as zero height; DrawGroupPopupButton's 42-pixel minimum width
    // still holds then.
    return ::GetTextMetricsW(pDC->GetSafeHdc(), &tm) ? tm.tmHeight : 0;
}
}  // namespace

// Raises the caption one pixel, reserves the option button's square plus a pixel on the right, and
// keeps two pixels clear on each side. For example, a caption 0 to 100 with height 20 and an
// option button gives 2 to 77.
CRect QTKRibbonGroupCaptionTextRect(const CRect& rcCaption, BOOL bOptionButton, int nGroupCaptionHeight)
{
    CRect rc = rcCaption;
    rc.OffsetRect(0, -1);
    if (bOptionButton)
        rc.right -= nGroupCaptionHeight + 1;
    rc.DeflateRect(2, 0);
    return rc;
}

void CQTKRibbonThemeResource::DrawGroup(CDC* pDC, CQTKRibbonGroup* pGroup)
{
    // Reduced groups are not drawn here; they show as a popup button instead.
    if (!IsStyleIniLoaded() || !pGroup || pGroup->IsReduced())
        return;
    const CRect rcGroup = pGroup->GetRect();
    CRect rcCaption = rcGroup;
    rcCaption.top = rcGroup.bottom - GroupCaptionHeight;
    CRect rcClient = rcGroup;
    rcClient.bottom = rcCaption.top;

    const int nColor = GroupContextColor(pGroup);
    CString strClient = L"RIBBONGROUPCLIENT", strCaption = L"RIBBONGROUPCAPTION";
    // A context group first tries its colour's client picture, which then covers the whole group
    // with no caption picture. Without it, the generic context client and caption pictures are
    // used.
    if (nColor != 0) {
        strClient = ContextPictureName(L"CONTEXTTAB%sGROUPCLIENT", nColor);
        strCaption.Empty();
        if (!ResourceImage(strClient)) {
            strClient = L"CONTEXTTABGROUPCLIENT";
            strCaption = L"CONTEXTTABGROUPCAPTION";
        }
    }
    // Without a caption picture the client picture spans the whole group, caption strip included.
    const BOOL bCaptionPicture = !strCaption.IsEmpty() && ResourceImage(strCaption);
    const int nPart = pGroup->IsHighlighted() ? 1 : 0;
    // Highlighted groups use the second of the two parts.
    DrawPicture(pDC, strClient, bCaptionPicture ? rcClient : rcGroup, nPart, 2, kMargins5, FALSE, FALSE);
    if (bCaptionPicture)
        DrawPicture(pDC, strCaption, rcCaption, nPart, 2, kMargins5, FALSE, FALSE);

    // The separator straddles the group's right edge, one pixel inside to two outside, inset two
    // pixels from the top and five from the bottom.
    DrawPicture(pDC, L"RIBBONGROUPSEPARATOR",
                CRect(rcGroup.right - DpiScaleHorizontal(1), rcGroup.top + DpiScaleVertical(2),
                      rcGroup.right + DpiScaleHorizontal(2), rcGroup.bottom - DpiScaleVertical(5)),
                0, 1, kNoMargins, FALSE, FALSE);

    CRect rcText = QTKRibbonGroupCaptionTextRect(rcCaption, pGroup->IsOptionButtonVisible(), GroupCaptionHeight);
    // A group too narrow for any caption text draws none.
    if (rcText.IsRectEmpty())
        return;
    HGDIOBJ hOldFont = RibbonFont.m_hObject ? ::SelectObject(pDC->GetSafeHdc(), RibbonFont.m_hObject) : nullptr;
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(GroupCaptionText);
    pDC->DrawText(CQTKPaintManager::RemoveAmpersands(pGroup->Caption), &rcText, kGroupCaptionFormat);
    if (hOldFont)
        ::SelectObject(pDC->GetSafeHdc(), hOldFont);
}

// Returns the button's size; with bDraw FALSE it only measures, which is how the layout sizes a
// collapsed group.
CSize CQTKRibbonThemeResource::DrawGroupPopupButton(CDC* pDC, CQTKControl* pControl, BOOL bDraw)
{
    if (!IsStyleIniLoaded() || !pControl || !m_pPaintManager)
        return CSize(0, 0);
    // Three states: 2 for an open popup, 1 when selected, 0 otherwise.
    const int nState = pControl->IsPopupOpen() ? 2 : pControl->GetSelected() ? 1 : 0;
    const CRect rc = pControl->GetRect();
    CQTKRibbonGroup* pGroup = pControl->RibbonGroup;

    // A control with no group is a whole group placed on the quick-access toolbar; its size comes
    // from the paint manager's default drawing.
    if (!pGroup) {
        // A whole group placed on the quick-access toolbar.
        if (bDraw)
            DrawPicture(pDC, L"RIBBONGROUPQUICKACCESS", rc, nState, 3, kMargins2, TRUE,
                        IsControlInRibbonCaptionArea(pControl));
        return m_pPaintManager->DrawControlByType(pDC, pControl, bDraw);
    }

    if (bDraw) {
        const int nColor = GroupContextColor(pGroup);
        const CString strButton =
            nColor != 0 ? ContextPictureName(L"CONTEXTTAB%sGROUPBUTTON", nColor) : CString(L"RIBBONGROUPBUTTON");
        DrawPicture(pDC, strButton, rc, nState, 3, kMargins5, FALSE, FALSE);
    }

    CFont* pFont = m_pPaintManager->GetControlFont(pControl);
    HGDIOBJ hOldFont = pFont && pFont->m_hObject ? ::SelectObject(pDC->GetSafeHdc(), pFont->m_hObject) : nullptr;
    const int nTextHeight = TextHeight(pDC);
    // The button is always three control rows tall.
    const int nHeight = 3 * GetControlRowHeight();
    // The width is at least 42 scaled pixels or twice the text height less three. With 16-pixel
    // text that is max(42, 29) = 42.
    int nWidth = std::max(DpiScaleHorizontal(42), 2 * nTextHeight - DpiScaleHorizontal(3));

    if (bDraw) {
        CQTKImageManagerIcon* pIcon = pControl->GetImage(m_pPaintManager->DefaultIconSize(TRUE).cx);
        if (pIcon) {
            CSize szIcon = m_pPaintManager->m_bAutoIconSize ? m_pPaintManager->DefaultIconSize(TRUE)
                                                            : CSize(pIcon->GetWidth(), pIcon->GetHeight());
            szIcon = m_pPaintManager->FitControlIconSize(pIcon, szIcon.cx, szIcon.cy, pControl, rc.Width(),
                                                         rc.Height());
            CPoint ptIcon((rc.left + rc.right - szIcon.cx) / 2, rc.top + DpiScaleVertical(4));
            // A small icon would be lost on the large button: it sits on a backdrop of its own.
            if (szIcon.cx < DpiScaleHorizontal(20)) {
                CQTKResourceImage* pBackdrop = ResourceImage(L"RIBBONGROUPBUTTONICON");
                CSize szBackdrop = pBackdrop ? ScaledPartSize(pBackdrop, 1) : szIcon;
                // The backdrop leaves at least five scaled pixels around the icon on each side,
                // however small the picture.
                szBackdrop.cx = std::max<int>(szBackdrop.cx, szIcon.cx + 2 * DpiScaleHorizontal(5));
                szBackdrop.cy = std::max<int>(szBackdrop.cy, szIcon.cy + 2 * DpiScaleVertical(5));
                const CRect rcBackdrop(CPoint((rc.left + rc.right - szBackdrop.cx) / 2, rc.top + DpiScaleVertical(2)),
                                       szBackdrop);
                DrawPicture(pDC, L"RIBBONGROUPBUTTONICON", rcBackdrop, 0, 1, kNoMargins, FALSE, FALSE);
                ptIcon = CenteredRect(rcBackdrop, szIcon).TopLeft();
            }
            m_pPaintManager->DrawImage(pDC, ptIcon, szIcon, pIcon, pControl->GetSelected(), pControl->GetPressed(),
                                       pControl->ResolveEnabled(), FALSE, pControl->IsPopupOpen(), FALSE);
        }
        pDC->SetTextColor(m_pPaintManager->GetControlTextColor(pControl));
        CRect rcText = rc;
        // The caption's two lines end two pixels above the group's caption strip.
        rcText.bottom = rc.bottom - GroupCaptionHeight - DpiScaleVertical(2);
        rcText.top = rcText.bottom - 2 * nTextHeight;
        m_pPaintManager->DrawTwoLineCaption(pDC, pControl, rcText, TRUE, FALSE, TRUE);
    } else {
        const CSize szCaption = m_pPaintManager->DrawTwoLineCaption(pDC, pControl, rc, FALSE, FALSE, TRUE);
        // When measuring, the width grows to fit the caption plus five pixels.
        nWidth = std::max<int>(nWidth, szCaption.cx + 5);
    }
    if (hOldFont)
        ::SelectObject(pDC->GetSafeHdc(), hOldFont);
    return CSize(nWidth, nHeight);
}

BOOL CQTKRibbonThemeResource::DrawSegmentedGroupButton(CDC* pDC, CQTKControl* pControl)
{
    CQTKRibbonGroup* pGroup = pControl ? pControl->RibbonGroup : nullptr;
    // FALSE tells the caller to draw the control some other way: it is not in a grouping group, or
    // it is of type 4.
    if (!IsStyleIniLoaded() || !pGroup || !pGroup->ControlsGrouping || pControl->GetType() == 4)
        return FALSE;

    const BOOL bFirst = pControl->GetBeginGroup() || pControl->Wrap;
    CQTKControl* pNext = nullptr;
    CQTKControls* pControls = pControl->GetControls();
    // Hidden controls are skipped, so a segment ends at the last visible control.
    for (int i = pControl->GetIndex() + 1; pControls && i < pControls->GetCount(); ++i) {
        CQTKControl* pCandidate = pControls->ControlAt(i);
        if (pCandidate->IsVisible()) {
            pNext = pCandidate;
            break;
        }
    }
    // A button is last when no visible control follows, or when the next one starts a group or
    // wraps. A button that is both first and last gets the SINGLE picture.
    const BOOL bLast = !pNext || pNext->GetBeginGroup() || pNext->Wrap;
    LPCWSTR lpszPicture = bFirst ? (bLast ? L"TOOLBARBUTTONSSPECIALSINGLE" : L"TOOLBARBUTTONSSPECIALLEFT")
                                 : (bLast ? L"TOOLBARBUTTONSSPECIALRIGHT" : L"TOOLBARBUTTONSSPECIALCENTER");
    DrawPicture(pDC, lpszPicture, pControl->GetRect(), QTKSegmentedButtonPart(pControl), 5, kMargins2, TRUE, FALSE);
    return TRUE;
}

// Picks one of five parts. Disabled gives 1 for a keyboard state and 0 otherwise; an open popup
// gives 3; a checked, unpressed button gives 4 when selected and 3 otherwise. Pressed from the
// keyboard, or selected and pressed, gives 2; either one alone gives 1. For example, enabled,
// checked, selected and not pressed gives 4.
int QTKSegmentedButtonPart(CQTKControl* pControl)
{
    const int nSelected = pControl->GetSelected();
    const int nPressed = pControl->GetPressed();
    if (!pControl->ResolveEnabled())
        return IsKeyboardState(nSelected) ? 1 : 0;
    if (pControl->IsPopupOpen())
        return 3;
    if (pControl->ResolveChecked() && !nPressed)
        return nSelected ? 4 : 3;
    if (IsKeyboardState(nPressed))
        return 2;
    if (nSelected && nPressed)
        return 2;
    return (nSelected || nPressed) ? 1 : 0;
}

void CQTKRibbonThemeResource::FillGroupsArea(CDC* pDC, CQTKRibbonTab* pTab, CRect rcGroups)
{
    if (!IsStyleIniLoaded())
        return;
    const int nColor = pTab ? pTab->ContextColor : 0;
    if (nColor == 0) {
        DrawPicture(pDC, L"RIBBONGROUPS", rcGroups, 0, 1, kMargins8, FALSE, FALSE);
        return;
    }
    const CString strName = ContextPictureName(L"CONTEXTTAB%sCLIENT", nColor);
    CQTKResourceImage* pImage = ResourceImage(strName);
    // A context colour whose client picture is missing leaves the area undrawn, with no fallback
    // to the plain picture.
    if (!pImage)
        return;
    const RECT rcNarrow = {1, 8, 1, 8};
    // Pictures four pixels wide or narrower get one-pixel side margins, since two eight-pixel
    // margins would not fit in them.
    DrawPicture(pDC, strName, rcGroups, 0, 1, pImage->GetWidth() <= 4 ? rcNarrow : kMargins8, FALSE, FALSE);
}

void CQTKRibbonThemeResource::FillGroupPopupToolBar(CDC* pDC, CQTKRibbonGroup* pGroup, CQTKCommandBar*)
{
    if (!IsStyleIniLoaded() || !pGroup)
        return;
    pDC->SetBkMode(TRANSPARENT);
    const CRect rcGroup = pGroup->GetRect();
    // The face fill goes first, so a missing picture still leaves a solid background.
    pDC->FillSolidRect(rcGroup, RibbonFace);

    const int nColor = GroupContextColor(pGroup);
    CString strName = nColor != 0 ? ContextPictureName(L"CONTEXTTAB%sGROUPPOPUPBACKGROUND", nColor)
                                  : CString(L"RIBBONGROUPPOPUPBACKGROUND");
    CRect rc = rcGroup;
    // Without a popup-background picture, the groups-area picture is used instead, grown three
    // pixels each way.
    if (!ResourceImage(strName)) {
        strName = nColor != 0 ? ContextPictureName(L"CONTEXTTAB%sCLIENT", nColor) : CString(L"RIBBONGROUPS");
        rc.InflateRect(DpiScaleHorizontal(3), DpiScaleVertical(3));
    }
    CQTKResourceImage* pImage = ResourceImage(strName);
    if (!pImage)
        return;
    const RECT rcNarrow = {2, 8, 2, 8};
    // Pictures seven pixels wide or narrower get two-pixel side margins instead of eight.
    DrawPicture(pDC, strName, rc, 0, 1, pImage->GetWidth() <= 7 ? rcNarrow : kMargins8, FALSE, FALSE);
}

CSize CQTKRibbonThemeResource::DrawGroupOptionButton(CDC* pDC, CQTKControl* pOption, BOOL bDraw)
{
    if (bDraw && IsStyleIniLoaded()) {
        CQTKResourceImage* pImage = ResourceImage(L"RIBBONOPTIONBUTTON");
        if (pImage) {
            const int nPart = pOption->GetPressed() ? 2 : pOption->GetSelected() ? 1 : 0;
            const CRect rc = CenteredRect(pOption->GetRect(), ScaledPartSize(pImage, 4));
            DrawPicture(pDC, L"RIBBONOPTIONBUTTON", rc, nPart, 4, kNoMargins, TRUE, FALSE);
        }
    }
    // The group's caption strip is laid out around this size, whatever the picture.
    return CSize(DpiScaleHorizontal(15), DpiScaleVertical(14));
}

CSize CQTKRibbonThemeResource::GetGroupOptionButtonSize()
{
    CQTKResourceImage* pImage = IsStyleIniLoaded() ? ResourceImage(L"RIBBONOPTIONBUTTON") : nullptr;
    if (!pImage)
        return CSize(0, 0);
    // The size is that of part 0 of the four, unscaled; a style without the picture gives 0 by 0.
    const RECT rcPart = pImage->GetPartRect(0, 4);
    return CSize(rcPart.right - rcPart.left, rcPart.bottom - rcPart.top);
}

void CQTKRibbonThemeResource::DrawGroupsScrollButton(CDC* pDC, CQTKControl* pScroll, BOOL bLeft)
{
    if (!IsStyleIniLoaded())
        return;
    // The button and its glyph share one part: 2 pressed, 1 selected, 0 otherwise.
    const int nPart = pScroll->GetPressed() ? 2 : pScroll->GetSelected() ? 1 : 0;
    const RECT rcMargins = {4, 6, 3, 6};
    const CRect rc = pScroll->GetRect();
    LPCWSTR lpszButton = bLeft ? L"RIBBONGROUPSSCROLLLEFT" : L"RIBBONGROUPSSCROLLRIGHT";
    LPCWSTR lpszGlyph = bLeft ? L"RIBBONGROUPSSCROLLLEFTGLYPH" : L"RIBBONGROUPSSCROLLRIGHTGLYPH";
    // The button and glyph pictures are each optional and mirrored in right-to-left layouts; the
    // glyph is centred at its scaled part size.
    if (CQTKResourceImage* pButton = ResourceImage(lpszButton)) {
        pButton->EnableMirrorInRtl();
        DrawPicture(pDC, lpszButton, rc, nPart, 3, rcMargins, TRUE, FALSE);
    }
    if (CQTKResourceImage* pGlyph = ResourceImage(lpszGlyph)) {
        pGlyph->EnableMirrorInRtl();
        DrawPicture(pDC, lpszGlyph, CenteredRect(rc, ScaledPartSize(pGlyph, 3)), nPart, 3, kNoMargins, TRUE, FALSE);
    }
}
