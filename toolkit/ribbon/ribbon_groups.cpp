// The groups of a ribbon tab and the fitting of their row into the available width.
#include "toolkit/ribbon/ribbon_groups.h"

#include <algorithm>
#include <vector>

#include "platform/archive.h"
#include "platform/exceptions.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/prop_exchange.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/command_bar_save_list.h"
#include "toolkit/commandbars/target_reference.h"
#include "toolkit/ribbon/ribbon_bar.h"
#include "toolkit/ribbon/ribbon_group.h"
#include "toolkit/ribbon/ribbon_paint_manager.h"
#include "toolkit/ribbon/ribbon_scrollable_bar.h"
#include "toolkit/ribbon/ribbon_tab.h"

namespace
{
// The most groups a stored tab may name; more means damaged data.
const DWORD kMaxStoredGroups = 10000;
} // namespace

CQTKRibbonGroups::CQTKRibbonGroups(CQTKRibbonTab* pTab) : m_pTab(pTab), m_nScrollPos(0) {}

CQTKRibbonGroups::~CQTKRibbonGroups()
{
    RemoveAll();
}

CQTKRibbonBar* CQTKRibbonGroups::GetRibbonBar() const
{
    return m_pTab ? m_pTab->GetRibbonBar() : nullptr;
}

void CQTKRibbonGroups::Renumber()
{
    for (int i = 0; i < GetCount(); ++i)
        m_arrGroups[i]->m_nIndex = i;
}

void CQTKRibbonGroups::InsertAt(int nIndex, CQTKRibbonGroup* pGroup)
{
    if (nIndex < 0 || !pGroup)
        AfxThrowInvalidArgException();
    // Past the end appends, as a group does with its own controls, instead of writing beyond the
    // array.
    nIndex = std::min(nIndex, GetCount());
    pGroup->m_pGroups = this;
    pGroup->m_pRibbonBar = GetRibbonBar();
    pGroup->m_pParent = m_pTab ? m_pTab->GetParent() : nullptr;
    m_arrGroups.InsertAt(nIndex, pGroup);
    Renumber();
    pGroup->OnAdded();
}

void CQTKRibbonGroups::RemoveAll()
{
    // Emptied before the groups go, so that nothing a group does on removal finds them listed. A
    // group's controls leave the ribbon's bar as it goes, and the owner hears of a selection that
    // went there: it may take the tab or the whole ribbon away, which the groups still to go name.
    if (m_arrGroups.GetSize() == 0)
        return;
    CQTKTargetReference keepRibbon(GetRibbonBar());
    CQTKTargetReference keepTab(m_pTab);
    CArray<CQTKRibbonGroup*, CQTKRibbonGroup*> groups;
    groups.Copy(m_arrGroups);
    m_arrGroups.RemoveAll();
    for (INT_PTR i = 0; i < groups.GetSize(); ++i) {
        groups[i]->OnRemoved();
        groups[i]->InternalRelease();
    }
}

void CQTKRibbonGroups::Copy(CQTKRibbonGroups* pSource)
{
    if (!pSource || pSource == this)
        return;
    RemoveAll();
    for (int i = 0; i < pSource->GetCount(); ++i) {
        CQTKRibbonGroup* pSourceGroup = pSource->GetAt(i);
        CQTKRibbonGroup* pGroup = static_cast<CQTKRibbonGroup*>(pSourceGroup->GetRuntimeClass()->CreateObject());
        if (!pGroup)
            AfxThrowMemoryException();
        InsertAt(i, pGroup);
        pGroup->Copy(pSourceGroup);
    }
}

CQTKRibbonGroup* CQTKRibbonGroups::HitTest(CPoint point) const
{
    for (int i = 0; i < GetCount(); ++i) {
        CQTKRibbonGroup* pGroup = m_arrGroups[i];
        if (pGroup->IsVisible() && pGroup->GetRect().PtInRect(point))
            return pGroup;
    }
    return nullptr;
}

void CQTKRibbonGroups::DoPropExchange(CQTKPropExchange* pPX)
{
    if (!pPX->IsLoading()) {
        CQTKPropExchangeEnumeratorPtr enumerator(pPX->GetEnumerator(L"Group"));
        DWORD count = static_cast<DWORD>(GetCount());
        DWORD position = enumerator->Start(count);
        for (int i = 0; position && i < GetCount(); ++i) {
            CQTKPropExchangeSection section(enumerator->Next(position));
            CObject* object = m_arrGroups[i];
            section->ExchangeRuntimeClass(&object, RUNTIME_CLASS(CQTKRibbonGroup));
            m_arrGroups[i]->DoPropExchange(section.Get());
        }
        return;
    }

    RemoveAll();
    int count = 0;
    ExchangeIntProperty(pPX, L"Count", &count, 0);
    CheckStoredCount(pPX, count, kMaxStoredGroups);
    for (int i = 0; i < count; ++i) {
        WCHAR name[32];
        _snwprintf(name, 32, L"Group%i", i);
        name[31] = 0;
        CQTKPropExchangeSection section(pPX->GetSection(name));
        CObject* object = nullptr;
        if (!section->ExchangeRuntimeClass(&object, RUNTIME_CLASS(CQTKRibbonGroup)) || !object)
            AfxThrowArchiveException(CArchiveException::badClass);
        CQTKRibbonGroup* pGroup = static_cast<CQTKRibbonGroup*>(object);
        pGroup->m_pGroups = this;
        pGroup->m_pRibbonBar = GetRibbonBar();
        pGroup->m_pParent = m_pTab ? m_pTab->GetParent() : nullptr;
        // A group read only in part leaves nothing behind: its controls and auxiliary controls
        // leave the bar before the group goes.
        try {
            pGroup->DoPropExchange(section.Get());
        } catch (...) {
            pGroup->OnRemoved();
            pGroup->InternalRelease();
            throw;
        }
        m_arrGroups.Add(pGroup);
        Renumber();
    }
}

