/*
 * Builds the skin style the control tests load: it writes a controls.ini, whose colours and image
 * sections point at 4x4 single-colour bitmaps, into a folder the ControlStyle owns. It then loads
 * that file with a CQTKSkinManager created with a recording API hook. Each image is one colour, so
 * any pixel a control paints identifies the part and state drawn. Reload and Unload open or close
 * the style and pump messages so windows see the change. Helpers create a dialog host and child
 * controls, and print a client area into a Canvas.
 */
#include "tests/toolkit/skin/control_style_test_support.h"

#include <commctrl.h>

#include <string>

#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/skin/skin_frame_test_support.h"

using namespace control_style;

namespace
{
// The fixed part of the style. The tab sections are added by the constructor, and each image path
// names a file that solid() writes under C.
const char kControlStyle[] =
    "[SysMetrics]\r\n"
    "BtnFace = 200 201 202\r\n"
    "Window = 250 251 252\r\n"
    "WindowText = 1 2 3\r\n"
    "BtnText = 4 5 6\r\n"
    "GrayText = 7 8 9\r\n"
    "BtnShadow = 0 0 128\r\n"
    "BtnHighlight = 255 255 0\r\n"
    "[Header]\r\nImageFile = C\\hrest.bmp\r\n"
    "[Header.HeaderItem(Normal)]\r\nImageFile = C\\hnormal.bmp\r\n"
    "[Header.HeaderItem(Hot)]\r\nImageFile = C\\hhot.bmp\r\n"
    "[Header.HeaderItem(Pressed)]\r\nImageFile = C\\hpressed.bmp\r\n"
    "[Tab.Pane]\r\nImageFile = C\\pane.bmp\r\n"
    "[Toolbar(Normal)]\r\nImageFile = C\\tnormal.bmp\r\n"
    "[Toolbar(Hot)]\r\nImageFile = C\\thot.bmp\r\n"
    "[Toolbar(Pressed)]\r\nImageFile = C\\tpressed.bmp\r\n"
    "[Toolbar(Disabled)]\r\nImageFile = C\\tdisabled.bmp\r\n"
    "[Toolbar(Checked)]\r\nImageFile = C\\tchecked.bmp\r\n"
    "[Toolbar.Separator]\r\nImageFile = C\\tseparator.bmp\r\n"
    "[Rebar]\r\nImageFile = C\\rebar.bmp\r\n"
    "[Rebar.Gripper]\r\nImageFile = C\\gripper.bmp\r\n"
    "[Rebar.Chevron]\r\nImageFile = C\\chevron.bmp\r\n";

// Three parts times four states give 12 tab sections, and each file is named by its two digits.
const char* const kTabParts[3] = {"TopTabItem", "TopTabItemLeftEdge", "TopTabItemRightEdge"};
const char* const kTabStates[4] = {"Normal", "Hot", "Selected", "Focused"};

// Returns TRUE for WM_INITDIALOG and FALSE for everything else.
INT_PTR CALLBACK HostProc(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG;
}
} // namespace

ControlStyle::ControlStyle(DWORD options)
{
    std::string text = kControlStyle;
    // Writes a 4x4 bitmap in which every pixel is Argb(c).
    auto solid = [this](const std::string& name, COLORREF c) {
        m_folder.Write(L"C\\" + std::wstring(name.begin(), name.end()),
                       BitmapFileBytes(4, 4, [c](int, int) { return Argb(c); }, FALSE));
    };
    for (int part = 0; part < 3; ++part)
        for (int state = 0; state < 4; ++state)
        {
            // For example, part 1 and state 2 give tab12.bmp under
            // [Tab.TopTabItemLeftEdge(Selected)].
            const std::string file = std::string("tab") + char('0' + part) + char('0' + state) + ".bmp";
            text += std::string("[Tab.") + kTabParts[part] + "(" + kTabStates[state] + ")]\r\nImageFile = C\\" + file +
                    "\r\n";
            solid(file, kTab[part][state]);
        }
    // The ini is written only after the loop, because the loop appends the tab sections to it.
    m_folder.Write(L"controls.ini", text);
    solid("hrest.bmp", kHeaderRest);
    solid("hnormal.bmp", kHeaderNormal);
    solid("hhot.bmp", kHeaderHot);
    solid("hpressed.bmp", kHeaderPressed);
    solid("pane.bmp", kPane);
    solid("tnormal.bmp", kToolNormal);
    solid("thot.bmp", kToolHot);
    solid("tpressed.bmp", kToolPressed);
    solid("tdisabled.bmp", kToolDisabled);
    solid("tchecked.bmp", kToolChecked);
    solid("tseparator.bmp", kToolSeparator);
    solid("rebar.bmp", kRebar);
    solid("gripper.bmp", kGripper);
    solid("chevron.bmp", kChevron);

    EnsureToolkitServices();
    INITCOMMONCONTROLSEX init = {sizeof(init), ICC_WIN95_CLASSES | ICC_COOL_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&init);
    // The hook is set only while this manager is built and then cleared, so managers created later
    // do not pick it up.
    CQTKSkinManager::s_pfnCreateApiHook = &RecordingApiHook::Create;
    m_manager.reset(new CQTKSkinManager());
    CQTKSkinManager::s_pfnCreateApiHook = nullptr;
    // Options are set before Reload, so the style loads with them.
    m_manager->SetSkinOptions(options);
    Reload();
}

ControlStyle::~ControlStyle()
{
    m_manager->RemoveAllSkinObjects(TRUE);
}

BOOL ControlStyle::Reload()
{
    const BOOL loaded = m_manager->OpenSkinStyle(m_folder.path().c_str(), L"controls.ini");
    PumpMessages();
    return loaded;
}

void ControlStyle::Unload()
{
    // A null folder and file close the style.
    m_manager->OpenSkinStyle(nullptr, nullptr);
    PumpMessages();
}

HWND CreateControlHost(int width, int height, DLGPROC proc)
{
    HWND host = CreateTemplateDialog(WS_POPUP | WS_VISIBLE, 0, (short)width, (short)height, {}, nullptr,
                                     proc ? proc : &HostProc);
    // The template size is in dialog units, so the window is resized to the exact pixel size
    // requested.
    SetWindowPos(host, nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    return host;
}

std::unique_ptr<Canvas> PrintClient(HWND hwnd, BOOL erase, COLORREF fill)
{
    RECT client = {};
    GetClientRect(hwnd, &client);
    // The canvas starts filled with fill, so any pixel the control leaves untouched keeps that
    // colour.
    auto canvas = std::make_unique<Canvas>(client.right, client.bottom, fill);
    if (erase)
        SendMessageW(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(canvas->dc()), 0);
    SendMessageW(hwnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas->dc()), PRF_CLIENT);
    // Flushes batched GDI drawing before the caller reads pixels.
    GdiFlush();
    return canvas;
}


HWND CreateChild(HWND parent, const wchar_t* className, DWORD style, int x, int y, int cx, int cy, int id)
{
    // For a child window the id is passed in the menu parameter.
    return CreateWindowExW(0, className, L"", WS_CHILD | WS_VISIBLE | style, x, y, cx, cy, parent,
                           reinterpret_cast<HMENU>((INT_PTR)id), GetModuleHandleW(nullptr), nullptr);
}
