// What the command-bar layer reads of the frame hook of a command-bars manager: whether the hooked
// frame is active, whether it draws with desktop composition, whether the hook draws the frame,
// and which frame paint manager is in force for it. The hook observes the paint manager it uses.
#pragma once

#include <windows.h>

#include "toolkit/themes/paint_manager.h"

class CQTKCommandBars;
class CQTKFramePaintManager;
class CQTKRibbonBar;
class CQTKControls;
class CQTKControl;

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

    // Whether the hook draws the caption itself (no bar owns it).
    virtual BOOL IsCaptionVisible() { return TRUE; }
    // The window of the frame's shadow, or null without one.
    virtual HWND GetFrameShadowWindow() { return nullptr; }
    HWND GetFrameWindow() const { return m_hwndFrame; }

    BOOL IsActive() const { return m_bActive; }
    BOOL IsDwmEnabled() const { return m_bDwmEnabled; }
    BOOL IsFrameDrawing() const { return m_bFrameDrawing; }

    // Set from WM_NCACTIVATE of the hooked frame.
    BOOL m_bActive = TRUE;
    // The frame draws with desktop composition.
    BOOL m_bDwmEnabled = FALSE;
    // The hook draws the frame itself.
    BOOL m_bFrameDrawing = FALSE;
    // The hooked site window.
    HWND m_hwndFrame = nullptr;
    // The manager's menu bar when it is a ribbon bar; not owned.
    CQTKRibbonBar* m_pRibbonBar = nullptr;
    // The caption buttons in drawing order; owned by the hook.
    CQTKControls* m_pCaptionButtons = nullptr;
    // The caption button under the cursor (one of m_pCaptionButtons), and whether it is held down.
    CQTKControl* m_pHotCaptionButton = nullptr;
    BOOL m_bCaptionButtonPressed = FALSE;

protected:
    virtual CQTKFramePaintManager* GetFramePaintManagerInForce() = 0;
};
