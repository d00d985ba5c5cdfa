// The sizes a ribbon group's layout measured for its controls, kept from one layout pass to the
// next.
//
// Measuring is the costly part of a group layout: every size is worked out by the paint manager
// from text extents. A frame that is being resized lays the same controls out again at every
// width, and the reduction levels turn the same buttons large, medium and small again each time,
// so most passes would measure the same controls in the same styles as the pass before. A kept
// size is used only while everything it was measured from still holds: the control's resolved
// style (one size is kept per style), its caption and the other fields the button measurement
// reads, its icons, its paint manager with its theme, font and row height, and the hosting
// bar's button and icon sizes, the device context's font and the screen resolution. Anything
// else, or a control kind whose size depends on more than that (combo boxes, edits, galleries,
// custom controls), is measured on every call.
//
// Ownership: the cache holds no references. The controls it names are only compared, never
// followed, once they have left the group: a pass forgets every control it did not measure.
#pragma once

#include <windows.h>

#include <utility>
#include <vector>

#include "platform/cstring.h"
#include "platform/geometry.h"

class CDC;
class CQTKCommandBar;
class CQTKControl;
class CQTKImageManagerIcon;
class CQTKPaintManager;
struct CRuntimeClass;

class CQTKRibbonMeasureCache
{
public:
    // Starts a layout pass of controls hosted by the bar, measured on the device context, with
    // large icons of the given size. When those surroundings differ from the last pass's, every
    // kept size is forgotten.
    void BeginPass(CDC* pDC, CQTKCommandBar* pBar, CSize szLargeIcon);
    // The control's size in its current resolved style: the kept one when nothing it depends on
    // changed, else measured now (and kept when the control's kind allows).
    CSize Measure(CDC* pDC, CQTKControl* pControl);
    // The width of a text drawn in the font on the pass's device context. Within a pass the width
    // is kept while the text and what the font is stay the same (a group asks for its caption on
    // every layout, and selecting a font to measure a few characters costs as much as measuring
    // a button); outside a pass it is measured every time.
    int TextWidth(CDC* pDC, HFONT hFont, const CString& strText);
    // Forgets the controls the pass did not measure: removed from the group, hidden, or measured
    // by someone else.
    void EndPass();
    void Clear();

    // How many sizes this cache asked the controls for since it was made (not the kept ones).
    int MeasuredCount() const { return m_nMeasured; }

private:
    // What every size of a pass depends on outside the controls.
    struct Surroundings
    {
        CQTKCommandBar* pBar = nullptr;
        // Fonts are compared by what they are, not by handle: a font made again after the old
        // one was deleted may get the same handle.
        LOGFONTW lfFont = {};
        int nDpiX = 0;
        int nDpiY = 0;
        CSize szButton;
        CSize szIcon;
        CSize szLargeIcon;
        BOOL bTextBelowIcons = FALSE;
        bool operator==(const Surroundings& other) const;
    };
    // What a control's size depends on in the control and its paint manager.
    struct ControlKey
    {
        CRuntimeClass* pClass = nullptr;
        int nType = 0;
        DWORD dwFlags = 0;
        int nWidth = 0;
        int nHeight = 0;
        CSize szIcon;
        int nIconId = 0;
        int nId = 0;
        CString strCaption;
        CQTKImageManagerIcon* pIcon = nullptr;
        CQTKImageManagerIcon* pLargeIcon = nullptr;
        CQTKPaintManager* pPaintManager = nullptr;
        int nBaseTheme = 0;
        LOGFONTW lfControlFont = {};
        int nControlHeight = 0;
        bool operator==(const ControlKey& other) const;
    };
    struct Record
    {
        CQTKControl* pControl = nullptr;
        ControlKey key;
        // The pass that last checked the key; within one pass the key is read only once.
        int nPass = 0;
        std::vector<std::pair<int, CSize>> sizes;
    };

    // A kept text width and what it was measured with.
    struct TextRecord
    {
        LOGFONTW lfFont = {};
        CString strText;
        int nWidth = 0;
    };

    static BOOL IsKeptKind(CQTKControl* pControl);
    static int MeasureText(CDC* pDC, HFONT hFont, const CString& strText);
    ControlKey KeyOf(CQTKControl* pControl);
    // What the font is, asked of the system once per pass for each handle in turn: the controls
    // of a group nearly always share one font, and a handle cannot be freed and made again for
    // another font while the pass is measuring.
    LOGFONTW DescribeFontInPass(HGDIOBJ hFont);
    Record* Find(CQTKControl* pControl);

    Surroundings m_surroundings;
    BOOL m_bHasSurroundings = FALSE;
    std::vector<Record> m_records;
    std::vector<TextRecord> m_texts;
    HGDIOBJ m_hPassFont = nullptr;
    LOGFONTW m_lfPassFont = {};
    BOOL m_bPassOpen = FALSE;
    int m_nPass = 0;
    size_t m_nHint = 0;
    int m_nMeasured = 0;
};
