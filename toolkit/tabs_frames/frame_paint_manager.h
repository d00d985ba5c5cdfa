// The frame paint manager: how a themed frame draws its caption and caption buttons. Only the
// surface the command-bar layer calls is declared here; the frame themes derive from it and are
// made through the frame-and-ribbon creation table (toolkit/themes/frame_ribbon_factory.h).
// A paint manager owns its frame paint manager and deletes it through the virtual destructor.
#pragma once

#include <windows.h>

#include "platform/gdi.h"
#include "platform/geometry.h"
#include "toolkit/themes/paint_manager.h"

class CWnd;

class CQTKFramePaintManager
{
public:
    explicit CQTKFramePaintManager(CQTKPaintManager* pPaintManager) : m_pPaintManager(pPaintManager) {}
    virtual ~CQTKFramePaintManager() {}
    CQTKFramePaintManager(const CQTKFramePaintManager&) = delete;
    CQTKFramePaintManager& operator=(const CQTKFramePaintManager&) = delete;

    virtual void RefreshMetrics() = 0;
    virtual CSize GetCaptionButtonSize(UINT nSysCommand, CWnd* pFrame) = 0;
    virtual CRect GetCaptionButtonMargins() = 0;
    virtual void DrawCaptionButton(CDC* pDC, CRect rc, UINT nSysCommand, BOOL bPressed, BOOL bSelected,
                                   BOOL bActive) = 0;

    // The font of the caption: rebuilt by the refresh while standard; a paint manager's font
    // height makes it a caller's font (see CQTKPaintManager::SetFontHeight).
    CQTKPaintManagerFont m_fntCaptionFont;
    // The paint manager this frame theme was made for; not owned (it owns this object).
    CQTKPaintManager* m_pPaintManager;
};
