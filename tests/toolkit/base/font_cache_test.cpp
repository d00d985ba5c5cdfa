/*
 * Exercises the shared GDI object caches: the hash rules behind them, fonts and brushes that share
 * one handle for equal descriptions, and reference counts whose last release deletes the handle
 * and drops the cache entry. It also covers references that outlive their cache and the auxiliary
 * data's derived fonts, colours and right-to-left words. Each fixture test starts the toolkit
 * services first, so the process-wide caches and auxiliary data exist before anything is acquired.
 */
#include "toolkit/base/font_cache.h"

#include "tests/toolkit/base/toolkit_test_support.h"
#include "toolkit/base/aux_data.h"
#include "toolkit/base/color_manager.h"
#include "toolkit/base/draw_helpers.h"

#include <gtest/gtest.h>

namespace
{
// Builds a zeroed description with only the height, character set and face filled in; copying at
// most LF_FACESIZE - 1 characters leaves the last slot at its initial zero, so the face is always
// terminated.
LOGFONTW Describe(const wchar_t* face, int height)
{
    LOGFONTW lf = {};
    lf.lfHeight = height;
    lf.lfCharSet = DEFAULT_CHARSET;
    wcsncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return lf;
}

class FontCacheTest : public ::testing::Test
{
protected:
    void SetUp() override { EnsureToolkitServices(); }
};
} // namespace

TEST(GdiCacheHashTest, HashRule)
{
    // Each term is i^2 - v_i - 2 modulo 2^32.
    const DWORD values[3] = {5, 0, 0xFFFFFFFFu};
    // Traced: 0 - 5 - 2 = -7, 1 - 0 - 2 = -1, and 4 - 0xFFFFFFFF - 2 wraps to 3, so the sum wraps
    // to 0xFFFFFFFB.
    DWORD expected = 0;
    for (DWORD i = 0; i < 3; ++i)
        expected += i * i - values[i] - 2;
    EXPECT_EQ(expected, QTKHashWords(values, 3));
    LOGBRUSH lb = {BS_SOLID, RGB(1, 2, 3), 0};
    // A brush hashes as its first three 32-bit words under the same rule.
    EXPECT_EQ(QTKHashWords(reinterpret_cast<const DWORD*>(&lb), 3), QTKHashLogBrush(lb));
    // Face names hash only up to their terminator, so equal names with different leftovers hash
    // alike, while one changed character changes the hash.
    LOGFONTW a = Describe(L"abc", 10), b = Describe(L"abc", 10);
    b.lfFaceName[5] = L'x';  // beyond the terminator: ignored
    EXPECT_EQ(QTKHashLogFont(a), QTKHashLogFont(b));
    b = Describe(L"abd", 10);
    EXPECT_NE(QTKHashLogFont(a), QTKHashLogFont(b));
}

TEST_F(FontCacheTest, FacesDifferingInCaseShareOneHandle)
{
    CQTKFont one, two;
    ASSERT_TRUE(one.AcquireFromLogFont(Describe(L"Quelt Sans", -13)));
    ASSERT_TRUE(two.AcquireFromLogFont(Describe(L"QUELT sans", -13)));
    EXPECT_EQ(one.GetHandleOrNull(), two.GetHandleOrNull());
    // Both objects hold the one shared reference, so its count is 2.
    EXPECT_EQ(2, one.GetSharedReference()->m_nReferences);
    LOGFONTW lf = {};
    // 92 is the size in bytes of a LOGFONTW; the face comes back lower-cased, whichever spelling
    // was acquired first.
    EXPECT_EQ(92, one.QueryLogFont(&lf));
    EXPECT_STREQ(L"quelt sans", lf.lfFaceName);
    EXPECT_EQ(92, one.QueryLogFont(&lf));  // from the remembered copy
}

