#include "toolkit/base/display_facts.h"

#include "toolkit/base/color_manager.h"
#include "toolkit/base/singletons.h"

namespace
{
int SystemMetric(int index)
{
    return ::GetSystemMetrics(index);
}

// The colour manager's seam is where the desktop's depth is read (a DC of the desktop window);
// the facts keep what it answers.
int ColorManagerDesktopBits()
{
    return CQTKColorManager::s_pfnDesktopBits ? CQTKColorManager::s_pfnDesktopBits() : -1;
}

// Metrics that change only with the display, the non-client metrics or the icon sizes, all of
// which announce themselves with WM_DISPLAYCHANGE or WM_SETTINGCHANGE. Mouse, session and
// shutdown metrics are not here: they change without those messages.
const int kKeptMetrics[] = {
    SM_CXSCREEN,       SM_CYSCREEN,       SM_CXVSCROLL,      SM_CYHSCROLL,      SM_CYCAPTION,
    SM_CXBORDER,       SM_CYBORDER,       SM_CXDLGFRAME,     SM_CYDLGFRAME,     SM_CYVTHUMB,
    SM_CXHTHUMB,       SM_CXICON,         SM_CYICON,         SM_CYMENU,         SM_CXFULLSCREEN,
    SM_CYFULLSCREEN,   SM_CYVSCROLL,      SM_CXHSCROLL,      SM_CXMIN,          SM_CYMIN,
    SM_CXSIZE,         SM_CYSIZE,         SM_CXFRAME,        SM_CYFRAME,        SM_CXMINTRACK,
    SM_CYMINTRACK,     SM_CXEDGE,         SM_CYEDGE,         SM_CXSMICON,       SM_CYSMICON,
    SM_CYSMCAPTION,    SM_CXSMSIZE,       SM_CYSMSIZE,       SM_CXMENUSIZE,     SM_CYMENUSIZE,
    SM_CXMAXTRACK,     SM_CYMAXTRACK,     SM_CXMAXIMIZED,    SM_CYMAXIMIZED,    SM_CXMENUCHECK,
    SM_CYMENUCHECK,    SM_XVIRTUALSCREEN, SM_YVIRTUALSCREEN, SM_CXVIRTUALSCREEN, SM_CYVIRTUALSCREEN,
    SM_CMONITORS,      SM_CXFOCUSBORDER,  SM_CYFOCUSBORDER,  SM_CXPADDEDBORDER,
};
} // namespace

CQTKDisplayFacts::MetricSource CQTKDisplayFacts::s_pfnMetric = &SystemMetric;
CQTKDisplayFacts::DesktopBitsSource CQTKDisplayFacts::s_pfnDesktopBits = &ColorManagerDesktopBits;

CQTKDisplayFacts::CQTKDisplayFacts()
{
    Refresh();
}

BOOL CQTKDisplayFacts::IsKeptMetric(int index)
{
    if (index < 0 || index >= MetricSlots)
        return FALSE;
    for (int kept : kKeptMetrics)
        if (kept == index)
            return TRUE;
    return FALSE;
}

void CQTKDisplayFacts::Refresh()
{
    CriticalSectionScope scope(m_refreshLock);
    // Cleared before reading: an invalidation that arrives while this runs is kept, and the
    // next question reads again.
    ::InterlockedExchange(&m_stale, 0);
    m_bitsPerPixel = s_pfnDesktopBits ? s_pfnDesktopBits() : -1;
    for (int index : kKeptMetrics)
        m_metrics[index] = s_pfnMetric ? s_pfnMetric(index) : 0;
    ::InterlockedIncrement(&m_readCount);
}

void CQTKDisplayFacts::Invalidate()
{
    ::InterlockedExchange(&m_stale, 1);
}

BOOL CQTKDisplayFacts::IsRefreshMessage(UINT message)
{
    return message == WM_DISPLAYCHANGE || message == WM_SETTINGCHANGE || message == WM_SYSCOLORCHANGE;
}

BOOL CQTKDisplayFacts::OnSystemMessage(UINT message)
{
    if (!IsRefreshMessage(message))
        return FALSE;
    Invalidate();
    return TRUE;
}

int CQTKDisplayFacts::GetBitsPerPixel()
{
    EnsureFresh();
    return m_bitsPerPixel;
}

BOOL CQTKDisplayFacts::IsLowColor()
{
    const int bits = GetBitsPerPixel();
    return bits >= 1 && bits <= 8;
}

SIZE CQTKDisplayFacts::GetScreenSize()
{
    EnsureFresh();
    return SIZE{m_metrics[SM_CXSCREEN], m_metrics[SM_CYSCREEN]};
}

SIZE CQTKDisplayFacts::GetFullScreenSize()
{
    EnsureFresh();
    return SIZE{m_metrics[SM_CXFULLSCREEN], m_metrics[SM_CYFULLSCREEN]};
}

RECT CQTKDisplayFacts::GetVirtualScreen()
{
    EnsureFresh();
    const int x = m_metrics[SM_XVIRTUALSCREEN], y = m_metrics[SM_YVIRTUALSCREEN];
    return RECT{x, y, x + m_metrics[SM_CXVIRTUALSCREEN], y + m_metrics[SM_CYVIRTUALSCREEN]};
}

int CQTKDisplayFacts::GetMetric(int index)
{
    if (!IsKeptMetric(index))
        return s_pfnMetric ? s_pfnMetric(index) : 0;
    EnsureFresh();
    return m_metrics[index];
}

namespace
{
CQTKSingletonPointer& DisplayFactsHolder()
{
    static CQTKSingletonPointer holder(sizeof(CQTKDisplayFacts), &QTKConstructInPlace<CQTKDisplayFacts>,
                                       &QTKDestructInPlace<CQTKDisplayFacts>);
    return holder;
}
} // namespace

CQTKDisplayFacts* DisplayFactsInstance()
{
    return static_cast<CQTKDisplayFacts*>(DisplayFactsHolder().GetOrCreate());
}

void InvalidateDisplayFacts()
{
    try {
        if (auto* facts = static_cast<CQTKDisplayFacts*>(DisplayFactsHolder().GetInstance()))
            facts->Invalidate();
    } catch (...) {
        // The holder cannot be made once the services stopped: then no facts are kept either.
    }
}
