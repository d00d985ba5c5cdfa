/*
 * Loads icons into the image manager's per-id icon sets from bitmap strips, image lists, icon
 * resources, .ico files and vector streams. Raster sources become CQTKImageManagerImageHandle
 * objects that go through SetIcon. SetIcon creates a set for a new id only from a normal-state
 * image, and files the other states in slots of the icon kept under that width. Icon-group and
 * .ico directories are read into packed structs. Their 32-bit images become alpha DIB sections
 * through AlphaBitmapFromIconImage, and other images go through CreateIconFromResourceEx. Vector
 * icons are sniffed from the first 256 bytes of their stream to pick an SVG or a markup handle.
 */
#include <windows.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/image_list.h"
#include "platform/winapp.h"
#include "toolkit/base/pixel_buffers.h"
#include "toolkit/base/stream_sources.h"
#include "toolkit/images/image_manager.h"

namespace
{
#pragma pack(push, 1)
// One entry of an RT_GROUP_ICON directory, packed to 14 bytes; it ends with the RT_ICON resource
// id of its image.
struct GroupEntry
{
    BYTE width, height, colours, reserved;
    WORD planes, bitCount;
    DWORD bytes;
    WORD id;
};
// One entry of a .ico file directory, packed to 16 bytes; it ends with the image's byte count and
// file offset.
struct FileEntry
{
    BYTE width, height, colours, reserved;
    WORD planes, bitCount;
    DWORD bytes, offset;
};
#pragma pack(pop)
// GroupEntries and SetIconsFromIcoFile copy raw directory bytes straight into arrays of these
// structs, so any padding would shift every field after the first entry.
static_assert(sizeof(GroupEntry) == 14, "group directory entries are 14 bytes");
static_assert(sizeof(FileEntry) == 16, "file directory entries are 16 bytes");

// A 32-bit icon image (header, colour pixels, mask) as an alpha DIB section, colour rows only.
// Every length is checked against the block before it is read.
HBITMAP AlphaBitmapFromIconImage(const BYTE* data, size_t size)
{
    // A full header must be present before it is copied.
    if (!data || size < sizeof(BITMAPINFOHEADER))
        return nullptr;
    BITMAPINFOHEADER header;
    // The header is copied to a local because its fields are rewritten below, while data stays
    // read-only.
    memcpy(&header, data, sizeof(header));
    // Only 32-bit images are handled here; callers send lower depths to CreateIconFromResourceEx.
    if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biBitCount != 32)
        return nullptr;
    // Icon headers count the mask rows too.
    const LONG halfHeight = header.biHeight / 2;
    size_t pixelBytes = 0;
    // The absolute value gives a row count even for a negative (top-down) height, and a failing
    // size helper ends the load.
    if (!QTKPixelBufferSize(header.biWidth, halfHeight < 0 ? -halfHeight : halfHeight, &pixelBytes))
        return nullptr;
    // The pixels start after the block's own biSize, which may exceed 40. The sum is taken in 64
    // bits so that a huge biSize cannot wrap. For example, 4096 pixel bytes with biSize 40 need a
    // block of at least 4136 bytes.
    if (static_cast<uint64_t>(header.biSize) + pixelBytes > size)
        return nullptr;
    // The header is reduced to a plain BITMAPINFOHEADER with the colour-only height. The DIB
    // section then holds just the colour rows, and the mask rows that follow them are never read.
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biHeight = halfHeight;
    header.biCompression = BI_RGB;
    header.biSizeImage = static_cast<DWORD>(pixelBytes);
    BITMAPINFO info = {};
    info.bmiHeader = header;
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // A bitmap that came back without bits is deleted, so that a failure returns no handle.
    if (!bitmap || !bits)
    {
        if (bitmap)
            ::DeleteObject(bitmap);
        return nullptr;
    }
    // The offset comes from the biSize still in the block, because the local copy was reset to 40.
    // The check above guarantees that pixelBytes fit after it.
    memcpy(bits, data + reinterpret_cast<const BITMAPINFOHEADER*>(data)->biSize, pixelBytes);
    return bitmap;
}

