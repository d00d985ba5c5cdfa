// The list controls of the application button's popup: a caption line and items drawn in the list
// manner, and the item with a pin.
#include <vector>

#include "platform/window.h"
#include "toolkit/base/display_facts.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/registrations.h"
#include "toolkit/base/resource_manager.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/target_reference.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/ribbon/ribbon_paint_manager.h"
#include "toolkit/ribbon/ribbon_system_popup.h"
#include "toolkit/themes/paint_manager.h"

QTK_IMPLEMENT_SERIAL(CQTKRibbonControlSystemPopupBarListCaption, CQTKControl, QTK_SERIAL_SCHEMA)
QTK_IMPLEMENT_SERIAL(CQTKRibbonControlSystemPopupBarListItem, CQTKControlButton, QTK_SERIAL_SCHEMA)
QTK_IMPLEMENT_SERIAL(CQTKRibbonControlSystemPopupBarPinableListItem, CQTKRibbonControlSystemPopupBarListItem,
                     QTK_SERIAL_SCHEMA)

namespace
{
// Selects a font into a DC for the scope of a drawing step.
class ScopedFont
{
public:
    // The font is selected only when one is given and has a GDI handle; the handle SelectObject
    // returns is kept so the destructor can put the previous font back.
    ScopedFont(CDC* pDC, CFont* pFont)
        : m_hDC(pDC->m_hDC), m_hOld(pFont && pFont->m_hObject ? ::SelectObject(m_hDC, pFont->m_hObject) : nullptr)
    {
    }
    ~ScopedFont()
    {
        // A null handle means nothing was selected (no font, or SelectObject failed), so there is
        // nothing to restore.
        if (m_hOld)
            ::SelectObject(m_hDC, m_hOld);
    }
    ScopedFont(const ScopedFont&) = delete;
    ScopedFont& operator=(const ScopedFont&) = delete;

private:
    HDC m_hDC;
    HGDIOBJ m_hOld;
};

// The text colour and a transparent background for the scope of a drawing step.
class ScopedText
{
public:
    // Both old values are taken in the initialiser, before any drawing, so the destructor returns
    // the DC to its state on entry even when a drawing step returns early.
    ScopedText(CDC* pDC, COLORREF clr)
        : m_hDC(pDC->m_hDC), m_clrOld(::SetTextColor(m_hDC, clr)), m_nOldMode(::SetBkMode(m_hDC, TRANSPARENT))
    {
    }
    ~ScopedText()
    {
        ::SetTextColor(m_hDC, m_clrOld);
        ::SetBkMode(m_hDC, m_nOldMode);
    }
    ScopedText(const ScopedText&) = delete;
    ScopedText& operator=(const ScopedText&) = delete;

private:
    HDC m_hDC;
    COLORREF m_clrOld;
    int m_nOldMode;
};

// The type of the bar the control sits in, passed to the paint manager's font and rectangle
// choices; 0 for a control without a parent.
int ControlBarType(CQTKControl* pControl)
{
    return pControl->GetParent() ? pControl->GetParent()->GetType() : 0;
}

// As ControlBarType, for the bar's position; 0 without a parent.
int ControlBarPosition(CQTKControl* pControl)
{
    return pControl->GetParent() ? pControl->GetParent()->GetPosition() : 0;
}
} // namespace

CQTKRibbonControlSystemPopupBarListCaption::CQTKRibbonControlSystemPopupBarListCaption()
{
    Flags = 0x9A;
    // The size is scaled once here and MeasureSize returns it unchanged, so an existing caption
    // keeps it even if the DPI scaling changes later.
    Width = DpiScaleHorizontal(300);
    Height = DpiScaleVertical(27);
}

CSize CQTKRibbonControlSystemPopupBarListCaption::MeasureSize(CDC*)
{
    return CSize(Width, Height);
}

