/*
 * Reads and writes an image manager's icon sets. CQTKImageManager::Serialize wraps the archive in
 * a property exchange, and ExchangeIconSets and ExchangeIconSet walk sets by id and icons by
 * width. Each icon's Data goes through CQTKImageManagerIcon::Serialize, which writes a height or
 * vector marker and a schema number, then its state images. A raster image is two DIB blobs
 * (colour and mask), each a counted header followed by counted pixels. A vector image is its
 * counted markup plus a kind. The schema read back decides which parts older data contains.
 */
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/archive.h"
#include "platform/image_list.h"
#include "toolkit/base/pixel_buffers.h"
#include "toolkit/base/prop_exchange.h"
#include "toolkit/images/image_manager.h"

namespace
{
// Written in place of the height for vector icons. Reading recognises it from high word 0xFFFF and
// low word 2.
const DWORD kVectorMarker = 0xFFFF0002;
const DWORD kSchema = 45;
const wchar_t kCheckSum[] = L"CQTKImageManagerIcons";

// A count read from the archive that cannot exceed what is left of it: a hostile blob cannot
// make us allocate more than it holds.
DWORD ReadBoundedCount(CArchive& ar)
{
    // A count larger than the archive's remaining bytes throws an end-of-file archive exception.
    const DWORD_PTR count = ar.ReadCount();
    if (count > ar.GetRemaining())
        AfxThrowArchiveException(CArchiveException::endOfFile);
    return static_cast<DWORD>(count);
}

// Bytes of a DIB section of the header's size: whole 32-bit-aligned scan lines of |height|
// rows, computed in 64 bits; 0 when the header is unusable.
uint64_t SectionBytes(const BITMAPINFOHEADER& h)
{
    // Only the standard bit depths are accepted, and a negative height means a top-down DIB of the
    // same row count. A 10-pixel-wide 24-bit row is (240+31)/32*4 = 32 bytes, so 16 rows need 512.
    switch (h.biBitCount)
    {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return 0;
    }
    if (h.biWidth <= 0 || h.biHeight == 0)
        return 0;
    const uint64_t rows = h.biHeight < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(h.biHeight))
                                         : static_cast<uint64_t>(h.biHeight);
    const uint64_t stride = ((static_cast<uint64_t>(h.biWidth) * h.biBitCount + 31) / 32) * 4;
    return stride * rows;
}
} // namespace

HBITMAP ReadArchiveDIB(CArchive& ar, BYTE** bits)
{
    if (bits)
        *bits = nullptr;
    // A zero header count is the whole blob, matching WriteArchiveDIB's single 0. Otherwise both
    // blocks are read in full before any check, so the archive stays aligned even when no image
    // results.
    const DWORD headerBytes = ReadBoundedCount(ar);
    if (headerBytes == 0)
        return nullptr;
    std::vector<BYTE> header(headerBytes);
    ar.EnsureRead(header.data(), headerBytes);
    const DWORD pixelBytes = ReadBoundedCount(ar);
    std::vector<BYTE> pixels(pixelBytes);
    if (pixelBytes)
        ar.EnsureRead(pixels.data(), pixelBytes);
    if (pixelBytes == 0 || headerBytes < sizeof(BITMAPINFOHEADER))
        return nullptr;
    // The header comes from the blob: the copy is bounded by the section GDI creates for it, not
    // by the blob's own numbers. A header the section size cannot be derived from reads as no image.
    BITMAPINFOHEADER* h = reinterpret_cast<BITMAPINFOHEADER*>(header.data());
    if (h->biSize < sizeof(BITMAPINFOHEADER))
        return nullptr;
    const uint64_t sectionBytes = SectionBytes(*h);
    if (sectionBytes == 0 || sectionBytes > QTK_MAX_PIXEL_BUFFER_BYTES)
        return nullptr;
    // The colour table must lie inside the header block.
    const uint64_t colours = h->biClrUsed ? h->biClrUsed
                             : h->biBitCount <= 8 ? (1u << h->biBitCount)
                             : h->biCompression == BI_BITFIELDS ? 3 : 0;
    if (static_cast<uint64_t>(h->biSize) + colours * 4 > headerBytes)
        return nullptr;
    // A header without an image size takes the stored pixel count.
    if (h->biSizeImage == 0)
        h->biSizeImage = pixelBytes;
    HDC dc = ::CreateCompatibleDC(nullptr);
    void* p = nullptr;
    HBITMAP section = ::CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(header.data()), DIB_RGB_COLORS, &p,
                                         nullptr, 0);
    if (dc)
        ::DeleteDC(dc);
    if (!section || !p)
    {
        if (section)
            ::DeleteObject(section);
        return nullptr;
    }
    // The copy is the smaller of the stored pixels and the section, so neither buffer is overrun.
    uint64_t copy = pixelBytes;
    if (copy > sectionBytes)
        copy = sectionBytes;
    memcpy(p, pixels.data(), static_cast<size_t>(copy));
    // These bits belong to the returned section and stay valid only while it exists.
    if (bits)
        *bits = static_cast<BYTE*>(p);
    return section;
}

