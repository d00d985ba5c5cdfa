// How the backstage view measures and draws its menu. The base class holds the menu metrics (in
// pixels at 96 dpi; the getters scale them) and draws keyboard tips; the image theme, the one
// every backstage view creates, draws the background and the menu items from the pictures and
// colours of the loaded style and falls back to a white page with plain texts without them.
//
// Ownership: the view creates its paint manager with new and deletes it through the virtual
// destructor. The paint manager keeps no pointer to the view; every call is told the view.
#pragma once

#include <windows.h>

#include "platform/cstring.h"
#include "platform/geometry.h"

class CDC;
class CFont;
class CQTKControl;
class CQTKImageManagerIcon;
class CQTKPaintManager;
class CQTKRibbonBackstageView;

class CQTKRibbonBackstagePaintManager
{
public:
    CQTKRibbonBackstagePaintManager();
    virtual ~CQTKRibbonBackstagePaintManager();
    CQTKRibbonBackstagePaintManager(const CQTKRibbonBackstagePaintManager&) = delete;
    CQTKRibbonBackstagePaintManager& operator=(const CQTKRibbonBackstagePaintManager&) = delete;

    // --- virtual operations, in slot order ---
    virtual void FillBackground(CDC* pDC, CQTKRibbonBackstageView* pView);
    virtual void DrawControl(CDC* pDC, CQTKRibbonBackstageView* pView, CQTKControl* pControl);
    // The control's keyboard tip in a box at its top-left corner, in the command-bar paint
    // manager's tip font and colours.
    virtual void DrawKeyboardTip(CDC* pDC, CQTKPaintManager* pPaintManager, CQTKControl* pControl);
    virtual int GetCommandHeight();
    virtual int GetTabHeight();
    virtual int GetCommandMargin();
    virtual int GetCommandGap();
    virtual int GetTabGap();
    virtual int GetTextIndent();
    virtual int GetIconGap();
    virtual int GetSeparatorHeight();

    // The box of a keyboard tip whose text measures textSize, with its top-left corner at
    // origin: at least 16 x 15, else the text with 3 pixels each side and 1 above and below.
    static CRect KeyboardTipRect(POINT origin, SIZE textSize);
    // One keyboard tip box: filled with back, framed in the button shadow colour, the text
    // centred in the info-text colour (grey text when disabled). The DC's font and modes are
    // restored.
    static void DrawKeyboardTipBox(CDC* pDC, POINT origin, const CString& text, CFont* pFont, COLORREF back,
                                   BOOL enabled);

    // --- fields, in declaration order (pixels at 96 dpi) ---
    int m_nCommandMargin = 6;
    int m_nCommandGap = 2;
    int m_nCommandHeight = 26;
    int m_nTabHeight = 37;
    int m_nTabGap = 1;
    int m_nTextIndent = 15;
    int m_nIconGap = 7;
    // 0: separators take no room in the menu.
    int m_nSeparatorHeight = 0;
};

// The image theme: "Backstage*" pictures and "BackstageMenuTextColor" of the style's "Ribbon"
// section.
class CQTKRibbonBackstageViewThemeResource : public CQTKRibbonBackstagePaintManager
{
public:
    CQTKRibbonBackstageViewThemeResource() = default;

    void FillBackground(CDC* pDC, CQTKRibbonBackstageView* pView) override;
    void DrawControl(CDC* pDC, CQTKRibbonBackstageView* pView, CQTKControl* pControl) override;

    // What a menu item looks like, gathered from the view, so that the drawing itself does not
    // depend on how the view tracks its states.
    struct ItemState
    {
        enum Kind { Command, Separator, Tab };
        Kind kind = Command;
        BOOL enabled = TRUE;
        BOOL active = FALSE;
        BOOL hot = FALSE;
        BOOL focused = FALSE;
    };
    // The text colour of an item: disabled colour 35 of the colour manager, white on the active
    // tab, else the style's menu text colour (0 keeps the DC's current colour, returned as -1).
    static COLORREF ItemTextColor(const ItemState& state);
    // The highlight picture part of an item, or -1 when none is drawn: commands 0 or 2 (disabled)
    // when hot or focused, tabs 3 (disabled), 1 (active) or 0 when hot, focused or active.
    static int HighlightPart(const ItemState& state);
    // The text rectangle of an item before its icon: commands move in by the text indent, tabs by
    // the text indent and the command margin.
    CRect ItemTextRect(const ItemState& state, const RECT& item);

    // A menu item ready to draw: its states, rectangle, caption, font and icon (null for none)
    // with the size the icon is drawn at.
    struct Item
    {
        ItemState state;
        CRect rect;
        CString caption;
        CFont* font = nullptr;
        CQTKImageManagerIcon* icon = nullptr;
        SIZE iconSize = {0, 0};
    };
    void DrawItem(CDC* pDC, const Item& item);
    // The white page, the top strip and the menu pane's background of a view.
    void FillViewBackground(CDC* pDC, const RECT& client, int menuWidth);

    // The drawn size of a command's icon: its own size, scaled only above 120 dpi (a vector icon
    // takes the small-icon size of the frame metrics).
    static SIZE CommandIconSize(CQTKImageManagerIcon* pIcon);
    // The drawn size of a tab's icon: a vector icon the small-icon size of the frame metrics, a
    // raster one its own size, scaled for the screen when the view's bars scale icons.
    static SIZE TabIconSize(CQTKImageManagerIcon* pIcon, BOOL dpiIconScaling);
    // "BackstageMenuTextColor" of the loaded style; 0 without one.
    static COLORREF MenuTextColor();
};
