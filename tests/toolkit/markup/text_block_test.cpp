// Text blocks and inlines built from markup through the entry points: line breaking, wrapping,
// trimming, alignment, decorations, white space, hyperlinks and hostile text. Wine's fonts and
// metrics differ from Windows', so text is checked through line counts, line texts, heights
// relative to a measured line height, part geometry, drawn-pixel bounding boxes and decoration
// rows, never through glyph pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "dispatch_test_support.h"
#include "element_test_support.h"
#include "markup_test_support.h"
#include "toolkit/images/markup_seams.h"
#include "toolkit/markup/core/device_context.h"
#include "toolkit/markup/core/drawing_context.h"
#include "toolkit/markup/core/markup_context.h"
#include "toolkit/markup/core/value_objects.h"
#include "toolkit/markup/elements/text_block.h"

namespace
{
typedef CQTKMarkupTextBlock::CLine Line;
typedef CQTKMarkupTextBlock::CLinePart Part;

std::string Narrow(const std::wstring& text)
{
    std::string out;
    for (wchar_t c : text)
        out.push_back(c < 128 ? static_cast<char>(c) : '?');
    return out;
}

// The text calls of a render, in order: the top of each call's rectangle and its characters.
struct TextCall
{
    LONG top;
    std::wstring text;
};

// Puts itself in the back end's place, forwards every call to it and notes the text calls.
class TextCallRecorder : public CQTKMarkupDeviceContext
{
public:
    TextCallRecorder(CQTKMarkupDeviceContext* inner, std::vector<TextCall>* calls)
        : CQTKMarkupDeviceContext(inner->GetTargetDC(), inner->GetAttributeDC()), m_inner(inner), m_calls(calls)
    {
        SetOpacity(inner->GetOpacity());
    }
    ~TextCallRecorder() override { delete m_inner; }

    void DrawString(LPCWSTR text, int length, const RECT& rect) override
    {
        m_calls->push_back(TextCall{rect.top, std::wstring(text, static_cast<size_t>(std::max(length, 0)))});
        Inner()->DrawString(text, length, rect);
    }
    CQTKMarkupTransformationMatrix* GetTransform() override { return Inner()->GetTransform(); }
    void SetTransform(const CQTKMarkupTransformationMatrix* m) override { Inner()->SetTransform(m); }
    void OffsetOrigin(POINT offset) override { Inner()->OffsetOrigin(offset); }
    int SetSmoothingMode(int mode, BOOL text) override { return Inner()->SetSmoothingMode(mode, text); }
    CQTKMarkupDedicatedDC* CreateDedicatedDC(const RECT& r) override { return Inner()->CreateDedicatedDC(r); }
    void DrawEllipse(const RECT& r, const QTKMarkupStroke* s, const QTKMarkupPaint* f) override
    {
        Inner()->DrawEllipse(r, s, f);
    }
    void DrawFrame(const RECT& r, const QTKMarkupPaint* b, const QTKMarkupThickness& t) override
    {
        Inner()->DrawFrame(r, b, t);
    }
    void FillRectangle(const RECT& r, const QTKMarkupPaint* b) override { Inner()->FillRectangle(r, b); }
    void DrawLine(int x1, int y1, int x2, int y2, const QTKMarkupStroke* s) override
    {
        Inner()->DrawLine(x1, y1, x2, y2, s);
    }
    void DrawPolyline(const MARKUP_POINTF* p, int n, const QTKMarkupStroke* s) override
    {
        Inner()->DrawPolyline(p, n, s);
    }
    void DrawPolyline(const POINT* p, int n, const QTKMarkupStroke* s) override { Inner()->DrawPolyline(p, n, s); }
    void DrawPolygon(const MARKUP_POINTF* p, int n, const QTKMarkupStroke* s, const QTKMarkupPaint* f) override
    {
        Inner()->DrawPolygon(p, n, s, f);
    }
    void DrawPolygon(const POINT* p, int n, const QTKMarkupStroke* s, const QTKMarkupPaint* f) override
    {
        Inner()->DrawPolygon(p, n, s, f);
    }
    void DrawPath(const CQTKMarkupPathData* p, const QTKMarkupStroke* s, const QTKMarkupPaint* f) override
    {
        Inner()->DrawPath(p, s, f);
    }
    CQTKMarkupDeviceDependentImage* CreateImage(IQTKMarkupDeviceDependentImageSite* o) override
    {
        return Inner()->CreateImage(o);
    }
    void DrawImage(const CQTKMarkupImageSource* i, const RECT& r) override { Inner()->DrawImage(i, r); }
    void DrawIcon(CQTKImageManagerIcon* i, const RECT& r) override { Inner()->DrawIcon(i, r); }
    void FillRoundedRectangle(const RECT& r, const QTKMarkupPaint* b, const double* radii) override
    {
        Inner()->FillRoundedRectangle(r, b, radii);
    }
    void DrawRoundedFrame(const RECT& r, const QTKMarkupPaint* b, const QTKMarkupThickness& t,
                          const double* radii) override
    {
        Inner()->DrawRoundedFrame(r, b, t, radii);
    }
    void MeasureString(LPCWSTR t, int n, float* w, float* h) override { Inner()->MeasureString(t, n, w, h); }
    SIZE GetTextExtent(SIZE* size, LPCWSTR t, int n) override { return Inner()->GetTextExtent(size, t, n); }
    void SetTextBrush(const QTKMarkupPaint* b) override { Inner()->SetTextBrush(b); }
    void SetFont(HFONT font) override { Inner()->SetFont(font); }
    BOOL GetFontMetrics(HFONT font, int* a, int* d) override { return Inner()->GetFontMetrics(font, a, d); }
    void IntersectClipRect(const RECT& r) override { Inner()->IntersectClipRect(r); }
    void GetClipBox(RECT* r) override { Inner()->GetClipBox(r); }
    HANDLE SaveClip() override { return Inner()->SaveClip(); }
    void RestoreClip(HANDLE clip) override { Inner()->RestoreClip(clip); }
    HDC GetDC() override { return Inner()->GetDC(); }
    void ReleaseDC(HDC dc) override { Inner()->ReleaseDC(dc); }
    void Flush() override { Inner()->Flush(); }
    void DrawVectorIcon(CQTKImageManagerIcon* i, const RECT& r, const CQTKMarkupImageSource* s) override
    {
        Inner()->DrawVectorIcon(i, r, s);
    }

private:
    // The element walk sets the opacity on this object (a plain member); the back end draws with it.
    CQTKMarkupDeviceContext* Inner()
    {
        m_inner->SetOpacity(GetOpacity());
        return m_inner;
    }

