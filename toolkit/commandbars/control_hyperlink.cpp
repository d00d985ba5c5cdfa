/*
 * Opens a control's tooltip text with the shell when the control is clicked, but only after
 * QTKIsOpenableLinkAddress accepts it, and draws the caption as a coloured link. Execute is
 * reached from OnClick, except for a mouse click on a movable control in customise mode, which
 * starts a drag instead. The shell call goes through g_pfnShellExecute when a test has set one,
 * otherwise through ShellExecuteW. MeasureSize and Draw select the same font, so the measured
 * extent fits the drawn text.
 */
#include "toolkit/commandbars/control_hyperlink.h"

#include <cwchar>
#include <cwctype>

#include "platform/gdi.h"
#include "toolkit/base/registrations.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/themes/paint_manager.h"

QTK_IMPLEMENT_SERIAL(CQTKControlHyperlink, CQTKControl, QTK_SERIAL_SCHEMA)

namespace
{
// Null means Execute calls ShellExecuteW itself; it is set only through
// QTKSetHyperlinkShellExecuteForTests.
QTKShellExecuteFunction g_pfnShellExecute = nullptr;

bool StartsWithNoCase(LPCWSTR text, LPCWSTR prefix)
{
    // Compares only as many characters as the prefix has, ignoring case; a shorter text fails
    // because its terminator differs from the prefix character.
    return _wcsnicmp(text, prefix, wcslen(prefix)) == 0;
}
}  // namespace

BOOL QTKIsOpenableLinkAddress(LPCWSTR lpszAddress)
{
    if (!lpszAddress || !*lpszAddress)
        return FALSE;
    // Any character up to and including the space, DEL, a double quote or an angle bracket rejects
    // the whole address.
    for (LPCWSTR p = lpszAddress; *p; ++p)
        if (*p <= L' ' || *p == 0x7F || *p == L'"' || *p == L'<' || *p == L'>')
            return FALSE;
    for (LPCWSTR scheme : {L"http://", L"https://"}) {
        if (StartsWithNoCase(lpszAddress, scheme)) {
            LPCWSTR host = lpszAddress + wcslen(scheme);
            return *host && *host != L'/' && *host != L'\\';
        }
    }
    if (StartsWithNoCase(lpszAddress, L"mailto:"))
        return lpszAddress[7] != 0;
    return FALSE;
}

void QTKSetHyperlinkShellExecuteForTests(QTKShellExecuteFunction pfn)
{
    g_pfnShellExecute = pfn;
}

CQTKControlHyperlink::CQTKControlHyperlink()
{
    Type = 0;
    Cursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32649));   // IDC_HAND
}

void CQTKControlHyperlink::Execute()
{
    // The address is the tooltip text, not the caption; a refused one only beeps.
    if (!QTKIsOpenableLinkAddress(TooltipText)) {
        ::MessageBeep(MB_ICONWARNING);
        return;
    }
    QTKShellExecuteFunction shellExecute = g_pfnShellExecute ? g_pfnShellExecute : &::ShellExecuteW;
    shellExecute(nullptr, L"open", TooltipText, nullptr, nullptr, SW_SHOW);
}

void CQTKControlHyperlink::OnClick(BOOL bKeyboard, CPoint pt)
{
    // Keyboard activation always executes; only a mouse click on a movable control while
    // customising is taken as the start of a drag.
    if (!bKeyboard && IsCustomizeMode() && IsCustomizeMovable()) {
        CustomizeStartDrag(pt);
        return;
    }
    Execute();
}

void CQTKControlHyperlink::OnMouseMove(CPoint)
{
    // When the cursor could not be loaded, the current cursor is left as it is.
    if (Cursor)
        ::SetCursor(Cursor);
}

namespace
{
// Falls back to the stock GUI font when there is no paint manager or it holds no regular font.
HFONT LinkFont(CQTKPaintManager* pPaintManager)
{
    if (pPaintManager) {
        HFONT font = pPaintManager->m_fntRegularFont;
        if (font)
            return font;
    }
    return static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
}
}  // namespace

CSize CQTKControlHyperlink::MeasureSize(CDC* pDC)
{
    if (!pDC)
        return CSize(0, 0);
    // The previous font is put back before returning, so the DC leaves as it came.
    HGDIOBJ old = pDC->SelectObject(LinkFont(ResolvePaintManager()));
    CSize size = pDC->GetTextExtent(Caption);
    pDC->SelectObject(old);
    return size;
}

void CQTKControlHyperlink::Draw(CDC* pDC)
{
    if (!pDC)
        return;
    CQTKPaintManager* paintManager = ResolvePaintManager();
    HGDIOBJ old = pDC->SelectObject(LinkFont(paintManager));
    // Disabled grey takes precedence over the selected red; otherwise the text is blue.
    COLORREF colour = RGB(0, 0, 255);
    if (!ResolveEnabled())
        colour = ::GetSysColor(COLOR_GRAYTEXT);
    else if (GetSelected())
        colour = RGB(255, 0, 0);
    pDC->SetTextColor(colour);
    // Transparent, so the bar's background shows around the glyphs; the old mode is restored after
    // drawing.
    const int oldMode = ::SetBkMode(pDC->m_hDC, TRANSPARENT);
    const BOOL onGlass = Parent && Parent->IsOnDwmFrame();
    if (paintManager)
        paintManager->DrawTextComposited(pDC, Caption, Rect, DT_SINGLELINE | DT_NOPREFIX, onGlass);
    else
        ::DrawTextW(pDC->m_hDC, Caption, Caption.GetLength(), &Rect, DT_SINGLELINE | DT_NOPREFIX);
    ::SetBkMode(pDC->m_hDC, oldMode);
    pDC->SelectObject(old);
}

CQTKControl* CQTKControlHyperlink::Clone(BOOL bRecursive)
{
    CQTKControlHyperlink* copy = new CQTKControlHyperlink;
    copy->Copy(this, bRecursive);
    return copy;
}
