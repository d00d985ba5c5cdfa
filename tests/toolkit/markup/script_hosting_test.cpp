// Scripts in markup under Wine's JScript: code queued by script elements and run in one engine
// per context, the error texts of failed builds, the standard runtime (timers through a bounded
// message pump, debug output through its seam, named objects), event handlers, the lockdown of
// the engine and a rebuild started from inside a script call.
#include <gtest/gtest.h>

#include <objsafe.h>

#include <cstdio>
#include <string>
#include <vector>

#include "markup_test_support.h"
#include "platform/exceptions.h"
#include "toolkit/base/application.h"
#include "toolkit/markup/core/element_layout.h"
#include "toolkit/markup/core/routed_event.h"
#include "toolkit/markup/core/markup_context.h"
#include "toolkit/markup/core/markup_context_automation.h"
#include "toolkit/markup/core/markup_xml_document.h"
#include "toolkit/images/markup_seams.h"
#include "toolkit/markup/core/markup_errors.h"
#include "toolkit/markup/core/script_engine.h"

namespace
{
// The Tag of an element as text ("" when unset or not text).
std::wstring TagOf(CQTKMarkupObject* element)
{
    IDispatch* dispatch = element ? element->GetIDispatch(FALSE) : nullptr;
    if (!dispatch)
        return L"";
    LPOLESTR name = const_cast<LPOLESTR>(L"Tag");
    DISPID id = 0;
    if (FAILED(dispatch->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_SYSTEM_DEFAULT, &id)))
        return L"";
    VARIANT result;
    ::VariantInit(&result);
    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    std::wstring text;
    if (SUCCEEDED(dispatch->Invoke(id, IID_NULL, LOCALE_SYSTEM_DEFAULT, DISPATCH_PROPERTYGET, &none, &result, nullptr,
                                   nullptr)) &&
        SUCCEEDED(::VariantChangeType(&result, &result, 0, VT_BSTR)) && result.bstrVal)
        text = result.bstrVal;
    ::VariantClear(&result);
    return text;
}

std::string Narrow(const std::wstring& text)
{
    return std::string(text.begin(), text.end());
}

template <class Condition>
bool PumpUntil(Condition done, DWORD milliseconds)
{
    const DWORD start = ::GetTickCount();
    while (!done()) {
        if (::GetTickCount() - start > milliseconds)
            return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
    return true;
}

std::vector<std::wstring>& DebugLines()
{
    static std::vector<std::wstring> lines;
    return lines;
}

void WINAPI RecordDebugOutput(LPCWSTR text)
{
    DebugLines().push_back(text);
}

std::wstring Box(LPCWSTR inner, LPCWSTR attributes = L"")
{
    return std::wstring(L"<TestBox xmlns:qtk=\"urn:qtk-script\" Name=\"box\" ") + attributes + L">" + inner + L"</TestBox>";
}

std::wstring FixtureFolder()
{
    WCHAR self[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring folder = self;
    folder.erase(folder.find_last_of(L"\\/") + 1);
    return folder + L"fixtures\\";
}

class ScriptHosting : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterMarkupTestTypes();
        m_pContext = NewMarkupTestContext();
    }
    void TearDown() override
    {
        if (m_pRoot)
            m_pRoot->Release();
        m_pContext->Cleanup();
        m_pContext->Release();
    }
    // Builds text in the test's context; the root stays with the test.
    CQTKMarkupObject* Build(const std::wstring& text)
    {
        if (m_pRoot)
            m_pRoot->Release();
        m_error.clear();
        m_pRoot = BuildMarkupText(m_pContext, text.c_str(), &m_error);
        return m_pRoot;
    }

    CQTKMarkupContext* m_pContext = nullptr;
    CQTKMarkupObject* m_pRoot = nullptr;
    std::wstring m_error;
};
}  // namespace

TEST_F(ScriptHosting, ScriptsOfABuildRunInOneEngineInDocumentOrder)
{
    ASSERT_NE(nullptr, Build(Box(L"<qtk:Script><![CDATA[var order = 'a';]]></qtk:Script>"
                                 L"<qtk:Script Language=\"JScript\"><![CDATA[order += 'b'; box.Tag = order + "
                                 L"(getObject('box') === box) + (getObject('nope') === null);]]></qtk:Script>")))
        << Narrow(m_error);
    EXPECT_EQ(L"abtruetrue", TagOf(m_pRoot));
    CQTKActiveScriptEngine* engine = m_pContext->GetScriptEngine();
    ASSERT_NE(nullptr, engine);
    EXPECT_TRUE(engine->IsOpen());
}

TEST_F(ScriptHosting, FailedBuildsSayWhy)
{
    struct Case
    {
        std::wstring inner;
        std::wstring errorStart;
        std::wstring errorPart;
    };
    const Case cases[] = {
        {L"<qtk:Script>var a = 1;</qtk:Script><qtk:Script Language=\"VBScript\">x = 1</qtk:Script>",
         L"'VBScript' script engine is not allowed to use when 'JScript' is already used.", L""},
        // The second of three chunks does not parse; the third (also broken) is never parsed.
        {L"<qtk:Script>var a = 1;</qtk:Script><qtk:Script>var = second;</qtk:Script>"
         L"<qtk:Script>var = third;</qtk:Script>",
         L"Script error [0x800A03EA]: ", L"'var = second;')"},
        // An error in top-level code fails the build although the engine reports success.
        {L"<qtk:Script>noSuchFunction();</qtk:Script>", L"Script error [0x800A", L""},
        {L"<qtk:Script Source=\"fixtures\\bom.js\">box.Tag = 1;</qtk:Script>",
         L"qtk:Script does not allow combining script source and content", L""},
        {L"<qtk:Script Language=\"No.Such.Language\">var a;</qtk:Script>", L"", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.inner));
        EXPECT_EQ(nullptr, Build(Box(c.inner.c_str())));
        EXPECT_EQ(0u, m_error.find(c.errorStart)) << Narrow(m_error);
        EXPECT_NE(std::wstring::npos, m_error.find(c.errorPart)) << Narrow(m_error);
        EXPECT_FALSE(m_error.empty());
    }
}

