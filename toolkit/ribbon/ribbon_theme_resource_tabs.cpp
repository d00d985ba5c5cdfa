// The tab row of the image ribbon theme: tab backgrounds by state, the contextual tab runs behind
// the tabs and the coloured headers above them.
#include "toolkit/ribbon/ribbon_theme_resource.h"

#include <algorithm>
#include <cwchar>

#include "toolkit/base/dpi_scaler.h"
#include "toolkit/images/resource_images.h"
#include "toolkit/ribbon/ribbon_bar.h"
#include "toolkit/ribbon/ribbon_control_tab.h"
#include "toolkit/ribbon/ribbon_tab.h"
#include "toolkit/ribbon/ribbon_theme_resource_draw.h"
#include "toolkit/tabs_frames/command_bars_frame_hook.h"
#include "toolkit/tabs_frames/tab_paint_manager.h"

using namespace ribbon_resource;

namespace
{
// Captions are centred on one line, an ampersand is drawn as itself rather than as a mnemonic, and
// a caption wider than its header ends in an ellipsis.
const UINT kHeaderTextFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;
}  // namespace

// Selected and hot start from the raw state, focused means selected while the strip has focus, and
// pressed is copied. Example: on an expanded ribbon, a selected tab whose strip has focus gives
// selected and focused. On a minimised ribbon with no popup open, the same tab with the control
// tab selected comes out hot only, because selected and focused are cleared.
QTKRibbonTabLook QTKRibbonTabLookOf(const QTKRibbonTabState& state)
{
    QTKRibbonTabLook look = {state.bSelected, state.bHot, state.bSelected && state.bStripFocused, state.bPressed};
    if (state.bMinimized) {
        // While a minimised ribbon's popup is open, the selection still shows, but neither hover
        // nor focus lights it.
        if (state.bPopupOpen) {
            look.bHot = look.bFocused = FALSE;
        } else {
            // The strip of a minimised ribbon shows no page: the selection is only a keyboard
            // place, lit as hot while the keyboard is on it. The pointer still lights the tab it
            // is over, as on an expanded ribbon.
            look.bHot = look.bHot || (state.bControlSelected && look.bFocused);
            look.bSelected = look.bFocused = FALSE;
        }
    }
    // With the backstage open no tab shows as selected, while hot and focused keep their values.
    if (state.bBackstageOpen)
        look.bSelected = FALSE;
    return look;
}

// Returns the picture name, the part to draw and how many parts the picture is cut into. A plain
// tab uses six RIBBONTAB parts: selected gives 5 when focused, 4 when hot and 3 otherwise;
// unselected gives 2 when pressed and 1 when hot.
QTKRibbonTabPicture QTKRibbonTabPictureOf(const QTKRibbonTabLook& look, int nContextColor, int nContextHeight)
{
    // The default has no name, so a tab that is neither selected nor hot draws no background at
    // all.
    QTKRibbonTabPicture picture = {nullptr, 0, 6};
    if (!look.bSelected && !look.bHot)
        return picture;
    if (nContextColor == 0) {
        picture.lpszName = L"RIBBONTAB";
        picture.nPart = look.bSelected ? (look.bFocused ? 5 : look.bHot ? 4 : 3) : (look.bPressed ? 2 : look.bHot ? 1 : 0);
        return picture;
    }
    // A contextual picture under 70 pixels holds three parts, a taller one five.
    if (nContextHeight > 0 && nContextHeight < 70) {
        picture = {L"CONTEXTTAB%s", look.bSelected ? (look.bFocused ? 2 : 1) : 0, 3};
        return picture;
    }
    // Here the picture is at least 70 pixels high or has no known height. An unselected tab takes
    // part 1 of five when hot and part 0 otherwise.
    if (!look.bSelected) {
        picture = {L"CONTEXTTAB%s", look.bHot ? 1 : 0, 5};
        return picture;
    }
    // A selected contextual tab that is focused or hot, or whose picture height is unknown, is
    // drawn with the plain RIBBONTAB picture, part 5 of six.
    if (look.bFocused || look.bHot || nContextHeight <= 0) {
        picture = {L"RIBBONTAB", 5, 6};
        return picture;
    }
    // The only case left is a selected, unfocused, unhovered contextual tab with a tall picture.
    picture = {L"CONTEXTTAB%s", 3, 5};
    return picture;
}

