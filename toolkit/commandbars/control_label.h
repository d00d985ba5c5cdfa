// Static controls: a caption that takes no keyboard focus, is never updated by command routing
// and cannot be moved while customising (flags 0x1A), the picture variant that shows the icon of
// its id, and the variant whose caption is markup.
#pragma once

#include "toolkit/commandbars/control.h"

class CQTKMarkupContext;
class CQTKMarkupUIElement;

// No keyboard focus, manual update, not movable.
const DWORD QTK_LABEL_FLAGS = qtkFlagNoFocus | qtkFlagManualUpdate | qtkFlagNoMovable;

class CQTKControlLabel : public CQTKControl
{
    DECLARE_DYNCREATE(CQTKControlLabel)
public:
    CQTKControlLabel();
    CQTKControl* Clone(BOOL bRecursive = FALSE) override;
};

class CQTKControlBitmap : public CQTKControlLabel
{
    DECLARE_DYNCREATE(CQTKControlBitmap)
public:
    CQTKControlBitmap();
    CSize MeasureSize(CDC* pDC) override;
    void Draw(CDC* pDC) override;
    CQTKControl* Clone(BOOL bRecursive = FALSE) override;
};

// A label whose caption is markup text, parsed into an element through the markup engine's entry
// points whenever the caption or the theme changes. Where the text does not parse (or the program
// carries no markup engine) it measures and draws as a plain label.
//
// Ownership: the label owns its element and the context the element was built in, and releases
// both together (element first).
class CQTKControlMarkupLabel : public CQTKControlLabel
{
    DECLARE_DYNCREATE(CQTKControlMarkupLabel)
public:
    CQTKControlMarkupLabel();
    ~CQTKControlMarkupLabel() override;

    CSize MeasureSize(CDC* pDC) override;
    void Draw(CDC* pDC) override;
    void OnCaptionChanged() override;
    void OnThemeChanged() override;
    CQTKControl* Clone(BOOL bRecursive = FALSE) override;

    // The parsed caption; null while the caption is not (or cannot be) markup.
    CQTKMarkupUIElement* GetMarkupElement() const { return m_pMarkupElement; }

private:
    void ReleaseMarkup();
    void ParseCaption();
    // The default font and text colour the element inherits, from the resolved paint manager.
    void ApplyMarkupDefaults();

    CQTKMarkupContext* m_pMarkupContext = nullptr;   // owned
    CQTKMarkupUIElement* m_pMarkupElement = nullptr; // owned
};

// Whether markup text names a script element (any prefix, any case). Such text can run code when
// it is built, and a caption may come from a settings store that someone else can write.
BOOL QTKMarkupTextHasScript(LPCWSTR lpszText);
