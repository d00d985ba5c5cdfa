/*
 * Sets up a skin style for control tests: an ini text built from a fixed head plus one section for
 * each strip part, and bitmaps whose frames are painted in their state colours, all written to a
 * folder. A manager then opens that style, with its API hook factory swapped for a recording one
 * only while the manager is built. SkinControlHost is a top-level parent whose procedure records
 * control-colour requests, notifications, owner drawing and scroll positions, and can answer
 * chosen control-colour messages with set brushes. Only the host stored in CurrentHost records
 * anything. The print helpers render a control into a canvas pre-filled with a sentinel colour.
 */
#include "tests/toolkit/skin/skin_control_test_support.h"

#include <string>

#include "tests/toolkit/base/toolkit_test_support.h"

using namespace skin_controls;

namespace
{
struct StripPart
{
    const char* section;   // "Class.Part"
    const wchar_t* file;
    // count is the number of frames (ImageCount); width and height are the size of one frame.
    int styleClass, part, count, width, height;
    bool trueSize;
};

// Every part: ImageCount frames side by side, frame n (state n + 1) in its state colour.
const StripPart kParts[] = {
    {"Button.PushButton", L"push.bmp", kButton, 1, 5, 4, 4, false},
    {"Button.RadioButton", L"radio.bmp", kButton, 2, 8, 13, 13, true},
    {"Button.CheckBox", L"check.bmp", kButton, 3, 12, 13, 13, true},
    {"Button.GroupBox", L"group.bmp", kButton, 4, 2, 4, 4, false},
    {"Progress.Bar", L"bar.bmp", kProgress, 1, 1, 4, 4, false},
    {"Progress.BarVert", L"barvert.bmp", kProgress, 2, 1, 4, 4, false},
    {"Progress.Chunk", L"chunk.bmp", kProgress, 3, 1, 4, 4, false},
    {"Progress.ChunkVert", L"chunkvert.bmp", kProgress, 4, 1, 4, 4, false},
    {"Spin.Up", L"spinup.bmp", kSpin, 1, 4, 4, 4, false},
    {"Spin.Down", L"spindown.bmp", kSpin, 2, 4, 4, 4, false},
    {"Spin.UpHorz", L"spinuphorz.bmp", kSpin, 3, 4, 4, 4, false},
    {"Spin.DownHorz", L"spindownhorz.bmp", kSpin, 4, 4, 4, 4, false},
    {"TrackBar.Track", L"track.bmp", kTrackBar, 1, 1, 4, 4, false},
    {"TrackBar.TrackVert", L"trackvert.bmp", kTrackBar, 2, 1, 4, 4, false},
    {"TrackBar.Thumb", L"thumb.bmp", kTrackBar, 3, 5, 4, 4, false},
    {"TrackBar.ThumbBottom", L"thumbbottom.bmp", kTrackBar, 4, 5, 4, 4, false},
    {"TrackBar.ThumbTop", L"thumbtop.bmp", kTrackBar, 5, 5, 4, 4, false},
    {"TrackBar.ThumbVert", L"thumbvert.bmp", kTrackBar, 6, 5, 4, 4, false},
    {"TrackBar.ThumbLeft", L"thumbleft.bmp", kTrackBar, 7, 5, 4, 4, false},
    {"TrackBar.ThumbRight", L"thumbright.bmp", kTrackBar, 8, 5, 4, 4, false},
    {"Scrollbar.ArrowBtn", L"sbarrow.bmp", kScrollBar, 1, 1, 4, 4, false},
    {"Scrollbar.ThumbBtnHorz", L"sbthumbh.bmp", kScrollBar, 2, 1, 4, 4, false},
    {"Scrollbar.ThumbBtnVert", L"sbthumbv.bmp", kScrollBar, 3, 1, 4, 4, false},
    {"Scrollbar.LowerTrackHorz", L"sblowerh.bmp", kScrollBar, 4, 1, 4, 4, false},
    {"Scrollbar.UpperTrackHorz", L"sbupperh.bmp", kScrollBar, 5, 1, 4, 4, false},
    {"Scrollbar.LowerTrackVert", L"sblowerv.bmp", kScrollBar, 6, 1, 4, 4, false},
    {"Scrollbar.UpperTrackVert", L"sbupperv.bmp", kScrollBar, 7, 1, 4, 4, false},
    {"Scrollbar.SizeBox", L"sbsizebox.bmp", kScrollBar, 10, 1, 4, 4, false},
    {"ComboBox", L"combo.bmp", kComboBox, 0, 4, 4, 4, false},
    {"ComboBox.DropDownButton", L"combodrop.bmp", kComboBox, 1, 4, 4, 4, false},
};

// %PROGRESS% marks where StyleText puts the progress chunk and space sizes.
const char kStyleHead[] =
    "[SysMetrics]\r\n"
    "BtnFace = 200 201 202\r\n"
    "Window = 250 251 252\r\n"
    "WindowText = 1 2 3\r\n"
    "BtnText = 4 5 6\r\n"
    "GrayText = 7 8 9\r\n"
    "BtnShadow = 11 12 13\r\n"
    "Highlight = 14 15 16\r\n"
    "[Edit]\r\n"
    "BgType = BorderFill\r\n"
    "BorderColor = 21 22 23\r\n"
    "FillColor = 250 251 252\r\n"
    "[Progress]\r\n"
    "%PROGRESS%"
    "[Progress.Bar]\r\n"
    "ContentMargins = 2, 2, 2, 2\r\n"
    "[Progress.BarVert]\r\n"
    "ContentMargins = 2, 2, 2, 2\r\n"
    "[TrackBar.Tics]\r\n"
    "Color = 33 44 55\r\n"
    "[TrackBar.TicsVert]\r\n"
    "Color = 33 44 56\r\n";

const char kProgressSizes[] = "ProgressChunkSize = 6\r\nProgressSpaceSize = 2\r\n";

// A null progressSizes inserts kProgressSizes; an empty string leaves both sizes out of the text.
std::string StyleText(const char* progressSizes)
{
    std::string text = kStyleHead;
    const size_t mark = text.find("%PROGRESS%");
    // 10 is the length of "%PROGRESS%". If the mark were absent, find would return npos and
    // replace would throw.
    text.replace(mark, 10, progressSizes ? progressSizes : kProgressSizes);
    for (const StripPart& p : kParts)
    {
        text += std::string("[") + p.section + "]\r\n";
        // The file name is narrowed one character at a time, which keeps these ASCII names as they
        // are.
        text += "ImageFile = C\\" + std::string(p.file, p.file + wcslen(p.file)) + "\r\n";
        text += "ImageCount = " + std::to_string(p.count) + "\r\n";
        if (p.trueSize)
            text += "SizingType = TrueSize\r\n";
    }
    // An extra section for the right-aligned size box, backed by its own one-frame bitmap.
    text += "[Scrollbar.SizeBox(RightAlign)]\r\nImageFile = C\\sbsizeboxright.bmp\r\n";
    return text;
}

// Proc is a plain callback with no instance pointer, so it finds its host through this static.
SkinControlHost*& CurrentHost()
{
    static SkinControlHost* host = nullptr;
    return host;
}

const wchar_t kHostClass[] = L"SkinControlTestHost";

// A solid brush whose handle has its top bit set, so it reads as a negative LRESULT: what a
// control-colour answer can be in any process that has made and freed many GDI objects. Found
// once per colour (the search makes and frees brushes until the handle counter gets there) and
// kept for the process.
HBRUSH HighBrush(COLORREF color)
{
    // Cached per colour for the process, so each colour's search runs once.
    static std::map<COLORREF, HBRUSH> found;
    auto it = found.find(color);
    if (it != found.end())
        return it->second;
    HBRUSH brush = nullptr;
    // Up to 0x20000 tries, each creating a brush and deleting it unless its handle has the top bit
    // set.
    for (int i = 0; i < 0x20000 && !brush; ++i)
    {
        HBRUSH candidate = ::CreateSolidBrush(color);
        if (reinterpret_cast<ULONG_PTR>(candidate) & 0x80000000u)
            brush = candidate;
        else
            ::DeleteObject(candidate);
    }
    // If no such handle turns up, an ordinary brush is kept, and the answer is then not negative.
    if (!brush)
        brush = ::CreateSolidBrush(color);
    found[color] = brush;
    return brush;
}
} // namespace

