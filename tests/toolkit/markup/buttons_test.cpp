// The markup buttons built from markup text: press, capture and click through relayed mouse
// messages, text content, the toggle states and radio groups, and the drawing of the push
// button's classic frame and of the check box glyph (themed and classic) at chosen pixels.
#include <gtest/gtest.h>

#include <string>

#include "dispatch_test_support.h"
#include "element_test_support.h"
#include "markup_test_support.h"
#include "tests/common/classic_look.h"
#include "toolkit/base/color_manager.h"
#include "toolkit/images/markup_seams.h"
#include "toolkit/markup/core/markup_context.h"
#include "toolkit/markup/elements/buttons.h"
#include "toolkit/markup/elements/text_block.h"
#include "toolkit/markup/elements/text_elements.h"

namespace
{
// Owns one markup tree for a test. The constructor registers the test types, creates a host window
// and a context, and parses the text. The destructor releases the root, then the context
// reference, then destroys the window. gdiPlus switches GDI+ drawing for the context.
struct Tree
{
    explicit Tree(LPCWSTR text, bool gdiPlus = true)
    {
        RegisterMarkupTestTypes();
        host = CreateMarkupTestHost();
        context = CreateMarkupContext(host, FALSE);
        context->SetGdiPlusEnabled(gdiPlus ? TRUE : FALSE);
        root = ParseMarkupText(context, text);
    }
    ~Tree()
    {
        ReleaseMarkupElement(root);
        ReleaseMarkupContextReference(context);
        ::DestroyWindow(host);
    }
    // Returns null when parsing failed, when no element has that name, or when the element is not
    // a T.
    template <class T>
    T* Find(LPCWSTR name)
    {
        return root ? MarkupTypeCast<T>(root->FindByName(name)) : nullptr;
    }
    // Draws the whole tree over the full canvas rectangle. Tests that relay mouse messages render
    // first, so the elements have been laid out before the mouse is hit-tested.
    void Render(DibCanvas& canvas)
    {
        const RECT all = {0, 0, canvas.width(), canvas.height()};
        RenderMarkupElement(root, canvas.dc(), &all);
    }
    // MK_LBUTTON is set only for the button-down message. Moves and the release carry no key
    // flags, and the relay result is discarded.
    void Mouse(UINT message, int x, int y)
    {
        LRESULT result = 0;
        RelayMarkupMessage(root, message, message == WM_LBUTTONDOWN ? MK_LBUTTON : 0, MAKELPARAM(x, y), &result);
    }
    // Records each routed event of the list that reaches the root as "Event:Name".
    void Record(std::initializer_list<CQTKMarkupRoutedEvent*> events)
    {
        for (CQTKMarkupRoutedEvent* event : events) {
            // Handlers sit on the root, so only events that reach the root are logged. A source
            // without a name is logged as "?". Each entry ends in a space, and expected strings
            // match that.
            root->AddHandler(event, new TestDelegate([this](CQTKMarkupObject*, CQTKMarkupRoutedEventArgs* a) {
                                 CQTKMarkupObject* source = a->m_pSource;
                                 LPCWSTR name = source ? source->GetName() : nullptr;
                                 log += std::wstring(a->m_pEvent->m_lpszName) + L":" + (name ? name : L"?") + L" ";
                             }));
        }
    }
    // The window, context and root are created by the constructor and freed by the destructor. log
    // collects the output of Record.
    HWND host = nullptr;
    CQTKMarkupContext* context = nullptr;
    CQTKMarkupUIElement* root = nullptr;
    std::wstring log;
};

// A 40 by 20 button at the top left filled by a green border, so (10, 10) is inside it and (80,
// 80) is outside.
const wchar_t kOneButton[] =
    L"<TestBox><Button Name='b' Width='40' Height='20' HorizontalAlignment='Left' VerticalAlignment='Top'>"
    L"<Border Background='#00FF00'/></Button></TestBox>";
}  // namespace

