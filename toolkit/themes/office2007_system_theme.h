// The flat look paired with the markup-drawn system frame and ribbon: bars and menus are drawn
// exactly as the flat look draws them; only the frame and ribbon paint managers differ, and
// those are made at construction (never on demand) together with the markup context they draw
// with. The theme of id 11.
//
// Ownership: the theme owns its markup context (one reference, released with the clear flag in
// the destructor) and, like every paint manager, the frame and ribbon paint managers it made.
// The context may be null (programs without the markup engine); the theme works without it.
#pragma once

#include "toolkit/themes/officexp_theme.h"

class CQTKMarkupContext;

class CQTKCommandBarsOffice2007SystemTheme : public CQTKCommandBarsOfficeXPTheme
{
    DECLARE_DYNAMIC(CQTKCommandBarsOffice2007SystemTheme)
public:
    CQTKCommandBarsOffice2007SystemTheme();
    ~CQTKCommandBarsOffice2007SystemTheme() override;

    void RefreshMetrics() override;
    CQTKFramePaintManager* GetFramePaintManager() override;
    CQTKRibbonPaintManager* GetRibbonPaintManager() override;

    CQTKMarkupContext* m_pMarkupContext;
};
