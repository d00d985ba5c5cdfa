// What the files of the Office 2013 frame-theme family share (not for other users): the frame
// section of the style, and how a theme reads its colours, gives frames their shadows and follows
// the application's ambient settings.
#pragma once

#include <windows.h>

#include "toolkit/base/application.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/images/resource_images.h"
#include "toolkit/tabs_frames/command_bars_frame_hook.h"
#include "toolkit/tabs_frames/frame_shadow_manager.h"
#include "toolkit/tabs_frames/frame_theme_office2013.h"

namespace frame_theme_family
{
const wchar_t kFrame[] = L"CommandBars.Frame";
const wchar_t kBackstage[] = L"CommandBars.Ribbon.Backstage";
const COLORREF kNone = COLORREF(-1);

inline COLORREF FrameColor(LPCWSTR key, COLORREF clrDefault)
{
    return GetResourceImagesColor(kFrame, key, clrDefault);
}

// One caption-button set from three keys of a section; a null key leaves that colour unset.
inline void ReadSet(CQTKColorSetCaptionButton& set, LPCWSTR section, LPCWSTR border, COLORREF clrBorder, LPCWSTR fill,
                    COLORREF clrFill, LPCWSTR back, COLORREF clrBack)
{
    set.m_clrBorder.SetStandardValue(border ? GetResourceImagesColor(section, border, clrBorder) : kNone);
    set.m_clrFill.SetStandardValue(fill ? GetResourceImagesColor(section, fill, clrFill) : kNone);
    set.m_clrBackground.SetStandardValue(back ? GetResourceImagesColor(section, back, clrBack) : kNone);
}

inline BOOL IsMaximizedMdiChild(CQTKCommandBarsFrameHook* pHook)
{
    HWND hWnd = pHook ? pHook->GetFrameWindow() : nullptr;
    return hWnd && (::GetWindowLongW(hWnd, GWL_STYLE) & WS_MAXIMIZE) &&
           (::GetWindowLongW(hWnd, GWL_EXSTYLE) & WS_EX_MDICHILD);
}

inline CQTKFrameShadow* EnableFrameShadow(CWnd* pFrame, COLORREF clr, int nSize, int nRadius)
{
    CQTKFrameShadowManager* manager = FrameShadowManagerInstance();
    return manager ? manager->EnableShadow(pFrame, clr, DpiScaleVertical(nSize), DpiScaleVertical(nRadius), 0, 0, 128)
                   : nullptr;
}

inline void RegisterObserver(IQTKApplicationEvents* observer)
{
    try
    {
        ApplicationInstance()->AddObserver(observer);
    }
    catch (...)
    {
        // After the application's shut-down the theme simply does not follow ambient changes.
    }
}

inline void UnregisterObserver(IQTKApplicationEvents* observer)
{
    if (CQTKApplication* app = ApplicationInstanceUnchecked())
        app->RemoveObserver(observer);
}
} // namespace frame_theme_family
