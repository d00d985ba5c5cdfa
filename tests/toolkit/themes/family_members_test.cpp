// The paint manager's control-family members: the defaults every instance makes, their refresh
// with the paint manager's, and the 2010 message bar a theme switch installs for such a style.
#include <gtest/gtest.h>

#include <cxxabi.h>

#include <cstdlib>
#include <string>
#include <typeinfo>

#include "family_test_support.h"
#include "themes_test_support.h"
#include "toolkit/base/win_theme_wrapper.h"
#include "toolkit/images/resource_images.h"
#include "toolkit/ribbon/ribbon_paint_manager.h"
#include "toolkit/tabs_frames/frame_paint_manager.h"
#include "toolkit/themes/gallery_paint_manager.h"
#include "toolkit/themes/message_bar_paint_manager.h"
#include "toolkit/themes/progress_paint_manager.h"
#include "toolkit/themes/scrollbar_paint_manager.h"
#include "toolkit/themes/slider_paint_manager.h"
#include "toolkit/themes/status_bar_paint_manager.h"

// ThemeZero is used through -> and get(), so it holds a paint manager that this test reads through
// its public getters; each of the six members must exist, report the expected runtime class and
// show signs of the owner's refresh.
TEST(FamilyMembers, EveryPaintManagerMakesAndRefreshesTheSixDefaults)
{
    ThemeZero pm;
    // Each row pairs a label for failure messages with the getter's result and the MFC runtime
    // class name that member must report.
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
    // ASSERT_NE returns from the test at the first null member, so the class-name check below
    // never dereferences a missing member.
    for (const Row& r : rows) {
        ASSERT_NE(nullptr, r.member) << r.name;
        // GetRuntimeClass reports the most-derived class registered through MFC's runtime-class
        // macros, so the default class and a themed subclass are told apart by name here.
        EXPECT_STREQ(r.className, r.member->GetRuntimeClass()->m_lpszClassName) << r.name;
    }
    // Each was given the paint manager, and the refresh reached each.
    EXPECT_EQ(pm.get(), pm->GetGalleryPaintManager()->m_pPaintManager);
    // These three members are checked for the back pointer; the slider, gallery, status and
    // message bar checks below then show that refreshed values reached the members.
    EXPECT_EQ(pm.get(), pm->GetSliderPaintManager()->m_pPaintManager);
    EXPECT_EQ(pm.get(), pm->GetStatusBarPaintManager()->m_pPaintManager);
    // 16 and 11 are fixed numbers, so a change to the slider's metric defaults has to be mirrored
    // here.
    EXPECT_EQ(16, pm->GetSliderPaintManager()->m_cxHScroll) << "the slider's own metrics";
    EXPECT_EQ(11, pm->GetSliderPaintManager()->m_nFixedThumbLength);
    // The gallery border is compared with the owner's lookup for the same index rather than with a
    // fixed colour, so the check holds whatever palette the owner carries.
    EXPECT_EQ(pm->LookupColor(52), pm->GetGalleryPaintManager()->m_clrBorder);
    // The status-bar text is compared with the live system colour, so the expectation follows the
    // settings of the machine running the test.
    EXPECT_EQ(::GetSysColor(COLOR_BTNTEXT), pm->GetStatusBarPaintManager()->m_clrText.GetEffective());
    // Unlike the status bar, the message colour goes through the owner's LookupColor, so it must
    // match the owner's colour table rather than GetSysColor directly.
    EXPECT_EQ(pm->LookupColor(COLOR_INFOBK), pm->GetMessageBarPaintManager()->m_clrMessage.GetEffective());
}