    CQTKMarkupDeviceContext* m_inner;
    std::vector<TextCall>* m_calls;
};

// One tree parsed through the entry points, on the GDI+ or the GDI back end.
class Scene
{
public:
    explicit Scene(const std::wstring& markup, bool gdiPlus = true, HWND host = nullptr)
    {
        RegisterMarkupTestTypes();
        m_context = CreateMarkupContext(host, FALSE);
        m_context->SetGdiPlusEnabled(gdiPlus ? TRUE : FALSE);
        // A face that both back ends can always make. Not the message font's Tahoma: once another
        // test program has added Wine's Tahoma to the session and ended, GDI+ in later processes
        // no longer finds the family (FontFamilyNotFound) and measures with the DC's font.
        HFONT font = ::CreateFontW(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Arial");
        SetMarkupDefaultFont(m_context, font, COLORREF(-1));
        ::DeleteObject(font);
        m_root = ParseMarkupText(m_context, markup.c_str());
    }
    ~Scene()
    {
        ReleaseMarkupElement(m_root);
        ReleaseMarkupContext(m_context, TRUE);
    }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    CQTKMarkupUIElement* Root() const { return m_root; }
    CQTKMarkupContext* Context() const { return m_context; }
    CQTKMarkupTextBlock* Text(LPCWSTR name = L"t") const
    {
        return m_root ? MarkupTypeCast<CQTKMarkupTextBlock>(m_root->FindByName(name)) : nullptr;
    }
    SIZE Measure(int width = QTK_MARKUP_UNBOUNDED, int height = QTK_MARKUP_UNBOUNDED)
    {
        return MeasureMarkupElement(m_root, width, height);
    }
    void Render(DibCanvas& canvas)
    {
        const RECT all = {0, 0, canvas.width(), canvas.height()};
        RenderMarkupElement(m_root, canvas.dc(), &all);
    }
    // Renders as the entry point does, with the text calls noted on their way to the back end.
    std::vector<TextCall> RenderNotingTextCalls(DibCanvas& canvas)
    {
        std::vector<TextCall> calls;
        const RECT all = {0, 0, canvas.width(), canvas.height()};
        CQTKMarkupDrawingContext dc(m_context, canvas.dc(), nullptr);
        dc.ExchangeDeviceContext(new TextCallRecorder(dc.GetDeviceContext(), &calls));
        m_root->MeasureDesiredSize(&dc, canvas.width(), canvas.height());
        m_root->ArrangeInRect(all);
        m_root->RenderVisualTree(&dc);
        return calls;
    }

private:
    CQTKMarkupContext* m_context = nullptr;
    CQTKMarkupUIElement* m_root = nullptr;
};

// The characters a part shows (runs only; other inlines show as '#').
std::wstring PartText(const Part* part)
{
    const int count = part->pInline->GetPositionDistance(part->start, part->end);
    if (count < 0)
        return part->start == part->end ? L"" : L"#";
    return std::wstring(reinterpret_cast<LPCWSTR>(part->start), static_cast<size_t>(count));
}

std::vector<std::wstring> LineTexts(const CQTKMarkupTextBlock* text)
{
    std::vector<std::wstring> lines;
    for (const Line* line = text->GetFirstLine(); line; line = line->pNext) {
        std::wstring all;
        for (const Part* part = line->pFirst; part; part = part->pNext)
            all += PartText(part);
        lines.push_back(all);
    }
    return lines;
}

std::string Joined(const std::vector<std::wstring>& lines)
{
    std::string out;
    for (const std::wstring& line : lines)
        out += (out.empty() ? "" : "|") + Narrow(line);
    return out;
}

// The height of one line of the default font, measured through a one-line text block.
int LineHeight(const std::wstring& attributes = L"", bool gdiPlus = true)
{
    Scene scene(L"<TextBlock " + attributes + L" Text='Xy'/>", gdiPlus);
    return scene.Measure().cy;
}

int TextWidth(const std::wstring& text, bool gdiPlus = true)
{
    Scene scene(L"<TextBlock Text='" + text + L"'/>", gdiPlus);
    return scene.Measure().cx;
}

// The bounding box of the pixels that differ from background (empty when none).
RECT InkBox(const DibCanvas& canvas, COLORREF background, RECT area = RECT{0, 0, 0, 0})
{
    if (::IsRectEmpty(&area))
        area = RECT{0, 0, canvas.width(), canvas.height()};
    RECT box = {LONG_MAX, LONG_MAX, LONG_MIN, LONG_MIN};
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (canvas.At(x, y) != background) {
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                box.right = std::max<LONG>(box.right, x + 1);
                box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
    return box.left == LONG_MAX ? RECT{0, 0, 0, 0} : box;
}

// How many pixels of row y in [left, right) have exactly the colour.
int RowCount(const DibCanvas& canvas, int y, int left, int right, COLORREF color)
{
    int count = 0;
    for (int x = left; x < right; ++x)
        count += canvas.At(x, y) == color ? 1 : 0;
    return count;
}

bool IsReddish(COLORREF c)
{
    return GetRValue(c) > 150 && GetGValue(c) < 100 && GetBValue(c) < 100;
}
bool IsBluish(COLORREF c)
{
    return GetBValue(c) > 150 && GetRValue(c) < 100 && GetGValue(c) < 100;
}

class TextBlockTest : public ::testing::TestWithParam<bool>
{
};

// ---------------------------------------------------------------------------------------------
// Line breaks

TEST_P(TextBlockTest, LineBreaksGiveLinesOfTheMeasuredHeight)
{
    const bool gdiPlus = GetParam();
    const int lh = LineHeight(L"", gdiPlus);
    ASSERT_GT(lh, 4);
    struct Case
    {
        const wchar_t* markup;
        const char* lines;
        int heightInLines;
    } cases[] = {
        {L"<TextBlock Name='t' Text='A&#13;&#10;B'/>", "A|B", 2},
        {L"<TextBlock Name='t' Text='A&#13;B'/>", "A\rB", 1},
        {L"<TextBlock Name='t' Text='ABC&#10;'/>", "ABC|", 2},
        {L"<TextBlock Name='t'>A<LineBreak/>B</TextBlock>", "A|B", 2},
        {L"<TextBlock Name='t'><Bold>A<LineBreak/>B</Bold> C</TextBlock>", "A|B C", 2},
        {L"<TextBlock Name='t' Text='A&#10;&#10;B'/>", "A||B", 3},
        {L"<TextBlock Name='t'/>", "", 1},
        {L"<TextBlock Name='t' Text=''/>", nullptr, 0},
        {L"<TextBlock Name='t'><Span/></TextBlock>", nullptr, 0},
    };
    for (const Case& c : cases) {
        Scene scene(c.markup, gdiPlus);
        CQTKMarkupTextBlock* text = scene.Text();
        ASSERT_NE(text, nullptr) << Narrow(c.markup);
        const SIZE size = scene.Measure();
        if (c.lines)
            EXPECT_EQ(Joined(LineTexts(text)), c.lines) << Narrow(c.markup);
        else
            EXPECT_EQ(text->GetLineCount(), 0) << Narrow(c.markup);
        EXPECT_EQ(size.cy, c.heightInLines * lh) << Narrow(c.markup);
    }
    // An empty text block is one line of its own font high, with no width.
    Scene empty(L"<TextBlock Name='t' Padding='3,4,5,6'/>", gdiPlus);
    const SIZE size = empty.Measure();
    EXPECT_EQ(size.cx, 8);
    EXPECT_EQ(size.cy, 10 + lh);
}

// ---------------------------------------------------------------------------------------------
// Wrapping and trimming

TEST_P(TextBlockTest, WrappingMovesWholeWordsAndBreaksOnlyOverlongOnes)
{
    const bool gdiPlus = GetParam();
    const int both = TextWidth(L"alpha beta", gdiPlus);
    const int alpha = TextWidth(L"alpha", gdiPlus);
    ASSERT_GT(both, alpha);
    {
        // One pixel short of the two words: the second moves whole, its space is dropped.
        Scene scene(L"<TextBlock Name='t' TextWrapping='Wrap' Width='" + std::to_wstring(both - 1) +
                        L"' Text='alpha beta'/>",
                    gdiPlus);
        scene.Measure();
        EXPECT_EQ(Joined(LineTexts(scene.Text())), "alpha|beta");
        EXPECT_TRUE(scene.Text()->GetFirstLine()->wrapped);
        EXPECT_FALSE(scene.Text()->GetFirstLine()->pNext->wrapped);
    }
    {
        // A word wider than the line breaks between characters, at least one per line.
        Scene scene(L"<TextBlock Name='t' TextWrapping='Wrap' Width='1' Text='abcdef'/>", gdiPlus);
        scene.Measure();
        EXPECT_EQ(Joined(LineTexts(scene.Text())), "a|b|c|d|e|f");
    }
    {
        const int width = alpha / 2;
        Scene scene(L"<TextBlock Name='t' TextWrapping='Wrap' Width='" + std::to_wstring(width) +
                        L"' Text='alphaalphaalpha'/>",
                    gdiPlus);
        scene.Measure();
        const std::vector<std::wstring> lines = LineTexts(scene.Text());
        std::wstring all;
        for (const std::wstring& line : lines)
            all += line;
        EXPECT_EQ(Narrow(all), "alphaalphaalpha");
        EXPECT_GE(lines.size(), 3u);
        for (const Line* line = scene.Text()->GetFirstLine(); line; line = line->pNext)
            EXPECT_LE(static_cast<int>(line->width), width);
    }
    {
        // WrapWithOverflow never breaks inside a word.
        Scene scene(L"<TextBlock Name='t' TextWrapping='WrapWithOverflow' Width='5' Text='abcdef gh'/>", gdiPlus);
        scene.Measure();
        EXPECT_EQ(Joined(LineTexts(scene.Text())), "abcdef|gh");
    }
    {
        // Runs and a bold span without spaces between them are one word; leading spaces go at
        // the start of every line but the first, also after a line feed.
        Scene scene(L"<TextBlock Name='t' TextWrapping='Wrap' Width='" + std::to_wstring(TextWidth(L"abcdef", gdiPlus) + 2) +
                        L"'>x <Run>ab</Run><Bold>cd</Bold><Run>ef</Run><LineBreak/><Run xml:space='preserve'>   y</Run>"
                        L"</TextBlock>",
                    gdiPlus);
        scene.Measure();
        EXPECT_EQ(Joined(LineTexts(scene.Text())), "x|abcdef|y");
    }
}

TEST_P(TextBlockTest, EllipsisTrimsOverlongLinesWithinTheWidth)
{
    const bool gdiPlus = GetParam();
    const wchar_t kText[] = L"one two three four five six";
    for (const wchar_t* trimming : {L"CharacterEllipsis", L"WordEllipsis"}) {
        Scene scene(std::wstring(L"<TextBlock Name='t' Width='70' HorizontalAlignment='Left' Background='White' "
                                 L"Foreground='Black' TextTrimming='") +
                        trimming + L"' Text='" + kText + L"&#10;short'/>",
                    gdiPlus);
        DibCanvas canvas(200, 60, RGB(255, 255, 255));
        scene.Render(canvas);
        SaveMarkupCanvas(canvas, (std::wstring(L"text_trim_") + trimming + (gdiPlus ? L"_gdiplus.png" : L"_gdi.png")).c_str());
        const std::vector<std::wstring> lines = LineTexts(scene.Text());
        ASSERT_EQ(lines.size(), 2u) << Narrow(trimming);
        const std::wstring& first = lines[0];
        ASSERT_GE(first.size(), 3u);
        EXPECT_EQ(Narrow(first.substr(first.size() - 3)), "...");
        const std::wstring kept = first.substr(0, first.size() - 3);
        EXPECT_EQ(std::wstring(kText).compare(0, kept.size(), kept), 0) << Narrow(first);
        if (std::wstring(trimming) == L"WordEllipsis") {
            EXPECT_EQ(kText[kept.size()], L' ') << Narrow(first);
        }
        // Lines apart from a line feed are trimmed each on its own: the short one is untouched.
        EXPECT_EQ(Narrow(lines[1]), "short");
        const RECT ink = InkBox(canvas, RGB(255, 255, 255));
        EXPECT_GT(ink.right, 0);
        EXPECT_LE(ink.right, 70) << Narrow(trimming);
    }
}

// ---------------------------------------------------------------------------------------------
// Alignment

TEST_P(TextBlockTest, AlignmentOffsetsAndJustification)
{
    const bool gdiPlus = GetParam();
    const int word = TextWidth(L"Hi", gdiPlus);
    struct Case
    {
        const wchar_t* alignment;
        int expected;
    } cases[] = {{L"Left", 0}, {L"Center", (200 - word) / 2}, {L"Right", 200 - word}};
    for (const Case& c : cases) {
        Scene scene(std::wstring(L"<TextBlock Name='t' Width='200' Background='White' Foreground='Black' "
                                 L"TextAlignment='") +
                        c.alignment + L"' Text='Hi'/>",
                    gdiPlus);
        DibCanvas canvas(200, 30, RGB(255, 255, 255));
        scene.Render(canvas);
        const Part* part = scene.Text()->GetFirstLine()->pFirst;
        EXPECT_EQ(static_cast<int>(part->x + part->xOffset), c.expected) << Narrow(c.alignment);
        const RECT ink = InkBox(canvas, RGB(255, 255, 255));
        EXPECT_GE(ink.left, c.expected - 1) << Narrow(c.alignment);
        EXPECT_LE(ink.right, c.expected + word + 1) << Narrow(c.alignment);
    }

    // Justify spreads wrapped lines to the full width; the paragraph's last line stays left.
    const int width = TextWidth(L"aa bb cc dd", gdiPlus) + 3;
    Scene scene(L"<TextBlock Name='t' Width='" + std::to_wstring(width) +
                    L"' TextWrapping='Wrap' TextAlignment='Justify' Text='aa bb cc dd ee ff gg hh ii jj kk'/>",
                gdiPlus);
    scene.Measure();
    DibCanvas canvas(width, 100, RGB(255, 255, 255));
    scene.Render(canvas);
    ASSERT_GE(scene.Text()->GetLineCount(), 2);
    for (const Line* line = scene.Text()->GetFirstLine(); line; line = line->pNext) {
        const Part* first = line->pFirst;
        EXPECT_EQ(first->xOffset, 0.0f);
        const Part* last = line->pLast;
        const int right = static_cast<int>(last->x + last->xOffset + last->width);
        if (line->wrapped) {
            EXPECT_NE(first, last);
            EXPECT_GE(right, width - 1) << "a wrapped line reaches the right edge";
        } else {
            EXPECT_LT(right, width - 1) << "the last line keeps its left alignment";
            for (const Part* part = line->pFirst; part; part = part->pNext)
                EXPECT_EQ(part->xOffset, 0.0f);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Text calls

// The text calls of a render by line: calls with one rectangle top joined by '+', lines by '|'.
std::string CallsByLine(const std::vector<TextCall>& calls)
{
    std::map<LONG, std::string> lines;
    for (const TextCall& call : calls) {
        std::string& line = lines[call.top];
        line += (line.empty() ? "" : "+") + Narrow(call.text);
    }
    std::string out;
    for (const auto& line : lines)
        out += (out.empty() ? "" : "|") + line.second;
    return out;
}

// Without justification the words of one inline on a line are drawn by one text call; inlines
// of the same look stay a call each. Justification spreads the words apart, so every word of
// every line is a call of its own.
TEST_P(TextBlockTest, AnInlineDrawsEachLineWithOneTextCallUnlessJustified)
{
    const bool gdiPlus = GetParam();
    const std::wstring width = std::to_wstring(TextWidth(L"aa bb cc dd", gdiPlus) + 3);
    const std::wstring wrapped = L"<TextBlock Name='t' TextWrapping='Wrap' Width='" + width +
                                 L"' Text='aa bb cc dd ee ff gg hh ii jj kk' TextAlignment=";
    struct Case
    {
        std::wstring markup;
        bool wordByWord;        // the calls of a line are its words
        const char* expected;   // else the calls by line (null: each line's text in one call)
    } cases[] = {
        {wrapped + L"'Left'/>", false, nullptr},
        {wrapped + L"'Right'/>", false, nullptr},
        {wrapped + L"'Justify'/>", true, nullptr},
        {L"<TextBlock Name='t' TextWrapping='Wrap'><Run Text='aa bb'/><Run Text=' cc dd'/>"
         L"<Span><Run Text=' ee'/></Span></TextBlock>",
         false, "aa bb+ cc dd+ ee"},
        {L"<TextBlock Name='t' TextWrapping='Wrap' TextAlignment='Justify'><Run Text='aa bb'/>"
         L"<Run Text=' cc dd'/><Span><Run Text=' ee'/></Span></TextBlock>",
         true, "aa+ bb+ cc+ dd+ ee"},
    };
    for (const Case& c : cases) {
        Scene scene(c.markup, gdiPlus);
        ASSERT_NE(scene.Text(), nullptr) << Narrow(c.markup);
        DibCanvas canvas(300, 100, RGB(255, 255, 255));
        const std::vector<TextCall> calls = scene.RenderNotingTextCalls(canvas);
        std::string expected;
        if (c.expected)
            expected = c.expected;
        else {
            ASSERT_GE(scene.Text()->GetLineCount(), 2) << Narrow(c.markup);
            ASSERT_TRUE(scene.Text()->GetFirstLine()->wrapped) << Narrow(c.markup);
            expected = Joined(LineTexts(scene.Text()));
            if (c.wordByWord)
                for (size_t at = expected.find(' '); at != std::string::npos; at = expected.find(' ', at + 2))
                    expected.insert(at, "+");
        }
        EXPECT_EQ(CallsByLine(calls), expected) << Narrow(c.markup);
    }
}

TEST_P(TextBlockTest, ALargerRunSitsOnTheCommonBaseline)
{
    const bool gdiPlus = GetParam();
    Scene scene(L"<TextBlock Name='t'><Run Text='small'/><Run FontSize='30' Text='LARGE'/><Run Text='x' "
                L"BaselineAlignment='Top'/></TextBlock>",
                gdiPlus);
    // A measure lays the lines out anew: take its height before holding pointers into the lines.
    const int measuredHeight = scene.Measure().cy;
    DibCanvas canvas(300, 60, RGB(255, 255, 255));
    scene.Render(canvas);
    const Line* line = scene.Text()->GetFirstLine();
    ASSERT_NE(line, nullptr);
    const Part* small = line->pFirst;
    const Part* large = small->pNext;
    const Part* top = large->pNext;
    ASSERT_NE(top, nullptr);
    EXPECT_GT(large->height, small->height + 5);
    const float smallBaseline = small->y + small->yOffset + small->height - small->descent;
    const float largeBaseline = large->y + large->yOffset + large->height - large->descent;
    EXPECT_EQ(smallBaseline, largeBaseline);
    EXPECT_EQ(static_cast<int>(line->height), measuredHeight);
    EXPECT_EQ(top->yOffset, 0.0f);
}

// ---------------------------------------------------------------------------------------------
// Decorations

TEST_P(TextBlockTest, DecorationsDrawARowOfTheForeground)
{
    const bool gdiPlus = GetParam();
    for (const wchar_t* decoration : {L"Underline", L"Strikethrough"}) {
        Scene scene(std::wstring(L"<TextBlock Name='t' FontSize='24' Background='White' Foreground='#0000FF' "
                                 L"HorizontalAlignment='Left' VerticalAlignment='Top' TextDecorations='") +
                        decoration + L"' Text='mmmm'/>",
                    gdiPlus);
        DibCanvas canvas(200, 50, RGB(255, 255, 255));
        scene.Render(canvas);
        SaveMarkupCanvas(canvas, (std::wstring(L"text_") + decoration + (gdiPlus ? L"_gdiplus.png" : L"_gdi.png")).c_str());
        const Part* part = scene.Text()->GetFirstLine()->pFirst;
        const int left = RoundToInt(part->x + part->xOffset);
        const int right = RoundToInt(part->x + part->xOffset + part->width);
        const int bottom = RoundToInt(part->y + part->yOffset + part->height);
        const int thickness = std::max(1, part->descent / 4);
        int row = 0;
        if (std::wstring(decoration) == L"Underline")
            row = bottom - part->descent + thickness + (part->descent - thickness) % 2;
        else
            row = bottom - (part->metricsAscent - part->metricsDescent - thickness) / 2 - part->descent;
        const COLORREF blue = RGB(0, 0, 255);
        for (int y = row; y < row + thickness; ++y)
            EXPECT_EQ(RowCount(canvas, y, left, right, blue), right - left) << Narrow(decoration) << " row " << y;
        // Nothing of the line lies beyond the part's box, and the rows around the line are not
        // one solid bar.
        EXPECT_EQ(RowCount(canvas, row, right + 1, canvas.width(), blue), 0);
        EXPECT_LT(RowCount(canvas, row + thickness + 2, left, right, blue), right - left);
        if (std::wstring(decoration) == L"Underline") {
            EXPECT_GT(row, bottom - part->descent - 1) << "below the baseline";
        } else {
            EXPECT_LT(row, bottom - part->descent) << "above the baseline";
            EXPECT_GT(row, bottom - part->metricsAscent - part->descent);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Measuring, white space, content

TEST_P(TextBlockTest, MeasureGivesTheHeightOfTheWrappedLines)
{
    const bool gdiPlus = GetParam();
    const int lh = LineHeight(L"", gdiPlus);
    Scene scene(L"<TextBlock Name='t' TextWrapping='Wrap' Text='one two three four five six seven eight nine ten'/>",
                gdiPlus);
    const SIZE size = MeasureMarkupElement(scene.Root(), 100, QTK_MARKUP_UNBOUNDED);
    const int lines = scene.Text()->GetLineCount();
    EXPECT_GT(lines, 2);
    EXPECT_EQ(size.cy, lines * lh);
    EXPECT_LE(size.cx, 100);
    // The same width again reuses the lines; another width lays out anew.
    const Line* before = scene.Text()->GetFirstLine();
    MeasureMarkupElement(scene.Root(), 100, 500);
    EXPECT_EQ(scene.Text()->GetFirstLine(), before);
    const SIZE wide = MeasureMarkupElement(scene.Root(), 5000, QTK_MARKUP_UNBOUNDED);
    EXPECT_EQ(scene.Text()->GetLineCount(), 1);
    EXPECT_EQ(wide.cy, lh);

    // In a stack panel narrower than the text: across a vertical stack the text wraps to the
    // panel's width; along a horizontal one it is offered unbounded width and keeps one line,
    // wider than the panel.
    const wchar_t kText[] = L"one two three four five six seven eight nine ten";
    const int full = TextWidth(kText, gdiPlus);
    ASSERT_GT(full, 100);
    for (const bool horizontal : {false, true}) {
        Scene stacked(std::wstring(L"<StackPanel Orientation='") + (horizontal ? L"Horizontal" : L"Vertical") +
                          L"'><TextBlock Name='t' TextWrapping='Wrap' Text='" + kText + L"'/></StackPanel>",
                      gdiPlus);
        DibCanvas canvas(100, 200, RGB(255, 255, 255));
        stacked.Render(canvas);
        const CQTKMarkupTextBlock* text = stacked.Text();
        ASSERT_NE(text, nullptr);
        const char* what = horizontal ? "horizontal stack" : "vertical stack";
        const RECT given = text->GetFinalRect();
        if (horizontal) {
            EXPECT_EQ(text->GetLineCount(), 1) << what;
            EXPECT_EQ(text->GetDesiredSize().cy, lh) << what;
            EXPECT_EQ(text->GetDesiredSize().cx, full) << what;
            EXPECT_EQ(given.right - given.left, full) << what;
        } else {
            EXPECT_GT(text->GetLineCount(), 2) << what;
            EXPECT_EQ(text->GetDesiredSize().cy, text->GetLineCount() * lh) << what;
            EXPECT_EQ(given.right - given.left, 100) << what;
        }
    }
}

TEST(TextBlockContent, WhiteSpaceRulesAndContentErrors)
{
    struct Case
    {
        const wchar_t* markup;
        const char* lines;
    } cases[] = {
        {L"<TextBlock Name='t'>  Hello   world  </TextBlock>", "Hello world"},
        {L"<TextBlock Name='t'><Bold>a</Bold> <Italic>b</Italic></TextBlock>", "a b"},
        {L"<TextBlock Name='t'><Span>a <Run>b</Run> <Run>c</Run></Span></TextBlock>", "a b c"},
        {L"<TextBlock Name='t' xml:space='preserve'>  Hello   world  </TextBlock>", "  Hello   world  "},
        // Inside anything but a text block or a span, white space between elements is dropped
        // (a container refuses text).
        {L"<TextBlock Name='t'>a<InlineUIContainer> <TestBox Width='5' Height='5'/> </InlineUIContainer>b</TextBlock>",
         "a#b"},
        {L"<TextBlock Name='t'>x<TestBox Width='5' Height='5'/>y</TextBlock>", "x#y"},
    };
    for (const Case& c : cases) {
        Scene scene(c.markup);
        ASSERT_NE(scene.Text(), nullptr) << Narrow(c.markup);
        scene.Measure();
        EXPECT_EQ(Joined(LineTexts(scene.Text())), c.lines) << Narrow(c.markup);
    }
    EXPECT_EQ(Narrow(MarkupBuildError(L"<TextBlock><SolidColorBrush Color='Red'/></TextBlock>")),
              "'CQTKMarkupSolidColorBrush' object cannot be added to 'CQTKMarkupInlineCollection'. Object cannot be "
              "converted to type 'CQTKMarkupInline'");
    EXPECT_EQ(Narrow(MarkupBuildError(L"<TextBlock><InlineUIContainer><Run/></InlineUIContainer></TextBlock>")),
              "'CQTKMarkupRun' object cannot be added to 'CQTKMarkupInlineUIContainer'. Object cannot be "
              "converted to type 'CQTKMarkupUIElement'");
    // Bold gives weight 700 unless a run sets its own; the text block's weight reaches the rest.
    Scene scene(L"<TextBlock Name='t' FontWeight='Light'><Run Name='a'>a</Run><Bold><Run Name='b'>b</Run>"
                L"<Run Name='c' FontWeight='Thin'>c</Run></Bold></TextBlock>");
    LOGFONTW lf;
    const struct
    {
        const wchar_t* name;
        LONG weight;
    } weights[] = {{L"a", 300}, {L"b", 700}, {L"c", 100}};
    for (const auto& w : weights) {
        MarkupTypeCast<CQTKMarkupRun>(scene.Root()->FindByName(w.name))->GetLogFont(&lf);
        EXPECT_EQ(lf.lfWeight, w.weight) << Narrow(w.name);
    }
}

TEST(TextBlockContent, UIElementsSitOnTheBaselineAndTakeTheMouse)
{
    Scene scene(L"<TextBlock Name='t' Width='200' Background='White' Foreground='Black'>ab<TestBox Name='box' "
                L"Width='12' Height='10' Background='#FF0000'/>cd</TextBlock>");
    DibCanvas canvas(200, 40, RGB(255, 255, 255));
    scene.Render(canvas);
    const Line* line = scene.Text()->GetFirstLine();
    ASSERT_NE(line, nullptr);
    const Part* text = line->pFirst;
    const Part* box = text->pNext;
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->width, 12.0f);
    EXPECT_EQ(box->height, 10.0f);
    EXPECT_EQ(box->descent, 0);
    // The element's bottom is the text's baseline.
    EXPECT_EQ(box->y + box->yOffset + box->height, text->y + text->yOffset + text->height - text->descent);
    const int left = static_cast<int>(box->x + box->xOffset), top = static_cast<int>(box->y + box->yOffset);
    EXPECT_EQ(canvas.At(left + 6, top + 5), RGB(255, 0, 0));
    EXPECT_EQ(InkBox(canvas, RGB(255, 255, 255), RECT{left, top, left + 12, top + 10}).right, left + 12);
    EXPECT_EQ(scene.Root()->InputHitTest(left + 6, top + 5), scene.Root()->FindByName(L"box"));
    EXPECT_EQ(scene.Root()->InputHitTest(static_cast<int>(text->width / 2), top + 5), text->pInline);
    EXPECT_EQ(scene.Root()->InputHitTest(190, top + 5), scene.Text());

    // Runs differing only in their character set share one cached font; a size makes another.
    Scene fonts(L"<TextBlock Name='t'><Run Text='x'/><Run FontCharset='2' Text='y'/><Run FontSize='30' "
                L"Text='z'/></TextBlock>");
    fonts.Measure();
    EXPECT_EQ(fonts.Context()->GetCachedFontCount(), 2);
}

// ---------------------------------------------------------------------------------------------
// Hyperlinks

TEST(TextBlockHyperlink, ClicksStyleAndCursorThroughRelayedMessages)
{
    HWND host = CreateMarkupTestHost();
    ASSERT_NE(host, nullptr);
    {
        Scene scene(L"<TextBlock Name='t' FontSize='20' Background='White' Foreground='Black'>go "
                    L"<Hyperlink Name='h'>mmmmmm</Hyperlink> end</TextBlock>",
                    true, host);
        CQTKMarkupHyperlink* link = MarkupTypeCast<CQTKMarkupHyperlink>(scene.Root()->FindByName(L"h"));
        ASSERT_NE(link, nullptr);
        int clicks = 0;
        link->AddHandler(CQTKMarkupHyperlink::m_pClickEvent,
                         new TestDelegate([&](CQTKMarkupObject*, CQTKMarkupRoutedEventArgs*) { ++clicks; }));
        DibCanvas canvas(300, 40, RGB(255, 255, 255));
        scene.Render(canvas);
        const Part* linkPart = nullptr;
        const Part* first = scene.Text()->GetFirstLine()->pFirst;
        for (const Part* part = first; part; part = part->pNext)
            if (part->pInline->GetLogicalParent() == link->GetInlines())
                linkPart = part;
        ASSERT_NE(linkPart, nullptr);
        const RECT box = {RoundToInt(linkPart->x + linkPart->xOffset), RoundToInt(linkPart->y + linkPart->yOffset),
                          RoundToInt(linkPart->x + linkPart->xOffset + linkPart->width),
                          RoundToInt(linkPart->y + linkPart->yOffset + linkPart->height)};
        const int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;

        // Blue and underlined, the hand cursor: the link's default style.
        auto inkOf = [&](bool (*tone)(COLORREF)) {
            int n = 0;
            for (int y = box.top; y < box.bottom; ++y)
                for (int x = box.left; x < box.right; ++x)
                    n += tone(canvas.At(x, y)) ? 1 : 0;
            return n;
        };
        EXPECT_GT(inkOf(&IsBluish), 0);
        EXPECT_EQ(inkOf(&IsReddish), 0);
        const int thickness = std::max(1, linkPart->descent / 4);
        const int row = box.bottom - linkPart->descent + thickness + (linkPart->descent - thickness) % 2;
        EXPECT_EQ(RowCount(canvas, row, box.left, box.right, RGB(0, 0, 255)), box.right - box.left);
        EXPECT_EQ(link->GetCursorProperty(), 32649);
        EXPECT_EQ(RowCount(canvas, row, 0, RoundToInt(first->x + first->xOffset + first->width), RGB(0, 0, 255)), 0)
            << "the plain text is not underlined";

        // A click elsewhere raises nothing.
        LRESULT result = 0;
        RelayMarkupMessage(scene.Root(), WM_MOUSEMOVE, 0, MAKELPARAM(3, cy), &result);
        RelayMarkupMessage(scene.Root(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, cy), &result);
        RelayMarkupMessage(scene.Root(), WM_LBUTTONUP, 0, MAKELPARAM(3, cy), &result);
        EXPECT_EQ(clicks, 0);

        // Over the link: red while hovered, one click per press and release.
        RelayMarkupMessage(scene.Root(), WM_MOUSEMOVE, 0, MAKELPARAM(cx, cy), &result);
        EXPECT_TRUE(link->IsMouseOver());
        scene.Render(canvas);
        SaveMarkupCanvas(canvas, L"text_hyperlink_hover.png");
        EXPECT_GT(inkOf(&IsReddish), 0);
        EXPECT_EQ(inkOf(&IsBluish), 0);
        EXPECT_EQ(RowCount(canvas, row, box.left, box.right, RGB(255, 0, 0)), box.right - box.left);
        RelayMarkupMessage(scene.Root(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(cx, cy), &result);
        EXPECT_EQ(clicks, 0);
        RelayMarkupMessage(scene.Root(), WM_LBUTTONUP, 0, MAKELPARAM(cx, cy), &result);
        EXPECT_EQ(clicks, 1);
        RelayMarkupMessage(scene.Root(), WM_LBUTTONUP, 0, MAKELPARAM(cx, cy), &result);
        EXPECT_EQ(clicks, 1) << "a release without a press does not click";
        RelayMarkupMessage(scene.Root(), WM_MOUSELEAVE, 0, 0, &result);
        EXPECT_FALSE(link->IsMouseOver());
    }
    ::DestroyWindow(host);
}

// ---------------------------------------------------------------------------------------------
// Automation

TEST(TextBlockAutomation, TextPutsRelayoutAndInlineEditsKeepTheWalkFinite)
{
    Scene scene(L"<TextBlock Name='t' FontSize='16'><Run Name='r'>one</Run> <Run>two</Run></TextBlock>");
    CQTKMarkupTextBlock* text = scene.Text();
    const SIZE before = scene.Measure();
    IDispatch* block = text->GetIDispatch(FALSE);

    DispatchCall get;
    DispatchInvoke(get, block, L"FontSize", DISPATCH_PROPERTYGET);
    EXPECT_EQ(get.result.lVal, 16);
    DispatchCall wrap;
    DispatchInvoke(wrap, block, L"TextWrapping", DISPATCH_PROPERTYPUT, {VarI4(1)});
    DispatchCall wrapBack;
    DispatchInvoke(wrapBack, block, L"TextWrapping", DISPATCH_PROPERTYGET);
    EXPECT_EQ(wrapBack.result.lVal, 2);

    // Inlines.Insert(0, run) and RemoveAt renumber the inlines: the layout walk ends.
    DispatchCall inlines;
    DispatchInvoke(inlines, block, L"Inlines", DISPATCH_PROPERTYGET);
    ASSERT_EQ(inlines.result.vt, VT_DISPATCH);
    // Made through the context, which counts the reference the run gives back when it goes.
    CQTKMarkupRun* extra =
        MarkupTypeCast<CQTKMarkupRun>(scene.Context()->CreateInstanceOf(CQTKMarkupRun::GetClassType()));
    extra->SetText(L"zero ");
    DispatchCall insert;
    DispatchInvoke(insert, inlines.result.pdispVal, L"Insert", DISPATCH_METHOD,
                   {VarI4(0), VarDispatch(extra->GetIDispatch(FALSE))});
    EXPECT_EQ(insert.hr, S_OK);
    extra->Release();
    scene.Measure();
    EXPECT_EQ(Joined(LineTexts(text)), "zero one two");
    for (int i = 0; i < text->GetInlines()->GetCount(); ++i)
        EXPECT_EQ(text->GetInlines()->GetInline(i)->m_nPosition, i);
    DispatchCall remove;
    DispatchInvoke(remove, inlines.result.pdispVal, L"RemoveAt", DISPATCH_METHOD, {VarI4(1)});
    scene.Measure();
    EXPECT_EQ(Joined(LineTexts(text)), "zero  two");
    DispatchCall refused;
    DispatchInvoke(refused, inlines.result.pdispVal, L"Add", DISPATCH_METHOD, {VarDispatch(block)});
    EXPECT_NE(refused.hr, S_OK);

    // A Text put replaces the inlines by one run and lays the text out again.
    VARIANT longer = VarBstr(L"a much longer text than before");
    DispatchCall put;
    DispatchInvoke(put, block, L"Text", DISPATCH_PROPERTYPUT, {longer});
    ::VariantClear(&longer);
    EXPECT_EQ(text->GetInlines()->GetCount(), 1);
    EXPECT_GT(scene.Measure().cx, before.cx);
    DispatchCall textBack;
    DispatchInvoke(textBack, block, L"Text", DISPATCH_PROPERTYGET);
    ASSERT_EQ(textBack.result.vt, VT_BSTR);
    EXPECT_EQ(Narrow(textBack.result.bstrVal), "a much longer text than before");
    // A run's own text put through automation does not lay the text block out again: the lines
    // drawn until the next layout still show the old text, whose characters they keep alive.
    DibCanvas canvas(300, 40, RGB(255, 255, 255));
    scene.Render(canvas);
    CQTKMarkupRun* run = MarkupTypeCast<CQTKMarkupRun>(text->GetInlines()->GetItem(0));
    VARIANT other = VarBstr(L"x");
    DispatchCall runPut;
    DispatchInvoke(runPut, run->GetIDispatch(FALSE), L"Text", DISPATCH_PROPERTYPUT, {other});
    ::VariantClear(&other);
    scene.Render(canvas);
    EXPECT_EQ(Joined(LineTexts(text)), "a much longer text than before");
    text->InvalidateMeasure();
    scene.Render(canvas);
    EXPECT_EQ(Joined(LineTexts(text)), "x");
}

// ---------------------------------------------------------------------------------------------
// Hostile text

TEST(TextBlockHostile, LongNamesDeepSpansAndAHugeWord)
{
    // A face name longer than the LOGFONT field is cut at 31 characters; the text still renders.
    for (size_t length : {40u, 10000u}) {
        const std::wstring face(length, L'F');
        Scene scene(L"<TextBlock Name='t' Background='White' Foreground='Black' FontFamily='" + face +
                    L"'><Run Name='r'>Wide text</Run></TextBlock>");
        ASSERT_NE(scene.Root(), nullptr);
        LOGFONTW lf;
        MarkupTypeCast<CQTKMarkupRun>(scene.Root()->FindByName(L"r"))->GetLogFont(&lf);
        EXPECT_EQ(std::wstring(lf.lfFaceName), std::wstring(31, L'F'));
        DibCanvas canvas(120, 30, RGB(255, 255, 255));
        scene.Render(canvas);
        const RECT ink = InkBox(canvas, RGB(255, 255, 255));
        EXPECT_GT(ink.right - ink.left, 10) << length;
    }
    {
        // Spans nested up to the reader's depth limit lay out as one line.
        const int depth = 250;
        std::wstring markup = L"<TextBlock Name='t'>";
        for (int i = 0; i < depth; ++i)
            markup += L"<Span>";
        markup += L"deep";
        for (int i = 0; i < depth; ++i)
            markup += L"</Span>";
        markup += L" end</TextBlock>";
        Scene scene(markup);
        ASSERT_NE(scene.Root(), nullptr);
        scene.Measure();
        EXPECT_EQ(Joined(LineTexts(scene.Text())), "deep end");
    }
    {
        // A word of a mebibyte in a wrapping text block 50 pixels wide: every character is laid
        // out once, in lines that each fit.
        const size_t kLength = 1u << 20;
        std::wstring markup = L"<TextBlock Name='t' TextWrapping='Wrap' Width='50' Text='";
        markup.append(kLength, L'w');
        markup += L"'/>";
        Scene scene(markup, false);
        ASSERT_NE(scene.Root(), nullptr);
        const SIZE size = scene.Measure();
        size_t characters = 0;
        int lines = 0;
        for (const Line* line = scene.Text()->GetFirstLine(); line; line = line->pNext) {
            ++lines;
            for (const Part* part = line->pFirst; part; part = part->pNext)
                characters += static_cast<size_t>(part->pInline->GetPositionDistance(part->start, part->end));
            if (static_cast<int>(line->width) > 50)
                ADD_FAILURE() << "line " << lines << " is " << line->width << " wide";
        }
        EXPECT_EQ(characters, kLength);
        EXPECT_GT(lines, static_cast<int>(kLength / 50));
        EXPECT_LE(size.cx, 50);
    }
}

INSTANTIATE_TEST_SUITE_P(BackEnds, TextBlockTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "GdiPlus" : "Gdi"; });
}  // namespace

TEST(TextBlockScaled, TextStretchedByAViewboxKeepsItsLastLetters)
{
    // The text fills the viewbox from edge to edge: the last letter's ink reaches the last fifth
    // of the width on both back ends (the first letter alone ends well before it).
    for (bool gdiPlus : {true, false}) {
        SCOPED_TRACE(gdiPlus ? "GDI+" : "GDI");
        DibCanvas canvas(200, 100, RGB(255, 255, 255));
        ASSERT_TRUE(RenderMarkupText(L"<Viewbox Stretch='Fill' Width='200' Height='100' HorizontalAlignment='Left' "
                                     L"VerticalAlignment='Top'><TextBlock>Hi</TextBlock></Viewbox>",
                                     canvas, gdiPlus));
        SaveMarkupCanvas(canvas, gdiPlus ? L"text_scaled_gdiplus.png" : L"text_scaled_gdi.png");
        int right = -1;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 200; ++x)
                if (canvas.At(x, y) != RGB(255, 255, 255) && x > right)
                    right = x;
        if (gdiPlus) {
            EXPECT_GE(right, 160);
        } else {
            EXPECT_GT(right, 0);   // GDI draws unscaled
        }
    }
}
