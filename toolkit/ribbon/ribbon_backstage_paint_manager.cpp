// The backstage menu's metrics and keyboard tips. The metrics are kept at 96 dpi and scaled on the
// way out, so that a view that re-measures after a resolution change gets the new sizes.
#include "toolkit/ribbon/ribbon_backstage_paint_manager.h"

#include <algorithm>

#include "platform/gdi.h"
#include "toolkit/base/color_manager.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/commandbars/control.h"
#include "toolkit/themes/paint_manager.h"

// The metrics start from the in-class initialisers of the header.
CQTKRibbonBackstagePaintManager::CQTKRibbonBackstagePaintManager() = default;

CQTKRibbonBackstagePaintManager::~CQTKRibbonBackstagePaintManager() = default;

// The base class draws neither background nor items. The image theme overrides both.
void CQTKRibbonBackstagePaintManager::FillBackground(CDC*, CQTKRibbonBackstageView*) {}

void CQTKRibbonBackstagePaintManager::DrawControl(CDC*, CQTKRibbonBackstageView*, CQTKControl*) {}

// Each call scales the stored 96-dpi value afresh, so a changed field or a changed resolution
// shows at the next measurement without any cached state to clear.
int CQTKRibbonBackstagePaintManager::GetCommandHeight() { return DpiScaleVertical(m_nCommandHeight); }
int CQTKRibbonBackstagePaintManager::GetTabHeight() { return DpiScaleVertical(m_nTabHeight); }
int CQTKRibbonBackstagePaintManager::GetCommandMargin() { return DpiScaleHorizontal(m_nCommandMargin); }
int CQTKRibbonBackstagePaintManager::GetCommandGap() { return DpiScaleVertical(m_nCommandGap); }
int CQTKRibbonBackstagePaintManager::GetTabGap() { return DpiScaleVertical(m_nTabGap); }
int CQTKRibbonBackstagePaintManager::GetTextIndent() { return DpiScaleHorizontal(m_nTextIndent); }
int CQTKRibbonBackstagePaintManager::GetIconGap() { return DpiScaleHorizontal(m_nIconGap); }
int CQTKRibbonBackstagePaintManager::GetSeparatorHeight() { return DpiScaleVertical(m_nSeparatorHeight); }

// Example at 96 dpi: a 7 x 13 text gives max(16, 13) = 16 by max(15, 15) = 15, while a
// 20-pixel-wide text gives a width of 26.
CRect CQTKRibbonBackstagePaintManager::KeyboardTipRect(POINT origin, SIZE textSize)
{
    const int width = std::max(DpiScaleHorizontal(16), static_cast<int>(textSize.cx) + DpiScaleHorizontal(6));
    const int height = std::max(DpiScaleVertical(15), static_cast<int>(textSize.cy) + DpiScaleVertical(2));
    return CRect(origin.x, origin.y, origin.x + width, origin.y + height);
}

void CQTKRibbonBackstagePaintManager::DrawKeyboardTipBox(CDC* pDC, POINT origin, const CString& text, CFont* pFont,
                                                         COLORREF back, BOOL enabled)
{
    // The font is selected before measuring, so the box fits the text in the font it is drawn
    // with. Without a font, the DC's current one is used for both.
    CFont* oldFont = pFont ? pDC->SelectObject(pFont) : nullptr;
    SIZE extent = {0, 0};
    ::GetTextExtentPoint32W(pDC->GetSafeHdc(), text, text.GetLength(), &extent);
    CRect box = KeyboardTipRect(origin, extent);
    // Fill, then frame, then text: the frame uses one colour for both edges and lies over the
    // fill's border, and the text is drawn last, on top of both.
    pDC->FillSolidRect(box, back);
    const COLORREF frame = ::GetSysColor(COLOR_BTNSHADOW);
    pDC->Draw3dRect(box, frame, frame);
    // Transparent mode keeps DrawText from painting its own background over the fill.
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF oldColor = pDC->SetTextColor(GetIndexedColor(enabled ? COLOR_INFOTEXT : COLOR_GRAYTEXT));
    pDC->DrawText(text, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    pDC->SetTextColor(oldColor);
    pDC->SetBkMode(oldMode);
    if (oldFont)
        pDC->SelectObject(oldFont);
}

void CQTKRibbonBackstagePaintManager::DrawKeyboardTip(CDC* pDC, CQTKPaintManager* pPaintManager,
                                                      CQTKControl* pControl)
{
    // A null argument or an invisible control draws nothing.
    if (!pDC || !pPaintManager || !pControl || !pControl->IsVisible())
        return;
    const CRect rc = pControl->GetRect();
    // The box starts at the control's top-left corner, uses the command-bar paint manager's status
    // font, and is filled with that manager's COLOR_INFOBK colour.
    DrawKeyboardTipBox(pDC, rc.TopLeft(), pControl->ResolveKeyboardTip(), &pPaintManager->m_fntStatusFont,
                       pPaintManager->LookupColor(COLOR_INFOBK), pControl->ResolveEnabled());
}
