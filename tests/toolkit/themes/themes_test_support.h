#pragma once
// Shared pieces of the paint-manager tests: a theme-0 instance with its metrics refreshed, a
// recorder of the symbols a drawing call asks for, and the animations' clock held in the test's
// hand.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/geometry.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/control.h"
#include "toolkit/themes/office2000_theme.h"

// A theme-0 paint manager made and refreshed for one test, released at the end.
class ThemeZero
{
public:
    ThemeZero();
    ~ThemeZero();
    ThemeZero(const ThemeZero&) = delete;
    ThemeZero& operator=(const ThemeZero&) = delete;
    CQTKCommandBarsOffice2000Theme* operator->() const { return m_pm; }
    CQTKCommandBarsOffice2000Theme* get() const { return m_pm; }

private:
    CQTKCommandBarsOffice2000Theme* m_pm;
};

// The system colour of a table index below 31, read directly.
COLORREF SysColor(int index);

// One symbol a paint manager drew: its code, box and colour.
struct DrawnSymbol
{
    int code;
    CRect box;
    COLORREF color;
    bool operator==(const DrawnSymbol& o) const
    {
        return code == o.code && box == o.box && color == o.color;
    }
};
std::ostream& operator<<(std::ostream& os, const DrawnSymbol& s);
// Rectangles in failure messages as "(left, top, right, bottom)": the test framework would print
// CRect through its pointer conversion.
void PrintTo(const CRect& rc, std::ostream* os);

// Records every symbol drawn while it lives (and, when asked, still draws it with the drawer).
class SymbolRecorder
{
public:
    explicit SymbolRecorder(bool alsoDraw = false);
    ~SymbolRecorder();
    SymbolRecorder(const SymbolRecorder&) = delete;
    SymbolRecorder& operator=(const SymbolRecorder&) = delete;
    const std::vector<DrawnSymbol>& symbols() const;
    void clear();

private:
    CQTKPaintManager::SymbolPainter m_old;
};

// The animations' clock: every tick-count read advances by `step` ms, every sleep is recorded
// and calls `onSleep` (which may read the destination canvas: the frame is on it by then).
class FakeAnimationClock
{
public:
    explicit FakeAnimationClock(DWORD step = 0);
    ~FakeAnimationClock();
    FakeAnimationClock(const FakeAnimationClock&) = delete;
    FakeAnimationClock& operator=(const FakeAnimationClock&) = delete;
    // Each sleep: the milliseconds asked for, and the clock before it.
    struct Sleep
    {
        DWORD ms;
        DWORD at;
    };
    std::vector<Sleep> sleeps;
    std::function<void()> onSleep;
    DWORD now = 1000;
    DWORD step;

private:
    CQTKPaintManager::AnimationClock m_old;
};

// The colour of a pixel as a hexadecimal text, for failure messages.
std::string Hex(COLORREF c);

// A bar of one type and position with a plain window of the given client size (needs the
// display), and controls placed on it by hand (not in its collection), released with it.
class TestBar
{
public:
    TestBar(int type, int position, int cx, int cy);
    ~TestBar();
    TestBar(const TestBar&) = delete;
    TestBar& operator=(const TestBar&) = delete;

    CQTKControl* Control(int type, const CRect& rc);
    // Takes over a control made by the test.
    template <class T>
    T* Add(T* control, int type, const CRect& rc)
    {
        Adopt(control, type, rc);
        return control;
    }

    CQTKCommandBar* bar;

private:
    void Adopt(CQTKControl* control, int type, const CRect& rc);
    HWND m_window;
    std::vector<CQTKControl*> m_controls;
};
