// What the paint paths ask about the display on every paint, although it changes only with the
// display or the system settings: the colour depth, the screen, full-screen and virtual-screen
// sizes and the window-part metrics. Asking the system is a round trip to the display server for
// several of these (hundreds of microseconds under Wine, a kernel call on Windows), and a bar face
// asked it a dozen times per paint. The facts are read once, and read again after
// WM_DISPLAYCHANGE, WM_SETTINGCHANGE or WM_SYSCOLORCHANGE reached the toolkit.
#pragma once

#include <windows.h>

#include "toolkit/base/locks.h"

class CQTKDisplayFacts
{
public:
    // Seams: where the facts come from, replaceable by tests; initialised to the real system
    // calls. A test that replaces one calls Refresh afterwards, and again once it restored it.
    typedef int (*MetricSource)(int index);
    typedef int (*DesktopBitsSource)();

    // The metrics kept are those with an index below this bound that IsKeptMetric accepts.
    static const int MetricSlots = 96;

    CQTKDisplayFacts();
    ~CQTKDisplayFacts() = default;
    CQTKDisplayFacts(const CQTKDisplayFacts&) = delete;
    CQTKDisplayFacts& operator=(const CQTKDisplayFacts&) = delete;

    // Reads every fact from the system now.
    void Refresh();
    // Marks the facts out of date: the next question reads them again. Cheap, and safe inside a
    // message handler of any window.
    void Invalidate();
    // Invalidates when the message is one after which the display facts may differ; returns
    // whether it was.
    BOOL OnSystemMessage(UINT message);
    static BOOL IsRefreshMessage(UINT message);

    // Bits per pixel of the desktop (bits times planes); -1 when the desktop DC could not be had.
    int GetBitsPerPixel();
    // 1 to 8 bits per pixel; FALSE when the depth is unknown.
    BOOL IsLowColor();
    SIZE GetScreenSize();     // SM_CXSCREEN, SM_CYSCREEN
    SIZE GetFullScreenSize(); // SM_CXFULLSCREEN, SM_CYFULLSCREEN
    RECT GetVirtualScreen();  // SM_XVIRTUALSCREEN .. SM_CYVIRTUALSCREEN as a rectangle
    // GetSystemMetrics(index): kept answers for the metrics IsKeptMetric accepts, the system's
    // answer for any other index (those that may change without one of the messages above).
    int GetMetric(int index);
    static BOOL IsKeptMetric(int index);

    // How many times the facts were read from the system (tests tell a kept answer from a new
    // read with it).
    LONG GetReadCount() const { return m_readCount; }

    static MetricSource s_pfnMetric;
    static DesktopBitsSource s_pfnDesktopBits;

private:
    void EnsureFresh()
    {
        if (m_stale)
            Refresh();
    }

    // Readers take no lock: each fact is one aligned 32-bit value, so a reader racing a refresh
    // sees either the old or the new value of it (a mix of both only while the display changes).
    CriticalSectionWrapper m_refreshLock;
    volatile LONG m_stale = 1;
    volatile LONG m_readCount = 0;
    int m_bitsPerPixel = -1;
    int m_metrics[MetricSlots] = {};
};

// The process-wide display facts, created on first use (filled then) and destroyed with the
// toolkit's other singletons.
CQTKDisplayFacts* DisplayFactsInstance();
// Marks the process-wide facts out of date when they exist; makes nothing and never throws, so
// window procedures may call it for every message that may change the display facts, also
// before the facts were first asked and after the toolkit's services stopped.
void InvalidateDisplayFacts();
