#include "toolkit/ribbon/ribbon_header_text.h"

#include "toolkit/images/gdiplus_entry_table.h"

CString QTKEllipsizeText(const CString& text, double width, const std::function<double(const CString&)>& measure)
{
    if (measure(text) <= width)
        return text;
    const CString ellipsis(kQTKEllipsis, 1);
    // Widths grow with the length of the start kept, so the longest start that fits is found by
    // halving: a few measurements even for a long caption.
    int fits = -1;  // the longest start known to fit with the ellipsis; -1: not even the ellipsis
    int low = 0, high = text.GetLength() - 1;
    while (low <= high) {
        const int mid = (low + high) / 2;
        if (measure(text.Left(mid) + ellipsis) <= width) {
            fits = mid;
            low = mid + 1;
        } else {
            high = mid - 1;
        }
    }
    if (fits < 0)
        return CString();
    int kept = fits;
    // A high surrogate without its low half is no character.
    if (kept > 0 && IS_HIGH_SURROGATE(text[kept - 1]))
        --kept;
    return text.Left(kept) + ellipsis;
}

CString QTKEllipsizeGdiPlusText(CQTKGdiPlusEntryTable* gp, Gdiplus::GpGraphics* pGraphics, Gdiplus::GpFont* pFont,
                                Gdiplus::GpStringFormat* pFormat, const CString& text, float width)
{
    if (!gp || !pGraphics || !pFont || text.IsEmpty())
        return text;
    bool failed = false;
    const auto measure = [&](const CString& candidate) -> double {
        // An empty layout rectangle measures the line unbounded.
        const Gdiplus::RectF layout(0, 0, 0, 0);
        Gdiplus::RectF box;
        if (failed || gp->GdipMeasureString(pGraphics, candidate, candidate.GetLength(), pFont, &layout, pFormat,
                                            &box, nullptr, nullptr) != Gdiplus::Ok) {
            failed = true;
            return 0.0;
        }
        return box.Width;
    };
    const CString fitted = QTKEllipsizeText(text, width, measure);
    return failed ? text : fitted;
}
