/*
 * Keeps a bitmap of the bar's client area selected into its own memory DC, and paints the window
 * mostly by copying from it. OnPaint redraws that image when it is missing or marked dirty, and
 * otherwise only copies. RedrawRect paints one changed rectangle into a fresh bitmap, then either
 * copies it straight to the image and the window, or records a fade holding the rectangle's old
 * and new pixels and starts the bar's timer. OnAnimationTimer advances every fade through DrawStep
 * until its step passes StepCount. The image already holds the final look while a fade runs, so a
 * fade's last step copies from it.
 */
#include "toolkit/commandbars/command_bar_animation.h"

#include <algorithm>
#include <cstring>

#include "toolkit/base/buffer_dc.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/themes/paint_manager.h"

namespace
{
// A memory DC compatible with the screen with one bitmap selected, restored on every exit.
class SelectedBitmapDC
{
public:
    // CreateCompatibleDC(nullptr) gives a DC compatible with the screen. If it fails, m_old stays
    // null and dc() returns null; PaintIntoBitmap checks for that.
    explicit SelectedBitmapDC(HBITMAP bitmap) : m_dc(::CreateCompatibleDC(nullptr))
    {
        m_old = m_dc ? ::SelectObject(m_dc, bitmap) : nullptr;
    }
    // The previous bitmap is put back before the DC is deleted, so the bitmap is no longer
    // selected anywhere and its owner can delete it.
    ~SelectedBitmapDC()
    {
        if (m_dc) {
            ::SelectObject(m_dc, m_old);
            ::DeleteDC(m_dc);
        }
    }
    SelectedBitmapDC(const SelectedBitmapDC&) = delete;
    SelectedBitmapDC& operator=(const SelectedBitmapDC&) = delete;
    HDC dc() const { return m_dc; }

private:
    HDC m_dc;
    HGDIOBJ m_old;
};
} // namespace

// Either DIB section may fail and leave a null handle, which IsValid reports;
// Create32BitDIBSection writes the matching bit pointer.
CQTKCommandBarAnimation::CAnimateInfo::CAnimateInfo(HDC hdc, const CRect& rc) : m_rect(rc)
{
    m_hNew = CQTKImageManager::Create32BitDIBSection(hdc, rc.Width(), rc.Height(), &m_pNewBits);
    m_hOld = CQTKImageManager::Create32BitDIBSection(hdc, rc.Width(), rc.Height(), &m_pOldBits);
}

CQTKCommandBarAnimation::CAnimateInfo::~CAnimateInfo()
{
    if (m_hNew)
        ::DeleteObject(m_hNew);
    if (m_hOld)
        ::DeleteObject(m_hOld);
}

CQTKCommandBarAnimation::CQTKCommandBarAnimation(CQTKCommandBar* pBar) : m_pBar(pBar)
{
}

// Reset runs first so the timer is killed while the bar's window may still exist, and then the GDI
// objects are released.
CQTKCommandBarAnimation::~CQTKCommandBarAnimation()
{
    Reset();
    DeleteImage();
}

// DeleteImage runs first so that a repeated call does not leak. If either the bitmap or the DC
// fails, both are released and the size returns to 0x0, so HasImage is false.
BOOL CQTKCommandBarAnimation::CreateImage(HDC hdcCompatible, CSize size)
{
    DeleteImage();
    m_hImage = ::CreateCompatibleBitmap(hdcCompatible, size.cx, size.cy);
    m_hImageDC = m_hImage ? ::CreateCompatibleDC(hdcCompatible) : nullptr;
    if (!m_hImageDC) {
        DeleteImage();
        return FALSE;
    }
    m_hOldImageBitmap = ::SelectObject(m_hImageDC, m_hImage);
    m_imageSize = size;
    return TRUE;
}

void CQTKCommandBarAnimation::DeleteImage()
{
    if (m_hImageDC) {
        ::SelectObject(m_hImageDC, m_hOldImageBitmap);
        ::DeleteDC(m_hImageDC);
        m_hImageDC = nullptr;
    }
    if (m_hImage) {
        ::DeleteObject(m_hImage);
        m_hImage = nullptr;
    }
    m_imageSize = CSize(0, 0);
}

