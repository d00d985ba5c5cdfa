// The group pictures of the image ribbon theme that depend on the group's tab, on whether it is the
// hot group and on what the style holds: a group on a contextual tab, hot or not, the button of a
// collapsed group with the backdrop a small icon gets, and the background of the popup that shows
// a collapsed group, with the pictures each falls back to. Everything here draws into memory canvases.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>

#include "ribbon_theme_fixture.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/ribbon/ribbon_bar.h"
#include "toolkit/ribbon/ribbon_group.h"
#include "toolkit/ribbon/ribbon_groups.h"
#include "toolkit/ribbon/ribbon_tab.h"

using namespace ribbon_fixture;

namespace
{
const COLORREF kRibbonFace = RGB(201, 203, 205);

// ---- A group on a contextual tab --------------------------------------------------------------

TEST(RibbonThemeResourceContextGroups, AContextualGroupTakesItsColoursWholePictureOrTheSharedPair)
{
    const struct
    {
        const char* what;
        const wchar_t* ini;
        int color;
        COLORREF client, caption;
    } rows[] = {
        {"plain tab: client and caption pictures", L"RIBBON_STYLE_INI", 0, Part(L"RIBBONGROUPCLIENT", 0),
         Part(L"RIBBONGROUPCAPTION", 0)},
        {"blue tab: its own picture over the whole group", L"RIBBON_STYLE_INI", 1,
         Part(L"CONTEXTTABBLUEGROUPCLIENT", 0), Part(L"CONTEXTTABBLUEGROUPCLIENT", 0)},
        {"green tab, no picture of its own: the shared pair", L"RIBBON_STYLE_INI", 3,
         Part(L"CONTEXTTABGROUPCLIENT", 0), Part(L"CONTEXTTABGROUPCAPTION", 0)},
        // Outside 1 to 7 the name has no colour part: it is the shared client picture itself.
        {"a colour outside the seven", L"RIBBON_STYLE_INI", 9, Part(L"CONTEXTTABGROUPCLIENT", 0),
         Part(L"CONTEXTTABGROUPCLIENT", 0)},
        {"shared pair without its caption picture: the client covers the group", L"RIBBON_FALLBACK_INI", 3,
         Part(L"CONTEXTTABGROUPCLIENT", 0), Part(L"CONTEXTTABGROUPCLIENT", 0)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ThemeWithStyle theme(row.ini);
        GroupOnTab holder(row.color);
        CQTKRibbonGroup* pGroup = holder.group();
        pGroup->m_rcGroup.SetRect(10, 5, 110, 95);
        const int captionTop = 95 - theme->GroupCaptionHeight;
        DibCanvas canvas(140, 100, kBackground);
        theme->DrawGroup(CDC::FromHandle(canvas.dc()), pGroup);
        EXPECT_EQ(row.client, canvas.At(30, 20));
        EXPECT_EQ(row.client, canvas.At(10, captionTop - 1)) << "the client's last row";
        // Sampled at the caption strip's left end, clear of the caption text.
        EXPECT_EQ(row.caption, canvas.At(11, captionTop));
        EXPECT_EQ(row.caption, canvas.At(11, 94));
        EXPECT_EQ(kBackground, canvas.At(9, 50)) << "nothing left of the group";
    }
}

// The ribbon's hot group takes part 1 of each picture it is drawn with, on any tab; a group that is
// not the hot one keeps part 0 while another is hot.
TEST(RibbonThemeResourceContextGroups, TheHotGroupTakesPartOneOfItsClientAndCaptionPictures)
{
    const struct
    {
        const char* what;
        const wchar_t* ini;
        int color;
        const wchar_t* client;
        const wchar_t* caption;
    } pictures[] = {
        {"plain tab", L"RIBBON_STYLE_INI", 0, L"RIBBONGROUPCLIENT", L"RIBBONGROUPCAPTION"},
        {"blue tab: its own whole-group picture", L"RIBBON_STYLE_INI", 1, L"CONTEXTTABBLUEGROUPCLIENT",
         L"CONTEXTTABBLUEGROUPCLIENT"},
        {"green tab: the shared pair", L"RIBBON_STYLE_INI", 3, L"CONTEXTTABGROUPCLIENT", L"CONTEXTTABGROUPCAPTION"},
        {"green tab, the shared client alone", L"RIBBON_FALLBACK_INI", 3, L"CONTEXTTABGROUPCLIENT",
         L"CONTEXTTABGROUPCLIENT"},
    };
    const struct
    {
        const char* what;
        bool thisGroup;   // this group is the ribbon's hot group
        bool otherGroup;  // another group is
        int part;
    } states[] = {
        {"no hot group", false, false, 0},
        {"this group hot", true, false, 1},
        {"another group hot", false, true, 0},
    };
    CQTKRibbonBar* pRibbon = new CQTKRibbonBar();
    CQTKRibbonGroup* pOther = new CQTKRibbonGroup();
    for (const auto& picture : pictures) {
        ThemeWithStyle theme(picture.ini);
        for (const auto& state : states) {
            SCOPED_TRACE(std::string(picture.what) + ", " + state.what);
            GroupOnTab holder(picture.color);
            CQTKRibbonGroup* pGroup = holder.group();
            pGroup->m_rcGroup.SetRect(10, 5, 110, 95);
            pGroup->m_pRibbonBar = pRibbon;
            pRibbon->m_pHighlightedGroup = state.thisGroup ? pGroup : state.otherGroup ? pOther : nullptr;
            DibCanvas canvas(140, 100, kBackground);
            theme->DrawGroup(CDC::FromHandle(canvas.dc()), pGroup);
            pRibbon->m_pHighlightedGroup = nullptr;
            pGroup->m_pRibbonBar = nullptr;
            const int captionTop = 95 - theme->GroupCaptionHeight;
            EXPECT_EQ(Part(picture.client, state.part), canvas.At(30, 20));
            EXPECT_EQ(Part(picture.caption, state.part), canvas.At(11, captionTop + 1));
        }
    }
    pOther->InternalRelease();
    pRibbon->InternalRelease();
}

// ---- The button of a collapsed group ------------------------------------------------------------

// A solid square icon without alpha, for the image manager to hold.
HICON MakeSquareIcon(int nSize, COLORREF color)
{
    HDC screen = ::GetDC(nullptr);
    HBITMAP hColor = ::CreateCompatibleBitmap(screen, nSize, nSize);
    ::ReleaseDC(nullptr, screen);
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ hOld = ::SelectObject(dc, hColor);
    HBRUSH hBrush = ::CreateSolidBrush(color);
    const RECT rc = {0, 0, nSize, nSize};
    ::FillRect(dc, &rc, hBrush);
    ::DeleteObject(hBrush);
    ::SelectObject(dc, hOld);
    ::DeleteDC(dc);
    HBITMAP hMask = ::CreateBitmap(nSize, nSize, 1, 1, nullptr);
    ICONINFO ii = {TRUE, 0, 0, hMask, hColor};
    HICON hIcon = ::CreateIconIndirect(&ii);
    ::DeleteObject(hColor);
    ::DeleteObject(hMask);
    return hIcon;
}

// The collapsed group's button, showing the icon it is given.
class IconControl : public StateControl
{
public:
    CQTKImageManagerIcon* GetImage(int) override { return m_pIcon; }
    CQTKImageManagerIcon* m_pIcon = nullptr;
};

const COLORREF kIconColor = RGB(30, 200, 90);

class CollapsedGroupButton : public ::testing::Test
{
protected:
    CollapsedGroupButton() : m_theme(L"RIBBON_STYLE_INI") {}
    void SetUp() override
    {
        for (int nSize : {16, 19, 20, 24}) {
            HICON hIcon = MakeSquareIcon(nSize, kIconColor);
            ASSERT_NE(nullptr, hIcon);
            // The handle owns the icon; the image manager keeps a copy.
            CQTKImageManagerImageHandle handle(hIcon, FALSE);
            ASSERT_TRUE(m_images.SetIcon(handle, 100 + nSize, nSize, nSize, 0));
        }
        m_theme.owner()->m_bAutoIconSize = FALSE;
    }
    CQTKImageManagerIcon* Icon(int nSize) const { return m_images.GetImage(100 + nSize, nSize); }

    ThemeWithStyle m_theme;
    CQTKImageManager m_images;
    // 44 x 66, as wide and as high as the button of a collapsed group measures here.
    const CRect m_rcButton{10, 10, 54, 76};
};

TEST_F(CollapsedGroupButton, AnIconNarrowerThanTwentyPixelsSitsOnABackdropAWiderOneDoesNot)
{
    const struct
    {
        const char* what;
        int icon;      // the picture's size
        BOOL autoSize; // the owner sizes icons itself (to its large size)
        BOOL scaling;  // icons are scaled to the size asked for (the process-wide default here)
        BOOL backdrop;
    } rows[] = {
        {"16 pixels", 16, FALSE, FALSE, TRUE},
        {"19 pixels", 19, FALSE, FALSE, TRUE},
        {"20 pixels", 20, FALSE, FALSE, FALSE},
        {"24 pixels", 24, FALSE, FALSE, FALSE},
        {"16 pixels drawn at the owner's large size", 16, TRUE, TRUE, FALSE},
        // Without icon scaling a picture that fits keeps its own size, whatever size is asked.
        {"16 pixels, the owner's large size asked, not scaled", 16, TRUE, FALSE, TRUE},
    };
    const COLORREF button = Part(L"RIBBONGROUPBUTTON", 0), backdrop = Part(L"RIBBONGROUPBUTTONICON", 0);
    // Gives the process-wide default back however the test ends.
    struct ScalingRestore
    {
        BOOL saved = DpiScaler::GetDefaultDpiIconScaling();
        ~ScalingRestore() { DpiScaler::SetDefaultDpiIconScaling(saved); }
    } restore;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        m_theme.owner()->m_bAutoIconSize = row.autoSize;
        DpiScaler::SetDefaultDpiIconScaling(row.scaling);
        GroupOnTab holder(0);
        IconControl* pControl = new IconControl();
        ControlHolder release(pControl);
        pControl->Rect = m_rcButton;
        pControl->RibbonGroup = holder.group();
        pControl->m_pIcon = Icon(row.icon);
        ASSERT_NE(nullptr, pControl->m_pIcon);
        DibCanvas canvas(80, 90, kBackground);
        m_theme->DrawGroupPopupButton(CDC::FromHandle(canvas.dc()), pControl, TRUE);
        pControl->RibbonGroup = nullptr;

        // The drawn icon size: the picture's own, or the owner's large size.
        const bool large = row.autoSize && row.scaling;
        const int s = large ? m_theme.owner()->DefaultIconSize(TRUE).cx : row.icon;
        ASSERT_GE(s, large ? 20 : row.icon);
        // The backdrop would be the picture (24 square) grown to 5 pixels round the icon,
        // centred, 2 pixels below the top.
        const int b = std::max(24, s + 10);
        const int bx = m_rcButton.left + (m_rcButton.Width() - b) / 2, by = m_rcButton.top + 2;
        EXPECT_EQ(row.backdrop ? backdrop : button, canvas.At(bx + 1, by + 1));
        EXPECT_EQ(button, canvas.At(bx - 1, by + 1)) << "left of where a backdrop starts";
        if (row.backdrop) {
            EXPECT_EQ(backdrop, canvas.At(bx + b - 1, by + b - 1)) << "the backdrop's last pixel";
            EXPECT_EQ(button, canvas.At(bx + b, by + b)) << "past the backdrop";
        }
        // The icon: centred in the backdrop, or centred across and 4 pixels below the top.
        const int ix = row.backdrop ? bx + (b - s) / 2 : m_rcButton.left + (m_rcButton.Width() - s) / 2;
        const int iy = row.backdrop ? by + (b - s) / 2 : m_rcButton.top + 4;
        EXPECT_EQ(kIconColor, canvas.At(ix, iy)) << "the icon's first pixel";
        EXPECT_EQ(kIconColor, canvas.At(ix + s - 1, iy + s - 1)) << "the icon's last pixel";
        EXPECT_NE(kIconColor, canvas.At(ix - 1, iy)) << "left of the icon";
        EXPECT_NE(kIconColor, canvas.At(ix, iy - 1)) << "above the icon";
    }
}

TEST_F(CollapsedGroupButton, TheButtonTakesThePictureOfItsTabsColourAndThePartOfItsState)
{
    const struct
    {
        const char* what;
        int color;
        int selected;
        BOOL popupOpen;
        COLORREF expected;
    } rows[] = {
        {"plain tab", 0, 0, FALSE, Part(L"RIBBONGROUPBUTTON", 0)},
        {"highlighted", 0, 1, FALSE, Part(L"RIBBONGROUPBUTTON", 1)},
        {"popup open", 0, 1, TRUE, Part(L"RIBBONGROUPBUTTON", 2)},
        {"blue tab", 1, 0, FALSE, Part(L"CONTEXTTABBLUEGROUPBUTTON", 0)},
        {"blue tab, popup open", 1, 0, TRUE, Part(L"CONTEXTTABBLUEGROUPBUTTON", 2)},
        // No fallback for a contextual button: a colour without its picture leaves it bare.
        {"green tab, which the style lacks", 3, 0, FALSE, kBackground},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        GroupOnTab holder(row.color);
        IconControl* pControl = new IconControl();
        ControlHolder release(pControl);
        pControl->Rect = m_rcButton;
        pControl->RibbonGroup = holder.group();
        pControl->Selected = row.selected;
        pControl->m_bPopupOpen = row.popupOpen;
        DibCanvas canvas(80, 90, kBackground);
        m_theme->DrawGroupPopupButton(CDC::FromHandle(canvas.dc()), pControl, TRUE);
        pControl->RibbonGroup = nullptr;
        EXPECT_EQ(row.expected, canvas.At(m_rcButton.left + 1, m_rcButton.top + 1));
        EXPECT_EQ(row.expected, canvas.At(m_rcButton.right - 2, m_rcButton.top + 30));
        EXPECT_EQ(kBackground, canvas.At(m_rcButton.right, m_rcButton.top + 30));
    }
}

TEST_F(CollapsedGroupButton, MeasuringDrawsNothingAndGivesThreeRowsHighAtLeast42Wide)
{
    GroupOnTab holder(0);
    IconControl* pControl = new IconControl();
    ControlHolder release(pControl);
    pControl->Rect = m_rcButton;
    pControl->RibbonGroup = holder.group();
    pControl->m_pIcon = Icon(16);
    DibCanvas canvas(80, 90, kBackground);
    const CSize size = m_theme->DrawGroupPopupButton(CDC::FromHandle(canvas.dc()), pControl, FALSE);
    pControl->RibbonGroup = nullptr;
    EXPECT_EQ(3 * m_theme->GetControlRowHeight(), size.cy);
    EXPECT_GE(size.cx, 42);
    for (int y = 0; y < 90; y += 2)
        for (int x = 0; x < 80; x += 2)
            ASSERT_EQ(kBackground, canvas.At(x, y)) << x << "," << y;
}

// The caption of a collapsed group's button sits in two text lines just above the caption strip,
// in the control text colour; the strip itself shows nothing but the button. A taller strip
// lifts the caption with it.
TEST_F(CollapsedGroupButton, TheCaptionSitsInTwoLinesJustAboveTheCaptionStripWhichShowsOnlyTheButton)
{
    const COLORREF button = Part(L"RIBBONGROUPBUTTON", 0);
    const int nStyleStrip = m_theme->GroupCaptionHeight;
    ASSERT_GT(nStyleStrip, 0);
    const struct
    {
        const char* what;
        int strip;
    } rows[] = {
        {"the style's caption strip", nStyleStrip},
        {"a strip 8 pixels taller", nStyleStrip + 8},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        m_theme->GroupCaptionHeight = row.strip;
        GroupOnTab holder(0);
        IconControl* pControl = new IconControl();
        ControlHolder release(pControl);
        pControl->Rect = m_rcButton;
        pControl->RibbonGroup = holder.group();
        pControl->Caption = L"Styles";
        DibCanvas canvas(80, 90, kBackground);
        CDC* pDC = CDC::FromHandle(canvas.dc());
        m_theme->DrawGroupPopupButton(pDC, pControl, TRUE);
        ::GdiFlush();
        const COLORREF text = m_theme.owner()->GetControlTextColor(pControl);
        ASSERT_NE(button, text);
        CFont* pOld = pDC->SelectObject(m_theme.owner()->GetControlFont(pControl));
        TEXTMETRICW tm = {};
        ::GetTextMetricsW(canvas.dc(), &tm);
        pDC->SelectObject(pOld);
        pControl->RibbonGroup = nullptr;

        const int nTextBottom = m_rcButton.bottom - row.strip - 2;
        const int nTextTop = nTextBottom - 2 * tm.tmHeight;
        ASSERT_GT(nTextTop, m_rcButton.top);
        // Everything on the button that is not the button's picture is the caption.
        CRect drawn(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
        int nInTextColour = 0;
        for (int y = m_rcButton.top; y < m_rcButton.bottom; ++y)
            for (int x = m_rcButton.left; x < m_rcButton.right; ++x) {
                const COLORREF c = canvas.At(x, y);
                if (c == button)
                    continue;
                drawn.left = std::min<int>(drawn.left, x);
                drawn.top = std::min<int>(drawn.top, y);
                drawn.right = std::max<int>(drawn.right, x + 1);
                drawn.bottom = std::max<int>(drawn.bottom, y + 1);
                nInTextColour += c == text;
            }
        ASSERT_LT(drawn.left, drawn.right) << "no caption drawn";
        EXPECT_GT(nInTextColour, 0) << "the caption is in the control text colour";
        EXPECT_GE(drawn.top, nTextTop) << "the caption starts two lines above its bottom";
        EXPECT_LE(drawn.bottom, nTextBottom) << "the caption strip shows only the button";
        EXPECT_GT(drawn.bottom, nTextBottom - tm.tmHeight) << "the second line holds the drop-down glyph";
    }
    m_theme->GroupCaptionHeight = nStyleStrip;
}

// ---- The popup of a collapsed group -------------------------------------------------------------

TEST(RibbonThemeResourceGroupPopup, ThePopupTakesItsBackgroundOrFallsBackToTheGroupsAreaGrownByThree)
{
    const struct
    {
        const char* what;
        const wchar_t* ini;
        int color;
        COLORREF inside;  // just inside the group's rectangle
        COLORREF grown;   // 2 pixels outside it
    } rows[] = {
        {"plain tab", L"RIBBON_STYLE_INI", 0, Part(L"RIBBONGROUPPOPUPBACKGROUND", 0), kBackground},
        {"blue tab, a narrow picture of its own", L"RIBBON_STYLE_INI", 1,
         Part(L"CONTEXTTABBLUEGROUPPOPUPBACKGROUND", 0), kBackground},
        {"green tab: its groups area", L"RIBBON_STYLE_INI", 3, Part(L"CONTEXTTABGREENCLIENT", 0),
         Part(L"CONTEXTTABGREENCLIENT", 0)},
        {"plain tab without a popup picture: the groups area", L"RIBBON_FALLBACK_INI", 0, Part(L"RIBBONGROUPS", 0),
         Part(L"RIBBONGROUPS", 0)},
        {"yellow tab, neither picture: the ribbon face only", L"RIBBON_STYLE_INI", 2, kRibbonFace, kBackground},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ThemeWithStyle theme(row.ini);
        GroupOnTab holder(row.color);
        holder.group()->m_rcGroup.SetRect(20, 20, 120, 100);
        DibCanvas canvas(140, 120, kBackground);
        theme->FillGroupPopupToolBar(CDC::FromHandle(canvas.dc()), holder.group(), nullptr);
        EXPECT_EQ(row.inside, canvas.At(20, 20));
        EXPECT_EQ(row.inside, canvas.At(119, 99));
        EXPECT_EQ(row.grown, canvas.At(18, 18));
        EXPECT_EQ(row.grown, canvas.At(121, 101));
        EXPECT_EQ(kBackground, canvas.At(16, 16)) << "never more than 3 pixels round the group";
    }
}
}  // namespace
