#pragma once
// Screenshots of another process's windows for the programs' look tests: a full repaint is
// forced, the window rectangle is copied from the screen (the test bed's display has no window
// manager, so the screen holds exactly what the program painted, frame included), written as a
// PNG under build/artefacts/screens, and read back by colour at chosen places.
#include <windows.h>

#include <string>
#include <vector>

namespace screen_shots {

struct Shot {
    int width = 0;
    int height = 0;
    RECT window = {};                 // screen rectangle the shot was taken from
    RECT client = {};                 // the window's client area, relative to the shot
    std::vector<COLORREF> pixels;     // rows top-down
    bool empty() const { return pixels.empty(); }
    COLORREF at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Repaints the window with its frame and children, waits until all it painted is on the display
// (nothing left to paint, and the painting handed to the display: Wine hands it over on its own
// schedule, see screen_shots.cpp) and copies its window rectangle from the screen. Empty when the
// window is gone or has no size. By default the window is made the foreground one first, as the
// user who works with it has it; a shot of a window that another window took the activation from
// takes it as it stands, or the shot itself would activate it.
enum class Activation { bringToFront, asItStands };
Shot capture(HWND window, Activation activation = Activation::bringToFront);
// The same for the part of the window that lies on the screen (a maximised frame overhangs it);
// the shot's window rectangle is that part.
Shot captureOnScreen(HWND window, Activation activation = Activation::bringToFront);

// The screen inside the rectangle after every shown window of the calling thread has repainted, the
// thread's messages were read (Wine shows a new popup only then) and nothing is left to paint, all
// of it handed to the display: for shots of the thread's own windows, such as a menu with its
// submenus, which no one window holds.
Shot captureThreadArea(const RECT& area);

// build/artefacts/screens/<program>/<style>/<page>.png; writes the shot there and returns the
// path (empty when it could not be written).
std::wstring save(const Shot& shot, const std::wstring& program, const std::wstring& style, const std::wstring& page);
bool writePng(const std::wstring& path, const Shot& shot);

// Whether two colours differ by at most tolerance in each channel.
bool similar(COLORREF a, COLORREF b, int tolerance = 6);
// The most frequent colour of the area (clipped to the shot); CLR_INVALID when it is empty.
COLORREF dominant(const Shot& shot, RECT area);
// The share (0..1) of the area's pixels near the colour.
double share(const Shot& shot, RECT area, COLORREF colour, int tolerance = 6);
// Whether any pixel of the whole shot is near the colour.
bool contains(const Shot& shot, COLORREF colour, int tolerance = 6);
// A control's rectangle relative to the shot of its top-level window; empty when it is gone.
RECT controlRect(const Shot& shot, HWND control);
// Text for failure messages: "RRGGBB".
std::string hex(COLORREF colour);

// The key colours of a product style (from the style generator's table); false when unknown.
// menuHighlight is the fill of a highlighted popup item, logoField the part of the logo band that
// the page's title is written on.
struct KeyColours {
    COLORREF caption, frameEdge, window, face, pushButtonFace, progressChunk, checkMark, menuHighlight, logoField;
};
bool keyColoursOf(const std::wstring& style, KeyColours& colours);

// The width of the border that the skinned frame gives a window of these styles, in pixels
// (each 1-pixel border metric times the count the style asks for).
int skinnedBorderWidth(DWORD style, DWORD exStyle);

// The window, as photographed, wears the style: its caption band has the caption colour and is
// as high as the adjusted caption (24, small caption 19) plus the border; the outer frame columns
// have the frame edge colour; the client background is the style's face; the window region cuts
// the caption's top corners (no caption colour there). A window whose client area is covered by
// its controls (the shell's folder picker) is checked without its client background.
void expectStyledFrame(const Shot& shot, HWND window, const KeyColours& colours, const std::string& label,
                       bool clientBackground = true);
// A push button's face beside its text has the style's button face, and the default button's
// border the state colour of a default button (the style's accent, which its progress chunks
// share). Either button may be null.
void expectPushButtons(const Shot& shot, HWND normalButton, HWND defaultButton, const KeyColours& colours);
// Moves the display's pointer to the screen's far corner, away from the pages and dialogs (all
// centred), and checks that it got there: a button under the pointer is drawn hot, not in the face
// a style gives a button at rest. The pointer is shared by every program of the run and stays where
// the last one put it: setup's alert boxes move it onto their first button, which lies where the
// removal's confirmation shows its Yes. A failure is fatal to the caller's test.
void movePointerAside();
// The progress bar's position, read before a shot (the shot shows at least that much filled).
int progressPosition(HWND progressBar);
// The progress bar's filled part, at the middle of what that position covers, has the style's
// chunk colour; a position that fills less than 20 pixels is a failure of the caller, who must
// photograph a bar that shows enough of it.
void expectProgressChunk(const Shot& shot, HWND progressBar, int positionBeforeShot, const KeyColours& colours);
// The page's logo band is the band of the style's brand: its left end (left of the title) has the
// title field's colour and its right end the word mark's panel, in the style's caption colour.
void expectLogoBand(const Shot& shot, HWND logo, const KeyColours& colours, const std::string& label);
// The window shows none of the style's key colours: the plain system look. The logo band, the
// brand's picture that every page shows with or without a style, is left out when given.
void expectPlain(const Shot& shot, const KeyColours& colours, const std::string& label, HWND logo = nullptr);

} // namespace screen_shots