// A raw resource's bytes and size; null when it does not exist or cannot be locked.
const BYTE* LockRaw(HINSTANCE module, LPCWSTR name, LPCWSTR type, DWORD* size)
{
    // Nothing here is freed, since the bytes stay in the module's loaded resources; size is 0
    // whenever null is returned.
    HRSRC res = ::FindResourceW(module, name, type);
    if (!res)
        return nullptr;
    HGLOBAL global = ::LoadResource(module, res);
    const BYTE* data = global ? static_cast<const BYTE*>(::LockResource(global)) : nullptr;
    *size = data ? ::SizeofResource(module, res) : 0;
    return data;
}

// The entries of an icon-group directory that fit inside its block.
std::vector<GroupEntry> GroupEntries(const BYTE* data, DWORD size)
{
    // A null or short block gives an empty list, so callers loop over nothing.
    std::vector<GroupEntry> entries;
    if (!data || size < 6)
        return entries;
    WORD count = 0;
    // The count is the third WORD of the 6-byte directory header.
    memcpy(&count, data + 4, 2);
    // The whole directory must fit, or no entries are returned. For example, 3 entries need 6 + 3
    // × 14 = 48 bytes, so a 47-byte block yields an empty list rather than a partial one.
    if (6u + static_cast<size_t>(count) * sizeof(GroupEntry) > size)
        return entries;
    entries.resize(count);
    memcpy(entries.data(), data + 6, count * sizeof(GroupEntry));
    return entries;
}

// Id 0 or the separator marker stands for a gap in an id array. When ids and images differ in
// number, such an id takes no image.
bool IsSeparator(UINT id)
{
    return id == 0 || id == QTK_ID_SEPARATOR_MARKER;
}
} // namespace

// ---------------------------------------------------------------------------------------------

BOOL CQTKImageManager::SetIcon(const CQTKImageManagerImageHandle& image, UINT id, int width, int height, int state)
{
    if (image.IsEmpty())
        return FALSE;
    // A zero size means the image's own size is used; if that is zero too, the call fails.
    if (width == 0 && height == 0)
    {
        const SIZE size = image.GetSize();
        width = size.cx;
        height = size.cy;
        if (width == 0 && height == 0)
            return FALSE;
    }
    // Icons in a set are keyed by width alone, with negative widths filed under 0; height plays no
    // part in the key.
    const int key = width < 0 ? 0 : width;
    CQTKImageManagerIconSet* set = nullptr;
    if (!m_mapIconSets.Lookup(id, set))
    {
        // Only a normal image can start a set: a hot or disabled image for an unknown id is
        // refused.
        if (state != QTK_IMAGESTATE_NORMAL)
            return FALSE;
        set = new CQTKImageManagerIconSet(id, this);
        m_mapIconSets.SetAt(id, set);
        set->SetIcon(image, key);
        return TRUE;
    }
    // For an existing id, a normal image replaces the one under this width.
    if (state == QTK_IMAGESTATE_NORMAL)
    {
        set->SetIcon(image, key);
        return TRUE;
    }
    // States outside the disabled-to-pressed range report success but store nothing.
    if (state < QTK_IMAGESTATE_DISABLED || state > QTK_IMAGESTATE_PRESSED)
        return TRUE;
    CQTKImageManagerIcon* icon = set->GetIcon(key);
    // A vector icon keeps its own state images, so a raster state image is dropped while success
    // is still reported.
    if (icon->IsVector())
        return TRUE;
    icon->m_nKind = CQTKImageManagerIcon::KindRaster;
    icon->m_images[CQTKImageManagerIcon::ImageShadow].Clear();
    icon->m_images[CQTKImageManagerIcon::ImageDisabledAuto].Clear();
    // Disabled is the slot for QTK_IMAGESTATE_DISABLED and for any in-range state not named below.
    int slot = CQTKImageManagerIcon::ImageDisabled;
    if (state == QTK_IMAGESTATE_HOT)
        slot = CQTKImageManagerIcon::ImageHot;
    else if (state == QTK_IMAGESTATE_CHECKED)
        slot = CQTKImageManagerIcon::ImageChecked;
    else if (state == QTK_IMAGESTATE_PRESSED)
        slot = CQTKImageManagerIcon::ImagePressed;
    icon->m_images[slot].Assign(image);
    return TRUE;
}

