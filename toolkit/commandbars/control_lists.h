// Placeholders placed in a menu that expand into generated items each time their popup lays out.
// Built so far: the toolbar list (one entry per toolbar of the manager, to show or hide it).
// Generated items are temporary controls: never saved, replaced at every layout.
#pragma once

#include "platform/cstring.h"
#include "toolkit/commandbars/control_button.h"

// A menu item's text: ampersands doubled, and for 1 to 9 the number as mnemonic ("&3 text"), 10
// as "1&0 text", larger numbers without mnemonic; 0 leaves the text alone.
CString FormatMenuItemText(const CString& strText, int nNumber);

// The command id that shows the toolbar list.
const int QTK_ID_TOOLBAR_LIST = 59392;

class CQTKControlToolbars : public CQTKControlButton
{
    DECLARE_DYNCREATE(CQTKControlToolbars)
public:
    // One toolbar's entry: executing it shows or hides the bar whose manager index is its "Tag".
    class CQTKControlToolbar : public CQTKControlButton
    {
        DECLARE_DYNCREATE(CQTKControlToolbar)
    public:
        CQTKControlToolbar();
        void Execute() override;
        CQTKControl* Clone(BOOL bRecursive = FALSE) override;
    };

    CQTKControlToolbars();
    void OnCalcDynamicSize(DWORD dwMode) override;
    CQTKControl* Clone(BOOL bRecursive = FALSE) override;
};
