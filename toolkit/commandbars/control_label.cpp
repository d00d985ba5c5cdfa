/*
 * Implements three static bar controls: a plain label that only sets its kind and flags, a picture
 * label sized and drawn from GetImage(1), and a markup label. The markup label reparses its
 * caption on every caption or theme change. It first releases the old element and context, and it
 * skips parsing for empty text and for text that QTKMarkupTextHasScript flags. With a parsed
 * element it measures and renders through the markup engine, setting the element's default font,
 * and when drawing its text colour, first. Without an element it falls back to the plain label.
 */
#include "toolkit/commandbars/control_label.h"

#include <climits>

#include "platform/gdi.h"
#include "toolkit/base/registrations.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/images/markup_seams.h"
#include "toolkit/themes/paint_manager.h"

QTK_IMPLEMENT_SERIAL(CQTKControlLabel, CQTKControl, QTK_SERIAL_SCHEMA)
QTK_IMPLEMENT_SERIAL(CQTKControlBitmap, CQTKControlLabel, QTK_SERIAL_SCHEMA)
QTK_IMPLEMENT_SERIAL(CQTKControlMarkupLabel, CQTKControlLabel, QTK_SERIAL_SCHEMA)

namespace
{
bool IsTagNameEnd(wchar_t c)
{
    // The terminator ends a name too, so the walk in QTKMarkupTextHasScript never passes the end
    // of the text.
    return c == 0 || c == L'>' || c == L'/' || c == L' ' || c == L'\t' || c == L'\r' || c == L'\n';
}
} // namespace

BOOL QTKMarkupTextHasScript(LPCWSTR lpszText)
{
    if (!lpszText)
        return FALSE;
    static const wchar_t kScript[] = L"script";
    // Six: the array's length less its terminator.
    const size_t scriptLength = sizeof(kScript) / sizeof(kScript[0]) - 1;
    // The scan resumes one character after each '<', so every '<' in the text is examined,
    // including ones inside an earlier tag.
    for (const wchar_t* p = lpszText; *p; ++p) {
        if (*p != L'<')
            continue;
        // The element's name, without a closing slash; its local part follows the last colon and
        // ends before a property name (a dot), so "x:Script" and "x:Script.Source" both count.
        const wchar_t* name = p + 1;
        // A closing tag such as "</script>" is matched like an opening one.
        if (*name == L'/')
            ++name;
        const wchar_t* end = name;
        const wchar_t* local = name;
        while (!IsTagNameEnd(*end)) {
            if (*end == L':')
                local = end + 1;
            ++end;
        }
        // Worked example: for "<x:Script.Source>" the name runs to '>', local starts after the
        // colon at "Script.Source", and localEnd stops at the dot, giving a length of six that
        // matches ignoring case. "<scripts>" has length seven and does not match, and a bare '<'
        // gives length zero.
        const wchar_t* localEnd = local;
        while (localEnd < end && *localEnd != L'.')
            ++localEnd;
        if ((size_t)(localEnd - local) == scriptLength && ::_wcsnicmp(local, kScript, scriptLength) == 0)
            return TRUE;
    }
    return FALSE;
}

CQTKControlLabel::CQTKControlLabel()
{
    Type = qtkControlLabel;
    Flags = QTK_LABEL_FLAGS;
}

CQTKControl* CQTKControlLabel::Clone(BOOL bRecursive)
{
    CQTKControlLabel* copy = new CQTKControlLabel;
    copy->Copy(this, bRecursive);
    return copy;
}

CQTKControlBitmap::CQTKControlBitmap() = default;

CSize CQTKControlBitmap::MeasureSize(CDC*)
{
    // Width 1 asks the image manager for the icon of the id at whatever size it holds.
    CQTKImageManagerIcon* icon = GetImage(1);
    // With no image the control takes no space on the bar.
    return icon ? GetIconSize() : CSize(0, 0);
}

void CQTKControlBitmap::Draw(CDC* pDC)
{
    CQTKImageManagerIcon* icon = GetImage(1);
    if (!icon || !pDC)
        return;
    const CSize size = GetIconSize();
    // Drawn at the top-left corner of Rect at the icon size; with no image or no DC nothing is
    // drawn.
    icon->Draw(pDC, Rect.left, Rect.top, 0, size.cx, size.cy);
}

