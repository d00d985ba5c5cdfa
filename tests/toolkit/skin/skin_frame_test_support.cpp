/*
 * Builds the frame style on disk and renders windows under it. FrameStyle writes an INI text and
 * one bitmap per image it names into a scratch folder: each frame part is one solid colour, and
 * each state of the caption buttons and scroll parts is a frame in a shifted colour. It then
 * creates a skin manager with the recording API hook and opens the style. The dialog helpers
 * create modeless or run modal dialogs from in-memory templates, and PrintWindowToCanvas captures
 * a whole window with WM_PRINT.
 */
#include "tests/toolkit/skin/skin_frame_test_support.h"

#include <string>

#include "tests/platform/dialog_template_builder.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/skin/skin_drawing_test_support.h"

using namespace frame_style;

namespace
{
// ImageCount in each section matches the strip the constructor writes for that file: 8
// caption-button states, 20 arrow states and 4 for the other scroll parts. Image paths are
// relative to the folder passed to OpenSkinStyle.
const char kFrameStyle[] =
    "[SysMetrics]\r\n"
    "BtnFace = 200 201 202\r\n"
    "Window = 250 251 252\r\n"
    "WindowText = 1 2 3\r\n"
    "BtnText = 4 5 6\r\n"
    "CaptionBarHeight = 23\r\n"
    "SmCaptionBarHeight = 16\r\n"
    "ScrollbarWidth = 17\r\n"
    "ScrollbarHeight = 17\r\n"
    "[Window.Caption]\r\n"
    "ImageFile = F\\caption.bmp\r\n"
    "Transparent = True\r\n"
    "SizingMargins = 8, 8, 4, 4\r\n"
    "[Window.SmallCaption]\r\n"
    "ImageFile = F\\smallcaption.bmp\r\n"
    "SizingMargins = 8, 8, 4, 4\r\n"
    "[Window.MinCaption]\r\n"
    "ImageFile = F\\mincaption.bmp\r\n"
    "[Window.MaxCaption]\r\n"
    "ImageFile = F\\maxcaption.bmp\r\n"
    "[Window.FrameLeft]\r\n"
    "ImageFile = F\\left.bmp\r\n"
    "SizingMargins = 0, 0, 2, 2\r\n"
    "[Window.FrameRight]\r\n"
    "ImageFile = F\\right.bmp\r\n"
    "SizingMargins = 0, 0, 2, 2\r\n"
    "[Window.FrameBottom]\r\n"
    "ImageFile = F\\bottom.bmp\r\n"
    "SizingMargins = 2, 2, 0, 0\r\n"
    "[Window.SmallFrameLeft]\r\n"
    "ImageFile = F\\smallleft.bmp\r\n"
    "[Window.SmallFrameRight]\r\n"
    "ImageFile = F\\smallright.bmp\r\n"
    "[Window.SmallFrameBottom]\r\n"
    "ImageFile = F\\smallbottom.bmp\r\n"
    "[Window.CloseButton]\r\n"
    "ImageFile = F\\close.bmp\r\n"
    "ImageCount = 8\r\n"
    "[Window.SmallCloseButton]\r\n"
    "ImageFile = F\\smallclose.bmp\r\n"
    "ImageCount = 8\r\n"
    "[Window.MaxButton]\r\n"
    "ImageFile = F\\max.bmp\r\n"
    "ImageCount = 8\r\n"
    "[Window.MinButton]\r\n"
    "ImageFile = F\\min.bmp\r\n"
    "ImageCount = 8\r\n"
    "[Window.RestoreButton]\r\n"
    "ImageFile = F\\restore.bmp\r\n"
    "ImageCount = 8\r\n"
    "[Window.HelpButton]\r\n"
    "ImageFile = F\\help.bmp\r\n"
    "ImageCount = 8\r\n"
    "[Scrollbar.ArrowBtn]\r\n"
    "ImageFile = F\\arrow.bmp\r\n"
    "ImageCount = 20\r\n"
    "[Scrollbar.ThumbBtnVert]\r\n"
    "ImageFile = F\\thumb.bmp\r\n"
    "ImageCount = 4\r\n"
    "[Scrollbar.ThumbBtnHorz]\r\n"
    "ImageFile = F\\thumbh.bmp\r\n"
    "ImageCount = 4\r\n"
    "[Scrollbar.GripperVert]\r\n"
    "ImageFile = F\\gripper.bmp\r\n"
    "ImageCount = 4\r\n"
    "SizingType = TrueSize\r\n"
    "[Scrollbar.GripperHorz]\r\n"
    "ImageFile = F\\gripperh.bmp\r\n"
    "ImageCount = 4\r\n"
    "SizingType = TrueSize\r\n"
    "[Scrollbar.LowerTrackVert]\r\n"
    "ImageFile = F\\before.bmp\r\n"
    "ImageCount = 4\r\n"
    "[Scrollbar.UpperTrackVert]\r\n"
    "ImageFile = F\\after.bmp\r\n"
    "ImageCount = 4\r\n"
    "[Scrollbar.LowerTrackHorz]\r\n"
    "ImageFile = F\\beforeh.bmp\r\n"
    "ImageCount = 4\r\n"
    "[Scrollbar.UpperTrackHorz]\r\n"
    "ImageFile = F\\afterh.bmp\r\n"
    "ImageCount = 4\r\n"
    "[Scrollbar.SizeBox]\r\n"
    "ImageFile = F\\sizebox.bmp\r\n"
    "[Tab.Body]\r\n"
    "StockImageFile = F\\tabbody.bmp\r\n";

// One frame of a single colour, written as a 24-bit BMP under the F subfolder that the style's
// ImageFile lines name.
void Solid(const ScratchFolder& folder, const wchar_t* name, int w, int h, COLORREF c)
{
    folder.Write(std::wstring(L"F\\") + name, BitmapFileBytes(w, h, [c](int, int) { return Argb(c); }, FALSE));
}

// count frames of w x h side by side, frame n (state n + 1) in the colour color(n + 1).
void States(const ScratchFolder& folder, const wchar_t* name, int w, int h, int count,
            COLORREF (*color)(COLORREF, int), COLORREF base)
{
    // The frame index is x / w, so with w = 16 column 35 lies in frame 2 and takes color(base, 3);
    // for a caption button that is the base with blue raised by 48.
    folder.Write(std::wstring(L"F\\") + name, BitmapFileBytes(w * count, h, [=](int x, int) {
        return Argb(color(base, x / w + 1));
    }, FALSE));
}

// True in the two top corner triangles. With kCornerKey 3 and width 40, (0,0), (2,0) and (37,0)
// are inside, while (3,0) and (0,3) are not. x + y covers the left corner and the mirrored sum
// covers the right.
bool InCorner(int x, int y, int w)
{
    return x + y < kCornerKey || (w - 1 - x) + y < kCornerKey;
}

// Returning TRUE only for WM_INITDIALOG lets the dialog manager set the default focus and leaves
// every other message to default dialog handling.
INT_PTR CALLBACK PlainDialogProc(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG;
}
} // namespace