void CQTKRibbonControlSystemPopupBarListCaption::Draw(CDC* pDC)
{
    CQTKPaintManager* pPaintManager = ResolvePaintManager();
    if (!pPaintManager)
        return;
    ScopedFont font(pDC, pPaintManager->ChooseControlFont(Type, ControlBarType(this), FALSE, TRUE));
    ScopedText text(pDC, pPaintManager->GetControlTextColor(this));
    // The text sits 7 in from the left and 4 below the top, and stops 5 above the bottom, which
    // leaves the lowest rows for the two edge lines drawn next.
    CRect rcText(Rect.left + DpiScaleHorizontal(7), Rect.top + DpiScaleVertical(4), Rect.right,
                 Rect.bottom - DpiScaleVertical(5));
    pDC->DrawText(GetCaption(), rcText, DT_SINGLELINE);

    // The edge lines need the ribbon paint manager's colours, so under a look without one the
    // caption draws only its text.
    CQTKRibbonPaintManager* pRibbonPaintManager = Parent ? Parent->RibbonPaintManager() : nullptr;
    if (pRibbonPaintManager) {
        // Shadow and highlight fall on consecutive rows, 6 and 5 above the bottom: at 100% scaling
        // on a 27-high caption these are rows 21 and 22 counted from its top.
        CQTKPaintManager::DrawHorizontalLine(pDC, Rect.left, Rect.bottom - DpiScaleVertical(6), Rect.right,
                                             pRibbonPaintManager->RecentFileListEdgeShadow);
        CQTKPaintManager::DrawHorizontalLine(pDC, Rect.left, Rect.bottom - DpiScaleVertical(5), Rect.right,
                                             pRibbonPaintManager->RecentFileListEdgeHighLight);
    }
}

CQTKControl* CQTKRibbonControlSystemPopupBarListCaption::Clone(BOOL bRecursive)
{
    CQTKRibbonControlSystemPopupBarListCaption* pClone = new CQTKRibbonControlSystemPopupBarListCaption();
    pClone->Copy(this, bRecursive);
    return pClone;
}

// ---------------------------------------------------------------------------------------------

CQTKRibbonControlSystemPopupBarListItem::CQTKRibbonControlSystemPopupBarListItem() : m_bNumbered(FALSE)
{
    Width = DpiScaleHorizontal(300);
    Height = DpiScaleVertical(21);
}

CQTKRibbonControlSystemPopupBarListItem::~CQTKRibbonControlSystemPopupBarListItem() = default;

CSize CQTKRibbonControlSystemPopupBarListItem::MeasureSize(CDC*)
{
    return CSize(Width, Height);
}

void CQTKRibbonControlSystemPopupBarListItem::Draw(CDC* pDC)
{
    CQTKPaintManager* pPaintManager = ResolvePaintManager();
    if (!pPaintManager)
        return;
    // The paint manager draws the entry's background first, and the text colour it reports for
    // this control is then set for the caption.
    pPaintManager->DrawControlEntry(pDC, this);
    ScopedText text(pDC, pPaintManager->GetControlTextColor(this));
    DrawIconNumberAndCaption(pDC, CRect(Rect.left + DpiScaleHorizontal(7), Rect.top, Rect.right, Rect.bottom));
}

