// What the flat ribbon looks' tests share: the fixture's ini values by key, scopes that put the
// style ini, the resource module and the resolution back, a fixture that makes looks on a
// classic owner of its own, and readers of rendered parts and caption elements.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

#include "ribbon_flat_fixture_colors.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/images/resource_images.h"
#include "toolkit/markup/core/markup_object.h"
#include "toolkit/markup/core/value_objects.h"
#include "toolkit/markup/elements/text_block.h"
#include "toolkit/markup/elements/text_elements.h"
#include "toolkit/ribbon/ribbon_bar.h"
#include "toolkit/ribbon/ribbon_control_tab.h"
#include "toolkit/ribbon/ribbon_tab.h"
#include "toolkit/ribbon/ribbon_theme_office2013.h"
#include "toolkit/themes/frame_dwm_permission.h"
#include "toolkit/themes/paint_manager.h"

namespace ribbon_flat_test
{
const COLORREF kBackground = RGB(1, 2, 3);

inline bool Near(COLORREF a, COLORREF b, int tolerance)
{
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

// The fixture ini's colour for the key; a key the fixture lacks fails the test.
inline COLORREF IniColor(const wchar_t* section, const wchar_t* key)
{
    for (const auto& value : ribbon_flat_fixture::kIniValues) {
        if (std::wcscmp(value.section, section) == 0 && std::wcscmp(value.key, key) == 0)
            return value.value;
    }
    ADD_FAILURE() << "the fixture ini has no " << std::wstring(key).c_str();
    return CLR_INVALID;
}

// Loads the style ini by name for the scope (null: none), then the one before.
class StyleIniScope
{
public:
    explicit StyleIniScope(const wchar_t* ini) : m_strOld(ResourceImagesInstance()->GetIniName())
    {
        ResourceImagesInstance()->SetIni(ini);
    }
    ~StyleIniScope() { ResourceImagesInstance()->SetIni(m_strOld.IsEmpty() ? nullptr : LPCWSTR(m_strOld)); }
    StyleIniScope(const StyleIniScope&) = delete;
    StyleIniScope& operator=(const StyleIniScope&) = delete;

private:
    CString m_strOld;
};

// Points the resource images at another module for the scope.
class ResourceImagesModuleScope
{
public:
    explicit ResourceImagesModuleScope(HMODULE hModule)
        : m_hOld(ResourceImagesInstance()->GetResourceHandle()), m_strOldIni(ResourceImagesInstance()->GetIniName())
    {
        ResourceImagesInstance()->SetHandle(hModule, nullptr, FALSE);
    }
    ~ResourceImagesModuleScope()
    {
        ResourceImagesInstance()->SetHandle(m_hOld, m_strOldIni.IsEmpty() ? nullptr : LPCWSTR(m_strOldIni), FALSE);
    }
    ResourceImagesModuleScope(const ResourceImagesModuleScope&) = delete;
    ResourceImagesModuleScope& operator=(const ResourceImagesModuleScope&) = delete;

private:
    HMODULE m_hOld;
    CString m_strOldIni;
};

// The Office 2013 frame look clears the toolkit's composition permission when it is made: put
// back at the end of the scope.
class FrameDwmScope
{
public:
    FrameDwmScope() : m_bOld(CQTKPaintManager::FrameDwmAllowed()) {}
    ~FrameDwmScope() { QTKSetFrameDwmAllowed(m_bOld); }
    FrameDwmScope(const FrameDwmScope&) = delete;
    FrameDwmScope& operator=(const FrameDwmScope&) = delete;

private:
    BOOL m_bOld;
};

// The part of an archive entry: the array parts, then the named parts in load order.
inline CQTKMarkupThemePart* EntryPart(CQTKRibbonMarkupTheme* pTheme, int nEntry)
{
    if (nEntry < qtkRibbonPartArrayCount)
        return pTheme->ArrayPart(nEntry);
    CQTKMarkupThemePart* const named[] = {
        &pTheme->m_partSystemPopupEntry, &pTheme->m_partSystemPopupButton, &pTheme->m_partSystemPopupButtonSelected,
        pTheme->m_pSystemMenuNormal,     pTheme->m_pSystemMenuSelected,    pTheme->m_pSystemMenuPopuped,
        pTheme->m_pGroupNormal,          pTheme->m_pGroupHighlighted,      pTheme->m_pGroupPopupNormal,
        pTheme->m_pGroupPopupPopuped,    pTheme->m_pGroupPopupSelected,    pTheme->m_pGroupPopupToolBar,
        pTheme->m_pBackstageBackLeft,    pTheme->m_pBackstageBackRight,
    };
    return named[nEntry - qtkRibbonPartArrayCount];
}

// The colour an entry's part renders at the bottom right of the rectangle.
inline COLORREF SampleEntry(CQTKRibbonMarkupTheme* pTheme, int nEntry, const CRect& rc)
{
    DibCanvas canvas(rc.right + 4, rc.bottom + 4, kBackground);
    CQTKMarkupThemePart* pPart = EntryPart(pTheme, nEntry);
    if (pPart)
        pPart->RenderPart(CDC::FromHandle(canvas.dc()), rc);
    return canvas.At(rc.right - 3, rc.bottom - 3);
}

struct CaptionValues
{
    bool found = false;
    std::wstring family;
    int size = 0;
};

inline CaptionValues ReadCaption(CQTKMarkupThemePart* pPart, const wchar_t* name)
{
    CaptionValues values;
    CQTKMarkupUIElement* pElement = pPart ? pPart->GetElement() : nullptr;
    CQTKMarkupTextBlock* pText = pElement ? MarkupTypeCast<CQTKMarkupTextBlock>(pElement->FindByName(name)) : nullptr;
    if (!pText)
        return values;
    values.found = true;
    if (auto* p = MarkupTypeCast<CQTKMarkupString>(pText->GetPropertyValue(CQTKMarkupTextElement::m_pFontFamilyProperty)))
        values.family = p->GetText();
    if (auto* p = MarkupTypeCast<CQTKMarkupInt>(pText->GetPropertyValue(CQTKMarkupTextElement::m_pFontSizeProperty)))
        values.size = p->m_nValue;
    return values;
}

// Looks made on a classic owner of their own, under a style ini chosen per look, released at the
// end; a bare ribbon bar (no window) for the drawing calls.
class FlatThemeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureToolkitServices();
        m_pOwner = CQTKPaintManager::CreateTheme(0);
        m_pOwner->RefreshMetrics();
        m_pRibbon = new CQTKRibbonBar();
    }
    void TearDown() override
    {
        m_pRibbon->InternalRelease();
        for (CQTKRibbonPaintManager* pTheme : m_themes)
            pTheme->InternalRelease();
        m_pOwner->InternalRelease();
    }

    template <class Theme = CQTKRibbonOffice2013Theme>
    Theme* MakeTheme(const wchar_t* ini)
    {
        StyleIniScope style(ini);
        Theme* pTheme = new Theme(m_pOwner);
        pTheme->RefreshMetrics();
        m_themes.push_back(pTheme);
        return pTheme;
    }

    CQTKRibbonTab* AddTab(int nContextColor, const CRect& rc)
    {
        CQTKRibbonControlTab* pTabs = m_pRibbon->GetControlTab();
        CQTKRibbonTab* pTab = new CQTKRibbonTab();
        pTab->ContextColor = nContextColor;
        pTab->m_pRibbonBar = m_pRibbon;
        pTab->m_pParent = m_pRibbon;
        pTabs->InsertItemAt(pTabs->GetItemCount(), pTab);
        pTab->SetItemRect(rc.left, rc.top, rc.right, rc.bottom);
        return pTab;
    }

    CQTKPaintManager* m_pOwner = nullptr;
    CQTKRibbonBar* m_pRibbon = nullptr;
    std::vector<CQTKRibbonPaintManager*> m_themes;
};
}  // namespace ribbon_flat_test
