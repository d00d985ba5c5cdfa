/*
 * Keeps control sizes and caption widths from one ribbon group layout pass to the next, so a pass
 * measures again only what changed. BeginPass compares the bar, the DC's font, the DPI and the
 * bar's sizes with the last pass, and forgets everything when any of them differs. Measure then
 * finds the control's record, checks its key once per pass, and returns the size kept for the
 * control's resolved style or measures one and keeps it. TextWidth keeps a few widths, but only
 * between BeginPass and EndPass. EndPass drops the records the pass did not touch.
 */
#include "toolkit/ribbon/ribbon_measure_cache.h"

#include <cstring>

#include "platform/gdi.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/control.h"
#include "toolkit/themes/paint_manager.h"

namespace
{
// The description of a font; all zero without one.
LOGFONTW DescribeFont(HGDIOBJ hFont)
{
    LOGFONTW lf = {};
    if (!hFont || ::GetObjectW(hFont, sizeof(lf), &lf) <= 0)
        return LOGFONTW{};
    return lf;
}

bool SameFont(const LOGFONTW& a, const LOGFONTW& b)
{
    return std::memcmp(&a, &b, sizeof(LOGFONTW)) == 0;
}
} // namespace

bool CQTKRibbonMeasureCache::Surroundings::operator==(const Surroundings& other) const
{
    return pBar == other.pBar && SameFont(lfFont, other.lfFont) && nDpiX == other.nDpiX && nDpiY == other.nDpiY &&
           szButton == other.szButton && szIcon == other.szIcon && szLargeIcon == other.szLargeIcon &&
           bTextBelowIcons == other.bTextBelowIcons;
}

bool CQTKRibbonMeasureCache::ControlKey::operator==(const ControlKey& other) const
{
    return pClass == other.pClass && nType == other.nType && dwFlags == other.dwFlags && nWidth == other.nWidth &&
           nHeight == other.nHeight && szIcon == other.szIcon && nIconId == other.nIconId && nId == other.nId &&
           pIcon == other.pIcon && pLargeIcon == other.pLargeIcon && pPaintManager == other.pPaintManager &&
           nBaseTheme == other.nBaseTheme && SameFont(lfControlFont, other.lfControlFont) &&
           nControlHeight == other.nControlHeight &&
           strCaption == other.strCaption;
}

void CQTKRibbonMeasureCache::BeginPass(CDC* pDC, CQTKCommandBar* pBar, CSize szLargeIcon)
{
    Surroundings now;
    now.pBar = pBar;
    // Without a device context the font description is all zero, so two passes without one still
    // compare equal on the font.
    now.lfFont = DescribeFont(pDC ? ::GetCurrentObject(pDC->GetSafeHdc(), OBJ_FONT) : nullptr);
    DpiScaler* pScaler = DpiScalerInstance();
    now.nDpiX = pScaler->GetDpiX();
    now.nDpiY = pScaler->GetDpiY();
    if (pBar) {
        now.szButton = pBar->ButtonSize;
        now.szIcon = pBar->GetIconSize();
        now.bTextBelowIcons = pBar->ResolveTextBelowIcons();
    }
    now.szLargeIcon = szLargeIcon;
    // The first pass, or any change in bar, font, DPI, button or icon sizes or text placement,
    // empties both lists.
    if (!m_bHasSurroundings || !(now == m_surroundings)) {
        m_records.clear();
        m_texts.clear();
    }
    m_surroundings = now;
    m_bHasSurroundings = TRUE;
    m_bPassOpen = TRUE;
    m_hPassFont = nullptr;
    // A new pass number makes every record's nPass stale, so Measure reads each control's key
    // again exactly once in this pass.
    ++m_nPass;
    m_nHint = 0;
}

int CQTKRibbonMeasureCache::MeasureText(CDC* pDC, HFONT hFont, const CString& strText)
{
    const HDC hDC = pDC->GetSafeHdc();
    // The caller's font is selected only for the measurement and the old one is put back, so the
    // DC's state is left as it was.
    HGDIOBJ hOld = ::SelectObject(hDC, hFont);
    SIZE size = {0, 0};
    ::GetTextExtentPoint32W(hDC, strText, strText.GetLength(), &size);
    ::SelectObject(hDC, hOld);
    return size.cx;
}

int CQTKRibbonMeasureCache::TextWidth(CDC* pDC, HFONT hFont, const CString& strText)
{
    if (!m_bPassOpen)
        return MeasureText(pDC, hFont, strText);
    const LOGFONTW lf = DescribeFont(hFont);
    // A linear search is enough because the list holds at most four entries.
    for (const TextRecord& kept : m_texts)
        if (kept.strText == strText && SameFont(kept.lfFont, lf))
            return kept.nWidth;
    TextRecord record;
    record.lfFont = lf;
    record.strText = strText;
    record.nWidth = MeasureText(pDC, hFont, strText);
    // A group measures one caption; a few more are kept for callers that alternate.
    if (m_texts.size() >= 4)
        m_texts.erase(m_texts.begin());
    m_texts.push_back(record);
    return record.nWidth;
}

