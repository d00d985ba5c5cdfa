#pragma once
// A cached frame-region record: for one caption height, border width and tool-window flag, the
// transparent pixels at both ends of the caption, the side edges and the bottom edge.
#include <windows.h>

struct FRAMEREGION_PART
{
    RECT margins = {};   // the part's sizing margins as rendered
    HRGN start = nullptr;
    HRGN end = nullptr;
    int band = 0;        // fully transparent rows or columns at the outer edge
};

struct FRAMEREGION
{
    typedef FRAMEREGION_PART Part;
    int captionHeight = 0;
    int borderWidth = 0;
    BOOL toolWindow = FALSE;
    BOOL temporary = FALSE;
    Part parts[4];   // caption, left edge, right edge, bottom edge

    ~FRAMEREGION()
    {
        for (Part& p : parts)
        {
            if (p.start)
                ::DeleteObject(p.start);
            if (p.end)
                ::DeleteObject(p.end);
        }
    }
};
