#pragma once
#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "platform/cstring.h"
#include "platform/gdi.h"
#include "toolkit/base/buffer_dc.h"
#include "toolkit/base/cmd_target.h"

class CQTKNotifyConnection;
class CQTKResourceImages;

// Event sent through the connection when the resource-image INI changes.
const DWORD QTK_RESOURCEIMAGES_CHANGED = 10575;

// One theme bitmap as a block of 32-bit bottom-up pixels, drawn with sizing margins.
class CQTKResourceImage : public CQTKCmdTarget
{
public:
    explicit CQTKResourceImage(CQTKResourceImages* owner);
    ~CQTKResourceImage() override;

    BOOL SetBitmap(HBITMAP bitmap);
    void DrawImage(CDC* pDC, const RECT& dest, RECT source, RECT margins);
    void DrawImageNoMargins(CDC* pDC, const RECT& dest, const RECT& source)
    {
        RECT none = {0, 0, 0, 0};
        DrawImage(pDC, dest, source, none);
    }
    void DrawImageTransparent(CDC* pDC, const RECT& dest, const RECT& source, const RECT& margins, COLORREF colour);
    void DrawImage(CDC* pDC, const RECT& dest, const RECT& source, const RECT& margins, COLORREF colour, DWORD flags);
    BOOL DrawImagePart(CDC* pDC, const RECT& dest, CDC* pSourceDC, const RECT& source);
    // The keyed drawing through a kept copy with the key's pixels made transparent; FALSE when
    // this drawing cannot go through one.
    BOOL DrawKeyedCopy(CDC* pDC, const RECT& dest, const RECT& source, const RECT& margins, COLORREF colour);
    BOOL InvertBitmap();
    RECT GetPartRect(int index, int count) const;
    SIZE GetExtent() const
    {
        SIZE size = {m_nWidth, m_nHeight};
        return size;
    }
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    void EnableMirrorInRtl(BOOL enable = TRUE) { m_bMirrorInRtl = enable; }

    BYTE* m_pBits = nullptr;
    BOOL m_bAlpha = FALSE;
    BOOL m_bPremultiplied = FALSE;
    BOOL m_bMirrorInRtl = FALSE;
    BOOL m_bMirrored = FALSE;
    int m_nWidth = 0;
    int m_nHeight = 0;
    CQTKResourceImages* m_pOwner;
    // Unique to each content m_pBits has held (SetBitmap, InvertBitmap): the owner's drawing
    // cache is reused while it holds the same image with the same stamp.
    LONG m_nStamp = 0;
};

// Destination sizes of the four sizing margins for a destination of (width, height), with the
// rounding and parity rules of the nine-slice drawing. Pure, for the drawing and its tests.
struct QTKNineSliceMargins
{
    int left, top, right, bottom;
};
QTKNineSliceMargins QTKComputeNineSliceMargins(int destWidth, int destHeight, int sourceWidth, int sourceHeight,
                                               const RECT& margins);

// The store of theme bitmaps and values described by a resource-image INI ("TEXTFILE").
class CQTKResourceImages : public CQTKCmdTarget
{
public:
    CQTKResourceImages();
    ~CQTKResourceImages() override;

    BOOL SetIni(LPCWSTR name);
    BOOL SetHandle(HMODULE module, LPCWSTR iniName, BOOL ownsModule);
    HMODULE GetResourceHandle() const { return m_hModule; }
    CQTKNotifyConnection* GetConnection();

    COLORREF GetColor(LPCWSTR section, LPCWSTR key, COLORREF defaultValue) const;
    int GetInt(LPCWSTR section, LPCWSTR key, int defaultValue) const;
    RECT GetRect(LPCWSTR section, LPCWSTR key, RECT defaultValue) const;
    SIZE GetSize(LPCWSTR section, LPCWSTR key, SIZE defaultValue) const;
    CString GetString(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue) const;
    CString GetIniValue(LPCWSTR section, LPCWSTR key) const;

    CQTKResourceImage* FindOrLoadImage(LPCWSTR name);
    void RemoveAllImages();

    // Parsing of the INI text (ANSI bytes); values are added to the value map.
    void ParseIniText(const char* text, size_t length);
    static DWORD HashIniKey(LPCWSTR section, LPCWSTR key);
    CString GetImageResourceName(LPCWSTR name) const;

    const CString& GetIniName() const { return m_strIniName; }
    // A style ini counts as loaded only when it was chosen by name (SetIni or SetHandle) and
    // gave values. The constructor's fallback ini is parsed but never counts: the programs
    // carry a skin style as their first "TEXTFILE", which is no tab or frame style.
    BOOL IsStyleIniLoaded() const { return !m_strIniName.IsEmpty() && !m_values.empty(); }
    BOOL IsPremultiply() const { return m_bPremultiply; }

    // Shared drawing state (used under the lock by the images).
    CRITICAL_SECTION m_lock;
    CQTKBitmapDC* m_pBitmapDC = nullptr;
    HBITMAP m_hCacheBitmap = nullptr;
    BYTE* m_pCacheBits = nullptr;
    int m_nCacheWidth = 0;
    int m_nCacheHeight = 0;
    // The image whose pixels the cache bitmap holds, and its stamp at the copy; compared only,
    // never dereferenced (the image may be gone).
    const CQTKResourceImage* m_pCachedImage = nullptr;
    LONG m_nCachedStamp = 0;

private:
    CQTKResourceImage* LoadImage(LPCWSTR name);

    struct IniValue
    {
        std::wstring section, key;  // upper-cased
        CString value;
    };

    CString m_strIniName;
    HMODULE m_hModule = nullptr;
    BOOL m_bOwnsModule = FALSE;
    BOOL m_bPremultiply = FALSE;
    CQTKNotifyConnection* m_pConnection = nullptr;
    std::map<DWORD, std::vector<IniValue>> m_values;
    std::map<std::wstring, CQTKResourceImage*> m_images;
};

CQTKResourceImages* ResourceImagesInstance();

// The loaded-style test of the global instance; readers that use the member reads test this first.
BOOL IsStyleIniLoaded();

COLORREF GetResourceImagesColor(LPCWSTR section, LPCWSTR key, COLORREF defaultValue);
int GetResourceImagesInt(LPCWSTR section, LPCWSTR key, int defaultValue);
RECT GetResourceImagesRect(LPCWSTR section, LPCWSTR key, RECT defaultValue);
SIZE GetResourceImagesSize(LPCWSTR section, LPCWSTR key, SIZE defaultValue);
CString GetResourceImagesString(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue);
