// The ribbon bar's two control collections. `CQTKRibbonControls` replaces the bar's ordinary
// collection and knows which controls belong to the ribbon itself: those survive "remove all"
// and are never copied. `CQTKRibbonQuickAccessControls` is the quick-access toolbar's list; every
// control in it is also a member of the bar's own collection, and the two change together.
//
// Ownership: each collection holds one reference per control. A quick-access control therefore
// carries two: the bar's collection's and the list's. The parent bar is not referenced.
#pragma once

#include <windows.h>

#include "toolkit/commandbars/controls.h"

class CQTKRibbonBar;

class CQTKRibbonControls : public CQTKControls
{
    DECLARE_DYNCREATE(CQTKRibbonControls)
public:
    CQTKRibbonControls();

    void Copy(CQTKControls* pSource, BOOL bRecursive = FALSE) override;
    // FALSE for temporary, group, system-button, quick-access and the ribbon's own controls.
    BOOL ShouldSerializeControl(CQTKControl* pControl) override;
    void OnControlRemoved(CQTKControl* pControl) override;
    // TRUE for the controls "remove all" keeps: each group's two own controls and the ribbon's
    // quick-access buttons, tab control and scroll buttons (not the system button).
    BOOL IsFixedControl(CQTKControl* pControl) const override;

    // The copy predicate of Copy.
    BOOL ShouldCopy(CQTKControl* pControl) const;
    // The parent bar when it is a ribbon, else null.
    CQTKRibbonBar* GetRibbonBar() const;
};

class CQTKRibbonQuickAccessControls : public CQTKControls
{
public:
    CQTKRibbonQuickAccessControls();
    ~CQTKRibbonQuickAccessControls() override;

    // Pointer membership only; the list's reference is released. Nothing for a stranger.
    void Remove(CQTKControl* pControl) override;
    // Mirrors the control into the ribbon's collection at the same position (one further with a
    // system button) and takes a reference for the list.
    void OnControlAdded(CQTKControl* pControl) override;
    // Clears the quick-access flag and removes the control from the ribbon's collection.
    void OnControlRemoved(CQTKControl* pControl) override;
    // Gives every control the parent bar; indexes and collection links stay the ribbon's.
    void RefreshIndexes() override;

    // The first listed control with the same id, type and class that is visible when the
    // overflow bit is ignored; null when none.
    CQTKControl* FindDuplicate(CQTKControl* pControl) const;
    // Takes every control out of the list (and so out of the ribbon's collection).
    void RemoveAllQuickAccess();
    CQTKRibbonBar* GetRibbonBar() const;

    // The commands the quick-access context menu offers to add: templates, not on the toolbar.
    // The list is made by the first addition; null until then.
    CQTKControls* GetPredefinedCommands() const { return m_pPredefinedCommands; }
    // A copy of the control joins the predefined list; returns the copy.
    CQTKControl* AddPredefinedCommand(CQTKControl* pControl);

private:
    // Referenced; no parent bar, so its controls stay plain templates.
    CQTKControls* m_pPredefinedCommands = nullptr;
};