BOOL CQTKCommandBarAnimation::IsAnimationOn() const
{
    // The paint managers keep no bar-animation switch of their own: the bar's flag decides.
    return m_bAnimationEnabled;
}

// The timer is killed only while the bar's window exists, but m_bTimerRunning is always cleared so
// that StartTimer can set a new one.
void CQTKCommandBarAnimation::Reset()
{
    for (CAnimateInfo* fade : m_fades)
        delete fade;
    m_fades.clear();
    if (m_bTimerRunning && m_pBar && ::IsWindow(m_pBar->m_hWnd))
        ::KillTimer(m_pBar->m_hWnd, QTK_TIMER_BAR_ANIMATION);
    m_bTimerRunning = FALSE;
}

void CQTKCommandBarAnimation::Clear()
{
    DeleteImage();
    Reset();
}

// A fade lying wholly inside rc is deleted, since the new paint replaces all of its pixels. For
// example, fade (0,0,100,20) with rc (0,0,200,40) gives an intersection equal to the fade and is
// deleted. With rc (50,0,150,20) the intersection is (50,0,100,20), so that fade lives on, and
// with bExclude it records rc so later steps clip it out.
void CQTKCommandBarAnimation::RemoveCoveredFades(const CRect& rc, BOOL bExclude)
{
    // The index advances only when the fade stays, because erase shifts the next fade into slot i.
    for (size_t i = 0; i < m_fades.size();) {
        CAnimateInfo* fade = m_fades[i];
        CRect common;
        if (!::IntersectRect(&common, &fade->m_rect, &rc)) {
            ++i;
            continue;
        }
        if (common == fade->m_rect) {
            delete fade;
            m_fades.erase(m_fades.begin() + i);
            continue;
        }
        if (bExclude)
            fade->m_excluded.push_back(rc);
        ++i;
    }
}

// The bitmap has the full client size so its coordinates match the image's; the clip limits
// drawing to rc and is removed before returning.
BOOL CQTKCommandBarAnimation::PaintIntoBitmap(const CRect& rc, CBitmap& bitmap)
{
    CRect client;
    m_pBar->GetClientRect(&client);
    CClientDC windowDC(m_pBar);
    if (!bitmap.CreateCompatibleBitmap(&windowDC, client.Width(), client.Height()))
        return FALSE;
    SelectedBitmapDC memory((HBITMAP)bitmap.m_hObject);
    if (!memory.dc())
        return FALSE;
    ::IntersectClipRect(memory.dc(), rc.left, rc.top, rc.right, rc.bottom);
    CDC* pDC = CDC::FromHandle(memory.dc());
    {
        CQTKPaintManagerPaintGuard guard;
        m_pBar->DrawCommandBar(pDC, rc);
    }
    ::SelectClipRgn(memory.dc(), nullptr);
    return TRUE;
}

void CQTKCommandBarAnimation::StartTimer()
{
    if (m_bTimerRunning)
        return;
    ::SetTimer(m_pBar->m_hWnd, QTK_TIMER_BAR_ANIMATION, TimerPeriod, nullptr);
    m_bTimerRunning = TRUE;
}

