// A ribbon tab: one page of the ribbon, an item of the ribbon's tab strip owning the groups shown
// while it is selected; and the headers the ribbon draws above runs of contextual tabs.
//
// Ownership: a tab holds one reference on its groups collection. Its ribbon bar, parent bar and
// context header are not owned. The header array owns its headers: emptying or destroying it
// deletes them, and a header going away clears the link of every tab it covered; a tab leaving its
// strip takes itself off its header. So a tab's header link and a header's first and last tab are
// either null or alive.
#pragma once

#include <windows.h>

#include "platform/collections.h"
#include "platform/cstring.h"
#include "platform/geometry.h"
#include "toolkit/tabs_frames/tab_manager.h"

class CQTKCommandBar;
class CQTKPropExchange;
class CQTKRibbonBar;
class CQTKRibbonGroup;
class CQTKRibbonGroups;
class CQTKRibbonTabContextHeader;

class CQTKRibbonTab : public CQTKTabManagerItem
{
    DECLARE_DYNCREATE(CQTKRibbonTab)

public:
    CQTKRibbonTab();
    ~CQTKRibbonTab() override;

    // Id 1 with code -2 redraws the whole ribbon at once; everything else routes as usual.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override;

    // With the manager's upper-case option the caption reads in capitals; the stored one stays.
    CString Caption() const override;
    // Hiding the selected tab selects the first visible, enabled tab, if there is one.
    void SetVisible(BOOL bVisible) override;
    void OnRemoved() override;
    // Caption, context, Id, visibility and tooltip (not the customisation caption or key tip);
    // a tab already in a strip takes the source's selection. Nothing when copying itself.
    virtual void Copy(CQTKRibbonTab* pSource);
    // The keys, in this order, are the stored format; the groups follow in their own section.
    virtual void DoPropExchange(CQTKPropExchange* pPX);
    // The first group with the id, or null.
    CQTKRibbonGroup* FindGroup(int nId) const;

    CQTKRibbonGroups* GetGroups() const { return m_pGroups; }
    CQTKRibbonBar* GetRibbonBar() const { return m_pRibbonBar; }
    CQTKCommandBar* GetParent() const { return m_pParent; }
    CQTKRibbonTabContextHeader* GetContextHeader() const { return m_pContextHeader; }

    CQTKRibbonGroups* m_pGroups;
    CQTKRibbonBar* m_pRibbonBar;
    // The bar holding the controls of the tab's groups: the ribbon, or a tab popup for its copy.
    CQTKCommandBar* m_pParent;
    int Id;
    // 0: not contextual; 1 blue, 2 yellow, 3 green, 4 red, 5 purple, 6 cyan, 7 orange.
    int ContextColor;
    CString ContextCaption;
    CString CustomizeCaption;
    CQTKRibbonTabContextHeader* m_pContextHeader;
    CString m_strKeyboardTip;
};

// The header over one run of adjacent contextual tabs of the same colour and caption.
class CQTKRibbonTabContextHeader
{
public:
    // A header covering just the tab; the tab's header link is set to it.
    explicit CQTKRibbonTabContextHeader(CQTKRibbonTab* pTab);
    // Clears the header link of every tab it still covers.
    ~CQTKRibbonTabContextHeader();
    CQTKRibbonTabContextHeader(const CQTKRibbonTabContextHeader&) = delete;
    CQTKRibbonTabContextHeader& operator=(const CQTKRibbonTabContextHeader&) = delete;

    // The run grows by the tab at its end; the tab's header link is set to it.
    void Append(CQTKRibbonTab* pTab);
    // The tab leaves the run (it is leaving its strip); first and last follow what remains.
    void Remove(CQTKRibbonTab* pTab);

    CQTKRibbonTab* m_pFirstTab;
    CQTKRibbonTab* m_pLastTab;
    CString m_strCaption;
    int m_nColor;
    // In ribbon client coordinates.
    CRect m_rcRect;

private:
    // The tabs whose link points here, in strip order.
    CArray<CQTKRibbonTab*, CQTKRibbonTab*> m_arrTabs;
};

class CQTKRibbonTabContextHeaders
{
public:
    CQTKRibbonTabContextHeaders() = default;
    ~CQTKRibbonTabContextHeaders() { RemoveAll(); }
    CQTKRibbonTabContextHeaders(const CQTKRibbonTabContextHeaders&) = delete;
    CQTKRibbonTabContextHeaders& operator=(const CQTKRibbonTabContextHeaders&) = delete;

    // Takes over the header.
    void Add(CQTKRibbonTabContextHeader* pHeader) { m_arrHeaders.Add(pHeader); }
    // The first header whose rectangle holds the point, or null.
    CQTKRibbonTabContextHeader* HitTest(POINT pt) const;
    void RemoveAll();
    int GetSize() const { return (int)m_arrHeaders.GetSize(); }
    CQTKRibbonTabContextHeader* GetAt(int nIndex) const { return m_arrHeaders.GetAt(nIndex); }

    // Rebuilds the headers from the tabs of the strip: runs of visible contextual tabs with the
    // same colour and caption share one header, hidden tabs do not break a run. Headers span from
    // 4 pixels below the top of the caption area to its bottom.
    void BuildFromTabs(CQTKTabManager* pTabManager, const CRect& rcCaptionArea);

private:
    CArray<CQTKRibbonTabContextHeader*, CQTKRibbonTabContextHeader*> m_arrHeaders;
};
