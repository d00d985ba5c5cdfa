// The x:Static tree of a context: the system-colour and ambient-colour branches, path rules,
// branches added by code, and the theme accent brushes that follow the application.
#include <gtest/gtest.h>

#include "element_test_support.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "toolkit/base/accent_color_provider.h"
#include "toolkit/base/color_manager.h"
#include "toolkit/markup/core/static_extension.h"

namespace
{
// Creates a fresh test context per test and releases it in the destructor, so a failing ASSERT
// that returns early still frees the context and the whole static tree.
struct ContextHolder
{
    CQTKMarkupContext* context = NewTestContext();
    ~ContextHolder() { context->Release(); }
};

// Gives 0 when the value is null or not a solid colour brush. Every expected colour here has an
// opaque top byte, so a missing or wrong value fails the comparison instead of crashing.
DWORD BrushColor(CQTKMarkupObject* value)
{
    CQTKMarkupSolidColorBrush* brush = MarkupTypeCast<CQTKMarkupSolidColorBrush>(value);
    return brush ? static_cast<DWORD>(brush->GetColorValue()) : 0;
}

// Bumps the caller's counter when the tree deletes the branch, so a test can see whether an add
// took ownership or deleted a replaced branch. The counter must outlive the branch.
class CountingBranch : public CQTKMarkupStaticExtension
{
public:
    CountingBranch(LPCWSTR name, int* deleted) : CQTKMarkupStaticExtension(name), m_deleted(deleted) {}
    ~CountingBranch() override { ++*m_deleted; }
    int* m_deleted;
};

// Notes each index it is asked for and returns m_color. The last test expects the derived accent
// whenever this returns COLORREF(-1).
class TestAccentProvider : public IQTKPaintManagerCustomAccentColorProvider
{
public:
    COLORREF GetCustomColor(int colorIndex) override
    {
        m_asked.push_back(colorIndex);
        return m_color;
    }
    COLORREF m_color = COLORREF(-1);
    std::vector<int> m_asked;
};
}  // namespace

TEST(StaticExtensions, SystemColorLeavesCarryTheSchemeColoursAndKeys)
{
    ContextHolder h;
    CQTKMarkupStaticExtension* root = h.context->GetExtensionRoot();
    ASSERT_NE(nullptr, root);
    EXPECT_STREQ(L"__root__", root->GetName());
    int rows = 0;
    CQTKMarkupSystemColorsStaticExtension::GetRows(&rows);
    // GetRows reports the size of the system-colour table, and the branch holds four leaves per
    // row. So 30 rows give the 120 children checked next, one for each suffix resolved in the
    // loop.
    EXPECT_EQ(30, rows);
    ASSERT_NE(nullptr, root->ResolvePath(L"SystemColors"));
    EXPECT_EQ(120, root->ResolvePath(L"SystemColors")->GetChildCount());

    const struct
    {
        LPCWSTR name;
        int index;
    } samples[] = {{L"Control", COLOR_BTNFACE}, {L"Window", COLOR_WINDOW}, {L"ScrollBar", COLOR_SCROLLBAR},
                   {L"MenuBar", COLOR_MENUBAR}, {L"HotTrack", COLOR_HOTLIGHT}, {L"InfoText", COLOR_INFOTEXT},
                   {L"ControlDarkDark", COLOR_3DDKSHADOW}};
    for (const auto& s : samples) {
        const std::wstring base = std::wstring(L"SystemColors.") + s.name;
        // Wine's scheme differs from Windows': the expected colour is read at run time.
        const DWORD expected = ::GetSysColor(s.index) | 0xFF000000u;
        // A leaf is reached by appending a suffix to the colour's name, for example
        // SystemColors.ControlColor.
        CQTKMarkupAutoPtr color(root->ResolveValue((base + L"Color").c_str()));
        ASSERT_NE(nullptr, MarkupTypeCast<CQTKMarkupColor>(color.Get())) << base.c_str();
        EXPECT_EQ(expected, MarkupTypeCast<CQTKMarkupColor>(color.Get())->m_nValue);
        CQTKMarkupAutoPtr brush(root->ResolveValue((base + L"Brush").c_str()));
        EXPECT_EQ(expected, BrushColor(brush.Get())) << base.c_str();
        CQTKMarkupAutoPtr colorKey(root->ResolveValue((base + L"ColorKey").c_str()));
        ASSERT_NE(nullptr, MarkupTypeCast<CQTKMarkupColorKey>(colorKey.Get()));
        // Key leaves hold the system colour index itself, not a colour, so they compare with
        // s.index rather than expected.
        EXPECT_EQ(s.index, MarkupTypeCast<CQTKMarkupColorKey>(colorKey.Get())->m_nValue);
        CQTKMarkupAutoPtr brushKey(root->ResolveValue((base + L"BrushKey").c_str()));
        ASSERT_NE(nullptr, MarkupTypeCast<CQTKMarkupBrushKey>(brushKey.Get()));
        EXPECT_EQ(s.index, MarkupTypeCast<CQTKMarkupBrushKey>(brushKey.Get())->m_nKey);
    }

    // The free functions give new objects of the same colours.
    CQTKMarkupAutoPtr brush(SystemBrushFromIndex(COLOR_HIGHLIGHT));
    EXPECT_EQ(::GetSysColor(COLOR_HIGHLIGHT) | 0xFF000000u, BrushColor(brush.Get()));
    CQTKMarkupAutoPtr color(SystemColorFromIndex(COLOR_WINDOWTEXT));
    EXPECT_EQ(::GetSysColor(COLOR_WINDOWTEXT) | 0xFF000000u, static_cast<CQTKMarkupColor*>(color.Get())->m_nValue);
}

