// The tab row shows its mnemonic underlines only while the ribbon shows keyboard cues: the ribbon
// tells its tab paint manager before it draws the tabs, read from the manager's cue state and the
// option that hides cues in the ribbon.
#include <gtest/gtest.h>

#include <vector>

#include "tests/common/blank_ribbon_paint_manager.h"
#include "tests/common/desktop_input.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/ribbon/host/ribbon_host.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/ribbon/ribbon_bar.h"
#include "toolkit/ribbon/ribbon_control_tab.h"
#include "toolkit/ribbon/ribbon_tab.h"
#include "toolkit/ribbon/ribbon_tab_theme.h"
#include "toolkit/tabs_frames/tab_paint_manager.h"

namespace
{
// The ribbon's tab appearance, noting each caption it is asked to draw.
class RecordingTabTheme : public CQTKRibbonTabTheme
{
public:
    struct Call
    {
        CString text;
        UINT format;
    };
    using CQTKRibbonTabTheme::CQTKRibbonTabTheme;
    void DrawItemText(CDC* pDC, CQTKTabManager* pTabManager, const CString& strText, LPRECT lpRect,
                      UINT nFormat) override
    {
        if (!(nFormat & DT_CALCRECT))
            m_calls.push_back({strText, nFormat});
        CQTKRibbonTabTheme::DrawItemText(pDC, pTabManager, strText, lpRect, nFormat);
    }
    std::vector<Call> m_calls;
};

class RibbonTabRowCuesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pLook = new CQTKBlankRibbonPaintManager(m_host.m_host.m_pPaintManager);
        m_host.UseRibbonPaintManager(m_pLook);
        ASSERT_TRUE(m_host.Create(CRect(20, 20, 820, 520)));
        m_pRibbon = m_host.Ribbon();
        ribbon_host::AddTab(m_pRibbon, L"&Home");
        ribbon_host::AddTab(m_pRibbon, L"&Insert");
        CQTKRibbonControlTab* pStrip = m_pRibbon->GetControlTab();
        pStrip->CQTKTabManager::SetSelectedItem(pStrip->ItemAt(0));
        m_host.Relayout();
        desktop_input::PumpFor(30);

        CQTKTabPaintManager* pTabPaintManager = m_pLook->GetTabPaintManager();
        m_pRecorder = new RecordingTabTheme(m_pLook);
        pTabPaintManager->SetAppearanceSet(m_pRecorder);
        pTabPaintManager->SetColorSet(new CQTKRibbonTabColorSet());
    }
    void TearDown() override
    {
        if (CommandBarsOptions* pOptions = m_host.Manager().GetCommandBarsOptions())
            pOptions->HideRibbonKeyboardCues = FALSE;
        m_host.Manager().ShowKeyboardCues(FALSE);
    }

    // The captions the tab row hands to its appearance in one drawing of the ribbon.
    std::vector<RecordingTabTheme::Call> DrawTabRow()
    {
        m_pRecorder->m_calls.clear();
        CRect client;
        m_pRibbon->GetClientRect(&client);
        DibCanvas canvas(client.Width(), client.Height());
        m_pRibbon->DrawCommandBar(CDC::FromHandle(canvas.dc()), client);
        return m_pRecorder->m_calls;
    }

    ribbon_host::RibbonHost m_host{6};
    CQTKBlankRibbonPaintManager* m_pLook = nullptr;
    CQTKRibbonBar* m_pRibbon = nullptr;
    RecordingTabTheme* m_pRecorder = nullptr;
};

TEST_F(RibbonTabRowCuesTest, MnemonicUnderlinesFollowTheRibbonsKeyboardCues)
{
    const struct
    {
        const char* name;
        BOOL cuesShown;
        BOOL optionHidesCues;
        // Whether the captions reach the appearance with their markers and with DrawText's
        // prefix processing on (the mnemonic underlined).
        BOOL underlined;
    } rows[] = {
        {"cues shown", TRUE, FALSE, TRUE},
        {"cues not shown", FALSE, FALSE, FALSE},
        {"cues shown, hidden in the ribbon by option", TRUE, TRUE, FALSE},
        {"cues shown again", TRUE, FALSE, TRUE},
    };
    CommandBarsOptions* pOptions = m_host.Manager().GetCommandBarsOptions();
    ASSERT_NE(nullptr, pOptions);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        m_host.Manager().ShowKeyboardCues(row.cuesShown);
        pOptions->HideRibbonKeyboardCues = row.optionHidesCues;
        ASSERT_EQ(!row.cuesShown || row.optionHidesCues, !m_pRibbon->IsKeyboardCuesVisible());

        // The selected tab is drawn last: the captions are looked up, not taken in order.
        const std::vector<RecordingTabTheme::Call> calls = DrawTabRow();
        ASSERT_EQ(2u, calls.size());
        for (const wchar_t* caption : {L"&Home", L"&Insert"}) {
            const CString expected = row.underlined ? CString(caption) : CString(caption + 1);
            int found = 0;
            for (const RecordingTabTheme::Call& call : calls)
                if (call.text == expected) {
                    ++found;
                    EXPECT_EQ(row.underlined, (call.format & DT_NOPREFIX) == 0) << (LPCWSTR)expected;
                }
            EXPECT_EQ(1, found) << (LPCWSTR)expected;
        }
    }
}
} // namespace