// Every case uses the same theme id, so the loaded style alone decides the class; only the
// FAMILYOFFICE2010_INI case expects CQTKMessageBarThemeOffice2010.
TEST(FamilyMembers, AnOffice2010StyleGetsThe2010MessageBarAtEveryThemeSwitch)
{
    EnsureToolkitServices();
    struct Case
    {
        // A null entry loads no style file at all, which is a different case from loading
        // FAMILY_INI.
        const wchar_t* ini;  // null: no style
        const char* className;
    } cases[] = {
        {nullptr, "CQTKMessageBarPaintManager"},
        {L"FAMILY_INI", "CQTKMessageBarPaintManager"},
        {L"FAMILYOFFICE2010_INI", "CQTKMessageBarThemeOffice2010"},
    };
    for (const Case& c : cases) {
        // Unloading first keeps the previous iteration's style out of this theme switch; the
        // unique_ptr below keeps the new style loaded through SetTheme and the checks, and drops
        // it at the end of the iteration.
        UnloadFixtureStyle();
        // With a null ini the pointer stays empty and no style is constructed.
        std::unique_ptr<FixtureStyle> style(c.ini ? new FixtureStyle(c.ini) : nullptr);
        CQTKPaintManager::SetTheme(ThemeOffice2000);
        // The member is read from the instance SetTheme made global, not from a paint manager the
        // test owns.
        CQTKMessageBarPaintManager* member = CQTKPaintManager::GlobalInstance()->GetMessageBarPaintManager();
        ASSERT_NE(nullptr, member);
        EXPECT_STREQ(c.className, member->GetRuntimeClass()->m_lpszClassName);
        // IsKindOf also accepts subclasses of the 2010 class; for the other cases the back-pointer
        // and colour checks are skipped.
        if (member->IsKindOf(RUNTIME_CLASS(CQTKMessageBarThemeOffice2010))) {
            // Built on the new instance and refreshed at once.
            EXPECT_EQ(CQTKPaintManager::GlobalInstance(), member->m_pPaintManager);
            // m_clrStandardValue is read directly, so this checks the value the refresh stored,
            // not an effective colour that an override could change.
            EXPECT_EQ(::GetSysColor(COLOR_INFOBK), member->m_clrBack.m_clrStandardValue);
        }
    }
    // Leaves no fixture style and the default theme behind, so later tests do not inherit the last
    // case's style.
    UnloadFixtureStyle();
    CQTKPaintManager::SetTheme(ThemeOffice2000);
}

// The plain colour is recorded with the option off; after turning m_bThemedStatusBar on and
// refreshing, the text must be the visual-style colour when one can be read, otherwise the plain
// colour unchanged.
TEST(FamilyMembers, AThemedStatusBarTakesTheVisualStylesTextColour)
{
    ThemeZero pm;
    CQTKStatusBarPaintManager* status = pm->GetStatusBarPaintManager();
    const COLORREF plain = status->m_clrText.GetEffective();
    pm->m_bThemedStatusBar = TRUE;
    pm->RefreshMetrics();
    // Stays 0 when the theme is not open, because && skips GetThemeColor in that case.
    COLORREF styled = 0;
    const bool hasColour = pm->m_pThemeStatus->IsThemedAndOpen() &&
                           SUCCEEDED(pm->m_pThemeStatus->GetThemeColor(1, 0, 3803, &styled));
    // On a machine without an open visual style hasColour is false, and the check reduces to the
    // refresh leaving the plain colour in place.
    EXPECT_EQ(Hex(hasColour ? styled : plain), Hex(status->m_clrText.GetEffective()));
    // Without the option the style is not asked, whatever it holds.
    status->m_clrText.SetStandardValue(RGB(1, 2, 3));
    pm->m_bThemedStatusBar = FALSE;
    pm->RefreshMetrics();
    EXPECT_EQ(Hex(plain), Hex(status->m_clrText.GetEffective()));
}

namespace
{
// The class of a member as the program sees it (also for the frame and ribbon themes, which
// carry no class information of their own), "-" for none.
std::string ClassOf(const void* member, const std::type_info& type)
{
    // A null member gives "-", the same marker the expectation table uses for members a theme
    // leaves unset.
    if (!member)
        return "-";
    int status = 0;
    // __cxa_demangle returns a malloc'd buffer, or null with a nonzero status on failure; the name
    // is copied into result before free, and free on null does nothing.
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    // On failure the mangled name is kept; on success, for example, a typeid name
    // "25CQTKStatusBarPaintManager" becomes "CQTKStatusBarPaintManager".
    std::string result = status == 0 && name ? name : type.name();
    std::free(name);
    return result;
}

template <class T>
std::string ClassOfMember(T* member)
{
    // The null check must come first: for a polymorphic type, typeid(*member) gives the dynamic
    // type, so a themed subclass held through a base pointer reports its own name, while
    // dereferencing null would throw std::bad_typeid.
    return member ? ClassOf(member, typeid(*member)) : "-";
}
}  // namespace

