// The theme factory, the global instance and its hand-over, observers and the end of a paint
// manager.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <typeinfo>
#include <vector>

#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/themes/paint_manager_test_support.h"
#include "tests/toolkit/themes/themes_test_support.h"
#include "toolkit/base/application.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/shadow_manager.h"
#include "toolkit/base/win_theme_wrapper.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/themes/office2000_theme.h"
#include "toolkit/themes/office2003_theme.h"
#include "toolkit/themes/nativexp_theme.h"
#include "toolkit/themes/office2007_system_theme.h"
#include "toolkit/themes/officexp_theme.h"
#include "toolkit/themes/resource_theme.h"
#include "toolkit/themes/ribbon_theme.h"
#include "toolkit/themes/vs2005_theme.h"
#include "toolkit/themes/vs2008_theme.h"
#include "toolkit/themes/vs2010_theme.h"
#include "toolkit/themes/vs6_theme.h"
#include "toolkit/themes/vs2012_theme.h"
#include "toolkit/themes/vs2015_theme.h"

namespace
{
// The fixture checks the global instance's reference count on both sides of each test. Any test
// that adds references or switches themes must end with exactly one reference and the global
// instance still in place, or the next test's SetUp fails.
class PaintManagerFactory : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The services are made first, so the global instance exists before its count is read.
        EnsureToolkitServices();
        // Every test leaves the global instance as it found it: one reference, the holder's.
        ASSERT_EQ(1, CQTKPaintManager::GlobalInstance()->GetRefCount());
    }
    void TearDown() override { EXPECT_EQ(1, CQTKPaintManager::GlobalInstance()->GetRefCount()); }
};

// One row per id of the factory. Rows marked interim make the classic theme until the class of
// their own look exists.
struct ThemeRow
{
    int id;
    bool interim;
    bool drawsOwnFrame;   // the frame hook may not use composition after this id
    int baseTheme;        // the kind BaseTheme answers
};

// Columns: id, interim, drawsOwnFrame, and the value BaseTheme must return. Ids 22, 99 and -1 lie
// outside the factory's range and must behave like id 0.
const ThemeRow kThemeRows[] = {
    {0, false, false, 0},  {1, false, false, 1}, {2, false, false, 2}, {3, false, false, 3},   {4, false, false, 4},
    {5, false, true, 5},   {6, false, true, 6},   {7, false, false, 7}, {8, false, false, 0},   {9, false, false, 9},
    {10, false, false, 0}, {11, false, false, 1}, {12, false, true, 12}, {13, false, true, 13}, {14, false, true, 13},
    {15, false, true, 13}, {16, false, true, 12}, {17, false, true, 12}, {18, false, true, 12}, {19, false, true, 12},
    {20, false, true, 12}, {21, false, true, 12}, {22, false, false, 0}, {99, false, false, 0}, {-1, false, false, 0},
};

// The exact class an id that is not interim makes, and the run-time class it answers to (some
// looks keep the one of the look they build on); every other id makes the classic theme.
const std::type_info& ExpectedType(int id)
{
    // Ids 13, 14 and 15 all make the same class; any id not listed, including 0, 10 and every
    // out-of-range id, falls to the classic theme.
    switch (id) {
    case 1: return typeid(CQTKCommandBarsOfficeXPTheme);
    case 2: return typeid(CQTKCommandBarsOffice2003Theme);
    case 3: return typeid(CQTKCommandBarsNativeXPTheme);
    case 4: return typeid(CQTKVisualStudio2005Theme);
    case 5: return typeid(CQTKResourceTheme);
    case 6: return typeid(CQTKRibbonTheme);
    case 7: return typeid(CQTKVisualStudio2008Theme);
    case 8: return typeid(CQTKVisualStudio6Theme);
    case 9: return typeid(CQTKVisualStudio2010Theme);
    case 11: return typeid(CQTKCommandBarsOffice2007SystemTheme);
    case 12: return typeid(CQTKCommandBarsOffice2013Theme);
    case 13:
    case 14:
    case 15: return typeid(CQTKCommandBarsVisualStudio2012Theme);
    case 16: return typeid(CQTKCommandBarsVisualStudio2015Theme);
    case 17: return typeid(CQTKCommandBarsNativeWindows10Theme);
    case 18: return typeid(CQTKCommandBarsVisualStudio2017Theme);
    case 19: return typeid(CQTKCommandBarsVisualStudio2019Theme);
    case 20: return typeid(CQTKCommandBarsVisualStudio2022Theme);
    case 21: return typeid(CQTKCommandBarsNativeWindows11Theme);
    default: return typeid(CQTKCommandBarsOffice2000Theme);
    }
}

