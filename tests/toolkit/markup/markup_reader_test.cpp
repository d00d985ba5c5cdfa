// The markup reader: loading text and streams, the document tree, the prefix repair, the error
// record and a table of hostile inputs, then a randomized corruption pass.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlwapi.h>

#include <random>
#include <string>
#include <vector>

#include "toolkit/markup/core/markup_parser.h"

namespace
{
// The range form passes the string's length explicitly, so an empty string arrives as an empty
// range rather than relying on a terminator.
BOOL LoadWide(CQTKMarkupParser& parser, const std::wstring& text)
{
    return parser.LoadText(text.data(), text.data() + text.size());
}

// The bytes are copied into a new memory stream that the caller holds through one reference.
IStream* BytesStream(const std::string& bytes)
{
    return SHCreateMemStream(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
}

BOOL LoadBytes(CQTKMarkupParser& parser, const std::string& bytes)
{
    IStream* stream = BytesStream(bytes);
    BOOL loaded = parser.LoadStream(stream);
    // That reference is released once LoadStream returns, whatever the outcome.
    stream->Release();
    return loaded;
}

// A released reference per call: the tests walk the tree through the reader interface only.
struct Node
{
    // Node owns one reference to p and releases it on destruction. Copying is deleted so no two
    // Nodes release the same reference; moving hands the reference over and clears the source.
    IQTKMarkupXmlNode* p = nullptr;
    explicit Node(IQTKMarkupXmlNode* node = nullptr) : p(node) {}
    Node(const Node&) = delete;
    Node(Node&& other) noexcept : p(other.p) { other.p = nullptr; }
    ~Node()
    {
        if (p)
            p->Release();
    }
    int Type() const
    {
        // -1 stays when GetNodeType writes nothing, so a failed call cannot pass for a real node
        // type.
        int type = -1;
        EXPECT_EQ(S_OK, p->GetNodeType(&type));
        return type;
    }
    std::wstring Tag() const
    {
        CString name;
        EXPECT_EQ(S_OK, p->GetTagName(&name));
        // The text where the document keeps it says the same.
        LPCWSTR kept = nullptr;
        EXPECT_EQ(S_OK, p->GetTagNameText(&kept));
        // "(null)" stands in for a null kept pointer, so a missing text fails the comparison
        // instead of building a string from a null pointer.
        EXPECT_EQ(name.str(), kept ? kept : L"(null)");
        return name.str();
    }
    int ChildCount() const
    {
        int count = -1;
        EXPECT_EQ(S_OK, p->GetChildCount(&count));
        return count;
    }
    Node Child(int index) const
    {
        IQTKMarkupXmlNode* child = nullptr;
        // The returned Node owns the child's reference, or holds null if GetChild failed.
        EXPECT_EQ(S_OK, p->GetChild(index, &child));
        return Node(child);
    }
    std::wstring Data() const
    {
        CString data;
        EXPECT_EQ(S_OK, p->GetData(&data));
        return data.str();
    }
    // Attributes read as name=value; in index order, e.g. Width='10' gives "Width=10;". Each one
    // is checked against the text the document keeps, as Tag does.
    std::wstring Attributes() const
    {
        int count = 0;
        EXPECT_EQ(S_OK, p->GetAttributeCount(&count));
        std::wstring all;
        for (int i = 0; i < count; ++i) {
            CString name, value;
            EXPECT_EQ(S_OK, p->GetAttribute(i, &name, &value));
            LPCWSTR keptName = nullptr, keptValue = nullptr;
            EXPECT_EQ(S_OK, p->GetAttributeText(i, &keptName, &keptValue));
            EXPECT_EQ(name.str(), keptName ? keptName : L"(null)");
            EXPECT_EQ(value.str(), keptValue ? keptValue : L"(null)");
            all += name.str() + L"=" + value.str() + L";";
        }
        return all;
    }
};

// With no document, an empty Node comes back and the failed expectation is recorded.
Node RootOf(const CQTKMarkupParser& parser)
{
    IQTKMarkupXmlNode* root = nullptr;
    EXPECT_TRUE(parser.GetDocument() != nullptr);
    if (parser.GetDocument()) {
        EXPECT_EQ(S_OK, parser.GetDocument()->GetDocumentElement(&root));
    }
    return Node(root);
}

// Each "<Border>" is eight characters long, so the k-th opening tag starts at column 8(k-1)+1;
// e.g. the third starts at column 17.
std::wstring Nested(int depth)
{
    std::wstring text;
    for (int i = 0; i < depth; ++i)
        text += L"<Border>";
    for (int i = 0; i < depth; ++i)
        text += L"</Border>";
    return text;
}
}  // namespace

TEST(MarkupReader, LeadingMarkAndWhiteSpace)
{
    // Leading white space and a U+FEFF mark are skipped before the first '<'. Anything else in
    // front, or no content at all, is refused.
    struct Case { std::wstring text; BOOL loads; } cases[] = {
        {L"<Page/>", TRUE},
        {L"  \r\n\t <Page/>", TRUE},
        {L"\xFEFF<Page/>", TRUE},
        {L"\xFEFF \n <Page/>", TRUE},
        {L"<?xml version=\"1.0\" encoding=\"utf-8\"?><Page/>", TRUE},   // read as UTF-16 whatever it names
        {L"<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n<Page/>", TRUE},
        {L"Page/>", FALSE},
        {L"  x<Page/>", FALSE},
        {L"", FALSE},
        {L"\xFEFF", FALSE},
    };
    for (const Case& c : cases) {
        CQTKMarkupParser parser;
        // The text's size identifies the failing case, since the wide text itself is not printed.
        EXPECT_EQ(c.loads, LoadWide(parser, c.text)) << c.text.size();
        if (!c.loads) {
            // Not markup at all: nothing recorded, so the caller shows no error text.
            EXPECT_EQ(S_OK, parser.GetErrorCode());
            EXPECT_STREQ(L"No Error", parser.GetErrorText());
            EXPECT_EQ(nullptr, parser.GetDocument());
        }
    }
}

TEST(MarkupReader, TreeKeepsNamesOrderTextAndSiblings)
{
    CQTKMarkupParser parser;
    // Character references in attribute values are resolved, so 'a&amp;b&#65;' reads back as
    // "a&bA" below.
    ASSERT_TRUE(LoadWide(parser,
        L"<Page xmlns='urn:p' Width='10' xmlns:x='urn:x' x:Name='a&amp;b&#65;'>\n"
        L"  <x:Item Tag='1'/>text&lt;more<![CDATA[<raw>]]><!--c--><Item/>  </Page>"))
        << static_cast<LPCWSTR>(parser.GetErrorText());
    Node root = RootOf(parser);
    EXPECT_EQ(QTKXmlNodeElement, root.Type());
    EXPECT_EQ(L"Page", root.Tag());
    // Namespace declarations stay in the attribute list in document order, and prefixed names keep
    // their prefix.
    EXPECT_EQ(L"xmlns=urn:p;Width=10;xmlns:x=urn:x;x:Name=a&bA;", root.Attributes());
    // Seven children: leading white space, x:Item, the merged text, the CDATA section, the
    // comment, Item, and trailing white space.
    ASSERT_EQ(7, root.ChildCount());
    Node ws = root.Child(0);
    EXPECT_EQ(QTKXmlNodeText, ws.Type());
    EXPECT_EQ(L"\n  ", ws.Data());   // white-space-only text is kept
    // Each flag starts at the opposite of its expected value, so a call that writes nothing fails
    // the check.
    BOOL before = TRUE, after = FALSE;
    EXPECT_EQ(S_OK, ws.p->HasPreviousSibling(&before));
    EXPECT_EQ(S_OK, ws.p->HasNextSibling(&after));
    EXPECT_FALSE(before);
    EXPECT_TRUE(after);
    EXPECT_EQ(L"x:Item", root.Child(1).Tag());
    Node text = root.Child(2);
    EXPECT_EQ(L"text<more", text.Data());   // adjacent character data is one node
    Node cdata = root.Child(3);
    EXPECT_EQ(QTKXmlNodeCData, cdata.Type());
    EXPECT_EQ(L"<raw>", cdata.Data());
    EXPECT_EQ(QTKXmlNodeOther, root.Child(4).Type());   // the comment counts as a sibling
    Node last = root.Child(6);
    EXPECT_EQ(L"  ", last.Data());
    EXPECT_EQ(S_OK, last.p->HasNextSibling(&after));
    EXPECT_FALSE(after);
    IQTKMarkupXmlNode* parent = nullptr;
    EXPECT_EQ(S_OK, last.p->GetParent(&parent));
    Node parentNode(parent);
    EXPECT_EQ(L"Page", parentNode.Tag());
    // The root has no parent: the call returns S_FALSE and sets the out pointer to null. The
    // pointer still held the value that parentNode now owns.
    EXPECT_EQ(S_FALSE, root.p->GetParent(&parent));
    EXPECT_EQ(nullptr, parent);
}

TEST(MarkupReader, NodesOutliveTheParser)
{
    IQTKMarkupXmlNode* kept = nullptr;
    {
        CQTKMarkupParser parser;
        ASSERT_TRUE(LoadWide(parser, L"<Page><Border Tag='kept'/></Page>"));
        Node root = RootOf(parser);
        // kept holds its own reference from GetChild, which outlives both the Node wrapper and the
        // parser when this block ends.
        EXPECT_EQ(S_OK, root.p->GetChild(0, &kept));
    }
    // Kept as an object's source node: through IUnknown, after the parser is gone.
    IUnknown* unknown = nullptr;
    // A successful QueryInterface adds a reference, which is released through unknown at the end.
    ASSERT_EQ(S_OK, kept->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)));
    // Starting from a non-null value shows that the refused query clears the out pointer.
    void* other = reinterpret_cast<void*>(1);
    EXPECT_EQ(E_NOINTERFACE, kept->QueryInterface(IID_IDispatch, &other));
    EXPECT_EQ(nullptr, other);
    // From here node owns kept's original reference and releases it when the test ends.
    Node node(kept);
    EXPECT_EQ(L"Border", node.Tag());
    EXPECT_EQ(L"Tag=kept;", node.Attributes());
    // The element has one attribute, so index 1 is out of range. Both outputs start as "x" to show
    // that the failed call nulls them.
    LPCWSTR name = L"x", value = L"x";
    EXPECT_EQ(E_INVALIDARG, kept->GetAttributeText(1, &name, &value));
    EXPECT_EQ(nullptr, name);
    EXPECT_EQ(nullptr, value);
    // A null name pointer is refused with E_POINTER.
    EXPECT_EQ(E_POINTER, kept->GetAttributeText(0, nullptr, &value));
    unknown->Release();
}

