/*
 * Supplies the markup types and helpers the markup tests share. TestNode and TestOther append
 * every property change to one process-wide ChangeLog, which Describe turns into text. TestBox is
 * a framework element with a Background brush: it keeps its content children, stacks them all in
 * its full rect, fills itself with the brush and logs each Background change. BuildMarkupText and
 * RenderMarkupText turn markup text into trees and pixels, and SaveMarkupCanvas writes a canvas as
 * a PNG. The toolkit must be started and the types registered before markup names them; the global
 * environment does this before the first test, and the build helpers repeat it, which does no
 * harm.
 */
#include "markup_test_support.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>

#include "toolkit/base/application.h"
#include "toolkit/images/markup_seams.h"
#include "toolkit/markup/core/brushes.h"
#include "toolkit/markup/core/drawing_context.h"
#include "toolkit/markup/core/markup_builder.h"
#include "toolkit/markup/core/markup_context.h"
#include "toolkit/markup/core/markup_parser.h"

IMPLEMENT_MARKUP_CLASS_WITH_PROPERTIES(TestNode, CQTKMarkupObject, L"TestNode")
IMPLEMENT_MARKUP_CLASS(TestLeaf, TestNode, L"TestLeaf")
IMPLEMENT_MARKUP_CLASS(TestOther, CQTKMarkupObject, L"TestOther")

CQTKMarkupDependencyProperty* TestNode::m_pLevelProperty = nullptr;
CQTKMarkupDependencyProperty* TestNode::m_pTitleProperty = nullptr;

// Level is an int that defaults to 7 and is inherited down the tree; Title is a string registered
// without metadata.
void TestNode::RegisterProperties()
{
    m_pLevelProperty = CQTKMarkupDependencyProperty::RegisterProperty(
        L"Level", CQTKMarkupInt::GetClassType(), GetClassType(),
        new CQTKMarkupPropertyMetadata(new CQTKMarkupInt(7), CQTKMarkupPropertyMetadata::Inherits));
    m_pTitleProperty =
        CQTKMarkupDependencyProperty::RegisterProperty(L"Title", CQTKMarkupString::GetClassType(), GetClassType());
}

namespace
{
// Each child drops its parent link before it is released, and the vector is emptied, so no entry
// is left pointing at a released object.
template <class Vector>
void ReleaseChildren(Vector& children)
{
    for (CQTKMarkupObject* child : children) {
        child->SetLogicalParent(nullptr);
        child->Release();
    }
    children.clear();
}

void Record(const std::wstring& who, CQTKMarkupDependencyProperty* property, CQTKMarkupObject* oldValue,
            CQTKMarkupObject* newValue)
{
    // A null property is logged as "?". Values that are not ints are logged as -1, so a change to
    // Title records -1->-1.
    ChangeLog().push_back({who, property ? property->m_lpszName : L"?", IntOf(oldValue), IntOf(newValue)});
}
}  // namespace

TestNode::~TestNode()
{
    ReleaseChildren(m_children);
}

void TestNode::AddChild(CQTKMarkupObject* child)
{
    // Takes over the caller's reference without adding one; the destructor's release balances it.
    child->SetLogicalParent(this);
    m_children.push_back(child);
}

void TestNode::OnPropertyValueChanged(CQTKMarkupDependencyProperty* property, CQTKMarkupObject* oldValue,
                                      CQTKMarkupObject* newValue)
{
    // The base handler runs first, then the change is logged under this node's label.
    CQTKMarkupObject::OnPropertyValueChanged(property, oldValue, newValue);
    Record(m_label, property, oldValue, newValue);
}

TestOther::~TestOther()
{
    ReleaseChildren(m_children);
}

void TestOther::AddChild(CQTKMarkupObject* child)
{
    child->SetLogicalParent(this);
    m_children.push_back(child);
}

void TestOther::OnPropertyValueChanged(CQTKMarkupDependencyProperty* property, CQTKMarkupObject* oldValue,
                                       CQTKMarkupObject* newValue)
{
    // Unlike TestNode, this does not call the base handler; it only logs.
    Record(m_label, property, oldValue, newValue);
}

std::vector<ChangeRecord>& ChangeLog()
{
    // Built on first use and kept for the whole process, so entries pile up across calls until
    // someone clears the vector.
    static std::vector<ChangeRecord> log;
    return log;
}

std::string Describe(const std::vector<ChangeRecord>& log)
{
    // Each record becomes "who.property old->new; ", for example "a.Level 7->8; ".
    std::string text;
    for (const ChangeRecord& r : log) {
        text += std::string(r.who.begin(), r.who.end()) + "." + std::string(r.property.begin(), r.property.end()) +
                " " + std::to_string(r.oldValue) + "->" + std::to_string(r.newValue) + "; ";
    }
    return text;
}

int IntOf(CQTKMarkupObject* value)
{
    CQTKMarkupInt* number = MarkupTypeCast<CQTKMarkupInt>(value);
    // Gives -1 for null or for any value that is not an int, so -1 cannot be told apart from a
    // stored -1.
    return number ? number->m_nValue : -1;
}

