// Hostile markup through the entry points: every input ends in a clean error or a sound tree.
#include <gtest/gtest.h>
#include <psapi.h>
#include <shlwapi.h>

#include <random>
#include <string>
#include <vector>

#include "markup_test_support.h"
#include "toolkit/images/markup_seams.h"
#include "toolkit/markup/core/brushes.h"
#include "toolkit/markup/core/markup_builder.h"
#include "toolkit/markup/core/markup_context.h"
#include "toolkit/markup/core/markup_xml_document.h"
#include "toolkit/markup/core/value_objects.h"

namespace
{
// Converts each wide unit to a char one at a time, so only ASCII error texts and markup read back
// unchanged in the failure messages of the checks.
std::string Narrow(const std::wstring& text)
{
    return std::string(text.begin(), text.end());
}

// Builds depth nested TestBox elements whose innermost one is self-closing and named 'deepest', so
// only depth - 1 closing tags follow. For example, depth 3 gives "<TestBox><TestBox><TestBox
// Name='deepest'/></TestBox></TestBox>".
std::wstring NestedBoxes(int depth)
{
    std::wstring text;
    // One level costs at most 19 characters ("<TestBox>" plus "</TestBox>"), so 20 per level
    // reserves the whole text once.
    text.reserve(static_cast<size_t>(depth) * 20);
    for (int i = 0; i < depth; ++i)
        text += i + 1 == depth ? L"<TestBox Name='deepest'/>" : L"<TestBox>";
    for (int i = 1; i < depth; ++i)
        text += L"</TestBox>";
    return text;
}

// The text as UTF-8 bytes in a stream (the caller releases it).
IStream* Utf8Stream(const std::wstring& text)
{
    // The first call only measures the UTF-8 byte count and the second fills the buffer.
    // SHCreateMemStream copies the bytes into the new stream, so the local string may go out of
    // scope.
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                           nullptr, nullptr);
    std::string bytes(static_cast<size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &bytes[0], size, nullptr, nullptr);
    return ::SHCreateMemStream(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
}

// The root built from text through ParseMarkupText (stream false) or ParseMarkupStream.
CQTKMarkupUIElement* ParseBoth(CQTKMarkupContext* context, const std::wstring& text, bool stream)
{
    // The text path hands the wide string over as it is, while the stream path encodes it as
    // UTF-8, so both entry points are fed the same document.
    if (!stream)
        return ParseMarkupText(context, text.c_str());
    IStream* bytes = Utf8Stream(text);
    CQTKMarkupUIElement* root = ParseMarkupStream(context, bytes);
    // Drops the reference that Utf8Stream created, whatever the parse returned.
    bytes->Release();
    return root;
}

class MarkupHostileTest : public ::testing::Test
{
protected:
    // Registers the test element types such as TestBox before each test, so that their tags
    // resolve.
    void SetUp() override { RegisterMarkupTestTypes(); }
};

TEST_F(MarkupHostileTest, NestingAtTheLimitBuildsLaysOutRendersAndHitTests)
{
    // A message-only window gives the context a host for mouse messages without showing anything
    // on screen.
    HWND host = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(host, nullptr);
    // Each pass goes through one entry point with a fresh context, and that context is released at
    // the end of the pass.
    for (bool stream : {false, true}) {
        CQTKMarkupContext* context = CreateMarkupContext(host, FALSE);
        // Nesting exactly at the reader's limit must still build.
        std::wstring text = NestedBoxes(QTKXmlMaxNestingDepth);
        // Offset 8 is just past "<TestBox" of the outermost tag, so only the outermost box gets
        // the background.
        text.insert(8, L" Background='#00FF00'");   // the outermost box paints
        CQTKMarkupUIElement* root = ParseBoth(context, text, stream);
        ASSERT_NE(root, nullptr) << stream;
        // No box has a width or content, so the measured width is 0; the point is that measuring a
        // tree this deep returns at all.
        const SIZE size = MeasureMarkupElement(root, 50, 50);
        EXPECT_EQ(size.cx, 0);
        DibCanvas canvas(30, 30);
        const RECT all = {0, 0, 30, 30};
        RenderMarkupElement(root, canvas.dc(), &all);
        EXPECT_EQ(canvas.At(15, 15), RGB(0, 255, 0));
        LRESULT result = 0;
        // The hit test has to walk the full depth for the deepest box to become the element under
        // the mouse.
        RelayMarkupMessage(root, WM_MOUSEMOVE, 0, MAKELPARAM(15, 15), &result);
        EXPECT_EQ(context->GetMouseOver(), root->FindByName(L"deepest"));
        ReleaseMarkupElement(root);

        // One level more: the reader stops at the element past the limit; no tree.
        std::wstring error;
        // BuildMarkupText is used here instead of ParseBoth because it also hands back the error
        // text.
        CQTKMarkupObject* none = BuildMarkupText(context, NestedBoxes(QTKXmlMaxNestingDepth + 1).c_str(), &error);
        EXPECT_EQ(none, nullptr);
        // Calling rfind with position 0 tests for a prefix: the reader's code comes first, then
        // the position.
        EXPECT_EQ(error.rfind(L"XML Error [0xC00CE1F1] ", 0), 0u) << Narrow(error);
        EXPECT_NE(error.find(L" at 1:"), std::wstring::npos) << Narrow(error);
        // Nesting far past the limit must also give no tree, through whichever entry point this
        // pass uses.
        EXPECT_EQ(ParseBoth(context, NestedBoxes(100000), stream), nullptr);
        ReleaseMarkupContext(context, TRUE);
    }
    ::DestroyWindow(host);
}

TEST_F(MarkupHostileTest, RefusedDocumentsGiveNoTree)
{
    // An internal DTD whose entity lol2 expands to eight copies of lol: entity expansion must be
    // refused rather than performed.
    const std::wstring laughs = L"<?xml version='1.0'?><!DOCTYPE lolz [<!ENTITY lol 'lol'>"
                                L"<!ENTITY lol2 '&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;'>]><TestBox Tag='&lol2;'/>";
    // The cases are entity expansion, an external DTD reference, an undefined entity, an
    // undeclared prefix, an unclosed element, two root elements and an oversized input.
    const std::wstring cases[] = {
        laughs,
        L"<!DOCTYPE TestBox SYSTEM 'file:///c:/windows/win.ini'><TestBox/>",
        L"<TestBox Tag='&undefined;'/>",
        L"<TestBox y:Name='a'/>",
        L"<TestBox><TestBox></TestBox>",
        L"<TestBox/><TestBox/>",
        // Above the maximum input in every form (UTF-8 and UTF-16 alike).
        L"<TestBox Tag='" + std::wstring(QTKXmlMaxInputBytes, L'a') + L"'/>",
    };
    CQTKMarkupContext* context = CreateMarkupContext(nullptr, FALSE);
    for (const std::wstring& text : cases) {
        // Each case must fail through both the text and the stream entry points.
        for (bool stream : {false, true})
            EXPECT_EQ(ParseBoth(context, text, stream), nullptr) << Narrow(text.substr(0, 60)) << " " << stream;
        std::wstring error;
        // The error-reporting entry point must also refuse the case, and it must say why.
        EXPECT_EQ(BuildMarkupText(context, text.c_str(), &error), nullptr);
        EXPECT_FALSE(error.empty());
        // Oversized input can be refused before the XML reader runs, so its message only has to be
        // non-empty; shorter texts must carry the reader's error prefix.
        if (text.size() < QTKXmlMaxInputBytes) {
            EXPECT_EQ(error.rfind(L"XML Error [0x", 0), 0u) << Narrow(error.substr(0, 120));
        }
    }
    ReleaseMarkupContext(context, TRUE);
}

TEST_F(MarkupHostileTest, WideDocumentsBuildOrFailWithAMessage)
{
    CQTKMarkupContext* context = CreateMarkupContext(nullptr, FALSE);
    std::wstring attributes = L"<TestBox";
    // 100000 attributes, none of which is a TestBox property.
    for (int i = 0; i < 100000; ++i)
        attributes += L" a" + std::to_wstring(i) + L"='1'";
    attributes += L"/>";
    std::wstring error;
    EXPECT_EQ(BuildMarkupText(context, attributes.c_str(), &error), nullptr);
    // The message names only a0, so the build stops at the first unknown attribute instead of
    // collecting every failure.
    EXPECT_EQ(Narrow(error), "The property 'a0' does not exist in XML namespace");

    std::wstring siblings = L"<TestBox>";
    // 100000 siblings, each of which must be kept as a child.
    for (int i = 0; i < 100000; ++i)
        siblings += L"<TestBox/>";
    siblings += L"</TestBox>";
    CQTKMarkupUIElement* root = ParseMarkupText(context, siblings.c_str());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(MarkupTypeCast<TestBox>(root)->m_children.size(), 100000u);
    ReleaseMarkupElement(root);

    std::wstring resources = L"<TestBox><TestBox.Resources>";
    // 100000 brushes with distinct keys, k0 to k99999, all in one dictionary.
    for (int i = 0; i < 100000; ++i)
        resources += L"<SolidColorBrush x:Key='k" + std::to_wstring(i) + L"' Color='#102030'/>";
    // Only the last key is looked up, so the lookup has to find it in the full dictionary.
    resources += L"</TestBox.Resources><TestBox Background='{StaticResource k99999}'/></TestBox>";
    root = ParseMarkupText(context, resources.c_str());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(BrushWord(MarkupTypeCast<TestBox>(MarkupTypeCast<TestBox>(root)->m_children[0])->GetBackground()),
              L"#102030");
    ReleaseMarkupElement(root);
    ReleaseMarkupContext(context, TRUE);
}

// Runs in a child process, so that the peak counts only this build.
void BuildHugeAttributesAndExit()
{
    // Each attribute is 3 MiB characters, so Name and Tag together make 6,291,456 characters plus
    // 25 of markup.
    const size_t characters = 3 * 1024 * 1024;
    std::wstring text = L"<TestBox Name='" + std::wstring(characters, L'n') + L"' Tag='" +
                        std::wstring(characters, L't') + L"'/>";
    // wchar_t is 2 bytes on Windows, so this is 6,291,481 × 2 = 12,582,962 bytes.
    const size_t inputBytes = text.size() * sizeof(wchar_t);
    PROCESS_MEMORY_COUNTERS before = {};
    before.cb = sizeof(before);
    ::GetProcessMemoryInfo(::GetCurrentProcess(), &before, sizeof(before));
    CQTKMarkupContext* context = CreateMarkupContext(nullptr, FALSE);
    CQTKMarkupUIElement* root = ParseMarkupText(context, text.c_str());
    // The root holds its own reference to the context, so dropping this one does not tear down the
    // tree.
    ReleaseMarkupContextReference(context);
    PROCESS_MEMORY_COUNTERS after = {};
    after.cb = sizeof(after);
    ::GetProcessMemoryInfo(::GetCurrentProcess(), &after, sizeof(after));
    // Each failure has its own exit code: 2 for no root, 3 for a wrong name length, 4 for too much
    // memory. _exit ends the child process without running destructors.
    if (!root)
        ::_exit(2);
    LPCWSTR name = root->GetName();
    if (!name || ::wcslen(name) != characters)
        ::_exit(3);
    ReleaseMarkupElement(root);
    // Peak pagefile usage during the build minus the usage before it. The limit is 8 × 12,582,962
    // = 100,663,696 bytes.
    const size_t growth = after.PeakPagefileUsage - before.PagefileUsage;
    std::fprintf(stderr, "peak growth %u bytes for %u input bytes\n", static_cast<unsigned>(growth),
                 static_cast<unsigned>(inputBytes));
    ::_exit(growth <= 8 * inputBytes ? 0 : 4);
}

TEST_F(MarkupHostileTest, HugeAttributeValuesBuildWithinAFewCopiesOfTheInput)
{
    // EXPECT_EXIT runs the build in a child process and passes only on exit code 0 with "peak
    // growth" on stderr; exit codes 2 and 3 print nothing, so they fail here as well.
    EXPECT_EXIT(BuildHugeAttributesAndExit(), ::testing::ExitedWithCode(0), "peak growth");
}

// Mutants of a small corpus, with a fixed seed: each builds or fails with an error text (no text
// only when the mutant no longer begins with '<').
TEST_F(MarkupHostileTest, RandomizedCorruptionBuildsOrExplains)
{
    // Four documents covering resources, styles, triggers, CDATA, comments, escapes, xml:space,
    // and shape and transform numbers at the edges of their ranges.
    const std::wstring corpus[] = {
        L"<TestBox Background='#FF0000' Margin='2,3' x:Name='root'>\n  <TestBox.Resources>\n"
        L"    <SolidColorBrush x:Key='b' Color='Blue'/>\n"
        L"    <Style TargetType='TestBox'><Setter Property='Width' Value='10'/></Style>\n"
        L"  </TestBox.Resources>\n  <TestBox Background='{StaticResource b}'>text &amp; more</TestBox>\n</TestBox>",
        L"<TestBox><TestBox.Style><Style TargetType='TestBox'><Style.Triggers>"
        L"<Trigger Property='IsMouseOver' Value='True'><Trigger.Setters>"
        L"<Setter Property='Background' Value='#00FF00'/></Trigger.Setters></Trigger>"
        L"</Style.Triggers></Style></TestBox.Style><![CDATA[ a < b ]]></TestBox>",
        L"<TestBox xml:space='preserve' Tag='{}{x}' Height='Auto'><TestBox Tag='{x:Type TestBox}'/>"
        L"<!-- c --><TestBox.Background><SolidColorBrush Color='#80FF0000'/></TestBox.Background></TestBox>",
        // Shapes and transforms with numbers at and past the ends of their ranges.
        L"<TestBox RenderTransformOrigin='99999999999,0.5'><TestBox.RenderTransform><ScaleTransform ScaleX='0' "
        L"ScaleY='1e400'/></TestBox.RenderTransform><Path Data='M 0,0 L 99999999999999999999999999999999999999999,5 L 5,-2147483648 Z' "
        L"Fill='Red' Stroke='Blue' StrokeThickness='99999999999' Stretch='Fill'/><Line X2='99999999999' "
        L"Y1='-99999999999' Stroke='Blue' StrokeThickness='2147483647'/><Rectangle RadiusX='99999999999' Fill='Red' "
        L"StrokeThickness='-5' Stroke='Blue'/><Polygon Points='0,0 99999999999999999999999999999999999999999,0 5,5' Fill='Red' StrokeDashArray='1e400 0'/>"
        L"<Ellipse Width='99999999999' Height='7' Fill='Red'><Ellipse.RenderTransform><RotateTransform "
        L"Angle='1e400'/></Ellipse.RenderTransform></Ellipse></TestBox>",
    };
    // Characters the mutations insert or substitute, chosen because they are the markup's syntax.
    const wchar_t alphabet[] = L"<>/{}='\" .:&;#xX\n";
    // A fixed seed makes every run produce the same 600 mutants, so any failure can be reproduced.
    std::mt19937 random(20261212u);
    CQTKMarkupContext* context = CreateMarkupContext(nullptr, FALSE);
    int built = 0;
    int failed = 0;
    // The corpus is used in rotation, so each of the four documents is mutated 150 times.
    for (int round = 0; round < 600; ++round) {
        std::wstring text = corpus[round % (sizeof(corpus) / sizeof(corpus[0]))];
        // Each mutant gets between 1 and 4 edits.
        const int edits = 1 + static_cast<int>(random() % 4);
        // The empty check stops the modulo by text.size() from dividing by zero once erasures have
        // used up the text.
        for (int e = 0; e < edits && !text.empty(); ++e) {
            const size_t at = random() % text.size();
            switch (random() % 3) {
            case 0:
                // erase clamps a count that runs past the end, so deleting up to 3 characters near
                // the end stays in range.
                text.erase(at, 1 + random() % 3);
                break;
            case 1:
                // Subtracting 1 from the array size leaves out the terminating null, so the picks
                // come from the 17 visible characters.
                text.insert(at, 1, alphabet[random() % (sizeof(alphabet) / sizeof(alphabet[0]) - 1)]);
                break;
            default:
                text[at] = alphabet[random() % (sizeof(alphabet) / sizeof(alphabet[0]) - 1)];
                break;
            }
        }
        std::wstring error;
        CQTKMarkupObject* root = BuildMarkupText(context, text.c_str(), &error);
        if (root) {
            ++built;
            // A successful build must leave the error text empty.
            EXPECT_TRUE(error.empty());
            DibCanvas canvas(16, 16);
            const RECT all = {0, 0, 16, 16};
            // Rendering checks that a built tree is sound enough to draw, not only that it was
            // built.
            RenderMarkupElement(static_cast<CQTKMarkupUIElement*>(root), canvas.dc(), &all);
            root->Release();
        } else {
            ++failed;
            // Leading white space is skipped first. Text that does not begin with '<' may fail
            // silently, as the builder test's reader cases show.
            const size_t first = text.find_first_not_of(L" \t\r\n");
            if (first != std::wstring::npos && text[first] == L'<') {
                EXPECT_FALSE(error.empty()) << Narrow(text);
            }
        }
    }
    // Both outcomes must occur, which shows that the mutations neither always break nor never
    // break the corpus.
    EXPECT_GT(built, 0);
    EXPECT_GT(failed, 0);
    ReleaseMarkupContext(context, TRUE);
}
}  // namespace
