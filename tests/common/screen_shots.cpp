#include "tests/common/screen_shots.h"

#include <gtest/gtest.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>

#include <commctrl.h>

#include "skin_style_colors.h"

namespace screen_shots {

namespace {

// build\ : the folder above tests\ of the running test program.
std::wstring buildFolder()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring text = path;
    const size_t at = text.rfind(L"\\tests\\");
    return at == std::wstring::npos ? text.substr(0, text.find_last_of(L'\\')) : text.substr(0, at);
}

void createFolders(const std::wstring& folder)
{
    for (size_t at = folder.find(L'\\', 3); at != std::wstring::npos; at = folder.find(L'\\', at + 1))
        CreateDirectoryW(folder.substr(0, at).c_str(), nullptr);
    CreateDirectoryW(folder.c_str(), nullptr);
}

RECT clipped(const Shot& shot, RECT area)
{
    RECT bounds = {0, 0, shot.width, shot.height};
    RECT result = {};
    IntersectRect(&result, &area, &bounds);
    return result;
}

// Writes the rows; every libpng error leaves through its longjmp to the setjmp here, and nothing
// with a destructor lives in this function.
bool writeRows(FILE* file, int width, int height, png_bytep* rows)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// The window rectangle's pixels as the screen holds them now.
std::vector<COLORREF> grab(const RECT& rect)
{
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    std::vector<COLORREF> pixels;
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = width;
    bmi.bmiHeader.biHeight = -height;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateDIBSection(screen, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap && bits) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
        GdiFlush();
        const DWORD* source = static_cast<const DWORD*>(bits);
        pixels.resize(static_cast<size_t>(width) * height);
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = RGB((source[i] >> 16) & 0xFF, (source[i] >> 8) & 0xFF, source[i] & 0xFF);
        SelectObject(memory, old);
    }
    if (bitmap)
        DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return pixels;
}

BOOL CALLBACK findPendingPaint(HWND child, LPARAM data)
{
    if (!GetUpdateRect(child, nullptr, FALSE))
        return TRUE;
    *reinterpret_cast<bool*>(data) = true;
    return FALSE;
}

// Whether the window or one of its descendants still has a part waiting for its WM_PAINT.
bool paintPending(HWND window)
{
    if (GetUpdateRect(window, nullptr, FALSE))
        return true;
    bool pending = false;
    EnumChildWindows(window, &findPendingPaint, reinterpret_cast<LPARAM>(&pending));
    return pending;
}

// Wine keeps what a process paints in its windows' surfaces and hands them to the display on its
// own schedule: whenever a thread of the process waits for messages, and at the end of a paint
// only when the last such wait is 50 ms old or older; a paint can also be handed over part-way.
// So a shot read from the screen right after a repaint can show a window part-way (a status bar's
// face handed over, its text not). For this process, a message wait that ends at once hands every
// surface over and runs no message.
void handPaintingToDisplay()
{
    MsgWaitForMultipleObjectsEx(0, nullptr, 0, QS_ALLINPUT, 0);
}

// Paints what the window and its descendants still wait for and hands it to the display, until
// nothing is left to paint: reading the display's events during the hand-over can uncover a part
// again. False when the window asks for more painting every round (it invalidates itself while
// painting), so no shot of it can be called finished.
bool paintOwnWindow(HWND window)
{
    for (int round = 0; round < 8; ++round) {
        RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        handPaintingToDisplay();
        if (!paintPending(window))
            return true;
    }
    return false;
}

bool ofThisProcess(HWND window)
{
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    return owner == GetCurrentProcessId();
}

BOOL CALLBACK collectShown(HWND window, LPARAM data)
{
    if (IsWindowVisible(window))
        reinterpret_cast<std::vector<HWND>*>(data)->push_back(window);
    return TRUE;
}

// The shown top-level windows of this thread, popups included.
std::vector<HWND> shownThreadWindows()
{
    std::vector<HWND> shown;
    EnumThreadWindows(GetCurrentThreadId(), &collectShown, reinterpret_cast<LPARAM>(&shown));
    return shown;
}

void readThreadMessages()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// paintOwnWindow for every shown window of this thread at once: Wine shows a new popup only once
// the thread's messages were read, and reading them (or handing one window's painting over) can
// show another window or uncover a part of one that was done.
bool paintThreadWindows()
{
    for (int round = 0; round < 8; ++round) {
        readThreadMessages();
        const std::vector<HWND> shown = shownThreadWindows();
        for (HWND window : shown)
            RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        handPaintingToDisplay();
        bool pending = false;
        for (HWND window : shown)
            pending = pending || paintPending(window);
        if (!pending && shownThreadWindows() == shown)
            return true;
    }
    return false;
}

} // namespace