TEST(MarkupReader, UndeclaredXIsRepairedOnce)
{
    // The declaration is added once, ahead of the root's own attributes, even when only a child
    // uses the prefix.
    struct Case { std::wstring text; std::wstring rootAttributes; } cases[] = {
        {L"<Page x:Name='p'/>", L"xmlns:x=http://schemas.microsoft.com/winfx/2006/xaml;x:Name=p;"},
        {L"<?xml version='1.0'?>\n<Page Width='3'><Border x:Name='b'/></Page>",
         L"xmlns:x=http://schemas.microsoft.com/winfx/2006/xaml;Width=3;"},
        {L"<x:Page/>", L"xmlns:x=http://schemas.microsoft.com/winfx/2006/xaml;"},
    };
    for (const Case& c : cases) {
        CQTKMarkupParser parser;
        ASSERT_TRUE(LoadWide(parser, c.text)) << static_cast<LPCWSTR>(parser.GetErrorText());
        EXPECT_EQ(c.rootAttributes, RootOf(parser).Attributes());
    }
    // The same repair for a caller's UTF-8 stream.
    CQTKMarkupParser parser;
    // The stream is UTF-8 with a mark, and the two-byte character in the attribute comes back as a
    // single UTF-16 character.
    ASSERT_TRUE(LoadBytes(parser, "\xEF\xBB\xBF<Page x:Name=\"\xC3\xA9\"/>"));
    EXPECT_EQ(L"xmlns:x=http://schemas.microsoft.com/winfx/2006/xaml;x:Name=\x00E9;", RootOf(parser).Attributes());

    // Another prefix is not repaired; a repaired text that is still broken reports its own error.
    CQTKMarkupParser other;
    // Only x is declared automatically. y stays undeclared, and the error text carries the code,
    // the reason, line:column and the source line.
    EXPECT_FALSE(LoadWide(other, L"<Page y:Name='p'/>"));
    EXPECT_EQ(QTKXmlErrorUndeclaredPrefix, other.GetErrorCode());
    EXPECT_STREQ(L"XML Error [0xC00CE01D] 'Reference to undeclared namespace prefix: 'y'.' at 1:1 '<Page y:Name='p'/>'",
                 other.GetErrorText());
    CQTKMarkupParser broken;
    EXPECT_FALSE(LoadWide(broken, L"<Page x:Name='p'><y:Item/></Page>"));
    EXPECT_EQ(QTKXmlErrorUndeclaredPrefix, broken.GetErrorCode());
    EXPECT_NE(std::wstring::npos, broken.GetErrorReason().str().find(L"'y'"));
    // The reported source is the text after the repair, so it contains the added declaration
    // rather than exactly what the caller passed.
    EXPECT_NE(std::wstring::npos, broken.GetErrorSource().str().find(L"xmlns:x="));   // the repaired text
}