SkinControlStyle::SkinControlStyle(DWORD options, const char* progressSizes)
{
    // The ini and bitmaps go into m_folder, whose path OpenSkinStyle is given below.
    m_folder.Write(L"controls.ini", StyleText(progressSizes));
    m_folder.Write(L"C\\sbsizeboxright.bmp",
                   BitmapFileBytes(4, 4, [](int, int) { return Argb(kSizeBoxRightAlign); }, FALSE));
    for (const StripPart& p : kParts)
    {
        // Copied into locals so the lambda captures plain values, not the loop's reference.
        const int w = p.width, styleClass = p.styleClass, part = p.part;
        m_folder.Write(std::wstring(L"C\\") + p.file,
                       BitmapFileBytes(p.width * p.count, p.height, [=](int x, int) {
                           // x / w gives the frame index, and the state is that index plus 1. For
                           // example, with 13-pixel frames, x = 27 falls in frame 2, which is
                           // painted in state 3.
                           return Argb(StateColor(styleClass, part, x / w + 1));
                       }, FALSE));
    }
    EnsureToolkitServices();
    // The factory is set only around this construction, so managers created elsewhere keep the
    // default.
    CQTKSkinManager::s_pfnCreateApiHook = &RecordingApiHook::Create;
    m_manager.reset(new CQTKSkinManager());
    CQTKSkinManager::s_pfnCreateApiHook = nullptr;
    // Options are set before the style is opened.
    m_manager->SetSkinOptions(options);
    m_manager->OpenSkinStyle(m_folder.path().c_str(), L"controls.ini");
}

SkinControlStyle::~SkinControlStyle()
{
    // Removes every skin object this manager attached before the manager itself is released.
    m_manager->RemoveAllSkinObjects(TRUE);
}