// A press at (10, 10) captures the mouse. Leaving clears IsPressed but keeps IsMouseOver while the
// button is held, and re-entering presses again. The release always clears the press and the
// capture, but it clicks only when it happens over the button.
TEST(MarkupButton, ClicksOnlyWhenPressedAndReleasedOverIt)
{
    struct Case {
        const char* name;
        std::vector<POINT> moves;   // after the press at (10, 10), before the release at the last point
        int clicks;
    } cases[] = {
        {"press, release", {{10, 10}}, 1},
        {"press, leave, release", {{80, 80}}, 0},
        {"press, leave, re-enter, release", {{80, 80}, {12, 12}}, 1},
    };
    for (const Case& c : cases) {
        Tree tree(kOneButton);
        ASSERT_NE(nullptr, tree.root);
        DibCanvas canvas(100, 60);
        tree.Render(canvas);
        CQTKMarkupButton* button = tree.Find<CQTKMarkupButton>(L"b");
        ASSERT_NE(nullptr, button);
        tree.Record({CQTKMarkupButtonBase::m_pClickEvent});
        tree.Mouse(WM_MOUSEMOVE, 10, 10);
        EXPECT_TRUE(button->IsMouseOver()) << c.name;
        tree.Mouse(WM_LBUTTONDOWN, 10, 10);
        EXPECT_TRUE(button->IsPressed()) << c.name;
        EXPECT_EQ(button, tree.context->GetCaptureElement()) << c.name;
        for (const POINT& p : c.moves) {
            tree.Mouse(WM_MOUSEMOVE, p.x, p.y);
            // Mirrors the button's 40 by 20 box at the origin from kOneButton.
            const bool inside = p.x < 40 && p.y < 20;
            EXPECT_EQ(inside, button->IsPressed() != FALSE) << c.name;
            EXPECT_TRUE(button->IsMouseOver()) << c.name;   // kept while the button is held
        }
        // Every case lists at least one move, so back() is safe, and the release happens where the
        // last move ended.
        const POINT last = c.moves.back();
        tree.Mouse(WM_LBUTTONUP, last.x, last.y);
        EXPECT_FALSE(button->IsPressed()) << c.name;
        EXPECT_EQ(nullptr, tree.context->GetCaptureElement()) << c.name;
        std::wstring expected;
        for (int i = 0; i < c.clicks; ++i)
            expected += L"Click:b ";
        EXPECT_EQ(expected, tree.log) << c.name;
        // After a release outside, the button no longer reports the mouse as over it.
        if (!c.clicks) {
            EXPECT_FALSE(button->IsMouseOver()) << c.name;
        }
    }
}

// A disabled button consumes the press, so MouseLeftButtonDown does not bubble to the box. It
// takes no capture and raises no Click.
TEST(MarkupButton, ADisabledButtonSwallowsThePressButNeitherCapturesNorClicks)
{
    Tree tree(L"<TestBox Name='box'><Button Name='b' IsEnabled='False' Width='40' Height='20' "
              L"HorizontalAlignment='Left' VerticalAlignment='Top'/></TestBox>");
    ASSERT_NE(nullptr, tree.root);
    DibCanvas canvas(100, 60);
    tree.Render(canvas);
    tree.Record({CQTKMarkupButtonBase::m_pClickEvent, CQTKMarkupInputElement::m_pMouseLeftButtonDownEvent});
    tree.Mouse(WM_MOUSEMOVE, 10, 10);
    tree.Mouse(WM_LBUTTONDOWN, 10, 10);
    EXPECT_EQ(nullptr, tree.context->GetCaptureElement());
    tree.Mouse(WM_LBUTTONUP, 10, 10);
    EXPECT_EQ(L"", tree.log);   // neither the press reached the box nor a click was raised
    // The same press beside the button reaches the box: the recording works.
    tree.Mouse(WM_MOUSEMOVE, 80, 40);
    tree.Mouse(WM_LBUTTONDOWN, 80, 40);
    EXPECT_EQ(L"MouseLeftButtonDown:box ", tree.log);
}