void WriteArchiveDIB(CArchive& ar, HBITMAP bitmap)
{
    BYTE* pixels = nullptr;
    BITMAPINFO* header = nullptr;
    UINT pixelBytes = 0, headerBytes = 0;
    // A bitmap that is missing or cannot be read is written as a single zero count, which
    // ReadArchiveDIB reads as no image.
    if (!bitmap || !GetBitmapData(bitmap, &pixels, &pixelBytes, &header, &headerBytes))
    {
        ar.WriteCount(0);
        return;
    }
    ar.WriteCount(headerBytes);
    ar.Write(header, headerBytes);
    ar.WriteCount(pixelBytes);
    ar.Write(pixels, pixelBytes);
    free(pixels);
    free(header);
}

// ---------------------------------------------------------------------------------------------

void CQTKImageManagerIcon::Serialize(CArchive& ar)
{
    // Storing always writes kSchema. Loading replaces it with the stored value, which then gates
    // every later read.
    DWORD schema = kSchema;
    if (ar.IsStoring())
    {
        ar << static_cast<DWORD>(m_nKind == KindVector ? kVectorMarker : static_cast<DWORD>(m_nHeight));
        ar << schema;
    }
    else
    {
        DWORD value = 0;
        ar >> value;
        ar >> schema;
        // The vector marker is recognised only from schema 43 on. Older data treats the value as a
        // height.
        const bool vector = schema > 42 && HIWORD(value) == 0xFFFF && LOWORD(value) == 2;
        const int kind = vector ? KindVector : KindRaster;
        if (!vector)
            m_nHeight = static_cast<int>(value);
        // A change of kind clears the icon. A raster icon then takes its width from the same value
        // as its height.
        if (kind != m_nKind)
        {
            Clear(FALSE);
            if (vector)
                m_nWidth = m_nHeight = 0;
            else
                m_nWidth = static_cast<int>(value);
            m_nKind = kind;
        }
    }
    // Which slots exist depends on the schema: checked above 7, pressed above 16, vectors above
    // 42. Schema 10 reads normal, disabled, hot and checked, but not pressed.
    const int s = static_cast<int>(schema);
    if (m_nKind != KindVector)
    {
        SerializeImage(m_images[ImageNormal], ar, s);
        SerializeImage(m_images[ImageDisabled], ar, s);
        SerializeImage(m_images[ImageHot], ar, s);
        if (s > 7)
            SerializeImage(m_images[ImageChecked], ar, s);
        if (s > 16)
            SerializeImage(m_images[ImagePressed], ar, s);
    }
    else if (s > 42)
    {
        // The slot order must match between writing and reading, since the slots are written
        // without tags.
        for (int slot : {VectorNormal, VectorHot, VectorChecked, VectorPressed, VectorDisabled})
            SerializeVectorImage(m_vectorImages[slot], ar, s);
    }
}