namespace
{
// A language name whose class has only a local server (a program that does not exist),
// registered while the object lives: in the user's classes, or in the machine's where this
// system's COM does not read the user's (Wine).
class LocalOnlyScriptLanguage
{
public:
    static constexpr LPCWSTR kName = L"QtkTest.LocalOnlyScript";
    static constexpr LPCWSTR kClsid = L"{5B7E2C1A-9D3F-4E6B-8A21-0C4D7F9E3B65}";

    LocalOnlyScriptLanguage()
    {
        for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
            m_root = root;
            CLSID clsid = {}, expected = {};
            ::CLSIDFromString(kClsid, &expected);
            if (Register() && SUCCEEDED(::CLSIDFromProgID(kName, &clsid)) && ::IsEqualCLSID(expected, clsid)) {
                m_registered = true;
                return;
            }
            Unregister();
        }
        m_root = nullptr;
    }
    ~LocalOnlyScriptLanguage()
    {
        if (m_root)
            Unregister();
    }
    // The name resolves to the class (COM must be initialised).
    bool IsRegistered() const { return m_registered; }

private:
    static constexpr LPCWSTR kClassesKey = L"Software\\Classes";

    // Both registry views: a local server may be looked up in either.
    bool Register() const
    {
        for (REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
            if (!SetValue(view, std::wstring(kName) + L"\\CLSID", kClsid) ||
                !SetValue(view, std::wstring(L"CLSID\\") + kClsid + L"\\LocalServer32",
                          L"C:\\QtkTestNoSuchFolder\\NoSuchServer.exe"))
                return false;
        }
        return true;
    }
    // Deletes the keys Register makes, deepest first, in each view.
    void Unregister() const
    {
        const std::wstring clsidKey = std::wstring(L"CLSID\\") + kClsid;
        const std::wstring keys[] = {std::wstring(kName) + L"\\CLSID", kName, clsidKey + L"\\LocalServer32", clsidKey};
        for (REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
            for (const std::wstring& key : keys)
                ::RegDeleteKeyExW(m_root, (std::wstring(kClassesKey) + L"\\" + key).c_str(), view, 0);
        }
    }
    bool SetValue(REGSAM view, const std::wstring& path, LPCWSTR value) const
    {
        HKEY key = nullptr;
        const std::wstring full = std::wstring(kClassesKey) + L"\\" + path;
        if (::RegCreateKeyExW(m_root, full.c_str(), 0, nullptr, 0, KEY_SET_VALUE | view, nullptr, &key, nullptr) !=
            ERROR_SUCCESS)
            return false;
        const LONG result = ::RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                                             static_cast<DWORD>((::wcslen(value) + 1) * sizeof(WCHAR)));
        ::RegCloseKey(key);
        return result == ERROR_SUCCESS;
    }

    HKEY m_root = nullptr;
    bool m_registered = false;
};

// Whether an in-process JScript engine can be made here.
bool JScriptIsAvailable()
{
    CLSID clsid;
    if (FAILED(::CLSIDFromProgID(L"JScript", &clsid)))
        return false;
    IUnknown* engine = nullptr;
    const HRESULT hr =
        ::CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&engine));
    if (FAILED(hr) || !engine)
        return false;
    engine->Release();
    return true;
}
}  // namespace

TEST_F(ScriptHosting, ALanguageWithoutAnInProcessServerFailsTheBuildWithTheComErrorText)
{
    ComInitScope com(ComInitScope::ModeApplication);
    LocalOnlyScriptLanguage language;
    ASSERT_TRUE(language.IsRegistered());
    // Engines come from in-process servers only: the local server is not tried (its program
    // would fail with another code), and the build fails with the text of the creation's code,
    // the second time as the first.
    const std::wstring markup =
        Box(L"<qtk:Script Language=\"QtkTest.LocalOnlyScript\"><![CDATA[box.Tag = 'ran';]]></qtk:Script>");
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        EXPECT_EQ(nullptr, Build(markup));
        EXPECT_EQ(std::wstring(MarkupErrorText(REGDB_E_CLASSNOTREG).GetString()), m_error);
        EXPECT_EQ(nullptr, m_pContext->GetScriptEngine());
    }
    // The context still builds: markup without scripts, and JScript where this system has it.
    ASSERT_NE(nullptr, Build(Box(L"", L"Tag='plain'"))) << Narrow(m_error);
    EXPECT_EQ(L"plain", TagOf(m_pRoot));
    if (JScriptIsAvailable()) {
        ASSERT_NE(nullptr, Build(Box(L"<qtk:Script>box.Tag = 'jscript';</qtk:Script>"))) << Narrow(m_error);
        EXPECT_EQ(L"jscript", TagOf(m_pRoot));
    }
}