CRuntimeClass* ExpectedClass(int id)
{
    // Ids 7, 8 and 9 differ from ExpectedType. For example, id 7 is a CQTKVisualStudio2008Theme
    // whose GetRuntimeClass answers CQTKVisualStudio2005Theme, and id 8 answers the classic class.
    switch (id) {
    case 1: return RUNTIME_CLASS(CQTKCommandBarsOfficeXPTheme);
    case 2:
    case 9: return RUNTIME_CLASS(CQTKCommandBarsOffice2003Theme);
    case 4:
    case 7: return RUNTIME_CLASS(CQTKVisualStudio2005Theme);
    case 3: return RUNTIME_CLASS(CQTKCommandBarsNativeXPTheme);
    case 5: return RUNTIME_CLASS(CQTKResourceTheme);
    case 6: return RUNTIME_CLASS(CQTKRibbonTheme);
    case 11: return RUNTIME_CLASS(CQTKCommandBarsOffice2007SystemTheme);
    case 12: return RUNTIME_CLASS(CQTKCommandBarsOffice2013Theme);
    case 13:
    case 14:
    case 15: return RUNTIME_CLASS(CQTKCommandBarsVisualStudio2012Theme);
    case 16: return RUNTIME_CLASS(CQTKCommandBarsVisualStudio2015Theme);
    case 17: return RUNTIME_CLASS(CQTKCommandBarsNativeWindows10Theme);
    case 18: return RUNTIME_CLASS(CQTKCommandBarsVisualStudio2017Theme);
    case 19: return RUNTIME_CLASS(CQTKCommandBarsVisualStudio2019Theme);
    case 20: return RUNTIME_CLASS(CQTKCommandBarsVisualStudio2022Theme);
    case 21: return RUNTIME_CLASS(CQTKCommandBarsNativeWindows11Theme);
    default: return RUNTIME_CLASS(CQTKCommandBarsOffice2000Theme);
    }
}

TEST_F(PaintManagerFactory, EveryIdMakesAThemeThatRecordsTheIdAskedFor)
{
    for (const ThemeRow& row : kThemeRows) {
        SCOPED_TRACE("theme id " + std::to_string(row.id));
        // CreateTheme returns an instance carrying one reference, owned by the test and not
        // installed as the global instance.
        CQTKPaintManager* pTheme = CQTKPaintManager::CreateTheme(row.id);
        ASSERT_NE(nullptr, pTheme);
        EXPECT_EQ(row.id, pTheme->GetThemeId());
        EXPECT_EQ(1, pTheme->GetRefCount());
        // Id 0 and every id outside the table make exactly the classic theme; it also stands in
        // for every id whose look is not built yet (interim rows).
        if (!row.interim) {
            // Both the MFC run-time class and the C++ dynamic type are checked, because for some
            // ids the two differ on purpose.
            EXPECT_EQ(ExpectedClass(row.id), pTheme->GetRuntimeClass());
            EXPECT_TRUE(ExpectedType(row.id) == typeid(*pTheme)) << typeid(*pTheme).name();
        } else
            EXPECT_TRUE(pTheme->IsKindOf(RUNTIME_CLASS(CQTKCommandBarsOffice2000Theme)));
        EXPECT_EQ(row.baseTheme, pTheme->BaseTheme());
        // A return of 0 means the test's reference was the last one, so the instance is destroyed
        // here and nothing leaks into the next row.
        EXPECT_EQ(0u, pTheme->InternalRelease());
    }
}

