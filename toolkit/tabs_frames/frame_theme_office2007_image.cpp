/*
 * Paints the frame of the image-resource look from two sources: colour bands read from the style's
 * "Window" section for the side and bottom borders, and named pictures for the caption strips, the
 * status-bar corner pieces, the bottom corners and the caption buttons. RefreshMetrics fills the
 * band arrays and the caption font. It does so only once a style ini is loaded, so until then
 * every band stays -1 and DrawFrame leaves the borders untouched. DrawFrame works in a fixed
 * order: side columns, bottom rows, caption (into a kept buffer when the caption is visible),
 * pieces beside a joined status bar, then the bottom corner pictures. DrawCaptionButtonEx paints
 * an optional hot or pressed background picture, then a glyph chosen by button width and state.
 */
#include "toolkit/tabs_frames/frame_theme_office2007_image.h"

#include <algorithm>

#include "platform/window.h"
#include "toolkit/base/aux_data.h"
#include "toolkit/base/buffer_dc.h"
#include "toolkit/base/draw_helpers.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/module_handles.h"
#include "toolkit/base/resource_manager.h"
#include "toolkit/images/resource_images.h"
#include "toolkit/tabs_frames/command_bars_frame_hook.h"
#include "toolkit/tabs_frames/frame_theme_support.h"
#include "toolkit/themes/status_bar_paint_manager.h"

namespace
{
// Pixels of this colour are the transparent key for every DrawImageTransparent call below.
const COLORREF kKeyColor = RGB(255, 0, 255);
const wchar_t kWindowSection[] = L"Window";

// Callers treat a null result as a missing picture and skip that piece.
CQTKResourceImage* Picture(LPCWSTR name)
{
    return ResourceImagesInstance()->FindOrLoadImage(name);
}

// A band colour of -1 means the style gave none: the band is left as it is.
void FillBand(CDC* pDC, int x, int y, int cx, int cy, COLORREF color)
{
    // Zero or negative sizes are skipped as well. For example, the flat layout with L equal to 3
    // asks for a width of L - 3 = 0 and draws nothing.
    if (color != COLORREF(-1) && cx > 0 && cy > 0)
        pDC->FillSolidRect(x, y, cx, cy, color);
}

// Turns edges into a width and height; an empty or inverted rectangle then draws nothing through
// FillBand's size check.
void FillBandRect(CDC* pDC, int left, int top, int right, int bottom, COLORREF color)
{
    FillBand(pDC, left, top, right - left, bottom - top, color);
}

// The caption strip pictures keep their top five and bottom three rows unstretched.
const RECT kCaptionMargins = {0, 5, 0, 3};

// Each visible-pane end of the status bar decides between the dark and light corner pieces.
LPCWSTR StatusBarPiece(const CQTKStatusBarPane* pPane)
{
    // A null pane counts as light.
    return pPane && pPane->darkBackground ? L"STATUSBARDARK" : L"STATUSBARLIGHT";
}
}  // namespace

CQTKRibbonOffice2007FrameTheme::CQTKRibbonOffice2007FrameTheme(CQTKPaintManager* pPaintManager)
    : CQTKFramePaintManager(pPaintManager)
{
    m_bCaptionCenterAligned = TRUE;
    // Every band starts at -1, so FillBand draws nothing for the borders until RefreshMetrics
    // reads colours from a style.
    for (int i = 0; i < 4; ++i)
        m_clrBorderActive[i] = m_clrBorderInactive[i] = COLORREF(-1);
}

// These stems build both "FRAMECAPTION<name>BUTTON" and "FRAMECAPTION<name><size>" in
// DrawCaptionButtonEx; a null result makes that method draw nothing.
LPCWSTR CQTKRibbonOffice2007FrameTheme::CaptionButtonName(UINT nId)
{
    switch (nId)
    {
    case SC_MINIMIZE:
        return L"MINIMIZE";
    case SC_MAXIMIZE:
        return L"MAXIMIZE";
    case SC_RESTORE:
        return L"RESTORE";
    case SC_CLOSE:
        return L"CLOSE";
    default:
        return nullptr;
    }
}

// Widths below 15 give 13, widths 15 to 26 give 17, and 27 and above give 23; a 25-pixel button
// therefore uses the 17 family.
int CQTKRibbonOffice2007FrameTheme::CaptionGlyphSizeClass(int nWidth)
{
    if (nWidth < 15)
        return 13;
    return nWidth < 27 ? 17 : 23;
}

