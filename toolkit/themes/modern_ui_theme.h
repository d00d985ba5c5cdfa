// The common base of the flat "modern" looks: the flat look without icon effects or bar margins,
// plus the global resource images and a markup context that frame themes load their parts into.
// Never made on its own; the factory makes its subclasses.
//
// Ownership: the markup context is created by the constructor and released by the destructor;
// the resource images are the process-wide instance and not owned. The frame and ribbon paint
// managers are only those the constructors stored: the getters never create one.
#pragma once

#include "toolkit/themes/officexp_theme.h"

class CQTKResourceImages;
class CQTKMarkupContext;

class CQTKCommandBarsModernUITheme : public CQTKCommandBarsOfficeXPTheme
{
    DECLARE_DYNAMIC(CQTKCommandBarsModernUITheme)
public:
    CQTKCommandBarsModernUITheme();
    ~CQTKCommandBarsModernUITheme() override;

    void RefreshMetrics() override;
    CQTKFramePaintManager* GetFramePaintManager() override;
    CQTKRibbonPaintManager* GetRibbonPaintManager() override;

    virtual CQTKMarkupContext* GetMarkupContext();

    CQTKResourceImages* m_pResourceImages;
    CQTKMarkupContext* m_pMarkupContext;

protected:
    // Replaces the frame or ribbon member by a new instance of the class from the creation table
    // (null while its subsystem registers none); the previous one is deleted or released.
    void ReplaceFramePaintManager(LPCSTR lpszClassName);
    void ReplaceRibbonPaintManager(LPCSTR lpszClassName);
};
