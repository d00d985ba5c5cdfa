// Markup text to element tree: ParseMarkupText on a generated document of several MiB (nested
// elements, styles and resources, attributes of every converter kind, text) against expat's bare
// parse of the same bytes with no handlers. Not a test: run it by hand under Wine (tools/bench.sh).
// Targets: parse plus build at most 2x the bare parse, so the reader and the builder together add
// at most one bare parse. Also reported: peak memory per input byte and the time to release.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <expat.h>

#include "toolkit/base/application.h"
#include "toolkit/images/markup_seams.h"
#include "toolkit/markup/core/brushes.h"
#include "toolkit/markup/core/element_layout.h"
#include "toolkit/markup/core/markup_builder.h"
#include "toolkit/markup/core/markup_context.h"
#include "toolkit/markup/core/markup_parser.h"
#include "toolkit/markup/core/value_objects.h"
#include "bench/bench_clock.h"

namespace
{
// Milliseconds read from the steady clock, meaningful only as differences.
double Now()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// An element that takes UI children and text, with a brush property: enough for the builder's
// every path (content, property elements, resources, styles, conversions).
class BenchBox : public CQTKMarkupFrameworkElement
{
    DECLARE_MARKUP_CLASS(BenchBox)
public:
    // Each kept child has its logical parent cleared before its reference is dropped. This undoes
    // the AddRef and SetLogicalParent done in SetContentObject.
    ~BenchBox() override
    {
        for (CQTKMarkupObject* child : m_children) {
            child->SetLogicalParent(nullptr);
            child->Release();
        }
    }
    // Registers Background as a brush-typed property of this class, with no default value and the
    // render-affecting flag. The document's Background attributes and BenchBox.Background elements
    // name this property.
    static void RegisterProperties()
    {
        m_pBackgroundProperty = CQTKMarkupDependencyProperty::RegisterProperty(
            L"Background", CQTKMarkupBrush::GetClassType(), GetClassType(),
            new CQTKMarkupPropertyMetadata(nullptr, CQTKMarkupPropertyMetadata::AffectsRender));
    }
    // Text content is only counted and is not kept. UI elements are kept as children, each holding
    // a reference of its own. Any other content goes to the base class.
    void SetContentObject(CQTKMarkupBuilder* builder, CQTKMarkupObject* content) override
    {
        if (MarkupTypeCast<CQTKMarkupString>(content)) {
            ++m_texts;
            return;
        }
        if (MarkupTypeCast<CQTKMarkupUIElement>(content)) {
            content->AddRef();
            content->SetLogicalParent(this);
            m_children.push_back(static_cast<CQTKMarkupUIElement*>(content));
            return;
        }
        CQTKMarkupFrameworkElement::SetContentObject(builder, content);
    }
    // The visual children are the kept UI elements, in the order the builder handed them over.
    int GetVisualChildrenCount() override { return static_cast<int>(m_children.size()); }
    CQTKMarkupVisual* GetVisualChild(int index) override { return m_children[static_cast<size_t>(index)]; }

    std::vector<CQTKMarkupUIElement*> m_children;
    int m_texts = 0;
    // Set once by RegisterProperties.
    static CQTKMarkupDependencyProperty* m_pBackgroundProperty;
};
// Registers the class under the markup name BenchBox, the tag the generated document uses
// throughout.
IMPLEMENT_MARKUP_CLASS_WITH_PROPERTIES(BenchBox, CQTKMarkupFrameworkElement, L"BenchBox")
CQTKMarkupDependencyProperty* BenchBox::m_pBackgroundProperty = nullptr;

// Builds a document of at least targetCharacters characters. A resource block comes first, with
// 200 keyed brushes, 50 keyed styles and one style with no key. Then whole groups are appended
// until the size is reached, so the text overshoots by less than one group.
std::wstring Document(size_t targetCharacters)
{
    std::wstring text = L"<BenchBox xmlns:x='urn:x' x:Name='root' Width='800' Height='Auto'>\n<BenchBox.Resources>\n";
    for (int i = 0; i < 200; ++i)
        text += L"  <SolidColorBrush x:Key='brush" + std::to_wstring(i) + L"' Color='#FF" +
                std::to_wstring(100000 + i) + L"'/>\n";
    for (int i = 0; i < 50; ++i)
        text += L"  <Style x:Key='style" + std::to_wstring(i) +
                L"' TargetType='BenchBox'><Setter Property='Margin' Value='1,2,3,4'/>"
                L"<Setter Property='Background' Value='SeaGreen'/><Setter Property='Cursor' Value='Hand'/></Style>\n";
    text += L"  <Style TargetType='BenchBox'><Setter Property='Opacity' Value='0.9'/></Style>\n";
    text += L"</BenchBox.Resources>\n";
    // Group n refers to brush n % 200 and style n % 50, so each plain StaticResource names a key
    // from the resource block. For example, group 257 uses brush57 and style7.
    for (int group = 0; text.size() < targetCharacters; ++group) {
        const std::wstring n = std::to_wstring(group);
        text += L"<BenchBox x:Name='g" + n + L"' Background='{StaticResource brush" + std::to_wstring(group % 200) +
                L"}' Margin='2' Width='120' Height='40' MinWidth='1in' MaxHeight='10cm' HorizontalAlignment='Center' "
                L"VerticalAlignment='Stretch' Visibility='Visible' Opacity='0.75' Cursor='Arrow' Tag='group " + n +
                L"'>\n"
                L"  <BenchBox Style='{StaticResource style" + std::to_wstring(group % 50) +
                L"}' ToolTip='tip &amp; more'>  Some   text of group " + n + L"  </BenchBox>\n"
                L"  <BenchBox><BenchBox.Background><SolidColorBrush Color='#80FF0000'/></BenchBox.Background>"
                L"<BenchBox Background='{StaticResource {}brush7}' Tag='{}{literal}'/></BenchBox>\n"
                L"  <BenchBox xml:space='preserve'>  kept  </BenchBox><BenchBox><![CDATA[a < b]]></BenchBox>\n"
                L"</BenchBox>\n";
    }
    text += L"</BenchBox>";
    return text;
}

// Times one XML_Parse of the whole buffer, passed as the final chunk with no handlers set.
// Creating and freeing the parser fall outside the timing. No encoding is given, so expat takes it
// from the byte-order mark.
double BareParse(const std::vector<BYTE>& bytes)
{
    XML_Parser parser = XML_ParserCreate(nullptr);
    const double start = Now();
    const int ok = XML_Parse(parser, reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()), 1);
    const double ms = Now() - start;
    XML_ParserFree(parser);
    if (ok != XML_STATUS_OK)
        std::printf("  bare parse failed: %ls\n", XML_ErrorString(XML_GetErrorCode(parser)));
    return ms;
}

}  // namespace

