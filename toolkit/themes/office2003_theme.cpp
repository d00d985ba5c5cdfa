/*
 * Paints the item rectangles of the gradient look and sets up its defaults. The constructor
 * replaces the message-bar and status-bar painters the base class made, switches off two icon
 * options and loads the warm hot, pressed and checked gradients. DrawRectangle handles a popped-up
 * item itself. It sends popup bars, positions outside top to floating, and everything drawn while
 * m_bSchemeColors is off to the flat look. For the rest it picks a shade and a border colour index
 * from the item's state and paints them through GradientWithBorder.
 */
#include "toolkit/themes/office2003_theme.h"

#include "toolkit/base/draw_helpers.h"
#include "toolkit/base/gradient_strips.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/themes/message_bar_paint_manager.h"
#include "toolkit/themes/status_bar_paint_manager.h"
#include "toolkit/themes/officexp_theme_state_table.h"

IMPLEMENT_DYNAMIC(CQTKCommandBarsOffice2003Theme, CQTKCommandBarsOfficeXPTheme)

namespace
{
using namespace QTKStateTable;

// Which gradient an item gets; SolidShade is a plain frame with fill index 51 instead of a
// gradient.
enum Shade { NoShade, HotShade, PressedShade, CheckedShade, SolidShade };

// One state pattern. border is a colour index for the ring, and -1 leaves the shade without one.
struct EnabledRow
{
    Match checked, selected, pressed;
    Shade shade;
    int border;
};

// An enabled item on a docked or floating bar while a fixed colour scheme is in force.
const EnabledRow kEnabledStates[] = {
    {Any, Any, TwoOrThree, PressedShade, 50},
    {Zero, Zero, Zero, NoShade, -1},
    {Zero, Zero, One, HotShade, 32},
    {Zero, NotZero, Zero, HotShade, 32},
    {Zero, NotZero, One, PressedShade, 50},
    {One, Zero, Zero, CheckedShade, 37},
    {Two, Zero, Zero, SolidShade, 50},
    {OneOrTwo, NotZero, ZeroOrOne, PressedShade, 50},
    {OneOrTwo, Zero, One, HotShade, 32},
};

// Compared with nBarType: items of popup bars keep the flat look's drawing.
const int kPopupBar = 2;
}  // namespace

// m_bSchemeColors starts at 0, so until it is set DrawRectangle passes every non-popped item to
// the flat look.
CQTKCommandBarsOffice2003Theme::CQTKCommandBarsOffice2003Theme()
    : m_bSchemeColors(0), m_bNoSeparatorHighlight(0), m_bNoGripperHighlight(0), m_nSeparatorInset(4)
{
    // The old painter is deleted before the pointer is overwritten, so the one the base class made
    // is not leaked.
    delete m_pMessageBarPaintManager;
    m_pMessageBarPaintManager = new CQTKMessageBarThemeOffice2003(this);
    delete m_pStatusBarPaintManager;
    m_pStatusBarPaintManager = new CQTKStatusBarThemeOffice2003(this);
    m_iconOptions.IconOptionA = FALSE;
    m_iconOptions.IconShadowOnHover = FALSE;
    m_grcChecked.SetBaseColors(RGB(255, 213, 140), RGB(255, 173, 85), 0.5f);
    m_grcPressed.SetBaseColors(RGB(254, 142, 75), RGB(255, 209, 139), 0.5f);
    m_grcHot.SetBaseColors(RGB(255, 244, 200), RGB(255, 212, 151), 0.5f);
    m_bThemedStatusBar = TRUE;
}

// The theme owns the bubble image list and releases its handle here.
CQTKCommandBarsOffice2003Theme::~CQTKCommandBarsOffice2003Theme()
{
    m_ilBubble.DeleteImageList();
}

int CQTKCommandBarsOffice2003Theme::BaseTheme()
{
    return 2;
}

// Paints nothing and returns FALSE for every control.
BOOL CQTKCommandBarsOffice2003Theme::DrawCustomControlBackground(CDC* /*pDC*/, CQTKControl* /*pControl*/)
{
    return FALSE;
}

// Dockable means the bar is not flat and at least one of the low four flag bits is set.
BOOL CQTKCommandBarsOffice2003Theme::IsDockableCommandBar(CQTKCommandBar* pBar)
{
    return !IsFlatCommandBar(pBar) && (pBar->GetFlags() & 0x0F) != 0;
}

