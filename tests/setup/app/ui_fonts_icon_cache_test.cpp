#include "setup/kit/icon_cache.h"
#include "setup/kit/ui_fonts.h"

#include <gtest/gtest.h>

#include "setup_programs_test_support.h"

using namespace Quelt;
using setup_test::setupProgram;
using setup_test::testFolder;

namespace {

// The colour at a point of an icon drawn on white.
COLORREF iconPixel(HICON icon, int size, int x, int y)
{
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, size, size);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all{0, 0, size, size};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    DrawIconEx(dc, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
    const COLORREF colour = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return colour;
}

SIZE iconSize(HICON icon)
{
    ICONINFO info{};
    GetIconInfo(icon, &info);
    BITMAP bm{};
    GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof(bm), &bm);
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    if (info.hbmMask)
        DeleteObject(info.hbmMask);
    return SIZE{bm.bmWidth, bm.bmHeight};
}

} // namespace

TEST(UiFonts, LogFontHelpers)
{
    const LOGFONTW base = defaultUiLogFont();
    EXPECT_EQ(-12, base.lfHeight);
    EXPECT_EQ(400, base.lfWeight);
    EXPECT_EQ(DEFAULT_CHARSET, base.lfCharSet);
    EXPECT_EQ(CLEARTYPE_QUALITY, base.lfQuality);
    EXPECT_STREQ(L"", base.lfFaceName);
    const struct {
        float size;
        int mode;
        LONG height;
    } rows[] = {{9, kFontPointsAt96Dpi, -12}, {8, kFontPointsAt96Dpi, -11}, {10, kFontPointsAt96Dpi, -13},
                {16, kFontPixels, -16},      {12, kFontPointsAt96Dpi, -16}};
    for (const auto& row : rows) {
        LOGFONTW font = base;
        setLogFontSize(font, row.size, row.mode);
        EXPECT_EQ(row.height, font.lfHeight) << row.size << " mode " << row.mode;
    }
    LOGFONTW display = base;
    setLogFontSize(display, 9, kFontPointsAtDisplayDpi);
    EXPECT_EQ(-static_cast<LONG>(9.0f * displayDpi().display / 72.0f + 0.5f), display.lfHeight);
    EXPECT_EQ(96, displayDpi().fixed);
    LOGFONTW named = base;
    setLogFontFace(named, L"A face name that is far longer than thirty-one characters", 8, kFontPointsAt96Dpi);
    EXPECT_EQ(31u, wcslen(named.lfFaceName));
    EXPECT_EQ(-11, named.lfHeight);
}

TEST(UiFonts, FamiliesResolveToTheirOwnSpellingOrClear)
{
    FontQuerySession session;
    // Debian's Wine fonts provide Tahoma.
    gr1::tstring_ tahoma(L"tahoma");
    EXPECT_TRUE(resolveFontFamily(tahoma));
    EXPECT_EQ(L"Tahoma", tahoma.str());
    gr1::tstring_ missing(L"No Such Family Here");
    EXPECT_FALSE(resolveFontFamily(missing));
    EXPECT_TRUE(missing.empty());
    gr1::tstring_ empty;
    EXPECT_FALSE(resolveFontFamily(empty));
    // A substituted dialog face resolves to the family behind it.
    gr1::tstring_ shell(L"MS Shell Dlg 2");
    EXPECT_TRUE(resolveFontFamily(shell));
    EXPECT_EQ(L"Tahoma", shell.str());
}

TEST(UiFonts, FallbacksOfTheFontSet)
{
    UiFontNames english(9);
    // The dialog faces are substitutes of Tahoma in this test bed.
    EXPECT_EQ(L"Tahoma", english.dialogFace.str());
    EXPECT_EQ(L"Tahoma", english.shellFace.str());
    EXPECT_EQ(english.dialogFace.str(), english.bodyFace.str());
    EXPECT_FALSE(english.hasRoboto);
    EXPECT_TRUE(english.koreanDialogFace.str() == english.dialogFace.str() ||
                english.koreanDialogFace.str() == english.koreanFace.str());
    // Consolas, or Courier New in its place.
    EXPECT_TRUE(english.consolasFace.str() == L"Consolas" || english.consolasFace.str() == english.courierFace.str());
    EXPECT_EQ(1, english.languageFixedIsMono);
    // Neither D2Coding nor DotumChe: both stay empty; DotumChe alone: D2Coding names it.
    if (!english.hasD2Coding) {
        EXPECT_EQ(english.dotumCheFace.str(), english.d2CodingFace.str());
    }
    if (!english.hasD2Coding && !english.hasDotumChe) {
        EXPECT_TRUE(english.d2CodingFace.empty());
    }
    EXPECT_EQ(english.hasRoboto, !english.robotoFace.empty());
    EXPECT_EQ(english.hasRobotoCondensed, !english.robotoCondensedFace.empty());
    EXPECT_EQ(english.hasRobotoMono, !english.robotoMonoFace.empty());
}