Shot captureThreadArea(const RECT& area)
{
    for (HWND window : shownThreadWindows())
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
    const bool painted = paintThreadWindows();
    EXPECT_TRUE(painted) << "a window of the thread asks to be painted again after every paint";
    Shot shot;
    shot.width = area.right - area.left;
    shot.height = area.bottom - area.top;
    if (shot.width <= 0 || shot.height <= 0)
        return Shot();
    shot.window = area;
    shot.client = RECT{0, 0, shot.width, shot.height};
    shot.pixels = grab(area);
    if (shot.pixels.empty())
        return Shot();
    return shot;
}

namespace {

// Older than the 50 ms after which the end of a paint hands a program's painting over (above).
const DWORD kHandOverAgeMs = 60;

// Hands another program's painting to the display: a paint with nothing to paint, sent to its
// window this long after the repaint. If the program waited for messages in between, that wait
// handed the repaint over; if not, its last wait is older than 50 ms and the empty paint's end
// hands it over. The shot waits until the program takes up the message (a busy one when it is
// done), as its user would.
void handOverFrom(HWND window)
{
    Sleep(kHandOverAgeMs);
    RedrawWindow(window, nullptr, nullptr, RDW_INTERNALPAINT | RDW_UPDATENOW);
}

// Repaints the window with its frame and children and waits until what it painted is on the
// display. A window of this process is painted here (or in its thread, which the repaint waits
// for) and its painting handed over at once. Another program's window is painted in that
// program's thread, which the repaint waits for as well, and handed over as handOverFrom says.
bool settle(HWND window, Activation activation)
{
    if (!IsWindow(window))
        return false;
    // The page in front, as the user who works with it has it. Wine activates a new window
    // before the display's focus makes it the foreground window, so its WM_NCACTIVATE says
    // "inactive", and when the focus arrives nothing is sent because the window is already the
    // active one. Windows sends TRUE; the shot shows what a user sees there.
    if (activation == Activation::bringToFront) {
        SetForegroundWindow(window);
        if (GetForegroundWindow() == window) {
            DWORD_PTR answer = 0;
            SendMessageTimeoutW(window, WM_NCACTIVATE, TRUE, 0, SMTO_NORMAL, 2000, &answer);
        }
    }
    RedrawWindow(window, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    if (!ofThisProcess(window)) {
        handOverFrom(window);
        return IsWindow(window) != FALSE;
    }
    const bool painted = paintOwnWindow(window);
    EXPECT_TRUE(painted) << "the window asks to be painted again after every paint";
    return painted;
}

// The rectangle of the screen, with the window's client area placed in it. A page of another
// program that animates (a running progress bar) counts once two grabs a moment apart agree.
Shot shotOf(HWND window, RECT rect)
{
    Shot shot;
    RECT client = {};
    GetClientRect(window, &client);
    POINT origin = {0, 0};
    ClientToScreen(window, &origin);
    shot.window = rect;
    shot.client = RECT{origin.x - rect.left, origin.y - rect.top, origin.x - rect.left + client.right,
                       origin.y - rect.top + client.bottom};
    shot.width = rect.right - rect.left;
    shot.height = rect.bottom - rect.top;
    shot.pixels = grab(rect);
    if (!ofThisProcess(window)) {
        for (int tries = 0; tries < 4 && !shot.pixels.empty(); ++tries) {
            Sleep(100);
            std::vector<COLORREF> again = grab(rect);
            const bool agreed = again == shot.pixels;
            shot.pixels.swap(again);
            if (agreed)
                break;
        }
    }
    if (shot.pixels.empty())
        shot = Shot();
    return shot;
}

} // namespace

Shot capture(HWND window, Activation activation)
{
    if (!settle(window, activation))
        return Shot();
    RECT rect = {};
    if (!GetWindowRect(window, &rect) || rect.right <= rect.left || rect.bottom <= rect.top)
        return Shot();
    return shotOf(window, rect);
}

Shot captureOnScreen(HWND window, Activation activation)
{
    if (!settle(window, activation))
        return Shot();
    RECT rect = {};
    GetWindowRect(window, &rect);
    const RECT screen = {GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                         GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                         GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    RECT visible = {};
    if (!IntersectRect(&visible, &rect, &screen))
        return Shot();
    return shotOf(window, visible);
}

bool writePng(const std::wstring& path, const Shot& shot)
{
    if (shot.empty())
        return false;
    std::vector<png_byte> data(static_cast<size_t>(shot.width) * shot.height * 3);
    std::vector<png_bytep> rows(shot.height);
    for (int y = 0; y < shot.height; ++y) {
        rows[y] = &data[static_cast<size_t>(y) * shot.width * 3];
        for (int x = 0; x < shot.width; ++x) {
            const COLORREF c = shot.at(x, y);
            rows[y][x * 3] = GetRValue(c);
            rows[y][x * 3 + 1] = GetGValue(c);
            rows[y][x * 3 + 2] = GetBValue(c);
        }
    }
    FILE* file = _wfopen(path.c_str(), L"wb");
    if (!file)
        return false;
    const bool written = writeRows(file, shot.width, shot.height, rows.data());
    return fclose(file) == 0 && written;
}

std::wstring save(const Shot& shot, const std::wstring& program, const std::wstring& style, const std::wstring& page)
{
    const std::wstring folder = buildFolder() + L"\\artefacts\\screens\\" + program + L"\\" + style;
    createFolders(folder);
    const std::wstring path = folder + L"\\" + page + L".png";
    return writePng(path, shot) ? path : std::wstring();
}

bool similar(COLORREF a, COLORREF b, int tolerance)
{
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

COLORREF dominant(const Shot& shot, RECT area)
{
    area = clipped(shot, area);
    std::unordered_map<COLORREF, int> counts;
    COLORREF best = CLR_INVALID;
    int bestCount = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            const int count = ++counts[shot.at(x, y)];
            if (count > bestCount) {
                bestCount = count;
                best = shot.at(x, y);
            }
        }
    return best;
}

double share(const Shot& shot, RECT area, COLORREF colour, int tolerance)
{
    area = clipped(shot, area);
    const int total = (area.right - area.left) * (area.bottom - area.top);
    if (total <= 0)
        return 0.0;
    int matching = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (similar(shot.at(x, y), colour, tolerance))
                ++matching;
    return static_cast<double>(matching) / total;
}

bool contains(const Shot& shot, COLORREF colour, int tolerance)
{
    for (COLORREF pixel : shot.pixels)
        if (similar(pixel, colour, tolerance))
            return true;
    return false;
}

RECT controlRect(const Shot& shot, HWND control)
{
    RECT rect = {};
    if (!IsWindow(control) || !GetWindowRect(control, &rect))
        return RECT{};
    OffsetRect(&rect, -shot.window.left, -shot.window.top);
    return rect;
}

std::string hex(COLORREF colour)
{
    char text[16] = {};
    std::snprintf(text, sizeof(text), "%02X%02X%02X", GetRValue(colour), GetGValue(colour), GetBValue(colour));
    return text;
}

bool keyColoursOf(const std::wstring& style, KeyColours& colours)
{
    for (const QTKStyleKeyColors& key : kQTKStyleKeyColors)
        if (style == key.style) {
            colours = KeyColours{key.caption,        key.frameEdge,     key.window,    key.face,
                                 key.pushButtonFace, key.progressChunk, key.checkMark, key.menuHighlight,
                                 key.logoField};
            return true;
        }
    return false;
}

int skinnedBorderWidth(DWORD style, DWORD exStyle)
{
    const bool caption = (style & WS_CAPTION) == WS_CAPTION;
    int width = 0;
    if (exStyle & WS_EX_WINDOWEDGE)
        width = 2;
    else if (exStyle & WS_EX_STATICEDGE)
        width = 1;
    if (caption || (exStyle & WS_EX_DLGMODALFRAME))
        width += 2;
    else if (style & WS_BORDER)
        width += 1;
    if (style & WS_THICKFRAME)
        width += 1;
    return width;
}

void expectStyledFrame(const Shot& shot, HWND window, const KeyColours& colours, const std::string& label,
                       bool clientBackground)
{
    SCOPED_TRACE(label);
    ASSERT_FALSE(shot.empty());
    const DWORD style = static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
    const DWORD exStyle = static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE));
    const int border = skinnedBorderWidth(style, exStyle);
    const int caption = (exStyle & WS_EX_TOOLWINDOW) ? 19 : 24;
    EXPECT_EQ(shot.client.top, caption + border) << "caption band height";
    EXPECT_EQ(shot.client.left, border) << "left border";

