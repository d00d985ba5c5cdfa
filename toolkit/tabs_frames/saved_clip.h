#pragma once

#include <windows.h>

// Remembers a DC's application clip region exactly as it was (device units, any shape, or none)
// and puts it back on Restore or destruction. Rebuilding it from GetClipBox would turn a complex
// clip into its bounding box, add a clip where there was none, and land in the wrong place when
// the DC has a window or viewport origin, since clip regions are kept in device units.
class CQTKSavedClip
{
public:
    explicit CQTKSavedClip(HDC hDC) : m_hDC(hDC), m_hRgn(::CreateRectRgn(0, 0, 0, 0))
    {
        m_bHadClip = m_hRgn && ::GetClipRgn(hDC, m_hRgn) == 1;
    }
    ~CQTKSavedClip()
    {
        Restore();
        if (m_hRgn)
            ::DeleteObject(m_hRgn);
    }
    CQTKSavedClip(const CQTKSavedClip&) = delete;
    CQTKSavedClip& operator=(const CQTKSavedClip&) = delete;

    void Restore() const { ::SelectClipRgn(m_hDC, m_bHadClip ? m_hRgn : nullptr); }
    BOOL HadClip() const { return m_bHadClip; }

private:
    HDC m_hDC;
    HRGN m_hRgn;
    BOOL m_bHadClip;
};