int CQTKRibbonOffice2007FrameTheme::CaptionGlyphState(BOOL bSelected, BOOL bPressed, BOOL bActive)
{
    // Inactive overrides every other flag.
    if (!bActive)
        return 3;
    if (bPressed)
        return bSelected ? 2 : 1;
    return bSelected ? 1 : 0;
}

CRect CQTKRibbonOffice2007FrameTheme::GetFrameBorders(CQTKCommandBarsFrameHook* pHook)
{
    // Maximized or DWM-composed frames keep the base borders; otherwise the border is 4 logical
    // pixels on each side, e.g. 6 pixels at 150% scaling.
    if (QTKIsFrameMaximized(pHook) || (pHook && pHook->IsDwmEnabled()))
        return CQTKFramePaintManager::GetFrameBorders(pHook);
    const int cx = DpiScaleHorizontal(4);
    const int cy = DpiScaleVertical(4);
    return CRect(cx, cy, cx, cy);
}

HRGN CQTKRibbonOffice2007FrameTheme::GetFrameRegion(CQTKCommandBarsFrameHook* pHook, int cx, int cy)
{
    // A maximized frame gets no region.
    if (QTKIsFrameMaximized(pHook))
        return nullptr;
    // The bottom corners are cut when the theme asks for a rounded bottom or a status bar is
    // visible.
    const BOOL cut = m_bRoundedBottom || (pHook && pHook->HasVisibleStatusBar(nullptr));
    return QTKCreateSteppedFrameRegion(cx, cy, cut, TRUE);
}

void CQTKRibbonOffice2007FrameTheme::RefreshMetrics()
{
    // The base values come first so that, without a loaded style, they are all that applies.
    CQTKFramePaintManager::RefreshMetrics();
    if (!IsStyleIniLoaded())
        return;

    // The caption is never shorter than 17 logical pixels, even if the system caption is.
    m_nCaptionHeight = std::max(::GetSystemMetrics(SM_CYCAPTION), DpiScaleVertical(17));

    static const LPCWSTR activeKeys[4] = {L"BorderActive0", L"BorderActive1", L"BorderActive2", L"BorderActive3"};
    static const LPCWSTR inactiveKeys[4] = {L"BorderInactive0", L"BorderInactive1", L"BorderInactive2",
                                            L"BorderInactive3"};
    for (int i = 0; i < 4; ++i)
    {
        // A key missing from the style yields -1, which leaves that band unfilled.
        m_clrBorderActive[i] = GetResourceImagesColor(kWindowSection, activeKeys[i], COLORREF(-1));
        m_clrBorderInactive[i] = GetResourceImagesColor(kWindowSection, inactiveKeys[i], COLORREF(-1));
    }
    m_clrFrame[QTKFrameTitleTextActive].SetCustomValue(
        GetResourceImagesColor(kWindowSection, L"CaptionTextActiveTitle", COLORREF(-1)));
    m_clrFrame[QTKFrameCaptionTextInactive].SetStandardValue(
        GetResourceImagesColor(kWindowSection, L"CaptionTextInActive", COLORREF(-1)));
    m_clrFrame[QTKFrameCaptionTextActive].SetStandardValue(
        GetResourceImagesColor(kWindowSection, L"CaptionTextActive", COLORREF(-1)));
    // A nonzero value switches DrawFrame to the flat band layout.
    m_bFlatFrame = GetResourceImagesInt(kWindowSection, L"FlatFrame", 0);

    NonClientMetrics ncm;
    LOGFONTW lf = ncm.lfCaptionFont;
    // Starts from the system caption font but at normal weight.
    lf.lfWeight = FW_NORMAL;
    // ClearType is requested only when the paint manager asks for it and the OS is XP or later.
    if (m_pPaintManager && m_pPaintManager->m_bClearTypeFont && OsVersionInstance()->IsXPOrLater())
        lf.lfQuality = CLEARTYPE_QUALITY;
    // The face is replaced only by an installed family; lstrcpynW truncates to LF_FACESIZE
    // including the terminator.
    if (m_pPaintManager && !m_pPaintManager->m_strFontFace.IsEmpty() &&
        IsFontFamilyInstalled(m_pPaintManager->m_strFontFace))
        ::lstrcpynW(lf.lfFaceName, m_pPaintManager->m_strFontFace, LF_FACESIZE);
    const int minimum = DpiScaleVertical(11);
    // A negative height is a character height. Tiny ones are raised: at 96 DPI, -9 becomes -11,
    // while zero and positive heights are left alone.
    if (lf.lfHeight < 0 && lf.lfHeight > -minimum)
        lf.lfHeight = -minimum;
    lf.lfCharSet = ResourceManagerInstance()->GetFontCharSet();
    m_fntCaptionFont.ApplyDefaultFont(&lf);
}