void CQTKImageManagerIconSet::SetIcon(const CQTKImageManagerImageHandle& image, int width)
{
    GetIcon(width)->SetNormalImage(image);
}

BOOL CQTKImageManager::SetIconsFromBitmap(CBitmap* strip, const UINT* ids, int count, int width, int height,
                                          int state, BOOL alpha)
{
    BITMAP bm = {};
    if (!strip || !strip->GetSafeHandle() || !strip->GetBitmap(&bm))
        return FALSE;
    // The size is derived from the strip. For example, a 160-pixel-wide strip with count 10 gives
    // width 16 and the strip's full height.
    if (width == 0 && height == 0 && count > 0)
    {
        width = bm.bmWidth / count;
        height = bm.bmHeight;
    }
    else if (count == 0 && width > 0)
    {
        count = bm.bmWidth / width;
    }
    // This guards the divisions that follow.
    if (width <= 0)
        return FALSE;
    if (alpha)
    {
        // An alpha strip must split into whole images, or nothing is set.
        if (bm.bmWidth % width != 0)
            return FALSE;
        const int n = bm.bmWidth / width;
        std::vector<HBITMAP> parts(static_cast<size_t>(n));
        if (!SplitBitmap(static_cast<HBITMAP>(strip->GetSafeHandle()), n, parts.data()))
            return FALSE;
        int next = 0;
        for (int i = 0; i < count; ++i)
        {
            // When the ids match the parts in number, every id takes a part, separators included.
            // Otherwise separator ids are passed over. For example, ids {1, 0, 2, 3} over a
            // 3-image strip give ids 1, 2 and 3 parts 0, 1 and 2.
            if (ids && n != count && IsSeparator(ids[i]))
                continue;
            // Ids left over after the last part get no image.
            if (next >= n)
                continue;
            CQTKImageManagerImageHandle handle;
            handle.AttachBitmap(parts[next++], TRUE);
            SetIcon(handle, ids ? ids[i] : static_cast<UINT>(i), width, height, state);
        }
        // Every part is deleted here, including those never attached.
        for (HBITMAP part : parts)
            ::DeleteObject(part);
        return TRUE;
    }
    CImageList list;
    if (!list.Create(width, height, ILC_COLOR24 | ILC_MASK, 0, 1))
        return FALSE;
    // An m_clrMask of -1 means none is set, so the strip's top-left pixel becomes the transparent
    // colour.
    const COLORREF mask = m_clrMask != COLORREF(-1) ? m_clrMask : GetBitmapPixel(strip, 0, 0);
    list.Add(strip, mask);
    return SetIconsFromImageList(&list, ids, count, width, height, state);
}

BOOL CQTKImageManager::SetIconsFromBitmapResource(UINT resourceId, const UINT* ids, int count, int width, int height,
                                                  int state)
{
    BOOL alpha = FALSE;
    HBITMAP bitmap = LoadBitmapFromAppResources(MAKEINTRESOURCEW(resourceId), &alpha);
    if (!bitmap)
        return FALSE;
    CBitmap strip;
    // The CBitmap takes the handle, so the bitmap is deleted when strip goes out of scope after
    // the call.
    strip.Attach(bitmap);
    return SetIconsFromBitmap(&strip, ids, count, width, height, state, alpha);
}

