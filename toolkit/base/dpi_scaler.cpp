/*
 * DpiScaler converts values laid out at 96 dpi into device units for each axis, and back.
 * Remeasure fills tables for the values 0 to 256 once, from dpi that is passed in or read from the
 * measuring DC. Every query calls Remeasure first, so the first query builds the tables. A
 * threshold argument limits scaling to axes whose dpi exceeds it. The point, size and rect
 * overloads apply the single-axis functions to each coordinate, and the const overloads scale a
 * copy.
 */
#include "toolkit/base/dpi_scaler.h"

#include "toolkit/base/singletons.h"

#include <cstring>

DpiScaler::DpiScaler()
    : m_bInitialised(FALSE), m_dwReserved(0), m_hMeasuringDC(nullptr), m_hOwnerWnd(nullptr),
      m_bOwnsDC(FALSE), m_pMeasuringDC(nullptr), m_nDpiX(96), m_nDpiY(96)
{
    std::memset(m_positive, 0, sizeof(m_positive));
    std::memset(m_negative, 0, sizeof(m_negative));
}

DpiScaler::DpiScaler(void*) : DpiScaler()
{
}

DpiScaler::~DpiScaler()
{
    ReleaseMeasuringDC();
}

// Only a DC marked as owned goes back to the system, but the handles are always cleared, so a
// later measurement never reads a released DC.
void DpiScaler::ReleaseMeasuringDC()
{
    if (m_bOwnsDC && m_hMeasuringDC)
        ::ReleaseDC(m_hOwnerWnd, m_hMeasuringDC);
    m_bOwnsDC = FALSE;
    m_hMeasuringDC = nullptr;
    m_hOwnerWnd = nullptr;
}

// The previous DC is released first, so replacing an owned DC does not leak it. Once the tables
// exist, the new DC is read only by a forced Remeasure.
void DpiScaler::SetMeasuringDC(HDC hdc, HWND owner, BOOL ownsDC)
{
    ReleaseMeasuringDC();
    m_hMeasuringDC = hdc;
    m_hOwnerWnd = owner;
    m_bOwnsDC = ownsDC;
}

void DpiScaler::Remeasure(int dpiX, int dpiY, BOOL force)
{
    // Built tables stay as they are until a caller forces a rebuild.
    if (m_bInitialised && !force)
        return;
    // A fresh scaler asked for exactly its constructed 96 x 96 still builds its tables:
    // leaving them zero would make every cached lookup answer 0.
    if (dpiX == m_nDpiX && dpiY == m_nDpiY && m_bInitialised)
        return;
    // A dpi of 0 means reading it from the measuring DC. Without a DC it stays 0, and the tables
    // fall back to identity.
    if (dpiX == 0)
        dpiX = m_hMeasuringDC ? ::GetDeviceCaps(m_hMeasuringDC, LOGPIXELSX) : 0;
    m_nDpiX = dpiX;
    if (dpiY == 0)
        dpiY = m_hMeasuringDC ? ::GetDeviceCaps(m_hMeasuringDC, LOGPIXELSY) : 0;
    m_nDpiY = dpiY;

    // At 144 dpi, v = 10 gives MulDiv(10, 144, 96) = 15 in the positive table and -15 in the
    // negative table. Rows 0 through 256 are filled.
    const bool measured = m_nDpiX != 0 && m_nDpiY != 0;
    for (int v = 0; v <= 256; ++v)
    {
        if (measured)
        {
            m_positive[v][0] = ::MulDiv(v, m_nDpiX, 96);
            m_positive[v][1] = ::MulDiv(v, m_nDpiY, 96);
            m_negative[v][0] = ::MulDiv(-v, m_nDpiX, 96);
            m_negative[v][1] = ::MulDiv(-v, m_nDpiY, 96);
        }
        else
        {
            m_positive[v][0] = m_positive[v][1] = v;
            m_negative[v][0] = m_negative[v][1] = -v;
        }
    }
    m_bInitialised = TRUE;
}

int DpiScaler::GetDpiX()
{
    Remeasure();
    return m_nDpiX;
}

int DpiScaler::GetDpiY()
{
    Remeasure();
    return m_nDpiY;
}

int DpiScaler::PositiveEntry(int value, bool vertical)
{
    Remeasure();
    // Values outside 0..256 come back unchanged, not scaled.
    if (value < 0 || value > 256)
        return value;
    return m_positive[value][vertical ? 1 : 0];
}

int DpiScaler::ScaleAxis(int value, int threshold, bool vertical)
{
    Remeasure();
    const int dpi = vertical ? m_nDpiY : m_nDpiX;
    // Scaling applies only when the axis dpi exceeds the threshold. At 120 dpi with threshold 96,
    // 10 gives MulDiv(10, 120, 96) = 13, because 12.5 rounds away from zero.
    if (threshold >= dpi)
        return value;
    // Values beyond the tables are computed directly. Negative values index the negative table by
    // their magnitude.
    if (value < -256 || value > 256)
        return ::MulDiv(value, dpi, 96);
    const int col = vertical ? 1 : 0;
    return value < 0 ? m_negative[-value][col] : m_positive[value][col];
}

