/*
 * Computes the base tab colour set and paints tab strips with it. RefreshColors must run first: it
 * refreshes the toolkit's indexed colours and fills every colour cell, and the fill and text
 * methods only read those cells. GetItemColor picks an item's face colour from its state, and
 * GetClientColor, FillClient and FillTab build on it. FillHeader and FillStateButton go through
 * FillGradient, which turns a colour pair into a gradient along the strip's position or draws a
 * pattern.
 */
#include "toolkit/tabs_frames/tab_color_set.h"

#include "toolkit/base/color_manager.h"
#include "toolkit/base/draw_helpers.h"
#include "toolkit/tabs_frames/tab_manager.h"

CQTKTabPaintManagerColorSet::CQTKTabPaintManagerColorSet() : m_pPaintManager(nullptr) {}

CQTKTabPaintManagerColorSet::~CQTKTabPaintManagerColorSet() {}

void CQTKTabPaintManagerColorSet::RefreshColors()
{
    // Runs before any lookup so that every GetIndexedColor call below reads current values.
    RefreshToolkitColors(FALSE);
    const auto c = [](int index) { return GetIndexedColor(index); };

    // Most cells get one indexed colour. Derived sets call this first and then overwrite what
    // differs.
    FrameBorder.SetStandardValue(c(16));
    HeaderFace.SetBaseColors(c(15), c(15), 0.5f);
    ControlFace.SetStandardValue(c(15));
    PaneFace.SetStandardValue(c(15));
    LightEdge.SetStandardValue(c(20));
    Text.SetStandardValue(c(18));
    TextSelected.SetStandardValue(c(18));
    TextSelectedHighlighted.SetStandardValue(c(18));
    TextHighlighted.SetStandardValue(RGB(0, 0, 128));
    TextDisabled.SetStandardValue(c(17));
    StateButtonFace.SetBaseColors(c(5), c(5), StateButtonFace.m_fGradientFactor);
    StateButtonBorder.SetBaseColors(c(13), c(13), StateButtonBorder.m_fGradientFactor);
    PageOutline.SetStandardValue(c(16));
    PageOutlineSelected.SetStandardValue(c(16));
    PageInnerLight.SetStandardValue(c(15));
    PageInnerShade.SetStandardValue(c(15));
    BevelLight.SetStandardValue(c(20));
    BevelShadow.SetStandardValue(c(16));
    BevelDarkShadow.SetStandardValue(c(21));
    ExcelSelectedEdge[0].SetStandardValue(c(18));
    ExcelSelectedEdge[1].SetStandardValue(c(16));
    ExcelSelectedEdge[2].SetStandardValue(c(18));
    // Slots 3 to 5 of the selected edges hold COLORREF(-1). The normal edges copy all six, then
    // override slots 3 and 4, so slot 5 of both stays -1.
    for (int i = 3; i < 6; ++i)
        ExcelSelectedEdge[i].SetStandardValue(COLORREF(-1));
    for (int i = 0; i < 6; ++i)
        ExcelNormalEdge[i] = ExcelSelectedEdge[i];
    ExcelNormalEdge[3].SetStandardValue(c(5));
    ExcelNormalEdge[4].SetStandardValue(c(16));
    ButtonSelected.SetStandardValue(c(15));
    ButtonNormal.SetStandardValue(c(15));
    ButtonSelectedHighlighted.SetStandardValue(c(15));
    ButtonHighlighted.SetStandardValue(c(15));
    ButtonPressed.SetStandardValue(c(15));
    SeparatorLight.SetStandardValue(c(20));
    TabClientBack.SetStandardValue(c(12));
    TabClientBorder.SetStandardValue(c(16));

    // Runs after the shared assignments so that appearance 7 alone changes the selected face.
    if (m_pPaintManager && m_pPaintManager->GetAppearanceId() == 7)
        ButtonSelected.SetStandardValue(c(5));
    // Copied last, so the auto-hide strip takes the header gradient set above.
    AutoHideFace = HeaderFace;
}

COLORREF CQTKTabPaintManagerColorSet::GetItemColor(CQTKTabManagerItem* pItem)
{
    // With per-item colours on, the item's own colour wins over every state, including selection.
    if (m_pPaintManager && m_pPaintManager->m_bItemColors)
        return pItem->GetColor();
    // Order matters: selection is tested before pressed and hot, so a selected hot tab still gets
    // a selected colour. In an inactive manager it takes ButtonSelectedHighlighted.
    if (pItem->IsSelected()) {
        CQTKTabManager* pTabManager = pItem->GetTabManager();
        if (pTabManager && !pTabManager->IsActive())
            return ButtonSelectedHighlighted;
        return ButtonSelected;
    }
    if (pItem->IsPressed())
        return ButtonPressed;
    if (pItem->IsHighlighted())
        return ButtonHighlighted;
    return ButtonNormal;
}

COLORREF CQTKTabPaintManagerColorSet::SetItemTextColor(CDC* pDC, CQTKTabManagerItem* pItem)
{
    COLORREF clr;
    CQTKTabManager* pTabManager = pItem->GetTabManager();
    // Disabled wins first. After that, an inactive manager gives every enabled item
    // TextSelectedHighlighted, selected or not. Returns the DC's previous text colour.
    if (!pItem->IsEnabled())
        clr = TextDisabled;
    else if (pTabManager && !pTabManager->IsActive())
        clr = TextSelectedHighlighted;
    else if (pItem->IsSelected())
        clr = TextSelected;
    else if (pItem->IsHighlighted())
        clr = TextHighlighted;
    else
        clr = Text;
    return pDC->SetTextColor(clr);
}

