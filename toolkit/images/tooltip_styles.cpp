/*
 * Provides the drawing and sizing of each tip style the context can create: the system control
 * with a parent-for-child rule in its window-from-point query, Luna, Office and Office 2013
 * backgrounds, and rich edit, markup and HTML content. Each style overrides some of CalcTipSize,
 * DrawTipContent and DrawTipBackground from the base tip window. Sizes add the context's
 * m_rcMargin plus DPI-scaled insets, and drawing shrinks the given rectangle by the same amounts
 * so content lands where it was measured. Markup and HTML drawing use the parsed element or
 * laid-out browser that the latest CalcTipSize left behind.
 */
#include "toolkit/images/tooltip_styles.h"

#include <richedit.h>

#include <cstdio>

#include "toolkit/base/color_manager.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/draw_helpers.h"
#include "toolkit/images/markup_seams.h"
#include "toolkit/images/resource_images.h"

// ---------------------------------------------------------------------------------------------
// The system control

LRESULT CQTKToolTipContext::CStandardToolTip::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The control's own answer is rewritten so that a child window replying 1 to
    // QTK_WM_TOOLTIP_USEPARENT is replaced by its parent, and the tip treats the parent as the
    // window under the cursor.
    if (message == TTM_WINDOWFROMPOINT)
    {
        HWND hwnd = reinterpret_cast<HWND>(CToolTipCtrl::WindowProc(message, wParam, lParam));
        // Only WS_CHILD windows are asked, and only one step is taken: the parent that replaces a
        // child is not asked again.
        if (hwnd && (::GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD) &&
            ::SendMessageW(hwnd, QTK_WM_TOOLTIP_USEPARENT, 0, 0) == 1)
            hwnd = ::GetParent(hwnd);
        return reinterpret_cast<LRESULT>(hwnd);
    }
    return CToolTipCtrl::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------------------------------------
// Backgrounds

namespace
{
// The brush is made for this one call and deleted after FrameRect, which draws a border one unit
// wide.
void Frame(HDC dc, const RECT& rc, COLORREF colour)
{
    HBRUSH brush = ::CreateSolidBrush(colour);
    ::FrameRect(dc, &rc, brush);
    ::DeleteObject(brush);
}

// An explicit m_clrText wins unless it holds COLORREF(-1), the unset marker; otherwise the Office
// window style picks a fixed grey, and any other case uses indexed colour 23.
COLORREF RichTextColour(CQTKToolTipContext* context)
{
    if (context->m_clrText != COLORREF(-1))
        return context->m_clrText;
    if (context->m_dwWindowStyle & QTK_TTS_OFFICE)
        return RGB(76, 76, 76);
    return GetIndexedColor(23);
}
} // namespace

void CQTKToolTipContext::CLunaToolTip::DrawTipBackground(CDC* pDC, TOOLITEM&, RECT rc)
{
    HDC dc = SafeHdc(pDC);
    const int theme = ColorManagerInstance()->GetEffectiveSystemTheme();
    COLORREF frame;
    // Theme values 1, 4, 5, 2 and 3 share one warm gradient and differ only in the frame colour
    // chosen here; any other value takes the branch below.
    if (theme == 1 || theme == 4 || theme == 5)
        frame = RGB(0, 0, 128);
    else if (theme == 2)
        frame = RGB(63, 93, 56);
    else if (theme == 3)
        frame = RGB(75, 75, 111);
    else
    {
        // The context background, or indexed colour 24 when it is unset, fades to white under a
        // black frame; the early return skips the shared gradient.
        const COLORREF back = m_pContext->m_clrBack != COLORREF(-1) ? m_pContext->m_clrBack : GetIndexedColor(24);
        CQTKDrawHelpers::FillGradientColors(dc, &rc, back, RGB(255, 255, 255), FALSE);
        Frame(dc, rc, RGB(0, 0, 0));
        return;
    }
    CQTKDrawHelpers::FillGradientColors(dc, &rc, RGB(255, 212, 151), RGB(255, 242, 200), FALSE);
    Frame(dc, rc, frame);
}