// Plain text content becomes a TextBlock, which is the button's single visual child. Click bubbles
// through the inner box, whose handler runs, and on to the root.
TEST(MarkupButton, ClickBubblesAndTextContentBecomesATextBlock)
{
    Tree tree(L"<TestBox Name='outer'><TestBox Name='inner'><Button Name='b'>Press me</Button></TestBox></TestBox>");
    ASSERT_NE(nullptr, tree.root);
    CQTKMarkupButton* button = tree.Find<CQTKMarkupButton>(L"b");
    ASSERT_NE(nullptr, button);
    EXPECT_NE(nullptr, MarkupTypeCast<CQTKMarkupTextBlock>(button->GetContent()));
    EXPECT_EQ(1, button->GetVisualChildrenCount());
    CQTKMarkupInputElement* inner = tree.Find<CQTKMarkupInputElement>(L"inner");
    ASSERT_NE(nullptr, inner);
    std::wstring seen;
    inner->AddHandler(CQTKMarkupButtonBase::m_pClickEvent,
                      new TestDelegate([&seen](CQTKMarkupObject*, CQTKMarkupRoutedEventArgs*) { seen += L"inner "; }));
    tree.Record({CQTKMarkupButtonBase::m_pClickEvent});
    // OnClick is called directly, so this test needs neither a render nor mouse messages.
    button->OnClick();
    EXPECT_EQ(L"inner ", seen);
    EXPECT_EQ(L"Click:b ", tree.log);
}

// A Content attribute and child text both yield one TextBlock holding a single Run "OK", and the
// check box behaves the same way.
TEST(MarkupButton, TextContentAsAttributeOrChildIsOneRunInATextBlock)
{
    const struct
    {
        const char* form;
        LPCWSTR markup;
    } rows[] = {
        {"attribute", L"<TestBox><Button Name='b' Content='OK'/></TestBox>"},
        {"child text", L"<TestBox><Button Name='b'>OK</Button></TestBox>"},
        {"check box attribute", L"<TestBox><CheckBox Name='b' Content='OK'/></TestBox>"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.form);
        Tree tree(row.markup);
        ASSERT_NE(nullptr, tree.root);
        CQTKMarkupButtonBase* button = tree.Find<CQTKMarkupButtonBase>(L"b");
        ASSERT_NE(nullptr, button);
        CQTKMarkupTextBlock* text = MarkupTypeCast<CQTKMarkupTextBlock>(button->GetContent());
        ASSERT_NE(nullptr, text);
        ASSERT_EQ(1, text->GetInlines()->GetCount());
        CQTKMarkupRun* run = MarkupTypeCast<CQTKMarkupRun>(text->GetInlines()->GetItem(0));
        ASSERT_NE(nullptr, run);
        EXPECT_STREQ(L"OK", run->GetText());
        EXPECT_EQ(1, button->GetVisualChildrenCount());
    }
    // The attribute counts as the one child: a child element besides it is a second one.
    EXPECT_EQ(L"'CQTKMarkupButton' already has a child and cannot add 'CQTKMarkupBorder'. 'CQTKMarkupButton' can "
              L"accept only one child.",
              MarkupBuildError(L"<Button Content='OK'><Border/></Button>"));
    // The converter hands back what is no text, and nothing for nothing.
    CQTKMarkupAutoPtr element(new CQTKMarkupTextBlock());
    // ConvertContent returns an object that is not text unchanged, and it returns null for null.
    CQTKMarkupAutoPtr same(ConvertContent(nullptr, element.Get(), CQTKMarkupContentControl::m_pContentProperty));
    EXPECT_EQ(element.Get(), same.Get());
    EXPECT_EQ(nullptr, ConvertContent(nullptr, nullptr, CQTKMarkupContentControl::m_pContentProperty));
}

// Build errors: a second child, a brush that is not a UIElement inside a check box, an unreadable
// IsChecked text, and the untagged ToggleButton.
TEST(MarkupButton, ContentErrors)
{
    EXPECT_EQ(L"'CQTKMarkupButton' already has a child and cannot add 'CQTKMarkupBorder'. 'CQTKMarkupButton' can "
              L"accept only one child.",
              MarkupBuildError(L"<Button><Border/><Border/></Button>"));
    EXPECT_EQ(L"'CQTKMarkupSolidColorBrush' object cannot be added to 'CQTKMarkupCheckBox'. Object cannot be "
              L"converted to type 'CQTKMarkupUIElement'",
              MarkupBuildError(L"<CheckBox><SolidColorBrush Color='Red'/></CheckBox>"));
    EXPECT_NE(L"", MarkupBuildError(L"<CheckBox IsChecked='maybe'/>"));
    EXPECT_NE(L"", MarkupBuildError(L"<ToggleButton/>"));   // no tag of its own
}

