// The markup ribbon theme's parts: their archive entries, loading, the caption elements they
// expose, and the theme's metrics.
#include "toolkit/ribbon/ribbon_theme_markup.h"

#include "toolkit/base/dpi_scaler.h"
#include "toolkit/images/markup_seams.h"
#include "toolkit/markup/core/brushes.h"
#include "toolkit/markup/core/markup_object.h"
#include "toolkit/markup/core/value_objects.h"
#include "toolkit/markup/elements/text_block.h"
#include "toolkit/markup/elements/text_elements.h"
#include "toolkit/tabs_frames/tab_paint_manager.h"

IMPLEMENT_DYNAMIC(CQTKRibbonMarkupTheme, CQTKRibbonPaintManager)

namespace
{
// The entries as archive names: "RibbonGroupRect" is the entry "RibbonGroupRect.xaml".
#define QTK_RIBBON_ARRAY_PART(name) L"" #name L".xaml",
// Both part kinds expand to the same archive name; LoadThemeParts gives the first
// qtkRibbonPartArrayCount entries to m_parts and the rest, by position, to its named parts, so the
// order of the included list is binding.
#define QTK_RIBBON_NAMED_PART(name) L"" #name L".xaml",
const wchar_t* const kEntries[kRibbonMarkupEntryCount] = {
#include "toolkit/ribbon/ribbon_theme_markup_parts.inc"
};
#undef QTK_RIBBON_ARRAY_PART
#undef QTK_RIBBON_NAMED_PART

// Gives null when the part has no element, when no element has the name, or when the named element
// is not a text block.
CQTKMarkupTextBlock* NamedTextBlock(CQTKMarkupThemePart* pPart, LPCWSTR lpszName)
{
    CQTKMarkupUIElement* pElement = pPart->GetElement();
    return pElement ? MarkupTypeCast<CQTKMarkupTextBlock>(pElement->FindByName(lpszName)) : nullptr;
}

// Each setter here is a silent no-op when the named text block is absent.
void SetText(CQTKMarkupThemePart* pPart, LPCWSTR lpszName, LPCWSTR lpszText)
{
    if (CQTKMarkupTextBlock* pText = NamedTextBlock(pPart, lpszName))
        pText->SetPropertyValue(CQTKMarkupTextBlock::m_pTextProperty, CQTKMarkupString::CreateValue(lpszText));
}

void SetFamily(CQTKMarkupThemePart* pPart, LPCWSTR lpszName, LPCWSTR lpszFace)
{
    if (CQTKMarkupTextBlock* pText = NamedTextBlock(pPart, lpszName))
        pText->SetPropertyValue(CQTKMarkupTextElement::m_pFontFamilyProperty, CQTKMarkupString::CreateValue(lpszFace));
}

void SetSize(CQTKMarkupThemePart* pPart, LPCWSTR lpszName, int nSize)
{
    if (CQTKMarkupTextBlock* pText = NamedTextBlock(pPart, lpszName))
        pText->SetPropertyValue(CQTKMarkupTextElement::m_pFontSizeProperty, new CQTKMarkupInt(nSize));
}
}  // namespace

LPCWSTR QTKRibbonMarkupEntryName(int nEntry)
{
    // Indices outside 0 to kRibbonMarkupEntryCount - 1 give null instead of reading past the
    // table.
    return nEntry >= 0 && nEntry < kRibbonMarkupEntryCount ? kEntries[nEntry] : nullptr;
}

int QTKRibbonMarkupColorSlot(int nContextColor)
{
    // Context numbers 1 to 7 are blue, yellow, green, red, purple, cyan, orange; the archive
    // lists the colours alphabetically.
    static const int kSlots[] = {-1, 0, 6, 2, 5, 4, 1, 3};
    // Numbers outside 1 to 7, including 0 for a tab that is not contextual, give -1.
    return nContextColor >= 1 && nContextColor <= 7 ? kSlots[nContextColor] : -1;
}

// ---- Caption elements ------------------------------------------------------------------------

bool CQTKCaptionMarkupThemePart::TakeValue(int nSlot, const std::wstring& strValue)
{
    // Values recorded for an element that a reload has since replaced are dropped first, so the
    // new element gets every value pushed again.
    if (m_pValuesElement != GetElement())
        ForgetValues();
    // A value once pushed is marked by a leading character, so that an empty text pushed differs
    // from nothing pushed.
    const std::wstring strTaken = L"=" + strValue;
    // An unchanged value returns false, and the calling setter skips the property update; for
    // example, SetCaptionText(L"Home") twice stores "=Home" once and updates the element once.
    if (m_values[nSlot] == strTaken)
        return false;
    m_values[nSlot] = strTaken;
    return true;
}