FrameStyle::FrameStyle(DWORD options)
{
    m_folder.Write(L"frame.ini", kFrameStyle);
    const int w = 40, h = 24;
    // The two captions cut their corners in different ways: the normal one with opaque magenta
    // pixels in a 24-bit file, the small one below with all-zero pixels in a 32-bit file carrying
    // alpha.
    m_folder.Write(L"F\\caption.bmp", BitmapFileBytes(w, h, [](int x, int y) {
        return InCorner(x, y, 40) ? Argb(RGB(255, 0, 255)) : Argb(kCaption);
    }, FALSE));
    m_folder.Write(L"F\\smallcaption.bmp", BitmapFileBytes(w, h, [](int x, int y) {
        return InCorner(x, y, 40) ? 0u : Argb(kSmallCaption);
    }, TRUE));
    Solid(m_folder, L"mincaption.bmp", w, h, kMinCaption);
    Solid(m_folder, L"maxcaption.bmp", w, h, kMaxCaption);
    Solid(m_folder, L"left.bmp", 4, 8, kLeft);
    Solid(m_folder, L"right.bmp", 4, 8, kRight);
    Solid(m_folder, L"bottom.bmp", 8, 4, kBottom);
    Solid(m_folder, L"smallleft.bmp", 4, 8, kSmallLeft);
    Solid(m_folder, L"smallright.bmp", 4, 8, kSmallRight);
    Solid(m_folder, L"smallbottom.bmp", 8, 4, kSmallBottom);
    // The strip counts come from the shared header, so the tests' colour functions and these files
    // agree on how many states each part has.
    const int buttons = kCaptionButtonStates, parts = kScrollPartStates;
    States(m_folder, L"close.bmp", 16, 16, buttons, &CaptionButtonColor, kClose);
    States(m_folder, L"smallclose.bmp", 16, 16, buttons, &CaptionButtonColor, kSmallClose);
    States(m_folder, L"max.bmp", 16, 16, buttons, &CaptionButtonColor, kMax);
    States(m_folder, L"min.bmp", 16, 16, buttons, &CaptionButtonColor, kMin);
    States(m_folder, L"restore.bmp", 16, 16, buttons, &CaptionButtonColor, kRestore);
    States(m_folder, L"help.bmp", 16, 16, buttons, &CaptionButtonColor, kHelp);
    States(m_folder, L"arrow.bmp", 17, 17, kArrowStates, &ScrollPartColor, kArrow);
    States(m_folder, L"thumb.bmp", 17, 8, parts, &ScrollPartColor, kThumb);
    States(m_folder, L"gripper.bmp", 6, 6, parts, &ScrollPartColor, kGripper);
    States(m_folder, L"before.bmp", 17, 4, parts, &ScrollPartColor, kTrackBefore);
    States(m_folder, L"after.bmp", 17, 4, parts, &ScrollPartColor, kTrackAfter);
    States(m_folder, L"thumbh.bmp", 8, 17, parts, &ScrollPartColor, kThumbHorz);
    States(m_folder, L"gripperh.bmp", 6, 6, parts, &ScrollPartColor, kGripperHorz);
    States(m_folder, L"beforeh.bmp", 4, 17, parts, &ScrollPartColor, kTrackBeforeHorz);
    States(m_folder, L"afterh.bmp", 4, 17, parts, &ScrollPartColor, kTrackAfterHorz);
    Solid(m_folder, L"sizebox.bmp", 17, 17, kSizeBox);
    // A 4 x 4 checkerboard of 2 x 2 squares: (0,0) and (2,2) are kTabA, (2,0) and (0,2) are kTabB,
    // so tiled and stretched drawings give different pixels.
    m_folder.Write(L"F\\tabbody.bmp", BitmapFileBytes(4, 4, [](int x, int y) {
        return Argb(((x / 2) + (y / 2)) % 2 ? kTabB : kTabA);
    }, FALSE));
    // A manager of the real kind (its change notices reach the windows), with the recording hook.
    EnsureToolkitServices();
    // The hook factory is a static that is set only around this construction and cleared straight
    // after, so managers created elsewhere do not pick it up.
    CQTKSkinManager::s_pfnCreateApiHook = &RecordingApiHook::Create;
    m_manager.reset(new CQTKSkinManager());
    CQTKSkinManager::s_pfnCreateApiHook = nullptr;
    m_manager->SetSkinOptions(options);
    m_manager->OpenSkinStyle(m_folder.path().c_str(), L"frame.ini");
}