BOOL CQTKImageManager::SetIconsFromImageList(CImageList* list, const UINT* ids, int count, int width, int height,
                                             int state)
{
    if (!list || !list->GetSafeHandle())
        return FALSE;
    const int images = list->GetImageCount();
    // With no count and no ids, each image gets one icon with ids 0 to n−1.
    if (count == 0 && !ids)
        count = images;
    // A zero or negative count sets nothing and still reports success.
    if (count < 1)
        return TRUE;
    // A zero size is taken from the first image in the list.
    if (width == 0 && height == 0)
    {
        IMAGEINFO info = {};
        if (list->GetImageInfo(0, &info))
        {
            width = info.rcImage.right - info.rcImage.left;
            height = info.rcImage.bottom - info.rcImage.top;
        }
    }
    // When the count equals the number of images, separator ids are not skipped and each id takes
    // an image.
    const bool all = count == images;
    int next = 0;
    for (int j = 0; j < count; ++j)
    {
        if (ids && !all && IsSeparator(ids[j]))
            continue;
        // next counts images used, apart from j. A missing image ends the call with FALSE, and
        // icons already set stay.
        HICON icon = list->ExtractIcon(next);
        if (!icon)
            return FALSE;
        CQTKImageManagerImageHandle handle(icon, TRUE);
        SetIcon(handle, ids ? ids[j] : static_cast<UINT>(j), width, height, state);
        // The handle is emptied before DestroyIcon, so it holds no handle to a destroyed icon.
        handle.Clear();
        ::DestroyIcon(icon);
        ++next;
    }
    return TRUE;
}

BOOL CQTKImageManager::SetIconFromResource(LPCWSTR name, UINT id, int width, int height, int state)
{
    HINSTANCE module = AfxGetResourceHandle();
    if (::FindResourceW(module, name, RT_GROUP_ICON))
    {
        // TRUE is returned once the group exists, whatever the group load reports.
        SetIconGroupFromResource(module, name, id, width, height, state);
        return TRUE;
    }
    CQTKImageManagerImageHandle handle;
    if (!handle.LoadIconResource(module, name, width, height, FALSE, 0))
        return FALSE;
    return SetIcon(handle, id, width, height, state);
}

BOOL CQTKImageManager::SetIconGroupFromResource(HINSTANCE module, LPCWSTR name, UINT id, int width, int height,
                                                int state)
{
    if (::FindResourceW(module, name, RT_GROUP_ICON))
    {
        DWORD size = 0;
        const BYTE* data = LockRaw(module, name, RT_GROUP_ICON, &size);
        if (!data)
            return FALSE;
        for (const GroupEntry& e : GroupEntries(data, size))
        {
            // A zero width and height takes every entry; otherwise only exact matches are loaded.
            // For example, asking for 16×16 from a group of 16, 32 and 48 loads one entry.
            if (!((e.width == width && e.height == height) || (width == 0 && height == 0)))
                continue;
            CQTKImageManagerImageHandle handle;
            // Each entry is set under its own size, so every width lands under its own key. The
            // first failure returns FALSE, and entries already set remain.
            if (!handle.LoadIconResource(module, MAKEINTRESOURCEW(e.id), e.width, e.height, FALSE, 0) ||
                !SetIcon(handle, id, e.width, e.height, state))
                return FALSE;
        }
        // TRUE is returned even when no entry matched.
        return TRUE;
    }
    CQTKImageManagerImageHandle handle;
    if (!handle.LoadIconResource(module, name, width, height, FALSE, 0))
        return FALSE;
    return SetIcon(handle, id, width, height, state);
}