TEST_F(PaintManagerFactory, ThemesThatDrawTheirOwnFrameTurnFrameCompositionOff)
{
    for (int composition : {1, 0}) {
        // QTKSetCompositionOverride returns the previous setting, which is restored once the loop
        // over rows is done.
        const int saved = QTKSetCompositionOverride(composition);
        for (const ThemeRow& row : kThemeRows) {
            SCOPED_TRACE("theme id " + std::to_string(row.id) + ", composition " + std::to_string(composition));
            // The instance is released at once: the frame setting it writes during construction
            // outlives it, and FrameDwmAllowed reads that setting.
            CQTKPaintManager::CreateTheme(row.id)->InternalRelease();
            // The expected value is TRUE only when composition is on and the row does not draw its
            // own frame. For example, id 5 with composition 1 gives FALSE, and id 1 with
            // composition 1 gives TRUE.
            EXPECT_EQ(composition && !row.drawsOwnFrame ? TRUE : FALSE, CQTKPaintManager::FrameDwmAllowed());
        }
        QTKSetCompositionOverride(saved);
    }
}

// The popup-shadow style each look leaves on its shadow manager: the flat look sets "always, with
// the shadows of the control a popup opens from" (3), and every look built on it keeps that unless
// it sets its own: the ribbon-image look only "always" (1); the modern looks' refresh drops the
// "always" part (2). The classic looks set none.
TEST_F(PaintManagerFactory, EveryLookLeavesTheShadowStyleOfItsLineage)
{
    const DWORD kBoth = CQTKShadowManager::FlagForceAndLight | CQTKShadowManager::FlagExclude;
    const DWORD kForce = CQTKShadowManager::FlagForceAndLight, kExclude = CQTKShadowManager::FlagExclude;
    struct Row
    {
        int id;
        // constructed is the flag set right after CreateTheme and refreshed is the flag set after
        // one RefreshMetrics. For id 12, for example, kBoth becomes kExclude.
        DWORD constructed, refreshed;
    } rows[] = {
        {0, 0, 0},        {1, kBoth, kBoth},         {2, kBoth, kBoth},         {3, 0, 0},
        {4, kBoth, kBoth}, {5, kBoth, kBoth},        {6, kForce, kForce},       {7, kBoth, kBoth},
        {8, 0, 0},        {9, kBoth, kBoth},         {11, kBoth, kBoth},        {12, kBoth, kExclude},
        {13, kBoth, kExclude}, {15, kBoth, kExclude}, {16, kBoth, kExclude},    {17, kBoth, kExclude},
        {18, kBoth, kExclude}, {19, kBoth, kExclude}, {20, kBoth, kExclude},    {21, kBoth, kExclude},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("theme id " + std::to_string(r.id));
        CQTKPaintManager* pTheme = CQTKPaintManager::CreateTheme(r.id);
        // This is an ASSERT because the next lines dereference the shadow manager.
        ASSERT_NE(nullptr, pTheme->m_pShadowManager);
        EXPECT_EQ(r.constructed, pTheme->m_pShadowManager->m_dwFlags);
        pTheme->RefreshMetrics();
        EXPECT_EQ(r.refreshed, pTheme->m_pShadowManager->m_dwFlags);
        pTheme->InternalRelease();
    }
}

