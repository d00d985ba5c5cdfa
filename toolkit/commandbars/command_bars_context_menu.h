// The manager's context menu of its bars, built without being shown, for bars that show it
// themselves.
#pragma once

class CQTKCommandBars;
class CQTKPopupBar;

// One entry per listed toolbar and the customise command when the manager allows customisation;
// one reference for the caller. Null without a manager.
CQTKPopupBar* QTKCreateToolBarsContextMenu(CQTKCommandBars* pManager);
