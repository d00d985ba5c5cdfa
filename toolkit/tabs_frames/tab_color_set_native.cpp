// The native colour set: tabs, pane and buttons from the system's visual style, with the default
// set's drawing whenever the style is not available.
#include "toolkit/tabs_frames/tab_color_set.h"

#include "toolkit/base/win_theme_wrapper.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/tabs_frames/tab_manager.h"

namespace
{
// Visual-style parts, states and properties of the "TAB" and "TOOLBAR" classes.
const int kTabPartTopItem = 5;
// FillTab uses the edge parts for the first tab and for an unselected last tab.
const int kTabPartTopItemLeftEdge = 6;
const int kTabPartTopItemRightEdge = 7;
const int kTabPartPane = 9;
const int kToolbarPartButton = 1;
const int kToolbarStateChecked = 5;
const int kToolbarStateHotChecked = 6;
const int kPropTextColor = 3803;
const int kPropFillColorHint = 3821;
} // namespace

// Row r of the target is row n-1-r of the source, each row count pixels wide, so the block is
// flipped top to bottom.
void FlipRowsPixels(int count, int n, const DWORD* from, DWORD* to)
{
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < count; ++c)
            to[r * count + c] = from[(n - 1 - r) * count + c];
}

// The source has count rows of n pixels, and its transpose is written back to front. With count 2
// and n 3, from[1] (row 0, column 1) lands at to[5 - 2] = to[3].
void TransposeReversePixels(int count, int n, const DWORD* from, DWORD* to)
{
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < count; ++k)
            to[count * n - 1 - (i * count + k)] = from[i + k * n];
}

// Source row j, column i becomes target row n-1-i, column j: a transpose with the rows reversed.
void TransposeRowsPixels(int count, int n, const DWORD* from, DWORD* to)
{
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < count; ++j)
            to[(n - 1 - i) * count + j] = from[j * n + i];
}

// Source row i, column j becomes target row j, column count-1-i: a transpose with the columns
// mirrored.
void TransposePixels(int count, int n, const DWORD* from, DWORD* to)
{
    for (int i = 0; i < count; ++i)
        for (int j = 0; j < n; ++j)
            to[j * count + (count - 1 - i)] = from[i * n + j];
}

CColorSetWinNative::CColorSetWinNative() : TabTheme(new CQTKWinThemeWrapper), ToolbarTheme(new CQTKWinThemeWrapper) {}

CColorSetWinNative::~CColorSetWinNative()
{
    TabTheme->CloseThemeData();
    ToolbarTheme->CloseThemeData();
    delete TabTheme;
    delete ToolbarTheme;
}

void CColorSetWinNative::RefreshColors()
{
    // The defaults are set first, so any colour the style cannot supply keeps its default value.
    CQTKTabColorSetDefault::RefreshColors();
    TabTheme->OpenThemeData(nullptr, L"TAB");
    // Text states 1, 2 and 3 match the states FillTab draws for plain, highlighted and selected
    // tabs.
    if (IsThemed()) {
        BevelLight.SetStandardValue(COLORREF(-1));
        BevelShadow.SetStandardValue(COLORREF(-1));
        BevelDarkShadow.SetStandardValue(COLORREF(-1));
        COLORREF clr;
        if (SUCCEEDED(TabTheme->GetThemeColor(kTabPartPane, 0, kPropFillColorHint, &clr)))
            PaneFace.SetStandardValue(clr);
        if (SUCCEEDED(TabTheme->GetThemeColor(kTabPartTopItem, 1, kPropTextColor, &clr)))
            Text.SetStandardValue(clr);
        if (SUCCEEDED(TabTheme->GetThemeColor(kTabPartTopItem, 3, kPropTextColor, &clr)))
            TextSelected.SetStandardValue(clr);
        // Copying Text first leaves highlighted text equal to normal text when the hot colour
        // lookup fails.
        TextHighlighted = Text;
        if (SUCCEEDED(TabTheme->GetThemeColor(kTabPartTopItem, 2, kPropTextColor, &clr)))
            TextHighlighted.SetStandardValue(clr);
        TextSelectedHighlighted = Text;
    }
    // The toolbar theme is opened whatever the tab theme's state, and the button drawing checks it
    // on its own.
    ToolbarTheme->OpenThemeData(nullptr, L"TOOLBAR");
}