void CQTKCaptionMarkupThemePart::ForgetValues()
{
    // Records which element the slots belong to; with every slot empty, the next push of any value
    // applies.
    m_pValuesElement = GetElement();
    for (std::wstring& value : m_values)
        value.clear();
}

std::wstring CQTKCaptionMarkupThemePart::ValuesKey()
{
    // Builds the key of the values currently pushed, with no substitute caption text.
    return ValuesKeyWithCaptionTextText(nullptr);
}

std::wstring CQTKCaptionMarkupThemePart::ValuesKeyWithCaptionTextText(LPCWSTR lpszText)
{
    // Same element check as TakeValue, so a key is never built from the values of a replaced
    // element.
    if (m_pValuesElement != GetElement())
        ForgetValues();
    std::wstring key;
    for (int i = 0; i < kValueSlots; ++i) {
        // Slot 0 can be replaced by a text not yet pushed, marked the same way, so a caller gets
        // the key that pushing it would produce before it pushes.
        if (i == 0 && lpszText)
            key += std::wstring(L"=") + lpszText;
        else
            key += m_values[i];
        // Each slot ends with a unit separator so that adjacent values cannot run together;
        // caption text "A" and caption "B" give "=A\x1F=B\x1F", then one lone separator for each
        // remaining unpushed slot.
        key += L'\x1F';
    }
    return key;
}

void CQTKCaptionMarkupThemePart::SetCaptionTextText(LPCWSTR lpszText)
{
    // A null text is recorded as an empty one, which still differs from nothing pushed because of
    // the mark.
    if (TakeValue(0, lpszText ? lpszText : L""))
        SetText(this, L"CaptionText", lpszText);
}

void CQTKCaptionMarkupThemePart::SetCaptionText(LPCWSTR lpszText)
{
    if (TakeValue(1, lpszText ? lpszText : L""))
        SetText(this, L"Caption", lpszText);
}

void CQTKCaptionMarkupThemePart::SetCaptionTextFont(LPCWSTR lpszFace)
{
    if (TakeValue(2, lpszFace ? lpszFace : L""))
        SetFamily(this, L"CaptionText", lpszFace);
}

void CQTKCaptionMarkupThemePart::SetCaptionFont(LPCWSTR lpszFace)
{
    if (TakeValue(3, lpszFace ? lpszFace : L""))
        SetFamily(this, L"Caption", lpszFace);
}

void CQTKCaptionMarkupThemePart::SetCaptionTextInt(int nSize)
{
    // Sizes are recorded as decimal text, so pushing 12 a second time changes nothing.
    if (TakeValue(4, std::to_wstring(nSize)))
        SetSize(this, L"CaptionText", nSize);
}

void CQTKCaptionMarkupThemePart::SetCaptionInt(int nSize)
{
    if (TakeValue(5, std::to_wstring(nSize)))
        SetSize(this, L"Caption", nSize);
}

void CQTKCaptionMarkupThemePart::SetCaptionTextColor(COLORREF clr)
{
    // The top byte is dropped for both the record and the brush, so colours that differ only there
    // count as the same.
    if (!TakeValue(6, std::to_wstring(clr & 0x00FFFFFF)))
        return;
    if (CQTKMarkupTextBlock* pText = NamedTextBlock(this, L"CaptionText"))
        pText->SetPropertyValue(CQTKMarkupTextElement::m_pForegroundProperty,
                                new CQTKMarkupSolidColorBrush((BYTE)0xFF, clr & 0x00FFFFFF));
}

// ---- The theme -------------------------------------------------------------------------------

CQTKRibbonMarkupTheme::CQTKRibbonMarkupTheme(CQTKPaintManager* pPaintManager)
    : CQTKRibbonPaintManager(pPaintManager),
      m_clrOptionButtonGlyph(0),
      m_clrGroupCaptionText(0),
      m_clrQuickAccessGlyph(0),
      m_clrInactiveText(0),
      m_clrQuickAccessGlyphBelow(0),
      m_clrQuickAccessHotBack(COLORREF(-1)),
      m_clrQuickAccessPressedBack(COLORREF(-1)),
      m_clrBackstageButtonBack(COLORREF(-1)),
      m_clrBackstageButtonBackHot(COLORREF(-1)),
      m_bPartsLoaded(FALSE),
      m_pMarkupContext(CreateMarkupContext(nullptr, TRUE)),
      m_pSystemMenuNormal(nullptr),
      m_pSystemMenuSelected(nullptr),
      m_pSystemMenuPopuped(nullptr),
      m_pGroupNormal(nullptr),
      m_pGroupHighlighted(nullptr),
      m_pGroupPopupNormal(nullptr),
      m_pGroupPopupPopuped(nullptr),
      m_pGroupPopupSelected(nullptr),
      m_pGroupPopupToolBar(nullptr),
      m_pBackstageBackLeft(nullptr),
      m_pBackstageBackRight(nullptr),
      m_ambientWatch(&m_keptRenders)
{
    // The ambient watch is registered only while the application exists and has not shut down.
    CQTKApplication* pApp = ApplicationInstanceUnchecked();
    if (pApp && !pApp->IsShutDown())
        pApp->AddObserver(&m_ambientWatch);
}