void EnsureMarkupToolkit()
{
    // The static initializer starts the application services only on the first call; later calls
    // just check the result again.
    static bool started = StartApplicationServices(0) != FALSE;
    ASSERT_TRUE(started);
}

namespace
{
// Every test of this executable works on the one registry of the process: it is started before
// the first test and never retired (retirement scenarios run in child processes).
class MarkupEnvironment : public ::testing::Environment
{
public:
    // Runs once before the first test of the executable.
    void SetUp() override
    {
        EnsureMarkupToolkit();
        TestNode::RegisterTypeOnce();
        TestLeaf::RegisterTypeOnce();
        TestOther::RegisterTypeOnce();
        TestBox::RegisterTypeOnce();
    }
};
::testing::Environment* const g_environment = ::testing::AddGlobalTestEnvironment(new MarkupEnvironment);
}  // namespace

// ---------------------------------------------------------------------------------------------
// Markup text to trees and pixels

IMPLEMENT_MARKUP_CLASS_WITH_PROPERTIES(TestBox, CQTKMarkupFrameworkElement, L"TestBox")

CQTKMarkupDependencyProperty* TestBox::m_pBackgroundProperty = nullptr;

void TestBox::RegisterProperties()
{
    // A brush property with no default value, marked AffectsRender.
    m_pBackgroundProperty = CQTKMarkupDependencyProperty::RegisterProperty(
        L"Background", CQTKMarkupBrush::GetClassType(), GetClassType(),
        new CQTKMarkupPropertyMetadata(nullptr, CQTKMarkupPropertyMetadata::AffectsRender));
}

TestBox::~TestBox()
{
    // Releases the reference that SetContentObject added for each child, after detaching it.
    for (CQTKMarkupUIElement* child : m_children) {
        child->SetLogicalParent(nullptr);
        child->Release();
    }
}

void TestBox::SetContentObject(CQTKMarkupBuilder* builder, CQTKMarkupObject* content)
{
    // Text content is only recorded; it adds no child.
    if (CQTKMarkupString* text = MarkupTypeCast<CQTKMarkupString>(content)) {
        m_texts.push_back(text->GetText());
        return;
    }
    if (CQTKMarkupUIElement* child = MarkupTypeCast<CQTKMarkupUIElement>(content)) {
        child->AddRef();
        child->SetLogicalParent(this);
        m_children.push_back(child);
        // A child is logged as "<tag>", or "<>" when it has no tag text.
        m_texts.push_back(std::wstring(L"<") + (child->GetTagText() ? child->GetTagText() : L"") + L">");
        return;
    }
    // Any other content goes to the framework element's own handling.
    CQTKMarkupFrameworkElement::SetContentObject(builder, content);
}

CQTKMarkupVisual* TestBox::GetVisualChild(int index)
{
    // Indices outside the child list give null rather than failing.
    return index >= 0 && index < static_cast<int>(m_children.size()) ? m_children[static_cast<size_t>(index)] : nullptr;
}

SIZE TestBox::MeasureOverride(CQTKMarkupDrawingContext* dc, int width, int height)
{
    // The desired size is the largest child size on each axis, because all children share one
    // rect; children of 10x5 and 3x8 give 10x8.
    SIZE size = {0, 0};
    for (CQTKMarkupUIElement* child : m_children) {
        child->MeasureDesiredSize(dc, width, height);
        size.cx = std::max(size.cx, child->GetDesiredSize().cx);
        size.cy = std::max(size.cy, child->GetDesiredSize().cy);
    }
    return size;
}

SIZE TestBox::ArrangeOverride(int width, int height)
{
    // Every child is arranged in the full rect from the origin, and the box takes all the space it
    // is offered.
    for (CQTKMarkupUIElement* child : m_children)
        child->ArrangeInRect(RECT{0, 0, width, height});
    return SIZE{width, height};
}

void TestBox::OnRender(CQTKMarkupDrawingContext* dc)
{
    // Fills the box's own render size; without a brush it draws nothing.
    if (CQTKMarkupBrush* brush = GetBackground())
        dc->FillRectangle(RECT{0, 0, m_szRender.cx, m_szRender.cy}, brush);
}

void TestBox::OnPropertyValueChanged(CQTKMarkupDependencyProperty* property, CQTKMarkupObject* oldValue,
                                     CQTKMarkupObject* newValue)
{
    CQTKMarkupFrameworkElement::OnPropertyValueChanged(property, oldValue, newValue);
    if (property == m_pBackgroundProperty)
        m_backgroundLog.push_back(BrushWord(oldValue) + L"->" + BrushWord(newValue));
}

CQTKMarkupBrush* TestBox::GetBackground()
{
    return MarkupTypeCast<CQTKMarkupBrush>(GetPropertyValue(m_pBackgroundProperty));
}

