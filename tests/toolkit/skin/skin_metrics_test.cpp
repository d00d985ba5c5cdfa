// Skin metrics and class getters: caption heights with the added pixel, scroll-bar widths,
// the 31 colours with their defaults, colour filters, and the metric-object test.
#include <gtest/gtest.h>

#include <memory>

#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/skin/api_hook_test_support.h"
#include "tests/toolkit/skin/skin_test_support.h"
#include "toolkit/skin/skin_class.h"
#include "toolkit/skin/skin_metrics.h"
#include "toolkit/skin/skin_schema.h"

namespace
{
// Swaps red and blue: every filtered colour is told apart from the unfiltered one.
class SwapFilter : public CQTKSkinManagerColorFilter
{
public:
    void ApplyColorFilter(COLORREF& color) override { color = RGB(GetBValue(color), GetGValue(color), GetRValue(color)); }
};

struct Loaded
{
    explicit Loaded(const wchar_t* ini, DWORD options = QTK_SKIN_APPLY_DEFAULT)
        : m(TestSkinManager::Create())
    {
        m->SetSkinOptions(options);
        EXPECT_TRUE(m->OpenSkinStyle(FixtureFolder().c_str(), ini));
        metrics = m->GetSkinMetrics();
    }
    std::unique_ptr<TestSkinManager> m;
    CQTKSkinManagerMetrics* metrics = nullptr;
};
} // namespace

TEST(SkinMetricsTest, CaptionHeightsTakeTheStyleValuePlusOne)
{
    const int systemCaption = ::GetSystemMetrics(SM_CYCAPTION);
    const int systemSmall = ::GetSystemMetrics(SM_CYSMCAPTION);
    {
        Loaded style(L"SkinFixture.ini");   // CaptionBarHeight = 23, SmCaptionBarHeight = 16
        ASSERT_NE(nullptr, style.metrics);
        EXPECT_EQ(24, style.metrics->m_cyCaption);
        EXPECT_EQ(17, style.metrics->m_cySmallCaption);
        EXPECT_EQ(systemCaption, style.metrics->m_cyOsCaption);
        // ScrollbarWidth = 0 keeps the system widths; ScrollbarHeight = 15 is taken.
        EXPECT_EQ(::GetSystemMetrics(SM_CXVSCROLL), style.metrics->m_cxVScroll);
        EXPECT_EQ(::GetSystemMetrics(SM_CXHSCROLL), style.metrics->m_cxHScroll);
        EXPECT_EQ(15, style.metrics->m_cyHScroll);
        EXPECT_EQ(15, style.metrics->m_cyVScroll);
        LOGFONTW font = {};
        style.metrics->m_fntCaption.QueryLogFont(&font);
        EXPECT_EQ(0, ::lstrcmpiW(L"Trebuchet MS", font.lfFaceName));
        EXPECT_EQ(-12, font.lfHeight);
    }
    {
        Loaded style(L"Bare.ini");
        EXPECT_EQ(systemCaption + 1, style.metrics->m_cyCaption);
        EXPECT_EQ(systemSmall + 1, style.metrics->m_cySmallCaption);
    }
    {
        Loaded style(L"SkinFixture.ini", QTK_SKIN_APPLY_DEFAULT & ~QTK_SKIN_APPLY_METRICS);
        EXPECT_EQ(systemCaption, style.metrics->m_cyCaption);
        EXPECT_EQ(systemSmall, style.metrics->m_cySmallCaption);
        EXPECT_EQ(::GetSystemMetrics(SM_CYHSCROLL), style.metrics->m_cyHScroll);
    }
}

