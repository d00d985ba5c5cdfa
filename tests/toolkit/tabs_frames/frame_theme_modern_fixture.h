// Shared by the flat frame-theme tests: the colours fixtures/make_modern_frame_fixtures.py paints
// its parts in, the spots of a button part where each named shape shows, rendering a part into a
// DIB, the application's ambient values and the style module set for one scope.
#pragma once

#include <windows.h>

#include <string>

#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/tabs_frames/frame_theme_fixture.h"
#include "toolkit/base/application.h"
#include "toolkit/images/markup_theme_part.h"
#include "toolkit/images/resource_images.h"
#include "toolkit/tabs_frames/frame_theme_modern.h"

namespace modern_fixture
{
// Archive 0: the executable's "XAML_STYLE"; 1: its "QTK_IDR_VS2012_STYLE"; 2: the module's
// "XAML_STYLE". Parts by entry: borders left, top, right, bottom (0 to 3), buttons minimize,
// maximize, restore, close (4 to 7), restore active, inactive, hot, pressed (8 to 11).
inline COLORREF Part(int archive, int entry)
{
    return RGB(20 + 6 * entry + 80 * archive, 230 - 7 * entry - 50 * archive, 40 + 9 * entry + 30 * archive);
}
const COLORREF kOther = RGB(12, 34, 56);
const COLORREF kCanvasFill = RGB(1, 1, 1);

// Where each shape of a 20 x 20 button shows alone.
const POINT kOutlineSpot = {3, 4};
const POINT kStrokeSpot = {10, 4};
const POINT kFillSpot = {16, 4};
const POINT kOtherSpot = {10, 12};
const POINT kBrushSpot = {16, 12};
const POINT kBackgroundSpot = {3, 16};

// The pixels a part renders into a cx x cy DIB first filled with kCanvasFill.
class Rendered
{
public:
    Rendered(CQTKMarkupThemePart* part, int cx = 20, int cy = 20) : m_canvas(cx, cy, kCanvasFill)
    {
        CDC dc;
        dc.Attach(m_canvas.dc());
        if (part)
            part->RenderPart(&dc, CRect(0, 0, cx, cy));
        dc.Detach();
    }
    COLORREF At(POINT pt) const { return m_canvas.At(pt.x, pt.y); }
    COLORREF At(int x, int y) const { return m_canvas.At(x, y); }

private:
    DibCanvas m_canvas;
};

// The resource images read from another module (and its ini) for one scope; the executable and no
// ini afterwards.
class ScopedStyleModule
{
public:
    ScopedStyleModule(HMODULE module, LPCWSTR iniName = nullptr)
    {
        EnsureToolkitServices();
        ResourceImagesInstance()->SetHandle(module, iniName ? iniName : L"NO_FRAME_STYLE_INI", FALSE);
    }
    ~ScopedStyleModule()
    {
        ResourceImagesInstance()->SetHandle(::GetModuleHandleW(nullptr), L"NO_FRAME_STYLE_INI", FALSE);
    }
    ScopedStyleModule(const ScopedStyleModule&) = delete;
    ScopedStyleModule& operator=(const ScopedStyleModule&) = delete;
};

// The fixture resource module beside the test executable, loaded as data.
class StyleModule
{
public:
    StyleModule()
    {
        wchar_t path[MAX_PATH] = {};
        ::GetModuleFileNameW(nullptr, path, MAX_PATH);
        std::wstring file(path);
        file = file.substr(0, file.find_last_of(L"\\/") + 1) + L"frame_style_module.dll";
        m_module = ::LoadLibraryExW(file.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    }
    ~StyleModule()
    {
        if (m_module)
            ::FreeLibrary(m_module);
    }
    StyleModule(const StyleModule&) = delete;
    StyleModule& operator=(const StyleModule&) = delete;
    HMODULE get() const { return m_module; }

private:
    HMODULE m_module = nullptr;
};
}  // namespace modern_fixture