// A three-state box cycles 0, 1, 2, back to 0, which is unchecked, checked, indeterminate. Each
// state event is raised before its Click. An empty IsChecked text reads as state 2.
TEST(MarkupToggleButtons, AThreeStateCheckBoxCyclesAndRaisesItsEventsBeforeClick)
{
    Tree tree(L"<TestBox><CheckBox Name='c' IsThreeState='True'/><CheckBox Name='e' IsChecked=''/></TestBox>");
    ASSERT_NE(nullptr, tree.root);
    CQTKMarkupCheckBox* box = tree.Find<CQTKMarkupCheckBox>(L"c");
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(2, tree.Find<CQTKMarkupCheckBox>(L"e")->GetIsChecked());
    tree.Record({CQTKMarkupButtonBase::m_pClickEvent, CQTKMarkupToggleButton::m_pCheckedEvent,
                 CQTKMarkupToggleButton::m_pUncheckedEvent, CQTKMarkupToggleButton::m_pIndeterminateEvent});
    long states[3];
    for (long& s : states) {
        box->OnClick();
        s = box->GetIsChecked();
    }
    EXPECT_EQ(1, states[0]);
    EXPECT_EQ(2, states[1]);
    EXPECT_EQ(0, states[2]);
    EXPECT_EQ(L"Checked:c Click:c Indeterminate:c Click:c Unchecked:c Click:c ", tree.log);
}

// Radio buttons are grouped by their parent panel. Clicking r2 unchecks r1 first, then checks r2,
// while o in the other panel stays checked. Clicking a checked radio button again only raises
// Click.
TEST(MarkupToggleButtons, RadioButtonsUncheckTheirGroupOnly)
{
    Tree tree(L"<TestBox><StackPanel><RadioButton Name='r1' IsChecked='True'/><RadioButton Name='r2'/>"
              L"<RadioButton Name='r3'/></StackPanel><StackPanel><RadioButton Name='o' IsChecked='True'/>"
              L"</StackPanel></TestBox>");
    ASSERT_NE(nullptr, tree.root);
    CQTKMarkupRadioButton* r1 = tree.Find<CQTKMarkupRadioButton>(L"r1");
    CQTKMarkupRadioButton* r2 = tree.Find<CQTKMarkupRadioButton>(L"r2");
    CQTKMarkupRadioButton* other = tree.Find<CQTKMarkupRadioButton>(L"o");
    ASSERT_TRUE(r1 && r2 && other);
    tree.Record({CQTKMarkupButtonBase::m_pClickEvent, CQTKMarkupToggleButton::m_pCheckedEvent,
                 CQTKMarkupToggleButton::m_pUncheckedEvent});
    r2->OnClick();
    EXPECT_EQ(0, r1->GetIsChecked());
    EXPECT_EQ(1, r2->GetIsChecked());
    EXPECT_EQ(1, other->GetIsChecked());
    EXPECT_EQ(L"Unchecked:r1 Checked:r2 Click:r2 ", tree.log);
    tree.log.clear();
    r2->OnClick();
    EXPECT_EQ(1, r2->GetIsChecked());
    EXPECT_EQ(L"Click:r2 ", tree.log);
}

namespace
{
// The classic look through the wrapper's own table: visual styles answer "not themed".
void UseClassicLook(CQTKMarkupButtonBase* button)
{
    // InvalidateMeasure forces the next render to measure again with the classic metrics.
    classic_look::UseClassicLook(button->GetThemeWrapper());
    button->InvalidateMeasure();
}

// Allows 2 per channel for rounding in the HLS round trip and in the drawing.
bool Near(COLORREF a, COLORREF b)
{
    return abs(GetRValue(a) - GetRValue(b)) <= 2 && abs(GetGValue(a) - GetGValue(b)) <= 2 &&
           abs(GetBValue(a) - GetBValue(b)) <= 2;
}
}  // namespace