int DpiScaler::UnscaleAxis(int value, int threshold, bool vertical)
{
    Remeasure();
    const int dpi = vertical ? m_nDpiY : m_nDpiX;
    // Integer division truncates, so unscaling does not exactly invert scaling: 13 * 96 / 120
    // gives 10.
    if (threshold < dpi)
        return value * 96 / dpi;
    return value;
}

int DpiScaler::ScaleHorizontal(int value, int threshold) { return ScaleAxis(value, threshold, false); }
int DpiScaler::ScaleVertical(int value, int threshold) { return ScaleAxis(value, threshold, true); }
int DpiScaler::UnscaleHorizontal(int value, int threshold) { return UnscaleAxis(value, threshold, false); }
int DpiScaler::UnscaleVertical(int value, int threshold) { return UnscaleAxis(value, threshold, true); }

float DpiScaler::ScaleHorizontal(float value, int threshold)
{
    Remeasure();
    // The floating-point overloads compute directly and never use the tables.
    return threshold < m_nDpiX ? value * static_cast<float>(m_nDpiX) / 96.0f : value;
}

float DpiScaler::ScaleVertical(float value, int threshold)
{
    Remeasure();
    return threshold < m_nDpiY ? value * static_cast<float>(m_nDpiY) / 96.0f : value;
}

double DpiScaler::ScaleHorizontal(double value, int threshold)
{
    Remeasure();
    return threshold < m_nDpiX ? value * m_nDpiX / 96.0 : value;
}

double DpiScaler::ScaleVertical(double value, int threshold)
{
    Remeasure();
    return threshold < m_nDpiY ? value * m_nDpiY / 96.0 : value;
}

void DpiScaler::ScalePoint(POINT& pt, int threshold)
{
    pt.x = ScaleHorizontal(static_cast<int>(pt.x), threshold);
    pt.y = ScaleVertical(static_cast<int>(pt.y), threshold);
}

void DpiScaler::ScalePoint(SIZE& sz, int threshold)
{
    sz.cx = ScaleHorizontal(static_cast<int>(sz.cx), threshold);
    sz.cy = ScaleVertical(static_cast<int>(sz.cy), threshold);
}

POINT DpiScaler::ScalePoint(const POINT& pt, int threshold) const
{
    POINT copy = pt;
    // Const is cast away because a query may build the tables, and only the copy is modified.
    const_cast<DpiScaler*>(this)->ScalePoint(copy, threshold);
    return copy;
}

SIZE DpiScaler::ScalePoint(const SIZE& sz, int threshold) const
{
    SIZE copy = sz;
    const_cast<DpiScaler*>(this)->ScalePoint(copy, threshold);
    return copy;
}

void DpiScaler::ScaleRect(RECT& rc, int threshold)
{
    rc.left = ScaleHorizontal(static_cast<int>(rc.left), threshold);
    rc.right = ScaleHorizontal(static_cast<int>(rc.right), threshold);
    rc.top = ScaleVertical(static_cast<int>(rc.top), threshold);
    rc.bottom = ScaleVertical(static_cast<int>(rc.bottom), threshold);
}

RECT DpiScaler::ScaleRect(const RECT& rc, int threshold) const
{
    RECT copy = rc;
    const_cast<DpiScaler*>(this)->ScaleRect(copy, threshold);
    return copy;
}

void DpiScaler::UnscalePoint(POINT& pt, int threshold)
{
    pt.x = UnscaleHorizontal(static_cast<int>(pt.x), threshold);
    pt.y = UnscaleVertical(static_cast<int>(pt.y), threshold);
}

void DpiScaler::UnscalePoint(SIZE& sz, int threshold)
{
    sz.cx = UnscaleHorizontal(static_cast<int>(sz.cx), threshold);
    sz.cy = UnscaleVertical(static_cast<int>(sz.cy), threshold);
}

void DpiScaler::UnscaleRect(RECT& rc, int threshold)
{
    rc.left = UnscaleHorizontal(static_cast<int>(rc.left), threshold);
    rc.right = UnscaleHorizontal(static_cast<int>(rc.right), threshold);
    rc.top = UnscaleVertical(static_cast<int>(rc.top), threshold);
    rc.bottom = UnscaleVertical(static_cast<int>(rc.bottom), threshold);
}

namespace
{
BOOL g_defaultDpiIconScaling = FALSE;
}

BOOL DpiScaler::GetDefaultDpiIconScaling()
{
    return g_defaultDpiIconScaling;
}

void DpiScaler::SetDefaultDpiIconScaling(BOOL scale)
{
    // The flag is stored as exactly TRUE or FALSE, whatever nonzero value was passed.
    g_defaultDpiIconScaling = scale ? TRUE : FALSE;
}

DpiScaler* DpiScalerInstance()
{
    // Shared process-wide scaler, obtained through the toolkit's singleton helper.
    return QTKSingletonInstance<DpiScaler>();
}
