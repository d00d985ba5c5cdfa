// The command bars' markup label through the real markup engine: its caption parsed into an
// element whenever the caption or the theme changes, measured at its own size, drawn in the text
// colour of its bar's rectangles, and a caption naming a script never built.
#include <gtest/gtest.h>

#include <vector>

#include "paint_manager_test_support.h"
#include "themes_test_support.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/control_label.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/images/markup_seams.h"

namespace
{
const COLORREF kEnabledText = RGB(0, 0, 200);
const COLORREF kDisabledText = RGB(200, 0, 0);
const COLORREF kPaper = RGB(255, 255, 255);

// Answers the text colour of a rectangle by its enabled state and records each question.
class TextColourPaintManager : public BarePaintManager
{
public:
    struct Query
    {
        BOOL selected, pressed, enabled, checked, popuped;
        int barType, barPosition;
    };
    COLORREF GetRectangleTextColor(BOOL s, BOOL p, BOOL e, BOOL c, BOOL pop, int type, int position) override
    {
        queries.push_back({s, p, e, c, pop, type, position});
        return e ? kEnabledText : kDisabledText;
    }
    std::vector<Query> queries;
};

int PixelsNear(const DibCanvas& canvas, COLORREF colour, int tolerance)
{
    int count = 0;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x) {
            const COLORREF c = canvas.At(x, y);
            if (abs(GetRValue(c) - GetRValue(colour)) <= tolerance && abs(GetGValue(c) - GetGValue(colour)) <= tolerance &&
                abs(GetBValue(c) - GetBValue(colour)) <= tolerance)
                ++count;
        }
    return count;
}

class MarkupLabelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureToolkitServices();
        paintManager = new TextColourPaintManager;
        paintManager->RefreshMetrics();
        bar = new CQTKCommandBar;
        bar->SetPaintManager(paintManager);
        bar->Position = qtkBarBottom;
        label = new CQTKControlMarkupLabel;
        bar->GetControls()->InsertWithId(label, 900);
    }

    void TearDown() override
    {
        bar->InternalRelease();
        paintManager->InternalRelease();
    }

    TextColourPaintManager* paintManager = nullptr;
    CQTKCommandBar* bar = nullptr;
    CQTKControlMarkupLabel* label = nullptr;
};
}  // namespace

TEST_F(MarkupLabelTest, TheCaptionBecomesAnElementMeasuredAtItsOwnSize)
{
    ASSERT_EQ(nullptr, label->GetMarkupElement());
    label->AssignCaption(L"<Border Background='#00FF00' Width='30' Height='12'/>");
    ASSERT_NE(nullptr, label->GetMarkupElement()) << "the real engine is linked";
    EXPECT_EQ(CSize(30, 12), label->MeasureSize(nullptr));

    // Drawn into the control rectangle, nothing outside it.
    DibCanvas canvas(60, 30, kPaper);
    label->SetRect(CRect(10, 5, 40, 17));
    label->Draw(CDC::FromHandle(canvas.dc()));
    EXPECT_EQ(Hex(RGB(0, 255, 0)), Hex(canvas.At(12, 7)));
    EXPECT_EQ(Hex(RGB(0, 255, 0)), Hex(canvas.At(39, 16)));
    EXPECT_EQ(Hex(kPaper), Hex(canvas.At(9, 7)));
    EXPECT_EQ(Hex(kPaper), Hex(canvas.At(12, 18)));

    // Text that is no markup leaves no element: the label is a plain one again.
    label->AssignCaption(L"Plain words");
    EXPECT_EQ(nullptr, label->GetMarkupElement());

    // A theme change parses the caption anew, also one set without notice.
    label->Caption = L"<Border Width='50' Height='7'/>";
    EXPECT_EQ(nullptr, label->GetMarkupElement());
    label->OnThemeChanged();
    ASSERT_NE(nullptr, label->GetMarkupElement());
    EXPECT_EQ(CSize(50, 7), label->MeasureSize(nullptr));

    // A clone parses its own copy of the caption.
    CQTKControl* clone = label->Clone();
    CQTKControlMarkupLabel* copy = DYNAMIC_DOWNCAST(CQTKControlMarkupLabel, clone);
    ASSERT_NE(nullptr, copy);
    ASSERT_NE(nullptr, copy->GetMarkupElement());
    EXPECT_NE(label->GetMarkupElement(), copy->GetMarkupElement());
    EXPECT_EQ(CSize(50, 7), copy->MeasureSize(nullptr));
    clone->InternalRelease();
}

TEST_F(MarkupLabelTest, TextTakesTheRectangleTextColourOfTheLabelsStateAndBar)
{
    label->AssignCaption(L"<TextBlock>WWWW MMMM</TextBlock>");
    ASSERT_NE(nullptr, label->GetMarkupElement());
    label->SetRect(CRect(0, 0, 120, 30));
    struct Case
    {
        int enabled;
        COLORREF shown;
        COLORREF absent;
    };
    const Case cases[] = {{1, kEnabledText, kDisabledText}, {0, kDisabledText, kEnabledText}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.enabled ? "enabled" : "disabled");
        label->Enabled = c.enabled;
        paintManager->queries.clear();
        DibCanvas canvas(120, 30, kPaper);
        label->Draw(CDC::FromHandle(canvas.dc()));
        EXPECT_GT(PixelsNear(canvas, c.shown, 40), 0);
        EXPECT_EQ(0, PixelsNear(canvas, c.absent, 40));
        // Asked as a rectangle that is neither selected, pressed, checked nor popped up.
        ASSERT_EQ(1u, paintManager->queries.size());
        const TextColourPaintManager::Query& q = paintManager->queries[0];
        EXPECT_FALSE(q.selected || q.pressed || q.checked || q.popuped);
        EXPECT_EQ(c.enabled != 0, q.enabled != FALSE);
        EXPECT_EQ(qtkBarTypeNormal, q.barType);
        EXPECT_EQ(qtkBarBottom, q.barPosition);
    }
}

TEST_F(MarkupLabelTest, ACaptionWithAScriptIsNeverBuilt)
{
    const LPCWSTR scripted = L"<StackPanel xmlns:qtk='urn:qtk-script'><qtk:Script>var shown = 1;</qtk:Script>"
                             L"<Border Width='5' Height='5'/></StackPanel>";
    // The engine itself would build it (and run the script on the way).
    CQTKMarkupContext* context = CreateMarkupContext(nullptr, FALSE);
    CQTKMarkupUIElement* built = ParseMarkupText(context, scripted);
    ASSERT_NE(nullptr, built);
    ReleaseMarkupElement(built);
    ReleaseMarkupContext(context, TRUE);

    label->AssignCaption(scripted);
    EXPECT_EQ(nullptr, label->GetMarkupElement());
    label->OnThemeChanged();
    EXPECT_EQ(nullptr, label->GetMarkupElement());
}