CQTKRibbonMarkupTheme::~CQTKRibbonMarkupTheme()
{
    if (CQTKApplication* pApp = ApplicationInstanceUnchecked())
        pApp->RemoveObserver(&m_ambientWatch);
    delete m_pSystemMenuNormal;
    delete m_pSystemMenuSelected;
    delete m_pSystemMenuPopuped;
    delete m_pGroupNormal;
    delete m_pGroupHighlighted;
    delete m_pGroupPopupNormal;
    delete m_pGroupPopupPopuped;
    delete m_pGroupPopupSelected;
    delete m_pGroupPopupToolBar;
    delete m_pBackstageBackLeft;
    delete m_pBackstageBackRight;
    // The parts' elements belong to the context: they go first.
    for (CQTKCaptionMarkupThemePart& part : m_parts)
        part.LoadFromZip(nullptr, nullptr, nullptr);
    m_partSystemPopupEntry.LoadFromZip(nullptr, nullptr, nullptr);
    m_partSystemPopupButton.LoadFromZip(nullptr, nullptr, nullptr);
    m_partSystemPopupButtonSelected.LoadFromZip(nullptr, nullptr, nullptr);
    // The context is released last, after every part has let go of its elements.
    if (m_pMarkupContext)
        ReleaseMarkupContext(m_pMarkupContext, TRUE);
}

void CQTKRibbonMarkupTheme::LoadThemeParts(ZipArchiveHandle* pZip, CQTKMarkupContext* pContext)
{
    // Parts load once; later calls do nothing while m_bPartsLoaded stays set.
    if (m_bPartsLoaded)
        return;
    // A null context means the theme's own one.
    if (!pContext)
        pContext = m_pMarkupContext;
    for (int i = 0; i < qtkRibbonPartArrayCount; ++i)
        m_parts[i].LoadFromZip(pZip, kEntries[i], pContext);

    // The named parts are allocated on the first load only; any later load keeps them and replaces
    // their elements.
    if (!m_pSystemMenuNormal) {
        m_pSystemMenuNormal = new CQTKRibbonMarkupThemePartSystemMenu();
        m_pSystemMenuSelected = new CQTKRibbonMarkupThemePartSystemMenu();
        m_pSystemMenuPopuped = new CQTKRibbonMarkupThemePartSystemMenu();
        m_pGroupNormal = new CQTKRibbonMarkupThemePartGroup();
        m_pGroupHighlighted = new CQTKRibbonMarkupThemePartGroup();
        m_pGroupPopupNormal = new CQTKRibbonMarkupThemePartGroup();
        m_pGroupPopupPopuped = new CQTKRibbonMarkupThemePartGroup();
        m_pGroupPopupSelected = new CQTKRibbonMarkupThemePartGroup();
        m_pGroupPopupToolBar = new CQTKRibbonMarkupThemePartGroup();
        m_pBackstageBackLeft = new CQTKCaptionMarkupThemePart();
        m_pBackstageBackRight = new CQTKCaptionMarkupThemePart();
    }
    // This order must match the named entries of kEntries that follow the array parts, because the
    // loop below indexes both by position.
    CQTKCaptionMarkupThemePart* const named[] = {
        &m_partSystemPopupEntry, &m_partSystemPopupButton, &m_partSystemPopupButtonSelected, m_pSystemMenuNormal,
        m_pSystemMenuSelected,   m_pSystemMenuPopuped,     m_pGroupNormal,                   m_pGroupHighlighted,
        m_pGroupPopupNormal,     m_pGroupPopupPopuped,     m_pGroupPopupSelected,            m_pGroupPopupToolBar,
        m_pBackstageBackLeft,    m_pBackstageBackRight,
    };
    for (int i = 0; i < kRibbonMarkupEntryCount - qtkRibbonPartArrayCount; ++i)
        named[i]->LoadFromZip(pZip, kEntries[qtkRibbonPartArrayCount + i], pContext);
    // New elements: nothing pushed into them yet, nothing rendered of them kept.
    for (CQTKCaptionMarkupThemePart& part : m_parts)
        part.ForgetValues();
    for (CQTKCaptionMarkupThemePart* pPart : named)
        pPart->ForgetValues();
    // Renders kept for the old elements are discarded.
    m_keptRenders.Clear();
    m_bPartsLoaded = TRUE;
}

