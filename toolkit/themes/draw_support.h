// Small helpers shared by the paint manager's drawing files and the themes.
#pragma once

#include <windows.h>

#include "platform/gdi.h"
#include "platform/geometry.h"

class CQTKPaintManager;
class CQTKControl;

// Whether mnemonic underlines show for a control: the paint manager's override when it is 0 or 1,
// else the keyboard-cues answer of the control's bar (shown when there is no bar).
BOOL QTKKeyboardCuesShown(const CQTKPaintManager* pm, CQTKControl* pControl);

// The checked pattern: a one-pixel checkerboard anchored at the DC's origin, whose cells with
// x + y even take the foreground colour and the others the background colour. The DC's colours
// are restored.
void QTKFillCheckedPattern(CDC* pDC, const CRect& rc, COLORREF clrBack, COLORREF clrFore);

// Selects a font into a DC for the length of a scope; nothing when there is no font handle.
class QTKFontScope
{
public:
    QTKFontScope(CDC* pDC, HFONT font) : m_dc(pDC->GetSafeHdc())
    {
        if (font)
            m_old = ::SelectObject(m_dc, font);
    }
    QTKFontScope(CDC* pDC, CFont* pFont)
        : QTKFontScope(pDC, pFont ? static_cast<HFONT>(pFont->GetSafeHandle()) : nullptr)
    {
    }
    ~QTKFontScope()
    {
        if (m_old)
            ::SelectObject(m_dc, m_old);
    }
    QTKFontScope(const QTKFontScope&) = delete;
    QTKFontScope& operator=(const QTKFontScope&) = delete;

private:
    HDC m_dc;
    HGDIOBJ m_old = nullptr;
};

// The MDI buttons' symbol font (8-point "Marlett") at the DC's resolution, kept for the process:
// a paint selects a kept font instead of making one. Null only when too many resolutions were
// asked for.
HFONT QTKKeptMDISymbolFont(CDC* pDC);

// Selects the MDI buttons' symbol font into a DC for the length of a scope: the kept one, or one
// made for this scope when none can be kept.
class QTKMDISymbolFontScope
{
public:
    explicit QTKMDISymbolFontScope(CDC* pDC);
    ~QTKMDISymbolFontScope();
    QTKMDISymbolFontScope(const QTKMDISymbolFontScope&) = delete;
    QTKMDISymbolFontScope& operator=(const QTKMDISymbolFontScope&) = delete;

private:
    HDC m_dc;
    HGDIOBJ m_old = nullptr;
    CFont m_own;
};