void CQTKImageManagerIcon::SerializeImage(CQTKImageManagerImageHandle& image, CArchive& ar, int schema)
{
    if (ar.IsStoring())
    {
        // Storing works on a copy. An empty image writes two zero counts, a bitmap writes its DIB
        // and then 0 for no mask, and an icon writes the colour and mask bitmaps from GetIconInfo
        // and deletes them afterwards.
        CQTKImageManagerImageHandle copy;
        copy.Assign(image);
        if (copy.m_hBitmap && !copy.m_pBits)
            copy.GetBits();
        if (copy.IsEmpty())
        {
            ar.WriteCount(0);
            ar.WriteCount(0);
        }
        else if (copy.m_hBitmap)
        {
            WriteArchiveDIB(ar, copy.m_hBitmap);
            ar.WriteCount(0);
        }
        else
        {
            ICONINFO info = {};
            if (copy.m_hIcon && ::GetIconInfo(copy.m_hIcon, &info))
            {
                WriteArchiveDIB(ar, info.hbmColor);
                WriteArchiveDIB(ar, info.hbmMask);
                if (info.hbmColor)
                    ::DeleteObject(info.hbmColor);
                if (info.hbmMask)
                    ::DeleteObject(info.hbmMask);
            }
            else
            {
                ar.WriteCount(0);
                ar.WriteCount(0);
            }
        }
        return;
    }
    BYTE* bits = nullptr;
    HBITMAP colour = ReadArchiveDIB(ar, &bits);
    HBITMAP mask = nullptr;
    // If reading the mask throws, the colour bitmap already read is deleted before the exception
    // goes on.
    try
    {
        mask = ReadArchiveDIB(ar, nullptr);
    }
    catch (...)
    {
        if (colour)
            ::DeleteObject(colour);
        throw;
    }
    CQTKImageManagerImageHandle temporary;
    // Colour and mask together become an icon through a one-image list of the colour bitmap's
    // size. Both bitmaps are then deleted, and the temporary stays empty if any step fails.
    if (colour && mask)
    {
        BITMAP bm = {};
        ::GetObjectW(colour, sizeof(bm), &bm);
        HIMAGELIST list = ::ImageList_Create(bm.bmWidth, bm.bmHeight, ILC_COLOR24 | ILC_MASK, 0, 1);
        if (list)
        {
            if (::ImageList_Add(list, colour, mask) >= 0)
                if (HICON icon = ::ImageList_GetIcon(list, 0, ILD_NORMAL))
                    temporary.AttachIcon(icon, FALSE);
            ::ImageList_Destroy(list);
        }
        ::DeleteObject(colour);
        ::DeleteObject(mask);
    }
    else if (colour)
    {
        temporary.AttachBitmap(colour, FALSE);
        // Only data from schema 25 on records the section's pixels as the handle's bits.
        if (schema > 24)
            temporary.m_pBits = bits;
    }
    else if (mask)
    {
        ::DeleteObject(mask);
    }
    image.Assign(temporary);
    temporary.Clear();
}

void CQTKImageManagerIcon::SerializeVectorImage(CQTKImageManagerVectorImageHandle& image, CArchive& ar, int schema)
{
    if (ar.IsStoring())
    {
        // A vector image held only as a stream is first copied whole into a new global block, kept
        // in the data so later saves reuse it. The stream must be non-empty and under 4 GiB so its
        // size fits a ULONG.
        CQTKImageManagerVectorImageData* data = image.m_pData;
        if (data && !data->m_hGlobal && data->m_pStream)
        {
            STATSTG stat = {};
            if (SUCCEEDED(data->m_pStream->Stat(&stat, STATFLAG_NONAME)) && stat.cbSize.QuadPart != 0 &&
                stat.cbSize.QuadPart < 0x100000000ULL)
            {
                const ULONG size = static_cast<ULONG>(stat.cbSize.QuadPart);
                LARGE_INTEGER zero = {};
                HGLOBAL memory = ::GlobalAlloc(GMEM_FIXED, size);
                ULONG got = 0;
                if (memory && SUCCEEDED(data->m_pStream->Seek(zero, STREAM_SEEK_SET, nullptr)) &&
                    SUCCEEDED(data->m_pStream->Read(memory, size, &got)) && got == size)
                    data->m_hGlobal = memory;
                else if (memory)
                    ::GlobalFree(memory);
            }
        }
        // Missing data writes a single zero count and no kind, and reading stops after the zero in
        // that case.
        if (!data || !data->m_hGlobal)
        {
            ar.WriteCount(0);
            return;
        }
        void* text = ::GlobalLock(data->m_hGlobal);
        if (!text)
        {
            ar.WriteCount(0);
            return;
        }
        const SIZE_T size = ::GlobalSize(data->m_hGlobal);
        ar.WriteCount(size);
        ar.Write(text, static_cast<UINT>(size));
        ::GlobalUnlock(data->m_hGlobal);
        // Kind 1 marks SVG and 0 any other markup. Loading maps them back the same way.
        ar << static_cast<DWORD>(data->m_nKind == CQTKImageManagerVectorImageData::Svg ? 1 : 0);
        return;
    }
    const DWORD size = ReadBoundedCount(ar);
    if (size == 0)
    {
        image.Release();
        return;
    }
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, size);
    void* p = memory ? ::GlobalLock(memory) : nullptr;
    // If memory cannot be had, the markup and, from schema 45 on, its kind are still consumed so
    // the archive stays aligned. The image is then released.
    if (!p)
    {
        std::vector<BYTE> scratch(size);
        ar.EnsureRead(scratch.data(), size);
        if (memory)
            ::GlobalFree(memory);
        if (schema >= 45)
        {
            DWORD kind = 0;
            ar >> kind;
        }
        image.Release();
        return;
    }
    try
    {
        ar.EnsureRead(p, size);
    }
    catch (...)
    {
        ::GlobalUnlock(memory);
        ::GlobalFree(memory);
        throw;
    }
    ::GlobalUnlock(memory);
    DWORD kind = 0;
    // Data before schema 45 has no kind field and is read as kind 0.
    if (schema >= 45)
    {
        try
        {
            ar >> kind;
        }
        catch (...)
        {
            ::GlobalFree(memory);
            throw;
        }
    }
    if (kind == 0)
        image = CQTKImageManagerVectorImageHandle(GetMarkupContext(), memory);
    else if (kind == 1)
        image = CQTKImageManagerVectorImageHandle(memory);
    else
    {
        ::GlobalFree(memory);
        image.Release();
    }
}