// Nothing is drawn until the style ini is loaded. State is gathered from the tab manager and the
// ribbon, turned into a look and then into a picture part. After the background come the separator
// of a truncated tab and the edge lines of a context run, so they sit on top of it.
void CQTKRibbonThemeResource::DrawRibbonTab(CDC* pDC, CQTKRibbonTab* pTab)
{
    if (!IsStyleIniLoaded() || !pTab)
        return;
    CQTKTabManager* pManager = pTab->GetTabManager();
    CRect rc = pTab->GetRect();
    // The rectangle is adjusted by the given amounts for the strip's position, which is taken as 0
    // when the tab has no manager.
    CQTKTabPaintManager::InflateRectByPosition(rc, 0, 1, -1, -1, pManager ? pManager->GetPosition() : 0);

    // Zero-initialising means a tab with no manager or no ribbon counts as idle, expanded, without
    // popup and without backstage.
    QTKRibbonTabState state = {};
    state.bSelected = pManager && pManager->GetSelectedItem() == pTab;
    state.bHot = pManager && pManager->GetHighlightedItem() == pTab;
    state.bPressed = pManager && pManager->GetPressedItem() == pTab;
    state.bStripFocused = pManager && pManager->HasFocus();
    if (CQTKRibbonBar* pRibbon = pTab->GetRibbonBar()) {
        CQTKRibbonControlTab* pControlTab = pRibbon->GetControlTab();
        state.bMinimized = pRibbon->IsRibbonMinimized();
        state.bPopupOpen = pControlTab && pControlTab->IsTabPopupTracking();
        state.bControlSelected = pControlTab && pControlTab->GetSelected();
        state.bBackstageOpen = pRibbon->IsBackstageOpen();
    }
    const QTKRibbonTabLook look = QTKRibbonTabLookOf(state);

    // The contextual picture is looked up before a part is chosen, because QTKRibbonTabPictureOf
    // picks the part layout by its height. A missing image leaves the height at 0.
    int nContextHeight = 0;
    const CString strContext = ContextPictureName(L"CONTEXTTAB%s", pTab->ContextColor);
    if (pTab->ContextColor != 0) {
        CQTKResourceImage* pContext = ResourceImage(strContext);
        nContextHeight = pContext ? pContext->GetHeight() : 0;
    }
    const QTKRibbonTabPicture picture = QTKRibbonTabPictureOf(look, pTab->ContextColor, nContextHeight);
    if (picture.lpszName) {
        // The picture name is either the literal RIBBONTAB or the CONTEXTTAB%s pattern. In the
        // second case strContext, already filled with this tab's colour, is drawn instead of the
        // pattern.
        const BOOL bRibbonTab = std::wcscmp(picture.lpszName, L"RIBBONTAB") == 0;
        DrawPicture(pDC, bRibbonTab ? CString(L"RIBBONTAB") : strContext, rc, picture.nPart, picture.nParts, kMargins5,
                    bRibbonTab && pTab->ContextColor == 0, FALSE);
    }

    // A truncated tab gets a separator just past its right edge, as wide as the separator image
    // scaled for DPI and ending one pixel above the tab's bottom.
    if (pTab->IsTruncated()) {
        if (CQTKResourceImage* pSeparator = ResourceImage(L"RIBBONTABSEPARATOR")) {
            const int cx = DpiScaleHorizontal(pSeparator->GetWidth());
            DrawPicture(pDC, L"RIBBONTABSEPARATOR", CRect(rc.right, rc.top, rc.right + cx, rc.bottom - 1), 0, 1,
                        kNoMargins, FALSE, FALSE);
        }
    }

    // Only a tab with a context colour asks for its header. One-pixel lines mark the left edge of
    // the run's first tab and the right edge of its last, so a run of a single tab gets both.
    CQTKRibbonTabContextHeader* pHeader = pTab->ContextColor != 0 ? pTab->GetContextHeader() : nullptr;
    if (pHeader) {
        if (pHeader->m_pFirstTab == pTab)
            DrawPicture(pDC, L"CONTEXTTABSEPARATOR", CRect(rc.left, rc.top, rc.left + 1, rc.bottom - 1), 0, 1,
                        kNoMargins, FALSE, FALSE);
        if (pHeader->m_pLastTab == pTab)
            DrawPicture(pDC, L"CONTEXTTABSEPARATOR", CRect(rc.right - 1, rc.top, rc.right, rc.bottom - 1), 0, 1,
                        kNoMargins, FALSE, FALSE);
    }
}