TEST_F(PaintManagerFactory, ConstructionDefaults)
{
    // The manager is built without RefreshMetrics, so only constructor values are visible here.
    BarePaintManager pm;
    // A few rows typed from the member table, so that a slip in the constructor shows.
    EXPECT_EQ(4, pm.m_nPopupTextGap);
    EXPECT_EQ(11, pm.m_nSplitDropDownWidth);
    EXPECT_EQ(24, pm.m_nSplitDropDownHeight);
    EXPECT_EQ(20, pm.m_nPopupSplitWidth);
    EXPECT_EQ(20, pm.m_nThemeMetricA);
    EXPECT_EQ(10, pm.m_nAnimationSteps);
    EXPECT_EQ(100, pm.m_nAnimationDuration);
    EXPECT_EQ(-1, pm.m_nKeyboardCuesOverride);
    EXPECT_EQ(7, pm.m_nSystemTheme);
    EXPECT_TRUE(pm.m_bThemeOptionA);
    EXPECT_TRUE(pm.m_bShowPopupIcons);
    EXPECT_TRUE(pm.m_bWordWrapCaptions);
    EXPECT_TRUE(pm.m_bUseStandardFont);
    EXPECT_TRUE(pm.m_bEmbossDisabledText);
    EXPECT_FALSE(pm.m_bFlatToolBar);
    EXPECT_FALSE(pm.m_bSunkenCheckedPopupItems);
    EXPECT_EQ(CString(L"Tahoma"), pm.m_strFontFace);
    EXPECT_EQ(0, pm.m_nControlHeight);
    EXPECT_TRUE(pm.m_rcCommandBarMargins.IsRectNull());
    EXPECT_EQ(COLORREF(-1), pm.m_clrCaptionBackColor.GetEffective());
    EXPECT_FLOAT_EQ(0.5f, pm.m_grcDisabledIconGradient.m_fGradientFactor);
    EXPECT_TRUE(pm.m_fntIconFont.IsStandardFont());
    EXPECT_EQ(nullptr, pm.m_fntIconFont.m_hObject);
    EXPECT_NE(nullptr, pm.m_pThemeStatus);
    EXPECT_NE(nullptr, pm.m_pThemeButton);
    EXPECT_NE(nullptr, pm.m_pShadowManager);
    // The six control-family members exist from construction; the frame and ribbon ones come on request.
    EXPECT_NE(nullptr, pm.GetGalleryPaintManager());
    EXPECT_NE(nullptr, pm.GetScrollBarPaintManager());
    EXPECT_NE(nullptr, pm.GetSliderPaintManager());
    EXPECT_NE(nullptr, pm.GetProgressPaintManager());
    EXPECT_NE(nullptr, pm.GetStatusBarPaintManager());
    EXPECT_NE(nullptr, pm.GetMessageBarPaintManager());
    EXPECT_EQ(nullptr, pm.m_pFramePaintManager);
    EXPECT_EQ(nullptr, pm.m_pRibbonPaintManager);
    // Only RefreshMetrics makes fonts.
    EXPECT_EQ(nullptr, static_cast<HFONT>(pm.m_fntRegularFont));
    // RibbonOptionRecord hands back the manager's own m_iconOptions member, not a copy elsewhere.
    EXPECT_EQ(&pm.m_iconOptions, pm.RibbonOptionRecord());
    // USER32 is loaded in every program, so the layered-window entry is found.
    EXPECT_EQ(reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"USER32"), "SetLayeredWindowAttributes")),
              reinterpret_cast<void*>(pm.m_pfnSetLayeredWindowAttributes));
    // The bare manager answers -1 for BaseTheme, unlike every theme the factory makes.
    EXPECT_EQ(-1, pm.BaseTheme());
    EXPECT_FALSE(pm.IsExtendedStyle());
    CSize corner(5, 5);
    // Even when it returns FALSE, the call writes 0 x 0 over the 5 x 5 passed in.
    EXPECT_FALSE(pm.GetRoundedCornerSize(corner));
    EXPECT_EQ(CSize(0, 0), corner);
    // With no control given, no text colour override applies and "no colour" comes back.
    EXPECT_EQ(COLORREF(-1), pm.GetControlTextColorOverride(nullptr));
}