TEST(StaticExtensions, PathsOutsideTheSyntaxOrPastALeafGiveNull)
{
    ContextHolder h;
    CQTKMarkupStaticExtension* root = h.context->GetExtensionRoot();
    // Nodes whose names break the path syntax can be added by code, but no path reaches them.
    CQTKMarkupStaticExtension* extra = new CQTKMarkupStaticExtension(L"Extra");
    // With FALSE a child of an existing name is refused. The test on duplicate branches shows that
    // TRUE replaces it.
    ASSERT_TRUE(root->AddChild(extra, FALSE));
    EXPECT_TRUE(extra->AddChild(new CQTKMarkupStaticExtensionBrushProperty(L"Color1", RGB(1, 2, 3)), FALSE));
    EXPECT_TRUE(extra->AddChild(new CQTKMarkupStaticExtensionBrushProperty(L"Two Words", RGB(1, 2, 3)), FALSE));
    EXPECT_TRUE(extra->AddChild(new CQTKMarkupStaticExtensionBrushProperty(L"Good_Name", RGB(1, 2, 3)), FALSE));

    // Each of these gives null. A path ending at a branch, a step past a leaf, empty segments, an
    // unknown first name, a case mismatch, names with digits or spaces, and a null pointer all
    // yield no value.
    const LPCWSTR nulls[] = {L"SystemColors", L"SystemColors.WindowBrush.Color", L"", L"SystemColors.",
                             L".SystemColors", L"Nothing.WindowBrush", L"SystemColors.windowbrush",
                             L"Extra.Color1", L"Extra.Two Words", L"SystemColors.Window Brush", nullptr};
    for (LPCWSTR path : nulls)
        EXPECT_EQ(nullptr, root->ResolveValue(path)) << (path ? path : L"(null)");
    EXPECT_EQ(nullptr, root->ResolvePath(L"Extra.Color1"));
    EXPECT_EQ(nullptr, root->ResolvePath(L"SystemColors.WindowBrush.Color"));

    CQTKMarkupAutoPtr good(root->ResolveValue(L"Extra.Good_Name"));
    // RGB(1, 2, 3) is 0x00030201; the brush reports it with the opaque top byte.
    EXPECT_EQ(0xFF030201u, BrushColor(good.Get()));
    EXPECT_EQ(extra, root->ResolvePath(L"Extra"));
    EXPECT_TRUE(root->ResolvePath(L"SystemColors.WindowBrush")->IsLeaf());

    // A leaf takes no children; the child stays the caller's.
    CQTKMarkupStaticExtension* leaf = root->ResolvePath(L"SystemColors.WindowBrush");
    CQTKMarkupStaticExtension orphan(L"Orphan");
    // The refused child is not adopted, so the stack object is destroyed at scope end and not by
    // the tree.
    EXPECT_FALSE(leaf->AddChild(&orphan, TRUE));
    EXPECT_EQ(0, leaf->GetChildCount());
}