TEST_F(FontCacheTest, ReacquiringKeepsTheHandleAndLastReleaseDeletesIt)
{
    CQTKFont font;
    const LOGFONTW lf = Describe(L"Cache Probe", -17);
    ASSERT_TRUE(font.AcquireFromLogFont(lf));
    HGDIOBJ handle = font.GetHandleOrNull();
    CQTKCachedGdiObjectReferenceBase* ref = font.GetSharedReference();
    EXPECT_EQ(1, ref->m_nReferences);
    // Taken after the first acquire, so the count already includes this font's entry.
    const size_t entries = FontCacheInstance()->GetCount();
    // Acquiring the same description again keeps the same reference and does not add a second
    // count.
    ASSERT_TRUE(font.AcquireFromLogFont(lf));
    EXPECT_EQ(handle, font.GetHandleOrNull());
    EXPECT_EQ(ref, font.GetSharedReference());
    EXPECT_EQ(1, ref->m_nReferences);
    EXPECT_EQ(entries, FontCacheInstance()->GetCount());
    EXPECT_TRUE(font.ReleaseShared());
    EXPECT_EQ(nullptr, font.GetSharedReference());
    // GetObjectType returns 0 for a handle that no longer names a GDI object, so the last release
    // deleted the font.
    EXPECT_EQ(0u, ::GetObjectType(handle));
    EXPECT_EQ(entries - 1, FontCacheInstance()->GetCount());
    // Acquiring after the entry was dropped creates the entry again.
    ASSERT_TRUE(font.AcquireFromLogFont(lf));
    EXPECT_EQ(entries, FontCacheInstance()->GetCount());
    EXPECT_NE(nullptr, font.GetHandleOrNull());
}

TEST_F(FontCacheTest, ReferencesOutlivingTheirCacheBecomeFreeStanding)
{
    auto* cache = new CQTKFontCache();
    CQTKCachedFontReference* ref = cache->Acquire(Describe(L"Orphan", -9));
    ASSERT_NE(nullptr, ref);
    EXPECT_EQ(cache, ref->m_pCache);
    HGDIOBJ handle = ref->m_object.m_hObject;
    // Deleting the cache clears each surviving reference's back pointer but leaves its handle
    // alive; the reference then deletes the object itself, and the caller deletes the reference.
    delete cache;
    EXPECT_EQ(nullptr, ref->m_pCache);
    EXPECT_NE(0u, ::GetObjectType(handle));
    EXPECT_TRUE(ref->DeleteObject());
    EXPECT_EQ(0u, ::GetObjectType(handle));
    delete ref;
}

TEST_F(FontCacheTest, PointFontsAndBrushes)
{
    CQTKFont font;
    ASSERT_TRUE(font.AcquirePointFont(90, L"Point Probe"));
    HDC screen = ::GetDC(nullptr);
    // Height comes from tenths of a point: at 96 dpi, 96 * 90 = 8640, 8640 / 720 = 12, negated.
    const int expected = -(::GetDeviceCaps(screen, LOGPIXELSY) * 90 / 720);
    ::ReleaseDC(nullptr, screen);
    LOGFONTW lf = {};
    ASSERT_NE(0, font.QueryLogFont(&lf));
    EXPECT_EQ(expected, lf.lfHeight);  // -12 on a 96-dpi screen
    CQTKFont empty;
    EXPECT_EQ(nullptr, empty.GetHandleOrNull());

    CQTKBrush a, b;
    ASSERT_TRUE(a.AcquireSolid(RGB(1, 2, 3)));
    ASSERT_TRUE(b.AcquireSolid(RGB(1, 2, 3)));
    EXPECT_EQ(a.GetHandleOrNull(), b.GetHandleOrNull());
    LOGBRUSH lb = {};
    ::GetObjectW(a.GetHandleOrNull(), sizeof(lb), &lb);
    EXPECT_EQ(RGB(1, 2, 3), lb.lbColor);

    CBitmap noHandle;
    // A failed pattern acquire still lets go of the solid brush that a held before.
    EXPECT_FALSE(a.AcquirePattern(&noHandle));
    EXPECT_EQ(nullptr, a.GetHandleOrNull());
    EXPECT_FALSE(a.AcquirePattern(nullptr));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateBitmap(8, 8, 1, 1, nullptr));
    ASSERT_TRUE(a.AcquirePattern(&bitmap));
    ::GetObjectW(a.GetHandleOrNull(), sizeof(lb), &lb);
    EXPECT_EQ(static_cast<UINT>(BS_PATTERN), lb.lbStyle);
    // Two counts on one acquisition leave the use count at 1.
    a.CountDescriptorUse();
    a.CountDescriptorUse();
    EXPECT_EQ(1, static_cast<const QTKLOGBRUSHDESCRIPTOR*>(a.GetDescriptor())->nUseCount);
}

