/*
 * Builds the frame scene on a DockFrameHost whose frame already exists: the menu bar, three
 * toolbars, a dialog bar holding a small dialog, then the floating toolbar moved over the frame.
 * Each Add function wires the bar to the host's manager and frame, hands it to the manager's Bars,
 * docks or floats it, then lays out and pumps messages so the windows are in place before the
 * caller measures them. Every builder stops at the first failure with null or FALSE; bars added
 * before that stay in the manager, which holds them.
 */
#include "tests/toolkit/commandbars/host/frame_scene.h"

#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/commandbars/host/host_resource_ids.h"

namespace bar_host
{
namespace
{
// A child dialog as a dialog editor would lay it out: a label, an edit field and a button. The
// system dialog class gives it the dialog's own keyboard handling without a dialog procedure.
HWND CreateSmallDialog(HWND hParent, CSize client, HWND* phEdit)
{
    // Sized exactly to the bar's client size at its origin; WS_EX_CONTROLPARENT lets dialog
    // navigation step into this child's controls from the bar's side.
    HWND dialog = ::CreateWindowExW(WS_EX_CONTROLPARENT, L"#32770", L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0,
                                    0, client.cx, client.cy, hParent, nullptr, nullptr, nullptr);
    if (!dialog)
        return nullptr;
    // A stock font: shared by all three controls and never deleted here.
    const HFONT font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    HWND label = ::CreateWindowExW(0, L"STATIC", L"Camera:", WS_CHILD | WS_VISIBLE, 8, 8, 60, 16, dialog, nullptr,
                                   nullptr, nullptr);
    // The edit spans the client width less 8 px on each side, e.g. 150 wide gives 134.
    HWND edit = ::CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"Entrance", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 8, 28,
                                  client.cx - 16, 22, dialog, nullptr, nullptr, nullptr);
    HWND button = ::CreateWindowExW(0, L"BUTTON", L"Apply", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 8,
                                    58, 72, 24, dialog, nullptr, nullptr, nullptr);
    // A control whose creation failed is skipped; the dialog is still returned without it.
    for (HWND control : {label, edit, button})
        if (control)
            ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // phEdit may be null when the caller does not need the edit field.
    if (phEdit)
        *phEdit = edit;
    return dialog;
}
} // namespace

CQTKMenuBar* AddMenuBar(DockFrameHost& host)
{
    HMENU menu = ::LoadMenuW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_HOST_MENU));
    // Fails before any bar exists if the menu resource or SetMenu fails.
    if (!menu || !::SetMenu(host.m_frame.m_hWnd, menu))
        return nullptr;
    auto* bar = static_cast<CQTKMenuBar*>(RUNTIME_CLASS(CQTKMenuBar)->CreateObject());
    bar->CommandBars = &host.m_manager;
    bar->SiteWindow = &host.m_frame;
    bar->OwnerWindow = &host.m_frame;
    bar->Title = L"Menu Bar";
    host.m_manager.Bars.Add(bar);  // the manager takes the creation reference
    // On failure the bar stays in the manager's list and goes when the manager does.
    if (!host.m_manager.DockCommandBar(bar, qtkBarTop) || !bar->LoadMenuBar(IDR_HOST_MENU))
        return nullptr;
    // The bar's own layout first, then the frame's, then a pump so the resulting moves and paints
    // have run.
    bar->OnRecalcLayout();
    host.m_manager.RecalcFrameLayout(FALSE);
    PumpMessages();
    return bar;
}

CQTKDialogBar* AddDialogBar(DockFrameHost& host, int nSide, CSize client, HWND* phDialog, HWND* phEdit)
{
    auto* bar = static_cast<CQTKDialogBar*>(RUNTIME_CLASS(CQTKDialogBar)->CreateObject());
    bar->CommandBars = &host.m_manager;
    bar->SiteWindow = &host.m_frame;
    bar->OwnerWindow = &host.m_frame;
    bar->Title = L"Camera";
    bar->DockedSize = client;
    bar->FloatingSize = client;
    host.m_manager.Bars.Add(bar);
    // Any side outside 0..3 floats, e.g. 4 (qtkBarFloating) or -1.
    const BOOL floating = nSide < 0 || nSide > 3;
    if (floating ? !host.m_manager.FloatCommandBar(bar) : !host.m_manager.DockCommandBar(bar, nSide))
        return nullptr;
    // Made only after docking or floating, because the dialog is a child of the bar's window.
    HWND dialog = CreateSmallDialog(bar->m_hWnd, client, phEdit);
    if (!dialog)
        return nullptr;
    bar->SetChild(dialog);
    if (phDialog)
        *phDialog = dialog;
    bar->OnRecalcLayout();
    host.m_manager.RecalcFrameLayout(FALSE);
    PumpMessages();
    return bar;
}

BOOL BuildFrameScene(DockFrameHost& host, FrameScene& scene)
{
    // The host's Create must have run first; no bar is made otherwise.
    if (!host.m_frame.m_hWnd)
        return FALSE;
    scene.menuBar = AddMenuBar(host);
    if (!scene.menuBar)
        return FALSE;
    // The frame's own menu, which the menu bar took over, kept for the tests to compare.
    scene.frameMenu = scene.menuBar->GetSavedFrameMenu();
    const DWORD dockAnywhere = 0x3F;
    scene.standard = host.AddToolBar(dockAnywhere, qtkBarTop);
    scene.side = host.AddToolBar(dockAnywhere, qtkBarLeft);
    scene.floating = host.AddToolBar(dockAnywhere, qtkBarFloating);
    if (!scene.standard || !scene.side || !scene.floating)
        return FALSE;
    scene.standard->Title = L"Standard";
    scene.side->Title = L"Tools";
    scene.floating->Title = L"Floating";
    scene.floating->SetWindowTextW(L"Floating");
    scene.dialogBar = AddDialogBar(host, qtkBarRight, CSize(150, 100), &scene.dialog, &scene.dialogEdit);
    if (!scene.dialogBar)
        return FALSE;
    // The floating bar over the middle of the frame's client area.
    CRect client;
    host.m_frame.GetClientRect(&client);
    // One third across and halfway down the client area, e.g. (200, 200) for a 600 by 400 client,
    // then converted to screen coordinates for the floating window.
    CPoint at(client.Width() / 3, client.Height() / 2);
    host.m_frame.ClientToScreen(&at);
    // Moves only: the size, z-order and activation stay as they were.
    scene.floating->SetWindowPos(nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Layout again after the move, then pump so the scene is settled when TRUE returns.
    host.m_manager.RecalcFrameLayout(FALSE);
    PumpMessages();
    return TRUE;
}
} // namespace bar_host
