// Actions: the shared texts and states of one command id. A control linked to an action takes
// its texts and its enabled and checked values from it, so that changing the action once changes
// every button, menu item and gallery that shows the command.
//
// Ownership: the manager owns its `ControlActionList`, which holds one reference per action. An
// action keeps a plain (unreferenced) list of the controls linked to it; a control unlinks itself
// before it is removed or destroyed, so the list never holds a dead control, and the list unlinks
// every control still linked when it empties, so no control keeps a dead action.
#pragma once

#include <windows.h>

#include "platform/collections.h"
#include "platform/cstring.h"
#include "toolkit/base/cmd_target.h"
#include "toolkit/base/object_memory.h"

class CQTKCommandBars;
class CQTKControl;
class ControlActionList;

// The id range in which actions are looked up and shared.
const int QTK_ACTION_MIN_ID = 1;
const int QTK_ACTION_MAX_ID = 0xFFFFFFE;

// Field nField (0 description, 1 tool tip, 2 caption, 3 keyboard tip) of a command's prompt
// string, whose fields are separated by line feeds; empty when the string has fewer.
CString QTKPromptField(const CString& prompt, int nField);

class CQTKControlAction : public CQTKCmdTarget
{
    DECLARE_DYNAMIC(CQTKControlAction)
public:
    QTK_DECLARE_OBJECT_MEMORY()
public:
    explicit CQTKControlAction(ControlActionList* pOwner = nullptr);
    ~CQTKControlAction() override;

    // Links a control: its index in the linked list (the existing one when already linked).
    int AddControl(CQTKControl* pControl);
    // Unlinks the first occurrence; the control's enabled value goes back to 1, checked to 0.
    void RemoveControl(CQTKControl* pControl);
    int GetCount() const { return (int)m_arrControls.GetSize(); }
    CQTKControl* GetAt(int nIndex) const { return m_arrControls.GetAt(nIndex); }

    // TRUE while the owning manager is in customise mode, else the enabled field.
    BOOL GetEnabled() const;
    void SetEnabled(BOOL bEnabled);
    BOOL GetChecked() const { return m_bChecked; }
    void SetChecked(BOOL bChecked);
    BOOL IsVisible() const { return m_bVisible; }
    void SetVisible(BOOL bVisible);

    void NotifyChanging(int nProperty);
    void NotifyChanged(int nProperty);
    // Tells the controls linked now, each held, while they still follow the action.
    void NotifyControls(int nProperty, void (CQTKControl::*pfnNotice)(int));

    // A text, or a string-resource id given as MAKEINTRESOURCE; cut at its first tab.
    void AssignCaption(LPCWSTR lpszCaption);
    // The command's prompt string: description, tool tip, caption and keyboard tip separated by
    // line feeds.
    void SetPrompt(LPCWSTR lpszPrompt);

    int GetId() const { return m_nId; }
    CString GetCaption() const { return m_strCaption; }
    CString GetTooltip() const { return m_strTooltip; }
    CString GetDescription() const { return m_strDescription; }
    CString GetShortcutText() const { return m_strShortcutText; }
    CString GetKeyboardTip() const { return m_strKeyboardTip; }
    CString GetEditHint() const { return m_strEditHint; }
    CString GetCustomShortcutText() const { return m_strCustomShortcutText; }
    int GetIconId() const { return m_nIconId; }
    int GetHelpId() const { return m_nHelpId; }
    void SetIconId(int nIconId) { m_nIconId = nIconId; }
    void SetHelpId(int nHelpId) { m_nHelpId = nHelpId; }
    void SetTooltip(LPCWSTR lpszTooltip) { m_strTooltip = lpszTooltip; }
    void SetDescription(LPCWSTR lpszDescription) { m_strDescription = lpszDescription; }
    void SetShortcutText(LPCWSTR lpszShortcut) { m_strShortcutText = lpszShortcut; }
    void SetKeyboardTip(LPCWSTR lpszKeyboardTip) { m_strKeyboardTip = lpszKeyboardTip; }
    ControlActionList* GetOwner() const { return m_pOwner; }
    // The gallery items shown by galleries linked to the action; the action holds one reference.
    CCmdTarget* GetGalleryItems() const { return m_pGalleryItems; }
    void SetGalleryItems(CCmdTarget* pItems);

private:
    friend class ControlActionList;

    CCmdTarget* m_pGalleryItems = nullptr;
    int m_nId = 0;
    int m_nIconId = 0;
    int m_nHelpId = 0;
    BOOL m_bEnabled = TRUE;
    BOOL m_bChecked = FALSE;
    BOOL m_bVisible = TRUE;
    CString m_strCaption;
    CString m_strTooltip;
    CString m_strDescription;
    CString m_strCategory;            // kept for callers outside the command bars
    CString m_strShortcutText;
    CString m_strEditHint;
    CString m_strKeyboardTip;
    CString m_strUserData;            // kept for callers outside the command bars
    CString m_strCustomShortcutText;
    CArray<CQTKControl*, CQTKControl*> m_arrControls;
    ControlActionList* m_pOwner = nullptr;
};

// The manager's actions, sorted by ascending id.
class ControlActionList
{
public:
    explicit ControlActionList(CQTKCommandBars* pCommandBars = nullptr);
    ~ControlActionList();
    ControlActionList(const ControlActionList&) = delete;
    ControlActionList& operator=(const ControlActionList&) = delete;

    // Null for ids outside 1..0xFFFFFFE; otherwise a binary search.
    CQTKControlAction* FindAction(int nId) const;
    // The found action, else a new one added with `AddAction`; ids outside the range always get
    // a new action.
    CQTKControlAction* EnsureAction(int nId);
    // Gives the action the id, fills its texts from the id's prompt string and inserts it after
    // every action with an id not greater; the list takes over the caller's reference.
    CQTKControlAction* AddAction(int nId, CQTKControlAction* pAction);
    // Releases every action.
    void RemoveAll();

    int GetCount() const { return (int)m_arrActions.GetSize(); }
    CQTKControlAction* GetAt(int nIndex) const { return m_arrActions.GetAt(nIndex); }
    CQTKCommandBars* GetCommandBars() const { return m_pCommandBars; }
    void SetCommandBars(CQTKCommandBars* pCommandBars) { m_pCommandBars = pCommandBars; }

private:
    CArray<CQTKControlAction*, CQTKControlAction*> m_arrActions;
    CQTKCommandBars* m_pCommandBars = nullptr;
};