TEST_F(ScriptHosting, PlainTextFollowsTheWhiteSpaceRuleAndSourcesAreDecoded)
{
    // Line breaks of plain text become spaces: the comment swallows the assignment after it.
    ASSERT_NE(nullptr, Build(Box(L"<qtk:Script>var a = 1; // note\n box.Tag = 'plain';</qtk:Script>")));
    EXPECT_EQ(L"", TagOf(m_pRoot));
    ASSERT_NE(nullptr, Build(Box(L"<qtk:Script><![CDATA[var a = 1; // note\n box.Tag = 'cdata';]]></qtk:Script>")));
    EXPECT_EQ(L"cdata", TagOf(m_pRoot));
    // A resource and a file in UTF-8 with a byte-order mark.
    for (const std::wstring& source : {std::wstring(L"res://BOMJS"), L"file://" + FixtureFolder() + L"bom.js"}) {
        ASSERT_NE(nullptr, Build(Box((L"<qtk:Script Source=\"" + source + L"\"/>").c_str()))) << Narrow(m_error);
        EXPECT_EQ(L"bom \u00e9", TagOf(m_pRoot)) << Narrow(source);
    }
    // A device path that names the same file is refused.
    EXPECT_EQ(nullptr, Build(Box((L"<qtk:Script Source=\"\\\\?\\" + FixtureFolder() + L"bom.js\"/>").c_str())));
    EXPECT_FALSE(m_error.empty());
}

TEST_F(ScriptHosting, TimersFireOnceAndDieWithTheirBuild)
{
    ASSERT_NE(nullptr, Build(Box(L"<qtk:Script><![CDATA[var n = 0; clearTimeout(123456);"
                                 L"setTimeout(function () { n++; box.Tag = 'fired ' + n; }, 0);]]></qtk:Script>")))
        << Narrow(m_error);
    EXPECT_TRUE(PumpUntil([&] { return !TagOf(m_pRoot).empty(); }, 2000));
    PumpUntil([] { return false; }, 100);
    EXPECT_EQ(L"fired 1", TagOf(m_pRoot));
    EXPECT_EQ(0, CQTKActiveScriptStdRuntime::GetPendingTimerCount());

    // A second build of the context kills what the first one left pending.
    ASSERT_NE(nullptr, Build(Box(L"<qtk:Script><![CDATA[setTimeout(function () { box.Tag = 'late'; }, 200);"
                                 L"]]></qtk:Script>")));
    CQTKMarkupObject* first = m_pRoot;
    first->AddRef();
    EXPECT_EQ(1, CQTKActiveScriptStdRuntime::GetPendingTimerCount());
    ASSERT_NE(nullptr, Build(Box(L"")));
    EXPECT_EQ(0, CQTKActiveScriptStdRuntime::GetPendingTimerCount());
    PumpUntil([] { return false; }, 400);
    EXPECT_EQ(L"", TagOf(first));
    first->Release();
}

