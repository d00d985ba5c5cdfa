// The manager makes toolbars of its own at run time (a popup torn off becomes one).
#include "toolkit/commandbars/command_bars.h"

#include "toolkit/commandbars/tool_bar.h"

CQTKToolBar* CQTKCommandBars::AddToolBar(LPCWSTR lpszTitle, UINT nBarId, int nPosition)
{
    if (!SiteWindow || !SiteWindow->GetSafeHwnd())
        return nullptr;
    CQTKToolBar* bar = static_cast<CQTKToolBar*>(RUNTIME_CLASS(CQTKToolBar)->CreateObject());
    bar->CommandBars = this;
    bar->Title = lpszTitle ? lpszTitle : L"";
    bar->BarID = nBarId;
    const BOOL floating = nPosition == qtkBarFloating;
    if (!bar->CreateToolBar(SiteWindow, floating)) {
        bar->CommandBars = nullptr;
        bar->InternalRelease();
        return nullptr;
    }
    Bars.Add(bar);
    if (!floating && DockCommandBar(bar, nPosition))
        return bar;
    // Floating, or no dock bar takes it: it floats where its window was made.
    if (!floating)
        bar->CreateToolBar(SiteWindow, TRUE);
    bar->Position = qtkBarFloating;
    return bar;
}