TEST_F(PaintManagerFactory, AmbientValue2IsSetWhenItReadsAsANonZeroNumber)
{
    // The pointer refers to the application's stored value itself, so the value is copied here and
    // restored at the end, leaving later tests unaffected.
    VARIANT* pAmbient = ApplicationInstance()->AmbientValueAt(2);
    VARIANT saved;
    ::VariantInit(&saved);
    ::VariantCopy(&saved, pAmbient);
    struct Case
    {
        VARTYPE type;
        LONG value;
        const wchar_t* text;
        BOOL expected;
    };
    // Integers count as set when they are non-zero, at either width and of either sign. A string
    // counts only when it reads as a non-zero number, so "7" is set while "0" and "x" are not. An
    // empty value is never set.
    const Case cases[] = {
        {VT_I4, 0, nullptr, FALSE}, {VT_I4, 1, nullptr, TRUE},    {VT_I4, -1, nullptr, TRUE},
        {VT_I2, 3, nullptr, TRUE},  {VT_BSTR, 0, L"7", TRUE},     {VT_BSTR, 0, L"0", FALSE},
        {VT_BSTR, 0, L"x", FALSE},  {VT_EMPTY, 0, nullptr, FALSE},
    };
    for (const Case& c : cases) {
        ::VariantClear(pAmbient);
        pAmbient->vt = c.type;
        if (c.type == VT_BSTR)
            pAmbient->bstrVal = ::SysAllocString(c.text);
        else if (c.type == VT_I2)
            pAmbient->iVal = static_cast<SHORT>(c.value);
        else if (c.type == VT_I4)
            pAmbient->lVal = c.value;
        EXPECT_EQ(c.expected, CQTKPaintManager::IsAmbientValue2Set()) << "type " << c.type << ", value " << c.value;
    }
    ::VariantClear(pAmbient);
    ::VariantCopy(pAmbient, &saved);
    ::VariantClear(&saved);
}