void CQTKRibbonOffice2007FrameTheme::DrawCaptionTextEx(CDC* pDC, CRect rc, CWnd* pFrame, BOOL bActive,
                                                      CQTKRibbonBar* pRibbonBar)
{
    // Caption text is drawn entirely by the base.
    CQTKFramePaintManager::DrawCaptionTextEx(pDC, rc, pFrame, bActive, pRibbonBar);
}

void CQTKRibbonOffice2007FrameTheme::DrawCaptionText(CDC* pDC, CRect rc, CWnd* pFrame, BOOL bActive)
{
    CQTKFramePaintManager::DrawCaptionText(pDC, rc, pFrame, bActive);
}

void CQTKRibbonOffice2007FrameTheme::DrawFrame(CDC* pDC, CQTKCommandBarsFrameHook* pHook)
{
    HWND hWnd = pHook ? pHook->GetFrameWindow() : nullptr;
    // Without a frame window or DC there is nothing to paint.
    if (!hWnd || !pDC)
        return;

    CRect rcWindow, C;
    // C is the client rectangle in window coordinates, so its left edge is the left border width.
    QTKFrameWindowAndClientRects(hWnd, rcWindow, C);
    const int w = rcWindow.Width();
    const int h = rcWindow.Height();
    const int L = C.left;
    // B is the bottom border height and K the caption height.
    const int B = h - C.bottom;
    const int T = GetFrameBorders(pHook).top;
    const int K = pHook->GetFrameCaptionHeight();
    int S = 0;
    const BOOL joined = pHook->HasVisibleStatusBar(&S);
    // V is the height of the inner columns, which stop above a joined status bar. For example, h =
    // 600, K = 30 and S = 22 give V = 600 - 30 - 23 = 547, while the outer column runs to the
    // bottom.
    const int V = h - K - (joined ? S + 1 : 0);
    const BOOL active = pHook->IsActive();
    const COLORREF* band = active ? m_clrBorderActive : m_clrBorderInactive;
    // onePx is one logical pixel scaled horizontally, used to offset the status-bar pieces.
    const int onePx = DpiScaleHorizontal(1);

    // Side borders, one column at a time from the outer edge inwards.
    FillBand(pDC, 0, K, 1, h - K, band[0]);
    FillBand(pDC, w - 1, K, 1, h - K, band[0]);
    // Each inner column is drawn only when the border is wide enough to hold it.
    if (L > 1)
    {
        FillBand(pDC, 1, K, 1, V, band[1]);
        FillBand(pDC, w - 2, K, 1, V, band[1]);
    }
    if (!m_bFlatFrame)
    {
        if (L > 2)
        {
            FillBand(pDC, 2, K, 1, V, band[2]);
            FillBand(pDC, w - 3, K, 1, V, band[2]);
        }
        if (L > 3)
        {
            // Band 3 fills the rest of the border, from column 3 to L on the left and mirrored
            // from w - L on the right.
            FillBand(pDC, 3, K, L - 3, V, band[3]);
            FillBand(pDC, w - L, K, L - 3, V, band[3]);
        }
    }
    else if (L >= 3)
    {
        // Flat layout: band 2 spans columns 2 to L - 2, and band 3 is a single innermost column at
        // L - 1 (mirrored at w - L).
        FillBand(pDC, 2, K, L - 3, V, band[2]);
        FillBand(pDC, L - 1, K, 1, V, band[3]);
        FillBand(pDC, w - L + 1, K, L - 3, V, band[2]);
        FillBand(pDC, w - L, K, 1, V, band[3]);
    }

    // Bottom border.
    FillBand(pDC, 0, h - 1, w, 1, ::IsZoomed(hWnd) ? m_clrBorderActive[3] : band[0]);
    if (B > 1)
    {
        if (!m_bFlatFrame)
        {
            // All bottom rows but the last, between the outer columns, take band 3.
            FillBand(pDC, 1, h - B, w - 2, B - 1, band[3]);
        }
        else
        {
            // Flat layout: the first bottom row, between the side borders, takes band 3, and band
            // 2 fills the rows below it; when B is 2 that second fill has zero height.
            FillBandRect(pDC, L, h - B, w - L, h - B + 1, band[3]);
            FillBand(pDC, 1, h - B + 1, w - 2, B - 2, band[2]);
        }
    }

    // Pictures hold two parts, 0 for active and 1 for inactive.
    const int part = active ? 0 : 1;
    CQTKResourceImage* topLeft = Picture(L"FRAMETOPLEFT");
    CQTKResourceImage* topRight = Picture(L"FRAMETOPRIGHT");
    CQTKResourceImage* topCenter = Picture(L"FRAMETOPCENTER");
    if (pHook->IsCaptionVisible())
    {
        const CRect rcCaption(0, 0, w, K);
        // The caption is composed in the buffer kept in m_frameBuffer rather than straight onto
        // pDC.
        CQTKKeptBufferDC buffer(m_frameBuffer, pDC->m_hDC, rcCaption);
        // A missing picture leaves what was there, not the buffer's blank bitmap.
        ::BitBlt(buffer.m_hDC, 0, 0, w, K, pDC->m_hDC, 0, 0, SRCCOPY);
        // A missing corner picture counts as zero width, so the centre strip stretches over its
        // place.
        const int leftWidth = topLeft ? topLeft->GetWidth() : 0;
        const int rightWidth = topRight ? topRight->GetWidth() : 0;
        if (topLeft)
            topLeft->DrawImage(&buffer, CRect(0, 0, leftWidth, K), topLeft->GetPartRect(part, 2), kCaptionMargins);
        if (topRight)
            topRight->DrawImage(&buffer, CRect(w - rightWidth, 0, w, K), topRight->GetPartRect(part, 2),
                                kCaptionMargins);
        if (topCenter)
            topCenter->DrawImage(&buffer, CRect(leftWidth, 0, w - rightWidth, K), topCenter->GetPartRect(part, 2),
                                 kCaptionMargins);

        // Icon and buttons are laid out from 7 pixels in, between the top border and 3 pixels
        // above the caption's bottom. The text rectangle is then inset by the border width on both
        // sides.
        CRect rcContent(DpiScaleHorizontal(7), T, w, K - DpiScaleVertical(3));
        DrawFrameIcon(&buffer, pHook, rcContent);
        DrawCaptionButtons(&buffer, pHook, rcContent);
        rcContent.left += L;
        rcContent.right -= L;
        DrawCaptionTextEx(&buffer, rcContent, CWnd::FromHandle(hWnd), active, pHook->m_pRibbonBar);
        if (m_bFlatFrame)
            FillBandRect(&buffer, L, K - 1, w - L, K, band[3]);
    }
    else
    {
        // A bar owns the caption: only the pieces of the strips that lie over the borders.
        if (topLeft)
        {
            CRect source = topLeft->GetPartRect(part, 2);
            // Only the leftmost L columns of the left strip are used, drawn over the left border.
            source.right = source.left + L;
            topLeft->DrawImage(pDC, CRect(0, 0, L, K), source, kCaptionMargins);
        }
        if (topRight)
        {
            CRect source = topRight->GetPartRect(part, 2);
            // Only the rightmost L columns of the right strip are used, over the right border.
            source.left = source.right - L;
            topRight->DrawImage(pDC, CRect(w - L, 0, w, K), source, kCaptionMargins);
        }
        if (topCenter)
        {
            CRect source = topCenter->GetPartRect(part, 2);
            // Only the top T rows of the centre strip are used, stretched without margins along
            // the top border.
            source.bottom = source.top + T;
            topCenter->DrawImageNoMargins(pDC, CRect(L, 0, w - L, T), source);
        }
        // The rest of the caption area is left to the ribbon's own painting.
        pHook->DrawRibbonFramePart(pDC);
    }

    if (joined)
    {
        if (m_bFlatFrame)
        {
            // Flat layout: band 2 beside the status bar on both sides, reaching onePx below the
            // status bar's bottom.
            FillBandRect(pDC, onePx, h - S - B, L, h - B + onePx, band[2]);
            FillBandRect(pDC, w - L, h - S - B, w - onePx, h - B + onePx, band[2]);
            // The innermost band 3 column beside the status bar is drawn only when the bottom
            // border is wider than onePx.
            if (onePx < B)
            {
                FillBand(pDC, L - onePx, h - S - B, 1, S, band[3]);
                FillBand(pDC, w - L, h - S - B, 1, S, band[3]);
            }
        }
        else if (CQTKStatusBar* statusBar = QTKFrameStatusBar(pHook))
        {
            const CQTKStatusBarPane* first = nullptr;
            const CQTKStatusBarPane* last = nullptr;
            // Finds the first and last shown panes; their backgrounds pick the left and right
            // pieces, and with no shown pane no piece is drawn.
            for (int i = 0; i < statusBar->GetPaneCount(); ++i)
            {
                const CQTKStatusBarPane* pane = statusBar->PaneAt(i);
                if (!pane || !StatusBarPaneIsShown(pane))
                    continue;
                if (!first)
                    first = pane;
                last = pane;
            }
            if (first)
            {
                const struct
                {
                    const CQTKStatusBarPane* pane;
                    CRect rc;
                } pieces[] = {
                    {first, CRect(onePx, h - S - B, L, h - B)},
                    {last, CRect(w - L, h - S - B, w - onePx, h - B)},
                };
                for (const auto& piece : pieces)
                {
                    if (CQTKResourceImage* image = Picture(StatusBarPiece(piece.pane)))
                        image->DrawImageNoMargins(pDC, piece.rc, CRect(0, 0, image->GetWidth(), image->GetHeight()));
                }
            }
        }
    }

    // Bottom corner pictures are drawn only with a joined status bar or a rounded bottom, and only
    // when the left border is wider than 3 scaled pixels.
    if (!joined && !m_bRoundedBottom)
        return;
    if (L <= DpiScaleHorizontal(3))
        return;
    const RECT none = {0, 0, 0, 0};
    if (CQTKResourceImage* image = Picture(L"FRAMEBOTTOMLEFT"))
    {
        const CRect source = image->GetPartRect(part, 2);
        // The corner's size is the picture part scaled for DPI, anchored to the window's bottom
        // corner.
        const int cx = DpiScaleHorizontal(source.Width());
        const int cy = DpiScaleVertical(source.Height());
        image->DrawImageTransparent(pDC, CRect(0, h - cy, cx, h), source, none, kKeyColor);
    }
    if (CQTKResourceImage* image = Picture(L"FRAMEBOTTOMRIGHT"))
    {
        const CRect source = image->GetPartRect(part, 2);
        const int cx = DpiScaleHorizontal(source.Width());
        const int cy = DpiScaleVertical(source.Height());
        image->DrawImageTransparent(pDC, CRect(w - cx, h - cy, w, h), source, none, kKeyColor);
    }
}