int wmain()
{
    StartApplicationServices(0);
    RegisterMarkupTypes();
    BenchBox::RegisterTypeOnce();
    // 3 MiB of characters is 3,145,728 UTF-16 units, a little over 6 MiB of bytes once the
    // overshoot and the mark are added.
    const std::wstring text = Document(3u * 1024u * 1024u);
    // The bytes the reader sees for a text: UTF-16 with its byte-order mark.
    std::vector<BYTE> bytes(2 + text.size() * sizeof(wchar_t));
    // FF FE is the little-endian UTF-16 byte-order mark, which matches the layout of wchar_t on
    // Windows.
    bytes[0] = 0xFF;
    bytes[1] = 0xFE;
    std::memcpy(bytes.data() + 2, text.data(), text.size() * sizeof(wchar_t));
    std::printf("markup build: %u characters, %u bytes as UTF-16\n", static_cast<unsigned>(text.size()),
                static_cast<unsigned>(bytes.size()));

    // Each round times the bare parse, the reader alone and the full build of the same text. Only
    // medians are reported.
    const int rounds = 5;
    std::vector<double> bare, build, release, read;
    size_t peakGrowth = 0;
    for (int round = 0; round < rounds; ++round) {
        bare.push_back(BareParse(bytes));
        {
            // The reader's time is taken before the parser leaves its scope, so its destruction is
            // not counted.
            const double readStart = Now();
            CQTKMarkupParser parser;
            parser.LoadText(text.c_str(), text.c_str() + text.size());
            read.push_back(Now() - readStart);
        }
        // The process's pagefile usage is sampled just before the build, and its peak just after.
        PROCESS_MEMORY_COUNTERS before = {sizeof(before)};
        ::GetProcessMemoryInfo(::GetCurrentProcess(), &before, sizeof(before));
        CQTKMarkupContext* context = CreateMarkupContext(nullptr, FALSE);
        double start = Now();
        // ParseMarkupText gets the wide text itself, not the byte buffer with its mark.
        CQTKMarkupUIElement* root = ParseMarkupText(context, text.c_str());
        build.push_back(Now() - start);
        PROCESS_MEMORY_COUNTERS after = {sizeof(after)};
        ::GetProcessMemoryInfo(::GetCurrentProcess(), &after, sizeof(after));
        // The peak counter never falls during the life of the process, so only the first round's
        // growth is kept; a later round would be measured against a peak already reached earlier.
        if (round == 0)
            peakGrowth = after.PeakPagefileUsage > before.PagefileUsage ? after.PeakPagefileUsage - before.PagefileUsage : 0;
        if (!root) {
            std::printf("  the document did not build\n");
            return 1;
        }
        // Releasing the tree is timed apart from the build. The context is then released, untimed.
        start = Now();
        ReleaseMarkupElement(root);
        release.push_back(Now() - start);
        ReleaseMarkupContext(context, TRUE);
    }
    // Every ratio below divides by this bare-parse median.
    const double bareMs = BenchMedian(bare);
    const double buildMs = BenchMedian(build);
    std::printf("  expat bare parse          %8.1f ms\n", bareMs);
    std::printf("  reader alone (LoadText)   %8.1f ms  = %.2f x bare\n", BenchMedian(read), BenchMedian(read) / bareMs);
    std::printf("  ParseMarkupText (total)   %8.1f ms  = %.2f x bare (target <= 2.00)\n", buildMs, buildMs / bareMs);
    // The added time is the build minus the bare parse. For example, a bare parse of 100 ms and a
    // build of 180 ms give 80 ms, which is 0.80 x bare.
    std::printf("  added over the bare parse %8.1f ms  = %.2f x bare (target <= 1.00)\n", buildMs - bareMs,
                (buildMs - bareMs) / bareMs);
    std::printf("  release of the tree       %8.1f ms\n", BenchMedian(release));
    // The peak growth divided by the UTF-16 byte count, mark included.
    std::printf("  peak memory growth        %8.1f MiB = %.1f bytes per input byte (first round)\n",
                peakGrowth / 1048576.0, static_cast<double>(peakGrowth) / static_cast<double>(bytes.size()));
    return 0;
}