// With a Background the button draws a classic frame in colours derived from it. Light is the left
// and top edges, shadow is column 38 and row 18, dark is column 39 and row 19, and the face at (2,
// 2) keeps the background colour.
TEST(MarkupButtonDrawing, ABackgroundGivesTheClassicFrameInDerivedColoursAndPressingMovesTheContent)
{
    Tree tree(L"<TestBox><Button Name='b' Background='#3060C0' Width='40' Height='20' HorizontalAlignment='Left' "
              L"VerticalAlignment='Top'><Border Background='#00FF00'/></Button></TestBox>");
    ASSERT_NE(nullptr, tree.root);
    CQTKMarkupButton* button = tree.Find<CQTKMarkupButton>(L"b");
    ASSERT_NE(nullptr, button);
    ASSERT_TRUE(button->GetThemeWrapper()->IsAppThemed()) << "Wine's visual style is expected to be on";
    DibCanvas canvas(60, 30, RGB(255, 255, 255));
    tree.Render(canvas);
    SaveMarkupCanvas(canvas, L"button_background.png");
    // Lightness is kept in bits 16 to 23, and the low 16 bits carry over unchanged. With L = 100,
    // light would use 100/2 + 120 = 170, shadow would use 100*2/3, which is 67, and dark halves
    // each channel of shadow.
    const DWORD hls = RgbToHls(RGB(0x30, 0x60, 0xC0));
    const int L = static_cast<int>((hls >> 16) & 0xFF);
    const COLORREF light = HlsToRgb((hls & 0xFFFF) | (static_cast<DWORD>(L / 2 + 120) << 16));
    const COLORREF shadow = HlsToRgb((hls & 0xFFFF) | (static_cast<DWORD>(::MulDiv(L, 2, 3)) << 16));
    const COLORREF dark = RGB(GetRValue(shadow) / 2, GetGValue(shadow) / 2, GetBValue(shadow) / 2);
    EXPECT_TRUE(Near(light, canvas.At(0, 10))) << std::hex << canvas.At(0, 10);
    EXPECT_TRUE(Near(light, canvas.At(20, 0))) << std::hex << canvas.At(20, 0);
    EXPECT_TRUE(Near(shadow, canvas.At(38, 10))) << std::hex << canvas.At(38, 10);
    EXPECT_TRUE(Near(shadow, canvas.At(20, 18))) << std::hex << canvas.At(20, 18);
    EXPECT_TRUE(Near(dark, canvas.At(39, 10))) << std::hex << canvas.At(39, 10);
    EXPECT_TRUE(Near(dark, canvas.At(20, 19))) << std::hex << canvas.At(20, 19);
    EXPECT_TRUE(Near(RGB(0x30, 0x60, 0xC0), canvas.At(2, 2)));
    // The content fills (4, 4, 36, 16); held down it moves by one pixel.
    EXPECT_EQ(RGB(0, 255, 0), canvas.At(4, 4));
    // (36, 16) is outside the content box, whose right and bottom edges are exclusive. When
    // pressed the box shifts to (5, 5, 37, 17), so (36, 16) turns green and (4, 4) does not.
    EXPECT_NE(RGB(0, 255, 0), canvas.At(36, 16));
    tree.Mouse(WM_MOUSEMOVE, 10, 10);
    tree.Mouse(WM_LBUTTONDOWN, 10, 10);
    ASSERT_TRUE(button->IsPressed());
    DibCanvas pressed(60, 30, RGB(255, 255, 255));
    tree.Render(pressed);
    SaveMarkupCanvas(pressed, L"button_background_pressed.png");
    EXPECT_NE(RGB(0, 255, 0), pressed.At(4, 4));
    EXPECT_EQ(RGB(0, 255, 0), pressed.At(5, 5));
    EXPECT_EQ(RGB(0, 255, 0), pressed.At(36, 16));
    tree.Mouse(WM_LBUTTONUP, 10, 10);
}

namespace
{
// Whether any pixel of the column x between the rows top and bottom (exclusive) is not white.
bool ColumnMarked(const DibCanvas& canvas, int x, int top, int bottom)
{
    for (int y = top; y < bottom; ++y) {
        if (canvas.At(x, y) != RGB(255, 255, 255))
            return true;
    }
    return false;
}
}  // namespace

