// Panels, borders and viewboxes written as markup: their pixels on both back ends, x:Static
// colours in attributes, event attributes reaching the host's handlers, the context's automation
// object building and validating markup, the hostile sizes and depths, and the sample corpus.
#include <gtest/gtest.h>

#include <olectl.h>
#include <psapi.h>

#include <deque>
#include <fstream>
#include <sstream>

#include "dispatch_test_support.h"
#include "markup_test_support.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "toolkit/images/markup_seams.h"
#include "toolkit/markup/core/markup_context.h"
#include "toolkit/markup/core/markup_context_automation.h"
#include "toolkit/markup/core/markup_xml_document.h"
#include "toolkit/markup/core/static_extension.h"
#include "toolkit/markup/elements/border.h"
#include "toolkit/markup/elements/panel.h"
#include "toolkit/markup/elements/viewbox.h"

namespace
{
const COLORREF White = RGB(255, 255, 255);
const COLORREF Red = RGB(255, 0, 0);
const COLORREF Blue = RGB(0, 0, 255);
// Green is the half-intensity value the markup name 'Green' is compared against, unlike Red and
// Blue at full intensity.
const COLORREF Green = RGB(0, 128, 0);

// One rendering check: markup drawn on a white canvas of the given size, then each listed point
// compared with its expected colour.
struct PixelCase
{
    const char* what;
    LPCWSTR markup;
    int width, height;
    std::vector<std::pair<POINT, COLORREF>> expected;
};

std::string Narrow(const std::wstring& text)
{
    return std::string(text.begin(), text.end());
}

// The folder of the test executable, with a trailing separator.
std::wstring ExeFolder()
{
    WCHAR self[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring folder = self;
    // The +1 keeps the trailing separator; with no separator npos + 1 wraps to 0 and the result is
    // empty.
    return folder.substr(0, folder.find_last_of(L"\\/") + 1);
}

std::wstring ReadUtf8File(const std::wstring& path)
{
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return L"";
    // Sized from GetFileSize and read in one call; only the bytes actually read are converted, so
    // a short read gives shorter text rather than trailing zeros.
    std::string bytes(static_cast<size_t>(::GetFileSize(file, nullptr)), '\0');
    DWORD read = 0;
    ::ReadFile(file, &bytes[0], static_cast<DWORD>(bytes.size()), &read, nullptr);
    ::CloseHandle(file);
    // The first call only measures the UTF-16 length and the second fills the buffer; a UTF-8 byte
    // order mark survives as U+FEFF at the start of the text.
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(read), nullptr, 0);
    std::wstring text(static_cast<size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(read), &text[0], length);
    return text;
}

// A context with a message-only host, the automation object and handlers that outlive it.
struct HostedMarkup : ::testing::Test
{
    // The order matters: the context needs the host window, and the automation object comes from
    // the context.
    void SetUp() override
    {
        host = CreateMarkupTestHost();
        context = CreateMarkupContext(host, FALSE);
        automation = context->GetAutomationObject();
    }
    void TearDown() override
    {
        // Roots are released before the context they were built in, and the host window is
        // destroyed last.
        for (CQTKMarkupUIElement*& root : roots)
            ReleaseMarkupElement(root);
        ReleaseMarkupContext(context, TRUE);
        ::DestroyWindow(host);
    }
    // Built, measured and rendered into a 100 x 100 DIB, so that relayed messages find it.
    CQTKMarkupUIElement* Show(LPCWSTR text)
    {
        // Returns nullptr after recording a failure, so callers that press on the result must
        // check it first.
        CQTKMarkupUIElement* root = ParseMarkupText(context, text);
        EXPECT_NE(nullptr, root) << Narrow(text);
        if (!root)
            return nullptr;
        roots.push_back(root);
        DibCanvas canvas(100, 100, White);
        const RECT all = {0, 0, 100, 100};
        // The canvas is thrown away; rendering is needed only so the elements have positions when
        // mouse messages are relayed to them.
        RenderMarkupElement(root, canvas.dc(), &all);
        return root;
    }
    void Press(CQTKMarkupUIElement* root, int x = 10, int y = 10)
    {
        LRESULT result = 0;
        // The move comes first so the element under the point is known before the button goes down
        // and up at the same spot.
        RelayMarkupMessage(root, WM_MOUSEMOVE, 0, MAKELPARAM(x, y), &result);
        RelayMarkupMessage(root, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y), &result);
        RelayMarkupMessage(root, WM_LBUTTONUP, 0, MAKELPARAM(x, y), &result);
    }
    RecordingHandler& Handler(std::vector<std::wstring> methods)
    {
        // A deque keeps references to earlier handlers valid when more are added, which a vector
        // could not promise after reallocating.
        handlers.emplace_back(std::move(methods));
        return handlers.back();
    }
    HRESULT Call(LPCWSTR name, std::vector<VARIANT> args, VARIANT* result = nullptr)
    {
        DispatchCall call;
        DispatchInvoke(call, automation, name, DISPATCH_METHOD, args);
        // BSTR arguments are freed here, so callers may pass temporaries from VarBstr; dispatch
        // arguments are not released.
        for (VARIANT& v : args) {
            if (v.vt == VT_BSTR)
                ::VariantClear(&v);
        }
        // The result is moved out and call.result reset, so ownership of any string or interface
        // passes to the caller.
        if (result) {
            *result = call.result;
            ::VariantInit(&call.result);
        }
        return call.hr;
    }
    std::wstring Validate(LPCWSTR text)
    {
        VARIANT result;
        ::VariantInit(&result);
        EXPECT_EQ(S_OK, Call(L"ValidateXML", {VarBstr(text)}, &result));
        // "(none)" stands for any answer that is not a non-null string.
        std::wstring answer = result.vt == VT_BSTR && result.bstrVal ? result.bstrVal : L"(none)";
        ::VariantClear(&result);
        return answer;
    }

