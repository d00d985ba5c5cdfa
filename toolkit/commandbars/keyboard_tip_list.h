// The keyboard tips a manager shows for one bar, as the bar's key handling and timers see them:
// the bar and level they are shown for, how many characters the user has typed into them, and
// each tip's text, enabled state and object. A live manager answers with its own tips; a test may
// install a list of its own, which then answers for every manager.
#pragma once

#include <windows.h>

#include "platform/cstring.h"

class CQTKCommandBar;
class CQTKCommandBars;
class CQTKKeyboardTip;

class IQTKKeyboardTipList
{
public:
    virtual ~IQTKKeyboardTipList() = default;

    // The bar whose tips are shown (null: none) and their level (0: none shown).
    virtual CQTKCommandBar* GetTipBar() const = 0;
    virtual int GetLevel() const = 0;
    // Shows the tips of the bar at the level; tips shown before are destroyed first. A null bar
    // with level 0 only destroys them.
    virtual void ShowTips(CQTKCommandBar* pBar, int nLevel) = 0;

    // Characters typed into the shown tips so far.
    virtual int GetTypedCount() const = 0;
    virtual void SetTypedCount(int nCount) = 0;

    virtual int GetTipCount() const = 0;
    virtual CString GetTipText(int nIndex) const = 0;
    virtual BOOL IsTipEnabled(int nIndex) const = 0;
    virtual CQTKKeyboardTip* GetTip(int nIndex) const = 0;
    // Takes the tip out of the list and destroys it.
    virtual void RemoveTip(int nIndex) = 0;
};

// The list over a manager's own tips (the manager owns it).
IQTKKeyboardTipList* QTKMakeManagerTipList(CQTKCommandBars* pManager);

// Installs the list every manager answers with (null: none; the caller keeps ownership).
void QTKSetKeyboardTipList(IQTKKeyboardTipList* pList);
// The installed list, else the live manager's own; null without either.
IQTKKeyboardTipList* QTKManagerKeyboardTipList(CQTKCommandBars* pManager);
// Takes out the shown tips that activate the object (a control leaving its bar, a bar leaving the
// manager): a tip keeps only a plain pointer to what it activates.
void QTKManagerForgetKeyboardTipsOf(CQTKCommandBars* pManager, const CObject* pTarget);