BOOL CQTKImageManagerImageHandle::LoadIconResource(HINSTANCE module, LPCWSTR name, int width, int height,
                                                   BOOL useGroup, int match)
{
    // The group only picks an entry; the recursive call with useGroup FALSE then loads that
    // RT_ICON by id.
    if (useGroup && ::FindResourceW(module, name, RT_GROUP_ICON))
    {
        DWORD size = 0;
        const BYTE* data = LockRaw(module, name, RT_GROUP_ICON, &size);
        const std::vector<GroupEntry> entries = GroupEntries(data, size);
        // Match 0 wants an exact size and searches from the last entry backwards.
        if (match == 0)
        {
            for (auto it = entries.rbegin(); it != entries.rend(); ++it)
                if (it->width == width && it->height == height &&
                    LoadIconResource(module, MAKEINTRESOURCEW(it->id), it->width, it->height, FALSE, 0))
                    return TRUE;
            return FALSE;
        }
        const GroupEntry* best = nullptr;
        // Match 1 picks the smallest entry at least the requested size, and match 2 the largest
        // entry at most that size. For a request of 20×20 over entries of 16, 24 and 32, match 1
        // picks 24 and match 2 picks 16.
        int bestW = match == 1 ? INT_MAX : INT_MIN, bestH = bestW;
        for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        {
            const int w = it->width, h = it->height;
            if (match == 1 && w >= width && h >= height && w < bestW && h < bestH)
            {
                best = &*it;
                bestW = w;
                bestH = h;
            }
            else if (match == 2 && w <= width && h <= height && w > bestW && h > bestH)
            {
                best = &*it;
                bestW = w;
                bestH = h;
            }
        }
        // Any other match value, or no fitting entry, returns FALSE.
        if (!best)
            return FALSE;
        return LoadIconResource(module, MAKEINTRESOURCEW(best->id), best->width, best->height, FALSE, 0);
    }
    DWORD size = 0;
    const BYTE* data = LockRaw(module, name, RT_ICON, &size);
    if (!data || size < sizeof(BITMAPINFOHEADER))
        return FALSE;
    const BITMAPINFOHEADER* header = reinterpret_cast<const BITMAPINFOHEADER*>(data);
    // Images below 32 bits are built by the system at the requested size; 32-bit images keep their
    // alpha in a DIB section.
    if (header->biBitCount != 32)
    {
        HICON icon = ::CreateIconFromResourceEx(const_cast<BYTE*>(data), size, TRUE, 0x30000, width, height, 0);
        if (!icon)
            return FALSE;
        AttachIcon(icon, FALSE);
    }
    else
    {
        HBITMAP bitmap = AlphaBitmapFromIconImage(data, size);
        if (!bitmap)
            return FALSE;
        AttachBitmap(bitmap, FALSE);
    }
    // Success means the handle now holds an image.
    return !IsEmpty();
}

BOOL CQTKImageManagerImageHandle::LoadIconFromResources(UINT id, int width, int height, BOOL useGroup, int match)
{
    HINSTANCE module = AfxGetResourceHandle();
    if (!module)
        return FALSE;
    return LoadIconResource(module, MAKEINTRESOURCEW(id), width, height, useGroup, useGroup ? match : 0);
}

