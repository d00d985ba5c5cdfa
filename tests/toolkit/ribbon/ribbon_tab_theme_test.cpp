// The caption colour of a ribbon tab by the ribbon's state: minimised, tab popup open, keyboard
// focus, hot and disabled; and measuring never takes the composited road.
#include <gtest/gtest.h>

#include <vector>

#include "tests/common/blank_ribbon_paint_manager.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/ribbon/ribbon_bar.h"
#include "toolkit/ribbon/ribbon_control_tab.h"
#include "toolkit/ribbon/ribbon_tab.h"
#include "toolkit/ribbon/ribbon_tab_theme.h"
#include "toolkit/themes/paint_manager.h"

namespace
{
// The four colours differ only in red, so each expected value matches exactly one slot of the
// colour set.
const COLORREF kText = RGB(10, 0, 0);
const COLORREF kSelected = RGB(20, 0, 0);
const COLORREF kHot = RGB(30, 0, 0);
const COLORREF kDisabled = RGB(40, 0, 0);

// Builds a ribbon bar whose tab strip holds "Home" at index 0 and "Insert" at index 1, a colour
// set with each of its four text slots set to one of the constants, and a memory DC that receives
// the text colour.
class RibbonTabColorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureToolkitServices();
        m_pRibbon = new CQTKRibbonBar();
        m_pStrip = m_pRibbon->GetControlTab();
        for (const wchar_t* caption : {L"Home", L"Insert"}) {
            CQTKRibbonTab* pTab = new CQTKRibbonTab();
            pTab->m_strCaption = caption;
            pTab->m_pRibbonBar = m_pRibbon;
            pTab->m_pParent = m_pRibbon;
            // Each tab is appended at the current count, so the captions keep their list order as
            // indices 0 and 1.
            m_pStrip->InsertItemAt(m_pStrip->GetItemCount(), pTab);
        }
        m_colors.Text.SetStandardValue(kText);
        m_colors.TextSelected.SetStandardValue(kSelected);
        m_colors.TextHighlighted.SetStandardValue(kHot);
        m_colors.TextDisabled.SetStandardValue(kDisabled);
        m_hdc = ::CreateCompatibleDC(nullptr);
    }
    void TearDown() override
    {
        // Detaches any command bar a test left on the strip, so the strip keeps no address of a
        // test's local bar once that bar is gone.
        m_pStrip->SetCommandBar(nullptr);
        ::DeleteDC(m_hdc);
        m_pRibbon->InternalRelease();
    }

    CQTKRibbonBar* m_pRibbon = nullptr;
    CQTKRibbonControlTab* m_pStrip = nullptr;
    CQTKRibbonTabColorSet m_colors;
    HDC m_hdc = nullptr;
};

