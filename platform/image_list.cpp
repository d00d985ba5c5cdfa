/*
 * Manages the single HIMAGELIST a CImageList owns: Create and Attach destroy any held list before
 * taking the new one, the destructor destroys it, and Detach gives it up without destroying it.
 * The Add overloads turn CBitmap pointers into handles, passing null for a null pointer.
 */
#include "platform/image_list.h"

IMPLEMENT_DYNAMIC(CImageList, CObject)

CImageList::~CImageList()
{
    DeleteImageList();
}

BOOL CImageList::Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow)
{
    DeleteImageList();
    m_hImageList = ::ImageList_Create(cx, cy, nFlags, nInitial, nGrow);
    return m_hImageList != nullptr;
}

BOOL CImageList::Attach(HIMAGELIST hImageList)
{
    if (!hImageList)
        return FALSE;
    DeleteImageList();
    m_hImageList = hImageList;
    return TRUE;
}

HIMAGELIST CImageList::Detach()
{
    HIMAGELIST list = m_hImageList;
    // Clearing the field keeps the destructor from destroying a list the caller now owns.
    m_hImageList = nullptr;
    return list;
}

BOOL CImageList::DeleteImageList()
{
    if (!m_hImageList)
        return FALSE;
    ::ImageList_Destroy(m_hImageList);
    m_hImageList = nullptr;
    return TRUE;
}

int CImageList::Add(CBitmap* pbmImage, CBitmap* pbmMask)
{
    return ::ImageList_Add(m_hImageList, pbmImage ? (HBITMAP)pbmImage->GetSafeHandle() : nullptr,
                           pbmMask ? (HBITMAP)pbmMask->GetSafeHandle() : nullptr);
}

int CImageList::Add(CBitmap* pbmImage, COLORREF crMask)
{
    return ::ImageList_AddMasked(m_hImageList, pbmImage ? (HBITMAP)pbmImage->GetSafeHandle() : nullptr, crMask);
}