    // Declared first so they are destroyed last, after TearDown has released the context that
    // points at them.
    std::deque<RecordingHandler> handlers;   // outlive the context, which holds them
    HWND host = nullptr;
    CQTKMarkupContext* context = nullptr;
    IDispatch* automation = nullptr;
    std::vector<CQTKMarkupUIElement*> roots;
};
}  // namespace

TEST(MarkupElements, PixelsOfBordersPanelsAndViewboxes)
{
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    // Worked cases: a margin of 2 on 20 x 20 leaves red from 2 to 17 and white at 1 and 18; a
    // frame of 3 is blue on 0 to 2 and 17 to 19 with red from 3 to 16.
    const PixelCase cases[] = {
        {"background and margin", L"<Border Background='Red' Margin='2'/>", 20, 20,
         {{{2, 2}, Red}, {{10, 10}, Red}, {{17, 17}, Red}, {{1, 1}, White}, {{18, 18}, White}}},
        {"frame of 3", L"<Border Background='Red' BorderBrush='Blue' BorderThickness='3'/>", 20, 20,
         {{{0, 0}, Blue}, {{2, 9}, Blue}, {{19, 19}, Blue}, {{17, 2}, Blue}, {{3, 3}, Red}, {{16, 16}, Red}}},
        {"thickness without brush insets the child",
         L"<Border BorderThickness='1'><Border Background='Green'/></Border>", 20, 20,
         {{{0, 0}, White}, {{19, 10}, White}, {{1, 1}, Green}, {{18, 18}, Green}}},
        {"corner radius 8", L"<Border Background='Red' CornerRadius='8'/>", 40, 40,
         {{{0, 0}, White}, {{39, 0}, White}, {{0, 39}, White}, {{39, 39}, White}, {{20, 20}, Red}, {{4, 4}, Red},
          {{20, 0}, Red}}},
        {"corner radius 4,0,4,0", L"<Border Background='Red' CornerRadius='4,0,4,0'/>", 40, 40,
         {{{0, 0}, White}, {{39, 39}, White}, {{39, 0}, Red}, {{0, 39}, Red}}},
        {"rounded frame takes the left width on every side",
         L"<Border BorderBrush='Blue' BorderThickness='4,1,1,1' CornerRadius='4'/>", 40, 40,
         {{{37, 20}, Blue}, {{20, 37}, Blue}, {{20, 2}, Blue}, {{2, 20}, Blue}, {{20, 20}, White}, {{0, 0}, White}}},
        {"bare panel", L"<Panel Background='Blue'><Border Background='Red' Width='10' Height='10'/></Panel>", 30, 30,
         {{{0, 0}, Blue}, {{5, 5}, Blue}, {{29, 29}, Blue}}},
        {"system colour", L"<Border Background='{x:Static SystemColors.ControlBrush}'/>", 10, 10,
         {{{5, 5}, face}}},
    };
    for (const PixelCase& c : cases) {
        for (bool gdiPlus : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (gdiPlus ? " GDI+" : " GDI"));
            DibCanvas canvas(c.width, c.height, White);
            ASSERT_TRUE(RenderMarkupText(c.markup, canvas, gdiPlus)) << MarkupBuildError(c.markup).c_str();
            for (const auto& point : c.expected)
                EXPECT_EQ(point.second, canvas.At(point.first.x, point.first.y)) << point.first.x << "," << point.first.y;
            if (gdiPlus) {
                // The file index is the case's position in the array, so the third case is saved
                // as elements_2.png; only the GDI+ image is kept.
                std::wstring name = L"elements_" + std::to_wstring(&c - cases) + L".png";
                SaveMarkupCanvas(canvas, name.c_str());
            }
        }
    }
}

