#pragma once
#include <windows.h>

class CDC;

// Scales 96-dpi layout lengths to the resolution of a measuring device context.
// Nothing in the programs hands a scaler a device context, so the first use
// measures 0 dpi and every operation then returns its input unchanged.
class DpiScaler
{
public:
    DpiScaler();
    explicit DpiScaler(void* context);
    ~DpiScaler();

    // Runs the release step of the process-wide holder: gives back an owned measuring DC.
    void ReleaseMeasuringDC();

    void Remeasure(int dpiX = 0, int dpiY = 0, BOOL force = FALSE);
    int GetDpiX();
    int GetDpiY();

    int ScaleHorizontal(int value, int threshold = 96);
    int ScaleVertical(int value, int threshold = 96);
    float ScaleHorizontal(float value, int threshold = 96);
    float ScaleVertical(float value, int threshold = 96);
    double ScaleHorizontal(double value, int threshold = 96);
    double ScaleVertical(double value, int threshold = 96);

    void ScalePoint(POINT& pt, int threshold = 96);
    void ScalePoint(SIZE& sz, int threshold = 96);
    POINT ScalePoint(const POINT& pt, int threshold = 96) const;
    SIZE ScalePoint(const SIZE& sz, int threshold = 96) const;
    void ScaleRect(RECT& rc, int threshold = 96);
    RECT ScaleRect(const RECT& rc, int threshold = 96) const;

    int UnscaleHorizontal(int value, int threshold = 96);
    int UnscaleVertical(int value, int threshold = 96);
    void UnscalePoint(POINT& pt, int threshold = 96);
    void UnscalePoint(SIZE& sz, int threshold = 96);
    void UnscaleRect(RECT& rc, int threshold = 96);

    // Reads the cached table entry of +value (value 0..256) after a remeasure.
    int PositiveEntry(int value, bool vertical);

    // Gives the scaler a measuring DC (the path that no program uses, kept for callers
    // that own a device of a known resolution). When owner is set, destruction releases it.
    void SetMeasuringDC(HDC hdc, HWND owner, BOOL ownsDC);

    BOOL IsInitialised() const { return m_bInitialised; }

    // Whether raster icons are scaled for the screen resolution where nothing chose otherwise.
    // Process-wide; FALSE unless set, which changes nothing at the programs' 96 dpi.
    static BOOL GetDefaultDpiIconScaling();
    static void SetDefaultDpiIconScaling(BOOL scale);
    CDC* GetMeasuringDCObject() const { return m_pMeasuringDC; }

private:
    int ScaleAxis(int value, int threshold, bool vertical);
    int UnscaleAxis(int value, int threshold, bool vertical);

    BOOL m_bInitialised;
    DWORD m_dwReserved;
    HDC m_hMeasuringDC;
    HWND m_hOwnerWnd;
    BOOL m_bOwnsDC;
    CDC* m_pMeasuringDC;
    int m_nDpiX;
    int m_nDpiY;
    int m_positive[257][2];
    int m_negative[257][2];
};

// The process-wide scaler, created on first use.
DpiScaler* DpiScalerInstance();

inline int DpiScaleHorizontal(int value, int threshold = 96)
{
    return DpiScalerInstance()->ScaleHorizontal(value, threshold);
}
inline int DpiScaleVertical(int value, int threshold = 96)
{
    return DpiScalerInstance()->ScaleVertical(value, threshold);
}