FrameStyle::~FrameStyle()
{
    // Windows still open keep their procedures; the objects go with the manager.
    m_manager->RemoveAllSkinObjects(TRUE);
}

// Items with a non-zero class atom use the predefined class ordinal, the others use their class
// name, and a null title becomes an empty string. A null procedure falls back to PlainDialogProc.
// The dialog is modeless, and the caller destroys the returned window.
HWND CreateTemplateDialog(DWORD style, DWORD exStyle, short cx, short cy, const std::vector<DialogItem>& items,
                          HWND parent, DLGPROC proc, LPARAM param)
{
    TemplateBuilder builder(style, cx, cy, L"Skinned");
    for (const DialogItem& item : items)
    {
        if (item.classAtom)
            builder.item(item.classAtom, item.id, item.style, item.x, item.y, item.cx, item.cy, item.title ? item.title : L"");
        else
            builder.item(item.className, item.id, item.style, item.x, item.y, item.cx, item.cy, item.title ? item.title : L"");
    }
    // The builder hands back a const template. The cast lets dwExtendedStyle be written into the
    // finished header, which is the same buffer the dialog is created from below, while builder is
    // still alive.
    DLGTEMPLATE* header = const_cast<DLGTEMPLATE*>(builder.get());
    header->dwExtendedStyle = exStyle;
    return CreateDialogIndirectParamW(GetModuleHandleW(nullptr), builder.get(), parent,
                                      proc ? proc : &PlainDialogProc, param);
}

// DialogBoxIndirectParamW runs its own message loop and returns only after the procedure ends the
// dialog, so proc must call EndDialog. This template has no items and no owner.
INT_PTR RunTemplateDialog(DWORD style, short cx, short cy, DLGPROC proc, LPARAM param)
{
    TemplateBuilder builder(style, cx, cy, L"Skinned");
    return DialogBoxIndirectParamW(GetModuleHandleW(nullptr), builder.get(), nullptr, proc, param);
}

std::unique_ptr<Canvas> PrintWindowToCanvas(HWND hwnd, DWORD flags)
{
    RECT window = {};
    GetWindowRect(hwnd, &window);
    // The canvas has the window rectangle's size, so non-client parts land at their own offsets.
    // It starts in RGB(1, 1, 1), the control tests' sentinel value, so pixels that WM_PRINT leaves
    // untouched can be told apart.
    auto canvas = std::make_unique<Canvas>(window.right - window.left, window.bottom - window.top, RGB(1, 1, 1));
    SendMessageW(hwnd, WM_PRINT, reinterpret_cast<WPARAM>(canvas->dc()), flags);
    // Drawing that GDI has batched reaches the DIB before the caller reads it.
    GdiFlush();
    return canvas;
}

// Null when the manager has no object for the window, or when its object is not a frame object.
CQTKSkinObjectFrame* FrameOf(CQTKSkinManager* manager, HWND hwnd)
{
    return DYNAMIC_DOWNCAST(CQTKSkinObjectFrame, manager->FindSkinObject(hwnd));
}
