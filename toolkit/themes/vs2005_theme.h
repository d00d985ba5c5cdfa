// The gradient look with the 2005 development environment's colours: the same bars and menus as
// the gradient look, with its own face, dock and expand-button shading per variant of the
// system's visual style. The theme of id 4, and the base of the 2008 look.
#pragma once

#include "toolkit/themes/office2003_theme.h"

class CQTKVisualStudio2005Theme : public CQTKCommandBarsOffice2003Theme
{
    DECLARE_DYNAMIC(CQTKVisualStudio2005Theme)
public:
    CQTKVisualStudio2005Theme();
    ~CQTKVisualStudio2005Theme() override;

    void RefreshMetrics() override;
    int BaseTheme() override;

    // The fixed colours of one variant of the system's visual style (1 blue, 2 olive, 3 silver).
    struct Scheme2005
    {
        GradientRow toolbarFace, expandButton, dockBar;
        COLORREF toolbarShadow;
        GradientRow expandedIconColumn;
        // Null: the toolbar face's effective colours.
        const GradientRow* bubble;
        GradientRow disabledIcon;
    };
    static const Scheme2005* Scheme2005Of(int nSystemTheme);
};
