// Shows the command-bar test host by hand: the owner window with its two toolbars, loaded from the
// host's toolbar resources and drawn with the theme of the given id.
//   bar_host [theme id]
#include <windows.h>

#include <cwchar>

#include "tests/toolkit/commandbars/host/bar_test_host.h"
#include "toolkit/themes/paint_manager.h"

int wmain(int argc, wchar_t** argv)
{
    const int themeId = argc > 1 ? _wtoi(argv[1]) : 0;
    bar_host::HostOwner owner;
    CQTKPaintManager::SetTheme(themeId);
    if (!owner.CreateOwner(40, 40, 480, 160))
        return 1;
    const UINT resources[] = {IDR_HOST_STANDARD, IDR_HOST_WIDE};
    bar_host::HostBar* bars[2] = {};
    int top = 0;
    for (int i = 0; i < 2; ++i) {
        bars[i] = new bar_host::HostBar;
        if (!bars[i]->CreateChild(&owner, CRect(0, top, 460, top + 40)) || !bars[i]->LoadToolBar(resources[i]))
            return 2;
        bars[i]->SetWindowPos(nullptr, 0, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        top += bars[i]->LayOutAsToolbar(460).cy + 4;
    }
    MSG msg;
    while (::IsWindow(owner.m_hWnd) && ::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    for (bar_host::HostBar* bar : bars)
        bar->InternalRelease();
    return 0;
}
