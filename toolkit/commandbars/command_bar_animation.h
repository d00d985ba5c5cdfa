// How a command bar paints: from a kept image of its client area, repainting only what changed,
// and cross-fading changed rectangles in six steps when animation is on; without animation and
// without the keep-image flag, double-buffered.
//
// Ownership: owned by its bar (one per bar); the bar pointer is not referenced. The object owns
// its image and its fades.
#pragma once

#include <windows.h>

#include <vector>

#include "platform/gdi.h"
#include "platform/geometry.h"

class CQTKCommandBar;

class CQTKCommandBarAnimation
{
public:
    // One fade of one rectangle: the old and new appearance as 32-bit DIB sections of the
    // rectangle's size, the step (1..6; above 6 it is over) and the parts that later immediate
    // redraws have already replaced.
    class CAnimateInfo
    {
    public:
        CAnimateInfo(HDC hdc, const CRect& rc);
        ~CAnimateInfo();
        CAnimateInfo(const CAnimateInfo&) = delete;
        CAnimateInfo& operator=(const CAnimateInfo&) = delete;

        BOOL IsValid() const { return m_hNew && m_hOld; }
        size_t ByteCount() const { return (size_t)m_rect.Width() * (size_t)m_rect.Height() * 4; }

        HBITMAP m_hNew = nullptr;
        BYTE* m_pNewBits = nullptr;
        HBITMAP m_hOld = nullptr;
        BYTE* m_pOldBits = nullptr;
        CRect m_rect;
        int m_nStep = 1;
        std::vector<RECT> m_excluded;
    };

    static const int StepCount = 6;
    static const UINT TimerPeriod = 50;

    explicit CQTKCommandBarAnimation(CQTKCommandBar* pBar);
    ~CQTKCommandBarAnimation();
    CQTKCommandBarAnimation(const CQTKCommandBarAnimation&) = delete;
    CQTKCommandBarAnimation& operator=(const CQTKCommandBarAnimation&) = delete;

    void RedrawRect(LPCRECT lpRect, BOOL bAnimate);
    void OnPaint(CDC* pPaintDC, const CRect& rcPaint);
    // One step of every fade (the bar's timer 707907).
    void OnAnimationTimer();
    // Deletes all fades and stops the timer.
    void Reset();
    // Deletes the image, then `Reset` (window destruction).
    void Clear();
    void RemoveCoveredFades(const CRect& rc, BOOL bExclude);

    // The weight of the new appearance at a step below 6: step x 255 / 6.
    static int StepWeight(int nStep) { return nStep * 255 / StepCount; }
    // One blended byte: (old x (255 - a) + new x a) / 256.
    static BYTE BlendByte(BYTE oldValue, BYTE newValue, int nWeight)
    {
        return (BYTE)((oldValue * (255 - nWeight) + newValue * nWeight) >> 8);
    }

    BOOL IsAnimationOn() const;
    BOOL IsTimerRunning() const { return m_bTimerRunning; }
    BOOL HasImage() const { return m_hImage != nullptr; }
    const std::vector<CAnimateInfo*>& GetFades() const { return m_fades; }

    BOOL m_bAnimationEnabled = FALSE;   // the bar's "EnableAnimation"
    BOOL m_bKeepImage = FALSE;

private:
    // Draws the fade's current step into the DC and advances it.
    void DrawStep(CDC* pDC, CAnimateInfo* pFade);
    // Paints the rectangle of the bar into a bitmap of the client size (memory DC clipped to it).
    BOOL PaintIntoBitmap(const CRect& rc, CBitmap& bitmap);
    void StartTimer();
    // The image lives selected into its own memory DC, so that repaints only copy.
    BOOL CreateImage(HDC hdcCompatible, CSize size);
    void DeleteImage();

    CQTKCommandBar* m_pBar;
    HBITMAP m_hImage = nullptr;
    HDC m_hImageDC = nullptr;
    HGDIOBJ m_hOldImageBitmap = nullptr;
    CSize m_imageSize;
    std::vector<CAnimateInfo*> m_fades;
    BOOL m_bDirty = FALSE;
    BOOL m_bTimerRunning = FALSE;
};
