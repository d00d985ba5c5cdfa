// The ordered controls of one command bar (or of a manager-level list without bar): creation by
// type and id, menu import, copies for customisation, searches, and the toolbar and popup layouts
// (the geometry itself is controls_layout.*).
//
// Ownership: the collection holds one reference per control and one on its saved copy
// (`OriginalControls`). `ParentBar` and `CommandBars` are not referenced; the bar that owns the
// collection clears `ParentBar` before it lets go.
#pragma once

#include <windows.h>

#include "platform/collections.h"
#include "platform/geometry.h"
#include "toolkit/base/cmd_target.h"
#include "toolkit/base/object_memory.h"

class CDC;
class CMenu;
class CQTKCommandBar;
class CQTKCommandBars;
class CQTKControl;
class CQTKOriginalControls;
class CQTKPropExchange;

class CQTKControls : public CQTKCmdTarget
{
    DECLARE_DYNCREATE(CQTKControls)
public:
    QTK_DECLARE_OBJECT_MEMORY()
public:
    CQTKControls();
    ~CQTKControls() override;

    // --- virtual operations ---
    virtual void Remove(CQTKControl* pControl);
    virtual void Copy(CQTKControls* pSource, BOOL bRecursive = FALSE);
    virtual void DoPropExchange(CQTKPropExchange* pPX);
    virtual BOOL ShouldSerializeControl(CQTKControl* pControl);
    virtual void OnControlAdded(CQTKControl* pControl);
    virtual void OnControlRemoved(CQTKControl* pControl);
    virtual BOOL OnControlRemoving(CQTKControl* pControl);
    virtual void RefreshIndexes();
    // Controls that "remove all" keeps (an explicit removal still takes them); none by default.
    virtual BOOL IsFixedControl(CQTKControl* pControl) const;

    // --- creation and insertion ---
    // A control of the type (1..11) bound to the id, inserted before the index (the end when out
    // of range); null for other types and for types not built yet.
    CQTKControl* Add(int nType, int nId, LPCWSTR lpszParameter = L"", int nBefore = -1, BOOL bTemporary = FALSE);
    CQTKControl* InsertWithId(CQTKControl* pControl, int nId, LPCWSTR lpszParameter = L"", int nBefore = -1,
                              BOOL bTemporary = FALSE);
    void AppendControl(CQTKControl* pControl);
    void InsertControl(CQTKControl* pControl, int nBefore);
    CQTKControl* InsertCopy(CQTKControl* pSource, int nBefore = -1, BOOL bRecursive = FALSE);
    CQTKControl* ChangeControlType(int nIndex, int nType);
    BOOL LoadMenu(CMenu* pMenu);
    CQTKControl* AddMenuItem(CMenu* pMenu, int nPosition);
    void RemoveAllControls();

    // --- queries ---
    int GetCount() const { return (int)m_arrControls.GetSize(); }
    CQTKControl* ControlAt(int nIndex) const;
    CQTKControl* FindById(int nId) const;
    CQTKControl* FindControl(int nType, int nId, BOOL bVisibleOnly, BOOL bRecursive) const;
    CQTKControl* VisibleControlAt(int nIndex, BOOL bStrict = FALSE) const;
    int CountVisible(BOOL bStrict = FALSE) const;
    CQTKControl* ControlFromPoint(int x, int y) const;
    int FindNextVisibleIndex(int nStart, int nDirection, BOOL bSkipNoFocus = TRUE, BOOL bSkipTemporary = FALSE,
                             BOOL bKeyboardMask = TRUE) const;
    CQTKCommandBars* GetCommandBars() const;
    BOOL IsEqual(CQTKControls* pOther) const;
    BOOL IsCustomized() const;

    // --- binding and copies ---
    CQTKCommandBar* GetParentBar() const { return ParentBar; }
    void SetParentBar(CQTKCommandBar* pBar);
    void SetCommandBars(CQTKCommandBars* pCommandBars);
    CQTKOriginalControls* GetOriginalControls() const { return OriginalControls; }
    void SetOriginalControls(CQTKOriginalControls* pControls);
    void CreateOriginalControls();
    CQTKControls* Duplicate(BOOL bRecursive = FALSE) const;

    // --- layout (called by the bars) ---
    CSize CalcDynamicSize(CSize& size, CDC* pDC, int nLength, DWORD& dwMode, const CRect& rcMargins, int nMinimum);
    CSize CalcPopupSize(CSize& size, CDC* pDC, int nMaximumHeight, int nWidth, const CRect& rcBorders);

    CQTKCommandBar* ParentBar = nullptr;
    CQTKCommandBars* CommandBars = nullptr;
    CQTKOriginalControls* OriginalControls = nullptr;
    BOOL IsOriginal = FALSE;

protected:
    // The reducing group layout of bars with flag 0x00200000: the extent without margins; with
    // commit the controls get their rectangles offset by the margins.
    CSize CalcGroupLayout(CDC* pDC, int nAvailable, DWORD& dwMode, const CRect& rcMargins);

    CArray<CQTKControl*, CQTKControl*> m_arrControls;
};

// The saved copy of a collection as it was before customisation; its controls keep no windows.
class CQTKOriginalControls : public CQTKControls
{
    DECLARE_DYNCREATE(CQTKOriginalControls)
public:
    CQTKOriginalControls();
};