// A bar's icons follow its manager's option; without a manager, or one without options, the DPI
// scaler's process-wide default, which is off until someone turns it on.
TEST_F(PaintManagerFactory, IconScalingFollowsTheManagersOptionElseTheDpiScalersDefault)
{
    const BOOL saved = DpiScaler::GetDefaultDpiIconScaling();
    // The expected results assume the process-wide default starts off; any test that turns it on
    // must turn it off again.
    ASSERT_FALSE(saved);
    {
        // A bar with no CommandBars, checked before any default is changed.
        TestBar bar(1, 0, 100, 24);
        EXPECT_FALSE(CQTKPaintManager::UseDpiIconScaling(bar.bar));
        EXPECT_FALSE(CQTKPaintManager::UseDpiIconScalingOfManager(nullptr));
    }
    struct Case
    {
        const char* name;
        bool manager;
        bool options;
        BOOL option;
        BOOL processWide;
        BOOL expected;
    } cases[] = {
        {"no manager, process scales", false, false, FALSE, TRUE, TRUE},
        {"no manager, process does not scale", false, false, FALSE, FALSE, FALSE},
        {"manager without options, process scales", true, false, FALSE, TRUE, TRUE},
        {"manager without options", true, false, FALSE, FALSE, FALSE},
        {"manager scales, process does not", true, true, TRUE, FALSE, TRUE},
        {"manager does not scale, process does", true, true, FALSE, TRUE, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DpiScaler::SetDefaultDpiIconScaling(c.processWide);
        // The manager and its options live only for one case, so the bar's and manager's pointers
        // to them are cleared before the case ends.
        CQTKCommandBars manager;
        CommandBarsOptions options;
        options.DpiIconScaling = c.option;
        manager.Options = c.options ? &options : nullptr;
        TestBar bar(1, 0, 100, 24);
        bar.bar->CommandBars = c.manager ? &manager : nullptr;
        // Both entry points must agree: through the bar and straight from the manager.
        EXPECT_EQ(c.expected, CQTKPaintManager::UseDpiIconScaling(bar.bar));
        // The options' DpiIconScaling wins whenever the manager has options; otherwise the
        // process-wide default decides.
        EXPECT_EQ(c.expected, CQTKPaintManager::UseDpiIconScalingOfManager(c.manager ? &manager : nullptr));
        bar.bar->CommandBars = nullptr;
        manager.Options = nullptr;
    }
    DpiScaler::SetDefaultDpiIconScaling(saved);
}

TEST_F(PaintManagerFactory, TheClassicThemeClearsTwoIconOptionsAndStartsWithMenuTextColour18)
{
    // The classic theme is built directly on the stack, with no factory and no refresh.
    CQTKCommandBarsOffice2000Theme theme;
    EXPECT_FALSE(theme.m_iconOptions.IconOptionA);
    EXPECT_FALSE(theme.m_iconOptions.IconShadowOnHover);
    EXPECT_EQ(18, theme.m_nMenuTextColorIndex);
}

TEST_F(PaintManagerFactory, AddRefAndReleaseBalanceOnTheGlobalInstance)
{
    CQTKPaintManager* pGlobal = CQTKPaintManager::GlobalInstance();
    // AddRefGlobalInstance returns the same instance it counted.
    EXPECT_EQ(pGlobal, CQTKPaintManager::AddRefGlobalInstance());
    EXPECT_EQ(2, pGlobal->GetRefCount());
    EXPECT_EQ(pGlobal, CQTKPaintManager::GlobalInstance());
    EXPECT_EQ(2, pGlobal->GetRefCount());   // GlobalInstance adds nothing
    // The release brings the count back to the single holder's reference that TearDown expects.
    CQTKPaintManager::ReleaseGlobalInstance();
    EXPECT_EQ(1, pGlobal->GetRefCount());
}

TEST_F(PaintManagerFactory, SetThemeHandsTheCountOverAndTellsTheOldInstancesObserversInOrder)
{
    std::vector<std::string> log;
    RecordingObserver a("A", &log), b("B", &log), c("C", &log);

    // SetTheme(4) installs a fresh global instance; the two AddRefs raise its count to 3, which
    // the switch below must carry over.
    CQTKPaintManager::SetTheme(4);
    CQTKPaintManager* pOld = CQTKPaintManager::GlobalInstance();
    CQTKPaintManager::AddRefGlobalInstance();
    CQTKPaintManager::AddRefGlobalInstance();
    ASSERT_EQ(3, pOld->GetRefCount());
    a.Watch(pOld);
    b.Watch(pOld);
    c.Watch(pOld);

    CQTKPaintManager::SetTheme(1);
    CQTKPaintManager* pNew = CQTKPaintManager::GlobalInstance();
    EXPECT_NE(pOld, pNew);
    // The new instance takes over all 3 references of the old one, so holders still balance their
    // releases against it.
    EXPECT_EQ(3, pNew->GetRefCount());
    EXPECT_EQ(1, pNew->GetThemeId());
    // The old one is gone: its destructor told every observer, first to last, and each dropped
    // its pointer (removing itself while the notification ran, purged when it ended).
    EXPECT_EQ((std::vector<std::string>{"A:4", "B:4", "C:4"}), log);
    for (RecordingObserver* pObserver : {&a, &b, &c}) {
        EXPECT_EQ(nullptr, pObserver->m_pWatched);
        EXPECT_TRUE(pObserver->m_backRefs.nodes.empty());
    }

    // Dropping the two extra references and returning to theme 0 leaves the state that TearDown
    // and later tests expect.
    CQTKPaintManager::ReleaseGlobalInstance();
    CQTKPaintManager::ReleaseGlobalInstance();
    CQTKPaintManager::SetTheme(0);
}

TEST_F(PaintManagerFactory, ADestroyedObserverLeavesTheListBeforeTheEnd)
{
    std::vector<std::string> log;
    CQTKPaintManager* pTheme = CQTKPaintManager::CreateTheme(0);
    {
        // This observer registers, unregisters, then is destroyed, so the end of the theme must
        // not reach it.
        RecordingObserver gone("gone", &log);
        gone.Watch(pTheme);
        pTheme->RemoveObserver(&gone);
    }
    RecordingObserver kept("kept", &log);
    kept.Watch(pTheme);
    pTheme->AddObserver(&kept);   // a second registration adds nothing
    // The list holds one entry even though kept was registered twice.
    EXPECT_EQ(1u, pTheme->GetObservers().size());
    // The last release destroys the theme, which notifies only the one observer still registered.
    pTheme->InternalRelease();
    EXPECT_EQ((std::vector<std::string>{"kept:0"}), log);
}

// Records the id the global instance shows while its metrics are built.
std::vector<int> g_idsDuringRefresh;
// This keeps the real reader, so the hook can pass each call on and the test can put the reader
// back.
CQTKPaintManager::NonClientMetricsReader g_realReader = nullptr;
void RecordIdWhileReading(NONCLIENTMETRICSW* pMetrics)
{
    // The id is read from the global instance at the very moment the metrics are read.
    g_idsDuringRefresh.push_back(CQTKPaintManager::GlobalInstance()->GetThemeId());
    g_realReader(pMetrics);
}

TEST_F(PaintManagerFactory, TheThemeIdReads10WhileSetThemeRefreshesTheMetrics)
{
    g_idsDuringRefresh.clear();
    g_realReader = CQTKPaintManager::s_pfnReadNonClientMetrics;
    // Through this function pointer, SetTheme's metric reading can be watched without changing the
    // toolkit.
    CQTKPaintManager::s_pfnReadNonClientMetrics = &RecordIdWhileReading;
    CQTKPaintManager::SetTheme(7);
    // The reader is restored before any check, so a failing check cannot leave the hook installed.
    CQTKPaintManager::s_pfnReadNonClientMetrics = g_realReader;

    // Exactly one reading happens during the switch, and at that moment the id shows 10, while the
    // id reads 7 once SetTheme returns.
    EXPECT_EQ((std::vector<int>{10}), g_idsDuringRefresh);
    EXPECT_EQ(7, CQTKPaintManager::GlobalInstance()->GetThemeId());
    CQTKPaintManager::SetTheme(0);
}

TEST_F(PaintManagerFactory, SetThemeRefreshesTheMetricsOfTheNewInstance)
{
    CQTKPaintManager::SetTheme(3);
    CQTKPaintManager* pGlobal = CQTKPaintManager::GlobalInstance();
    // A regular font and a control height of at least 18 show that RefreshMetrics ran on the
    // instance SetTheme installed.
    EXPECT_NE(nullptr, static_cast<HFONT>(pGlobal->m_fntRegularFont));
    EXPECT_GE(pGlobal->m_nControlHeight, 18);
    EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), pGlobal->LookupColor(COLOR_BTNFACE));
    CQTKPaintManager::SetTheme(0);
}

