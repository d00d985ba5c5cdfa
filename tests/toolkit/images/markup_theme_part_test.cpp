#include "toolkit/images/markup_theme_part.h"

#include "tests/toolkit/base/toolkit_test_support.h"
#include "toolkit/images/theme_zip.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
std::vector<unsigned char> ZipFixture(const char* name)
{
    char path[MAX_PATH];
    DWORD n = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string s(path, n);
    s = s.substr(0, s.find_last_of("\\/") + 1) + "fixtures\\" + name;
    std::vector<unsigned char> data;
    if (FILE* f = fopen(s.c_str(), "rb"))
    {
        int c;
        while ((c = fgetc(f)) != EOF)
            data.push_back(static_cast<unsigned char>(c));
        fclose(f);
    }
    return data;
}
} // namespace

TEST(ThemeResourceTest, MissingNameLeavesEveryFieldEmpty)
{
    CQTKResource resource;
    EXPECT_FALSE(resource.Load(::GetModuleHandleW(nullptr), L"QTK_IDR_VS2012_STYLE", L"STYLE"));
    EXPECT_EQ(nullptr, resource.m_hResource);
    EXPECT_EQ(nullptr, resource.m_hGlobal);
    EXPECT_EQ(nullptr, resource.m_pData);
    EXPECT_EQ(0u, resource.m_nSize);
    // A resource that exists: found, sized, loaded and locked.
    CQTKResource symbol;
    ASSERT_TRUE(symbol.Load(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(9907), L"RT_SVG"));
    EXPECT_NE(nullptr, symbol.m_hResource);
    EXPECT_NE(nullptr, symbol.m_pData);
    EXPECT_EQ(0, memcmp(symbol.m_pData, "<svg", 4));
    EXPECT_GT(symbol.m_nSize, 40u);
}

TEST(MarkupThemePartTest, LoadingFromAZippedTheme)
{
    std::vector<unsigned char> theme = ZipFixture("theme.zip");
    ZipArchiveHandle* zip = OpenZipFromMemory(theme.data(), static_cast<unsigned>(theme.size()), nullptr);
    ASSERT_TRUE(zip);
    CQTKMarkupThemePart part;
    // The name is matched ignoring the case of its letters. Until the markup engine is built no
    // text parses, so the part that loads is an empty one.
    EXPECT_TRUE(part.LoadFromZip(zip, L"frame/captionbutton.XAML", nullptr));
    EXPECT_EQ(nullptr, part.GetElement());
    EXPECT_TRUE(part.LoadFromZip(zip, L"Frame/Broken.xaml", nullptr));
    const SIZE size = part.GetSize(100, 100);
    EXPECT_EQ(0, size.cx);
    EXPECT_EQ(0, size.cy);
    DibCanvas canvas(20, 20, RGB(1, 2, 3));
    CDC* dc = CDC::FromHandle(canvas.dc());
    part.RenderPart(dc, RECT{0, 0, 20, 20});
    EXPECT_EQ(RGB(1, 2, 3), canvas.At(10, 10));
    // Missing and empty items fail, and a failing load leaves the part empty.
    EXPECT_FALSE(part.LoadFromZip(zip, L"Frame/Missing.xaml", nullptr));
    EXPECT_EQ(nullptr, part.GetElement());
    EXPECT_FALSE(part.LoadFromZip(zip, L"Frame/Empty.xaml", nullptr));
    EXPECT_FALSE(part.LoadFromZip(nullptr, L"Frame/Broken.xaml", nullptr));
    EXPECT_EQ(ZIP_OK, CloseZipArchive(zip));

    // An item whose record claims 4 GiB - 1 bytes: refused, nothing allocated for it.
    std::vector<unsigned char> sizes = ZipFixture("sizes.zip");
    zip = OpenZipFromMemory(sizes.data(), static_cast<unsigned>(sizes.size()), nullptr);
    ASSERT_TRUE(zip);
    EXPECT_FALSE(part.LoadFromZip(zip, L"huge.txt", nullptr));
    EXPECT_TRUE(part.LoadFromZip(zip, L"OK.TXT", nullptr));
    EXPECT_EQ(ZIP_OK, CloseZipArchive(zip));
    // Closing what never opened just reports the bad handle.
    EXPECT_EQ(ZIP_E_ARGS, CloseZipArchive(OpenZipFromMemory("not a zip", 9, nullptr)));
}

// A part's bytes are read in the encoding the part itself gives: its byte-order mark, else its
// declaration, else UTF-8; the thread's code page never decides. Broken or unknown declarations
// read as UTF-8, and nothing is read past the bytes given.
TEST(MarkupThemePartTest, APartsTextIsDecodedAsThePartSays)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        std::wstring text;
    } cases[] = {
        {"UTF-8 without a declaration", "<a t='\xC3\xA9\xE2\x82\xAC'/>", L"<a t='\u00e9\u20ac'/>"},
        {"UTF-8 declared", "<?xml version='1.0' encoding=\"UTF-8\"?><a t='\xC3\xA9'/>",
         L"<?xml version='1.0' encoding=\"UTF-8\"?><a t='\u00e9'/>"},
        {"UTF-8 with its mark", "\xEF\xBB\xBF<a t='\xC3\xA9'/>", L"<a t='\u00e9'/>"},
        {"windows-1252 declared", "<?xml version='1.0' encoding='windows-1252'?><a t='\xE9\x80'/>",
         L"<?xml version='1.0' encoding='windows-1252'?><a t='\u00e9\u20ac'/>"},
        {"latin-1 declared in capitals", "<?xml encoding='ISO-8859-1'?><a t='\xE9'/>",
         L"<?xml encoding='ISO-8859-1'?><a t='\u00e9'/>"},
        {"UTF-16 little end first, marked", std::string("\xFF\xFE<\0a\0\xE9\0", 8), L"<a\u00e9"},
        {"UTF-16 big end first, marked", std::string("\xFE\xFF\0<\0a\0\xE9", 8), L"<a\u00e9"},
        {"UTF-16 without a mark", std::string("<\0a\0", 4), L"<a"},
        {"UTF-16 with an odd last byte", std::string("\xFF\xFE<\0a\0X", 7), L"<a"},
        {"an unknown encoding reads as UTF-8", "<?xml encoding='x-unknown'?>\xC3\xA9",
         L"<?xml encoding='x-unknown'?>\u00e9"},
        {"a code page that does not exist", "<?xml encoding='cp99999'?>\xC3\xA9", L"<?xml encoding='cp99999'?>\u00e9"},
        {"a declaration without its closing quote", "<?xml encoding='windows-1252", L"<?xml encoding='windows-1252"},
        {"nothing", "", L""},
        {"only a mark", "\xEF\xBB\xBF", L""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.text, QTKDecodeMarkupPartText(c.bytes.data(), c.bytes.size()));
    }
    EXPECT_EQ(L"", QTKDecodeMarkupPartText(nullptr, 4));
}