// Shared by the Office and markup styles. Colours come from resource images with the given
// fallbacks; the TOOLTIPFRAME image, when it loads, is drawn over the gradient with 3-unit margins
// and magenta as its transparent colour, otherwise a plain frame is drawn.
void CQTKToolTipContext::COfficeToolTip::DrawOfficeBackground(CDC* pDC, RECT rc)
{
    HDC dc = SafeHdc(pDC);
    const COLORREF light = GetResourceImagesColor(L"Window", L"TooltipLight", RGB(255, 255, 255));
    const COLORREF dark = GetResourceImagesColor(L"Window", L"TooltipDark", RGB(201, 217, 239));
    CQTKDrawHelpers::FillGradientColors(dc, &rc, light, dark, FALSE);
    CQTKResourceImage* image = ResourceImagesInstance()->FindOrLoadImage(L"TOOLTIPFRAME");
    if (image)
    {
        const RECT margins = {3, 3, 3, 3};
        image->DrawImageTransparent(pDC, rc, image->GetPartRect(0, 1), margins, RGB(255, 0, 255));
    }
    else
    {
        Frame(dc, rc, GetResourceImagesColor(L"Window", L"TooltipBorder", RGB(118, 118, 118)));
    }
}

void CQTKToolTipContext::COfficeToolTip::DrawTipBackground(CDC* pDC, TOOLITEM&, RECT rc)
{
    DrawOfficeBackground(pDC, rc);
}

void CQTKToolTipContext::COffice2013ToolTip::DrawTipBackground(CDC* pDC, TOOLITEM&, RECT rc)
{
    FillSolidRectHdc(SafeHdc(pDC), rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, RGB(255, 255, 255));
    Frame(SafeHdc(pDC), rc, RGB(190, 190, 190));
}