// ---- A theme switch while painting ---------------------------------------------------------

TEST_F(PaintManagerFactory, ASwitchDuringAPaintKeepsTheOldInstanceUntilThePaintEnds)
{
    std::vector<std::string> log;
    RecordingObserver bar("bar", &log);
    CQTKPaintManager::SetTheme(2);
    // The extra reference is what the count hand-over moves to the new instance, giving it 2
    // below.
    CQTKPaintManager* pPainting = CQTKPaintManager::AddRefGlobalInstance();
    bar.Watch(pPainting);
    {
        // As a bar's paint does: it holds the instance it draws with while a handler switches
        // the theme underneath it.
        CQTKPaintManagerPaintGuard outer;
        {
            // Nested guards: the inner one closing must not end the paint, because the outer one
            // is still open.
            CQTKPaintManagerPaintGuard inner;
            CQTKPaintManager::SetTheme(0);
        }
        // While a guard is open, the replaced instance is kept alive instead of destroyed.
        EXPECT_TRUE(log.empty()) << "the old instance was destroyed while still painting";
        // The drawing goes on with the old instance.
        EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), pPainting->LookupColor(COLOR_BTNFACE));
        EXPECT_EQ(2, pPainting->GetThemeId());
        // The new global instance carries the 2 references handed over, although the old one is
        // still alive.
        EXPECT_EQ(2, CQTKPaintManager::GlobalInstance()->GetRefCount());
    }
    // Closing the outer guard is what finally destroys the old instance and notifies its observer.
    EXPECT_EQ((std::vector<std::string>{"bar:2"}), log);
    EXPECT_EQ(nullptr, bar.m_pWatched);
    // This releases the reference taken by AddRefGlobalInstance, now counted on the new instance,
    // bringing it back to one.
    CQTKPaintManager::ReleaseGlobalInstance();
}

TEST_F(PaintManagerFactory, WithoutAPaintTheOldInstanceGoesAtOnce)
{
    std::vector<std::string> log;
    RecordingObserver bar("bar", &log);
    CQTKPaintManager::SetTheme(9);
    bar.Watch(CQTKPaintManager::GlobalInstance());
    // No guard is open at depth 0, so nothing defers the destruction of the replaced instance.
    EXPECT_EQ(0, CQTKPaintManagerPaintGuard::GetDepth());
    CQTKPaintManager::SetTheme(0);
    EXPECT_EQ((std::vector<std::string>{"bar:9"}), log);
}

