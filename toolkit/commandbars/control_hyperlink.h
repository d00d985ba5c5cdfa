// A link on a bar: its "TooltipText" is the address it opens with the shell. That text is
// persisted and can come from a tampered settings store, so only web and mail addresses are ever
// handed to the shell; anything else beeps and is not run.
#pragma once

#include <shellapi.h>

#include "toolkit/commandbars/control.h"

class CQTKControlHyperlink : public CQTKControl
{
    DECLARE_DYNCREATE(CQTKControlHyperlink)
public:
    CQTKControlHyperlink();

    void Execute() override;
    void OnClick(BOOL bKeyboard = FALSE, CPoint pt = CPoint(0, 0)) override;
    void OnMouseMove(CPoint point) override;
    CSize MeasureSize(CDC* pDC) override;
    void Draw(CDC* pDC) override;
    CQTKControl* Clone(BOOL bRecursive = FALSE) override;

    HCURSOR Cursor = nullptr;   // the shared hand cursor (not owned)
};

// TRUE for an address with the scheme http or https (with a host after "//") or mailto (with
// something after the colon), without blanks, control characters or quotes.
BOOL QTKIsOpenableLinkAddress(LPCWSTR lpszAddress);

// The shell call the hyperlink makes; tests record it instead of starting a browser.
typedef HINSTANCE(WINAPI* QTKShellExecuteFunction)(HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT);
// Null restores the real ShellExecuteW.
void QTKSetHyperlinkShellExecuteForTests(QTKShellExecuteFunction pfn);