// Every theme id, the class of each family member its construction installs (before any refresh,
// and without the getters that make a frame or ribbon theme on first request).
TEST(FamilyMembers, EachThemeIdInstallsItsOwnMembers)
{
    EnsureToolkitServices();
    // These are the default member classes, shared by the rows where a theme keeps the default.
    const char* kGallery = "CQTKControlGalleryPaintManager";
    const char* kSlider = "CQTKSliderThemeOffice2007System";
    const char* kProgress = "CQTKProgressPaintManager";
    const char* kScroll = "CQTKScrollBarThemeWindowsUx";
    const char* kStatus = "CQTKStatusBarPaintManager";
    const char* kMessage = "CQTKMessageBarPaintManager";
    struct Row
    {
        int id;
        const char *gallery, *slider, *progress, *scroll, *status, *message, *frame, *ribbon;
    } rows[] = {
        {0, kGallery, kSlider, kProgress, kScroll, kStatus, kMessage, "-", "-"},
        {1, kGallery, kSlider, kProgress, kScroll, "CQTKStatusBarThemeOfficeXP", kMessage, "-", "-"},
        {2, kGallery, kSlider, kProgress, kScroll, "CQTKStatusBarThemeOffice2003", "CQTKMessageBarThemeOffice2003", "-",
         "-"},
        {3, kGallery, kSlider, kProgress, kScroll, kStatus, kMessage, "-", "-"},
        {4, kGallery, kSlider, kProgress, kScroll, "CQTKStatusBarThemeOffice2003", "CQTKMessageBarThemeOffice2003", "-",
         "-"},
        {5, "CQTKControlGalleryResourceTheme", "CQTKSliderResourceTheme", "CQTKProgressResourceTheme",
         "CQTKScrollBarThemeResource", "CQTKStatusBarThemeResource", "CQTKMessageBarThemeResource", "-", "-"},
        {6, "CQTKControlGalleryResourceTheme", "CQTKSliderResourceTheme", "CQTKProgressResourceTheme",
         "CQTKScrollBarThemeResource", "CQTKStatusBarThemeResource", "CQTKMessageBarThemeResource",
         "CQTKRibbonOffice2007FrameTheme", "-"},
        {7, kGallery, kSlider, kProgress, kScroll, "CQTKStatusBarThemeOffice2003", "CQTKMessageBarThemeOffice2003", "-",
         "-"},
        {8, kGallery, kSlider, kProgress, kScroll, kStatus, kMessage, "-", "-"},
        {9, kGallery, kSlider, kProgress, kScroll, "CQTKStatusBarThemeVisualStudio2010",
         "CQTKMessageBarThemeOffice2003", "-", "-"},
        {10, kGallery, kSlider, kProgress, kScroll, kStatus, kMessage, "-", "-"},
        {11, kGallery, kSlider, kProgress, kScroll, "CQTKStatusBarThemeOfficeXP", kMessage,
         "CQTKFrameThemeOffice2007System", "CQTKRibbonThemeOffice2007System"},
        {12, "CQTKControlGalleryOffice2013Theme", "CQTKSliderThemeOffice2013", "CQTKProgressThemeOffice2013",
         "CQTKScrollBarThemeOffice2013", "CQTKStatusBarThemeOffice2013", "CQTKMessageBarThemeOffice2013",
         "CQTKFrameThemeOffice2013", "CQTKRibbonOffice2013Theme"},
        {13, kGallery, kSlider, kProgress, "CQTKScrollBarThemeVisualStudio2012", "CQTKStatusBarThemeVisualStudio2012",
         kMessage, "CQTKFrameThemeVisualStudio2012Light", "-"},
        {14, kGallery, kSlider, kProgress, "CQTKScrollBarThemeVisualStudio2012", "CQTKStatusBarThemeVisualStudio2012",
         kMessage, "CQTKFrameThemeVisualStudio2012Light", "-"},
        {15, kGallery, kSlider, kProgress, "CQTKScrollBarThemeVisualStudio2012", "CQTKStatusBarThemeVisualStudio2012",
         kMessage, "CQTKFrameThemeVisualStudio2012Dark", "-"},
        {16, "CQTKControlGalleryVisualStudio2015Theme", "CQTKSliderThemeVisualStudio2015",
         "CQTKProgressThemeVisualStudio2015", "CQTKScrollBarThemeVisualStudio2015", "CQTKStatusBarThemeVisualStudio2015",
         "CQTKMessageBarThemeVisualStudio2015", "CQTKFrameThemeVisualStudio2015", "CQTKRibbonThemeVisualStudio2015"},
        {17, "CQTKControlGalleryNativeWindows10Theme", "CQTKSliderThemeNativeWindows10",
         "CQTKProgressThemeNativeWindows10", "CQTKScrollBarThemeNativeWindows10", "CQTKStatusBarThemeNativeWindows10",
         "CQTKMessageBarThemeNativeWindows10", "CQTKFrameThemeNativeWindows10", "CQTKRibbonThemeNativeWindows10"},
        {18, "CQTKControlGalleryVisualStudio2017Theme", "CQTKSliderThemeVisualStudio2017",
         "CQTKProgressThemeVisualStudio2017", "CQTKScrollBarThemeVisualStudio2017", "CQTKStatusBarThemeVisualStudio2017",
         "CQTKMessageBarThemeVisualStudio2017", "CQTKFrameThemeVisualStudio2017", "CQTKRibbonThemeVisualStudio2017"},
        {19, "CQTKControlGalleryVisualStudio2019Theme", "CQTKSliderThemeVisualStudio2019",
         "CQTKProgressThemeVisualStudio2019", "CQTKScrollBarThemeVisualStudio2019", "CQTKStatusBarThemeVisualStudio2019",
         "CQTKMessageBarThemeVisualStudio2019", "CQTKFrameThemeVisualStudio2019", "CQTKRibbonThemeVisualStudio2019"},
        {20, "CQTKControlGalleryVisualStudio2022Theme", "CQTKSliderThemeVisualStudio2022",
         "CQTKProgressThemeVisualStudio2022", "CQTKScrollBarThemeVisualStudio2022", "CQTKStatusBarThemeVisualStudio2022",
         "CQTKMessageBarThemeVisualStudio2022", "CQTKFrameThemeVisualStudio2022", "CQTKRibbonThemeVisualStudio2022"},
        {21, "CQTKControlGalleryNativeWindows11Theme", "CQTKSliderThemeNativeWindows11",
         "CQTKProgressThemeNativeWindows11", "CQTKScrollBarThemeNativeWindows11", "CQTKStatusBarThemeNativeWindows11",
         "CQTKMessageBarThemeNativeWindows11", "CQTKFrameThemeNativeWindows11", "CQTKRibbonThemeNativeWindows11"},
    };
    // Members are read from the fields directly, not through getters, so the frame and ribbon
    // columns show "-" wherever construction left them unset.
    for (const Row& r : rows) {
        // CreateTheme builds a separate instance for each id, and the test owns the reference it
        // returns.
        CQTKPaintManager* pm = CQTKPaintManager::CreateTheme(r.id);
        ASSERT_NE(nullptr, pm) << r.id;
        EXPECT_EQ(r.gallery, ClassOfMember(pm->m_pGalleryPaintManager)) << "theme " << r.id;
        EXPECT_EQ(r.slider, ClassOfMember(pm->m_pSliderPaintManager)) << "theme " << r.id;
        EXPECT_EQ(r.progress, ClassOfMember(pm->m_pProgressPaintManager)) << "theme " << r.id;
        EXPECT_EQ(r.scroll, ClassOfMember(pm->m_pScrollBarPaintManager)) << "theme " << r.id;
        EXPECT_EQ(r.status, ClassOfMember(pm->m_pStatusBarPaintManager)) << "theme " << r.id;
        EXPECT_EQ(r.message, ClassOfMember(pm->m_pMessageBarPaintManager)) << "theme " << r.id;
        EXPECT_EQ(r.frame, ClassOfMember(pm->m_pFramePaintManager)) << "theme " << r.id;
        EXPECT_EQ(r.ribbon, ClassOfMember(pm->m_pRibbonPaintManager)) << "theme " << r.id;
        // Releases this id's instance before the next one is created.
        pm->InternalRelease();
    }
}