// Paints each contextual run's background behind the tabs. It spans from the left of the run's
// first tab to the right of its last, and from the row's top to the last tab's bottom. Headers
// with colour 0 or without both end tabs are skipped.
void CQTKRibbonThemeResource::FillTabRow(CDC* pDC, CQTKRibbonBar* pRibbonBar, CRect rc)
{
    if (!IsStyleIniLoaded() || !pRibbonBar || !pRibbonBar->m_pContextHeaders)
        return;
    CQTKRibbonTabContextHeaders* pHeaders = pRibbonBar->m_pContextHeaders;
    const RECT rcMargins = {2, 2, 2, 2};
    for (int i = 0; i < pHeaders->GetSize(); ++i) {
        CQTKRibbonTabContextHeader* pHeader = pHeaders->GetAt(i);
        if (pHeader->m_nColor == 0 || !pHeader->m_pFirstTab || !pHeader->m_pLastTab)
            continue;
        const CRect rcRun(pHeader->m_pFirstTab->GetRect().left, rc.top, pHeader->m_pLastTab->GetRect().right,
                          pHeader->m_pLastTab->GetRect().bottom);
        DrawPicture(pDC, ContextPictureName(L"CONTEXTTAB%sBACKGROUND", pHeader->m_nColor), rcRun, 0, 1, rcMargins,
                    FALSE, FALSE);
    }
}

// Each header's coloured picture is drawn over its rectangle with its caption on top, in the tab
// paint manager's normal font and text colour when these exist.
void CQTKRibbonThemeResource::DrawContextHeaders(CDC* pDC, CQTKRibbonBar* pRibbonBar,
                                                 CQTKRibbonTabContextHeaders* pHeaders)
{
    if (!IsStyleIniLoaded() || !pHeaders)
        return;
    CQTKCommandBarsFrameHook* pHook = pRibbonBar ? pRibbonBar->FrameHook() : nullptr;
    const BOOL bOnGlass = pRibbonBar && pRibbonBar->IsFrameHookEnabled();
    // Captions move down by the frame's top border less two pixels. Without a frame hook they move
    // up by two.
    const int nTopOffset = (pHook ? pHook->QueryFrameBorders().top : 0) - 2;

    HGDIOBJ hOldFont = nullptr;
    HFONT hFont = m_pTabPaintManager ? static_cast<HFONT>(m_pTabPaintManager->m_fntNormal) : nullptr;
    // The previous font is remembered only when a font was selected, so it is restored only in
    // that case.
    if (hFont)
        hOldFont = ::SelectObject(pDC->GetSafeHdc(), hFont);
    pDC->SetBkMode(TRANSPARENT);
    CQTKTabPaintManagerColorSet* pColorSet = m_pTabPaintManager ? m_pTabPaintManager->GetColorSet() : nullptr;
    if (pColorSet)
        pDC->SetTextColor(pColorSet->Text);

    const RECT rcMargins = {2, 4, 2, 2};
    for (int i = 0; i < pHeaders->GetSize(); ++i) {
        CQTKRibbonTabContextHeader* pHeader = pHeaders->GetAt(i);
        // The style ends the run of headers at the first colour it has no picture for.
        if (!DrawPicture(pDC, ContextPictureName(L"CONTEXTTAB%sHEADER", pHeader->m_nColor), pHeader->m_rcRect, 0, 1,
                         rcMargins, FALSE, FALSE))
            break;
        CRect rcText = pHeader->m_rcRect;
        rcText.top += nTopOffset;
        if (bOnGlass) {
            // On glass the caption is centred by hand: its width is capped at the header width
            // less 10, and the left edge moves to centre it. Example: a 200-pixel header with a
            // 250-pixel caption gives cxText 190 and a left edge 95 pixels left of the centre.
            const int cxText = std::min<int>(pDC->GetTextExtent(pHeader->m_strCaption).cx, rcText.Width() - 10);
            rcText.left = rcText.CenterPoint().x - cxText / 2;
            DrawCaptionTextOnGlass(pDC, rcText, pHeader->m_strCaption, pRibbonBar->ResolveSiteWindow(),
                                   pRibbonBar->FrameHookActiveFlag());
        } else {
            pDC->DrawText(pHeader->m_strCaption, &rcText, kHeaderTextFormat);
        }
    }
    if (hOldFont)
        ::SelectObject(pDC->GetSafeHdc(), hOldFont);
}