TEST(SkinMetricsTest, DefaultColoursWhenTheStyleGivesNone)
{
    Loaded style(L"Bare.ini");
    const COLORREF expected[31] = {
        RGB(192, 192, 192), RGB(58, 110, 165), RGB(0, 0, 128),     RGB(128, 128, 128), RGB(192, 192, 192),
        RGB(255, 255, 255), RGB(0, 0, 0),      RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(255, 255, 255),
        RGB(192, 192, 192), RGB(192, 192, 192), RGB(128, 128, 128), RGB(0, 0, 128),    RGB(255, 255, 255),
        RGB(192, 192, 192), RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),      RGB(192, 192, 192),
        RGB(255, 255, 255), RGB(0, 0, 0),      RGB(223, 223, 223), RGB(0, 0, 0),       RGB(255, 255, 225),
        RGB(180, 180, 180), RGB(0, 0, 255),    RGB(16, 132, 208),  RGB(181, 181, 181), RGB(0, 0, 128),
        RGB(192, 192, 192)};
    for (int i = 0; i < 31; ++i)
    {
        EXPECT_EQ(expected[i], style.metrics->GetColor(i)) << i;
        EXPECT_EQ(expected[i], style.m->GetThemeSysColor(1601 + i)) << i;
        LOGBRUSH lb = {};
        ASSERT_NE(nullptr, style.metrics->GetBrush(i));
        ::GetObjectW(style.metrics->GetBrush(i), sizeof(lb), &lb);
        EXPECT_EQ(expected[i], lb.lbColor) << i;
    }
    EXPECT_EQ(0xFFFFFFFFu, style.metrics->GetColor(31));
    EXPECT_EQ(nullptr, style.metrics->GetBrush(31));
    EXPECT_EQ(0xFFFFFFFFu, style.m->GetThemeSysColor(1632));
    EXPECT_EQ(0xFFFFFFFFu, style.m->GetThemeSysColor(1600));
    // The edge colours copy 3D light, button highlight, button shadow and 3D dark shadow.
    EXPECT_EQ(RGB(223, 223, 223), style.metrics->m_clrEdgeLight);
    EXPECT_EQ(RGB(0, 0, 0), style.metrics->m_clrEdgeDkShadow);
}

TEST(SkinMetricsTest, StyleColoursAndTheirFilters)
{
    Loaded style(L"SkinFixture.ini");
    EXPECT_EQ(RGB(250, 251, 252), style.metrics->GetColor(COLOR_WINDOW));
    EXPECT_EQ(RGB(200, 201, 202), style.metrics->GetColor(COLOR_BTNFACE));
    EXPECT_EQ(RGB(12, 34, 56), style.m->GetThemeSysColor(1601 + COLOR_ACTIVECAPTION));
    EXPECT_TRUE(style.m->GetThemeSysBool(1001));    // FlatMenus = True
    EXPECT_FALSE(style.m->GetThemeSysBool(1205));   // an int, not a BOOL

    style.m->m_arrColorFilters.Add(new SwapFilter());
    EXPECT_TRUE(style.m->HasColorFilters());
    style.m->SetSkinOptions(QTK_SKIN_APPLY_DEFAULT);
    EXPECT_EQ(RGB(252, 251, 250), style.metrics->GetColor(COLOR_WINDOW));
    // The refresh passes the defaults of absent colours through the filters as well.
    EXPECT_EQ(RGB(128, 0, 0), style.metrics->GetColor(COLOR_HIGHLIGHT));

    // A class getter filters a present colour and returns the caller's default untouched.
    CQTKSkinManagerClass* button = style.m->GetSkinClass(nullptr, L"BUTTON");
    ASSERT_NE(nullptr, button);
    EXPECT_EQ(RGB(60, 50, 40), button->GetThemeColor(1, 1, 3803, RGB(7, 7, 7)));
    EXPECT_EQ(RGB(1, 2, 3), button->GetThemeColor(1, 1, 3801, RGB(1, 2, 3)));
    EXPECT_EQ(button, style.m->FindSkinClass(reinterpret_cast<HTHEME>(button)));
    EXPECT_EQ(nullptr, style.m->FindSkinClass(reinterpret_cast<HTHEME>(&style)));
}

TEST(SkinMetricsTest, ClassGettersCacheAbsentPropertiesAndGiveDefaults)
{
    Loaded style(L"SkinFixture.ini");
    CQTKSkinManagerClass* window = style.m->GetSkinClass(nullptr, L"WINDOW");
    ASSERT_NE(nullptr, window);
    EXPECT_EQ(2, window->GetThemeInt(1, 1, 2401, 0));                // Window.Caption(Active) ImageCount
    EXPECT_EQ(L"Fixture\\red.png", std::wstring(window->GetThemeString(1, 1, 3001, L"")));
    RECT margins = window->GetThemeMargins(1, 1, 3601, 0, 0, 0, 0);
    EXPECT_EQ(1, margins.left);
    EXPECT_EQ(2, margins.right);
    EXPECT_EQ(13, margins.top);
    EXPECT_EQ(4, margins.bottom);
    RECT fallback = window->GetThemeMargins(2, 0, 3601, 5, 6, 7, 8);
    EXPECT_EQ(5, fallback.left);
    EXPECT_EQ(6, fallback.top);
    EXPECT_EQ(7, fallback.right);
    EXPECT_EQ(8, fallback.bottom);
    EXPECT_EQ(-3, window->GetThemeEnumValue(1, 1, 4004, -3));
    EXPECT_TRUE(window->GetThemeBool(1, 1, 2201, TRUE));
    // Asked with another type: the default, before and after the property was cached for its
    // own type, and never the number read as a text.
    size_t cached = window->GetCachedPropertyCount();
    EXPECT_EQ(9, window->GetThemeEnumValue(1, 1, 2401, 9));
    EXPECT_EQ(L"none", std::wstring(window->GetThemeString(1, 1, 2401, L"none")));
    EXPECT_EQ(cached, window->GetCachedPropertyCount());
    EXPECT_EQ(2, window->GetThemeInt(1, 1, 2401, 0));
    EXPECT_EQ(L"none", std::wstring(window->GetThemeString(1, 1, 2401, L"none")));
    int count = 0;
    EXPECT_EQ(S_OK, window->GetSchema()->GetIntProperty(6, 1, 1, 2401, count));
    EXPECT_EQ(2, count);
    EXPECT_EQ(RGB(1, 2, 3), window->GetThemeColor(5, 0, 3803, 0));   // Globals TextColor
}

