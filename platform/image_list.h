/*
 * Declares CImageList, a non-copyable CObject whose public m_hImageList is the one list it owns,
 * with queries and icon calls forwarded inline to the ImageList functions.
 */
#pragma once
// The class library's image list: an owned HIMAGELIST.
#include <windows.h>
#include <commctrl.h>

#include "platform/gdi.h"
#include "platform/object.h"

class CImageList : public CObject
{
    DECLARE_DYNAMIC(CImageList)
public:
    CImageList() = default;
    ~CImageList() override;
    // A copy would destroy the same handle a second time.
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;

    HIMAGELIST m_hImageList = nullptr;

    operator HIMAGELIST() const { return m_hImageList; }
    HIMAGELIST GetSafeHandle() const { return m_hImageList; }
    BOOL Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow);
    BOOL Attach(HIMAGELIST hImageList);
    HIMAGELIST Detach();
    BOOL DeleteImageList();
    int GetImageCount() const { return ::ImageList_GetImageCount(m_hImageList); }
    int Add(CBitmap* pbmImage, CBitmap* pbmMask);
    int Add(CBitmap* pbmImage, COLORREF crMask);
    // Index -1 makes ImageList_ReplaceIcon append the icon; the result is the new image's index,
    // or -1 on failure.
    int Add(HICON hIcon) { return ::ImageList_ReplaceIcon(m_hImageList, -1, hIcon); }
    // ImageList_GetIcon makes a new icon, which the caller must destroy.
    HICON ExtractIcon(int nImage) { return ::ImageList_GetIcon(m_hImageList, nImage, ILD_NORMAL); }
    BOOL GetImageInfo(int nImage, IMAGEINFO* pImageInfo) const { return ::ImageList_GetImageInfo(m_hImageList, nImage, pImageInfo); }
};

// The image list handle through a pointer that may be null (see SafeHandle in gdi.h).
inline HIMAGELIST SafeHandle(const CImageList* pImageList) { return pImageList ? pImageList->m_hImageList : nullptr; }