TEST(MarkupReader, ErrorRecordAndText)
{
    CQTKMarkupParser parser;
    EXPECT_FALSE(LoadWide(parser, L"<Page>\r\n  <Border></Page>"));
    EXPECT_EQ(static_cast<HRESULT>(0xC00CE107u), parser.GetErrorCode());   // mismatched tag
    EXPECT_EQ(2, parser.GetErrorLine());
    EXPECT_EQ(13, parser.GetErrorColumn());   // counted from 1
    EXPECT_STREQ(L"XML Error [0xC00CE107] 'mismatched tag' at 2:13 '  <Border></Page>'", parser.GetErrorText());

    // A bare code: its text, no position.
    parser.SetErrorCode(E_OUTOFMEMORY);
    EXPECT_FALSE(parser.HasParseDetails());
    EXPECT_EQ(0, parser.GetErrorLine());
    EXPECT_FALSE(parser.GetErrorText().IsEmpty());
    EXPECT_EQ(std::wstring::npos, parser.GetErrorText().str().find(L"XML Error"));
    // S_FALSE counts as no error, so the text falls back to "No Error".
    parser.SetErrorCode(S_FALSE);
    EXPECT_STREQ(L"No Error", parser.GetErrorText());

    // A second load drops the first error.
    EXPECT_TRUE(LoadWide(parser, L"<Page/>"));
    EXPECT_EQ(S_OK, parser.GetErrorCode());
}

