// The base of the frame-hook fixtures, and the small window helpers their tests share. The test
// bed's system reports desktop composition that nothing composites, so each test switches it off
// through the DWM seam (the hook then draws the frame itself) and gives the previous setting back
// afterwards; a test may switch it on again.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include "platform/geometry.h"
#include "toolkit/base/win_theme_wrapper.h"

// A screen point packed the way mouse and hit-test messages carry it.
inline LPARAM ScreenLParam(CPoint pt)
{
    return MAKELPARAM((short)pt.x, (short)pt.y);
}

// The region a window has now, or null when it has none (the caller deletes it).
inline HRGN CurrentRegion(HWND hWnd)
{
    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    if (::GetWindowRgn(hWnd, region) == ERROR) {
        ::DeleteObject(region);
        return nullptr;
    }
    return region;
}

template <class Base = ::testing::Test>
class CompositionOffTest : public Base
{
protected:
    void SetUp() override { m_previousComposition = QTKSetCompositionOverride(0); }
    void TearDown() override { QTKSetCompositionOverride(m_previousComposition); }

private:
    int m_previousComposition = -1;
};