void CQTKRibbonOffice2007FrameTheme::DrawCaptionButtonEx(CDC* pDC, CRect rc, UINT nId, BOOL bSelected,
                                                         BOOL bPressed, BOOL bActive, CQTKRibbonBar*)
{
    const LPCWSTR name = CaptionButtonName(nId);
    // Commands without a picture name draw nothing.
    if (!name || !pDC)
        return;

    // A background is drawn only when the button is hot or pressed. The command's own picture
    // (e.g. "FRAMECAPTIONCLOSEBUTTON") is preferred over the generic one.
    if (bSelected || bPressed)
    {
        CString background;
        background.Format(L"FRAMECAPTION%sBUTTON", name);
        CQTKResourceImage* image = Picture(background);
        if (!image)
            image = Picture(L"FRAMECAPTIONBUTTON");
        if (image)
        {
            const RECT margins = {3, 3, 3, 3};
            // Part 1 only while pressed and hovered; hot, or pressed with the pointer off the
            // button, uses part 0.
            image->DrawImageTransparent(pDC, rc, image->GetPartRect(bPressed && bSelected ? 1 : 0, 2), margins,
                                        kKeyColor);
        }
    }

    CString glyphName;
    // For example, CLOSE on a 25-pixel button looks up "FRAMECAPTIONCLOSE17"; a missing glyph
    // picture ends the drawing after the background.
    glyphName.Format(L"FRAMECAPTION%s%d", name, CaptionGlyphSizeClass(rc.Width()));
    CQTKResourceImage* glyph = Picture(glyphName);
    if (!glyph)
        return;
    // Glyph pictures hold five parts, indexed by CaptionGlyphState.
    const CRect source = glyph->GetPartRect(CaptionGlyphState(bSelected, bPressed, bActive), 5);
    const int cx = DpiScaleHorizontal(source.Width());
    const int cy = DpiScaleVertical(source.Height());
    // Centres the scaled glyph, rounding down. For example, rc from 0 to 25 with cx 10 gives x =
    // 7.
    const int x = (rc.left + rc.right - cx) / 2;
    const int y = (rc.top + rc.bottom - cy) / 2;
    const RECT none = {0, 0, 0, 0};
    glyph->DrawImageTransparent(pDC, CRect(x, y, x + cx, y + cy), source, none, kKeyColor);
}

void CQTKRibbonOffice2007FrameTheme::DrawCaptionButton(CDC* pDC, CRect rc, UINT nSysCommand, BOOL bPressed,
                                                       BOOL bSelected, BOOL bActive)
{
    // The argument order differs from the Ex form: pressed and selected are swapped back here, and
    // no ribbon bar is passed.
    DrawCaptionButtonEx(pDC, rc, nSysCommand, bSelected, bPressed, bActive, nullptr);
}
