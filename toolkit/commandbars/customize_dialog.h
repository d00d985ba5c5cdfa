// The window of a customise dialog as the bars see it while they are customised: it holds the
// manager and the context popup bar that a right click on a control opens.
//
// Ownership: the dialog holds one reference on its context popup bar. The manager is not owned;
// whoever sets the dialog up clears it (and the drag tracker's link to the dialog) before the
// manager goes.
#pragma once

#include <windows.h>

#include "platform/window.h"

class CQTKCommandBars;
class CQTKPopupBar;

class CQTKCustomizeDialog : public CWnd
{
    DECLARE_DYNAMIC(CQTKCustomizeDialog)
public:
    CQTKCustomizeDialog() = default;
    ~CQTKCustomizeDialog() override;

    // Replaces the context popup bar (the old one released, the new one referenced).
    void SetContextPopup(CQTKPopupBar* pPopup);
    CQTKPopupBar* GetContextPopup() const { return m_pContextPopup; }

    // Opens the context popup bar, when there is one, at the screen point and tracks it until it
    // closes; the popups already open stay open under it. Answers TrackPopupBar's result, 0
    // without a popup.
    int ShowCustomizeContextPopup(int x, int y);

    CQTKCommandBars* CommandBars = nullptr;

private:
    CQTKPopupBar* m_pContextPopup = nullptr;
};