TEST(MarkupElements, StaticColoursAndTheirMessages)
{
    // Slot 0 of the application's ambient values is changed for the test and restored afterwards,
    // with observers told both times so later tests see the original colour again.
    VARIANT* accent = ApplicationInstance()->AmbientValueAt(0);
    VARIANT saved;
    ::VariantInit(&saved);
    ::VariantCopy(&saved, accent);
    ::VariantClear(accent);
    accent->vt = VT_I4;
    accent->lVal = RGB(0x20, 0x40, 0x60);
    ApplicationInstance()->NotifyObservers(&IQTKApplicationEvents::OnAmbientValueChanged, 0);
    DibCanvas canvas(10, 10, White);
    EXPECT_TRUE(RenderMarkupText(L"<Border Background='{x:Static AmbientColors.AccentBrush}'/>", canvas));
    EXPECT_EQ(RGB(0x20, 0x40, 0x60), canvas.At(5, 5));
    ::VariantCopy(accent, &saved);
    ::VariantClear(&saved);
    ApplicationInstance()->NotifyObservers(&IQTKApplicationEvents::OnAmbientValueChanged, 0);

    // Unknown names, a class with no member, and a path one level too deep all give the same
    // message shape naming the whole reference.
    const struct
    {
        LPCWSTR markup;
        LPCWSTR message;
    } rows[] = {
        {L"<Border Background='{x:Static SystemColors.Control1Brush}'/>",
         L"Cannot find the static extension 'SystemColors.Control1Brush'"},
        {L"<Border Background='{x:Static SystemColors}'/>", L"Cannot find the static extension 'SystemColors'"},
        {L"<Border Background='{x:Static SystemColors.WindowBrush.Color}'/>",
         L"Cannot find the static extension 'SystemColors.WindowBrush.Color'"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(std::wstring(row.message), MarkupBuildError(row.markup)) << Narrow(row.markup);
}

TEST_F(HostedMarkup, EventAttributesCallTheHostsHandlers)
{
    RecordingHandler& first = Handler({L"onDown"});
    RecordingHandler& second = Handler({L"onDown"});
    VARIANT name = VarBstr(L"onDown");
    // Call frees BSTR arguments, and since VARIANTs are copied by value that frees name's string
    // too; name is made again before its second use.
    ASSERT_EQ(S_OK, Call(L"SetMethod", {VarDispatch(&first), name}));

    CQTKMarkupUIElement* early = Show(L"<Border Background='Red' MouseLeftButtonDown='onDown'/>");
    ASSERT_NE(nullptr, early);
    Press(early);
    ASSERT_EQ(1u, first.m_calls.size());
    // The first member of each recorded call is the dispatch of the element that raised the event.
    EXPECT_EQ(early->GetIDispatch(FALSE), first.m_calls[0].first);

    // Without a background the border is not hit: nothing is called.
    CQTKMarkupUIElement* hollow = Show(L"<Border MouseLeftButtonDown='onDown'/>");
    Press(hollow);
    EXPECT_EQ(1u, first.m_calls.size());

    // A second registration serves elements built after it; earlier ones keep the first.
    name = VarBstr(L"onDown");
    // Registering the same name again applies only to elements built afterwards: early presses
    // still reach first (two calls), late reaches second (one call).
    ASSERT_EQ(S_OK, Call(L"SetMethod", {VarDispatch(&second), name}));
    CQTKMarkupUIElement* late = Show(L"<Border Background='Red' MouseLeftButtonDown='onDown'/>");
    Press(early);
    Press(late);
    EXPECT_EQ(2u, first.m_calls.size());
    EXPECT_EQ(1u, second.m_calls.size());

    // Unregistered names go to the default handler when the event fires; a missing method is
    // ignored.
    CQTKMarkupUIElement* automatic = Show(L"<Border Background='Red' MouseLeftButtonDown='onAuto'/>");
    // Pressed before any default handler is set, which must record nothing; a handler lacking the
    // method is then ignored, and only fallback records the third press.
    Press(automatic);
    RecordingHandler& fallback = Handler({L"onAuto"});
    RecordingHandler& lacking = Handler({L"onOther"});
    ASSERT_EQ(S_OK, Call(L"SetHandler", {VarDispatch(&lacking)}));
    Press(automatic);
    ASSERT_EQ(S_OK, Call(L"SetHandler", {VarDispatch(&fallback)}));
    Press(automatic);
    EXPECT_TRUE(lacking.m_calls.empty());
    ASSERT_EQ(1u, fallback.m_calls.size());
    EXPECT_EQ(automatic->GetIDispatch(FALSE), fallback.m_calls[0].first);
}

TEST_F(HostedMarkup, AutomationBuildsAndValidatesMarkup)
{
    VARIANT made;
    // Known type names give a border dispatch; an unknown name such as "Frame" gives no object but
    // still S_OK.
    ASSERT_EQ(S_OK, Call(L"CreateObject", {VarBstr(L"Border")}, &made));
    ASSERT_EQ(VT_DISPATCH, made.vt);
    EXPECT_NE(nullptr, MarkupTypeCastFromDispatch(CQTKMarkupBorder::GetClassType(), made.pdispVal, FALSE));
    ::VariantClear(&made);
    ASSERT_EQ(S_OK, Call(L"CreateObject", {VarBstr(L"Frame")}, &made));
    EXPECT_TRUE(made.vt == VT_EMPTY || (made.vt == VT_DISPATCH && !made.pdispVal));

    // The dispatch ids of Parse and ValidateXML are fixed at 5 and 8, so scripts that bind them by
    // id keep working.
    EXPECT_EQ(5, DispatchIdOf(automation, L"Parse"));
    EXPECT_EQ(8, DispatchIdOf(automation, L"ValidateXML"));
    VARIANT parsed;
    ASSERT_EQ(S_OK, Call(L"Parse", {VarBstr(L"<Panel Background='Red'><Border/></Panel>")}, &parsed));
    ASSERT_EQ(VT_DISPATCH, parsed.vt);
    CQTKMarkupPanel* panel = static_cast<CQTKMarkupPanel*>(
        MarkupTypeCastFromDispatch(CQTKMarkupPanel::GetClassType(), parsed.pdispVal, FALSE));
    ASSERT_NE(nullptr, panel);
    EXPECT_EQ(1, panel->GetChildren()->GetCount());
    ::VariantClear(&parsed);
    // A border holds one child, so two panels fail and Parse returns no object rather than an
    // error HRESULT.
    ASSERT_EQ(S_OK, Call(L"Parse", {VarBstr(L"<Border><Panel/><Panel/></Border>")}, &parsed));
    EXPECT_TRUE(parsed.vt == VT_EMPTY || (parsed.vt == VT_DISPATCH && !parsed.pdispVal));

    EXPECT_EQ(L"Done.", Validate(L"<Border Background='Red'><Panel/></Border>"));
    // A null text reaches the members only from code: through IDispatch it arrives as empty text,
    // which the reader refuses without an error of its own.
    CQTKMarkupContextInternalDispatch* direct =
        static_cast<CQTKMarkupContextInternalDispatch*>(CCmdTarget::FromIDispatch(automation));
    ASSERT_NE(nullptr, direct);
    BSTR done = direct->ValidateXML(nullptr);
    EXPECT_STREQ(L"Done.", done);
    ::SysFreeString(done);
    EXPECT_EQ(nullptr, direct->Parse(nullptr));
    // Empty or non-markup text reports "No Error" instead of "Done.", showing the reader refused
    // it without giving an error of its own.
    EXPECT_EQ(L"No Error", Validate(nullptr));
    EXPECT_EQ(L"No Error", Validate(L"Border"));
    EXPECT_EQ(L"'CQTKMarkupBorder' already has a child and cannot add 'CQTKMarkupViewbox'. 'CQTKMarkupBorder' can "
              L"accept only one child.",
              Validate(L"<Border><Panel/><Viewbox/></Border>"));
    EXPECT_EQ(L"'CQTKMarkupSolidColorBrush' object cannot be added to 'CQTKMarkupViewbox'. Object cannot be "
              L"converted to type 'CQTKMarkupUIElement'",
              Validate(L"<Viewbox><SolidColorBrush/></Viewbox>"));
    EXPECT_EQ(L"'CQTKMarkupSolidColorBrush' object cannot be added to 'CQTKMarkupCollection'. Object cannot be "
              L"converted to type 'CQTKMarkupUIElement'",
              Validate(L"<Panel><Border/><SolidColorBrush/></Panel>"));
    EXPECT_NE(L"Done.", Validate(L"<Border><Panel></Border>"));

    // Both clear the caches and the hover state first, even for a null text.
    LOGFONTW lf = context->GetDefaultFont();
    context->GetCachedFont(lf)->Release();
    EXPECT_EQ(1, context->GetCachedFontCount());
    Validate(L"<Border/>");
    EXPECT_EQ(0, context->GetCachedFontCount());
    CQTKMarkupUIElement* shown = Show(L"<Border Background='Red'/>");
    LRESULT result = 0;
    // Each move goes to a different point before checking that hover was set again, and each
    // Validate or Parse call, even with null text, must clear it.
    RelayMarkupMessage(shown, WM_MOUSEMOVE, 0, MAKELPARAM(10, 10), &result);
    EXPECT_NE(nullptr, context->GetMouseOver());
    done = direct->ValidateXML(nullptr);
    ::SysFreeString(done);
    EXPECT_EQ(nullptr, context->GetMouseOver());
    RelayMarkupMessage(shown, WM_MOUSEMOVE, 0, MAKELPARAM(20, 20), &result);
    EXPECT_NE(nullptr, context->GetMouseOver());
    EXPECT_EQ(nullptr, direct->Parse(nullptr));
    EXPECT_EQ(nullptr, context->GetMouseOver());
    RelayMarkupMessage(shown, WM_MOUSEMOVE, 0, MAKELPARAM(30, 30), &result);
    EXPECT_NE(nullptr, context->GetMouseOver());
    Validate(L"<Border/>");
    EXPECT_EQ(nullptr, context->GetMouseOver());
}

TEST(MarkupElements, BordersNestedAtTheReadersLimit)
{
    // Even levels have a red background; odd levels add a 1-pixel thickness and 1-pixel padding
    // but no brush.
    auto nested = [](int depth) {
        std::wstring text;
        for (int i = 0; i < depth; ++i)
            text += i % 2 ? L"<Border BorderThickness='1' Padding='1'>" : L"<Border Background='Red'>";
        for (int i = 0; i < depth; ++i)
            text += L"</Border>";
        return text;
    };
    CQTKMarkupContext* context = CreateMarkupContext(nullptr, FALSE);
    CQTKMarkupUIElement* root = ParseMarkupText(context, nested(QTKXmlMaxNestingDepth).c_str());
    ASSERT_NE(nullptr, root);
    const SIZE size = MeasureMarkupElement(root, 2000, 2000);
    // Each padded level adds 1 + 1 on both sides, so 4 pixels of width; with a limit of 10 there
    // would be 5 such levels and a width of 20.
    EXPECT_EQ(QTKXmlMaxNestingDepth / 2 * 4, size.cx);   // every second one adds 1 + 1 on each side
    DibCanvas canvas(600, 600, White);
    const RECT all = {0, 0, 600, 600};
    RenderMarkupElement(root, canvas.dc(), &all);
    EXPECT_EQ(Red, canvas.At(300, 300));
    CQTKMarkupInputElement* hit = root->InputHitTest(300, 300);
    ASSERT_NE(nullptr, hit);
    int depth = 0;
    for (CQTKMarkupObject* o = hit; o; o = o->GetLogicalParent())
        ++depth;
    // When the limit is even the innermost border is a padded one without a background, so the hit
    // lands on its parent and the chain of logical parents counts depth minus one elements.
    EXPECT_EQ(QTKXmlMaxNestingDepth - 1, depth);   // the innermost border with a background
    ReleaseMarkupElement(root);

    std::wstring error;
    // One level past the limit is refused by the reader, and the error names it as an XML error.
    EXPECT_EQ(nullptr, BuildMarkupText(context, nested(QTKXmlMaxNestingDepth + 1).c_str(), &error));
    EXPECT_NE(std::wstring::npos, error.find(L"XML Error")) << Narrow(error);
    ReleaseMarkupContext(context, TRUE);
}

// Renders every huge size in a child process and exits 0 when the peak memory grew by less than
// 64 MiB over all of them (nothing in proportion to the sizes).
void RenderHugeSizesAndExit()
{
    PROCESS_MEMORY_COUNTERS before = {};
    before.cb = sizeof(before);
    ::GetProcessMemoryInfo(::GetCurrentProcess(), &before, sizeof(before));
    // 5 properties times 4 values times 2 back ends gives 40 renders inside a Fill viewbox, which
    // scales whatever size the border measures to into 40 x 40.
    for (LPCWSTR property : {L"Margin", L"Padding", L"CornerRadius", L"BorderThickness", L"Width"}) {
        for (LPCWSTR value : {L"2147483647", L"99999999999", L"2147483647in", L"1e308"}) {
            std::wstring text = std::wstring(L"<Viewbox Stretch='Fill'><Border Background='Red' BorderBrush='Blue' ") +
                                property + L"='" + value + L"'><Border Background='Green'/></Border></Viewbox>";
            for (bool gdiPlus : {true, false}) {
                DibCanvas canvas(40, 40, White);
                RenderMarkupText(text.c_str(), canvas, gdiPlus);
            }
        }
    }
    PROCESS_MEMORY_COUNTERS after = {};
    after.cb = sizeof(after);
    ::GetProcessMemoryInfo(::GetCurrentProcess(), &after, sizeof(after));
    // Peak pagefile usage after all renders minus the usage before them, so a short spike during
    // any single render is counted too.
    const size_t growth = after.PeakPagefileUsage - before.PagefileUsage;
    std::fprintf(stderr, "peak growth %u bytes\n", static_cast<unsigned>(growth));
    ::_exit(growth < 64u * 1024 * 1024 ? 0 : 4);
}

TEST(MarkupElements, HugeSizesDrawWithoutMemoryInProportion)
{
    // Runs in a child process, so the peak counter starts fresh and _exit can report the result as
    // an exit code; stderr must contain "peak growth".
    EXPECT_EXIT(RenderHugeSizesAndExit(), ::testing::ExitedWithCode(0), "peak growth");
}

TEST(MarkupElements, HugeSizesBuildOrFailWithAMessageAndDrawBoundedly)
{
    // Extremes of a signed 32-bit value, overflow, infinity-sized doubles, NaN, a unit suffix and
    // four-part values, tried on every thickness-like property.
    const LPCWSTR values[] = {L"2147483647", L"99999999999", L"-2147483648", L"1e308", L"NaN", L"2147483647in",
                              L"2147483647,2147483647,2147483647,2147483647"};
    const LPCWSTR properties[] = {L"Margin", L"Padding", L"CornerRadius", L"BorderThickness"};
    for (LPCWSTR property : properties) {
        for (LPCWSTR value : values) {
            std::wstring text = std::wstring(L"<Border Background='Red' BorderBrush='Blue' ") + property + L"='" +
                                value + L"'><Border Background='Green'/></Border>";
            SCOPED_TRACE(Narrow(text));
            for (bool gdiPlus : {true, false}) {
                DibCanvas canvas(40, 40, White);
                const DWORD start = ::GetTickCount();
                if (!RenderMarkupText(text.c_str(), canvas, gdiPlus)) {
                    EXPECT_NE(L"", MarkupBuildError(text.c_str()));
                }
                // Each render must finish within three seconds; unsigned subtraction of the tick
                // counts stays correct if the counter wraps.
                EXPECT_LT(::GetTickCount() - start, 3000u);
            }
        }
    }
}

TEST(MarkupElements, SampleCorpusBuildsAndRenders)
{
    const std::wstring folder = ExeFolder() + L"samples\\";
    WIN32_FIND_DATAW found;
    HANDLE search = ::FindFirstFileW((folder + L"*.xaml").c_str(), &found);
    ASSERT_NE(INVALID_HANDLE_VALUE, search) << "no samples beside the test executable";
    int count = 0;
    do {
        const std::wstring name = found.cFileName;
        SCOPED_TRACE(Narrow(name));
        const std::wstring text = ReadUtf8File(folder + name);
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(L"", MarkupBuildError(text.c_str()));
        // Magenta is not expected in any sample, so magenta at the centre means the sample left
        // that point uncovered.
        DibCanvas canvas(160, 120, RGB(255, 0, 255));
        ASSERT_TRUE(RenderMarkupText(text.c_str(), canvas));
        // Every sample covers the whole canvas with something of its own.
        EXPECT_NE(RGB(255, 0, 255), canvas.At(80, 60));
        SaveMarkupCanvas(canvas, (L"sample_" + name.substr(0, name.size() - 5) + L".png").c_str());
        ++count;
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    // At least six samples must be present beside the executable.
    EXPECT_GE(count, 6);
}

TEST_F(HostedMarkup, SwitchingGdiPlusOffPaintsHalfTransparentFillsOpaque)
{
    auto paint = [&](bool gdiPlus) {
        DispatchCall put;
        // The property is changed through automation before each parse, so the flag must take
        // effect for elements built after it.
        DispatchInvoke(put, automation, L"EnableGdiPlus", DISPATCH_PROPERTYPUT, {VarBool(gdiPlus)});
        EXPECT_EQ(S_OK, put.hr);
        CQTKMarkupUIElement* root = ParseMarkupText(context, L"<Border Background='#80FF0000'/>");
        EXPECT_NE(nullptr, root);
        DibCanvas canvas(10, 10, White);
        const RECT all = {0, 0, 10, 10};
        RenderMarkupElement(root, canvas.dc(), &all);
        ReleaseMarkupElement(root);
        return canvas.At(5, 5);
    };
    // Alpha 0x80 is ignored on GDI, giving pure red; GDI+ blends it over white, keeping red at 255
    // and green near 255 x (1 - 128/255), about 127.
    EXPECT_EQ(Red, paint(false));
    const COLORREF blended = paint(true);
    EXPECT_EQ(255, GetRValue(blended));
    EXPECT_NEAR(127, GetGValue(blended), 2);
}

TEST(MarkupElements, CorruptedSamplesBuildOrExplain)
{
    const std::wstring folder = ExeFolder() + L"samples\\";
    WIN32_FIND_DATAW found;
    HANDLE search = ::FindFirstFileW((folder + L"*.xaml").c_str(), &found);
    ASSERT_NE(INVALID_HANDLE_VALUE, search);
    std::vector<std::wstring> samples;
    do
        samples.push_back(ReadUtf8File(folder + found.cFileName));
    while (::FindNextFileW(search, &found));
    ::FindClose(search);

    // A fixed seed: the same mutants on every run.
    unsigned int state = 20261212u;
    // A linear congruential step; the low 8 bits are dropped as the least random, and a bound of 0
    // gives 0 instead of dividing by zero.
    auto next = [&state](unsigned int bound) {
        state = state * 1103515245u + 12345u;
        return bound ? (state >> 8) % bound : 0u;
    };
    const wchar_t noise[] = L"<>/=\"'{}&;x: .\x1\xD800\x2028#90123456789-,ReB";
    CQTKMarkupContext* context = CreateMarkupContext(nullptr, FALSE);
    int built = 0, refused = 0;
    for (int round = 0; round < 1000; ++round) {
        // Samples are picked at random, unlike the corpus test, which takes them in turn.
        std::wstring text = samples[next(static_cast<unsigned int>(samples.size()))];
        const int edits = 1 + static_cast<int>(next(2));
        for (int e = 0; e < edits && !text.empty(); ++e) {
            const size_t at = next(static_cast<unsigned int>(text.size()));
            // Three in eight overwrite one character, two in eight erase one to three, two in
            // eight duplicate up to 16 characters from elsewhere in the text, and one in eight
            // cuts the text at the position.
            switch (next(8)) {
            case 0:
            case 1:
            case 2:
                text[at] = noise[next(static_cast<unsigned int>(wcslen(noise)))];
                break;
            case 3:
            case 4:
                text.erase(at, 1 + next(3));
                break;
            case 5:
            case 6:
                text.insert(at, text.substr(next(static_cast<unsigned int>(text.size())), 1 + next(16)));
                break;
            default:
                text.resize(at);
                break;
            }
        }
        std::wstring error;
        CQTKMarkupObject* root = BuildMarkupText(context, text.c_str(), &error);
        if (root) {
            ++built;
            DibCanvas canvas(40, 30, White);
            const RECT all = {0, 0, 40, 30};
            RenderMarkupElement(static_cast<CQTKMarkupUIElement*>(root), canvas.dc(), &all);
            root->Release();
            continue;
        }
        ++refused;
        // Only text whose first character after whitespace and a byte order mark is '<' must
        // explain a refusal; other text may be refused with no message, as "Border" was.
        const size_t first = text.find_first_not_of(L" \t\r\n\xFEFF");
        if (first != std::wstring::npos && text[first] == L'<') {
            EXPECT_FALSE(error.empty()) << "mutant " << round << ": " << Narrow(text);
        }
    }
    // Both counts must be positive, so the mutations neither leave every sample intact nor break
    // every one.
    EXPECT_GT(built, 0);
    EXPECT_GT(refused, 0);
    ReleaseMarkupContext(context, TRUE);
}