// What scripts hold of named elements keeps neither the elements nor their context alive: a host
// that lets the tree and the context go without the cleanup frees both, whether it gives up the
// context first or last. The test holds no other reference.
TEST(ScriptHostingLifetime, AContextWhoseScriptTouchedNamedElementsGoesWithoutCleanup)
{
    RegisterMarkupTestTypes();
    const struct
    {
        const char* name;
        LPCWSTR script;
        bool contextFirst;   // the host gives up its context reference right after parsing
    } cases[] = {
        {"the named root", L"box.Tag = 'touched';", false},
        {"a named child, kept in a variable", L"var kept = inner; kept.Tag = 'touched'; box.Tag = 'touched';", false},
        {"a child through getObject, the context given up first",
         L"var kept = getObject('inner'); box.Tag = kept ? 'touched' : 'missing';", true},
        {"a handler that holds the root", L"var handlers = { onDown: function () { box.Tag = 'down'; } };"
                                          L"MarkupContext.SetHandler(handlers); box.Tag = 'touched';", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LONG contexts = CQTKMarkupContext::GetLiveContextCount();
        CQTKMarkupContext* context = CreateMarkupContext(nullptr, FALSE);
        const std::wstring text = Box((std::wstring(L"<TestBox Name='inner'/><qtk:Script><![CDATA[") + c.script +
                                       L"]]></qtk:Script>").c_str(), L"MouseLeftButtonDown='onDown'");
        CQTKMarkupUIElement* root = ParseMarkupText(context, text.c_str());
        ASSERT_NE(nullptr, root) << Narrow(MarkupBuildError(text.c_str()));
        EXPECT_EQ(L"touched", TagOf(root));
        if (c.contextFirst) {
            ReleaseMarkupContextReference(context);
            ReleaseMarkupElement(root);
        } else {
            ReleaseMarkupElement(root);
            ReleaseMarkupContext(context, FALSE);
        }
        EXPECT_EQ(contexts, CQTKMarkupContext::GetLiveContextCount());
    }
}

// The host lets the tree go and keeps the context: a timer the script left reaches for names whose
// elements are gone (never touched before, so the engine had not handed them out). The names lead
// nowhere; the script sees that as an error of its own. Under the heap checking, a name that still
// led to the freed element faults.
TEST_F(ScriptHosting, ANameWhoseElementIsGoneLeadsNowhere)
{
    DebugLines().clear();
    QTKScriptDebugOutput previous = SetScriptDebugOutput(&RecordDebugOutput);
    ASSERT_NE(nullptr, Build(Box(L"<TestBox Name='inner'/><qtk:Script><![CDATA["
                                 L"setTimeout(function () {"
                                 L"  try { inner.Tag = 'late'; debugLog('inner reached'); } catch (e) { debugLog('inner gone'); }"
                                 L"  debugLog(getObject('box') === null);"
                                 L"}, 50);]]></qtk:Script>")))
        << Narrow(m_error);
    m_pRoot->Release();
    m_pRoot = nullptr;
    EXPECT_TRUE(PumpUntil([] { return DebugLines().size() >= 4; }, 3000));
    SetScriptDebugOutput(previous);
    EXPECT_EQ((std::vector<std::wstring>{L"inner gone", L"\n", L"True", L"\n"}), DebugLines());
}

// A named element is one object to scripts, however they reach it: by its name, through getObject
// or as the sender of an event.
TEST_F(ScriptHosting, ANamedElementIsTheSameObjectHoweverAScriptReachesIt)
{
    ASSERT_NE(nullptr, Build(Box(L"<qtk:Script><![CDATA["
                                 L"var handlers = { onDown: function (sender) {"
                                 L"  box.Tag = [sender === box, box === sender, sender == getObject('box')].join(); } };"
                                 L"MarkupContext.SetHandler(handlers);]]></qtk:Script>",
                                 L"MouseLeftButtonDown='onDown'")))
        << Narrow(m_error);
    CQTKMarkupAutoPtr args(new CQTKMarkupMouseButtonEventArgs(CQTKMarkupInputElement::m_pMouseLeftButtonDownEvent));
    CQTKMarkupInputElement::RaiseRoutedEvent(MarkupTypeCast<CQTKMarkupInputElement>(m_pRoot),
                                             static_cast<CQTKMarkupRoutedEventArgs*>(args.Get()));
    EXPECT_EQ(L"true,true,true", TagOf(m_pRoot));
}

TEST_F(ScriptHosting, DebugLogWritesTextsAndLineBreaks)
{
    DebugLines().clear();
    QTKScriptDebugOutput previous = SetScriptDebugOutput(&RecordDebugOutput);
    ASSERT_NE(nullptr, Build(Box(L"<qtk:Script>debugLog(5); debugLog(true); debugLog('x');</qtk:Script>")))
        << Narrow(m_error);
    SetScriptDebugOutput(previous);
    EXPECT_EQ((std::vector<std::wstring>{L"5", L"\n", L"True", L"\n", L"x", L"\n"}), DebugLines());
}

TEST_F(ScriptHosting, ScriptsCannotCreateObjects)
{
    // The engine runs with the safety options: object creation by name is refused, and the
    // script sees the failure.
    ASSERT_NE(nullptr,
              Build(Box(L"<qtk:Script><![CDATA[var r = '';"
                        L"try { new ActiveXObject('Scripting.FileSystemObject'); r += 'made'; } catch (e) { r += 'refused'; }"
                        L"try { GetObject('winmgmts:'); r += ' got'; } catch (e) { r += ' refused'; }"
                        L"box.Tag = r;]]></qtk:Script>")))
        << Narrow(m_error);
    EXPECT_EQ(L"refused refused", TagOf(m_pRoot));
}

TEST_F(ScriptHosting, HandlersRunOnEventsAndAFailingOneDoesNotStopTheNext)
{
    ASSERT_NE(nullptr, Build(Box(L"<qtk:Script><![CDATA[var clicks = 0;"
                                 L"var handlers = { onDown: function (sender, args) { clicks++; sender.Tag = 'down ' + clicks;"
                                 L"  if (clicks == 1) throw new Error('first fails'); } };"
                                 L"MarkupContext.SetHandler(handlers);]]></qtk:Script>",
                                 L"MouseLeftButtonDown='onDown'")))
        << Narrow(m_error);
    CQTKMarkupInputElement* element = MarkupTypeCast<CQTKMarkupInputElement>(m_pRoot);
    for (int i = 1; i <= 2; ++i) {
        CQTKMarkupAutoPtr args(new CQTKMarkupMouseButtonEventArgs(CQTKMarkupInputElement::m_pMouseLeftButtonDownEvent));
        bool raised = false;
        try {
            CQTKMarkupInputElement::RaiseRoutedEvent(element, static_cast<CQTKMarkupRoutedEventArgs*>(args.Get()));
        }
        catch (CException* e) {
            // The script's error reaches the event dispatch as the automation error.
            e->Delete();
            raised = true;
        }
        EXPECT_EQ(i == 1, raised);
        EXPECT_EQ(L"down " + std::to_wstring(i), TagOf(m_pRoot));
    }
}

namespace
{
// A box whose automation member builds markup text in its own context, as the context's Parse
// does, while the script that called it is still running.
class TestRebuilder : public TestBox
{
    DECLARE_MARKUP_CLASS(TestRebuilder)
public:
    ~TestRebuilder() override
    {
        if (m_pBuilt)
            m_pBuilt->Release();
    }
    void Rebuild(LPCWSTR text)
    {
        if (m_pBuilt)
            m_pBuilt->Release();
        m_pBuilt = BuildMarkupText(GetMarkupContext(), text);
    }
    CQTKMarkupObject* m_pBuilt = nullptr;
    DECLARE_DISPATCH_MAP()
};

IMPLEMENT_MARKUP_CLASS(TestRebuilder, TestBox, L"TestRebuilder")

BEGIN_DISPATCH_MAP(TestRebuilder, TestBox)
    DISP_FUNCTION_ID(TestRebuilder, L"Rebuild", 900, Rebuild)
END_DISPATCH_MAP()
}  // namespace

TEST_F(ScriptHosting, ARebuildFromInsideAScriptClosesItsEngineAfterTheCallReturns)
{
    TestRebuilder::RegisterTypeOnce();
    ASSERT_NE(nullptr,
              Build(Box(L"<qtk:Script><![CDATA["
                        L"setTimeout(function () { box.Tag = 'old timer'; }, 100);"
                        L"var handlers = { onDown: function (sender, args) {"
                        L"  rebuilder.Rebuild(\"<TestBox xmlns:qtk='urn:qtk-script' Name='box2'>"
                        L"<qtk:Script>box2.Tag = 'new engine';</qtk:Script></TestBox>\");"
                        L"  box.Tag = 'after ' + typeof rebuilder; } };"
                        L"MarkupContext.SetHandler(handlers);]]></qtk:Script>"
                        L"<TestRebuilder Name='rebuilder'/>",
                        L"MouseLeftButtonDown='onDown'")))
        << Narrow(m_error);
    CQTKActiveScriptEngine* first = m_pContext->GetScriptEngine();
    ASSERT_NE(nullptr, first);
    first->InternalAddRef();
    TestRebuilder* rebuilder = static_cast<TestRebuilder*>(static_cast<TestBox*>(m_pRoot)->m_children[0]);

    CQTKMarkupAutoPtr args(new CQTKMarkupMouseButtonEventArgs(CQTKMarkupInputElement::m_pMouseLeftButtonDownEvent));
    CQTKMarkupInputElement::RaiseRoutedEvent(MarkupTypeCast<CQTKMarkupInputElement>(m_pRoot),
                                             static_cast<CQTKMarkupRoutedEventArgs*>(args.Get()));
    // The calling script finished in its own engine; the new tree's script ran in a new one.
    EXPECT_EQ(L"after object", TagOf(m_pRoot));
    ASSERT_NE(nullptr, rebuilder->m_pBuilt);
    EXPECT_EQ(L"new engine", TagOf(rebuilder->m_pBuilt));
    EXPECT_NE(first, m_pContext->GetScriptEngine());
    EXPECT_EQ(0, CQTKActiveScriptStdRuntime::GetPendingTimerCount());
    // The old engine closes from the message loop, and its timer never fires.
    EXPECT_TRUE(PumpUntil([&] { return !first->IsOpen() && first->GetRefCount() == 1; }, 1000));
    PumpUntil([] { return false; }, 200);
    EXPECT_EQ(L"after object", TagOf(m_pRoot));
    first->InternalRelease();
}

TEST_F(ScriptHosting, ScriptsReachAttachedPropertiesThroughClassTags)
{
    // "TestNode" is a class tag: on the box it gives the accessor of TestNode's properties.
    ASSERT_NE(nullptr, Build(Box(L"<qtk:Script><![CDATA[var before = box.TestNode.Level;"
                                 L"box.TestNode.Level = 3;"
                                 L"var unknown; try { unknown = box.NoSuchTag; } catch (e) { unknown = 'no member'; }"
                                 L"box.Tag = before + ' ' + box.TestNode.Level + ' ' + unknown;"
                                 L"]]></qtk:Script>")))
        << Narrow(m_error);
    EXPECT_EQ(L"7 3 no member", TagOf(m_pRoot));
    EXPECT_EQ(3, IntOf(m_pRoot->GetPropertyValue(TestNode::m_pLevelProperty)));
    EXPECT_EQ(7, IntOf(TestNode::m_pLevelProperty->m_pMetadata->m_pDefaultValue));
}

TEST_F(ScriptHosting, AHandlerThatParsesMarkupRunsTheNewScriptsInANewEngine)
{
    ASSERT_NE(nullptr,
              Build(Box(L"<qtk:Script><![CDATA["
                        L"setTimeout(function () { box.Tag = 'old timer'; }, 100);"
                        L"var handlers = { onDown: function (sender, args) {"
                        L"  var root = MarkupContext.Parse(\"<TestBox xmlns:qtk='urn:qtk-script' Name='box2'>"
                        L"<qtk:Script>box2.Tag = 'new engine';</qtk:Script></TestBox>\");"
                        L"  box.Tag = 'after ' + root.Tag; } };"
                        L"MarkupContext.SetHandler(handlers);]]></qtk:Script>",
                        L"MouseLeftButtonDown='onDown'")))
        << Narrow(m_error);
    CQTKActiveScriptEngine* first = m_pContext->GetScriptEngine();
    ASSERT_NE(nullptr, first);
    first->InternalAddRef();
    CQTKMarkupAutoPtr args(new CQTKMarkupMouseButtonEventArgs(CQTKMarkupInputElement::m_pMouseLeftButtonDownEvent));
    CQTKMarkupInputElement::RaiseRoutedEvent(MarkupTypeCast<CQTKMarkupInputElement>(m_pRoot),
                                             static_cast<CQTKMarkupRoutedEventArgs*>(args.Get()));
    EXPECT_EQ(L"after new engine", TagOf(m_pRoot));
    EXPECT_NE(first, m_pContext->GetScriptEngine());
    EXPECT_EQ(0, CQTKActiveScriptStdRuntime::GetPendingTimerCount());
    EXPECT_TRUE(PumpUntil([&] { return first->GetRefCount() == 1; }, 1000));
    PumpUntil([] { return false; }, 200);
    EXPECT_EQ(L"after new engine", TagOf(m_pRoot));
    first->InternalRelease();
}

TEST_F(ScriptHosting, TheGridTagMovesACellFromScript)
{
    ASSERT_NE(nullptr, Build(Box(L"<Grid><Grid.RowDefinitions><RowDefinition Height='10'/><RowDefinition Height='20'/>"
                                 L"<RowDefinition Height='30'/></Grid.RowDefinitions><Border Name='cell' Grid.Row='1'/>"
                                 L"</Grid><qtk:Script><![CDATA[var before = cell.Grid.Row; cell.Grid.Row = 2;"
                                 L"box.Tag = before + ' ' + cell.Grid.Row;]]></qtk:Script>")))
        << Narrow(m_error);
    EXPECT_EQ(L"1 2", TagOf(m_pRoot));
    CQTKMarkupUIElement* root = MarkupTypeCast<CQTKMarkupUIElement>(m_pRoot);
    CQTKMarkupUIElement* cell = MarkupTypeCast<CQTKMarkupUIElement>(m_pRoot->FindByName(L"cell"));
    ASSERT_TRUE(root && cell);
    DibCanvas canvas(100, 100);
    const RECT all = {0, 0, 100, 100};
    RenderMarkupElement(root, canvas.dc(), &all);
    EXPECT_EQ(30, cell->GetFinalRect().top);
    EXPECT_EQ(60, cell->GetFinalRect().bottom);
}

TEST_F(ScriptHosting, ARelayedClickRunsTheScriptHandlerAndAThrowingOneLeavesTheMessageUnhandled)
{
    ASSERT_NE(nullptr,
              Build(Box(L"<Button Name='b' Width='40' Height='20' HorizontalAlignment='Left' VerticalAlignment='Top' "
                        L"Click='onClick'/><qtk:Script><![CDATA[var clicks = 0;"
                        L"MarkupContext.SetHandler({ onClick: function (sender, args) {"
                        L"  clicks++; b.Tag = 'clicked ' + clicks; if (clicks == 1) throw new Error('first fails'); } });"
                        L"]]></qtk:Script>")))
        << Narrow(m_error);
    CQTKMarkupUIElement* root = MarkupTypeCast<CQTKMarkupUIElement>(m_pRoot);
    CQTKMarkupObject* button = m_pRoot->FindByName(L"b");
    ASSERT_TRUE(root && button);
    // The context routes relayed messages only while it has a host window.
    struct Host
    {
        CQTKMarkupContext* context;
        HWND hwnd;
        ~Host()
        {
            context->SetHostWindow(nullptr, nullptr);
            ::DestroyWindow(hwnd);
        }
    } host = {m_pContext, ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr)};
    ASSERT_NE(nullptr, host.hwnd);
    m_pContext->SetHostWindow(host.hwnd, nullptr);
    DibCanvas canvas(100, 60);
    const RECT all = {0, 0, 100, 60};
    RenderMarkupElement(root, canvas.dc(), &all);
    auto click = [root]() {
        LRESULT result = 0;
        RelayMarkupMessage(root, WM_MOUSEMOVE, 0, MAKELPARAM(10, 10), &result);
        RelayMarkupMessage(root, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10), &result);
        return RelayMarkupMessage(root, WM_LBUTTONUP, 0, MAKELPARAM(10, 10), &result);
    };
    EXPECT_FALSE(click());   // the handler threw
    EXPECT_EQ(L"clicked 1", TagOf(button));
    EXPECT_TRUE(click());
    EXPECT_EQ(L"clicked 2", TagOf(button));
    EXPECT_EQ(L"", TagOf(m_pRoot));   // the Tag was the button's own
}