// nSpare is ignored; the frame is the same rectangle the item state would get.
void CQTKCommandBarsOffice2003Theme::DrawControlImageFrame(CDC* pDC, CRect rc, BOOL bSelected, BOOL bPressed,
                                                           BOOL bEnabled, BOOL bChecked, BOOL bPopuped, int nBarType,
                                                           int nBarPosition, int /*nSpare*/)
{
    DrawRectangle(pDC, rc, bSelected, bPressed, bEnabled, bChecked, bPopuped, nBarType, nBarPosition);
}

void CQTKCommandBarsOffice2003Theme::GradientWithBorder(CDC* pDC, const CRect& rc,
                                                        const CQTKPaintManagerColorGradient& grc, int nBorder,
                                                        BOOL bHorizontal)
{
    // A hot button's face is painted on every mouse move: with a ring to draw, the ring's colour
    // fills the rectangle in one call and the gradient is painted inside it, the same pixels as
    // the gradient over the whole rectangle with four edges drawn over it.
    const COLORREF border = LookupColor(nBorder);
    // The fast path needs a real colour and a rectangle of at least 3 x 3 so that the inside is
    // not empty. For example, 10 x 4 leaves an 8 x 2 inside.
    if (border != COLORREF(-1) && rc.Width() > 2 && rc.Height() > 2) {
        const CRect inside(rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1);
        pDC->FillSolidRect(rc, border);
        if (FillGradientAreas(pDC->GetSafeHdc(), &rc, grc, bHorizontal, &inside, 1))
            return;
    }
    // The fallback runs for a 2-pixel-thin rectangle, for a missing colour, or when
    // FillGradientAreas fails after the ring colour was already filled; the gradient then covers
    // that fill.
    CQTKDrawHelpers::FillGradient(pDC, &rc, grc, bHorizontal);
    // A fill index of -1 draws only the frame, over the gradient.
    RectangleByIndex(pDC, rc, nBorder, -1);
}

void CQTKCommandBarsOffice2003Theme::DrawRectangle(CDC* pDC, CRect rc, BOOL bSelected, BOOL bPressed,
                                                   BOOL bEnabled, BOOL bChecked, BOOL bPopuped, int nBarType,
                                                   int nBarPosition)
{
    // A popped-up item wins over every other state. It is shaded top to bottom with border index
    // 43.
    if (bPopuped) {
        GradientWithBorder(pDC, rc, m_grcPopuped, 43, FALSE);
        return;
    }
    if (!m_bSchemeColors || nBarType == kPopupBar || nBarPosition < qtkBarTop || nBarPosition > qtkBarFloating) {
        // bPopuped goes down as FALSE because the popped case was handled above.
        CQTKCommandBarsOfficeXPTheme::DrawRectangle(pDC, rc, bSelected, bPressed, bEnabled, bChecked, FALSE, nBarType,
                                                    nBarPosition);
        return;
    }
    // Across a bar docked at a side the shading runs left to right.
    const BOOL horizontal = nBarPosition == qtkBarLeft || nBarPosition == qtkBarRight;
    Shade shade = NoShade;
    int border = -1;
    if (!bEnabled) {
        // Only the keyboard can rest on a disabled item.
        if (bSelected == 2 || bSelected == 3) {
            shade = bChecked ? PressedShade : HotShade;
            border = 50;
        } else if (bChecked) {
            shade = CheckedShade;
            border = 58;
        }
    } else if (const EnabledRow* row = Find(kEnabledStates, bChecked, bSelected, bPressed)) {
        shade = row->shade;
        border = row->border;
    }
    switch (shade) {
    case HotShade: GradientWithBorder(pDC, rc, m_grcHot, border, horizontal); break;
    case PressedShade: GradientWithBorder(pDC, rc, m_grcPressed, border, horizontal); break;
    case CheckedShade: GradientWithBorder(pDC, rc, m_grcChecked, border, horizontal); break;
    // For example, checked 2 with selected and pressed 0 reaches this case: a frame in index 50
    // filled with index 51.
    case SolidShade: RectangleByIndex(pDC, rc, border, 51); break;
    case NoShade: break;
    }
}