void CQTKRibbonControlSystemPopupBarListItem::DrawIconNumberAndCaption(CDC* pDC, CRect rcText)
{
    CQTKPaintManager* pPaintManager = ResolvePaintManager();
    // Without a paint manager no font is selected, and the caption uses whatever font the DC
    // already holds.
    ScopedFont font(pDC, pPaintManager ? pPaintManager->GetControlFont(this) : nullptr);

    CQTKImageManager* pImages = ResolveImageManager();
    // An icon id of 0 or below means no icon; the image is asked for at 16 pixels.
    CQTKImageManagerIcon* pIcon = (GetIconId() > 0 && pImages) ? pImages->GetImage(GetIconId(), 16) : nullptr;
    if (pIcon && pPaintManager) {
        const CSize szIcon = pPaintManager->FitControlIconSize(pIcon, 16, 16, this, Rect.Width(), Rect.Height());
        // The icon is centred vertically: for a 21-high row and a 16-high icon its top lands (0 +
        // 21 - 16) / 2 = 2 pixels below rcText.top. The text then starts after the icon plus a
        // 4-pixel gap.
        pIcon->DrawNormalScaled(pDC, rcText.left, (rcText.top + rcText.bottom - szIcon.cy) / 2, szIcon.cx, szIcon.cy);
        rcText.left += szIcon.cx + DpiScaleHorizontal(4);
    }

    CString strCaption = GetCaption();
    if (m_bNumbered) {
        // Only captions of the form "&N rest" split: FormatCaption builds "&3 Report.docx" for the
        // third file, whose "&3" is drawn here with the digit underlined as a mnemonic, while
        // "Report.docx" is kept for the text column. Entries from ten on have no prefix and draw
        // no number.
        if (strCaption.GetLength() > 2 && strCaption[0] == L'&' && strCaption[2] == L' ') {
            CRect rcNumber = rcText;
            pDC->DrawText(strCaption.Left(2), rcNumber, DT_SINGLELINE | DT_VCENTER);
            strCaption = strCaption.Mid(3);
        }
        // Names of numbered items start in one column, whether or not theirs has a number.
        SIZE szDigit = {0, 0};
        ::GetTextExtentPoint32W(pDC->m_hDC, L"0", 1, &szDigit);
        // The column is the width of one "0" in the font selected above, plus 7, so each
        // single-digit number fits and every numbered caption starts at the same x.
        rcText.left += szDigit.cx + DpiScaleHorizontal(7);
    }
    pDC->DrawText(strCaption, rcText, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
}

CQTKControl* CQTKRibbonControlSystemPopupBarListItem::Clone(BOOL bRecursive)
{
    CQTKRibbonControlSystemPopupBarListItem* pClone = new CQTKRibbonControlSystemPopupBarListItem();
    pClone->Copy(this, bRecursive);
    return pClone;
}

void CQTKRibbonControlSystemPopupBarListItem::Copy(CQTKControl* pSource, BOOL bRecursive)
{
    CQTKControlButton::Copy(pSource, bRecursive);
    // A source of another class leaves m_bNumbered as this object's constructor set it.
    if (auto* pItem = DYNAMIC_DOWNCAST(CQTKRibbonControlSystemPopupBarListItem, pSource))
        m_bNumbered = pItem->m_bNumbered;
}

// ---------------------------------------------------------------------------------------------

CQTKRibbonControlSystemPopupBarPinableListItem::CQTKRibbonControlSystemPopupBarPinableListItem()
    : m_pPinImages(new CQTKImageManager())
{
    // The pictures come from the toolkit's resources, else the application's; a missing one
    // leaves that pin undrawn.
    HMODULE hModule = ToolkitResourceModule();
    if (!hModule)
        hModule = ApplicationResourceModule();
    const int nWidth = DpiScaleHorizontal(16);
    // Each picture is registered under the command id that Draw later asks for, at the same
    // DPI-scaled 16-pixel width.
    m_pPinImages->SetVectorIconFromResourceId(hModule, L"RT_XAML", QTK_IDR_RIBBON_PIN_PINNED, QTK_ID_RIBBON_PIN_PINNED,
                                              nWidth, 0);
    m_pPinImages->SetVectorIconFromResourceId(hModule, L"RT_XAML", QTK_IDR_RIBBON_PIN_UNPINNED,
                                              QTK_ID_RIBBON_PIN_UNPINNED, nWidth, 0);
}

CQTKRibbonControlSystemPopupBarPinableListItem::~CQTKRibbonControlSystemPopupBarPinableListItem()
{
    // The image manager made in the constructor is dropped through its reference release, not
    // deleted.
    if (m_pPinImages)
        m_pPinImages->InternalRelease();
}

CSize CQTKRibbonControlSystemPopupBarPinableListItem::MeasureSize(CDC*)
{
    return CSize(Width, Height);
}

CRect CQTKRibbonControlSystemPopupBarPinableListItem::GetPinRect() const
{
    // The strip covers the item's full height, in the same coordinates as Rect, which are the
    // coordinates that OnClick, OnLButtonUp and OnMouseMove test against it.
    return CRect(Rect.right - DpiScaleHorizontal(28), Rect.top, Rect.right, Rect.bottom);
}

BOOL CQTKRibbonControlSystemPopupBarPinableListItem::IsCursorOverPin() const
{
    // Without a parent window there is no client space to map the cursor into, so the pin counts
    // as not hovered.
    if (!Parent || !Parent->GetSafeHwnd())
        return FALSE;
    // The live cursor position is mapped into the parent's client space, where Rect lives, so the
    // test works outside a mouse message, as SetSelected needs.
    POINT pt;
    ::GetCursorPos(&pt);
    ::ScreenToClient(Parent->GetSafeHwnd(), &pt);
    return GetPinRect().PtInRect(pt);
}

void CQTKRibbonControlSystemPopupBarPinableListItem::Draw(CDC* pDC)
{
    CQTKPaintManager* pPaintManager = ResolvePaintManager();
    if (!pPaintManager)
        return;
    CRect rcBack = Rect;
    // In the pin state the background stops where the pin strip begins, so the text part shows
    // highlighted while the pin does not.
    if (Selected == QTK_RIBBON_SELECTED_PIN)
        rcBack.right = GetPinRect().left;
    pPaintManager->DrawRectangle(pDC, rcBack, Selected != 0, Pressed != 0, ResolveEnabled(), FALSE, FALSE,
                                 ControlBarType(this), ControlBarPosition(this));
    ScopedText text(pDC, pPaintManager->GetControlTextColor(this));
    // The text area ends 28 before the right edge, so a long caption ends in an ellipsis before
    // the pin rather than running under it.
    DrawIconNumberAndCaption(pDC, CRect(Rect.left + DpiScaleHorizontal(7), Rect.top,
                                        Rect.right - DpiScaleHorizontal(28), Rect.bottom));

    // The check state picks the picture: a checked item shows the pinned one.
    const int nPin = ResolveChecked() ? QTK_ID_RIBBON_PIN_PINNED : QTK_ID_RIBBON_PIN_UNPINNED;
    CQTKImageManagerIcon* pPin = m_pPinImages ? m_pPinImages->GetImage(nPin, DpiScaleHorizontal(16)) : nullptr;
    if (!pPin)
        return;
    const CRect rcPin = GetPinRect();
    // The 16-pixel picture is centred in the strip by stepping 8 scaled pixels back from the
    // strip's centre on each axis.
    const int x = rcPin.CenterPoint().x - DpiScaleHorizontal(8);
    const int y = rcPin.CenterPoint().y - DpiScaleVertical(8);
    // A vector picture has no size of its own: it is drawn at the small-icon size.
    if (pPin->IsVector())
        pPin->Draw(pDC, x, y, 0, DisplayFactsInstance()->GetMetric(SM_CXSMICON), DisplayFactsInstance()->GetMetric(SM_CYSMICON));
    else
        pPin->DrawNormal(pDC, x, y);
}

void CQTKRibbonControlSystemPopupBarPinableListItem::TogglePin()
{
    // Going through SetChecked means an override, such as the recent-file entry that writes to the
    // application's list, sees every toggle.
    SetChecked(ResolveChecked() ? 0 : 1);
}

void CQTKRibbonControlSystemPopupBarPinableListItem::OnClick(BOOL bKeyboard, CPoint pt)
{
    // Keyboard activation and customise mode skip the pin and execute as a button does; a mouse
    // click inside the strip returns without executing the item.
    if (!bKeyboard && !IsCustomizeMode() && GetPinRect().PtInRect(pt)) {
        // In a menu the release acts; elsewhere the press is the click.
        if (!Parent || (Parent->GetType() != qtkBarTypePopup && Parent->GetPosition() != qtkBarPopup))
            TogglePin();
        return;
    }
    CQTKControlButton::OnClick(bKeyboard, pt);
}

void CQTKRibbonControlSystemPopupBarPinableListItem::OnLButtonUp(CPoint point)
{
    // In customise mode the release is handled as for any button, even over the pin.
    if (!IsCustomizeMode() && GetPinRect().PtInRect(point)) {
        TogglePin();
        return;
    }
    CQTKControlButton::OnLButtonUp(point);
}

void CQTKRibbonControlSystemPopupBarPinableListItem::OnMouseMove(CPoint point)
{
    // The state moves only between the item's own highlight (1) and the pin state (5); an
    // unselected item is left alone, and a mouse that leaves the pin across the item's edge leaves
    // state 5 until the selection itself changes.
    const BOOL bOverPin = GetPinRect().PtInRect(point);
    if (Selected != 0 && Selected != QTK_RIBBON_SELECTED_PIN && bOverPin) {
        Selected = QTK_RIBBON_SELECTED_PIN;
        RedrawInParent();
    } else if (Selected == QTK_RIBBON_SELECTED_PIN && !bOverPin && Rect.PtInRect(point)) {
        Selected = 1;
        RedrawInParent();
    }
}

BOOL CQTKRibbonControlSystemPopupBarPinableListItem::SetSelected(int nSelected)
{
    // The bar tells the site of the selection, whose answer may close the popup with this item.
    CQTKTargetReference keepItem(this);
    // A refused change returns FALSE at once; the reference keeps this item valid across the base
    // call.
    if (!CQTKControlButton::SetSelected(nSelected))
        return FALSE;
    if (!Parent)
        return TRUE;
    // States 0, 2 and 3 stay as the base set them; for any other the live cursor decides, so an
    // item that is selected while the mouse already rests on its pin shows the pin state at once.
    if (nSelected == 0 || nSelected == 2 || nSelected == 3)
        return TRUE;
    if (IsCursorOverPin())
        Selected = QTK_RIBBON_SELECTED_PIN;
    return TRUE;
}

CQTKControl* CQTKRibbonControlSystemPopupBarPinableListItem::Clone(BOOL bRecursive)
{
    CQTKRibbonControlSystemPopupBarPinableListItem* pClone = new CQTKRibbonControlSystemPopupBarPinableListItem();
    pClone->Copy(this, bRecursive);
    return pClone;
}
