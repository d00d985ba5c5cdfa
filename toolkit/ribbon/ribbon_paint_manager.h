// The ribbon paint manager: what the command-bar layer asks of the ribbon's look. Only that
// surface is declared here; the ribbon themes derive from it and are made through the
// frame-and-ribbon creation table (toolkit/themes/frame_ribbon_factory.h). Reference counted: a
// paint manager holds one reference and releases it in its destructor.
#pragma once

#include <windows.h>

#include "platform/gdi.h"
#include "toolkit/base/cmd_target.h"

class CQTKPaintManager;
class CQTKControl;

class CQTKRibbonPaintManager : public CQTKCmdTarget
{
public:
    explicit CQTKRibbonPaintManager(CQTKPaintManager* pPaintManager) : m_pPaintManager(pPaintManager) {}
    ~CQTKRibbonPaintManager() override {}

    virtual void RefreshMetrics() = 0;
    // Whether the control is drawn on a composited frame (caption text then goes composited).
    virtual BOOL IsControlOnGlass(CQTKControl* pControl) = 0;
    // Draws the background of a ribbon control; FALSE when the ribbon leaves it to the theme.
    virtual BOOL DrawControlBackground(CDC* pDC, CQTKControl* pControl) = 0;

    // The paint manager this ribbon theme was made for; not owned (it holds a reference on us).
    CQTKPaintManager* m_pPaintManager;
};