namespace
{
// Turns every colour the style leaves to the defaults into another one.
class InvertingFilter : public CQTKSkinManagerColorFilter
{
public:
    void ApplyColorFilter(COLORREF& color) override { color = (~color) & 0xFFFFFF; }
};
} // namespace

TEST(SkinMetricsTest, MetricObjectsAreRecognisedExceptWhileTheMetricsReplaceThem)
{
    // With the real hook, the metrics' own deletes go through the hooked DeleteObject as well.
    HookedManager manager(15);
    ASSERT_TRUE(manager->IsLoaded());
    CQTKSkinManagerMetrics* metrics = manager->GetSkinMetrics();
    ASSERT_NE(nullptr, metrics);
    // A colour the fixture style does not set.
    HBRUSH colorBrush = metrics->GetBrush(COLOR_3DDKSHADOW);
    EXPECT_TRUE(metrics->IsMetricObject(colorBrush));
    EXPECT_TRUE(metrics->IsMetricObject(metrics->m_brushFace.GetHandleOrNull()));
    EXPECT_TRUE(metrics->IsMetricObject(metrics->m_fntCaption.GetHandleOrNull()));
    HBRUSH foreign = ::CreateSolidBrush(RGB(1, 1, 1));
    EXPECT_FALSE(metrics->IsMetricObject(foreign));
    ::DeleteObject(foreign);
    EXPECT_FALSE(metrics->IsMetricObject(::GetStockObject(BLACK_PEN)));
    // Anyone else's delete is refused.
    EXPECT_FALSE(CallDeleteObject(colorBrush));
    EXPECT_EQ((DWORD)OBJ_BRUSH, ::GetObjectType(colorBrush));
    // A refresh that changes the colour replaces the brush: the old one is really deleted.
    manager->m_arrColorFilters.Add(new InvertingFilter());
    manager->SetSkinOptions(15);
    HBRUSH replaced = metrics->GetBrush(COLOR_3DDKSHADOW);
    ASSERT_NE(colorBrush, replaced);
    EXPECT_EQ(0u, ::GetObjectType(colorBrush)) << "the metrics' own delete was refused: the old brush leaks";
    EXPECT_TRUE(metrics->IsMetricObject(replaced));
}

TEST(SkinMetricsTest, SystemColoursWithoutASchema)
{
    std::unique_ptr<TestSkinManager> m(TestSkinManager::Create());
    for (int i = 0; i < 31; ++i)
        EXPECT_EQ(::GetSysColor(i), m->GetThemeSysColor(1601 + i)) << i;
}

TEST(SkinMetricsTest, ThemeTextTakesTheStyleTextColourAndDrawsTransparently)
{
    Loaded style(L"SkinFixture.ini");
    CQTKSkinManagerClass* button = style.m->GetSkinClass(nullptr, L"BUTTON");
    ASSERT_NE(nullptr, button);
    DibCanvas canvas(80, 20, RGB(255, 255, 255));
    ::SetBkMode(canvas.dc(), OPAQUE);
    ::SetTextColor(canvas.dc(), RGB(1, 1, 1));
    RECT rect = {0, 0, 80, 20};
    EXPECT_TRUE(button->DrawThemeText(canvas.dc(), 1, 1, L"OK", DT_SINGLELINE | DT_VCENTER, &rect));
    EXPECT_EQ(RGB(40, 50, 60), ::GetTextColor(canvas.dc()));
    EXPECT_EQ(TRANSPARENT, ::GetBkMode(canvas.dc()));
    // Transparent text leaves the background where there is no glyph (the right half here).
    EXPECT_EQ(RGB(255, 255, 255), canvas.At(70, 10));
}