TEST(UiFonts, LanguageFixedFaceByFontLanguage)
{
    const struct {
        LANGID language;
        const wchar_t* face;
        int mono;
    } rows[] = {{1, L"Simplified Arabic Fixed", 1}, {41, L"Simplified Arabic Fixed", 1}, {4, L"Microsoft YaHei UI", 0},
                {17, L"MS UI Gothic", 0},           {18, L"Malgun Gothic", 0},          {0x7C04, L"Microsoft JhengHei UI", 0},
                {9, L"Consolas", 1},                {7, L"Consolas", 1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.language);
        UiFontNames names(row.language);
        if (names.languageFixedFace.str() == row.face) {
            EXPECT_EQ(row.mono, names.languageFixedIsMono);
        } else {
            // The family is missing here: the fixed face falls back to Consolas (or Courier New).
            EXPECT_EQ(names.consolasFace.str(), names.languageFixedFace.str());
            EXPECT_EQ(1, names.languageFixedIsMono);
        }
    }
}

TEST(UiFonts, ProcessFontSetFollowsTheFontLanguage)
{
    const LANGID saved = uiFontLanguage();
    EXPECT_EQ(9, saved);
    setUiFontLanguage(1);
    EXPECT_EQ(1, uiFontLanguage());
    setUiFontLanguage(saved);
    const UiFontNames& names = uiFontNames();
    EXPECT_EQ(&names, &uiFontNames());
    EXPECT_EQ(names.dialogFace.str(), names.bodyFace.str());
}

// The icons of the real programs: setup.exe and Uninstall.exe each carry resources 32768 to
// 32775 at 16, 32 and 48 pixels; the cache serves them for the system's standard icon ids.
TEST(IconCache, ServesTheProgramsIconsAtThreeSizes)
{
    IconCache& cache = IconCache::instance();
    // Standard icon id, the program's resource, its body colour and where the body is (in
    // fractions of the size; the symbol lies elsewhere).
    const struct {
        int id, resource;
        COLORREF colour;
        double x, y;
    } icons[] = {{32512, 32768, RGB(0x20, 0x40, 0xC0), 0.5, 0.6},  {32513, 32769, RGB(0xC0, 0x10, 0x10), 0.5, 0.85},
                 {32516, 32770, RGB(0x10, 0x80, 0xC0), 0.5, 0.85}, {32514, 32771, RGB(0x10, 0xA0, 0x40), 0.5, 0.85},
                 {32518, 32772, RGB(0xC0, 0xA0, 0x10), 0.5, 0.85}, {1, 32773, RGB(0x80, 0x20, 0x80), 0.5, 0.85},
                 {32515, 32774, RGB(0xE0, 0x80, 0x00), 0.5, 0.88}, {32517, 32775, RGB(0x30, 0x30, 0x30), 0.25, 0.75}};
    const std::wstring programs[] = {setupProgram(), testFolder() + L"\\..\\..\\..\\bin\\Uninstall.exe"};
    for (const std::wstring& program : programs) {
        HMODULE module = LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(nullptr, module) << std::string(program.begin(), program.end());
        for (const auto& icon : icons) {
            for (int size : {16, 32, 48}) {
                SCOPED_TRACE(testing::Message() << std::string(program.begin(), program.end()) << ": " << icon.resource
                                                << " at " << size);
                ASSERT_TRUE(cache.load(icon.id, size, icon.resource, module));
                HICON handle = cache.get(icon.id, size);
                ASSERT_NE(nullptr, handle);
                EXPECT_EQ(size, iconSize(handle).cx);
                const int x = static_cast<int>(icon.x * size), y = static_cast<int>(icon.y * size);
                EXPECT_EQ(icon.colour, iconPixel(handle, size, x, y));
                EXPECT_EQ(RGB(0xFF, 0xFF, 0xFF), iconPixel(handle, size, 0, 0)); // transparent corner
            }
        }
        FreeLibrary(module);
    }
    // Another size falls back to the system's icon; low ids without an entry give nothing.
    HICON system = cache.get(32513, 24);
    ASSERT_NE(nullptr, system);
    EXPECT_NE(RGB(0xC0, 0x10, 0x10), iconPixel(system, 24, 12, 20));
    EXPECT_EQ(nullptr, cache.get(2, 32));
    EXPECT_EQ(nullptr, cache.get(1, 24));
    // A resource that does not load leaves the entry as it was.
    HMODULE setup = LoadLibraryExW(setupProgram().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(nullptr, setup);
    EXPECT_FALSE(cache.load(32513, 32, 4242, setup));
    EXPECT_EQ(RGB(0xC0, 0x10, 0x10), iconPixel(cache.get(32513, 32), 32, 16, 27));
    // Loading another resource under an id replaces the entry.
    EXPECT_TRUE(cache.load(32513, 32, 32771, setup));
    EXPECT_EQ(RGB(0x10, 0xA0, 0x40), iconPixel(cache.get(32513, 32), 32, 16, 27));
    EXPECT_TRUE(cache.load(32513, 32, 32769, setup));
    FreeLibrary(setup);
}