BOOL CColorSetWinNative::IsThemed() { return TabTheme->IsThemedAndOpen(); }

COLORREF CColorSetWinNative::FillClient(CDC* pDC, CRect rc, CQTKTabManager* pTabManager)
{
    if (!IsThemed())
        return CQTKTabColorSetDefault::FillClient(pDC, rc, pTabManager);
    // Without a tab manager the position is 0 and no edge is widened.
    const int position = pTabManager ? pTabManager->GetPosition() : 0;
    if (position == QTKTabPositionBottom)
        rc.bottom += 1;
    else if (position == QTKTabPositionRight)
        rc.right += 1;
    TabTheme->DrawThemeBackground(pDC->m_hDC, kTabPartPane, 0, &rc, nullptr);
    return 0;
}

void CColorSetWinNative::FillStateButton(CDC* pDC, CRect rc, CQTKTabManagerItem* pItem)
{
    // Only selected items use the toolbar's checked look, hot-checked while highlighted; others
    // use the default drawing.
    if (ToolbarTheme->IsThemedAndOpen() && pItem->IsSelected()) {
        ToolbarTheme->DrawThemeBackground(pDC->m_hDC, kToolbarPartButton,
                                          pItem->IsHighlighted() ? kToolbarStateHotChecked : kToolbarStateChecked,
                                          &rc, nullptr);
        return;
    }
    CQTKTabColorSetDefault::FillStateButton(pDC, rc, pItem);
}

COLORREF CColorSetWinNative::FillTab(CDC* pDC, CRect rc, CQTKTabManagerItem* pItem)
{
    if (!IsThemed())
        return CQTKTabColorSetDefault::FillTab(pDC, rc, pItem);
    CQTKTabManager* pTabManager = pItem->GetTabManager();
    const int position = pTabManager ? pTabManager->GetPosition() : 0;
    const int last = pTabManager ? pTabManager->GetItemCount() - 1 : 0;
    // Index 0 takes the left-edge part even when it is also the last, and the last takes the
    // right-edge part only while unselected. With four tabs and index 3 unselected, index 3 gets
    // the right edge.
    int part = kTabPartTopItem;
    if (pItem->GetIndex() == 0)
        part = kTabPartTopItemLeftEdge;
    else if (pItem->GetIndex() == last && !pItem->IsSelected())
        part = kTabPartTopItemRightEdge;
    // Selection wins over highlight: 3 when selected, 2 when highlighted, 1 otherwise.
    const int state = pItem->IsSelected() ? 3 : pItem->IsHighlighted() ? 2 : 1;

    // A selected tab grows two pixels down on a top strip and one pixel right on a left strip.
    if (pItem->IsSelected()) {
        if (position == QTKTabPositionTop)
            rc.bottom += 2;
        else if (position == QTKTabPositionLeft)
            rc.right += 1;
    }
    QTKPixelCopyFunction copy = nullptr;
    switch (position) {
    case QTKTabPositionLeft:
        rc.left -= 1, rc.top -= 1, rc.bottom += 1;
        copy = &TransposeReversePixels;
        break;
    case QTKTabPositionBottom:
        rc.left -= 1, rc.right += 1, rc.bottom += 2;
        copy = &FlipRowsPixels;
        break;
    case QTKTabPositionRight:
        rc.right += 2, rc.top -= 1, rc.bottom += 1;
        copy = &TransposeRowsPixels;
        break;
    // Top and any unlisted position draw directly into the target DC.
    default:
        rc.left -= 1, rc.top -= 1, rc.right += 1;
        TabTheme->DrawThemeBackground(pDC->m_hDC, part, state, &rc, nullptr);
        return COLORREF(-1);
    }

    // The style only has top tabs: draw one into a bitmap and copy its pixels turned to the side.
    const int width = rc.Width(), height = rc.Height();
    if (width <= 0 || height <= 0)
        return COLORREF(-1);
    // Left and right strips draw the top-style tab into a source with width and height swapped,
    // and the copy function turns it into the target's shape.
    const BOOL exchange = position == QTKTabPositionLeft || position == QTKTabPositionRight;
    const int srcWidth = exchange ? height : width;
    const int srcHeight = exchange ? width : height;
    BYTE* srcBits = nullptr;
    BYTE* dstBits = nullptr;
    HBITMAP src = CQTKImageManager::Create32BitDIBSection(pDC->m_hDC, srcWidth, srcHeight, &srcBits);
    HBITMAP dst = CQTKImageManager::Create32BitDIBSection(pDC->m_hDC, width, height, &dstBits);
    if (src && dst && srcBits && dstBits) {
        HDC memDC = ::CreateCompatibleDC(pDC->m_hDC);
        HGDIOBJ old = ::SelectObject(memDC, src);
        RECT rcSrc = {0, 0, srcWidth, srcHeight};
        // The source is filled with indexed colour 15 first, so pixels the theme part leaves
        // unpainted have a defined colour.
        const COLORREF face = GetIndexedColor(15);
        HBRUSH brush = ::CreateSolidBrush(face);
        ::FillRect(memDC, &rcSrc, brush);
        ::DeleteObject(brush);
        TabTheme->DrawThemeBackground(memDC, part, state, &rcSrc, nullptr);
        ::GdiFlush();
        copy(width, height, reinterpret_cast<const DWORD*>(srcBits), reinterpret_cast<DWORD*>(dstBits));
        ::SelectObject(memDC, old);
        ::DeleteDC(memDC);
        ::DrawStateW(pDC->m_hDC, nullptr, nullptr, reinterpret_cast<LPARAM>(dst), 0, rc.left, rc.top, width, height,
                     DST_BITMAP);
    }
    // Whichever bitmap was created is deleted, even when the other failed and nothing was drawn.
    if (src)
        ::DeleteObject(src);
    if (dst)
        ::DeleteObject(dst);
    return COLORREF(-1);
}

