#pragma once
// Shared pieces of the paint-family tests: the generated style and images loaded into the global
// resource images for one scope, the colours the generator gave each style key and image band,
// and a scroll base whose geometry, tracking state and window data the test sets by hand.
#include <windows.h>

#include "platform/cstring.h"
#include "platform/gdi.h"
#include "platform/geometry.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "toolkit/base/scroll_base.h"

struct FamilyFixtureImage
{
    LPCWSTR name;
    int index, parts, width, height;
};

struct FamilyFixtureKey
{
    LPCWSTR section, key;
    COLORREF colour;
};

// The colour of band `part` of a generated image (its top-left pixel is magenta instead).
COLORREF FixtureImageColor(LPCWSTR name, int part);
// The generated image's size of one part.
SIZE FixturePartSize(LPCWSTR name);
// The colour the generated style gives a key (fails the test when the key is not generated).
COLORREF FixtureKeyColor(LPCWSTR section, LPCWSTR key);
// Every generated key, for walking all of them.
const FamilyFixtureKey* FixtureKeys(int* count);
// Which generated image and band a pixel shows: "NAME#part", or "" when it is no fixture colour.
CString FixtureImageAt(COLORREF pixel);

// Loads the generated style ("FAMILY_INI", or a variant) into the global resource images for the
// scope; afterwards no style is loaded.
class FixtureStyle
{
public:
    explicit FixtureStyle(LPCWSTR ini = L"FAMILY_INI");
    ~FixtureStyle();
    FixtureStyle(const FixtureStyle&) = delete;
    FixtureStyle& operator=(const FixtureStyle&) = delete;
};

// No style loaded in the global resource images (the state at the end of every FixtureStyle).
void UnloadFixtureStyle();

// A scroll base with a hand-set bar: UpdateScrollGeometry lays it out with the given metrics.
// `tracking` makes GetTrackingView answer as a running loop with that state would.
class FakeScrollBase : public CQTKScrollBase
{
public:
    CWnd* GetParentWindow() const override { return nullptr; }
    CQTKScrollBarPaintManager* GetScrollBarPaintManager() const override { return nullptr; }
    QTKScrollMetrics GetScrollMetrics() const override { return metrics; }
    void GetScrollBarRect(RECT* rect) override { *rect = bar; }
    void GetScrollInfo(SCROLLINFO* si) override
    {
        si->nMin = minimum;
        si->nMax = maximum;
        si->nPage = page;
        si->nPos = pos;
    }
    void RedrawScrollBar() override {}
    void DoScroll(int, int) override {}
    BOOL GetTrackingView(QTKScrollTrackingView* view) const override
    {
        if (!tracking)
            return FALSE;
        if (view)
            *view = trackingView;
        return TRUE;
    }

    // Lays the bar out: vertical when taller than wide.
    void Layout(const RECT& rc, int min, int max, UINT pg, int position)
    {
        bar = rc;
        minimum = min;
        maximum = max;
        page = pg;
        pos = position;
        m_bVertical = (rc.bottom - rc.top) > (rc.right - rc.left);
        UpdateScrollGeometry();
    }

    QTKScrollMetrics metrics = {17, 17, 0};
    RECT bar = {0, 0, 17, 100};
    int minimum = 0, maximum = 99, pos = 0;
    UINT page = 10;
    bool tracking = false;
    QTKScrollTrackingView trackingView = {FALSE, FALSE, 0};
};

inline CDC* CanvasDC(const DibCanvas& canvas)
{
    return CDC::FromHandle(canvas.dc());
}