void CQTKRibbonMarkupTheme::DrawPart(CDC* pDC, const RECT& rc, CQTKCaptionMarkupThemePart* pPart)
{
    // The key is built from the part's current values, so a changed value gets a new render.
    if (pPart)
        DrawPart(pDC, rc, pPart, pPart->ValuesKey(), nullptr);
}

void CQTKRibbonMarkupTheme::DrawPart(CDC* pDC, const RECT& rc, CQTKCaptionMarkupThemePart* pPart,
                                     const std::wstring& strValues, const std::function<void()>& push)
{
    // With no DC, part or element nothing is drawn, and push is never called.
    if (!pDC || !pPart || !pPart->GetElement())
        return;
    // Renders are kept per part, element and values key; the callback runs push before rendering,
    // so the element carries the values when it draws.
    m_keptRenders.Draw(pDC, rc, pPart, pPart->GetElement(), strValues,
                       [pPart, &push](CDC* pTarget, const RECT& rcTarget) {
                           if (push)
                               push();
                           pPart->RenderPart(pTarget, rcTarget);
                       });
}

void CQTKRibbonMarkupTheme::RenderThemePart(CDC* pDC, const CRect& rc, int nIndex)
{
    // Indices outside the part array draw nothing.
    if (pDC && nIndex >= 0 && nIndex < qtkRibbonPartArrayCount)
        DrawPart(pDC, rc, &m_parts[nIndex]);
}

void CQTKRibbonMarkupTheme::RenderMarkupText(CDC* pDC, const CRect& rc, LPCWSTR lpszMarkup)
{
    if (!pDC || !lpszMarkup)
        return;
    // Kept by its text: parsing it is most of its cost.
    m_keptRenders.Draw(pDC, rc, this, nullptr, lpszMarkup, [this, lpszMarkup](CDC* pTarget, const RECT& rcTarget) {
        // Each render parses the text afresh and releases the element afterwards; a parse failure
        // draws nothing.
        CQTKMarkupUIElement* pElement = ParseMarkupText(m_pMarkupContext, lpszMarkup);
        if (!pElement)
            return;
        RenderMarkupElement(pElement, pTarget->GetSafeHdc(), &rcTarget);
        ReleaseMarkupElement(pElement);
    });
}

// This theme draws no caption decoration.
void CQTKRibbonMarkupTheme::DrawCaptionDecoration(CDC*, CQTKRibbonBar*)
{
}

// Every option reads as 0.
int CQTKRibbonMarkupTheme::GetThemeOption(int)
{
    return 0;
}

void CQTKRibbonMarkupTheme::RefreshMetrics()
{
    // Base metrics are refreshed first, and the values below are then set from system colours and
    // scaling.
    CQTKRibbonPaintManager::RefreshMetrics();
    // Colours, fonts and the parts' brushes may all be new.
    m_keptRenders.Clear();
    RibbonFace = ::GetSysColor(COLOR_BTNFACE);
    MinimizedFrameEdgeShadow = ::GetSysColor(COLOR_BTNSHADOW);
    MinimizedFrameEdgeHighLight = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    GroupCaptionText = ::GetSysColor(COLOR_BTNTEXT);
    m_clrQuickAccessGlyph = m_clrQuickAccessGlyphBelow = ::GetSysColor(COLOR_BTNTEXT);
    // Normal, hot and selected tab text all take the group caption colour.
    if (CQTKTabPaintManagerColorSet* pColorSet = m_pTabPaintManager ? m_pTabPaintManager->GetColorSet() : nullptr) {
        pColorSet->Text.SetStandardValue(GroupCaptionText);
        pColorSet->TextHighlighted.SetStandardValue(GroupCaptionText);
        pColorSet->TextSelected.SetStandardValue(GroupCaptionText);
    }
    RecentFileListEdgeShadow = ::GetSysColor(COLOR_BTNSHADOW);
    RecentFileListEdgeHighLight = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    // Groups are spaced two scaled pixels apart.
    GroupSpacing = DpiScaleHorizontal(2);
    FlatFrame = FALSE;
}