std::wstring BrushWord(CQTKMarkupObject* brush)
{
    // Gives "null" for no value and "?" for a brush that is not solid. RGB(1,2,3) comes out as
    // "#010203".
    CQTKMarkupSolidColorBrush* solid = MarkupTypeCast<CQTKMarkupSolidColorBrush>(brush);
    if (!solid)
        return brush ? L"?" : L"null";
    const COLORREF c = solid->GetColor();
    wchar_t word[16];
    swprintf(word, 16, L"#%02X%02X%02X", GetRValue(c), GetGValue(c), GetBValue(c));
    return word;
}

void RegisterMarkupTestTypes()
{
    EnsureMarkupToolkit();
    TestBox::RegisterTypeOnce();
}

CQTKMarkupContext* NewMarkupTestContext()
{
    RegisterMarkupTestTypes();
    return new CQTKMarkupContext();
}

CQTKMarkupObject* BuildMarkupText(CQTKMarkupContext* context, LPCWSTR text, std::wstring* error)
{
    RegisterMarkupTestTypes();
    // Without a caller's context, one is made here and released once the build is done; the caller
    // owns the root that is returned.
    CQTKMarkupContext* own = context ? nullptr : new CQTKMarkupContext();
    CQTKMarkupObject* root = nullptr;
    {
        CQTKMarkupParser parser;
        parser.LoadText(text, text + ::wcslen(text));
        CQTKMarkupBuilder builder(context ? context : own);
        root = builder.Build(&parser);
        // The builder's error text is copied only when the caller asks for it.
        if (error)
            *error = builder.GetErrorText().GetString();
    }
    if (own)
        own->Release();
    return root;
}

std::wstring MarkupBuildError(LPCWSTR text)
{
    std::wstring error;
    CQTKMarkupObject* root = BuildMarkupText(nullptr, text, &error);
    // Only the error text is wanted, so any tree that was built is released at once.
    if (root)
        root->Release();
    return error;
}

bool RenderMarkupText(LPCWSTR text, DibCanvas& canvas, bool gdiPlus)
{
    RegisterMarkupTestTypes();
    CQTKMarkupContext* context = CreateMarkupContext(nullptr, FALSE);
    context->SetGdiPlusEnabled(gdiPlus ? TRUE : FALSE);
    // The context reference is dropped right after parsing; false means the markup did not parse
    // and nothing was drawn.
    CQTKMarkupUIElement* root = ParseMarkupText(context, text);
    ReleaseMarkupContextReference(context);
    if (!root)
        return false;
    const RECT all = {0, 0, canvas.width(), canvas.height()};
    RenderMarkupElement(root, canvas.dc(), &all);
    ReleaseMarkupElement(root);
    return true;
}

namespace
{
void PutBigEndian32(std::vector<unsigned char>& out, uint32_t v)
{
    // Writes the most significant byte first, so 40 gives the bytes 00 00 00 28.
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<unsigned char>(v >> shift));
}

void PutPngChunk(std::vector<unsigned char>& file, const char* type, const std::vector<unsigned char>& data)
{
    // The length counts only the data; the CRC covers the four type bytes and the data together.
    PutBigEndian32(file, static_cast<uint32_t>(data.size()));
    std::vector<unsigned char> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    file.insert(file.end(), body.begin(), body.end());
    PutBigEndian32(file, static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}
}  // namespace

void SaveMarkupCanvas(const DibCanvas& canvas, const wchar_t* name)
{
    std::vector<unsigned char> raw;
    for (int y = 0; y < canvas.height(); ++y) {
        // Every scanline starts with filter byte 0 and then holds three bytes per pixel, so a 40
        // by 40 canvas gives 40 × 121 = 4840 raw bytes.
        raw.push_back(0);
        for (int x = 0; x < canvas.width(); ++x) {
            const COLORREF c = canvas.At(x, y);
            raw.push_back(GetRValue(c));
            raw.push_back(GetGValue(c));
            raw.push_back(GetBValue(c));
        }
    }
    // compressBound gives the largest size compress can need; the buffer is then cut to the size
    // actually written. On failure nothing is saved.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<unsigned char> packed(packedSize);
    if (compress(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size())) != Z_OK)
        return;
    packed.resize(packedSize);
    std::vector<unsigned char> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<unsigned char> header;
    PutBigEndian32(header, static_cast<uint32_t>(canvas.width()));
    PutBigEndian32(header, static_cast<uint32_t>(canvas.height()));
    // Bit depth 8 and PNG colour type 2 (RGB), followed by compression, filter and interlace
    // method 0.
    header.insert(header.end(), {8, 2, 0, 0, 0});
    PutPngChunk(file, "IHDR", header);
    PutPngChunk(file, "IDAT", packed);
    PutPngChunk(file, "IEND", {});
    WCHAR self[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring path = self;
    // The file goes into an "artifacts" folder beside the test executable. A folder that already
    // exists is not an error here, and a file that cannot be created is skipped silently.
    path.erase(path.find_last_of(L"\\/") + 1);
    path += L"artifacts";
    ::CreateDirectoryW(path.c_str(), nullptr);
    path += L"\\";
    path += name;
    HANDLE out = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (out == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    ::WriteFile(out, file.data(), static_cast<DWORD>(file.size()), &written, nullptr);
    ::CloseHandle(out);
}
