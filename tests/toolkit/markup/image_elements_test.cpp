// The picture element, the page and the window container, built from markup text through the
// entry points: the picture's measure for each Stretch, its cache use, the page's one child, and
// a real child window kept over the container's area (Xvfb).
#include <gtest/gtest.h>

#include <string>

#include "dispatch_test_support.h"
#include "element_test_support.h"
#include "markup_test_support.h"
#include "toolkit/images/markup_seams.h"
#include "toolkit/markup/core/drawing_context.h"
#include "toolkit/markup/core/markup_context.h"
#include "toolkit/markup/core/markup_images.h"
#include "toolkit/markup/elements/border.h"
#include "toolkit/markup/elements/image_elements.h"
#include "toolkit/markup/elements/scroll_viewer.h"

namespace
{
// Returns the "fixtures" folder beside the running executable. GetModuleFileNameW with a null
// module gives the executable's own path, and erasing after the last slash or backslash keeps the
// trailing separator. If the path had no separator, npos + 1 wraps to 0 and the whole name is
// erased, leaving just the relative "fixtures\".
std::wstring FixtureFolder()
{
    WCHAR self[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring folder = self;
    folder.erase(folder.find_last_of(L"\\/") + 1);
    return folder + L"fixtures\\";
}

std::wstring StripImage(LPCWSTR stretch)
{
    // strip.png is the picture every image test loads. The measure cases show it is 32 x 16 at
    // natural size, with a red left half and a blue right half.
    std::wstring text = L"<Image Source='file://" + FixtureFolder() + L"strip.png'";
    // A null stretch leaves the attribute out, so the element's default Stretch applies. The
    // measure cases show the default behaves like Uniform.
    if (stretch)
        text += std::wstring(L" Stretch='") + stretch + L"'";
    return text + L"/>";
}

// Owns one parsed tree for the length of a test: the constructor registers the test types, creates
// a context on the given host and parses the text into root.
struct Tree
{
    explicit Tree(const std::wstring& text, HWND host = nullptr)
    {
        RegisterMarkupTestTypes();
        context = CreateMarkupContext(host, FALSE);
        // root stays null when the text fails to parse. The tests assert on it before using it.
        root = ParseMarkupText(context, text.c_str());
    }
    ~Tree()
    {
        // The root is released before the context reference, so the elements go while their
        // context is still held.
        ReleaseMarkupElement(root);
        ReleaseMarkupContextReference(context);
    }
    template <class T>
    T* Find(LPCWSTR name)
    {
        // Returns null on a failed parse, on an unknown name, or when the named element is not a
        // T.
        return root ? MarkupTypeCast<T>(root->FindByName(name)) : nullptr;
    }
    CQTKMarkupContext* context = nullptr;
    CQTKMarkupUIElement* root = nullptr;
};
}  // namespace

// The picture's natural size is 32 x 16. Uniform in 64 x 64 scales by min(64/32, 64/16) = 2,
// giving 64 x 32. UniformToFill scales by the max, 4, giving 128 x 64. Fill takes the box, 64 x
// 64, and None keeps 32 x 16. With one side unbounded, every stretch that scales follows the
// bounded side at the picture's ratio: width 64 gives 64 x 32, and height 32 also gives 64 x 32.
// With both sides unbounded, the natural 32 x 16 comes back.
TEST(MarkupImageElement, MeasuresFromTheNaturalSizeAndStretch)
{
    // INT_MAX serves as the unbounded side of a measure constraint.
    const int U = 2147483647;
    struct Case {
        LPCWSTR stretch;
        int width, height;
        SIZE expected;
    } cases[] = {
        {nullptr, 64, 64, {64, 32}},      {L"Uniform", 64, 64, {64, 32}}, {L"UniformToFill", 64, 64, {128, 64}},
        {L"Fill", 64, 64, {64, 64}},      {L"None", 64, 64, {32, 16}},    {L"Uniform", 64, U, {64, 32}},
        {L"UniformToFill", 64, U, {64, 32}}, {L"Fill", 64, U, {64, 32}},  {L"None", 64, U, {32, 16}},
        {L"Fill", U, 32, {64, 32}},       {L"Uniform", U, U, {32, 16}},   {L"Fill", U, U, {32, 16}},
    };
    for (const Case& c : cases) {
        Tree tree(StripImage(c.stretch));
        ASSERT_NE(nullptr, tree.root);
        CQTKMarkupImage* image = MarkupTypeCast<CQTKMarkupImage>(tree.root);
        ASSERT_NE(nullptr, image);
        // A 1 x 1 canvas is enough, since measuring needs only a device context and draws nothing.
        DibCanvas canvas(1, 1);
        CQTKMarkupDrawingContext dc(tree.context, canvas.dc(), nullptr);
        // MeasureOverride is called directly, so the expected sizes are the picture's own, with no
        // margins or alignment applied.
        const SIZE size = image->MeasureOverride(&dc, c.width, c.height);
        EXPECT_EQ(c.expected.cx, size.cx) << (c.stretch ? c.stretch : L"unset") << " " << c.width << "x" << c.height;
        EXPECT_EQ(c.expected.cy, size.cy) << (c.stretch ? c.stretch : L"unset") << " " << c.width << "x" << c.height;
    }
}

TEST(MarkupImageElement, DrawsTheScaledPictureAndEmptiesTheCacheWhenDestroyed)
{
    // Each check runs twice: once with the GDI back end and once with GDI+.
    for (bool gdiPlus : {false, true}) {
        const std::wstring src = L"file://" + FixtureFolder() + L"strip.png";
        RegisterMarkupTestTypes();
        CQTKMarkupContext* context = CreateMarkupContext(nullptr, FALSE);
        context->SetGdiPlusEnabled(gdiPlus);
        // Image a fills the whole 64 x 40 box. Image b is fixed at 8 x 4 in the top-left corner,
        // so the two ask for the same source at different sizes.
        CQTKMarkupUIElement* root = ParseMarkupText(
            context, (L"<TestBox><Image Name='a' Stretch='Fill' Source='" + src + L"'/><Image Name='b' Source='" +
                      src + L"' Width='8' Height='4' HorizontalAlignment='Left' VerticalAlignment='Top'/></TestBox>")
                         .c_str());
        ASSERT_NE(nullptr, root);
        DibCanvas canvas(64, 40, RGB(255, 255, 255));
        const RECT all = {0, 0, 64, 40};
        RenderMarkupElement(root, canvas.dc(), &all);
        // The rendered canvas is written out under a name per back end.
        SaveMarkupCanvas(canvas, gdiPlus ? L"image_fill_gdiplus.png" : L"image_fill_gdi.png");
        // The first picture is stretched over the whole box: red left half, blue right half;
        // the second covers (0, 0, 8, 4) on top of it.
        EXPECT_EQ(RGB(255, 0, 0), canvas.At(20, 30)) << gdiPlus;
        EXPECT_EQ(RGB(0, 0, 255), canvas.At(44, 30)) << gdiPlus;
        // Image b's 8 x 4 copy also has a red left half (x 0 to 3) and a blue right half (x 4 to
        // 7), so (2, 2) is red and (6, 2) is blue.
        EXPECT_EQ(RGB(255, 0, 0), canvas.At(2, 2)) << gdiPlus;
        EXPECT_EQ(RGB(0, 0, 255), canvas.At(6, 2)) << gdiPlus;
        EXPECT_EQ(RGB(255, 0, 0), canvas.At(12, 2)) << gdiPlus;   // the first one again

        CQTKMarkupImage* a = MarkupTypeCast<CQTKMarkupImage>(root->FindByName(L"a"));
        CQTKMarkupImage* b = MarkupTypeCast<CQTKMarkupImage>(root->FindByName(L"b"));
        ASSERT_TRUE(a && b);
        // The pictures are loaded by the render, so both must exist before the cache checks.
        ASSERT_TRUE(a->GetImage() && b->GetImage());
        // Loaded for different sizes, so two entries of one source; destroying one Image
        // empties the cache: the other reloads a fresh picture on its next use.
        EXPECT_NE(a->GetImage(), b->GetImage());
        CQTKMarkupDrawingContext dc(context, canvas.dc(), nullptr);
        // The cache is looked up by source, size, device context and owning element. Each returned
        // picture carries a reference that the caller must release.
        CQTKMarkupDeviceDependentImage* first = context->LoadCachedImage(src.c_str(), 5, 5, dc.GetDeviceContext(), a);
        CQTKMarkupDeviceDependentImage* second = context->LoadCachedImage(src.c_str(), 5, 5, dc.GetDeviceContext(), a);
        ASSERT_NE(nullptr, first);
        EXPECT_EQ(first, second);   // a cache hit
        second->Release();
        // Creating and then releasing a second Image is the destruction that empties the cache.
        // first is still held, so comparing its pointer with third stays meaningful.
        CQTKMarkupObject* other = context->CreateInstanceOf(CQTKMarkupImage::GetClassType());
        ASSERT_NE(nullptr, other);
        other->Release();
        CQTKMarkupDeviceDependentImage* third = context->LoadCachedImage(src.c_str(), 5, 5, dc.GetDeviceContext(), a);
        EXPECT_NE(first, third);   // the cache was emptied by the destroyed Image
        first->Release();
        // A failed reload would return null, so third is released only when present.
        if (third)
            third->Release();
        ReleaseMarkupElement(root);
        ReleaseMarkupContextReference(context);
    }
}

TEST(MarkupImageElement, ASourceThatCannotLoadOrAShareDrawsNothing)
{
    // Each source gives no picture: an empty string, a path on a network share, and a file that
    // does not exist.
    for (LPCWSTR source : {L"", L"file://\\\\server\\share\\strip.png", L"file://C:\\no\\such.png"}) {
        Tree tree(std::wstring(L"<Image Source='") + source + L"'/>");
        ASSERT_NE(nullptr, tree.root) << source;
        // A source that loads nothing measures 0 x 0, even inside a 64 x 64 offer.
        const SIZE size = MeasureMarkupElement(tree.root, 64, 64);
        EXPECT_EQ(0, size.cx) << source;
        EXPECT_EQ(0, size.cy) << source;
    }
}

TEST(MarkupPage, ArrangesItsOneChildOverItselfAndRefusesASecond)
{
    DibCanvas canvas(40, 30, RGB(255, 255, 255));
    // The Border's 4 px margin inside the 40 x 30 page leaves green over (4, 4) to (36, 26). The
    // probes at (5, 5) and (35, 25) fall inside it, and those at (2, 2) and (37, 27) fall in the
    // white margin.
    ASSERT_TRUE(RenderMarkupText(L"<Page><Border Background='#00FF00' Margin='4'/></Page>", canvas));
    EXPECT_EQ(RGB(0, 255, 0), canvas.At(5, 5));
    EXPECT_EQ(RGB(0, 255, 0), canvas.At(35, 25));
    EXPECT_EQ(RGB(255, 255, 255), canvas.At(2, 2));
    EXPECT_EQ(RGB(255, 255, 255), canvas.At(37, 27));
    // The second Border fails the build, and the error text names both classes.
    EXPECT_EQ(L"'CQTKMarkupPage' already has a child and cannot add 'CQTKMarkupBorder'. 'CQTKMarkupPage' can "
              L"accept only one child.",
              MarkupBuildError(L"<Page><Border/><Border/></Page>"));
}

namespace
{
// A visible 120 x 90 popup at the screen origin hosts a 30 x 20 STATIC child created without
// WS_VISIBLE. Any showing of the child is therefore the container's work.
struct HostWindows
{
    HostWindows()
    {
        host = ::CreateWindowExW(0, L"STATIC", L"host", WS_POPUP | WS_VISIBLE, 0, 0, 120, 90, nullptr, nullptr,
                                 nullptr, nullptr);
        child = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 30, 20, host, nullptr, nullptr, nullptr);
    }
    ~HostWindows()
    {
        ::DestroyWindow(child);
        ::DestroyWindow(host);
    }
    // Maps the child's screen rectangle into the host's client coordinates. MapWindowPoints with a
    // count of 2 treats the RECT as its two corner points.
    RECT ChildInHost() const
    {
        RECT r;
        ::GetWindowRect(child, &r);
        ::MapWindowPoints(nullptr, host, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
    HWND host = nullptr;
    HWND child = nullptr;
};

// Draws onto a throwaway canvas of the host's size. Only the side effect on the child window is
// checked. The area defaults to the whole host.
void Render(CQTKMarkupUIElement* root, RECT area = RECT{0, 0, 120, 90})
{
    DibCanvas canvas(120, 90);
    RenderMarkupElement(root, canvas.dc(), &area);
}
}  // namespace

TEST(MarkupWindowContainer, KeepsTheHostsChildWindowOverItsAreaAndHidesItWhenNotDrawn)
{
    HostWindows windows;
    ASSERT_TRUE(windows.host && windows.child);
    Tree tree(L"<TestBox><Border Name='frame' Margin='10,5,0,0' HorizontalAlignment='Left' VerticalAlignment='Top'>"
              L"<WindowContainer Name='wc'/></Border></TestBox>",
              windows.host);
    ASSERT_NE(nullptr, tree.root);
    CQTKMarkupWindowContainer* container = tree.Find<CQTKMarkupWindowContainer>(L"wc");
    CQTKMarkupBorder* frame = tree.Find<CQTKMarkupBorder>(L"frame");
    ASSERT_TRUE(container && frame);
    // With no window the container is empty, so the width is just the Border's left margin of 10.
    EXPECT_EQ(10, MeasureMarkupElement(tree.root, 120, 90).cx);   // no window: only the margin
    container->SetHwnd(windows.child);
    const SIZE size = MeasureMarkupElement(tree.root, 120, 90);
    // Width 30 + 10 and height 20 + 5. The margin is 10 on the left and 5 on top.
    EXPECT_EQ(40, size.cx);   // the window's 30 x 20 and the frame's margin
    EXPECT_EQ(25, size.cy);

    Render(tree.root);
    EXPECT_TRUE(::IsWindowVisible(windows.child));
    RECT r = windows.ChildInHost();
    EXPECT_EQ(10, r.left);
    EXPECT_EQ(5, r.top);
    EXPECT_EQ(40, r.right);
    // The child lands at the Border's content origin (10, 5) with its own 30 x 20 size.
    EXPECT_EQ(25, r.bottom);

    // Clipped away: the tree drawn into a corner smaller than the frame's margin.
    Render(tree.root, RECT{0, 0, 6, 4});
    // A 6 x 4 area ends before the margin's 10 x 5 offset, so none of the container is drawn and
    // its window is hidden.
    EXPECT_FALSE(::IsWindowVisible(windows.child));
    Render(tree.root);
    EXPECT_TRUE(::IsWindowVisible(windows.child));

    // Collapsed with its parent, then back at a new place.
    frame->SetVisibilityProperty(2);
    Render(tree.root);
    EXPECT_FALSE(::IsWindowVisible(windows.child));
    frame->SetVisibilityProperty(0);
    Render(tree.root);
    EXPECT_TRUE(::IsWindowVisible(windows.child));
    r = windows.ChildInHost();
    EXPECT_EQ(10, r.left);
    EXPECT_EQ(5, r.top);
}

TEST(MarkupWindowContainer, ScrolledOutOfALongListItsWindowHidesAndComesBackInPlace)
{
    // Row 20 of forty 20 px rows holds the window; the viewer shows 90 px of them.
    HostWindows windows;
    ASSERT_TRUE(windows.host && windows.child);
    std::wstring text = L"<ScrollViewer><StackPanel>";
    // Entries 0 to 19 are 20 px TestBoxes, so the container at index 20 starts at y = 400 in the
    // content. It takes the child's 20 px height once the window is set.
    for (int i = 0; i < 40; ++i)
        text += i == 20 ? L"<WindowContainer Name='wc' HorizontalAlignment='Left'/>" : L"<TestBox Height='20'/>";
    text += L"</StackPanel></ScrollViewer>";
    Tree tree(text, windows.host);
    ASSERT_NE(nullptr, tree.root);
    CQTKMarkupWindowContainer* container = tree.Find<CQTKMarkupWindowContainer>(L"wc");
    CQTKMarkupScrollViewer* viewer = MarkupTypeCast<CQTKMarkupScrollViewer>(tree.root);
    ASSERT_TRUE(container && viewer);
    container->SetHwnd(windows.child);
    struct Case
    {
        int offset;
        bool visible;
        int top;   // the window's top in the host when visible
    } cases[] = {{390, true, 10}, {0, false, 0}, {330, true, 70}, {200, false, 0}, {400, true, 0}};
    for (const Case& c : cases) {
        viewer->SetScrollOffset(TRUE, c.offset);
        Render(tree.root);
        // The offset must be kept exactly as set, or the expected top would not follow from it.
        ASSERT_EQ(c.offset, viewer->GetScrollOffset(TRUE));
        EXPECT_EQ(c.visible, ::IsWindowVisible(windows.child) != FALSE) << c.offset;
        if (c.visible) {
            const RECT r = windows.ChildInHost();
            // HorizontalAlignment Left keeps the window at the left edge in every visible case.
            EXPECT_EQ(0, r.left) << c.offset;
            EXPECT_EQ(c.top, r.top) << c.offset;
        }
    }
}

TEST(MarkupWindowContainer, RefusesAWindowOfAnotherProcess)
{
    HostWindows windows;
    // The desktop window stands in as a window of another process. The assertion checks that it
    // really belongs to another process before anything relies on that.
    HWND foreign = ::GetDesktopWindow();
    DWORD process = 0;
    ::GetWindowThreadProcessId(foreign, &process);
    ASSERT_NE(::GetCurrentProcessId(), process) << "the desktop window belongs to another process under Wine";
    // The foreign window's rectangle and visibility are recorded so the end of the test can check
    // the render left it untouched.
    RECT before;
    ::GetWindowRect(foreign, &before);
    const BOOL visibleBefore = ::IsWindowVisible(foreign);

    Tree tree(L"<WindowContainer/>", windows.host);
    CQTKMarkupWindowContainer* container = MarkupTypeCast<CQTKMarkupWindowContainer>(tree.root);
    ASSERT_NE(nullptr, container);
    IDispatch* dispatch = container->GetIDispatch(TRUE);
    DispatchCall call;
    DispatchInvoke(call, dispatch, L"Child", DISPATCH_PROPERTYPUT,
                   {VarI4(static_cast<long>(reinterpret_cast<LONG_PTR>(foreign)))});
    // The refusal may come back directly as E_INVALIDARG or wrapped as DISP_E_EXCEPTION with
    // E_INVALIDARG in the exception info. Both forms are accepted.
    EXPECT_TRUE(call.hr == E_INVALIDARG || (call.hr == DISP_E_EXCEPTION && call.info.scode == E_INVALIDARG))
        << std::hex << call.hr << " " << call.info.scode;
    // A refused window leaves the container with no window rather than the foreign one.
    EXPECT_EQ(nullptr, container->GetHwnd());
    DispatchInvoke(call, dispatch, L"Child", DISPATCH_PROPERTYPUT,
                   {VarI4(static_cast<long>(reinterpret_cast<LONG_PTR>(windows.child)))});
    // A child of the container's own host passes the same check.
    EXPECT_EQ(S_OK, call.hr);
    EXPECT_EQ(windows.child, container->GetHwnd());
    dispatch->Release();
    Render(tree.root);
    RECT after;
    ::GetWindowRect(foreign, &after);
    EXPECT_TRUE(::EqualRect(&before, &after));
    EXPECT_EQ(visibleBefore, ::IsWindowVisible(foreign));
}

TEST(MarkupImageElement, ANewSourceThroughAutomationDropsThePictureAndLoadsTheNextOne)
{
    // The Image has no Source, so the first render loads nothing and the canvas stays white.
    Tree tree(L"<TestBox><Image Name='i' Stretch='Fill'/></TestBox>");
    ASSERT_NE(nullptr, tree.root);
    CQTKMarkupImage* image = tree.Find<CQTKMarkupImage>(L"i");
    ASSERT_NE(nullptr, image);
    DibCanvas canvas(32, 16, RGB(255, 255, 255));
    const RECT all = {0, 0, 32, 16};
    RenderMarkupElement(tree.root, canvas.dc(), &all);
    EXPECT_EQ(nullptr, image->GetImage());
    EXPECT_EQ(RGB(255, 255, 255), canvas.At(4, 8));

    IDispatch* dispatch = image->GetIDispatch(TRUE);
    DispatchCall put;
    VARIANT source = VarBstr((L"file://" + FixtureFolder() + L"strip.png").c_str());
    DispatchInvoke(put, dispatch, L"Source", DISPATCH_PROPERTYPUT, {source});
    ::VariantClear(&source);
    EXPECT_EQ(S_OK, put.hr);
    DispatchCall get;
    DispatchInvoke(get, dispatch, L"Stretch", DISPATCH_PROPERTYGET);
    // The Stretch given in markup is still reported as 1 after the Source change through
    // automation.
    EXPECT_EQ(1, get.result.lVal);
    dispatch->Release();
    RenderMarkupElement(tree.root, canvas.dc(), &all);
    ASSERT_NE(nullptr, image->GetImage());
    // Stretched by Fill over 32 x 16, the red half covers x below 16 and the blue half the rest.
    EXPECT_EQ(RGB(255, 0, 0), canvas.At(4, 8));
    EXPECT_EQ(RGB(0, 0, 255), canvas.At(28, 8));

    // Clearing the source releases the picture at once, without waiting for a render, and the
    // element then measures 0 wide.
    image->SetSourceProperty(L"");
    EXPECT_EQ(nullptr, image->GetImage());   // dropped at once
    EXPECT_EQ(0, MeasureMarkupElement(tree.root, 32, 16).cx);
}

TEST(MarkupImageElement, TwoImagesOfOneSourceAndSizeHoldAPictureEach)
{
    // The cache keeps entries per element: equal source, size and back end still give two.
    const std::wstring src = L"file://" + FixtureFolder() + L"strip.png";
    // Both Images use Fill in the same 64 x 40 box, so they ask for the same source at the same
    // size.
    Tree tree(L"<TestBox><Image Name='a' Stretch='Fill' Source='" + src + L"'/><Image Name='b' Stretch='Fill' Source='" +
              src + L"'/></TestBox>");
    ASSERT_NE(nullptr, tree.root);
    DibCanvas canvas(64, 40, RGB(255, 255, 255));
    const RECT all = {0, 0, 64, 40};
    RenderMarkupElement(tree.root, canvas.dc(), &all);
    CQTKMarkupImage* a = tree.Find<CQTKMarkupImage>(L"a");
    CQTKMarkupImage* b = tree.Find<CQTKMarkupImage>(L"b");
    ASSERT_TRUE(a && b);
    ASSERT_TRUE(a->GetImage() && b->GetImage());
    EXPECT_NE(a->GetImage(), b->GetImage());
    // (44, 20) is in the right half of the box, which is blue for both stacked pictures.
    EXPECT_EQ(RGB(0, 0, 255), canvas.At(44, 20));
}