    const RECT band = {border, border, shot.width - border, shot.client.top};
    const COLORREF bandColour = dominant(shot, band);
    EXPECT_TRUE(similar(bandColour, colours.caption, 12))
        << "caption band " << hex(bandColour) << ", style " << hex(colours.caption);
    const int middle = shot.height / 2;
    EXPECT_TRUE(similar(shot.at(0, middle), colours.frameEdge, 12))
        << "left edge " << hex(shot.at(0, middle)) << ", style " << hex(colours.frameEdge);
    EXPECT_TRUE(similar(shot.at(shot.width - 1, middle), colours.frameEdge, 12))
        << "right edge " << hex(shot.at(shot.width - 1, middle)) << ", style " << hex(colours.frameEdge);
    if (clientBackground) {
        const COLORREF background = dominant(shot, shot.client);
        EXPECT_TRUE(similar(background, colours.face, 3))
            << "client background " << hex(background) << ", style " << hex(colours.face);
    }
    for (int x : {0, shot.width - 1})
        EXPECT_FALSE(similar(shot.at(x, 0), colours.caption, 12)) << "top corner at x " << x << " " << hex(shot.at(x, 0));
}

void expectPushButtons(const Shot& shot, HWND normalButton, HWND defaultButton, const KeyColours& colours)
{
    if (normalButton) {
        const RECT button = controlRect(shot, normalButton);
        const RECT face = {button.left + 3, button.top + 4, button.left + 12, button.bottom - 4};
        EXPECT_TRUE(similar(dominant(shot, face), colours.pushButtonFace, 2))
            << "button face " << hex(dominant(shot, face)) << ", style " << hex(colours.pushButtonFace);
    }
    if (defaultButton) {
        const RECT button = controlRect(shot, defaultButton);
        const RECT border = {button.left, button.top + 4, button.left + 1, button.bottom - 4};
        EXPECT_TRUE(similar(dominant(shot, border), colours.progressChunk, 2))
            << "default button border " << hex(dominant(shot, border)) << ", style " << hex(colours.progressChunk);
    }
}