void CQTKTabPaintManagerColorSet::FillHeader(CDC* pDC, CRect rc, CQTKTabManager* pTabManager)
{
    const COLORREF face = GetIndexedColor(15);
    const COLORREF first = HeaderFace.clrLight;
    const COLORREF second = HeaderFace.clrDark;
    // Draws the parent's background only when both header colours equal indexed colour 15, a
    // manager is given and DrawParentBackground reports success. Otherwise the header gets the
    // gradient.
    if (first == second && first == face && pTabManager && pTabManager->DrawParentBackground(pDC, rc))
        return;
    FillGradient(pDC, rc, first, second, pTabManager ? pTabManager->GetPosition() : 0);
}

void CQTKTabPaintManagerColorSet::FillGradient(CDC* pDC, CRect rc, COLORREF clrFirst, COLORREF clrSecond,
                                               int nPosition)
{
    // COLORREF(-2) is a marker, not a colour. It selects an 8 x 8 monochrome pattern from
    // kChecker, drawn with indexed colours 15 and 20 as background and text colour.
    if (clrFirst == COLORREF(-2)) {
        static const WORD kChecker[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
        HBITMAP bitmap = ::CreateBitmap(8, 8, 1, 1, kChecker);
        HBRUSH brush = ::CreatePatternBrush(bitmap);
        const COLORREF oldBack = pDC->SetBkColor(GetIndexedColor(15));
        const COLORREF oldText = pDC->SetTextColor(GetIndexedColor(20));
        HGDIOBJ oldBrush = ::SelectObject(pDC->m_hDC, brush);
        // The DC's brush, background and text colour are put back, and the brush and bitmap are
        // deleted, before returning.
        pDC->PatBlt(rc.left, rc.top, rc.Width(), rc.Height(), PATCOPY);
        ::SelectObject(pDC->m_hDC, oldBrush);
        pDC->SetBkColor(oldBack);
        pDC->SetTextColor(oldText);
        ::DeleteObject(brush);
        ::DeleteObject(bitmap);
        return;
    }
    // The first colour always lies at the outer edge of the header.
    const BOOL forward = nPosition == QTKTabPositionTop || nPosition == QTKTabPositionLeft;
    // Left and right strips blend horizontally. Example: Bottom gives from = clrSecond and to =
    // clrFirst, blended vertically, so clrFirst ends at the bottom edge.
    const BOOL horizontal = nPosition == QTKTabPositionLeft || nPosition == QTKTabPositionRight;
    COLORREF from = forward ? clrFirst : clrSecond;
    COLORREF to = forward ? clrSecond : clrFirst;
    // The reverse flag swaps the ends after the position has oriented them.
    if (m_pPaintManager && m_pPaintManager->m_bReverseGradient)
        std::swap(from, to);
    CQTKDrawHelpers::FillGradientColors(pDC, &rc, from, to, horizontal);
}

COLORREF CQTKTabPaintManagerColorSet::GetClientColor(CQTKTabManager* pTabManager)
{
    CQTKTabManagerItem* pSelected = pTabManager ? pTabManager->GetSelectedItem() : nullptr;
    // With no manager or no selected item, the client takes ButtonSelected.
    return pSelected ? GetItemColor(pSelected) : static_cast<COLORREF>(ButtonSelected);
}

COLORREF CQTKTabPaintManagerColorSet::FillClient(CDC* pDC, CRect rc, CQTKTabManager* pTabManager)
{
    const COLORREF clr = GetClientColor(pTabManager);
    pDC->FillSolidRect(rc, clr);
    return clr;
}

void CQTKTabPaintManagerColorSet::FillStateButton(CDC* pDC, CRect rc, CQTKTabManagerItem* pItem)
{
    const int position = pItem->GetTabManager() ? pItem->GetTabManager()->GetPosition() : 0;
    // Only a selected button is filled and framed. Unselected buttons get just a 2-pixel separator
    // in FrameBorder and SeparatorLight.
    if (pItem->IsSelected()) {
        if (m_pPaintManager && m_pPaintManager->m_bItemColors)
            pDC->FillSolidRect(rc, GetItemColor(pItem));
        else
            FillGradient(pDC, rc, StateButtonFace.clrLight, StateButtonFace.clrDark, position);
        pDC->Draw3dRect(rc, StateButtonBorder.clrLight, StateButtonBorder.clrDark);
    } else if (position == QTKTabPositionLeft || position == QTKTabPositionRight) {
        // Side strips put the separator under the button. Example: rc (0,0)-(20,10) gives a strip
        // 16 wide and 2 high at (2,10).
        pDC->Draw3dRect(rc.left + 2, rc.bottom, rc.Width() - 4, 2, FrameBorder, SeparatorLight);
    } else {
        // Other positions put it to the right. Example: rc (0,0)-(40,20) gives a strip 2 wide at x
        // = 40, from y = 2 with height 16.
        pDC->Draw3dRect(rc.right, rc.top + 2, 2, rc.Height() - 4, FrameBorder, SeparatorLight);
    }
}

COLORREF CQTKTabPaintManagerColorSet::FillTab(CDC* pDC, CRect rc, CQTKTabManagerItem* pItem)
{
    const COLORREF clr = GetItemColor(pItem);
    pDC->FillSolidRect(rc, clr);
    return clr;
}

// The base set excludes nothing and reports no theme; themed sets override both.
void CQTKTabPaintManagerColorSet::ExcludeFrameCorner(CDC*, CRect, CQTKTabManager*) {}

BOOL CQTKTabPaintManagerColorSet::IsThemed() { return FALSE; }