BOOL CQTKImageManager::SetIconsFromIcoFile(LPCWSTR path, UINT id, int width, int height, int state)
{
    HANDLE file = ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return FALSE;
    // A short read counts as failure, like a failed ReadFile.
    auto readExactly = [&](void* buffer, DWORD count) {
        DWORD got = 0;
        return ::ReadFile(file, buffer, count, &got, nullptr) && got == count;
    };
    BOOL added = FALSE;
    BYTE header[6] = {};
    WORD type = 0, count = 0;
    // After a short header, type and count stay 0, so the directory is never read and FALSE is
    // returned.
    if (readExactly(header, 6))
    {
        memcpy(&type, header + 2, 2);
        memcpy(&count, header + 4, 2);
    }
    std::vector<FileEntry> entries(count);
    // In the .ico format, type 1 marks an icon file.
    if (type == 1 && count != 0 && readExactly(entries.data(), static_cast<DWORD>(count * sizeof(FileEntry))))
    {
        for (const FileEntry& e : entries)
        {
            // When a size is given, both the width and the height of an entry must match it.
            if ((width || height) && (e.width != width || e.height != height))
                continue;
            // The entry's size is bounded before its buffer is allocated.
            if (e.bytes < sizeof(BITMAPINFOHEADER) || e.bytes > QTK_MAX_PIXEL_BUFFER_BYTES)
                continue;
            const DWORD pos = ::SetFilePointer(file, static_cast<LONG>(e.offset), nullptr, FILE_BEGIN);
            // Offset 0 is rejected because it would point at the directory itself.
            if (pos == INVALID_SET_FILE_POINTER || pos == 0)
                continue;
            std::vector<BYTE> image(e.bytes);
            if (!readExactly(image.data(), e.bytes))
                continue;
            WORD bitCount = 0;
            // biBitCount lies at byte 14 of the BITMAPINFOHEADER, and the 40-byte minimum checked
            // above keeps this read in bounds.
            memcpy(&bitCount, image.data() + 14, 2);
            CQTKImageManagerImageHandle handle;
            if (bitCount == 32)
            {
                if (HBITMAP bitmap = AlphaBitmapFromIconImage(image.data(), image.size()))
                    handle.AttachBitmap(bitmap, FALSE);
            }
            else if (HICON icon = ::CreateIconFromResourceEx(image.data(), e.bytes, TRUE, 0x30000, e.width, e.height, 0))
            {
                handle.AttachIcon(icon, FALSE);
            }
            // added becomes TRUE when at least one image is stored; entries that fail are simply
            // skipped.
            if (!handle.IsEmpty() && SetIcon(handle, id, e.width, e.height, state))
                added = TRUE;
        }
    }
    ::CloseHandle(file);
    return added;
}

// ---------------------------------------------------------------------------------------------
// Vector icons

BOOL CQTKImageManager::SetVectorIcon(const CQTKImageManagerVectorImageHandle& image, UINT id, int width, int state)
{
    if (image.IsEmpty())
        return FALSE;
    CQTKImageManagerIconSet* set = nullptr;
    if (m_mapIconSets.Lookup(id, set))
    {
        // Unlike raster SetIcon, an out-of-range state fails here.
        if (state == QTK_IMAGESTATE_NORMAL)
            return set->SetVectorIcon(image, width);
        if (state >= QTK_IMAGESTATE_DISABLED && state <= QTK_IMAGESTATE_PRESSED)
            return set->GetVectorIcon(width)->SetVectorImage(image, state);
        return FALSE;
    }
    if (state != QTK_IMAGESTATE_NORMAL)
        return FALSE;
    // A new set is released instead of stored when its first image cannot be set, so the map never
    // holds an empty set.
    set = new CQTKImageManagerIconSet(id, this);
    if (!set->SetVectorIcon(image, width))
    {
        set->InternalRelease();
        return FALSE;
    }
    m_mapIconSets.SetAt(id, set);
    return TRUE;
}

BOOL CQTKImageManager::SetVectorIconFromStream(IStream* stream, UINT id, int width, int state)
{
    if (!stream)
        return FALSE;
    CQTKImageManagerIconSet* set = nullptr;
    if (m_mapIconSets.Lookup(id, set))
    {
        if (state == QTK_IMAGESTATE_NORMAL)
            return set->SetVectorIconFromStream(stream, width);
        if (state < QTK_IMAGESTATE_DISABLED || state > QTK_IMAGESTATE_PRESSED)
            return FALSE;
        CQTKImageManagerIcon* icon = set->GetVectorIcon(width);
        // The stream is sniffed to choose an SVG handle or a markup handle bound to this icon.
        CQTKImageManagerVectorImageHandle handle = set->CreateVectorImage(icon, stream);
        return !handle.IsEmpty() && icon->SetVectorImage(handle, state);
    }
    if (state != QTK_IMAGESTATE_NORMAL)
        return FALSE;
    set = new CQTKImageManagerIconSet(id, this);
    if (!set->SetVectorIconFromStream(stream, width))
    {
        set->InternalRelease();
        return FALSE;
    }
    m_mapIconSets.SetAt(id, set);
    return TRUE;
}