void movePointerAside()
{
    const POINT corner = {GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1};
    ASSERT_TRUE(SetCursorPos(corner.x, corner.y));
    POINT now = {};
    GetCursorPos(&now);
    ASSERT_EQ(corner.x, now.x);
    ASSERT_EQ(corner.y, now.y);
}

int progressPosition(HWND progressBar)
{
    return static_cast<int>(SendMessageW(progressBar, PBM_GETPOS, 0, 0));
}

void expectProgressChunk(const Shot& shot, HWND progressBar, int positionBeforeShot, const KeyColours& colours)
{
    const int low = static_cast<int>(SendMessageW(progressBar, PBM_GETRANGE, TRUE, 0));
    const int high = static_cast<int>(SendMessageW(progressBar, PBM_GETRANGE, FALSE, 0));
    ASSERT_GT(high, low);
    const RECT bar = controlRect(shot, progressBar);
    const int inner = (bar.right - bar.left) - 4;
    const int filled =
        static_cast<int>(static_cast<long long>(inner) * (positionBeforeShot - low) / (high - low));
    ASSERT_GE(filled, 20) << "position " << positionBeforeShot << " fills too little of the bar to be checked";
    // Seven pixels wide, so that the gap between two chunks cannot hold the most of them.
    const int x = bar.left + 2 + filled / 2;
    const int y = (bar.top + bar.bottom) / 2;
    const RECT probe = {x - 3, y - 1, x + 4, y + 2};
    EXPECT_TRUE(similar(dominant(shot, probe), colours.progressChunk, 8))
        << "progress chunk " << hex(dominant(shot, probe)) << ", style " << hex(colours.progressChunk);
}

void expectLogoBand(const Shot& shot, HWND logo, const KeyColours& colours, const std::string& label)
{
    SCOPED_TRACE(label);
    ASSERT_FALSE(shot.empty());
    const RECT band = controlRect(shot, logo);
    ASSERT_GT(band.right - band.left, 100) << "no logo band";
    ASSERT_GT(band.bottom - band.top, 20) << "no logo band";
    // The title starts 10 pixels into the page and the word mark ends well before the band's end.
    const RECT field = {band.left + 1, band.top + 1, band.left + 8, band.top + 8};
    EXPECT_TRUE(similar(dominant(shot, field), colours.logoField, 3))
        << "title field " << hex(dominant(shot, field)) << ", band " << hex(colours.logoField);
    const RECT panel = {band.right - 7, band.top + 1, band.right - 1, band.top + 8};
    EXPECT_TRUE(similar(dominant(shot, panel), colours.caption, 3))
        << "word mark panel " << hex(dominant(shot, panel)) << ", style " << hex(colours.caption);
}

void expectPlain(const Shot& shot, const KeyColours& colours, const std::string& label, HWND logo)
{
    SCOPED_TRACE(label);
    ASSERT_FALSE(shot.empty());
    const COLORREF background = dominant(shot, shot.client);
    // The band is painted over with the page's background before the search.
    Shot outside = shot;
    if (logo) {
        const RECT band = clipped(shot, controlRect(shot, logo));
        for (int y = band.top; y < band.bottom; ++y)
            for (int x = band.left; x < band.right; ++x)
                outside.pixels[static_cast<size_t>(y) * shot.width + x] = background;
    }
    for (COLORREF key : {colours.caption, colours.frameEdge, colours.progressChunk, colours.checkMark})
        EXPECT_FALSE(contains(outside, key, 3)) << "key colour " << hex(key);
    EXPECT_FALSE(similar(background, colours.face, 1)) << "client background " << hex(background);
    const int middle = shot.height / 2;
    EXPECT_FALSE(similar(shot.at(0, middle), colours.frameEdge, 3)) << "left edge " << hex(shot.at(0, middle));
}

} // namespace screen_shots