TEST_F(FontCacheTest, AuxiliaryDataFontsAndRightToLeftWords)
{
    CQTKAuxData* aux = AuxDataInstance();
    ASSERT_NE(nullptr, aux);
    // Turning right-to-left text on sets three globals, and turning it off clears all three to
    // zero.
    aux->SetRightToLeftText(TRUE);
    EXPECT_EQ(static_cast<UINT>(0x20000), g_nQTKDrawTextRTLFlags);
    EXPECT_EQ(1, g_bQTKRightToLeft);
    EXPECT_EQ(0x2000u, g_dwQTKExStyleRTL);
    aux->SetRightToLeftText(FALSE);
    EXPECT_EQ(0u, g_nQTKDrawTextRTLFlags);
    EXPECT_EQ(0, g_bQTKRightToLeft);
    EXPECT_EQ(0u, g_dwQTKExStyleRTL);

    EXPECT_EQ(18, aux->m_sizeMenuCheck.cx);
    EXPECT_EQ(::GetSystemMetrics(SM_CYMENU), aux->m_cyMenu);
    EXPECT_EQ(GetIndexedColor(COLOR_BTNFACE), aux->m_colors[0]);
    EXPECT_EQ(GetIndexedColor(49), aux->m_colors[39]);
    EXPECT_EQ(nullptr, aux->m_cursors[0]);  // no toolkit cursor resources in this program

    NonClientMetrics ncm;
    EXPECT_EQ(504u, ncm.cbSize);
    LOGFONTW vert = {}, icon = {}, symbol = {}, menuBold = {};
    ASSERT_NE(0, aux->m_fontVert.QueryLogFont(&vert));
    ASSERT_NE(0, aux->m_fontIconTitle.QueryLogFont(&icon));
    ASSERT_NE(0, aux->m_fontSymbol.QueryLogFont(&symbol));
    ASSERT_NE(0, aux->m_fontMenuBold.QueryLogFont(&menuBold));
    // Escapement and orientation are in tenths of a degree: the text runs at 270 degrees and its
    // glyphs at 90.
    EXPECT_EQ(2700, vert.lfEscapement);
    EXPECT_EQ(900, vert.lfOrientation);
    EXPECT_EQ(FW_BOLD, menuBold.lfWeight);
    EXPECT_EQ(-12, icon.lfHeight);
    EXPECT_EQ(icon.lfHeight, symbol.lfHeight);
    EXPECT_EQ(0, _wcsicmp(L"Marlett", symbol.lfFaceName));
    // The vertical font takes Tahoma when the menu font is Tahoma, otherwise Arial if installed,
    // otherwise the menu face; the stored face is lower-case in every case.
    std::wstring expectedVertical;
    if (_wcsicmp(ncm.lfMenuFont.lfFaceName, L"Tahoma") == 0)
        expectedVertical = L"tahoma";
    else if (IsFontFamilyInstalled(L"Arial"))
        expectedVertical = L"arial";
    else
    {
        expectedVertical = ncm.lfMenuFont.lfFaceName;
        ::CharLowerBuffW(&expectedVertical[0], static_cast<DWORD>(expectedVertical.size()));
    }
    EXPECT_EQ(expectedVertical, std::wstring(vert.lfFaceName));

    FrameMetrics* frame = FrameMetricsInstance();
    EXPECT_EQ(::GetSystemMetrics(SM_CYCAPTION), frame->cyCaption);
    EXPECT_EQ(::GetSystemMetrics(SM_CXICON), frame->cxIcon);
}