TEST_F(ScriptHosting, ATimerThatThrowsOrRebuildsLeavesTheLoopRunning)
{
    // The first timeout throws inside the timer procedure; the second rebuilds the context from
    // the timer, which closes the engine whose function is still running.
    ASSERT_NE(nullptr,
              Build(Box(L"<qtk:Script><![CDATA["
                        L"setTimeout(function () { throw new Error('timer fails'); }, 0);"
                        L"setTimeout(function () {"
                        L"  var root = MarkupContext.Parse(\"<TestBox xmlns:qtk='urn:qtk-script' Name='box2'>"
                        L"<qtk:Script>box2.Tag = 'new engine';</qtk:Script></TestBox>\");"
                        L"  box.Tag = 'after ' + root.Tag; }, 50);]]></qtk:Script>")))
        << Narrow(m_error);
    CQTKActiveScriptEngine* first = m_pContext->GetScriptEngine();
    ASSERT_NE(nullptr, first);
    first->InternalAddRef();
    EXPECT_TRUE(PumpUntil([&] { return !TagOf(m_pRoot).empty(); }, 3000));
    EXPECT_EQ(L"after new engine", TagOf(m_pRoot));
    EXPECT_NE(first, m_pContext->GetScriptEngine());
    EXPECT_TRUE(PumpUntil([&] { return !first->IsOpen() && first->GetRefCount() == 1; }, 1000));
    EXPECT_EQ(0, CQTKActiveScriptStdRuntime::GetPendingTimerCount());
    first->InternalRelease();
}