// Runs once themed and once classic. Check boxes c and k (checked, 30 pixels lower) and radio
// buttons r and q (50 pixels right) are checked at chosen pixels, along with their measures.
TEST(MarkupButtonDrawing, CheckBoxGlyphAndMeasuresOnThemedAndClassicPaths)
{
    for (bool classic : {false, true}) {
        Tree tree(L"<TestBox><CheckBox Name='c' Width='40' Height='21' HorizontalAlignment='Left' "
                  L"VerticalAlignment='Top'/><CheckBox Name='k' IsChecked='True' Width='40' Height='21' "
                  L"HorizontalAlignment='Left' VerticalAlignment='Top' Margin='0,30,0,0'/>"
                  L"<RadioButton Name='r' HorizontalAlignment='Left' VerticalAlignment='Top' Margin='50,0,0,0'/>"
                  L"<RadioButton Name='q' IsChecked='True' HorizontalAlignment='Left' VerticalAlignment='Top' "
                  L"Margin='50,30,0,0'/></TestBox>");
        ASSERT_NE(nullptr, tree.root);
        CQTKMarkupCheckBox* c = tree.Find<CQTKMarkupCheckBox>(L"c");
        CQTKMarkupCheckBox* k = tree.Find<CQTKMarkupCheckBox>(L"k");
        CQTKMarkupRadioButton* r = tree.Find<CQTKMarkupRadioButton>(L"r");
        CQTKMarkupRadioButton* q = tree.Find<CQTKMarkupRadioButton>(L"q");
        ASSERT_TRUE(c && k && r && q);
        if (classic) {
            UseClassicLook(c);
            UseClassicLook(k);
            UseClassicLook(r);
            UseClassicLook(q);
        }
        DibCanvas canvas(100, 60, RGB(255, 255, 255));
        tree.Render(canvas);
        SaveMarkupCanvas(canvas, classic ? L"checkbox_classic.png" : L"checkbox_themed.png");
        // Shows that UseClassicLook took effect: the wrapper reports itself themed and open only
        // on the themed pass.
        EXPECT_EQ(classic, !c->GetThemeWrapper()->IsThemedAndOpen());
        // The glyph box of a 21 pixel high box is (0, 4, 13, 17).
        RECT g = MarkupGlyphRect(c);
        EXPECT_EQ(4, g.top);
        EXPECT_EQ(17, g.bottom);
        EXPECT_EQ(13, g.right);
        EXPECT_NE(RGB(255, 255, 255), canvas.At(0, 10)) << classic;    // the glyph's edge
        EXPECT_EQ(RGB(255, 255, 255), canvas.At(6, 2)) << classic;     // above it
        EXPECT_EQ(RGB(255, 255, 255), canvas.At(6, 18)) << classic;    // below it
        EXPECT_EQ(RGB(255, 255, 255), canvas.At(15, 10)) << classic;   // right of it
        // (6, 10) in c and (6, 40) in k are the same spot inside each glyph, so checking must
        // change it.
        EXPECT_NE(canvas.At(6, 10), canvas.At(6, 40)) << classic;      // checked differs inside the box
        // A 13 pixel high radio button's glyph box is (0, 0, 13, 13): here (50, 0, 63, 13) and,
        // checked, (50, 30, 63, 43). Its ring crosses the column two pixels in from the box's left.
        RECT rg = MarkupGlyphRect(r);
        EXPECT_EQ(0, rg.top);
        EXPECT_EQ(13, rg.bottom);
        EXPECT_EQ(13, rg.right);
        EXPECT_TRUE(ColumnMarked(canvas, 52, 0, 13)) << classic;       // the glyph's ring
        EXPECT_TRUE(ColumnMarked(canvas, 52, 30, 43)) << classic;
        EXPECT_FALSE(ColumnMarked(canvas, 64, 0, 60)) << classic;      // right of them
        EXPECT_EQ(RGB(255, 255, 255), canvas.At(56, 14)) << classic;   // below the unchecked one
        EXPECT_EQ(RGB(255, 255, 255), canvas.At(56, 28)) << classic;   // above the checked one
        EXPECT_EQ(RGB(255, 255, 255), canvas.At(56, 44)) << classic;   // below it
        EXPECT_NE(canvas.At(56, 6), canvas.At(56, 36)) << classic;     // checked differs inside the box
        // Without content: a check box measures to its padding, a radio button to at least 13 high.
        EXPECT_EQ(66, r->GetDesiredSize().cx) << classic;   // with its margin of 50
        EXPECT_EQ(13, r->GetDesiredSize().cy) << classic;
        // Called directly, so the markup Width of 40 does not apply. Without content only the
        // 16-pixel width remains, which matches the radio button's 66 minus its margin of 50.
        EXPECT_EQ(16, c->MeasureOverride(nullptr, 100, 100).cx);
        EXPECT_EQ(0, c->MeasureOverride(nullptr, 100, 100).cy);
    }
}

