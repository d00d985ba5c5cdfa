// What the ribbon's own classes share inside the library and do not publish.
#pragma once

#include <windows.h>

#include "platform/geometry.h"

class CQTKCommandBar;
class CQTKCommandBarsFrameHook;
class CQTKTabManager;

// The bar that holds a ribbon tab control, given as the tab manager the tab paint manager draws;
// null for any other tab manager.
CQTKCommandBar* QTKRibbonTabControlBar(CQTKTabManager* pTabManager);

class CQTKRibbonTab;
class CQTKPropExchange;
// A tab loaded through the tab control's exchange takes the control's bar and tab manager.
void QTKRibbonAttachTabToExchangeOwner(CQTKRibbonTab* pTab, CQTKPropExchange* pPX);


struct tagTOOLINFOW;
// The screen tip of a control inside a group stands below the whole groups row rather than below
// the control: the tip window places a tip under the anchor rectangle of the extended record that
// a 44-byte TOOLINFO carries. Other tools, and the plain 40-byte form, are left as the bar filled them.
void QTKRibbonAnchorGroupToolTip(const CQTKCommandBar* pBar, tagTOOLINFOW* pTI, const CRect& rcGroups);