SkinControlHost::SkinControlHost(int width, int height)
{
    // Registered once per process. COLOR_BTNFACE + 1 is the system-colour form of a class
    // background brush.
    static ATOM atom = []() {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = &SkinControlHost::Proc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = kHostClass;
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        return ::RegisterClassW(&wc);
    }();
    (void)atom;
    // Set before creation, but Proc also compares m_hwnd, which is still unset while
    // CreateWindowExW runs, so messages sent during creation are not recorded.
    CurrentHost() = this;
    m_hwnd = ::CreateWindowExW(0, kHostClass, L"Host", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, width, height,
                               nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    m_wrapper.Attach(m_hwnd);
}

SkinControlHost::~SkinControlHost()
{
    // Detached before the window is destroyed, so the wrapper no longer refers to a dead handle.
    m_wrapper.Detach();
    ::DestroyWindow(m_hwnd);
    // Cleared only if this is still the current host, so destroying an older host leaves a newer
    // one in place.
    if (CurrentHost() == this)
        CurrentHost() = nullptr;
}

HWND SkinControlHost::Create(LPCWSTR className, DWORD style, int x, int y, int cx, int cy, LPCWSTR text, DWORD exStyle,
                         UINT id)
{
    // Every control is a visible child of the host; the id travels in the HMENU argument as child
    // windows expect.
    return ::CreateWindowExW(exStyle, className, text, WS_CHILD | WS_VISIBLE | style, x, y, cx, cy, m_hwnd,
                             reinterpret_cast<HMENU>((UINT_PTR)id), ::GetModuleHandleW(nullptr), nullptr);
}

void SkinControlHost::Answer(UINT message, COLORREF color)
{
    // The answer is a brush whose handle has its top bit set (see HighBrush), cached per colour.
    m_brushes[message] = HighBrush(color);
}

void SkinControlHost::AnswerNullBrush(UINT message)
{
    // A stock brush, not made or freed here.
    m_brushes[message] = static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}

LRESULT CALLBACK SkinControlHost::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    SkinControlHost* host = CurrentHost();
    if (host && host->m_hwnd == hwnd)
    {
        // The range covers all the WM_CTLCOLOR messages. Each request is recorded with the asking
        // control from lParam. Messages with no set brush fall through to DefWindowProcW.
        if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC)
        {
            host->m_asked.push_back({message, reinterpret_cast<HWND>(lParam)});
            auto it = host->m_brushes.find(message);
            if (it != host->m_brushes.end())
                return reinterpret_cast<LRESULT>(it->second);
        }
        if (message == WM_DRAWITEM)
        {
            const DRAWITEMSTRUCT* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            // Fills the item in kOwnerDrawn so a printed canvas shows where owner drawing
            // happened; returning TRUE marks the item as drawn.
            HBRUSH brush = ::CreateSolidBrush(host->kOwnerDrawn);
            ::FillRect(item->hDC, &item->rcItem, brush);
            ::DeleteObject(brush);
            host->m_notifications.push_back(WM_DRAWITEM);
            return TRUE;
        }
        if (message == WM_NOTIFY || message == WM_COMMAND || message == WM_HSCROLL || message == WM_VSCROLL)
            host->m_notifications.push_back(message);
        // A non-zero lParam is the control that sent the scroll message. Its track position is
        // asked for with SBM_GETSCROLLINFO and recorded next to the code and the 16-bit position.
        if ((message == WM_HSCROLL || message == WM_VSCROLL) && lParam)
        {
            SCROLLINFO info = {sizeof(info), SIF_TRACKPOS};
            ::SendMessageW(reinterpret_cast<HWND>(lParam), SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(&info));
            host->m_scrolls.push_back({LOWORD(wParam), (short)HIWORD(wParam), info.nTrackPos});
        }
    }
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

std::unique_ptr<Canvas> PrintControlClient(HWND hwnd, DWORD flags)
{
    RECT client = {};
    ::GetClientRect(hwnd, &client);
    // Pre-filled with kSentinel, so pixels the control does not paint stay recognisable. GdiFlush
    // after the print finishes batched drawing before the pixels are read.
    auto canvas = std::make_unique<Canvas>(client.right, client.bottom, kSentinel);
    ::SendMessageW(hwnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas->dc()), flags);
    ::GdiFlush();
    return canvas;
}

std::unique_ptr<Canvas> PrintControlWindow(HWND hwnd, DWORD flags)
{
    RECT window = {};
    ::GetWindowRect(hwnd, &window);
    // Window-sized, because WM_PRINT also draws the non-client area when the flags ask for it.
    auto canvas = std::make_unique<Canvas>(window.right - window.left, window.bottom - window.top, kSentinel);
    ::SendMessageW(hwnd, WM_PRINT, reinterpret_cast<WPARAM>(canvas->dc()), flags);
    ::GdiFlush();
    return canvas;
}

CQTKSkinObject* SkinObjectOf(CQTKSkinManager* manager, HWND hwnd)
{
    return manager->FindSkinObject(hwnd);
}