namespace
{
// The safety options of an engine as the lockdown sees them: what it lists, what it keeps of
// what it is given, and whether it refuses to be set at all.
class FakeObjectSafety : public IObjectSafety
{
public:
    FakeObjectSafety(DWORD supported, DWORD keeps, HRESULT setResult, HRESULT getResult)
        : m_supported(supported), m_keeps(keeps), m_setResult(setResult), m_getResult(getResult)
    {
    }
    STDMETHODIMP QueryInterface(REFIID, void** ppv) override
    {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP GetInterfaceSafetyOptions(REFIID, DWORD* supported, DWORD* enabled) override
    {
        *supported = m_supported;
        *enabled = m_enabled;
        return m_getResult;
    }
    STDMETHODIMP SetInterfaceSafetyOptions(REFIID, DWORD mask, DWORD enabled) override
    {
        ++m_sets;
        if (FAILED(m_setResult))
            return m_setResult;
        m_enabled = enabled & mask & m_keeps;
        return S_OK;
    }

    DWORD m_supported, m_keeps;
    HRESULT m_setResult, m_getResult;
    DWORD m_enabled = 0;
    int m_sets = 0;
};

// A script site that counts what reaches it once its owner is marked gone.
class RecordingScriptSite : public IActiveScriptSite
{
public:
    STDMETHODIMP QueryInterface(REFIID iid, void** ppv) override
    {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IActiveScriptSite)) {
            *ppv = static_cast<IActiveScriptSite*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return Seen(), 2; }
    STDMETHODIMP_(ULONG) Release() override { return Seen(), 1; }
    STDMETHODIMP GetLCID(LCID*) override { return Seen(), E_NOTIMPL; }
    STDMETHODIMP GetItemInfo(LPCOLESTR, DWORD, IUnknown** unknown, ITypeInfo** info) override
    {
        if (unknown)
            *unknown = nullptr;
        if (info)
            *info = nullptr;
        return Seen(), TYPE_E_ELEMENTNOTFOUND;
    }
    STDMETHODIMP GetDocVersionString(BSTR*) override { return Seen(), E_NOTIMPL; }
    STDMETHODIMP OnScriptTerminate(const VARIANT*, const EXCEPINFO*) override { return Seen(), S_OK; }
    STDMETHODIMP OnStateChange(SCRIPTSTATE) override { return Seen(), S_OK; }
    STDMETHODIMP OnScriptError(IActiveScriptError*) override { return Seen(), S_OK; }
    STDMETHODIMP OnEnterScript() override { return Seen(), S_OK; }
    STDMETHODIMP OnLeaveScript() override { return Seen(), S_OK; }