void CColorSetWinNative::ExcludeFrameCorner(CDC* pDC, CRect rc, CQTKTabManager* pTabManager)
{
    // The tab theme and an appearance are needed to find the client area; otherwise nothing is
    // clipped.
    if (!IsThemed() || !m_pPaintManager || !m_pPaintManager->GetAppearance())
        return;
    const CRect client = m_pPaintManager->GetAppearance()->GetClientArea(rc, pTabManager);
    // One pixel is clipped: the client's top-left by default, column client.left at row
    // client.bottom - 2 for a bottom strip, and row client.top at column client.right - 2 for a
    // right strip.
    int x = client.left, y = client.top;
    switch (pTabManager->GetPosition()) {
    case QTKTabPositionBottom:
        y = client.bottom - 2;
        break;
    case QTKTabPositionRight:
        x = client.right - 2;
        break;
    default:
        break;
    }
    pDC->ExcludeClipRect(x, y, x + 1, y + 1);
}

void CColorSetWinNative::DrawNavigateButton(CDC* pDC, CQTKTabManagerNavigateButton* pButton, CRect& rc)
{
    if (!ToolbarTheme->IsThemedAndOpen()) {
        CQTKTabColorSetDefault::DrawNavigateButton(pDC, pButton, rc);
        return;
    }
    // A disabled button gets no background, but its symbol is still drawn with the enabled flag
    // passed on.
    if (pButton->IsEnabled()) {
        const int state = pButton->IsPressed() ? 3 : pButton->IsHighlighted() ? 2 : 1;
        ToolbarTheme->DrawThemeBackground(pDC->m_hDC, kToolbarPartButton, state, &rc, nullptr);
    }
    // The symbol takes ActiveFilesGlyph unless it is COLORREF(-1), and then falls back to indexed
    // colour 18, set here as the text colour.
    pDC->SetTextColor(GetIndexedColor(18));
    const COLORREF glyph = ActiveFilesGlyph;
    pButton->DrawSymbol(pDC, rc.left, rc.top, rc.right, rc.bottom,
                        glyph == COLORREF(-1) ? pDC->GetTextColor() : glyph, pButton->IsEnabled());
}