LOGFONTW CQTKRibbonMeasureCache::DescribeFontInPass(HGDIOBJ hFont)
{
    if (!hFont)
        return LOGFONTW{};
    // Only the description of the most recent handle is kept; alternating between two handles asks
    // the system each time.
    if (hFont != m_hPassFont) {
        m_lfPassFont = DescribeFont(hFont);
        m_hPassFont = hFont;
    }
    return m_lfPassFont;
}

BOOL CQTKRibbonMeasureCache::IsKeptKind(CQTKControl* pControl)
{
    // Buttons measure from their caption, style, icon and bar alone. Combo boxes and edits carry
    // label widths that the layout itself changes, galleries their items, custom controls
    // anything at all.
    switch (pControl->GetType()) {
    case qtkControlButton:
    case qtkControlPopup:
    case qtkControlButtonPopup:
    case qtkControlSplitButtonPopup:
        return TRUE;
    default:
        return FALSE;
    }
}

CQTKRibbonMeasureCache::ControlKey CQTKRibbonMeasureCache::KeyOf(CQTKControl* pControl)
{
    ControlKey key;
    key.pClass = pControl->GetRuntimeClass();
    key.nType = pControl->GetType();
    key.dwFlags = pControl->GetFlags();
    key.nWidth = pControl->Width;
    key.nHeight = pControl->Height;
    key.szIcon = pControl->IconSize;
    key.nIconId = pControl->GetIconId();
    key.nId = pControl->GetID();
    key.strCaption = pControl->GetCaption();
    const CSize szIcon = pControl->GetIconSize();
    // Icons are compared by pointer, so a different image object counts as a change even if it
    // looks the same.
    key.pIcon = szIcon.cx > 0 ? pControl->GetImage(szIcon.cx) : nullptr;
    key.pLargeIcon = m_surroundings.szLargeIcon.cx > 0 ? pControl->GetImage(m_surroundings.szLargeIcon.cx) : nullptr;
    key.pPaintManager = pControl->ResolvePaintManager();
    if (key.pPaintManager) {
        key.nBaseTheme = key.pPaintManager->BaseTheme();
        key.lfControlFont = DescribeFontInPass(SafeHandle(key.pPaintManager->GetControlFont(pControl)));
        key.nControlHeight = key.pPaintManager->GetControlHeight();
    }
    return key;
}

CQTKRibbonMeasureCache::Record* CQTKRibbonMeasureCache::Find(CQTKControl* pControl)
{
    // A pass asks in the group's order, so the record after the last one found is nearly always
    // the next one asked for.
    const size_t nCount = m_records.size();
    for (size_t n = 0; n < nCount; ++n) {
        // The search starts at the hint and wraps: with 5 records and a hint of 3, it checks
        // indexes 3, 4, 0, 1, 2.
        const size_t i = (m_nHint + n) % nCount;
        if (m_records[i].pControl == pControl) {
            // The hint may equal the count; the modulo turns it into 0 on the next search.
            m_nHint = i + 1;
            return &m_records[i];
        }
    }
    return nullptr;
}

CSize CQTKRibbonMeasureCache::Measure(CDC* pDC, CQTKControl* pControl)
{
    if (!IsKeptKind(pControl)) {
        ++m_nMeasured;
        return pControl->MeasureSize(pDC);
    }
    Record* pRecord = Find(pControl);
    // This is the first time the record is seen in this pass. A changed key drops every kept style
    // size, because those sizes were measured from the old fields.
    if (pRecord && pRecord->nPass != m_nPass) {
        ControlKey key = KeyOf(pControl);
        if (!(key == pRecord->key)) {
            pRecord->key = key;
            pRecord->sizes.clear();
        }
        pRecord->nPass = m_nPass;
    } else if (!pRecord) {
        Record record;
        record.pControl = pControl;
        record.key = KeyOf(pControl);
        record.nPass = m_nPass;
        m_records.push_back(record);
        // The hint is set to the new count, so the next search (with the same count) starts at
        // index 0.
        m_nHint = m_records.size();
        // This pointer stays valid only until the next push_back; it is used only within this
        // call.
        pRecord = &m_records.back();
    }

    const int nStyle = pControl->ResolveStyle();
    // One size is kept per style: a button laid out large and then small keeps two entries and
    // measures neither again.
    for (const std::pair<int, CSize>& kept : pRecord->sizes)
        if (kept.first == nStyle)
            return kept.second;
    ++m_nMeasured;
    const CSize size = pControl->MeasureSize(pDC);
    pRecord->sizes.push_back(std::make_pair(nStyle, size));
    return size;
}

void CQTKRibbonMeasureCache::EndPass()
{
    size_t nKept = 0;
    // The records are compacted in place without changing their order, which keeps the hint useful
    // in the next pass.
    for (size_t i = 0; i < m_records.size(); ++i)
        if (m_records[i].nPass == m_nPass) {
            if (nKept != i)
                m_records[nKept] = m_records[i];
            ++nKept;
        }
    m_records.resize(nKept);
    m_nHint = 0;
    m_bPassOpen = FALSE;
    m_hPassFont = nullptr;
}

void CQTKRibbonMeasureCache::Clear()
{
    m_records.clear();
    m_texts.clear();
    m_bPassOpen = FALSE;
    m_hPassFont = nullptr;
    // The next BeginPass treats its surroundings as new. m_nPass keeps counting, which is harmless
    // because no records remain.
    m_bHasSurroundings = FALSE;
    m_nHint = 0;
}