// Whole-window requests become an invalidation. Otherwise the rectangle is clipped to the client
// area first: with a client of 200x30, lpRect (190,0,260,30) becomes rc (190,0,200,30), and a
// rectangle wholly outside does nothing.
void CQTKCommandBarAnimation::RedrawRect(LPCRECT lpRect, BOOL bAnimate)
{
    if (!m_pBar || !::IsWindow(m_pBar->m_hWnd))
        return;
    if (!lpRect) {
        // A whole redraw: the image goes, and so do the fades that would copy from it.
        Clear();
        m_bDirty = TRUE;
        ::InvalidateRect(m_pBar->m_hWnd, nullptr, FALSE);
        return;
    }
    CRect client;
    m_pBar->GetClientRect(&client);
    CRect rc;
    if (!::IntersectRect(&rc, lpRect, &client))
        return;
    // The image must exist and match the client size before anything is copied to or from it;
    // otherwise OnPaint rebuilds it from the invalidated area.
    if (!HasImage() || !IsAnimationOn() || m_imageSize != client.Size()) {
        m_bDirty = TRUE;
        ::InvalidateRect(m_pBar->m_hWnd, &rc, FALSE);
        return;
    }

    CBitmap fresh;
    if (!PaintIntoBitmap(rc, fresh)) {
        m_bDirty = TRUE;
        ::InvalidateRect(m_pBar->m_hWnd, &rc, FALSE);
        return;
    }
    SelectedBitmapDC freshDC((HBITMAP)fresh.m_hObject);
    const HDC imageDC = m_hImageDC;

    // Without animation, the image and the window get the fresh pixels at once. Overlapping fades
    // record rc so that their remaining steps do not paint over it.
    if (!bAnimate) {
        RemoveCoveredFades(rc, TRUE);
        ::BitBlt(imageDC, rc.left, rc.top, rc.Width(), rc.Height(), freshDC.dc(), rc.left, rc.top, SRCCOPY);
        CClientDC windowDC(m_pBar);
        ::BitBlt(windowDC.m_hDC, rc.left, rc.top, rc.Width(), rc.Height(), freshDC.dc(), rc.left, rc.top, SRCCOPY);
        return;
    }

    CAnimateInfo* fade = new CAnimateInfo(freshDC.dc(), rc);
    // If the DIBs fail, the image still takes the new look, and the invalidation lets OnPaint's
    // copy branch show it without fading.
    if (!fade->IsValid()) {
        delete fade;
        ::BitBlt(imageDC, rc.left, rc.top, rc.Width(), rc.Height(), freshDC.dc(), rc.left, rc.top, SRCCOPY);
        ::InvalidateRect(m_pBar->m_hWnd, &rc, FALSE);
        return;
    }
    {
        // The old pixels are taken from the image before the image is overwritten with the fresh
        // ones; swapping these copies would make old and new identical.
        SelectedBitmapDC newDC(fade->m_hNew);
        SelectedBitmapDC oldDC(fade->m_hOld);
        ::BitBlt(newDC.dc(), 0, 0, rc.Width(), rc.Height(), freshDC.dc(), rc.left, rc.top, SRCCOPY);
        ::BitBlt(oldDC.dc(), 0, 0, rc.Width(), rc.Height(), imageDC, rc.left, rc.top, SRCCOPY);
    }
    ::BitBlt(imageDC, rc.left, rc.top, rc.Width(), rc.Height(), freshDC.dc(), rc.left, rc.top, SRCCOPY);
    ::GdiFlush();
    if (std::memcmp(fade->m_pNewBits, fade->m_pOldBits, fade->ByteCount()) == 0) {
        // Nothing changed on the screen: no fade, no timer.
        delete fade;
        return;
    }
    // Fades wholly under rc go, since the new fade starts from the image's current pixels. It is
    // appended last, so on each tick it is drawn over any partly overlapping older fade.
    RemoveCoveredFades(rc, FALSE);
    m_fades.push_back(fade);
    StartTimer();
    CClientDC windowDC(m_pBar);
    // Step 1 shows at once; the timer continues from step 2.
    DrawStep(&windowDC, fade);
}

// Below StepCount the old and new bytes are blended with weight StepWeight(step). Step 3 gives
// 3*255/6 = 127, and BlendByte(0, 255, 127) = (255*127)>>8 = 126. At StepCount and above, the
// final image is copied.
void CQTKCommandBarAnimation::DrawStep(CDC* pDC, CAnimateInfo* pFade)
{
    CQTKPaintManagerPaintGuard guard;
    const CRect& rc = pFade->m_rect;
    if (pFade->m_nStep >= StepCount) {
        const HDC imageDC = m_hImageDC;
        ::BitBlt(pDC->m_hDC, rc.left, rc.top, rc.Width(), rc.Height(), imageDC, rc.left, rc.top, SRCCOPY);
    } else {
        const int weight = StepWeight(pFade->m_nStep);
        BYTE* bits = nullptr;
        HBITMAP blended = CQTKImageManager::Create32BitDIBSection(pDC->m_hDC, rc.Width(), rc.Height(), &bits);
        if (blended) {
            ::GdiFlush();
            const size_t count = pFade->ByteCount();
            for (size_t i = 0; i < count; ++i)
                bits[i] = BlendByte(pFade->m_pOldBits[i], pFade->m_pNewBits[i], weight);
            {
                SelectedBitmapDC blendedDC(blended);
                ::BitBlt(pDC->m_hDC, rc.left, rc.top, rc.Width(), rc.Height(), blendedDC.dc(), 0, 0, SRCCOPY);
            }
            ::DeleteObject(blended);
        }
    }
    // The step advances even if the blend bitmap could not be created, so a fade always ends.
    ++pFade->m_nStep;
}

