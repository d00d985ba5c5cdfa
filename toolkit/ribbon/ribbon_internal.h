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