TEST(StaticExtensions, ASecondBranchOfANameIsRefusedOrReplaces)
{
    ContextHolder h;
    CQTKMarkupStaticExtension* root = h.context->GetExtensionRoot();
    int deleted = 0;
    CountingBranch* first = new CountingBranch(L"Theme", &deleted);
    ASSERT_TRUE(root->AddChild(first, FALSE));
    CQTKMarkupStaticExtension* colors = new CQTKMarkupStaticExtension(L"Colors");
    // Builds Theme.Colors.Accent under the first branch, so the replace below must delete a whole
    // subtree.
    first->AddChild(colors, FALSE);
    colors->AddChild(new CQTKMarkupStaticExtensionBrushProperty(L"Accent", RGB(10, 20, 30)), FALSE);

    CountingBranch* second = new CountingBranch(L"Theme", &deleted);
    // The refused branch stays the caller's and is not deleted, which is why it can be added again
    // with TRUE.
    EXPECT_FALSE(root->AddChild(second, FALSE));
    EXPECT_EQ(first, root->ResolvePath(L"Theme"));
    EXPECT_EQ(colors, root->ResolvePath(L"Theme.Colors"));
    EXPECT_EQ(0, deleted);

    EXPECT_TRUE(root->AddChild(second, TRUE));
    EXPECT_EQ(1, deleted);   // the first, with its leaves
    EXPECT_EQ(second, root->ResolvePath(L"Theme"));
    // The replacing branch has no children, so the old subtree's path no longer resolves.
    EXPECT_EQ(nullptr, root->ResolveValue(L"Theme.Colors.Accent"));
}

TEST(StaticExtensions, ValuesOutliveTheTreeAndCleanupMakesAFreshOne)
{
    ContextHolder h;
    CQTKMarkupStaticExtension* root = h.context->GetExtensionRoot();
    root->AddChild(new CQTKMarkupStaticExtension(L"Mine"), FALSE);
    // Held as a raw pointer, not a CQTKMarkupAutoPtr, so the caller's reference is used after
    // Cleanup and released by hand.
    CQTKMarkupObject* brush = root->ResolveValue(L"SystemColors.ControlBrush");
    ASSERT_NE(nullptr, brush);
    // Drops the tree with the added branch. The next GetExtensionRoot builds a new root holding
    // only the built-in branches.
    h.context->Cleanup();
    EXPECT_EQ(::GetSysColor(COLOR_BTNFACE) | 0xFF000000u, BrushColor(brush));
    brush->Release();
    CQTKMarkupStaticExtension* fresh = h.context->GetExtensionRoot();
    EXPECT_EQ(nullptr, fresh->ResolvePath(L"Mine"));
    EXPECT_NE(nullptr, fresh->ResolvePath(L"AmbientColors.AccentBrush"));
}

TEST(StaticExtensions, AmbientColoursFollowTheApplication)
{
    AmbientScope ambient;
    // Index 0 drives the accent values and index 1 the state values, as the Set calls below show.
    ambient.Set(0, -1);
    ambient.Set(1, -1);
    ContextHolder h;
    CQTKMarkupStaticExtension* root = h.context->GetExtensionRoot();
    CQTKMarkupAutoPtr accent(root->ResolveValue(L"AmbientColors.AccentColor"));
    CQTKMarkupAutoPtr accentBrush(root->ResolveValue(L"AmbientColors.AccentBrush"));
    CQTKMarkupAutoPtr state(root->ResolveValue(L"AmbientColors.StateColor"));
    CQTKMarkupAutoPtr stateBrush(root->ResolveValue(L"AmbientColors.StateBrush"));
    ASSERT_NE(nullptr, MarkupTypeCast<CQTKMarkupColor>(accent.Get()));
    // Reads the held object in place, so later checks see changes made to the very objects
    // resolved above.
    auto colorOf = [](CQTKMarkupAutoPtr& p) { return static_cast<CQTKMarkupColor*>(p.Get())->m_nValue; };
    // -1 at start-up shows as opaque white.
    EXPECT_EQ(0xFFFFFFFFu, colorOf(accent));
    EXPECT_EQ(0xFFFFFFFFu, BrushColor(stateBrush.Get()));

    ambient.Set(0, RGB(0x10, 0x20, 0x30));
    // RGB(0x10, 0x20, 0x30) is 0x00302010. The values resolved earlier change in place; nothing is
    // resolved again.
    EXPECT_EQ(0xFF302010u, colorOf(accent));
    EXPECT_EQ(0xFF302010u, BrushColor(accentBrush.Get()));
    EXPECT_EQ(0xFFFFFFFFu, colorOf(state));   // another index: unchanged
    ambient.Set(1, 0x7F405060);                 // an alpha byte of its own becomes opaque
    EXPECT_EQ(0xFF405060u, colorOf(state));
    EXPECT_EQ(0xFF405060u, BrushColor(stateBrush.Get()));
    EXPECT_EQ(0xFF302010u, colorOf(accent));

    // The objects outlive the tree and stay observers until they go.
    h.context->Cleanup();
    // After Cleanup the brush still takes the new accent, since it has not yet been released.
    ambient.Set(0, RGB(1, 2, 3));
    EXPECT_EQ(0xFF030201u, BrushColor(accentBrush.Get()));
}