BOOL CQTKImageManager::SetVectorIconFromResource(HINSTANCE module, LPCWSTR type, LPCWSTR name, UINT id, int width,
                                                 int state)
{
    IStream* stream = nullptr;
    // An HRESULT failure or a null stream ends the call; the stream is released once it has been
    // used.
    if (FAILED(CreateResourceStream(module, name, type, FALSE, &stream)) || !stream)
        return FALSE;
    const BOOL ok = SetVectorIconFromStream(stream, id, width, state);
    stream->Release();
    return ok;
}

BOOL CQTKImageManager::SetVectorIconFromResourceId(HINSTANCE module, LPCWSTR type, UINT name, UINT id, int width,
                                                   int state)
{
    // The integer resource name is wrapped with MAKEINTRESOURCEW.
    return SetVectorIconFromResource(module, type, MAKEINTRESOURCEW(name), id, width, state);
}

BOOL CQTKImageManagerIconSet::SetVectorIcon(const CQTKImageManagerVectorImageHandle& image, int width)
{
    return GetVectorIcon(width)->SetVectorImage(image, QTK_IMAGESTATE_NORMAL);
}

BOOL CQTKImageManagerIconSet::SetVectorIconFromStream(IStream* stream, int width)
{
    CQTKImageManagerIcon* icon = GetVectorIcon(width);
    CQTKImageManagerVectorImageHandle handle = CreateVectorImage(icon, stream);
    return !handle.IsEmpty() && icon->SetVectorImage(handle, QTK_IMAGESTATE_NORMAL);
}

// Whether the first bytes hold "<svg" followed, within them, by a white-space character.
BOOL QTKLooksLikeSvg(const char* bytes, size_t count)
{
    // The bound i + 4 < count keeps the character after "<svg" inside the buffer. For example,
    // "<svg xmlns" matches, while "<svgx" or "<svg" at the very end does not.
    for (size_t i = 0; i + 4 < count; ++i)
        if (memcmp(bytes + i, "<svg", 4) == 0)
        {
            const char c = bytes[i + 4];
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
                return TRUE;
        }
    return FALSE;
}

// Returns −1 on error or an empty stream, 1 for SVG, and 0 for anything else. The read moves the
// stream position.
int QTKSniffVectorStream(IStream* stream)
{
    LARGE_INTEGER zero = {};
    STATSTG stat = {};
    if (!stream || FAILED(stream->Seek(zero, STREAM_SEEK_SET, nullptr)) ||
        FAILED(stream->Stat(&stat, STATFLAG_NONAME)))
        return -1;
    char head[256] = {};
    // A 100-byte stream is read whole, while a 10 KB stream gives only its first 256 bytes.
    const ULONG want = stat.cbSize.QuadPart < 256 ? static_cast<ULONG>(stat.cbSize.QuadPart) : 256;
    ULONG got = 0;
    if (FAILED(stream->Read(head, want, &got)) || got == 0)
        return -1;
    return QTKLooksLikeSvg(head, got) ? 1 : 0;
}

CQTKImageManagerVectorImageHandle CQTKImageManagerIconSet::CreateVectorImage(CQTKImageManagerIcon* icon,
                                                                             IStream* stream)
{
    switch (QTKSniffVectorStream(stream))
    {
    case 1:
        return CQTKImageManagerVectorImageHandle(stream);
    case 0:
        return CQTKImageManagerVectorImageHandle(icon ? icon->GetMarkupContext() : nullptr, stream);
    // An empty handle is returned, which every caller treats as failure.
    default:
        return CQTKImageManagerVectorImageHandle();
    }
}