    bool m_gone = false;
    int m_callsWhileGone = 0;

private:
    void Seen()
    {
        if (m_gone)
            ++m_callsWhileGone;
    }
};

// Markup text as the value of a double-quoted attribute.
std::wstring EscapeAttribute(const std::wstring& text)
{
    std::wstring escaped;
    for (wchar_t c : text) {
        if (c == L'&')
            escaped += L"&amp;";
        else if (c == L'<')
            escaped += L"&lt;";
        else if (c == L'"')
            escaped += L"&quot;";
        else
            escaped += c;
    }
    return escaped;
}

std::wstring ErrorTextOf(HRESULT hr)
{
    return MarkupErrorText(hr).GetString();
}
}  // namespace

TEST(ScriptLockDown, EveryInterfaceMustKeepAnUntrustedOption)
{
    const DWORD caller = INTERFACESAFE_FOR_UNTRUSTED_CALLER, data = INTERFACESAFE_FOR_UNTRUSTED_DATA,
                dispex = INTERFACE_USES_DISPEX, manager = INTERFACE_USES_SECURITY_MANAGER;
    struct Case
    {
        const char* name;
        DWORD supported, keeps;
        HRESULT setResult, getResult;
        HRESULT expected;
        DWORD enabled;   // on every interface, when it succeeds
    };
    const Case cases[] = {
        {"data, dispex and manager (Wine's jscript)", data | dispex | manager, ~0u, S_OK, S_OK, S_OK, data | manager},
        {"all four", caller | data | dispex | manager, ~0u, S_OK, S_OK, S_OK, caller | data | manager},
        {"caller only", caller, ~0u, S_OK, S_OK, S_OK, caller},
        {"data only", data, ~0u, S_OK, S_OK, S_OK, data},
        {"manager only", manager | dispex, ~0u, S_OK, S_OK, E_ACCESSDENIED, 0},
        {"nothing", 0, ~0u, S_OK, S_OK, E_ACCESSDENIED, 0},
        {"lists both, keeps only the manager", caller | data | manager, manager, S_OK, S_OK, E_ACCESSDENIED, 0},
        {"refuses every set", data | manager, ~0u, E_FAIL, S_OK, E_FAIL, 0},
        {"cannot say", data | manager, ~0u, S_OK, E_NOTIMPL, E_NOTIMPL, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeObjectSafety safety(c.supported, c.keeps, c.setResult, c.getResult);
        QTKScriptSafetyReport report = {};
        EXPECT_EQ(c.expected, LockDownScriptEngine(&safety, &report));
        if (c.expected == S_OK) {
            EXPECT_EQ(QTK_SCRIPT_SAFETY_INTERFACES, safety.m_sets);
            for (int i = 0; i < QTK_SCRIPT_SAFETY_INTERFACES; ++i) {
                EXPECT_EQ(c.supported, report.supported[i]);
                EXPECT_EQ(c.enabled, report.enabled[i]);
            }
        } else if (c.getResult == S_OK && c.setResult == S_OK && c.keeps == ~0u) {
            EXPECT_EQ(0, safety.m_sets);   // an engine that lists neither option is not touched
        }
    }
    EXPECT_EQ(E_NOINTERFACE, LockDownScriptEngine(nullptr, nullptr));
}

TEST_F(ScriptHosting, TheEngineRunsWithAnUntrustedOptionOnEveryInterface)
{
    ASSERT_NE(nullptr, Build(Box(L"<qtk:Script>box.Tag = 'ran';</qtk:Script>"))) << Narrow(m_error);
    CQTKActiveScriptEngine* engine = m_pContext->GetScriptEngine();
    ASSERT_NE(nullptr, engine);
    const QTKScriptSafetyReport& report = engine->GetSafetyReport();
    for (int i = 0; i < QTK_SCRIPT_SAFETY_INTERFACES; ++i) {
        // What this machine's engine offers, for the record.
        std::printf("script safety, interface %d: supported 0x%lX, enabled 0x%lX\n", i,
                    static_cast<unsigned long>(report.supported[i]), static_cast<unsigned long>(report.enabled[i]));
        EXPECT_NE(0u, report.enabled[i] & QTK_SCRIPT_UNTRUSTED_SAFETY) << i;
        EXPECT_EQ(0u, report.enabled[i] & ~report.supported[i] & QTK_SCRIPT_WANTED_SAFETY) << i;
    }
}

TEST(ScriptEngineClose, AWaitingCloseReportsNothingToASiteThatIsGone)
{
    ComInitScope com(ComInitScope::ModeApplication);
    if (!JScriptIsAvailable())
        GTEST_SKIP() << "no in-process JScript";
    RecordingScriptSite outer;
    CQTKActiveScriptEngine* engine = new CQTKActiveScriptEngine();
    ASSERT_EQ(S_OK, engine->Create(L"JScript", &outer));
    IActiveScriptSite* site = nullptr;
    ASSERT_EQ(S_OK, static_cast<HRESULT>(
                        engine->ExternalQueryInterface(&IID_IActiveScriptSite, reinterpret_cast<void**>(&site))));
    // As the engine brackets its code: a close asked for inside waits for the message loop.
    site->OnEnterScript();
    engine->Close();
    EXPECT_FALSE(engine->IsOpen());
    site->OnLeaveScript();
    site->Release();
    // The context that owned the site is destroyed before the loop runs.
    outer.m_gone = true;
    EXPECT_TRUE(PumpUntil([&] { return engine->GetRefCount() == 1; }, 2000));
    EXPECT_EQ(0, outer.m_callsWhileGone);
    engine->InternalRelease();
}

TEST(ScriptEngineClose, AContextDestroyedWhileItsOldEngineWaitsToCloseIsNotCalledBack)
{
    // Run once under WINEDEBUG=warn+heap, which poisons freed memory, to see a call into the
    // destroyed context's site.
    RegisterMarkupTestTypes();
    CQTKMarkupContext* context = NewMarkupTestContext();
    std::wstring error;
    CQTKMarkupObject* root = BuildMarkupText(
        context,
        // The handler keeps nothing of the context's: only the closing engine points back to it.
        Box(L"<qtk:Script><![CDATA[MarkupContext.SetHandler({ onDown: function (sender, args) {"
            L"  MarkupContext.Parse(\"<TestBox Name='box2'/>\"); } });]]></qtk:Script>",
            L"MouseLeftButtonDown='onDown'")
            .c_str(),
        &error);
    ASSERT_NE(nullptr, root) << Narrow(error);
    CQTKActiveScriptEngine* first = context->GetScriptEngine();
    ASSERT_NE(nullptr, first);
    first->InternalAddRef();
    {
        CQTKMarkupAutoPtr args(new CQTKMarkupMouseButtonEventArgs(CQTKMarkupInputElement::m_pMouseLeftButtonDownEvent));
        CQTKMarkupInputElement::RaiseRoutedEvent(MarkupTypeCast<CQTKMarkupInputElement>(root),
                                                 static_cast<CQTKMarkupRoutedEventArgs*>(args.Get()));
    }
    // The handler's engine was closed from inside its own call: it waits for the message loop.
    EXPECT_FALSE(first->IsOpen());
    EXPECT_EQ(nullptr, context->GetScriptEngine());
    // The host lets everything go before its message loop runs again.
    root->Release();
    context->Cleanup();
    const LONG contexts = CQTKMarkupContext::GetLiveContextCount();
    context->Release();
    EXPECT_EQ(contexts - 1, CQTKMarkupContext::GetLiveContextCount());
    EXPECT_TRUE(PumpUntil([&] { return !first->IsOpen() && first->GetRefCount() == 1; }, 2000));
    first->InternalRelease();
}

TEST_F(ScriptHosting, ParseNestedFromScriptStopsAtItsBoundWithAnAutomationError)
{
    // Each level's markup carries its own text in the box's Tag and parses it again.
    const std::wstring level =
        L"<TestBox xmlns:qtk='urn:qtk-script' Name='box' Tag=\"@\"><qtk:Script><![CDATA[debugLog('level');"
        L"function esc(s) { return s.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/\"/g, '&quot;'); }"
        L"var t = box.Tag;"
        L"try { MarkupContext.Parse(t.replace('@', esc(t))); } catch (e) { debugLog('refused: ' + e.description); }"
        L"]]></qtk:Script></TestBox>";
    const std::wstring markup = level.substr(0, level.find(L'@')) + EscapeAttribute(level) +
                                level.substr(level.find(L'@') + 1);
    DebugLines().clear();
    QTKScriptDebugOutput previous = SetScriptDebugOutput(&RecordDebugOutput);
    CQTKMarkupObject* root = Build(markup);
    SetScriptDebugOutput(previous);
    ASSERT_NE(nullptr, root) << Narrow(m_error);
    int levels = 0;
    std::vector<std::wstring> refusals;
    for (const std::wstring& line : DebugLines()) {
        if (line == L"level")
            ++levels;
        else if (line != L"\n")
            refusals.push_back(line);
    }
    // The host's build, then one level per nested call the bound allows.
    EXPECT_EQ(QTK_MARKUP_MAX_PARSE_NESTING + 1, levels);
    EXPECT_EQ(std::vector<std::wstring>{L"refused: Markup parsed from script is nested too deeply"}, refusals);
    // The engines of the levels above close from the message loop.
    PumpUntil([] { return false; }, 300);
}

TEST_F(ScriptHosting, AScriptSourceLargerThanTheReaderAcceptsFailsTheBuild)
{
    WCHAR folder[MAX_PATH] = {};
    ASSERT_NE(0u, ::GetTempPathW(MAX_PATH, folder));
    const std::wstring path = std::wstring(folder) + L"qtk_large_script.js";
    {
        // A comment one byte longer than the limit.
        HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, file);
        std::string text(QTKXmlMaxInputBytes + 1, 'x');
        text[0] = '/';
        text[1] = '/';
        DWORD written = 0;
        const BOOL ok = ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        ::CloseHandle(file);
        ASSERT_TRUE(ok && written == text.size());
    }
    EXPECT_EQ(nullptr, Build(Box((L"<qtk:Script Source=\"file://" + path + L"\"/>").c_str())));
    EXPECT_EQ(L"Script source 'file://" + path + L"' is larger than 16777216 bytes", m_error);
    ::DeleteFileW(path.c_str());
}

TEST_F(ScriptHosting, ScriptSourcesNamingDevicesAreRefused)
{
    for (const std::wstring source : {L"NUL", L"nul.js", L"fixtures\\NUL", L"COM1", L"LPT1.js", L"CONIN$", L"con "}) {
        SCOPED_TRACE(Narrow(source));
        EXPECT_EQ(nullptr, Build(Box((L"<qtk:Script Source=\"" + source + L"\"/>").c_str())));
        EXPECT_EQ(ErrorTextOf(E_ACCESSDENIED), m_error);
    }
    // A name that only begins like a device is an ordinary (here missing) file.
    EXPECT_EQ(nullptr, Build(Box(L"<qtk:Script Source=\"console.js\"/>")));
    EXPECT_NE(ErrorTextOf(E_ACCESSDENIED), m_error);
}