// Keyboard focus draws a dotted cue around the content, right of the glyph. A check box without
// content draws no cue.
TEST(MarkupButtonDrawing, FocusCuesSitInsideTheButtonAndRightOfTheGlyph)
{
    for (bool classic : {false, true}) {
        Tree tree(L"<TestBox><CheckBox Name='c' Width='60' Height='21' HorizontalAlignment='Left' "
                  L"VerticalAlignment='Top'><Border/></CheckBox><CheckBox Name='n' Width='60' Height='21' "
                  L"HorizontalAlignment='Left' VerticalAlignment='Top' Margin='0,30,0,0'/></TestBox>");
        ASSERT_NE(nullptr, tree.root);
        CQTKMarkupCheckBox* c = tree.Find<CQTKMarkupCheckBox>(L"c");
        CQTKMarkupCheckBox* n = tree.Find<CQTKMarkupCheckBox>(L"n");
        ASSERT_TRUE(c && n);
        if (classic) {
            UseClassicLook(c);
            UseClassicLook(n);
        }
        // Focus is set through the property directly, without any keyboard input.
        c->SetPropertyValue(CQTKMarkupInputElement::m_pIsKeyboardFocusedProperty, new CQTKMarkupBool(TRUE));
        n->SetPropertyValue(CQTKMarkupInputElement::m_pIsKeyboardFocusedProperty, new CQTKMarkupBool(TRUE));
        DibCanvas canvas(100, 60, RGB(255, 255, 255));
        tree.Render(canvas);
        SaveMarkupCanvas(canvas, classic ? L"checkbox_focus_classic.png" : L"checkbox_focus.png");
        EXPECT_EQ(classic, !c->GetThemeWrapper()->IsThemedAndOpen());
        // With content: a dotted frame from x 15 to the right edge over the whole height.
        EXPECT_TRUE(ColumnMarked(canvas, 59, 0, 21)) << classic;
        // The frame's left edge may fall in column 15 or column 16, so either one passes.
        EXPECT_TRUE(ColumnMarked(canvas, 15, 0, 21) || ColumnMarked(canvas, 16, 0, 21)) << classic;
        EXPECT_FALSE(ColumnMarked(canvas, 14, 0, 4)) << classic;   // left of the frame, above the glyph
        EXPECT_FALSE(ColumnMarked(canvas, 60, 0, 21)) << classic;
        // Without content: no cue at all beside the glyph.
        EXPECT_FALSE(ColumnMarked(canvas, 59, 30, 51)) << classic;
        EXPECT_FALSE(ColumnMarked(canvas, 30, 30, 34)) << classic;
    }
}

// The push button's focus cue frames (3, 3, 37, 17). With a white face every other pixel inside
// stays white. The unfocused render shows that column 3 is blank without focus.
TEST(MarkupButtonDrawing, TheButtonsFocusCueIsThreePixelsInside)
{
    Tree tree(L"<TestBox><Button Name='b' Background='White' Width='40' Height='20' HorizontalAlignment='Left' "
              L"VerticalAlignment='Top'/></TestBox>");
    ASSERT_NE(nullptr, tree.root);
    CQTKMarkupButton* b = tree.Find<CQTKMarkupButton>(L"b");
    ASSERT_NE(nullptr, b);
    DibCanvas plain(60, 30, RGB(255, 255, 255));
    tree.Render(plain);
    b->SetPropertyValue(CQTKMarkupInputElement::m_pIsKeyboardFocusedProperty, new CQTKMarkupBool(TRUE));
    DibCanvas focused(60, 30, RGB(255, 255, 255));
    tree.Render(focused);
    SaveMarkupCanvas(focused, L"button_focus.png");
    // The cue frames (3, 3, 37, 17); the white face stays white elsewhere inside.
    EXPECT_FALSE(ColumnMarked(plain, 3, 3, 17));
    EXPECT_TRUE(ColumnMarked(focused, 3, 3, 17));
    EXPECT_TRUE(ColumnMarked(focused, 36, 3, 17));
    // Columns 4 and 35 over rows 4 to 15 lie just inside the cue, so they must stay unmarked.
    EXPECT_FALSE(ColumnMarked(focused, 4, 4, 16));
    EXPECT_FALSE(ColumnMarked(focused, 35, 4, 16));
}