// ---- Toolkit shutdown ----------------------------------------------------------------------

void ShutdownReleasesOnce(int extraReferences)
{
    // This runs in the child process of EXPECT_EXIT, so starting and stopping the application
    // services does not touch the test process.
    StartApplicationServices(0);
    std::vector<std::string> log;
    RecordingObserver observer("global", &log);
    CQTKPaintManager* pGlobal = CQTKPaintManager::GlobalInstance();
    for (int i = 0; i < extraReferences; ++i)
        CQTKPaintManager::AddRefGlobalInstance();
    observer.Watch(pGlobal);

    StopApplicationServices();
    // Destruction shows up as a log entry from the observer's notification.
    const bool destroyed = !log.empty();
    // Once destroyed, the instance cannot be read, so -1 stands for the count. With 2 extra
    // references the count goes from 3 to 2, so the stop dropped exactly one.
    const LONG countAfterStop = destroyed ? -1 : pGlobal->GetRefCount();
    // A bar that lets go after the end must not bring the toolkit back or fail.
    bool lateReleaseFailed = false;
    // The release after the stop is made for both counts; a throw is caught so the child still
    // exits normally.
    try {
        CQTKPaintManager::ReleaseGlobalInstance();
    } catch (...) {
        lateReleaseFailed = true;
    }

    // The parent matches only the stderr text, so each outcome prints a different line and only
    // the two expected outcomes print "RELEASED ONCE".
    if (lateReleaseFailed) {
        std::fprintf(stderr, "a release after the end threw\n");
    } else if (extraReferences == 0 && destroyed && observer.m_pWatched == nullptr) {
        std::fprintf(stderr, "RELEASED ONCE\n");
    } else if (extraReferences > 0 && !destroyed && countAfterStop == extraReferences) {
        std::fprintf(stderr, "RELEASED ONCE\n");
    } else {
        std::fprintf(stderr, "destroyed %d, count %ld\n", destroyed ? 1 : 0, static_cast<long>(countAfterStop));
    }
    std::fflush(stderr);
    // _Exit ends the child with code 0 at once, without running destructors or exit handlers.
    std::_Exit(0);
}

void FreshProcessGetsTheClassicTheme()
{
    StartApplicationServices(0);
    CQTKPaintManager* pGlobal = CQTKPaintManager::GlobalInstance();
    // A fresh process must get the classic theme: id 0, one reference, the classic run-time class,
    // a stable pointer across calls, and metrics already refreshed.
    if (pGlobal->GetThemeId() == 0 && pGlobal->GetRefCount() == 1 &&
        pGlobal->GetRuntimeClass() == RUNTIME_CLASS(CQTKCommandBarsOffice2000Theme) &&
        CQTKPaintManager::GlobalInstance() == pGlobal && pGlobal->m_nControlHeight >= 18)
        std::fprintf(stderr, "FRESH CLASSIC\n");
    std::fflush(stderr);
    std::_Exit(0);
}

TEST(PaintManagerShutdown, AFreshProcessGetsTheClassicThemeWithOneReference)
{
    // EXPECT_EXIT runs the function in a child process and passes only when it exits with code 0
    // and stderr matches the marker.
    EXPECT_EXIT(FreshProcessGetsTheClassicTheme(), ::testing::ExitedWithCode(0), "FRESH CLASSIC");
}

TEST(PaintManagerShutdown, TheToolkitsEndReleasesTheGlobalInstanceOnce)
{
    EXPECT_EXIT(ShutdownReleasesOnce(0), ::testing::ExitedWithCode(0), "RELEASED ONCE");
    // With two extra references, the stop must drop only its own, leaving the instance alive.
    EXPECT_EXIT(ShutdownReleasesOnce(2), ::testing::ExitedWithCode(0), "RELEASED ONCE");
}
} // namespace
