// The ordered groups of one ribbon tab, and the fitting of that row of groups into the width of
// the ribbon (or of a tab popup): groups give up space level by level, a gallery may widen into
// spare room, and what still does not fit scrolls.
//
// Ownership: the collection holds one reference per group; the tab holds one on the collection.
// The tab link is not owned and is set by the tab's constructor.
#pragma once

#include <windows.h>

#include "platform/collections.h"
#include "platform/geometry.h"
#include "toolkit/base/cmd_target.h"
#include "toolkit/base/object_memory.h"

class CDC;
class CQTKPropExchange;
class CQTKRibbonBar;
class CQTKRibbonGroup;
class CQTKRibbonTab;

class CQTKRibbonGroups : public CQTKCmdTarget
{
public:
    explicit CQTKRibbonGroups(CQTKRibbonTab* pTab = nullptr);
    ~CQTKRibbonGroups() override;
    CQTKRibbonGroups(const CQTKRibbonGroups&) = delete;
    CQTKRibbonGroups& operator=(const CQTKRibbonGroups&) = delete;
    QTK_DECLARE_OBJECT_MEMORY()

    // The groups as an enumeration of "Group" sections; loading empties the collection first.
    virtual void DoPropExchange(CQTKPropExchange* pPX);

    // Takes over the caller's reference. A negative index throws the invalid-argument exception;
    // an index at or above the count appends.
    void InsertAt(int nIndex, CQTKRibbonGroup* pGroup);
    void RemoveAll();
    void Copy(CQTKRibbonGroups* pSource);
    // The first visible group whose rectangle holds the point, or null.
    CQTKRibbonGroup* HitTest(CPoint point) const;
    CQTKRibbonBar* GetRibbonBar() const;
    void Renumber();

    // Fits, places and finishes the visible groups in the width; the margins are pixels kept free
    // at the left, top, right and bottom. The flags are not read.
    void Layout(CDC* pDC, int nWidth, DWORD dwFlags, CRect rcMargins);
    // Reduces (too wide) or expands one gallery (spare room) until the widths fit the available
    // width; the widths are those of the groups in array order and are updated in place.
    void DistributeWidths(CDC* pDC, CArray<int, int>& arrWidths, int nAvailable);

    int GetCount() const { return (int)m_arrGroups.GetSize(); }
    CQTKRibbonGroup* GetAt(int nIndex) const { return m_arrGroups.GetAt(nIndex); }
    CQTKRibbonTab* GetTab() const { return m_pTab; }
    int GetScrollPos() const { return m_nScrollPos; }

    CArray<CQTKRibbonGroup*, CQTKRibbonGroup*> m_arrGroups;
    CQTKRibbonTab* m_pTab;
    // The horizontal shift of the row chosen by the last layout, 0 or more.
    int m_nScrollPos;
};
