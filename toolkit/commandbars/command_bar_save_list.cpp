/*
 * Implements the helpers that saving and loading share: finding the exchange record, bounding
 * stored counts, clamping loaded extents, and the bar list. Saving fills the list and restoring
 * searches it by id. The list takes one reference on each Add and drops them all in its
 * destructor.
 */
#include "toolkit/commandbars/command_bar_save_list.h"

#include "platform/archive.h"
#include "toolkit/base/prop_exchange.h"
#include "toolkit/commandbars/command_bar.h"

CommandBarsExchangeParam* ExchangeParamOf(CQTKPropExchange* pPX)
{
    return pPX ? static_cast<CommandBarsExchangeParam*>(pPX->m_pContext) : nullptr;
}

void CheckStoredCount(CQTKPropExchange* pPX, LONGLONG nCount, DWORD nMaximum)
{
    // With a maximum of 1000, a count of 1001 or -1 throws badIndex. In the archive store, a count
    // of 50 with 40 bytes left throws too.
    if (nCount < 0 || nCount > static_cast<LONGLONG>(nMaximum))
        AfxThrowArchiveException(CArchiveException::badIndex);
    if (pPX && pPX->IsPositional()) {
        auto* archive = static_cast<CQTKPropExchangeArchive*>(pPX);
        if (static_cast<ULONGLONG>(nCount) > archive->GetRemaining())
            AfxThrowArchiveException(CArchiveException::badIndex);
    }
}

int ClampLoadedExtent(int nValue)
{
    return nValue < 0 ? 0 : (nValue > QTK_PERSIST_MAX_EXTENT ? QTK_PERSIST_MAX_EXTENT : nValue);
}

void ClampLoadedSize(SIZE& size)
{
    size.cx = ClampLoadedExtent(size.cx);
    size.cy = ClampLoadedExtent(size.cy);
}

void ClampLoadedRect(RECT& rc)
{
    const LONG unset = static_cast<LONG>(0x80000000);
    if (rc.left == unset && rc.top == unset && rc.right == unset && rc.bottom == unset)
        return;
    rc.left = ClampLoadedExtent(rc.left);
    rc.top = ClampLoadedExtent(rc.top);
    rc.right = ClampLoadedExtent(rc.right);
    rc.bottom = ClampLoadedExtent(rc.bottom);
}

CQTKCommandBarList::~CQTKCommandBarList()
{
    // A last release destroys a bar's window, whose last messages reach owners: the list is empty
    // first.
    CArray<CQTKCommandBar*, CQTKCommandBar*> bars;
    bars.Copy(m_arrBars);
    m_arrBars.RemoveAll();
    for (INT_PTR i = 0; i < bars.GetSize(); ++i)
        bars[i]->InternalRelease();
}

BOOL CQTKCommandBarList::BarListContains(const CQTKCommandBar* pBar) const
{
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i)
        if (m_arrBars[i] == pBar)
            return TRUE;
    return FALSE;
}

void CQTKCommandBarList::Add(CQTKCommandBar* pBar)
{
    if (!pBar)
        return;
    // Add does not check for duplicates; callers test BarListContains first, as GenerateSaveList
    // does.
    pBar->InternalAddRef();
    m_arrBars.Add(pBar);
}

CQTKCommandBar* CQTKCommandBarList::FindBarById(UINT nBarId) const
{
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i)
        if (m_arrBars[i]->BarID == nBarId)
            return m_arrBars[i];
    return nullptr;
}
