/*
 * Helpers shared by the paint-manager tests. SymbolRecorder and FakeAnimationClock each put a
 * function of this file in place of a static hook of CQTKPaintManager and restore the old hook
 * when they are destroyed. The hooks reach their state through file-level globals, which the next
 * recorder or clock overwrites. ThemeZero and TestBar make toolkit objects after
 * EnsureToolkitServices and release them with InternalRelease. TestBar owns the controls it adopts
 * and releases them before detaching the bar and destroying its window.
 */
#include "themes_test_support.h"

#include <cstdio>
#include <ostream>

#include "toolkit/base/primitive_symbols.h"

namespace
{
// Filled by RecordSymbol. g_clock is null outside the life of a FakeAnimationClock, and FakeTicks
// and FakeSleep dereference it.
std::vector<DrawnSymbol> g_symbols;
bool g_alsoDraw = false;
FakeAnimationClock* g_clock = nullptr;

// Records every request first. It paints as well only when asked and when a drawer instance
// exists; without a drawer the symbol is just recorded.
void RecordSymbol(CDC* pDC, int nSymbol, const CRect& rcBox, COLORREF clr)
{
    g_symbols.push_back(DrawnSymbol{nSymbol, rcBox, clr});
    if (g_alsoDraw) {
        if (CQTKPrimitiveDrawer* drawer = PrimitiveDrawerInstance())
            drawer->PaintSymbol(pDC->GetSafeHdc(), nSymbol, rcBox, clr);
    }
}

// Returns the time before advancing it. With now 1000 and step 16 the reads give 1000, then 1016,
// then 1032; with step 0 every read gives the same time.
DWORD FakeTicks()
{
    DWORD now = g_clock->now;
    g_clock->now += g_clock->step;
    return now;
}

// Records the time before the sleep, then advances the clock, so onSleep already sees the time
// after it.
void FakeSleep(DWORD ms)
{
    g_clock->sleeps.push_back(FakeAnimationClock::Sleep{ms, g_clock->now});
    g_clock->now += ms;
    if (g_clock->onSleep)
        g_clock->onSleep();
}
}  // namespace

ThemeZero::ThemeZero()
{
    EnsureToolkitServices();
    m_pm = new CQTKCommandBarsOffice2000Theme();
    m_pm->RefreshMetrics();
}

ThemeZero::~ThemeZero()
{
    m_pm->InternalRelease();
}

COLORREF SysColor(int index)
{
    return ::GetSysColor(index);
}

void PrintTo(const CRect& rc, std::ostream* os)
{
    *os << "(" << rc.left << ", " << rc.top << ", " << rc.right << ", " << rc.bottom << ")";
}

std::ostream& operator<<(std::ostream& os, const DrawnSymbol& s)
{
    return os << "symbol " << s.code << " in (" << s.box.left << ", " << s.box.top << ", " << s.box.right << ", "
              << s.box.bottom << ") colour " << Hex(s.color);
}

SymbolRecorder::SymbolRecorder(bool alsoDraw)
{
    g_symbols.clear();
    g_alsoDraw = alsoDraw;
    // The hook in place before is kept so the destructor can put it back.
    m_old = CQTKPaintManager::s_pfnSymbolPainter;
    CQTKPaintManager::s_pfnSymbolPainter = &RecordSymbol;
}

SymbolRecorder::~SymbolRecorder()
{
    CQTKPaintManager::s_pfnSymbolPainter = m_old;
    g_symbols.clear();
}

const std::vector<DrawnSymbol>& SymbolRecorder::symbols() const
{
    return g_symbols;
}

void SymbolRecorder::clear()
{
    g_symbols.clear();
}

FakeAnimationClock::FakeAnimationClock(DWORD step) : step(step)
{
    g_clock = this;
    // The whole clock structure is saved before both of its functions are replaced.
    m_old = CQTKPaintManager::s_animationClock;
    CQTKPaintManager::s_animationClock.GetTickCount = &FakeTicks;
    CQTKPaintManager::s_animationClock.Sleep = &FakeSleep;
}

FakeAnimationClock::~FakeAnimationClock()
{
    CQTKPaintManager::s_animationClock = m_old;
    g_clock = nullptr;
}

// Red, green and blue in that order, two digits each: RGB(17, 34, 51) gives "112233".
std::string Hex(COLORREF c)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%02X%02X%02X", GetRValue(c), GetGValue(c), GetBValue(c));
    return text;
}

TestBar::TestBar(int type, int position, int cx, int cy)
{
    EnsureToolkitServices();
    bar = new CQTKCommandBar();
    bar->Type = type;
    bar->Position = position;
    // A hidden popup STATIC window of cx by cy, with no parent, only there to give the bar a
    // window.
    m_window = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, cx, cy, nullptr, nullptr, nullptr, nullptr);
    bar->Attach(m_window);
}

TestBar::~TestBar()
{
    // Each control's Parent is cleared before it is released, then the bar is detached before its
    // window is destroyed and released last.
    for (CQTKControl* control : m_controls) {
        control->Parent = nullptr;
        control->InternalRelease();
    }
    bar->Detach();
    ::DestroyWindow(m_window);
    bar->InternalRelease();
}

CQTKControl* TestBar::Control(int type, const CRect& rc)
{
    return Add(new CQTKControl(), type, rc);
}

// Points the control at the bar without adding it to the bar's collection; m_controls keeps it for
// the destructor to release.
void TestBar::Adopt(CQTKControl* control, int type, const CRect& rc)
{
    control->Type = type;
    control->Rect = rc;
    control->Parent = bar;
    m_controls.push_back(control);
}
