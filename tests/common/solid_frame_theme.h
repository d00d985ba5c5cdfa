// A frame theme for tests of the frame hook: the system's border thicknesses, solid colours that
// tell the parts and states apart, and a region whose top corners are cut by a 2-pixel step, so
// that a region taken from it can be told from a plain rectangle.
#pragma once

#include <windows.h>

#include "toolkit/tabs_frames/command_bars_frame_hook.h"
#include "toolkit/tabs_frames/frame_paint_manager.h"
#include "toolkit/tabs_frames/frame_shadow.h"
#include "toolkit/tabs_frames/frame_shadow_manager.h"

namespace frame_host
{
const COLORREF kBorderActive = RGB(200, 40, 40);
const COLORREF kBorderInactive = RGB(120, 120, 160);
const COLORREF kCaptionActive = RGB(30, 90, 200);
const COLORREF kCaptionInactive = RGB(170, 180, 200);
const COLORREF kButtonNormal = RGB(60, 160, 60);
const COLORREF kButtonHot = RGB(240, 200, 0);
const COLORREF kButtonPressed = RGB(250, 120, 0);
const int kCornerCut = 2;

// Each part and each state gets its own solid colour, so a test that reads one pixel can tell
// which part was drawn and whether the frame was active.
class SolidFrameTheme : public CQTKFramePaintManager
{
public:
    explicit SolidFrameTheme(CQTKPaintManager* pPaintManager) : CQTKFramePaintManager(pPaintManager)
    {
        // Caption text is white on the active caption fill and dark on the inactive one, set once
        // when the theme is made.
        m_clrFrame[QTKFrameCaptionTextActive].SetStandardValue(RGB(255, 255, 255));
        m_clrFrame[QTKFrameCaptionTextInactive].SetStandardValue(RGB(40, 40, 40));
    }

    // Takes the whole window rectangle and subtracts two kCornerCut squares, using one corner
    // region for both: SetRectRgn moves it to the top right before the second subtraction. With cx
    // = 100 and a cut of 2, pixels 0–1 and 98–99 of rows 0–1 are cut out. The caller receives the
    // region; the corner region is deleted here.
    HRGN GetFrameRegion(CQTKCommandBarsFrameHook*, int cx, int cy) override
    {
        HRGN region = ::CreateRectRgn(0, 0, cx, cy);
        HRGN corner = ::CreateRectRgn(0, 0, kCornerCut, kCornerCut);
        ::CombineRgn(region, region, corner, RGN_DIFF);
        ::SetRectRgn(corner, cx - kCornerCut, 0, cx, kCornerCut);
        ::CombineRgn(region, region, corner, RGN_DIFF);
        ::DeleteObject(corner);
        return region;
    }

    // Paints four border bands as thick as GetFrameBorders reports, in window coordinates. Then,
    // only if the caption reaches below the top border, it fills the caption between the side
    // borders and draws the icon, the buttons and the text onto it.
    void DrawFrame(CDC* pDC, CQTKCommandBarsFrameHook* pHook) override
    {
        HWND hWnd = pHook->GetFrameWindow();
        CRect rcWindow;
        ::GetWindowRect(hWnd, &rcWindow);
        // Moving the rectangle to the origin makes right and bottom the window's width and height.
        rcWindow.OffsetRect(-rcWindow.left, -rcWindow.top);
        const CRect borders = GetFrameBorders(pHook);
        const BOOL active = pHook->IsActive();
        const COLORREF border = active ? kBorderActive : kBorderInactive;
        // With the caption hidden, captionBottom equals borders.top, so the return below skips all
        // caption drawing.
        const int captionBottom = pHook->IsCaptionVisible() ? pHook->GetFrameCaptionHeight() : borders.top;
        Fill(pDC, CRect(0, 0, rcWindow.right, borders.top), border);
        Fill(pDC, CRect(0, 0, borders.left, rcWindow.bottom), border);
        Fill(pDC, CRect(rcWindow.right - borders.right, 0, rcWindow.right, rcWindow.bottom), border);
        Fill(pDC, CRect(0, rcWindow.bottom - borders.bottom, rcWindow.right, rcWindow.bottom), border);
        if (captionBottom <= borders.top)
            return;
        CRect caption(borders.left, borders.top, rcWindow.right - borders.right, captionBottom);
        Fill(pDC, caption, active ? kCaptionActive : kCaptionInactive);
        DrawFrameIcon(pDC, pHook, caption);
        DrawCaptionButtons(pDC, pHook, caption);
        DrawCaptionTextEx(pDC, caption, CWnd::FromHandle(hWnd), active, nullptr);
    }

    void DrawCaptionButtonEx(CDC* pDC, CRect rc, UINT, BOOL bSelected, BOOL bPressed, BOOL, CQTKRibbonBar*) override
    {
        // Pressed wins over hot: a button that is both selected and pressed is filled with
        // kButtonPressed.
        Fill(pDC, rc, bPressed ? kButtonPressed : bSelected ? kButtonHot : kButtonNormal);
    }

    void DrawCaptionButton(CDC* pDC, CRect rc, UINT nSysCommand, BOOL bPressed, BOOL bSelected, BOOL bActive) override
    {
        // DrawCaptionButton takes bPressed before bSelected, and DrawCaptionButtonEx takes them
        // the other way round; this call puts them in the right order and passes no ribbon bar.
        DrawCaptionButtonEx(pDC, rc, nSysCommand, bSelected, bPressed, bActive, nullptr);
    }

    // A theme that gives its frames a shadow asks the shadow manager for one, as the drawn looks do.
    CQTKFrameShadow* CreateFrameShadow(CWnd* pFrame) override
    {
        // With m_bShadow left FALSE, the base class decides the shadow.
        if (!m_bShadow)
            return CQTKFramePaintManager::CreateFrameShadow(pFrame);
        return FrameShadowManagerInstance()->EnableShadow(pFrame, RGB(0, 0, 0), 5, 0, 0, 0, 128);
    }

    // Switches CreateFrameShadow to the shadow manager; FALSE keeps the base behaviour.
    BOOL m_bShadow = FALSE;

private:
    // Each fill creates and deletes its own brush, so no GDI object outlives the call.
    static void Fill(CDC* pDC, const CRect& rc, COLORREF colour)
    {
        HBRUSH brush = ::CreateSolidBrush(colour);
        ::FillRect(pDC->m_hDC, &rc, brush);
        ::DeleteObject(brush);
    }
};
} // namespace frame_host