// ---------------------------------------------------------------------------------------------

void CQTKImageManager::Serialize(CArchive& ar)
{
    // The exchange object is released on both the normal and the exception path.
    CQTKPropExchangeArchive* px = new CQTKPropExchangeArchive(&ar);
    try
    {
        ExchangeIconSets(px);
    }
    catch (...)
    {
        px->InternalRelease();
        throw;
    }
    px->InternalRelease();
}

void CQTKImageManager::ExchangeIconSets(CQTKPropExchange* px)
{
    CQTKPropExchangeEnumeratorPtr enumerator(px->GetEnumerator(L"IconSet"));
    DWORD count = static_cast<DWORD>(m_mapIconSets.GetCount());
    DWORD position = enumerator->Start(count);
    // Loading removes all sets first, then reads items until the enumerator ends or yields no
    // item. Each item's Id selects the set to fill.
    if (px->IsLoading())
    {
        RemoveAll();
        while (position)
        {
            CQTKPropExchangeSection item(enumerator->Next(position));
            if (!item.Get())
                break;
            int id = 0;
            ExchangeIntPropertyNoDefault(item.Get(), L"Id", &id);
            ExchangeIconSet(static_cast<UINT>(id), item.Get());
        }
        return;
    }
    // Storing writes one item per set, with its Id and then its contents.
    for (auto& set : m_mapIconSets.Items())
    {
        CQTKPropExchangeSection item(enumerator->Next(position));
        if (!item.Get())
            break;
        int id = static_cast<int>(set.first);
        ExchangeIntPropertyNoDefault(item.Get(), L"Id", &id);
        ExchangeIconSet(set.first, item.Get());
    }
}

void CQTKImageManager::ExchangeIconSet(UINT id, CQTKPropExchange* px)
{
    // The checksum is written on store. On load any other value throws a badClass archive
    // exception before anything changes.
    CString check = kCheckSum;
    ExchangeStringProperty(px, L"CheckSum", &check, kCheckSum);
    CQTKImageManagerIconSet* set = nullptr;
    m_mapIconSets.Lookup(id, set);
    if (px->IsLoading())
    {
        if (check != kCheckSum)
            AfxThrowArchiveException(CArchiveException::badClass);
        // A set that already exists is emptied and refilled, and a missing one is created and
        // registered under the id.
        if (!set)
        {
            set = new CQTKImageManagerIconSet(id, this);
            m_mapIconSets.SetAt(id, set);
        }
        else
        {
            set->RemoveAll();
        }
        CQTKPropExchangeEnumeratorPtr enumerator(px->GetEnumerator(L"Icon"));
        DWORD count = 0;
        DWORD position = enumerator->Start(count);
        while (position)
        {
            CQTKPropExchangeSection item(enumerator->Next(position));
            if (!item.Get())
                break;
            // Width defaults to 16 when an item has none. It keys the icon map, so a later icon
            // with the same width replaces the earlier one, whose images are cleared and whose
            // reference is released.
            int width = 16;
            ExchangeIntPropertyNoDefault(item.Get(), L"Width", &width);
            CQTKImageManagerIcon* icon = new CQTKImageManagerIcon(id, width, 15, set);
            ExchangeSerializedObject(item.Get(), L"Data", icon);
            CQTKImageManagerIcon* old = nullptr;
            if (set->m_mapIcons.Lookup(static_cast<UINT>(width), old) && old)
            {
                old->Clear(TRUE);
                old->InternalRelease();
            }
            set->m_mapIcons.SetAt(static_cast<UINT>(width), icon);
        }
        return;
    }
    CQTKPropExchangeEnumeratorPtr enumerator(px->GetEnumerator(L"Icon"));
    // The enumerator is started even for a missing set, so it records zero icons before returning.
    DWORD count = set ? static_cast<DWORD>(set->m_mapIcons.GetCount()) : 0;
    DWORD position = enumerator->Start(count);
    if (!set)
        return;
    for (auto& entry : set->m_mapIcons.Items())
    {
        CQTKPropExchangeSection item(enumerator->Next(position));
        if (!item.Get())
            break;
        int width = static_cast<int>(entry.first);
        ExchangeIntPropertyNoDefault(item.Get(), L"Width", &width);
        ExchangeSerializedObject(item.Get(), L"Data", entry.second);
    }
}
