// What the command-bar layer reads of the frame hook of a command-bars manager: whether the hooked
// frame is active, whether it draws with desktop composition, whether the hook draws the frame,
// and which frame paint manager is in force for it. The hook observes the paint manager it uses.
#pragma once

#include <windows.h>

#include "toolkit/themes/paint_manager.h"

class CQTKCommandBars;
class CQTKFramePaintManager;

class CQTKCommandBarsFrameHook : public IQTKPaintManagerEvents
{
public:
    ~CQTKCommandBarsFrameHook() override {}

    // The frame paint manager in force for the hooked frame; null without a hook.
    static CQTKFramePaintManager* ResolveFramePaintManager(CQTKCommandBarsFrameHook* pHook)
    {
        return pHook ? pHook->GetFramePaintManagerInForce() : nullptr;
    }

    // What the manager asks of its hook. The hook classes come with the frame subsystem; until
    // then these answer "nothing done".
    virtual void AttachToManager(CQTKCommandBars*) {}
    virtual void Detach() {}
    // Re-reads whether the frame is drawn by the hook; the answer of a theme switch.
    virtual BOOL UpdateFrameDrawing() { return FALSE; }
    // The frame follows a size change of the top dock bar under composition.
    virtual void UpdateFrame() {}

    BOOL IsActive() const { return m_bActive; }
    BOOL IsDwmEnabled() const { return m_bDwmEnabled; }
    BOOL IsFrameDrawing() const { return m_bFrameDrawing; }

    // Set from WM_NCACTIVATE of the hooked frame.
    BOOL m_bActive = TRUE;
    // The frame draws with desktop composition.
    BOOL m_bDwmEnabled = FALSE;
    // The hook draws the frame itself.
    BOOL m_bFrameDrawing = FALSE;

protected:
    virtual CQTKFramePaintManager* GetFramePaintManagerInForce() = 0;
};