// ---------------------------------------------------------------------------------------------

void CQTKRibbonGroups::Layout(CDC* pDC, int nWidth, DWORD dwFlags, CRect rcMargins)
{
    (void)dwFlags;
    CQTKCommandBar* pParent = m_pTab ? m_pTab->GetParent() : nullptr;
    CQTKRibbonScrollableBar* pScroll = pParent ? CQTKRibbonScrollableBar::FromBar(pParent) : nullptr;
    if (GetCount() == 0) {
        if (pScroll)
            pScroll->ShowScrollButtons(FALSE, FALSE);
        return;
    }

    CArray<int, int> widths;
    widths.SetSize(GetCount());
    for (int i = 0; i < GetCount(); ++i)
        if (m_arrGroups[i]->IsVisible())
            m_arrGroups[i]->BeginLayout(pDC);
    for (int i = 0; i < GetCount(); ++i)
        widths[i] = m_arrGroups[i]->IsVisible() ? m_arrGroups[i]->CalcWidth(pDC) : 0;

    const int nAvailable = nWidth - rcMargins.left - rcMargins.right;
    DistributeWidths(pDC, widths, nAvailable);

    CQTKRibbonBar* pRibbon = GetRibbonBar();
    CQTKRibbonPaintManager* pRibbonPaint = pRibbon ? pRibbon->RibbonPaintManager() : nullptr;
    const int nSpacing = pRibbonPaint ? pRibbonPaint->GroupSpacing : 0;
    int nTotal = 0;
    for (int i = 0; i < GetCount(); ++i)
        if (m_arrGroups[i]->IsVisible())
            nTotal += widths[i] + DpiScaleHorizontal(5) + nSpacing;
    nTotal -= DpiScaleHorizontal(7);

    const int nRequested = pScroll ? pScroll->m_nGroupsScrollPos : 0;
    m_nScrollPos = nTotal <= nAvailable ? 0 : std::max(0, std::min(nTotal - nAvailable, nRequested));
    if (pScroll)
        pScroll->ShowScrollButtons(m_nScrollPos > 0, nTotal - m_nScrollPos > nAvailable);

    int x = rcMargins.left - m_nScrollPos;
    for (int i = 0; i < GetCount(); ++i) {
        CQTKRibbonGroup* pGroup = m_arrGroups[i];
        if (!pGroup->IsVisible())
            continue;
        pGroup->PlaceGroup(widths[i], x, rcMargins.top);
        x += widths[i] + DpiScaleHorizontal(5) + nSpacing;
    }
    // Each group's controls take their places, which moves the windows of the application that
    // custom controls host; whoever owns those may take groups, the tab or the ribbon away. Every
    // group laid out ends its layout (a group that left places none of its controls, which left
    // with it), from a list taken first; nothing of this collection is read afterwards.
    std::vector<CQTKRibbonGroup*> laidOut;
    std::vector<CQTKTargetReference> keep;
    for (int i = 0; i < GetCount(); ++i) {
        if (m_arrGroups[i]->IsVisible()) {
            laidOut.push_back(m_arrGroups[i]);
            keep.emplace_back(m_arrGroups[i]);
        }
    }
    for (CQTKRibbonGroup* pGroup : laidOut)
        pGroup->EndLayout();
}

void CQTKRibbonGroups::DistributeWidths(CDC* pDC, CArray<int, int>& arrWidths, int nAvailable)
{
    const int nCount = std::min(GetCount(), (int)arrWidths.GetSize());
    int nNeed = 0;
    for (int i = 0; i < nCount; ++i)
        nNeed += arrWidths[i] + (arrWidths[i] != 0 && i != nCount - 1 ? DpiScaleHorizontal(7) : 0);

    // Only a row that had room to begin with widens a gallery: handing what a reduction left
    // over to another group would undo part of the reduction on the next pass.
    const BOOL bSpareAtStart = nNeed < nAvailable;
    // Every success is one-way (a group's ReduceSize answers TRUE only when it really gave
    // something up), so restarting at level 0 after each one still ends. Whether a group can
    // reduce at a level depends on that group alone (the excess only bounds how much a caption
    // gives up), so a level a group refused stays refused until the group itself changes: it is
    // not asked again, and the search over the levels does not grow with every success.
    std::vector<unsigned> refused(static_cast<size_t>(nCount), 0u);
    while (nNeed > nAvailable) {
        BOOL bReduced = FALSE;
        for (int nLevel = 0; nLevel < 4 && !bReduced; ++nLevel) {
            for (int i = nCount - 1; i >= 0 && !bReduced; --i) {
                CQTKRibbonGroup* pGroup = m_arrGroups[i];
                if (refused[i] & (1u << nLevel))
                    continue;
                if (!pGroup->IsVisible() || !pGroup->ReduceSize(nLevel, nNeed - nAvailable)) {
                    refused[i] |= 1u << nLevel;
                    continue;
                }
                refused[i] = 0;
                const int nWidth = pGroup->CalcWidth(pDC);
                nNeed += nWidth - arrWidths[i];
                arrWidths[i] = nWidth;
                bReduced = TRUE;
            }
        }
        if (!bReduced)
            return;
    }
    if (bSpareAtStart) {
        for (int i = nCount - 1; i >= 0; --i) {
            CQTKRibbonGroup* pGroup = m_arrGroups[i];
            if (!pGroup->IsVisible() || !pGroup->ExpandGallery(nAvailable - nNeed))
                continue;
            arrWidths[i] = pGroup->CalcWidth(pDC);
            return;
        }
    }
}