namespace
{
// A stream that never ends and claims a huge size: counts what it handed out.
class EndlessStream : public IStream
{
public:
    // Bytes handed out so far, summed over all Read calls.
    ULONG64 handedOut = 0;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override { *out = nullptr; return E_NOINTERFACE; }
    // Fixed counts and no deletion: the stream lives on the test's stack, so any AddRef and
    // Release the parser makes never frees it.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE Read(void* pv, ULONG cb, ULONG* read) override
    {
        BYTE* out = static_cast<BYTE*>(pv);
        for (ULONG i = 0; i < cb; ++i)
            out[i] = (handedOut + i) == 0 ? '<' : 'a';
        handedOut += cb;
        // Every request is filled completely, so a reader never sees the end of the stream.
        if (read)
            *read = cb;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Write(const void*, ULONG, ULONG*) override { return E_NOTIMPL; }
    // Seek reports success without moving anything.
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Revert() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Stat(STATSTG* stat, DWORD) override
    {
        memset(stat, 0, sizeof(*stat));
        // The reported size lies far past the maximum; the count checked in the test shows how
        // much the reader actually pulls.
        stat->cbSize.QuadPart = 0x7FFFFFFFFFFFFFFFull;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Clone(IStream**) override { return E_NOTIMPL; }
};
}  // namespace

TEST(MarkupReader, SizeLimitRefusesBeforeParsing)
{
    // Several MiB of attribute value within the maximum loads.
    CQTKMarkupParser parser;
    // Three mebi wide characters are twice that in UTF-16 bytes, and the test expects this to stay
    // within the maximum and load.
    std::wstring big = L"<Page Tag='" + std::wstring(3 * 1024 * 1024, L'a') + L"'/>";
    EXPECT_TRUE(LoadWide(parser, big));
    EXPECT_EQ(L"Tag=" + std::wstring(3 * 1024 * 1024, L'a') + L";", RootOf(parser).Attributes());

    // A stream that never ends and reports a huge size: refused once past the maximum; what was
    // read (and so held) stays within the maximum and one block.
    EndlessStream endless;
    EXPECT_FALSE(parser.LoadStream(&endless));
    EXPECT_EQ(QTKXmlErrorTooLarge, parser.GetErrorCode());
    // Reading must stop soon after the maximum is passed: at most QTKXmlMaxInputBytes plus 131072
    // bytes may be handed out.
    EXPECT_LE(endless.handedOut, QTKXmlMaxInputBytes + 64 * 1024 * 2);

    // Half the maximum in wide characters is the whole maximum in UTF-16 bytes, and the tag text
    // around it pushes the total past, so this text is refused.
    std::wstring huge = L"<Page Tag='" + std::wstring(QTKXmlMaxInputBytes / 2, L'a') + L"'/>";
    EXPECT_FALSE(LoadWide(parser, huge));
    EXPECT_EQ(QTKXmlErrorTooLarge, parser.GetErrorCode());
    // This refusal carries an error text, unlike the not-markup cases, which record nothing.
    EXPECT_NE(L'\0', parser.GetErrorText()[0]);
}

TEST(MarkupReader, NestingLimit)
{
    CQTKMarkupParser parser;
    // Exactly the maximum depth loads, and one level more fails.
    EXPECT_TRUE(LoadWide(parser, Nested(QTKXmlMaxNestingDepth)));
    EXPECT_FALSE(LoadWide(parser, Nested(QTKXmlMaxNestingDepth + 1)));
    EXPECT_EQ(QTKXmlErrorTooDeep, parser.GetErrorCode());
    EXPECT_EQ(1, parser.GetErrorLine());
    // With a limit of N, the extra opening tag follows N eight-character tags, so it starts at
    // column 8N+1.
    EXPECT_EQ(QTKXmlMaxNestingDepth * 8 + 1, parser.GetErrorColumn());   // the first element past the limit
    // A far deeper document reports the same column, so the error is placed at the first element
    // past the limit.
    EXPECT_FALSE(LoadWide(parser, Nested(100000)));
    EXPECT_EQ(QTKXmlErrorTooDeep, parser.GetErrorCode());
    EXPECT_EQ(QTKXmlMaxNestingDepth * 8 + 1, parser.GetErrorColumn());
    EXPECT_EQ(0u, parser.GetErrorText().str().find(L"XML Error [0xC00CE1F1] "));

    // Caller streams with and without a byte-order mark count the same columns.
    std::wstring nested = Nested(QTKXmlMaxNestingDepth + 1);
    // The text is plain ASCII, so narrowing each character gives valid UTF-8.
    std::string utf8(nested.begin(), nested.end());
    // An FF FE mark followed by the raw wchar_t bytes: little-endian UTF-16, as wchar_t is laid
    // out on Windows.
    std::string utf16("\xFF\xFE", 2);
    utf16.append(reinterpret_cast<const char*>(nested.data()), nested.size() * sizeof(wchar_t));
    // Byte-order marks take no column, so all three encodings report the same position as the wide
    // text.
    for (const std::string& bytes : {utf8, "\xEF\xBB\xBF" + utf8, utf16}) {
        EXPECT_FALSE(LoadBytes(parser, bytes));
        EXPECT_EQ(QTKXmlErrorTooDeep, parser.GetErrorCode());
        EXPECT_EQ(QTKXmlMaxNestingDepth * 8 + 1, parser.GetErrorColumn()) << bytes.size();
    }
}

TEST(MarkupReader, WideDocumentsLoad)
{
    std::wstring attributes = L"<Page";
    // 100000 attributes a0 to a99999 on one element must load and be counted exactly; the same
    // holds for 100000 siblings below.
    for (int i = 0; i < 100000; ++i)
        attributes += L" a" + std::to_wstring(i) + L"='1'";
    attributes += L"/>";
    CQTKMarkupParser parser;
    ASSERT_TRUE(LoadWide(parser, attributes));
    int count = 0;
    EXPECT_EQ(S_OK, RootOf(parser).p->GetAttributeCount(&count));
    EXPECT_EQ(100000, count);

    std::wstring siblings = L"<Page>";
    for (int i = 0; i < 100000; ++i)
        siblings += L"<Item/>";
    siblings += L"</Page>";
    // Loading again with the same parser replaces the earlier document, so RootOf now returns the
    // siblings' Page.
    ASSERT_TRUE(LoadWide(parser, siblings));
    EXPECT_EQ(100000, RootOf(parser).ChildCount());
}

// Each input must end in a reader error with a position (code, line and column from 1).
TEST(MarkupReader, HostileInputsAreReaderErrors)
{
    // Each case gives a label, the input bytes and the exact code expected. Codes built on
    // QTKXmlErrorExpatBase are used as offsets exactly as written.
    struct Case { const char* name; std::string bytes; bool wide; HRESULT code; };
    // Entities defined in terms of other entities multiply the text at each level. Any document
    // type declaration, internal or external, is refused with QTKXmlErrorDoctype, as the first
    // three cases show.
    std::string laughs = "<?xml version='1.0'?><!DOCTYPE lolz [<!ENTITY lol 'lol'>"
                         "<!ENTITY lol2 '&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;'>"
                         "<!ENTITY lol3 '&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;'>]><lolz>&lol3;</lolz>";
    const HRESULT expat = QTKXmlErrorExpatBase;
    Case cases[] = {
        {"billion laughs", laughs, false, QTKXmlErrorDoctype},
        {"external DTD", "<!DOCTYPE Page SYSTEM 'file:///c:/windows/win.ini'><Page/>", false, QTKXmlErrorDoctype},
        {"external parameter entity",
         "<!DOCTYPE Page [<!ENTITY % ext SYSTEM 'http://127.0.0.1/x.dtd'> %ext;]><Page/>", false, QTKXmlErrorDoctype},
        {"undefined entity", "<Page>&undefined;</Page>", false, expat + 11},
        {"NUL reference", "<Page>&#0;</Page>", false, expat + 14},
        {"surrogate reference", "<Page>&#xD800;</Page>", false, expat + 14},
        {"reference past Unicode", "<Page>&#x110000;</Page>", false, expat + 14},
        {"raw control character", std::string("<Page>\x01</Page>"), false, expat + 4},
        {"invalid UTF-8", "<Page>\xC3\x28</Page>", false, expat + 4},
        {"unknown encoding", "<?xml version='1.0' encoding='x-unknown-42'?><Page/>", false, expat + 18},
        {"truncated", "<Page><Border>", false, expat + 3},
        {"two roots", "<Page/><Page/>", false, expat + 9},
        {"text after root", "<Page/>tail", false, expat + 9},
        {"empty stream", "", false, expat + 3},
        {"lone byte-order mark", "\xEF\xBB\xBF", false, expat + 3},
        {"one byte", "<", false, expat + 5},
        {"malformed prefix", "<Page a:b:c='1'/>", false, QTKXmlErrorBadQualifiedName},
        {"empty namespace declaration", "<Page xmlns:p=''/>", false, QTKXmlErrorBadQualifiedName},
    };
    for (const Case& c : cases) {
        CQTKMarkupParser parser;
        // Every input arrives as raw bytes through a stream. An empty stream here is a reader
        // error with a position, whereas empty wide text records no error at all.
        EXPECT_FALSE(LoadBytes(parser, c.bytes)) << c.name;
        EXPECT_EQ(c.code, parser.GetErrorCode()) << c.name << ": " << static_cast<const wchar_t*>(parser.GetErrorText());
        EXPECT_TRUE(parser.HasParseDetails()) << c.name;
        EXPECT_GE(parser.GetErrorLine(), 1) << c.name;
        EXPECT_GE(parser.GetErrorColumn(), 1) << c.name;
        EXPECT_EQ(0u, parser.GetErrorText().str().find(L"XML Error [0x")) << c.name;
        // A failed load leaves no document, whatever stage failed.
        EXPECT_EQ(nullptr, parser.GetDocument()) << c.name;
    }
    // The same refusal of a DTD through text; and a lone surrogate in wide text.
    struct WideCase { std::wstring text; HRESULT code; } wide[] = {
        {std::wstring(laughs.begin(), laughs.end()), QTKXmlErrorDoctype},
        {std::wstring(L"<Page Tag='a") + wchar_t(0xD800) + L"b'/>", expat + 4},
        {std::wstring(L"<Page>") + wchar_t(0xDC00) + L"</Page>", expat + 4},
        {L"<Page>", expat + 3},
    };
    // The same DTD refusal through wide text, then lone high and low surrogates and an unclosed
    // root.
    for (const WideCase& c : wide) {
        CQTKMarkupParser parser;
        EXPECT_FALSE(LoadWide(parser, c.text)) << c.text.size();
        EXPECT_EQ(c.code, parser.GetErrorCode()) << static_cast<const wchar_t*>(parser.GetErrorText());
        EXPECT_GE(parser.GetErrorColumn(), 1);
    }
}

// Mutants of small sample documents, with a fixed seed: each loads or fails with an error text
// (no text only when the mutant no longer begins with '<').
TEST(MarkupReader, RandomizedCorruption)
{
    const std::wstring corpus[] = {
        L"<Page xmlns='urn:p' xmlns:x='urn:x' x:Name='root'>\n  <Border BorderThickness='1' Padding='2,3'>\n"
        L"    <TextBlock>Hello &amp; welcome</TextBlock>\n  </Border>\n</Page>",
        L"<?xml version='1.0' encoding='utf-8'?>\n<StackPanel Orientation='Horizontal'><!-- c -->"
        L"<Rectangle Width='10' Height='10' Fill='#FF0000'/><![CDATA[x < y]]></StackPanel>",
        L"<Grid><Grid.ColumnDefinitions><ColumnDefinition Width='*'/></Grid.ColumnDefinitions>"
        L"<Button Content='{StaticResource Key}' x:Name='b'/></Grid>",
    };
    // A fixed seed makes the 600 mutants the same on every run, so any failure can be reproduced.
    std::mt19937 random(20261212u);
    // The pieces favour markup punctuation, plus a non-ASCII letter and a lone surrogate. The size
    // minus one below keeps the terminating NUL out of the choices.
    const wchar_t pieces[] = L"<>/='\"&;:!?[]x \n\x00E9\xD800";
    int loaded = 0, failed = 0;
    for (int round = 0; round < 600; ++round) {
        std::wstring text = corpus[round % 3];
        // One to four edits per mutant, each an erase, insert, replace or duplicate.
        int edits = 1 + static_cast<int>(random() % 4);
        // Editing stops once the text is empty, because the position below needs a nonzero size.
        for (int e = 0; e < edits && !text.empty(); ++e) {
            size_t at = random() % text.size();
            switch (random() % 4) {
            // erase stops at the end of the text, so 1 to 8 characters go, fewer near the end.
            case 0: text.erase(at, 1 + random() % 8); break;
            case 1: text.insert(at, 1, pieces[random() % (sizeof(pieces) / sizeof(pieces[0]) - 1)]); break;
            case 2: text[at] = pieces[random() % (sizeof(pieces) / sizeof(pieces[0]) - 1)]; break;
            // Copies up to 19 characters from a random start to the edit point; substr stops at
            // the end of the text.
            default: text.insert(at, text.substr(random() % text.size(), random() % 20)); break;
            }
        }
        CQTKMarkupParser parser;
        if (LoadWide(parser, text)) {
            ++loaded;
            // Any successful load must leave an element as the document's root.
            EXPECT_EQ(QTKXmlNodeElement, RootOf(parser).Type());
            continue;
        }
        ++failed;
        // A failure without a recorded code is allowed only when the mutant, after marks and white
        // space, does not start with '<'.
        if (parser.GetErrorCode() == S_OK) {
            size_t first = text.find_first_not_of(L"\xFEFF \t\r\n");
            EXPECT_TRUE(first == std::wstring::npos || text[first] != L'<') << text;
        } else {
            EXPECT_EQ(0u, parser.GetErrorText().str().find(L"XML Error [0x")) << text;
        }
        // The same bytes as a caller's UTF-16 stream.
        std::string bytes("\xFF\xFE", 2);
        bytes.append(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
        CQTKMarkupParser streamParser;
        if (!LoadBytes(streamParser, bytes)) {
            EXPECT_LT(streamParser.GetErrorCode(), 0);
            EXPECT_FALSE(streamParser.GetErrorText().IsEmpty());
        }
    }
    // The pass really exercised both outcomes.
    EXPECT_GT(loaded, 20);
    EXPECT_GT(failed, 200);
}
