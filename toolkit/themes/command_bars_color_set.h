// The fixed colour tables of the Visual Studio 2012 looks: 54 colours in one flat record, written
// as custom values by RefreshColors (the base record writes nothing). The theme copies members
// into its colour table and draws with the rest directly. Owned by the theme through a pointer.
#pragma once

#include <windows.h>

#include "toolkit/base/color_manager.h"

class CQTKCommandBarsColorSet
{
public:
    enum { ColorCount = 54 };

    virtual ~CQTKCommandBarsColorSet() {}
    virtual void RefreshColors() {}

    CQTKPaintManagerColor Workspace, Back, Gripper, Text, MenuText, CheckedText, MenuBorder, MenuBack;
    CQTKPaintManagerColor HighlightBorder, PushedBorder, CheckedBorder, PopupButtonBorder;
    CQTKPaintManagerColor HighlightBack, PushedBack, CheckedBack, PopupButtonBack;
    CQTKPaintManagerColor EditText, EditTextDisabled, EditTextHighlight;
    CQTKPaintManagerColor Spare1, Spare2;  // no reader
    CQTKPaintManagerColor MenuCheckBorder, MenuCheckBorderHighlight, MenuCheckBorderPushed, MenuCheckBorderDisabled;
    CQTKPaintManagerColor MenuCheckBack, MenuCheckBackHighlight, MenuCheckBackPushed, MenuCheckBackDisabled;
    CQTKPaintManagerColor EditBorderDisabled, EditBackDisabled, EditSeparatorDisabled, EditButtonBackDisabled,
        EditGlyphDisabled;
    CQTKPaintManagerColor EditBorder, EditBack, EditSeparator, EditButtonBack, EditGlyph;
    CQTKPaintManagerColor EditBorderHighlight, EditBackHighlight, EditSeparatorHighlight, EditButtonBackHighlight,
        EditGlyphHighlight;
    CQTKPaintManagerColor EditBorderDropped, EditBackDropped, EditSeparatorDropped, EditButtonBackDropped,
        EditGlyphDropped;
    CQTKPaintManagerColor SeparatorDark, SeparatorLight;
    CQTKPaintManagerColor Glyph, GlyphPushed, GlyphHighlight;

    // The members in declaration order, for walking the whole table.
    CQTKPaintManagerColor* Member(int nIndex);

protected:
    // Writes the custom value of the members in order; -1 leaves a member unset.
    void WriteTable(const COLORREF (&table)[ColorCount]);
};

class CQTKCommandBarsColorSetVisualStudio2012Dark : public CQTKCommandBarsColorSet
{
public:
    void RefreshColors() override;
};

class CQTKCommandBarsColorSetVisualStudio2012Light : public CQTKCommandBarsColorSet
{
public:
    void RefreshColors() override;
};