TEST(StaticExtensions, ThemeAccentBrushIsRenewedWhenTheAccentChanges)
{
    AmbientScope ambient;
    // Index 2 is the switch of the last block; 0 leaves it off, so the provider is asked.
    ambient.Set(2, 0);
    TestAccentProvider provider;
    provider.m_color = RGB(200, 0, 0);
    ContextHolder h;
    CQTKMarkupStaticExtension* root = h.context->GetExtensionRoot();
    CQTKMarkupStaticExtension* theme = new CQTKMarkupStaticExtension(L"Theme");
    root->AddChild(theme, FALSE);
    CQTKMarkupStaticExtension* colors = new CQTKMarkupStaticExtension(L"Colors");
    theme->AddChild(colors, FALSE);
    // The index 1 given here is the one the provider is asked for.
    colors->AddChild(new CQTKMarkupPaintManagerBaseThemeBrushStaticExtensionProperty(L"AccentDark", 1, &provider),
                     FALSE);
    EXPECT_TRUE(provider.m_asked.empty());   // computed on demand

    CQTKMarkupObject* first = root->ResolveValue(L"Theme.Colors.AccentDark");
    // RGB(200, 0, 0) is 0x000000C8, reported as 0xFF0000C8.
    EXPECT_EQ(0xFF0000C8u, BrushColor(first));
    EXPECT_EQ(std::vector<int>{1}, provider.m_asked);
    CQTKMarkupObject* again = root->ResolveValue(L"Theme.Colors.AccentDark");
    // The cached brush comes back as the same pointer with a further reference, hence the Release
    // that follows.
    EXPECT_EQ(first, again);   // kept until the accent changes
    again->Release();

    provider.m_color = RGB(0, 0, 200);
    // A change to index 1 neither renews the brush nor asks the provider.
    ambient.Set(1, RGB(9, 9, 9));   // not the accent: nothing computed
    EXPECT_EQ(1u, provider.m_asked.size());
    // A change to index 0 drops the cached brush. The next resolve asks again and gets RGB(0, 0,
    // 200), which is 0xFFC80000.
    ambient.Set(0, RGB(0, 120, 215));
    CQTKMarkupObject* renewed = root->ResolveValue(L"Theme.Colors.AccentDark");
    EXPECT_NE(first, renewed);
    EXPECT_EQ(0xFFC80000u, BrushColor(renewed));
    EXPECT_EQ(0xFF0000C8u, BrushColor(first));   // a value taken earlier keeps its colour
    first->Release();
    renewed->Release();

    // Without a custom colour, or with the switch set, the derived accent is used.
    provider.m_color = COLORREF(-1);
    ambient.Set(0, RGB(0, 100, 200));
    CQTKMarkupAutoPtr derived(root->ResolveValue(L"Theme.Colors.AccentDark"));
    // A provider answer of COLORREF(-1) falls back to AccentColorVariant(1).
    EXPECT_EQ(AccentColorVariant(1) | 0xFF000000u, BrushColor(derived.Get()));
    provider.m_color = RGB(1, 1, 1);
    const size_t asked = provider.m_asked.size();
    ambient.Set(2, 1);
    ambient.Set(0, RGB(0, 90, 180));
    CQTKMarkupAutoPtr switched(root->ResolveValue(L"Theme.Colors.AccentDark"));
    EXPECT_EQ(AccentColorVariant(1) | 0xFF000000u, BrushColor(switched.Get()));
    // With the switch on, the provider is not asked at all: its count of requests stays where it
    // was.
    EXPECT_EQ(asked, provider.m_asked.size());
}
