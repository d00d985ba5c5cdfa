// How a themed button is painted. The base theme gives the classic three-dimensional look from
// system colours, or the system visual style ("BUTTON") when the button asks for it; the themes
// of button_themes.h override single operations. A theme keeps no per-button state: every call is
// told the button, so one theme object could serve any button (each button still owns its own).
#pragma once

#include <windows.h>

#include "platform/gdi.h"
#include "platform/geometry.h"
#include "toolkit/base/cmd_target.h"
#include "toolkit/base/color_manager.h"
#include "toolkit/tabs_frames/kept_style_parts.h"

class CQTKButton;
class CQTKImageManagerImageHandle;
class CQTKWinThemeWrapper;

// The system's colours or settings changed: the next theme refreshed rebuilds the toolkit's colour
// table (themed buttons call it when such a message reaches them).
void QTKButtonColorsChanged();
// Rebuilds the toolkit's colour table when a change was announced or the system's colours differ
// from those it was last built from here, and answers the number of that build. A button whose
// theme read its colours under another number reads them again. Cheap enough to ask before every
// paint: a dialog passes no colour change on to its controls, and a change may come while no
// button exists, so no message can be relied on to tell them.
LONG QTKButtonColorsBuild();

// A control theme: a reference-counted object with the number of its look.
class CQTKControlTheme : public CQTKCmdTarget
{
    DECLARE_DYNAMIC(CQTKControlTheme)
public:
    CQTKControlTheme() = default;
    int GetThemeId() const { return m_nThemeId; }

    int m_nThemeId = 0;
};

class CQTKButtonTheme : public CQTKControlTheme
{
    DECLARE_DYNAMIC(CQTKButtonTheme)
public:
    CQTKButtonTheme();
    ~CQTKButtonTheme() override;
    CQTKButtonTheme(const CQTKButtonTheme&) = delete;
    CQTKButtonTheme& operator=(const CQTKButtonTheme&) = delete;

    // --- virtual operations, in slot order ---
    virtual void DrawBackground(CDC* pDC, CQTKButton* pButton);
    virtual void DrawFocus(CDC* pDC, CQTKButton* pButton);
    virtual void DrawButton(CDC* pDC, CQTKButton* pButton);
    virtual void DrawVisualStyleBackground(CDC* pDC, CQTKButton* pButton);
    virtual void RefreshMetrics(CQTKButton* pButton);
    virtual void DrawCaption(CDC* pDC, CQTKButton* pButton);
    virtual void DrawButtonImage(CDC* pDC, CQTKButton* pButton);
    virtual void DrawDropDownArrow(CDC* pDC, CQTKButton* pButton);
    virtual COLORREF GetCaptionColor(CQTKButton* pButton);
    virtual void DrawCheckMark(CDC* pDC, CQTKButton* pButton);
    virtual void DrawRadioMark(CDC* pDC, CQTKButton* pButton);
    virtual void DrawGroupBox(CDC* pDC, CQTKButton* pButton);

    // --- helpers ---
    // Parts: 1 check glyph, 2 radio glyph, 3 check-box label, 4 radio label, 5 group caption,
    // 6 group frame, 7 push content; anything else gives the button rectangle.
    void CalcRect(CDC* pDC, CQTKButton* pButton, LPRECT rect, int part);
    // Push-button layout of image and caption; any output may be null.
    void CalcContentRects(CDC* pDC, CQTKButton* pButton, LPRECT textRect, UINT* textFormat, LPRECT imageRect);
    void DrawLabel(CDC* pDC, CQTKButton* pButton);
    BOOL UsesVisualStyle(CQTKButton* pButton);
    // The drop-down part R and the arrow rectangle A of a drop-down push button, moved by the
    // pushed offset when asked.
    void CalcDropDownRects(CQTKButton* pButton, BOOL offset, RECT& part, RECT& arrow);
    CQTKWinThemeWrapper* GetThemeWrapper() const { return m_pThemeWrapper; }
    // The visual-style parts this theme drew before, kept as pictures.
    CQTKKeptStyleParts& GetKeptStyleParts() { return m_keptParts; }

    // The states every theme reads from the button.
    static BOOL IsEnabled(CQTKButton* pButton);
    static BOOL IsDefaultButton(CQTKButton* pButton);
    static BOOL IsCheckBoxType(UINT type);
    static BOOL IsRadioType(UINT type);
    // Whether the focus cues (UISF_HIDEFOCUS) or keyboard cues (UISF_HIDEACCEL) are hidden.
    static BOOL FocusCuesHidden(CQTKButton* pButton);
    static BOOL AccelCuesHidden(CQTKButton* pButton);
    // Draws a one-pixel outline in one colour.
    static void Frame(CDC* pDC, const RECT& rect, COLORREF color);

    // --- fields, in declaration order ---
    CQTKPaintManagerColor m_clrTextDisabled;
    CQTKPaintManagerColor m_clrBorderHilite;
    CQTKPaintManagerColor m_clrShadow;
    CQTKPaintManagerColor m_clrHighlight;
    CQTKPaintManagerColor m_clrDarkShadow;
    CQTKPaintManagerColor m_clrBack;
    CQTKPaintManagerColor m_clrText;
    CQTKPaintManagerColor m_clrTextCheck;
    // Owned; deleted with the theme.
    CQTKWinThemeWrapper* m_pThemeWrapper = nullptr;
    BOOL m_bOffsetPushedContent = TRUE;
    int m_nFocusInset;
    BOOL m_bFlatControls = FALSE;
    // Toolbar visual-style class and states, and images drawn by the theme. Nothing sets it but
    // code that holds the theme.
    BOOL m_bToolbarLook = FALSE;
    int m_nBorderX, m_nBorderY;
    int m_nEdgeY, m_nEdgeX;

protected:
    // The pushed content offset applies to this button now.
    BOOL OffsetsContent(CQTKButton* pButton);
    // The frame rectangle of a group box, with its caption (moved by the edge width away from
    // the frame's end) taken out of the clipping region; the caller resets the clipping.
    void ExcludeGroupCaption(CDC* pDC, CQTKButton* pButton, LPRECT frame);
    // A raster image of the toolbar look at its own size, or scaled for the screen's resolution.
    void DrawImageOfToolbar(CDC* pDC, CQTKButton* pButton, CQTKImageManagerImageHandle* image, POINT at,
                            BOOL disabled, BOOL scaledCopy);
    // The bodies of DrawCaption and DrawButtonImage with the pushed offset chosen by the caller
    // (the flat modern themes never move their content).
    void DrawCaptionAt(CDC* pDC, CQTKButton* pButton, BOOL offset);
    void DrawButtonImageAt(CDC* pDC, CQTKButton* pButton, BOOL offset, BOOL scaledCopy);
    // Draws a visual-style part for the button: from the kept picture when the button vouches for
    // the one colour beneath it, else by the system's style engine.
    HRESULT DrawStylePart(CDC* pDC, CQTKButton* pButton, int part, int state, const RECT& rect);
    // Fills the pixels that the part blends with what lies under it (a group box's rounded
    // corners) with the parent's background as every other kind of button takes it (the brush of
    // WM_CTLCOLORBTN, else the button face), leaving the rest of the rectangle, where the controls
    // inside a group box lie, alone. A group box repainted by itself draws over its own last
    // picture, and its blended pixels would darken with every paint.
    void FillBeneathBlend(CDC* pDC, CQTKButton* pButton, int part, int state, const RECT& rect);

private:
    CQTKKeptStyleParts m_keptParts;
};
