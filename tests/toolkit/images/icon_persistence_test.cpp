/*
 * Checks how the image manager and its icons are written and read back. It covers archive round
 * trips through memory files, the named-value store used by ExchangeIconSets, hand-built raster
 * and vector icon blobs at several schema numbers, and bitmap blocks with broken headers or
 * lengths. Fill, Store and Load are shared: Fill builds one set under id 100 with a 16 x 16 alpha
 * bitmap and a 32 x 32 plain icon, Store serializes any CObject to bytes, and Load reads bytes
 * back and turns an archive exception into false. CheckRestored checks that set after loading.
 * Hand-written blobs end with a marker value, so a test can prove the reader consumed exactly its
 * own bytes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/archive.h"
#include "tests/common/named_store.h"
#include "tests/toolkit/images/image_test_support.h"
#include "toolkit/base/prop_exchange.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/images/markup_seams.h"

namespace
{
HICON PlainIcon(COLORREF colour)
{
    HDC screen = ::GetDC(nullptr);
    // A device-compatible bitmap, not a 32-bit DIB from MakeDib32, so the resulting icon is the
    // plain kind.
    HBITMAP bmp = ::CreateCompatibleBitmap(screen, 32, 32);
    ::ReleaseDC(nullptr, screen);
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, bmp);
    RECT rc = {0, 0, 32, 32};
    HBRUSH brush = ::CreateSolidBrush(colour);
    ::FillRect(dc, &rc, brush);
    ::DeleteObject(brush);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    HBITMAP mask = ::CreateBitmap(32, 32, 1, 1, nullptr);
    ICONINFO ii = {TRUE, 0, 0, mask, bmp};
    // CreateIconIndirect copies the colour and mask bitmaps, which is why both are deleted right
    // after.
    HICON icon = ::CreateIconIndirect(&ii);
    ::DeleteObject(bmp);
    ::DeleteObject(mask);
    return icon;
}

void Fill(CQTKImageManager& m)
{
    m.m_bPoolImages = FALSE;
    CQTKImageManagerImageHandle alpha;
    // Every pixel is 200, 100, 50 at alpha 128; CheckRestored expects these channels premultiplied
    // after the round trip.
    alpha.AttachBitmap(MakeDib32(16, 16, std::vector<uint32_t>(256, Bgra(200, 100, 50, 128))), FALSE);
    // Both sizes go under id 100, so the manager holds one set with two icons.
    ASSERT_TRUE(m.SetIcon(alpha, 100, 16, 16, 0));
    CQTKImageManagerImageHandle icon(PlainIcon(RGB(0, 0, 255)), FALSE);
    ASSERT_TRUE(m.SetIcon(icon, 100, 32, 32, 0));
}

std::vector<BYTE> Store(CObject& object)
{
    CMemFile file;
    {
        // Scoped so the archive is closed and destroyed before the memory file is detached.
        CArchive ar(&file, CArchive::store);
        object.Serialize(ar);
        ar.Close();
    }
    const ULONGLONG size = file.GetLength();
    // Detach hands the file's malloc-allocated buffer to the caller, hence the free after copying.
    BYTE* data = file.Detach();
    std::vector<BYTE> out(data, data + size);
    free(data);
    return out;
}

// Loads a blob into the object; false when the archive threw.
bool Load(CObject& object, std::vector<BYTE> bytes)
{
    // The file borrows the vector's buffer; bytes is taken by value, so the buffer lives until
    // Load returns.
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    bool ok = true;
    // MFC archives throw CException pointers, which must be released with Delete.
    try
    {
        object.Serialize(ar);
    }
    catch (CException* e)
    {
        e->Delete();
        ok = false;
    }
    // Releases the borrowed buffer from the file before both go out of scope.
    file.Detach();
    return ok;
}

void CheckRestored(CQTKImageManager& m)
{
    CQTKImageManagerIcon* alpha = m.GetImage(100, 16);
    ASSERT_NE(nullptr, alpha);
    EXPECT_EQ(16, alpha->GetWidth());
    EXPECT_TRUE(alpha->IsAlphaImage());
    Pixels32 p = ReadPixels32(alpha->GetNormalImage()->GetBitmap());
    // With integer division 200 * 128 / 255 is 100, 100 * 128 / 255 is 50 and 50 * 128 / 255 is
    // 25.
    EXPECT_EQ(Bgra(200 * 128 / 255, 100 * 128 / 255, 50 * 128 / 255, 128), p.At(3, 3)) << "written premultiplied";
    CQTKImageManagerIcon* icon = m.GetImage(100, 32);
    ASSERT_NE(nullptr, icon);
    EXPECT_NE(nullptr, icon->GetNormalImage()->GetIcon()) << "an icon reads back as an icon";
    EXPECT_EQ(32, icon->GetNormalImage()->GetSize().cx);
}
} // namespace

// Loading into a manager that already holds id 5 must drop that set and leave only the loaded one.
TEST(IconPersistenceTest, ArchiveRoundTripReplacesEverything)
{
    EnsureToolkitServices();
    CQTKImageManager source;
    Fill(source);
    std::vector<BYTE> blob = Store(source);
    CQTKImageManager target;
    target.m_bPoolImages = FALSE;
    CQTKImageManagerImageHandle other;
    // Opaque black, just so the target has a set of its own before loading.
    other.AttachBitmap(MakeDib32(16, 16, std::vector<uint32_t>(256, 0xFF000000u)), FALSE);
    ASSERT_TRUE(target.SetIcon(other, 5, 16, 16, 0));
    ASSERT_TRUE(Load(target, blob));
    EXPECT_EQ(nullptr, target.GetImage(5, 16));
    CheckRestored(target);
    EXPECT_EQ(1, target.m_mapIconSets.GetCount());
}

// Writes the sets through the named store, counts the keys it produced, then reloads with the
// CheckSum entry removed, changed or left at a known name.
TEST(IconPersistenceTest, NamedStoreLayoutAndCheckSum)
{
    EnsureToolkitServices();
    CQTKImageManager source;
    Fill(source);
    auto values = std::make_shared<std::map<std::wstring, std::wstring>>();
    {
        // The third argument is FALSE here to write and TRUE below to read, as the two uses show.
        NamedStore store(values, L"", FALSE);
        // Scoped so the store is gone before values is inspected.
        source.ExchangeIconSets(&store);
    }
    ASSERT_FALSE(values->empty());
    // One set with id 100 and two icons.
    int ids = 0, widths = 0;
    for (auto& kv : *values)
    {
        if (kv.first.find(L"\\Id") != std::wstring::npos)
        {
            ++ids;
            EXPECT_EQ(L"100", kv.second);
        }
        if (kv.first.find(L"\\Width") != std::wstring::npos)
            ++widths;
    }
    EXPECT_EQ(1, ids);
    // Two widths, one for each of the 16 and 32 icons in the set.
    EXPECT_EQ(2, widths);

    struct Case
    {
        const wchar_t* checksum;  // null: the value is removed
        bool loads;
    } cases[] = {{nullptr, true}, {L"X", false}, {L"CQTKImageManagerIcons", true}};
    for (const Case& c : cases)
    {
        auto copy = std::make_shared<std::map<std::wstring, std::wstring>>(*values);
        // erase returns the next iterator, so the loop advances only when nothing was erased.
        for (auto it = copy->begin(); it != copy->end();)
        {
            if (it->first.find(L"\\CheckSum") != std::wstring::npos)
            {
                if (!c.checksum)
                {
                    it = copy->erase(it);
                    continue;
                }
                it->second = c.checksum;
            }
            ++it;
        }
        CQTKImageManager target;
        target.m_bPoolImages = FALSE;
        NamedStore store(copy, L"", TRUE);
        bool threw = false;
        try
        {
            target.ExchangeIconSets(&store);
        }
        catch (CArchiveException* e)
        {
            EXPECT_EQ(CArchiveException::badClass, e->m_cause);
            e->Delete();
            threw = true;
        }
        // Requires a throw exactly for the cases that must not load.
        EXPECT_EQ(!c.loads, threw);
        if (c.loads)
            CheckRestored(target);
    }
}

// Each schema carries a different number of image blocks: 3 for schema 7, 4 for 16 and 5 for 17
// and 45. The trailing marker is only read back intact when Serialize consumed exactly that many.
TEST(IconPersistenceTest, SchemaGatesOfTheIconBlob)
{
    EnsureToolkitServices();
    // A raster blob by hand: height, schema, then image blocks (two empty counts each) except
    // the hot image, which carries a 1 x 1 alpha bitmap.
    auto blob = [](DWORD schema, int blocks, int hotIndex) {
        CMemFile file;
        CArchive ar(&file, CArchive::store);
        ar << static_cast<DWORD>(1) << schema;
        for (int i = 0; i < blocks; ++i)
        {
            if (i == hotIndex)
            {
                // The hot block is a DIB followed by one empty count, in place of the two empty
                // counts of an empty block.
                HBITMAP one = MakeDib32(1, 1, {Bgra(10, 20, 30, 255)});
                WriteArchiveDIB(ar, one);
                ::DeleteObject(one);
                ar.WriteCount(0);
            }
            else
            {
                ar.WriteCount(0);
                ar.WriteCount(0);
            }
        }
        ar << static_cast<DWORD>(0xABCDEF01);
        ar.Close();
        const ULONGLONG size = file.GetLength();
        BYTE* data = file.Detach();
        std::vector<BYTE> out(data, data + size);
        free(data);
        return out;
    };
    struct Case
    {
        DWORD schema;
        int blocks;
        int slot;  // which image receives block 2 (hot), checked and pressed follow
    } cases[] = {{7, 3, CQTKImageManagerIcon::ImageHot},
                 {16, 4, CQTKImageManagerIcon::ImageHot},
                 {17, 5, CQTKImageManagerIcon::ImageHot},
                 {45, 5, CQTKImageManagerIcon::ImageHot}};
    for (const Case& c : cases)
    {
        std::vector<BYTE> bytes = blob(c.schema, c.blocks, 2);
        CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
        CArchive ar(&file, CArchive::load);
        CQTKImageManagerIcon icon(1, 16, 15, nullptr);
        ASSERT_NO_THROW(icon.Serialize(ar)) << c.schema;
        // The 1 x 1 bitmap in block 2 must land in the slot named by the case.
        EXPECT_FALSE(icon.m_images[c.slot].IsEmpty()) << c.schema;
        DWORD tail = 0;
        // Reads the marker written after the blocks; a misread block count shifts this value.
        ar >> tail;
        EXPECT_EQ(0xABCDEF01u, tail) << "schema " << c.schema << " read exactly its blocks";
        // Detaches the file from the vector's buffer before both go out of scope.
        file.Detach();
    }
}

namespace
{
// Answers the markup engine's stream parse in place of the engine: records the text it was given
// and hands back a marker element (the stand-ins never look inside it).
std::vector<std::string> g_markupTexts;
// Only its address is used, as a non-null element pointer to return.
int g_markupElement;
// Collects the whole stream in 64-byte reads until Read fails or returns 0 bytes, then records the
// text.
CQTKMarkupUIElement* RecordMarkupText(CQTKMarkupContext*, IStream* stream)
{
    std::string text;
    char buffer[64];
    ULONG got = 0;
    while (SUCCEEDED(stream->Read(buffer, sizeof(buffer), &got)) && got)
        text.append(buffer, got);
    g_markupTexts.push_back(text);
    return reinterpret_cast<CQTKMarkupUIElement*>(&g_markupElement);
}
} // namespace

TEST(IconPersistenceTest, VectorBlobs)
{
    // Vector icon blobs: the five source texts, kinds from schema 45 on. The kind decides which
    // engine reads the text: 0 the markup engine, 1 the SVG reader, anything else none.
    auto blob = [](DWORD schema, DWORD kind, const char* text) {
        CMemFile file;
        CArchive ar(&file, CArchive::store);
        ar << static_cast<DWORD>(0xFFFF0002) << schema;
        // Only the first of the five texts carries bytes; the other four are written as zero
        // counts.
        for (int i = 0; i < 5; ++i)
        {
            const UINT length = i == 0 ? static_cast<UINT>(strlen(text)) : 0;
            ar.WriteCount(length);
            if (i == 0)
            {
                ar.Write(text, length);
                // From schema 45 the first text is followed by its kind; older blobs have no kind
                // field, and writing one would push the marker out of place.
                if (schema >= 45)
                    ar << kind;
            }
        }
        ar << static_cast<DWORD>(0x12345678);
        ar.Close();
        const ULONGLONG size = file.GetLength();
        BYTE* data = file.Detach();
        std::vector<BYTE> out(data, data + size);
        free(data);
        return out;
    };
    const char markup[] = "<Border/>";
    const char svg[] =
        "<svg xmlns='http://www.w3.org/2000/svg' width='8' height='8'><rect width='8' height='8'/></svg>";
    struct Case
    {
        DWORD schema, kind;
        const char* text;
        bool readAsMarkup, readAsSvg;
    } cases[] = {
        {43, 0, markup, true, false},  // before kinds: always markup
        {44, 0, markup, true, false},
        {45, 0, markup, true, false},
        {45, 1, svg, false, true},
        {45, 0, svg, true, false},     // the kind, not the text, picks the reader
        {45, 2, markup, false, false}, // unknown kind: no image, rest readable
        {45, 2, svg, false, false},
    };
    const QTKMarkupStreamParserStandIn before = QTKSetMarkupStreamParserStandIn(&RecordMarkupText);
    for (const Case& c : cases)
    {
        // Cleared per case so each case sees only the texts its own load produced.
        g_markupTexts.clear();
        std::vector<BYTE> bytes = blob(c.schema, c.kind, c.text);
        CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
        CArchive ar(&file, CArchive::load);
        CQTKImageManagerIcon icon(1, 16, 15, nullptr);
        ASSERT_NO_THROW(icon.Serialize(ar));
        EXPECT_TRUE(icon.IsVector()) << c.schema;
        // Vector icons report width 0.
        EXPECT_EQ(0, icon.GetWidth());
        const CQTKImageManagerVectorImageHandle& image = icon.m_vectorImages[CQTKImageManagerIcon::VectorNormal];
        const std::string what = "schema " + std::to_string(c.schema) + " kind " + std::to_string(c.kind);
        if (c.readAsMarkup)
        {
            ASSERT_EQ(1u, g_markupTexts.size()) << what;
            EXPECT_EQ(std::string(c.text), g_markupTexts[0]) << what;
        }
        else
        {
            EXPECT_TRUE(g_markupTexts.empty()) << what;
        }
        // An image exists only when one of the two readers took the text.
        EXPECT_EQ(c.readAsMarkup || c.readAsSvg, !image.IsEmpty()) << what;
        EXPECT_EQ(c.readAsSvg, image.IsSvg() != FALSE) << what;
        DWORD tail = 0;
        ar >> tail;
        EXPECT_EQ(0x12345678u, tail) << what;
        file.Detach();
    }
    QTKSetMarkupStreamParserStandIn(before);
}

// A monochrome icon has no colour bitmap, so its colour block is written empty and the normal
// image reads back empty.
TEST(IconPersistenceTest, MonochromeIconsWriteAnEmptyColourBlock)
{
    EnsureToolkitServices();
    // 16 pixels at 1 bit make 2 bytes per row, and 16 rows make the 32 bytes of each of the AND
    // and XOR planes.
    HICON mono = ::CreateIcon(nullptr, 16, 16, 1, 1, std::vector<BYTE>(32, 0xF0).data(),
                              std::vector<BYTE>(32, 0x0F).data());
    CQTKImageManagerIcon icon(1, 16, 16, nullptr);
    CQTKImageManagerImageHandle h(mono, FALSE);
    icon.SetNormalImage(h);
    std::vector<BYTE> bytes = Store(icon);
    CQTKImageManagerIcon back(1, 16, 15, nullptr);
    ASSERT_TRUE(Load(back, bytes));
    EXPECT_TRUE(back.GetNormalImage()->IsEmpty());
}

TEST(IconPersistenceTest, HostileBitmapBlocksFailCleanly)
{
    EnsureToolkitServices();
    // Builds a BITMAPINFOHEADER from the arguments and pads it with zeros to 52 bytes, the size
    // most cases declare.
    auto header = [](LONG w, LONG h, WORD bits, DWORD size, DWORD sizeImage) {
        // Aggregate order is biSize, biWidth, biHeight, biPlanes, biBitCount, biCompression,
        // biSizeImage.
        BITMAPINFOHEADER bih = {size, w, h, 1, bits, BI_RGB, sizeImage};
        std::vector<BYTE> out(reinterpret_cast<BYTE*>(&bih), reinterpret_cast<BYTE*>(&bih) + sizeof(bih));
        out.resize(52, 0);
        return out;
    };
    struct Case
    {
        const char* name;
        std::vector<BYTE> header;
        DWORD headerCount, pixelCount, pixelsPresent;
        // A valid 2 x 2 32-bit image needs 4 pixels x 4 bytes = 16 pixel bytes; extra declared
        // bytes still load, while too few bytes, a header below 40 bytes or an unsupported bit
        // depth do not.
        bool image;
    } cases[] = {
        {"valid 2 x 2", header(2, 2, 32, 40, 0), 52, 16, 16, true},
        {"biSizeImage beyond the section", header(2, 2, 32, 40, 1u << 30), 52, 64, 64, true},
        {"more pixels than the section", header(2, 2, 32, 40, 0), 52, 4096, 4096, true},
        {"header size below 40", header(2, 2, 32, 12, 0), 52, 16, 16, false},
        {"bit depth 7", header(2, 2, 7, 40, 0), 52, 16, 16, false},
        {"huge width", header(0x7FFFFFFF, 0x7FFFFFFF, 32, 40, 0), 52, 16, 16, false},
        {"header count below the header", header(2, 2, 32, 40, 0), 20, 16, 16, false},
        {"huge pixel count", header(2, 2, 32, 40, 0), 52, 0xFFFFFFF0u, 16, false},
        {"short pixels", header(2, 2, 32, 40, 0), 52, 16, 8, false},
    };
    for (const Case& c : cases)
    {
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            // The block is a count and header bytes, then a count and pixel bytes.
            ar.WriteCount(c.headerCount);
            // Writes at most the header vector's 52 bytes; the loop below pads with zeros when a
            // larger count is declared.
            ar.Write(c.header.data(), std::min<UINT>(c.headerCount, static_cast<UINT>(c.header.size())));
            if (c.headerCount > c.header.size())
                for (DWORD i = static_cast<DWORD>(c.header.size()); i < c.headerCount; ++i)
                    ar << static_cast<BYTE>(0);
            ar.WriteCount(c.pixelCount);
            // pixelsPresent can be below pixelCount, so the block claims more pixel bytes than it
            // holds.
            for (DWORD i = 0; i < c.pixelsPresent; ++i)
                ar << static_cast<BYTE>(0x7F);
            ar.Close();
        }
        const ULONGLONG size = file.GetLength();
        BYTE* data = file.Detach();
        CMemFile in(data, static_cast<UINT>(size));
        CArchive ar(&in, CArchive::load);
        HBITMAP bitmap = nullptr;
        BYTE* bits = nullptr;
        try
        {
            bitmap = ReadArchiveDIB(ar, &bits);
        }
        catch (CException* e)
        {
            e->Delete();
        }
        EXPECT_EQ(c.image, bitmap != nullptr) << c.name;
        if (bitmap)
        {
            Pixels32 p = ReadPixels32(bitmap);
            // Every pixel byte is 0x7F, so any decoded pixel reads 0x7F7F7F7F.
            EXPECT_EQ(0x7F7F7F7Fu, p.At(1, 1)) << c.name;
            ::DeleteObject(bitmap);
        }
        // Unhooks the load file from the buffer, then frees the buffer taken from the store file.
        in.Detach();
        free(data);
    }
    // Random corruption of a whole manager blob never crashes.
    CQTKImageManager source;
    Fill(source);
    std::vector<BYTE> blob = Store(source);
    // A fixed seed and a linear congruential step make the corruption repeat the same way on every
    // run.
    unsigned seed = 99;
    for (int round = 0; round < 300; ++round)
    {
        std::vector<BYTE> copy = blob;
        for (int k = 0; k < 3; ++k)
        {
            seed = seed * 1103515245u + 12345u;
            // Three bytes change per round, and every third round also cuts the blob to a length
            // below its size.
            copy[(seed >> 8) % copy.size()] = static_cast<BYTE>(seed >> 24);
        }
        if (round % 3 == 0)
            copy.resize((seed >> 4) % copy.size());
        CQTKImageManager target;
        target.m_bPoolImages = FALSE;
        // The result is ignored; the round only has to finish without crashing.
        Load(target, copy);
    }
}
