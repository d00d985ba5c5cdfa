/*
 * Checks the stream and resource layer against the test program's own resources and against
 * temporary files. A location string goes through ParseStreamUrl into a StreamSource, and
 * OpenStreamSource turns that into a read-only IStream. ReadText then pulls the bytes back through
 * ReadStreamBytes and DecodeTextBytes, so each case compares plain text whatever the stored
 * encoding. CQTKResourceManager is checked on typed loads, string and menu lookups, its language
 * settings and which module is current while a toolbar loads. The ids used, such as 2101 and 2201,
 * must exist in the test program's resources.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "platform/toolbar.h"

#include <string>
#include <vector>

#include "platform/gdi.h"
#include "platform/window.h"
#include "toolkit/base/resource_manager.h"
#include "toolkit/base/stream_sources.h"
#include "toolkit/base/system_loader.h"
#include "toolkit/base/text_decoding.h"

namespace
{
// Expected decoded text of resource 2101; its non-ASCII characters make a byte-by-byte decode fail
// the comparison.
const wchar_t kUtf8Page[] = L"<Page Title=\"Caf\u00e9 \u03a9\"/>";
// Expected decoded text of resource 2201, shared by several tests; the non-ASCII character catches
// a wrong decode.
const wchar_t kUtf16Icon[] = L"<svg width=\"4\" height=\"4\">\u00fc</svg>";

// Full path of the running executable, built with exactly the length the call reports so nothing
// follows the last character.
std::wstring ProgramPath()
{
    wchar_t path[MAX_PATH];
    DWORD n = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    return std::wstring(path, n);
}

// Executable's folder without a trailing backslash, meaning everything before the last backslash
// of ProgramPath; for C:\a\t.exe this gives C:\a.
std::wstring ProgramFolder()
{
    std::wstring p = ProgramPath();
    return p.substr(0, p.find_last_of(L'\\'));
}

// Releases the held stream at scope end, so an ASSERT that returns early leaks nothing; tests pass
// &p as the out parameter.
struct StreamHolder
{
    IStream* p = nullptr;
    ~StreamHolder()
    {
        if (p)
            p->Release();
    }
};

// The whole stream decoded as text.
std::wstring ReadText(IStream* stream)
{
    BYTE* bytes = nullptr;
    ULONG length = 0;
    // Reads from offset 0 relative to the start with no practical size limit, so the whole stream
    // comes back in one buffer that must be freed with FreeCoTaskMemory.
    EXPECT_EQ(S_OK, ReadStreamBytes(stream, &bytes, &length, 0xFFFFFFFF, STREAM_SEEK_SET, 0));
    std::vector<WCHAR> out(length + 1);
    // One slot more than the byte count; capacity goes in as the buffer size and comes back as the
    // number of characters written, which sets the returned string's length.
    UINT capacity = length + 1;
    EXPECT_TRUE(DecodeTextBytes(bytes, length, out.data(), &capacity));
    FreeCoTaskMemory(bytes);
    return std::wstring(out.data(), capacity);
}

// Writes the given raw bytes to a file in the temp folder and deletes it on destruction;
// CREATE_ALWAYS replaces a leftover file of the same name.
class TempFile
{
public:
    TempFile(const wchar_t* name, const std::string& bytes)
    {
        wchar_t dir[MAX_PATH];
        ::GetTempPathW(MAX_PATH, dir);
        m_path = std::wstring(dir) + name;
        HANDLE h = ::CreateFileW(m_path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        // An empty string leaves a zero-byte file, which the fallback test relies on.
        if (!bytes.empty())
            ::WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        ::CloseHandle(h);
    }
    ~TempFile() { ::DeleteFileW(m_path.c_str()); }
    const std::wstring& path() const { return m_path; }

private:
    std::wstring m_path;
};

}  // namespace

TEST(StreamUrl, ResourceLocations)
{
    StreamSource src;
    // A bare name means the executable itself (kind 1), with the type taken from the extension;
    // the name points into the struct's own nameText buffer.
    ASSERT_EQ(S_OK, ParseStreamUrl(L"res://logo.png", &src, nullptr));
    EXPECT_EQ(1, src.kind);
    EXPECT_EQ(ProgramPath(), std::wstring(src.path));
    EXPECT_EQ(0, wcscmp(src.type, L"PNG"));
    EXPECT_EQ(src.nameText, src.name);
    EXPECT_EQ(0, wcscmp(src.name, L"logo.png"));

    // '.' also means the executable; a numeric name becomes an integer resource id, while the type
    // text is copied into typeText.
    ASSERT_EQ(S_OK, ParseStreamUrl(L"res://./PNG/101", &src, nullptr));
    EXPECT_EQ(ProgramPath(), std::wstring(src.path));
    EXPECT_EQ(src.typeText, src.type);
    EXPECT_EQ(0, wcscmp(src.type, L"PNG"));
    EXPECT_TRUE(IS_INTRESOURCE(src.name));
    EXPECT_EQ(101u, static_cast<unsigned>(reinterpret_cast<ULONG_PTR>(src.name)));

    HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
    wchar_t kernelPath[MAX_PATH];
    ::GetModuleFileNameW(kernel, kernelPath, MAX_PATH);
    wchar_t location[128];
    // '#' followed by hex is read as a module handle, here kernel32's, and the path becomes that
    // module's file name.
    wsprintfW(location, L"res://#%x/SVG/icon", static_cast<unsigned>(reinterpret_cast<ULONG_PTR>(kernel)));
    std::wstring text(location);
    ASSERT_EQ(S_OK, ParseStreamUrl(text.c_str(), &src, nullptr));
    EXPECT_EQ(std::wstring(kernelPath), std::wstring(src.path));
    EXPECT_EQ(0, wcscmp(src.type, L"SVG"));
    EXPECT_EQ(0, wcscmp(src.name, L"icon"));

    // A lone '#number' is an integer id; when the text carries no type, the third argument
    // supplies it.
    ASSERT_EQ(S_OK, ParseStreamUrl(L"res://#2101", &src, L"RT_XAML"));
    EXPECT_EQ(0, wcscmp(src.type, L"RT_XAML"));
    EXPECT_EQ(2101u, static_cast<unsigned>(reinterpret_cast<ULONG_PTR>(src.name)));

    // Malformed locations and the exact HRESULT each must give: a backslash in the name, a non-hex
    // character after '#', and an over-long type or name.
    struct Bad
    {
        const wchar_t* text;
        HRESULT hr;
    } bad[] = {
        {L"res://a\\b.png", static_cast<HRESULT>(0x80070003)},
        {L"res://#12x/PNG/1", static_cast<HRESULT>(0x800700A1)},
        {L"res://./ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZ/1", static_cast<HRESULT>(0x8007006F)},
        {L"res://ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZ.png", static_cast<HRESULT>(0x8007006F)},
    };
    for (const Bad& b : bad)
        EXPECT_EQ(b.hr, ParseStreamUrl(b.text, &src, nullptr)) << std::string(b.text, b.text + wcslen(b.text));
    // A null location gives E_POINTER.
    EXPECT_EQ(E_POINTER, ParseStreamUrl(nullptr, &src, nullptr));
}

TEST(StreamUrl, FileLocationsAreJoinedToTheProgramFolder)
{
    StreamSource src;
    ASSERT_EQ(S_OK, ParseStreamUrl(L"file://sub\\..\\data.txt", &src, nullptr));
    EXPECT_EQ(0, src.kind);
    EXPECT_EQ(ProgramFolder() + L"\\data.txt", std::wstring(src.path));
    // A path without a scheme is kept as given, with only its '.' segments removed.
    ASSERT_EQ(S_OK, ParseStreamUrl(L"C:\\x\\.\\y.txt", &src, nullptr));
    EXPECT_EQ(std::wstring(L"C:\\x\\y.txt"), std::wstring(src.path));
}

TEST(Streams, FilesInEachEncoding)
{
    struct Case
    {
        const wchar_t* name;
        std::string bytes;
        std::wstring text;
    } cases[] = {
        {L"qtk_utf8.txt", std::string("\xEF\xBB\xBF") + "caf\xC3\xA9", L"caf\u00e9"},
        {L"qtk_utf16.txt", std::string("\xFF\xFE" "h\0i\0", 6), L"hi"},
        {L"qtk_ansi.txt", std::string("plain text"), L"plain text"},
    };
    {
        // Each case writes raw bytes to a temp file: a byte-order mark then UTF-8, a UTF-16
        // little-endian mark then text (length given so the embedded zeros stay), and bare ASCII.
        for (const Case& c : cases) {
            TempFile file(c.name, c.bytes);
            StreamSource src;
            ASSERT_EQ(S_OK, ParseStreamUrl((L"file://" + file.path()).c_str(), &src, nullptr));
            StreamHolder stream;
            ASSERT_EQ(S_OK, OpenStreamSource(&src, &stream.p));
            EXPECT_EQ(c.text, ReadText(stream.p));
            ULONG written = 0;
            // File streams refuse changes: Write, SetSize and Commit each fail with the same
            // HRESULT, and Clone rejects a null out pointer.
            EXPECT_EQ(static_cast<HRESULT>(0x80070005), stream.p->Write("x", 1, &written));
            ULARGE_INTEGER size;
            size.QuadPart = 0;
            EXPECT_EQ(static_cast<HRESULT>(0x80070005), stream.p->SetSize(size));
            EXPECT_EQ(static_cast<HRESULT>(0x80070005), stream.p->Commit(0));
            EXPECT_EQ(E_POINTER, stream.p->Clone(nullptr));
        }
    }
    StreamHolder none;
    TempFile present(L"qtk_present.txt", "x");
    // A sibling of a real file in the same temp folder, so the folder exists and only the file is
    // absent.
    std::wstring missing = present.path().substr(0, present.path().find_last_of(L'\\')) + L"\\qtk_missing.txt";
    EXPECT_EQ(static_cast<HRESULT>(0x80070002), CreateFileStream(missing.c_str(), &none.p));
}

TEST(Streams, ResourcesInEachEncoding)
{
    struct Case
    {
        const wchar_t* location;
        std::wstring text;
    } cases[] = {
        {L"res://./RT_XAML/2101", kUtf8Page},
        {L"res://./RT_XAML/2102", L"<Grid Name=\"plain\"/>"},
        {L"res://./RT_SVG/2201", kUtf16Icon},
    };
    for (const Case& c : cases) {
        StreamSource src;
        ASSERT_EQ(S_OK, ParseStreamUrl(c.location, &src, nullptr));
        StreamHolder stream;
        ASSERT_EQ(S_OK, OpenStreamSource(&src, &stream.p));
        EXPECT_EQ(c.text, ReadText(stream.p));
    }

    // A name alone: the type comes from the extension.
    StreamSource logo;
    // logo.png resolves to type PNG by its extension.
    ASSERT_EQ(S_OK, ParseStreamUrl(L"res://logo.png", &logo, nullptr));
    StreamHolder logoStream;
    ASSERT_EQ(S_OK, OpenStreamSource(&logo, &logoStream.p));
    BYTE* bytes = nullptr;
    ULONG length = 0;
    // Reads at most 4 bytes starting 1 byte in from the start, so the resource's first byte is
    // skipped.
    ASSERT_EQ(S_OK, ReadStreamBytes(logoStream.p, &bytes, &length, 4, STREAM_SEEK_SET, 1));
    ASSERT_EQ(4u, length);
    EXPECT_EQ(0, memcmp(bytes, "PNG\r", 4));
    FreeCoTaskMemory(bytes);
    // Freeing a null pointer must be accepted without crashing.
    FreeCoTaskMemory(nullptr);

    // Without a type the module's resource types are searched for the name.
    StreamSource untyped;
    ASSERT_EQ(S_OK, ParseStreamUrl(L"res://./2201", &untyped, nullptr));
    // The parse filled in a type; clearing it makes OpenStreamSource search the module's resource
    // types for id 2201.
    untyped.type = nullptr;
    StreamHolder found;
    ASSERT_EQ(S_OK, OpenStreamSource(&untyped, &found.p));
    EXPECT_EQ(std::wstring(kUtf16Icon), ReadText(found.p));

    StreamHolder missing;
    // There is no resource 9999 of that type: E_FAIL, and the out pointer stays null.
    EXPECT_EQ(E_FAIL, CreateResourceStream(nullptr, MAKEINTRESOURCEW(9999), L"RT_SVG", FALSE, &missing.p));
    EXPECT_EQ(nullptr, missing.p);
    StreamSource bogus = {};
    // A kind value outside the known ones is rejected with E_INVALIDARG.
    bogus.kind = 7;
    EXPECT_EQ(E_INVALIDARG, OpenStreamSource(&bogus, &missing.p));
    EXPECT_EQ(E_POINTER, ReadStreamBytes(nullptr, &bytes, &length, 1, 0, 0));
}

// EXPECT_EXIT runs the block in a child process, so hiding the shell functions affects only that
// child, and the exit code carries the combined result. A zero-byte file must fail with its own
// HRESULT even on the fallback path.
TEST(Streams, WithoutTheShellStreamFunctions)
{
    // A fresh process, where the shell's stream functions are bound for the first time.
    EXPECT_EXIT(
        {
            QTKHideSystemFunctionForTests("SHCreateStreamOnFileW");
            QTKHideSystemFunctionForTests("SHCreateMemStream");
            bool ok = true;
            TempFile file(L"qtk_fallback.txt", std::string("\xEF\xBB\xBF") + "x\xC3\xA9");
            StreamHolder stream;
            ok = ok && CreateFileStream(file.path().c_str(), &stream.p) == S_OK && ReadText(stream.p) == L"x\u00e9";
            TempFile empty(L"qtk_fallback_empty.txt", std::string());
            StreamHolder none;
            ok = ok && CreateFileStream(empty.path().c_str(), &none.p) == static_cast<HRESULT>(0x800710D2);
            StreamHolder resource;
            ok = ok && CreateResourceStream(nullptr, MAKEINTRESOURCEW(2201), L"RT_SVG", FALSE, &resource.p) == S_OK &&
                 ReadText(resource.p) == kUtf16Icon;
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(Streams, ResourceStreamFormsGiveTheSameBytes)
{
    // Both the direct form (FALSE) and the copied form (TRUE) of a resource stream must give the
    // same decoded text.
    for (BOOL copy : {FALSE, TRUE}) {
        StreamHolder stream;
        ASSERT_EQ(S_OK, CreateResourceStream(nullptr, MAKEINTRESOURCEW(2201), L"RT_SVG", copy, &stream.p));
        EXPECT_EQ(std::wstring(kUtf16Icon), ReadText(stream.p));
    }
    // The copy lives in global memory, whose streams clone: the clone is read-only too.
    StreamHolder copied;
    ASSERT_EQ(S_OK, CreateResourceStream(nullptr, MAKEINTRESOURCEW(2201), L"RT_SVG", TRUE, &copied.p));
    StreamHolder clone;
    ASSERT_EQ(S_OK, copied.p->Clone(&clone.p));
    EXPECT_EQ(std::wstring(kUtf16Icon), ReadText(clone.p));
    ULONG written = 0;
    EXPECT_EQ(static_cast<HRESULT>(0x80070005), clone.p->Write("x", 1, &written));
    IStream* again = nullptr;
    // Asking the clone for ISequentialStream returns the same object pointer as its IStream.
    ASSERT_EQ(S_OK, clone.p->QueryInterface(IID_ISequentialStream, reinterpret_cast<void**>(&again)));
    EXPECT_EQ(static_cast<IStream*>(clone.p), again);
    again->Release();
}

TEST(ResourceManager, TypedTextsStringsAndLanguage)
{
    CQTKResourceManager manager;
    // A new manager reports 1033 before any language is set.
    EXPECT_EQ(1033, manager.GetLanguage());
    CString text;
    ASSERT_TRUE(manager.LoadXAML(&text, 2101));
    EXPECT_EQ(std::wstring(kUtf8Page), std::wstring(text.GetString()));
    ASSERT_TRUE(manager.LoadXAML(&text, 2102));
    EXPECT_EQ(std::wstring(L"<Grid Name=\"plain\"/>"), std::wstring(text.GetString()));
    ASSERT_TRUE(manager.LoadSVG(&text, 2201));
    EXPECT_EQ(std::wstring(kUtf16Icon), std::wstring(text.GetString()));
    CString unchanged(L"keep");
    // 2101 is not an SVG resource, so LoadSVG fails and leaves the string untouched.
    EXPECT_FALSE(manager.LoadSVG(&unchanged, 2101));
    EXPECT_EQ(std::wstring(L"keep"), std::wstring(unchanged.GetString()));

    EXPECT_TRUE(manager.LoadString(&text, 2301));
    EXPECT_EQ(std::wstring(L"Resource text"), std::wstring(text.GetString()));
    BOOL failed = FALSE;
    // This overload returns the string and reports failure through its BOOL out parameter; 2399
    // has no entry and gives an empty string.
    EXPECT_EQ(std::wstring(L"Second"), std::wstring(manager.LoadString(2302, &failed).GetString()));
    EXPECT_FALSE(failed);
    EXPECT_TRUE(manager.LoadString(2399, &failed).IsEmpty());
    EXPECT_TRUE(failed);

    ASSERT_TRUE(manager.LoadHTML(&text, 2401));
    EXPECT_EQ(std::wstring(L"<html><body>hello</body></html>"), std::wstring(text.GetString()));

    CMenu menu;
    ASSERT_TRUE(manager.LoadMenu(&menu, 2601));
    CMenu* popup = menu.GetSubMenu(0);
    ASSERT_NE(nullptr, popup);
    CString item;
    // GetMenuItemText returns the item text's length, 5 for '&Open'; a null menu gives 0.
    EXPECT_EQ(5, manager.GetMenuItemText(popup, 100, &item, MF_BYCOMMAND));
    EXPECT_EQ(std::wstring(L"&Open"), std::wstring(item.GetString()));
    EXPECT_EQ(0, manager.GetMenuItemText(nullptr, 100, &item, MF_BYCOMMAND));
    EXPECT_EQ(nullptr, manager.LoadDialogTemplate(0u));
    EXPECT_EQ(nullptr, manager.LoadCursor(9972));

    // SetLanguage returns the row it picked; 1025 turns on right-to-left reading in message-box
    // flags, code page 1256 and, once language fonts are on, character set 178.
    EXPECT_EQ(1025, manager.SetLanguage(1025)->langId);
    EXPECT_EQ(static_cast<UINT>(MB_OK | MB_RTLREADING), manager.MessageBoxFlagsInLanguage(MB_OK));
    EXPECT_EQ(1256u, manager.GetCodePage());
    manager.SetLanguageFonts(TRUE);
    EXPECT_EQ(178, manager.GetFontCharSet());
    // 1034 has no table row, so the manager falls back to 1033, with no right-to-left flag and
    // CP_ACP.
    EXPECT_EQ(1033, manager.SetLanguage(1034)->langId);
    EXPECT_EQ(static_cast<UINT>(MB_OK), manager.MessageBoxFlagsInLanguage(MB_OK));
    EXPECT_EQ(static_cast<UINT>(CP_ACP), manager.GetCodePage());
    manager.SetLanguage(1037);
    EXPECT_NE(0u, manager.MessageBoxFlagsInLanguage(0) & MB_RTLREADING);

    // The test program's resources carry no language other than neutral and English (US).
    manager.DetectLanguage();
    EXPECT_EQ(1033, manager.GetLanguage());
}

namespace {

// A toolbar that notes which module was current while it loaded, and can fail by throwing.
class RecordingToolBar : public CToolBar
{
public:
    // Notes the current resource module at load time, then throws or defers to CToolBar.
    BOOL LoadToolBar(LPCWSTR name) override
    {
        currentWhileLoading = AfxGetResourceHandle();
        if (fail)
            throw std::runtime_error("toolbar failed");
        return CToolBar::LoadToolBar(name);
    }
    HINSTANCE currentWhileLoading = nullptr;
    bool fail = false;
};

} // namespace

// The toolkit module is the current resource module while a toolbar loads and the previous one
// comes back afterwards, also when the toolbar's loading throws; without a toolkit module the
// toolbar loads from the current module as it is.
TEST(ResourceManager, ToolBarLoadsFromTheToolkitModule)
{
    CQTKResourceManager manager;
    HMODULE self = GetModuleHandleW(nullptr);
    HMODULE other = GetModuleHandleW(L"kernel32.dll");
    // Both the MFC resource handle and the toolkit module are process-wide, so they are saved here
    // and put back at the end.
    const HINSTANCE savedCurrent = AfxGetResourceHandle();
    const HMODULE savedToolkit = ToolkitResourceModule();
    // kernel32 holds no toolbar 2701, as the last check shows, so a successful load proves the
    // manager switched modules.
    AfxSetResourceHandle(other);

    SetToolkitResourceModule(self);
    RecordingToolBar toolBar;
    EXPECT_TRUE(manager.LoadToolBar(&toolBar, 2701));
    EXPECT_EQ(self, toolBar.currentWhileLoading);
    EXPECT_EQ(other, AfxGetResourceHandle());
    // Toolbar 2701 holds two buttons around a separator (id 0) and 16 by 15 images.
    EXPECT_EQ((std::vector<UINT>{100, 0, 101}), toolBar.GetButtonIds());
    EXPECT_EQ(16, toolBar.GetImageSize().cx);
    EXPECT_EQ(15, toolBar.GetImageSize().cy);
    // A missing toolbar fails and leaves no buttons.
    EXPECT_FALSE(manager.LoadToolBar(&toolBar, 2799));
    EXPECT_TRUE(toolBar.GetButtonIds().empty());
    EXPECT_FALSE(manager.LoadToolBar(nullptr, 2701));

    toolBar.fail = true;
    // The previous module must come back even when loading throws.
    EXPECT_THROW(manager.LoadToolBar(&toolBar, 2701), std::runtime_error);
    EXPECT_EQ(other, AfxGetResourceHandle());

    // Without a toolkit module: the current module as it is, here one without the toolbar.
    SetToolkitResourceModule(nullptr);
    toolBar.fail = false;
    EXPECT_FALSE(manager.LoadToolBar(&toolBar, 2701));
    EXPECT_EQ(other, toolBar.currentWhileLoading);

    SetToolkitResourceModule(savedToolkit);
    AfxSetResourceHandle(savedCurrent);
}

TEST(ResourceManager, LanguageTableAndTypeRules)
{
    int count = 0;
    const QTKResourceLanguage* table = ResourceLanguageTable(&count);
    // The table has 35 rows, 1049 first and 1028 last; 1033's row has code page 0 and 1034 has no
    // row.
    ASSERT_EQ(35, count);
    EXPECT_EQ(1049, table[0].langId);
    EXPECT_EQ(1028, table[34].langId);
    const QTKResourceLanguage* english = FindLanguageRow(1033);
    ASSERT_NE(nullptr, english);
    EXPECT_EQ(0u, english->codePage);
    EXPECT_EQ(std::wstring(L"Ukrainian "), std::wstring(FindLanguageRow(1058)->englishName));
    EXPECT_EQ(nullptr, FindLanguageRow(1034));

    struct Case
    {
        const wchar_t* name;
        LPCWSTR type;
    } cases[] = {
        {L"a.png", L"PNG"}, {L"LOGO.PNG", L"PNG"}, {L".png", nullptr}, {L"x.bmp", RT_BITMAP}, {L"x.ico", RT_ICON},
        {L"x.htm", RT_HTML}, {L"x.HTML", RT_HTML}, {L"x.js", L"JS"}, {L"x.vbs", L"VBS"}, {L"x.txt", nullptr},
    };
    // Extensions match regardless of case; a name that is only an extension, and an unknown
    // extension, give no type. Integer types are compared by value, named ones as strings.
    for (const Case& c : cases) {
        LPCWSTR got = ResourceTypeForFileName(c.name);
        if (!c.type || IS_INTRESOURCE(c.type))
            EXPECT_EQ(c.type, got) << std::string(c.name, c.name + wcslen(c.name));
        else
            EXPECT_TRUE(got && !IS_INTRESOURCE(got) && wcscmp(got, c.type) == 0)
                << std::string(c.name, c.name + wcslen(c.name));
    }

    HMODULE self = ::GetModuleHandleW(nullptr);
    // Types found by search come back as text: a named type by its name, an integer type as '#'
    // and the number, such as '#23' for the type of 2401.
    EXPECT_EQ(std::wstring(L"RT_SVG"), std::wstring(FindResourceTypeOfName(self, MAKEINTRESOURCEW(2201)).GetString()));
    EXPECT_EQ(std::wstring(L"#23"), std::wstring(FindResourceTypeOfName(self, MAKEINTRESOURCEW(2401)).GetString()));
    EXPECT_TRUE(FindResourceTypeOfName(self, MAKEINTRESOURCEW(9999)).IsEmpty());

    CString entry(L"stale");
    // Returns the string's length; a missing entry returns 0 and clears the output, as the 'stale'
    // start value shows.
    EXPECT_EQ(6, LoadStringFromStringTable(self, 2302, &entry));
    EXPECT_EQ(std::wstring(L"Second"), std::wstring(entry.GetString()));
    EXPECT_EQ(0, LoadStringFromStringTable(self, 2303, &entry));
    EXPECT_TRUE(entry.IsEmpty());
    EXPECT_EQ(0, LoadStringFromStringTable(self, 9000, &entry));

    // Converts 3 bytes through code page 1252 into 3 wide characters; the narrow form converts one
    // character back into one byte.
    ResourceWideText wide("abc", 3, 1252);
    EXPECT_EQ(3, wide.GetLength());
    EXPECT_EQ(std::wstring(L"abc"), std::wstring(wide.Get()));
    ResourceNarrowText narrow(L"\u00e9", 1, 1252);
    EXPECT_EQ(std::string("\xE9"), std::string(narrow.Get()));
}
