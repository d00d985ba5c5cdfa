// The classic look with a two-bar gripper on docked toolbars: everything else, the theme id
// answer included, is the classic three-dimensional look. The theme of id 8.
#pragma once

#include "toolkit/themes/office2000_theme.h"

class CQTKVisualStudio6Theme : public CQTKCommandBarsOffice2000Theme
{
public:
    CSize DrawCommandBarGripper(CDC* pDC, CQTKCommandBar* pBar, BOOL bDraw) override;
};
