// The paint manager's control-family members: the defaults every instance makes, their refresh
// with the paint manager's, and the 2010 message bar a theme switch installs for such a style.
#include <gtest/gtest.h>

#include "family_test_support.h"
#include "themes_test_support.h"
#include "toolkit/base/win_theme_wrapper.h"
#include "toolkit/images/resource_images.h"
#include "toolkit/themes/gallery_paint_manager.h"
#include "toolkit/themes/message_bar_paint_manager.h"
#include "toolkit/themes/progress_paint_manager.h"
#include "toolkit/themes/scrollbar_paint_manager.h"
#include "toolkit/themes/slider_paint_manager.h"
#include "toolkit/themes/status_bar_paint_manager.h"

TEST(FamilyMembers, EveryPaintManagerMakesAndRefreshesTheSixDefaults)
{
    ThemeZero pm;
    struct Row
    {
        const char* name;
        CObject* member;
        const char* className;
    } rows[] = {
        {"gallery", pm->GetGalleryPaintManager(), "CQTKControlGalleryPaintManager"},
        {"slider", pm->GetSliderPaintManager(), "CQTKSliderThemeOffice2007System"},
        {"progress", pm->GetProgressPaintManager(), "CQTKProgressPaintManager"},
        {"scroll bar", pm->GetScrollBarPaintManager(), "CQTKScrollBarThemeWindowsUx"},
        {"status bar", pm->GetStatusBarPaintManager(), "CQTKStatusBarPaintManager"},
        {"message bar", pm->GetMessageBarPaintManager(), "CQTKMessageBarPaintManager"},
    };
    for (const Row& r : rows) {
        ASSERT_NE(nullptr, r.member) << r.name;
        EXPECT_STREQ(r.className, r.member->GetRuntimeClass()->m_lpszClassName) << r.name;
    }
    // Each was given the paint manager, and the refresh reached each.
    EXPECT_EQ(pm.get(), pm->GetGalleryPaintManager()->m_pPaintManager);
    EXPECT_EQ(pm.get(), pm->GetSliderPaintManager()->m_pPaintManager);
    EXPECT_EQ(pm.get(), pm->GetStatusBarPaintManager()->m_pPaintManager);
    EXPECT_EQ(16, pm->GetSliderPaintManager()->m_cxHScroll) << "the slider's own metrics";
    EXPECT_EQ(11, pm->GetSliderPaintManager()->m_nFixedThumbLength);
    EXPECT_EQ(pm->LookupColor(52), pm->GetGalleryPaintManager()->m_clrBorder);
    EXPECT_EQ(::GetSysColor(COLOR_BTNTEXT), pm->GetStatusBarPaintManager()->m_clrText.GetEffective());
    EXPECT_EQ(pm->LookupColor(COLOR_INFOBK), pm->GetMessageBarPaintManager()->m_clrMessage.GetEffective());
}

TEST(FamilyMembers, AnOffice2010StyleGetsThe2010MessageBarAtEveryThemeSwitch)
{
    EnsureToolkitServices();
    struct Case
    {
        const wchar_t* ini;  // null: no style
        const char* className;
    } cases[] = {
        {nullptr, "CQTKMessageBarPaintManager"},
        {L"FAMILY_INI", "CQTKMessageBarPaintManager"},
        {L"FAMILYOFFICE2010_INI", "CQTKMessageBarThemeOffice2010"},
    };
    for (const Case& c : cases) {
        UnloadFixtureStyle();
        std::unique_ptr<FixtureStyle> style(c.ini ? new FixtureStyle(c.ini) : nullptr);
        CQTKPaintManager::SetTheme(ThemeOffice2000);
        CQTKMessageBarPaintManager* member = CQTKPaintManager::GlobalInstance()->GetMessageBarPaintManager();
        ASSERT_NE(nullptr, member);
        EXPECT_STREQ(c.className, member->GetRuntimeClass()->m_lpszClassName);
        if (member->IsKindOf(RUNTIME_CLASS(CQTKMessageBarThemeOffice2010))) {
            // Built on the new instance and refreshed at once.
            EXPECT_EQ(CQTKPaintManager::GlobalInstance(), member->m_pPaintManager);
            EXPECT_EQ(::GetSysColor(COLOR_INFOBK), member->m_clrBack.m_clrStandardValue);
        }
    }
    UnloadFixtureStyle();
    CQTKPaintManager::SetTheme(ThemeOffice2000);
}

TEST(FamilyMembers, AThemedStatusBarTakesTheVisualStylesTextColour)
{
    ThemeZero pm;
    CQTKStatusBarPaintManager* status = pm->GetStatusBarPaintManager();
    const COLORREF plain = status->m_clrText.GetEffective();
    pm->m_bThemedStatusBar = TRUE;
    pm->RefreshMetrics();
    COLORREF styled = 0;
    const bool hasColour = pm->m_pThemeStatus->IsThemedAndOpen() &&
                           SUCCEEDED(pm->m_pThemeStatus->GetThemeColor(1, 0, 3803, &styled));
    EXPECT_EQ(Hex(hasColour ? styled : plain), Hex(status->m_clrText.GetEffective()));
    // Without the option the style is not asked, whatever it holds.
    status->m_clrText.SetStandardValue(RGB(1, 2, 3));
    pm->m_bThemedStatusBar = FALSE;
    pm->RefreshMetrics();
    EXPECT_EQ(Hex(plain), Hex(status->m_clrText.GetEffective()));
}