TEST_F(RibbonTabColorTest, TheCaptionColourFollowsTheRibbonsState)
{
    // Each row is one combination of states on either the selected tab or the other one; the table
    // shows that an open popup outranks hover ("minimised, popup open, hovering" gives kSelected)
    // and that disabled outranks every other state.
    const struct
    {
        const char* name;
        BOOL minimized;
        BOOL popupTracking;
        BOOL keyboardFocus;  // the strip is selected from the keyboard while its bar tracks
        BOOL hot;
        BOOL disabled;
        BOOL ofSelectedTab;
        COLORREF expected;
    } rows[] = {
        {"expanded, selected", FALSE, FALSE, FALSE, FALSE, FALSE, TRUE, kSelected},
        {"expanded, selected and hot", FALSE, FALSE, FALSE, TRUE, FALSE, TRUE, kSelected},
        {"expanded, other tab", FALSE, FALSE, FALSE, FALSE, FALSE, FALSE, kText},
        {"expanded, other tab hot", FALSE, FALSE, FALSE, TRUE, FALSE, FALSE, kHot},
        {"minimised, popup closed", TRUE, FALSE, FALSE, FALSE, FALSE, TRUE, kText},
        {"minimised, popup closed, hot", TRUE, FALSE, FALSE, TRUE, FALSE, TRUE, kHot},
        {"minimised, popup closed, keyboard focus", TRUE, FALSE, TRUE, FALSE, FALSE, TRUE, kHot},
        {"minimised, popup open", TRUE, TRUE, FALSE, FALSE, FALSE, TRUE, kSelected},
        {"minimised, popup open, hovering", TRUE, TRUE, FALSE, TRUE, FALSE, TRUE, kSelected},
        {"disabled", FALSE, FALSE, FALSE, TRUE, TRUE, TRUE, kDisabled},
        {"disabled in a minimised ribbon", TRUE, TRUE, FALSE, FALSE, TRUE, TRUE, kDisabled},
    };
    CQTKCommandBar popup;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Tab 0 is made selected in every row; when ofSelectedTab is FALSE, tab 1 is coloured, and
        // it is then never the selected tab.
        CQTKRibbonTab* pSelected = m_pStrip->ItemAt(0);
        CQTKRibbonTab* pItem = row.ofSelectedTab ? pSelected : m_pStrip->ItemAt(1);
        m_pStrip->m_pSelected = pSelected;
        m_pStrip->m_pHighlighted = row.hot ? pItem : nullptr;
        // Enabled is set back to TRUE at the end of each row, so a disabled row does not carry
        // over into the next one.
        pItem->m_bEnabled = !row.disabled;
        m_pRibbon->m_bMinimized = row.minimized;
        // An open tab popup is modelled by a command bar with TrackingMode 1 attached to the
        // strip; with no popup, no bar is attached.
        popup.TrackingMode = row.popupTracking ? 1 : 0;
        m_pStrip->SetCommandBar(row.popupTracking ? &popup : nullptr);
        m_pStrip->m_bFocused = row.keyboardFocus;
        // Keyboard focus takes three settings together: the strip's focus flag, its Selected value
        // of 2 and the ribbon's TrackingMode of 1.
        m_pStrip->Selected = row.keyboardFocus ? 2 : 0;
        m_pRibbon->TrackingMode = row.keyboardFocus ? 1 : 0;

        ::SetTextColor(m_hdc, RGB(255, 255, 255));
        EXPECT_EQ(row.expected, m_colors.SetItemTextColor(CDC::FromHandle(m_hdc), pItem));
        EXPECT_EQ(row.expected, ::GetTextColor(m_hdc));
        pItem->m_bEnabled = TRUE;
    }
    // The popup is local to this test, so the strip must drop it before the test returns.
    m_pStrip->SetCommandBar(nullptr);
    m_pRibbon->TrackingMode = 0;
}

TEST_F(RibbonTabColorTest, MeasuringACaptionOnlyMeasures)
{
    CQTKPaintManager* pOwner = CQTKPaintManager::CreateTheme(0);
    CQTKBlankRibbonPaintManager* pRibbonPaint = new CQTKBlankRibbonPaintManager(pOwner);
    CQTKRibbonTabTheme theme(pRibbonPaint);
    // A 200 x 40, 32-bit bitmap is selected into the memory DC so that GetPixel reads real pixels.
    HBITMAP hBitmap = ::CreateBitmap(200, 40, 1, 32, nullptr);
    HGDIOBJ hOld = ::SelectObject(m_hdc, hBitmap);
    RECT rcFill = {0, 0, 200, 40};
    ::FillRect(m_hdc, &rcFill, (HBRUSH)::GetStockObject(WHITE_BRUSH));
    ::SetTextColor(m_hdc, RGB(0, 0, 0));

    CRect rc(0, 0, 0, 0);
    // DT_CALCRECT with an empty rectangle should grow rc to the text's extent.
    theme.DrawItemText(CDC::FromHandle(m_hdc), m_pStrip, L"Home", &rc, DT_SINGLELINE | DT_CALCRECT);
    EXPECT_GT(rc.Width(), 0);
    EXPECT_GT(rc.Height(), 0);
    // Nothing was drawn: every pixel is still white.
    int dark = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x)
            dark += ::GetPixel(m_hdc, x, y) != RGB(255, 255, 255);
    EXPECT_EQ(0, dark);

    // Drawn for real, the same text leaves pixels.
    CRect rcDraw(0, 0, 200, 40);
    // dark is not reset: it was shown to be 0, so the next loop counts only the pixels this real
    // draw changed.
    theme.DrawItemText(CDC::FromHandle(m_hdc), m_pStrip, L"Home", &rcDraw, DT_SINGLELINE);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x)
            dark += ::GetPixel(m_hdc, x, y) != RGB(255, 255, 255);
    EXPECT_GT(dark, 0);

    ::SelectObject(m_hdc, hOld);
    ::DeleteObject(hBitmap);
    // The ribbon paint manager is released before the owner it was created over.
    pRibbonPaint->InternalRelease();
    pOwner->InternalRelease();
}
} // namespace