// Each fade's excluded rectangles are clipped out only while that fade is drawn; the clip is reset
// before the next. A fade whose step passes StepCount after drawing is removed: step 1 is drawn by
// RedrawRect, and ticks draw steps 2 through 6.
void CQTKCommandBarAnimation::OnAnimationTimer()
{
    if (!m_pBar || !::IsWindow(m_pBar->m_hWnd))
        return;
    {
        CClientDC windowDC(m_pBar);
        for (size_t i = 0; i < m_fades.size();) {
            CAnimateInfo* fade = m_fades[i];
            for (const RECT& excluded : fade->m_excluded)
                ::ExcludeClipRect(windowDC.m_hDC, excluded.left, excluded.top, excluded.right, excluded.bottom);
            DrawStep(&windowDC, fade);
            ::SelectClipRgn(windowDC.m_hDC, nullptr);
            if (fade->m_nStep > StepCount) {
                delete fade;
                m_fades.erase(m_fades.begin() + i);
                continue;
            }
            ++i;
        }
    }
    // The timer stops only once no fades remain.
    if (m_fades.empty() && m_bTimerRunning) {
        ::KillTimer(m_pBar->m_hWnd, QTK_TIMER_BAR_ANIMATION);
        m_bTimerRunning = FALSE;
    }
}

// A stale-size image is dropped first. Without animation and without m_bKeepImage, the bar paints
// double-buffered with no image. When the image is dirty or missing, it is redrawn and copied out,
// and the fades are dropped because the screen now matches the image. Otherwise only a copy is
// made.
void CQTKCommandBarAnimation::OnPaint(CDC* pPaintDC, const CRect& rcPaint)
{
    CRect client;
    m_pBar->GetClientRect(&client);
    if (HasImage() && m_imageSize != client.Size())
        DeleteImage();

    CQTKPaintManagerPaintGuard guard;
    if (!m_bKeepImage && !IsAnimationOn()) {
        DeleteImage();
        {
            CQTKBufferDC buffer(pPaintDC->m_hDC, rcPaint);
            m_pBar->DrawCommandBar(&buffer, rcPaint);
        }
        Reset();
    } else if (m_bDirty || !HasImage()) {
        CRect rc = rcPaint;
        if (!HasImage()) {
            if (!CreateImage(pPaintDC->m_hDC, client.Size())) {
                // Without an image there is nothing to fade from: paint double-buffered and drop
                // the fades.
                {
                    CQTKBufferDC buffer(pPaintDC->m_hDC, rcPaint);
                    m_pBar->DrawCommandBar(&buffer, rcPaint);
                }
                m_bDirty = FALSE;
                Reset();
                return;
            }
            // A new image has no content, so it is filled over the whole client area rather than
            // only rcPaint.
            rc = client;
        }
        ::IntersectClipRect(m_hImageDC, rc.left, rc.top, rc.right, rc.bottom);
        m_pBar->DrawCommandBar(CDC::FromHandle(m_hImageDC), rc);
        ::SelectClipRgn(m_hImageDC, nullptr);
        ::BitBlt(pPaintDC->m_hDC, rc.left, rc.top, rc.Width(), rc.Height(), m_hImageDC, rc.left, rc.top, SRCCOPY);
        Reset();
    } else {
        ::BitBlt(pPaintDC->m_hDC, rcPaint.left, rcPaint.top, rcPaint.Width(), rcPaint.Height(), m_hImageDC,
                 rcPaint.left, rcPaint.top, SRCCOPY);
    }
    m_bDirty = FALSE;
}