// The width limit is m_nMaxTipWidth, or the screen width when it is -1. With a title, insets are
// 12 per side across and 7 per side down, and the bold title's height plus 6 is added; without
// one, insets are 5 per side. With unscaled values, zero margins, a title measuring 120x16 and
// text wrapping to 200x30: width max(200,120)+24=224, height 30+22+14=66.
SIZE CQTKToolTipContext::COffice2013ToolTip::CalcTipSize(TOOLITEM& tool)
{
    SIZE none = {0, 0};
    const CString text = GetToolText(tool);
    // Empty text gives a zero size before any DC is taken.
    if (text.IsEmpty())
        return none;
    const RECT& m = m_pContext->m_rcMargin;
    const int limit = m_pContext->m_nMaxTipWidth == -1 ? ::GetSystemMetrics(SM_CXSCREEN) : m_pContext->m_nMaxTipWidth;
    HDC dc = ::GetDC(m_hWnd);
    HGDIOBJ old = ::SelectObject(dc, static_cast<HFONT>(m_pContext->m_fntNormal));
    int hInset, vInset, titleWidth = 0, titleHeight = 0;
    if (!m_strTitle.IsEmpty())
    {
        hInset = DpiScaleHorizontal(12 + 12) + m.left + m.right;
        vInset = DpiScaleVertical(7 + 7) + m.top + m.bottom;
        HGDIOBJ prev = ::SelectObject(dc, static_cast<HFONT>(m_pContext->m_fntBold));
        RECT t = {0, 0, 0, 0};
        ::DrawTextW(dc, m_strTitle, m_strTitle.GetLength(), &t, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
        ::SelectObject(dc, prev);
        titleHeight = t.bottom + DpiScaleVertical(6);
        // The title width is capped at the limit; the inset is added afterwards.
        titleWidth = t.right < limit ? t.right : limit;
    }
    else
    {
        hInset = DpiScaleHorizontal(5 + 5) + m.left + m.right;
        vInset = DpiScaleVertical(5 + 5) + m.top + m.bottom;
    }
    // The body wraps within the limit minus the horizontal inset, so the finished tip stays inside
    // the limit whenever the title fits.
    RECT r = {0, 0, limit - hInset, 0};
    ::DrawTextW(dc, text, text.GetLength(), &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    ::SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
    SIZE size = {(r.right > titleWidth ? r.right : titleWidth) + hInset, r.bottom + titleHeight + vInset};
    return size;
}

// Mirrors CalcTipSize: the same insets are removed here, so text wraps within the width it was
// measured at.
void CQTKToolTipContext::COffice2013ToolTip::DrawTipContent(CDC* pDC, TOOLITEM& tool, RECT R)
{
    HDC dc = SafeHdc(pDC);
    const RECT& m = m_pContext->m_rcMargin;
    R.left += m.left;
    R.top += m.top;
    R.right -= m.right;
    R.bottom -= m.bottom;
    const COLORREF old = ::SetTextColor(dc, RGB(93, 93, 93));
    // Tools whose window has right-to-left layout get right-aligned, right-to-left text.
    const UINT rtl = IsWindowLayoutRTL(tool.hwnd) ? (DT_RTLREADING | DT_RIGHT) : 0;
    if (!m_strTitle.IsEmpty())
    {
        ::InflateRect(&R, -DpiScaleHorizontal(12), -DpiScaleVertical(7));
        HGDIOBJ prev = ::SelectObject(dc, static_cast<HFONT>(m_pContext->m_fntBold));
        RECT measure = {0, 0, 0, 0};
        ::DrawTextW(dc, m_strTitle, m_strTitle.GetLength(), &measure, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
        ::DrawTextW(dc, m_strTitle, m_strTitle.GetLength(), &R,
                    DT_NOPREFIX | DT_SINGLELINE | DT_EXPANDTABS | rtl);
        ::SelectObject(dc, prev);
        // Drawing into R does not report the title's height, so it is measured separately; moving
        // down by that height plus 6 matches titleHeight in CalcTipSize.
        R.top += measure.bottom + DpiScaleVertical(6);
    }
    else
    {
        ::InflateRect(&R, -DpiScaleHorizontal(5), -DpiScaleVertical(5));
    }
    ::DrawTextW(dc, tool.text, tool.text.GetLength(), &R, DT_NOPREFIX | DT_WORDBREAK | DT_EXPANDTABS | rtl);
    ::SetTextColor(dc, old);
}

// ---------------------------------------------------------------------------------------------
// Rich edit

SIZE CQTKToolTipContext::CRichEditToolTip::CalcTipSize(TOOLITEM& tool)
{
    SIZE none = {0, 0};
    // Without text services nothing can be measured and the tip gets a zero size.
    if (!m_render.GetTextServices())
        return none;
    const CString text = GetToolText(tool);
    if (text.IsEmpty())
        return none;
    // Measured on a client DC of the window (the screen's format).
    HDC dc = ::GetDC(m_hWnd);
    CHARFORMATW cf = m_render.m_charFormat;
    cf.cbSize = sizeof(CHARFORMATW);
    // Effects are cleared while bold, italic, underline, strikeout and protected stay in the mask,
    // so all of these are switched off for the tip text.
    cf.dwEffects = 0;
    cf.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_PROTECTED | CFM_COLOR;
    cf.crTextColor = RichTextColour(m_pContext);
    LOGFONTW lf = {};
    if (m_pContext->m_fntNormal.QueryLogFont(&lf))
    {
        // Converts the font height from pixels to twips: an lfHeight of -16 at 96 DPI gives
        // 16*1440/96 = 240 twips.
        cf.yHeight = -::MulDiv(lf.lfHeight, 1440, ::GetDeviceCaps(dc, LOGPIXELSY));
        wcsncpy(cf.szFaceName, lf.lfFaceName, LF_FACESIZE - 1);
        cf.dwMask |= CFM_SIZE | CFM_FACE;
    }
    // The text is emptied before the default format is set and then set again, so all of the new
    // text takes that format.
    m_render.SetText(nullptr);
    m_render.SetDefaultCharFormat(cf);
    m_render.SetText(text);
    const RECT& m = m_pContext->m_rcMargin;
    const int limit = m_pContext->m_nMaxTipWidth == -1 ? ::GetSystemMetrics(SM_CXSCREEN) : m_pContext->m_nMaxTipWidth;
    const int hInset = DpiScaleHorizontal(3 + 3) + m.left + m.right;
    const int vInset = DpiScaleVertical(3 + 3) + m.top + m.bottom;
    // The text is laid out within the limit minus the insets, the same width DrawTipContent leaves
    // after its own insets.
    SIZE extent = m_render.GetTextExtent(dc, limit - hInset);
    ::ReleaseDC(m_hWnd, dc);
    // A laid-out height of zero or less is treated as nothing to show.
    if (extent.cy <= 0)
        return none;
    // The narrowest-width search of the rich text host can end below the text's own width and
    // report zero or less (seen with Wine's rich edit): the tip then takes the width it may use.
    if (extent.cx <= 0)
        extent.cx = limit - hInset;
    SIZE size = {extent.cx + hInset, extent.cy + vInset};
    return size;
}

void CQTKToolTipContext::CRichEditToolTip::DrawTipContent(CDC* pDC, TOOLITEM&, RECT R)
{
    const RECT& m = m_pContext->m_rcMargin;
    // The 3-unit insets per side and the margins match those added in CalcTipSize.
    R.left += m.left + DpiScaleHorizontal(3);
    R.top += m.top + DpiScaleVertical(3);
    R.right -= m.right + DpiScaleHorizontal(3);
    R.bottom -= m.bottom + DpiScaleVertical(3);
    m_render.Draw(SafeHdc(pDC), R);
}

// ---------------------------------------------------------------------------------------------
// Markup

CQTKToolTipContext::CMarkupToolTip::CMarkupToolTip(CQTKToolTipContext* context) : CQTKToolTipContextToolTip(context)
{
    // The markup context lives as long as the tip window and is released in the destructor after
    // any parsed element.
    m_pMarkupContext = CreateMarkupContext(nullptr, TRUE);
}

CQTKToolTipContext::CMarkupToolTip::~CMarkupToolTip()
{
    ReleaseMarkupElement(m_pElement);
    ReleaseMarkupContext(m_pMarkupContext, TRUE);
}

SIZE CQTKToolTipContext::CMarkupToolTip::CalcTipSize(TOOLITEM& tool)
{
    // Each measurement drops the previous parse first, so the element never belongs to an earlier
    // tool's text.
    ReleaseMarkupElement(m_pElement);
    const CString text = GetToolText(tool);
    SIZE none = {0, 0};
    if (text.IsEmpty())
        return none;
    SetMarkupDefaultFont(m_pMarkupContext, m_pContext->m_fntNormal, RichTextColour(m_pContext));
    m_pElement = ParseMarkupText(m_pMarkupContext, text);
    // When parsing fails, the plain base measurement is used, and DrawTipContent falls back to
    // base drawing too.
    if (!m_pElement)
        return CQTKToolTipContextToolTip::CalcTipSize(tool);
    const RECT& m = m_pContext->m_rcMargin;
    const int limit = m_pContext->m_nMaxTipWidth == -1 ? ::GetSystemMetrics(SM_CXSCREEN) : m_pContext->m_nMaxTipWidth;
    // One more unit each way than DrawTipContent removes, leaving slack around the rendered
    // markup.
    const int hInset = DpiScaleHorizontal(3 + 3) + m.left + m.right + 1;
    const int vInset = DpiScaleVertical(3 + 3) + m.top + m.bottom + 1;
    // Only the width is bounded; the height may grow as far as the text needs.
    const SIZE measured = MeasureMarkupElement(m_pElement, limit - hInset, INT_MAX);
    SIZE size = {measured.cx + hInset, measured.cy + vInset};
    return size;
}

void CQTKToolTipContext::CMarkupToolTip::DrawTipContent(CDC* pDC, TOOLITEM& tool, RECT R)
{
    if (!m_pElement)
    {
        CQTKToolTipContextToolTip::DrawTipContent(pDC, tool, R);
        return;
    }
    const RECT& m = m_pContext->m_rcMargin;
    R.left += m.left + DpiScaleHorizontal(3);
    R.top += m.top + DpiScaleVertical(3);
    R.right -= m.right + DpiScaleHorizontal(3);
    R.bottom -= m.bottom + DpiScaleVertical(3);
    RenderMarkupElement(m_pElement, SafeHdc(pDC), &R);
}

void CQTKToolTipContext::CMarkupToolTip::DrawTipBackground(CDC* pDC, TOOLITEM&, RECT rc)
{
    COfficeToolTip::DrawOfficeBackground(pDC, rc);
}

// ---------------------------------------------------------------------------------------------
// HTML

CString CQTKToolTipContext::CHTMLToolTip::BuildStyleUrl(LPCWSTR face, int size, COLORREF background)
{
    // A face name holds letters, digits, blanks and a few marks; anything else (quotes, braces,
    // semicolons, angle brackets) could end the style sheet and is dropped. What is kept is
    // percent-encoded, so the URL carries it as data.
    CString encoded;
    // A null face gives an empty font name; characters outside the two sets below are dropped.
    for (LPCWSTR p = face; p && *p; ++p)
    {
        const wchar_t c = *p;
        if ((c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9'))
        {
            encoded += c;
        }
        else if (c == L' ' || c == L'-' || c == L'_' || c == L'.')
        {
            wchar_t buf[8];
            // Each kept mark becomes a percent escape of its code: a blank becomes %20 and '-'
            // becomes %2D.
            swprintf(buf, 8, L"%%%02X", static_cast<unsigned>(c));
            encoded += buf;
        }
    }
    wchar_t colour[16];
    // COLORREF keeps red in its low byte, so RGB(255, 242, 200) is written as #fff2c8.
    swprintf(colour, 16, L"#%02x%02x%02x", GetRValue(background), GetGValue(background), GetBValue(background));
    CString url;
    // The face and size are written twice, for body and for table, and the size has no unit.
    url.Format(L"about:<head><style> body {font-family:%ls; font-size:%i;}table {font-family:%ls; font-size:%i;}"
               L"</style></head><body topmargin=0 leftmargin=0 bottommargin=0 rightmargin=0 bgColor=%ls></body>",
               encoded.GetString(), size, encoded.GetString(), size, colour);
    return url;
}

HRESULT CQTKToolTipContext::CHTMLToolTip::XOleClientSite::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    // IUnknown and IOleClientSite return this object, and IDocHostUIHandler returns its sibling,
    // so both interfaces share one identity and one reference count.
    if (riid == IID_IUnknown || riid == IID_IOleClientSite)
        *ppv = static_cast<IOleClientSite*>(this);
    else if (riid == IID_IDocHostUIHandler)
        *ppv = static_cast<IDocHostUIHandler*>(&m_pOwner->m_xDocHostUIHandler);
    if (!*ppv)
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

ULONG CQTKToolTipContext::CHTMLToolTip::XOleClientSite::AddRef()
{
    // Both nested interfaces count references on the owning tip through InternalAddRef and
    // InternalRelease.
    return m_pOwner->InternalAddRef();
}

ULONG CQTKToolTipContext::CHTMLToolTip::XOleClientSite::Release()
{
    return m_pOwner->InternalRelease();
}

HRESULT CQTKToolTipContext::CHTMLToolTip::XDocHostUIHandler::QueryInterface(REFIID riid, void** ppv)
{
    // Delegating keeps one QueryInterface answer for both interfaces.
    return m_pOwner->m_xOleClientSite.QueryInterface(riid, ppv);
}

ULONG CQTKToolTipContext::CHTMLToolTip::XDocHostUIHandler::AddRef()
{
    return m_pOwner->InternalAddRef();
}

ULONG CQTKToolTipContext::CHTMLToolTip::XDocHostUIHandler::Release()
{
    return m_pOwner->InternalRelease();
}

HRESULT CQTKToolTipContext::CHTMLToolTip::XDocHostUIHandler::GetHostInfo(DOCHOSTUIINFO* info)
{
    if (!info)
        return E_POINTER;
    // Dialog, no 3-D border, no scroll bars, themed.
    info->dwFlags = 0x4000D;
    info->dwDoubleClick = DOCHOSTUIDBLCLK_DEFAULT;
    return S_OK;
}

CQTKToolTipContext::CHTMLToolTip::~CHTMLToolTip()
{
    TearDownBrowser();
}

void CQTKToolTipContext::CHTMLToolTip::TearDownBrowser()
{
    // The host lets go of the object (deactivation, close, no client site) before it is released.
    m_host.Destroy();
    // The host lets go of the object first, and only then is the browser deleted.
    delete m_pBrowser;
    m_pBrowser = nullptr;
}

BOOL CQTKToolTipContext::CHTMLToolTip::SetUpBrowser()
{
    CQTKHtmlTipBrowser* browser = QTKCreateHtmlTipBrowser();
    if (!browser)
        return FALSE;
    // The browser is not yet stored in m_pBrowser, so it is deleted here on failure.
    if (!m_host.Create(m_hWnd, BrowserHostId, 200, 200, browser->GetOleObject()))
    {
        delete browser;
        return FALSE;
    }
    m_pBrowser = browser;
    // Once active, the browser gets this window's client site, and through it the UI handler:
    // no border, no scroll bars, no context menu.
    m_pBrowser->GetOleObject()->SetClientSite(&m_xOleClientSite);
    LOGFONTW lf = {};
    CString face = L"Arial";
    // Arial 11 is used when the normal font cannot be read; the sign of lfHeight is dropped to get
    // a size in pixels.
    int size = 11;
    if (m_pContext->m_fntNormal.QueryLogFont(&lf))
    {
        face = lf.lfFaceName;
        size = lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight;
    }
    const COLORREF back = m_pContext->m_clrBack != COLORREF(-1) ? m_pContext->m_clrBack : GetIndexedColor(24);
    // A failed Navigate skips the wait and goes straight to teardown.
    BOOL complete = m_pBrowser->Navigate(BuildStyleUrl(face, size, back));
    // Wait for the page, pumping this thread's messages, for a bounded time: a browser that never
    // completes must not hang the caller.
    const DWORD start = ::GetTickCount();
    while (complete && !m_pBrowser->IsComplete())
    {
        // Unsigned subtraction stays correct across a GetTickCount wraparound.
        if (::GetTickCount() - start >= 3000)
        {
            complete = FALSE;
            break;
        }
        MSG msg;
        if (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            if (msg.message == WM_QUIT)
            {
                ::PostQuitMessage(static_cast<int>(msg.wParam));
                complete = FALSE;
                break;
            }
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        else
        {
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        }
    }
    // Messages dispatched above may run code that tears the browser down, so m_pBrowser is checked
    // again.
    if (!complete || !m_pBrowser)
    {
        TearDownBrowser();
        return FALSE;
    }
    return TRUE;
}

SIZE CQTKToolTipContext::CHTMLToolTip::CalcTipSize(TOOLITEM& tool)
{
    SIZE none = {0, 0};
    // The host child goes with this window; a browser left without it is set up again.
    if (m_pBrowser && !m_host.GetSafeHwnd())
        TearDownBrowser();
    // Once set-up has failed, every later call returns zero without trying again.
    if (m_bSetUpFailed)
        return none;
    if (!m_pBrowser && !SetUpBrowser())
    {
        m_bSetUpFailed = TRUE;
        return none;
    }
    const CString text = GetToolText(tool);
    if (text.IsEmpty() || !m_pBrowser->SetBodyHtml(text))
        return none;
    const RECT& m = m_pContext->m_rcMargin;
    const int left = DpiScaleHorizontal(3) + m.left, top = DpiScaleVertical(3) + m.top;
    // The height of the text laid out wide is the height the tip keeps; then the narrowest width
    // that still fits the text in that height is searched for.
    m_host.Move(left, top, 650, 200);
    long width = 0, baseHeight = 0, height = 0;
    if (!m_pBrowser->GetBodyScrollSize(&width, &baseHeight))
        return none;
    const int maxWidth = m_pContext->m_nMaxTipWidth == -1 ? ::GetSystemMetrics(SM_CXSCREEN) : m_pContext->m_nMaxTipWidth;
    // Binary search over widths 0 to 2*maxWidth. A width that fits the text at baseHeight is
    // recorded and the search goes narrower; a taller result goes wider. If content overflows the
    // host yet keeps baseHeight, its reported width is taken and the search stops. With maxWidth
    // 400: mid 400 fits, best 400, hi 399; mid 199 is taller, lo 200; and so on down to the
    // narrowest fit.
    int lo = 0, hi = 2 * maxWidth, best = maxWidth;
    while (lo <= hi)
    {
        const int mid = (lo + hi) / 2;
        m_host.Move(left, top, mid, 200);
        if (!m_pBrowser->GetBodyScrollSize(&width, &height))
            return none;
        if (width > mid)
        {
            if (height <= baseHeight)
            {
                best = static_cast<int>(width);
                break;
            }
            lo = mid + 1;
        }
        else if (height > baseHeight)
        {
            lo = mid + 1;
        }
        else
        {
            hi = mid - 1;
            best = mid;
        }
    }
    // The host keeps the chosen width and base height, and the tip adds 3 units per side plus
    // margins around it.
    m_host.Move(left, top, best, static_cast<int>(baseHeight));
    SIZE size = {best + DpiScaleHorizontal(3 + 3) + m.left + m.right,
                 static_cast<int>(baseHeight) + DpiScaleVertical(3 + 3) + m.top + m.bottom};
    return size;
}

void CQTKToolTipContext::CHTMLToolTip::DrawTipContent(CDC* pDC, TOOLITEM&, RECT)
{
    // On the screen the browser child paints itself over this; a print into another device
    // context (WM_PRINTCLIENT) does not reach the child, so its view is drawn where it lies.
    HWND child = m_host.GetSafeHwnd();
    // With no browser or host window there is nothing to draw.
    if (!m_pBrowser || !child)
        return;
    RECT rc;
    ::GetWindowRect(child, &rc);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&rc), 2);
    m_host.DrawObject(SafeHdc(pDC), rc);
}