CQTKControl* CQTKControlBitmap::Clone(BOOL bRecursive)
{
    CQTKControlBitmap* copy = new CQTKControlBitmap;
    copy->Copy(this, bRecursive);
    return copy;
}

// --- markup label ------------------------------------------------------------------------------

CQTKControlMarkupLabel::CQTKControlMarkupLabel() = default;

CQTKControlMarkupLabel::~CQTKControlMarkupLabel()
{
    ReleaseMarkup();
}

void CQTKControlMarkupLabel::ReleaseMarkup()
{
    // The element is released before the context it was built in.
    ReleaseMarkupElement(m_pMarkupElement);
    if (m_pMarkupContext)
        ReleaseMarkupContext(m_pMarkupContext, TRUE);
}

void CQTKControlMarkupLabel::ParseCaption()
{
    // The old element goes first, so a caption that is now empty, refused or unparsable never
    // keeps showing the previous markup.
    ReleaseMarkup();
    const CString caption = GetCaption();
    // Script never runs from a caption: it is shown as the plain text it is.
    if (caption.IsEmpty() || QTKMarkupTextHasScript(caption))
        return;
    m_pMarkupContext = CreateMarkupContext(nullptr, FALSE);
    if (!m_pMarkupContext)
        return;
    m_pMarkupElement = ParseMarkupText(m_pMarkupContext, caption);
    // A failed parse does not keep the context it was attempted in.
    if (!m_pMarkupElement)
        ReleaseMarkupContext(m_pMarkupContext, TRUE);
}

void CQTKControlMarkupLabel::OnCaptionChanged()
{
    // The base handles the change first; then the new caption is parsed.
    CQTKControlLabel::OnCaptionChanged();
    ParseCaption();
}

void CQTKControlMarkupLabel::OnThemeChanged()
{
    CQTKControlLabel::OnThemeChanged();
    // A theme change also reparses, so the element is rebuilt under the new theme.
    ParseCaption();
}

void CQTKControlMarkupLabel::ApplyMarkupDefaults()
{
    CQTKPaintManager* paintManager = ResolvePaintManager();
    if (!paintManager)
        return;
    // Without a parent bar, the colour is asked for a normal bar with no position.
    const int barType = Parent ? Parent->GetType() : qtkBarTypeNormal;
    const int barPosition = Parent ? Parent->GetPosition() : qtkBarNone;
    // The colour follows the enabled state, which is why Draw applies these defaults before every
    // render.
    const COLORREF text = paintManager->GetRectangleTextColor(FALSE, FALSE, ResolveEnabled() ? TRUE : FALSE, FALSE,
                                                             FALSE, barType, barPosition);
    SetMarkupDefaultFont(GetMarkupElementContext(m_pMarkupElement), paintManager->m_fntRegularFont, text);
}

CSize CQTKControlMarkupLabel::MeasureSize(CDC* pDC)
{
    if (!m_pMarkupElement)
        return CQTKControlLabel::MeasureSize(pDC);
    // The text colour is the element's own business while measuring; the font decides the size.
    if (CQTKPaintManager* paintManager = ResolvePaintManager())
        SetMarkupDefaultFont(GetMarkupElementContext(m_pMarkupElement), paintManager->m_fntRegularFont, (COLORREF)-1);
    // INT_MAX for both limits asks for the element's size with no width or height limit.
    const SIZE size = MeasureMarkupElement(m_pMarkupElement, INT_MAX, INT_MAX);
    return CSize(size.cx, size.cy);
}

void CQTKControlMarkupLabel::Draw(CDC* pDC)
{
    // Without an element the plain label draws; it also receives a null DC, since the DC check
    // comes after.
    if (!m_pMarkupElement) {
        CQTKControlLabel::Draw(pDC);
        return;
    }
    if (!pDC)
        return;
    ApplyMarkupDefaults();
    const RECT rc = Rect;
    RenderMarkupElement(m_pMarkupElement, pDC->GetSafeHdc(), &rc);
}

CQTKControl* CQTKControlMarkupLabel::Clone(BOOL bRecursive)
{
    CQTKControlMarkupLabel* copy = new CQTKControlMarkupLabel;
    copy->Copy(this, bRecursive);
    return copy;
}
