// The ribbon's rows in the host frame under an uncomposited frame hook, in the image look with
// the fixture style: the caption row with the quick-access toolbar, the tab row, the groups, and
// the quick-access row below the ribbon, for an expanded and a minimised ribbon; and the caption
// row of a frame without the hook, maximised or not. Each rectangle
// is worked out by hand from the layout rules and the look's metrics, and read from the real
// ribbon after the frame laid it out; the pixels of the shot show what each edge means on screen.
//
// Three places that look off by a pixel or two are what the layout asks for:
// - The quick-access rectangle starts two pixels above the client. The caption rectangle reaches
//   four pixels up into the frame's top border, the quick-access rectangle starts two below it,
//   and an uncomposited hook moves it no further; the quick-access area is drawn from two pixels
//   below the rectangle's top, so its picture starts on the client's first row and spans the
//   caption row, and the buttons stand inside the row.
// - A minimised ribbon ends two pixels below its tab row: the tab strip's rectangle takes one
//   pixel more than the row (a selected tab joins what lies below it, and a tab's popup opens over
//   that pixel), and the two rows under the tab row carry the edge lines.
// - The quick-access row below a minimised ribbon starts on the tab strip's extra pixel, which is
//   the first pixel under the tab row.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ribbon_theme_fixture.h"
#include "tests/common/desktop_input.h"
#include "tests/common/screen_shots.h"
#include "tests/toolkit/ribbon/host/ribbon_host.h"
#include "toolkit/base/buffer_dc.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/commandbars/control_button.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/ribbon/ribbon_bar.h"
#include "toolkit/ribbon/ribbon_control_tab.h"
#include "toolkit/ribbon/ribbon_controls.h"
#include "toolkit/ribbon/ribbon_group.h"
#include "toolkit/ribbon/ribbon_groups.h"
#include "toolkit/ribbon/ribbon_system_button.h"
#include "toolkit/ribbon/ribbon_tab.h"
#include "toolkit/ribbon/ribbon_theme_resource.h"
#include "toolkit/themes/paint_manager.h"

namespace
{
using ribbon_fixture::Part;

// The fixture style's colours read by the look.
const COLORREF kRibbonFace = RGB(201, 203, 205);
const COLORREF kEdgeShadow = RGB(101, 103, 105);
const COLORREF kEdgeHighlight = RGB(251, 253, 251);

int H(int n)
{
    return DpiScaleHorizontal(n);
}
int V(int n)
{
    return DpiScaleVertical(n);
}

std::string Text(const RECT& rc)
{
    return "(" + std::to_string(rc.left) + ", " + std::to_string(rc.top) + ", " + std::to_string(rc.right) + ", " +
           std::to_string(rc.bottom) + ")";
}

// One arrangement of the ribbon in the host.
struct Arrangement
{
    const char* name;
    const wchar_t* shot;
    bool minimised;
    bool quickAccessBelow;
    bool roundSystemButton;
    // A frame without the frame hook (the ribbon draws its own caption bar), and maximised.
    bool withoutFrameHook = false;
    bool maximised = false;
};

// One pixel row of the ribbon's client area (from x left to right) that must show a colour.
struct RowProbe
{
    std::string label;
    int y;
    int left;
    int right;
    COLORREF colour;
};

// The ribbon in the host frame, laid out in an arrangement, and its shot.
class HostedRibbon
{
public:
    explicit HostedRibbon(const Arrangement& arrangement) : m_host(6)
    {
        m_host.UseRibbonPaintManager(new CQTKRibbonThemeResource(m_host.m_host.m_pPaintManager));
        m_created = m_host.Create(CRect(40, 40, 840, 500), !arrangement.withoutFrameHook);
        if (!m_created)
            return;
        if (arrangement.maximised)
            ::ShowWindow(m_host.FrameHwnd(), SW_MAXIMIZE);
        m_pRibbon = m_host.Ribbon();
        ::SetWindowTextW(m_host.FrameHwnd(), L"Ribbon rows");
        m_pTab = ribbon_host::AddTab(m_pRibbon, L"Home");
        ribbon_host::AddTab(m_pRibbon, L"Insert");
        CQTKRibbonGroup* pGroup = ribbon_host::AddGroup(m_pTab, L"Clipboard");
        CQTKControlButton source;
        source.Id = 1000;
        source.Caption = L"Paste";
        pGroup->InsertCopyAt(&source, -1);
        m_pSave = new CQTKControlButton();
        m_pSave->Caption = L"Save";
        m_pRibbon->GetQuickAccessControls()->InsertWithId(m_pSave, 2000);
        if (arrangement.roundSystemButton) {
            m_pSystemButton = new CQTKRibbonControlSystemButton();
            m_pRibbon->GetControls()->InsertWithId(m_pSystemButton, 5100, L"", 0);
            m_pRibbon->m_pSystemButton = m_pSystemButton;
        }
        m_pRibbon->GetControlTab()->CQTKTabManager::SetSelectedItem(m_pTab);
        m_pRibbon->ShowTabGroups(m_pTab);
        m_pRibbon->m_bShowQuickAccessBelow = arrangement.quickAccessBelow;
        if (arrangement.minimised)
            m_pRibbon->SetRibbonMinimized(TRUE);
        m_host.Relayout();
        desktop_input::PumpFor(50);
    }

    bool created() const { return m_created; }
    CQTKRibbonBar* ribbon() const { return m_pRibbon; }
    CQTKRibbonTab* tab() const { return m_pTab; }
    CQTKControl* save() const { return m_pSave; }
    CQTKControl* systemButton() const { return m_pSystemButton; }
    CQTKRibbonThemeResource* look() const
    {
        return static_cast<CQTKRibbonThemeResource*>(m_host.m_host.m_pPaintManager->m_pRibbonPaintManager);
    }
    CRect client() const
    {
        CRect rc;
        ::GetClientRect(m_pRibbon->GetSafeHwnd(), &rc);
        return rc;
    }
    HWND frame() const { return m_host.FrameHwnd(); }
    // A row of the ribbon's client area in a shot of the frame.
    RECT InShot(const screen_shots::Shot& shot, int y, int left, int right) const
    {
        POINT origin = {0, 0};
        ::ClientToScreen(m_pRibbon->GetSafeHwnd(), &origin);
        const int dx = origin.x - shot.window.left;
        const int dy = origin.y - shot.window.top;
        return RECT{left + dx, y + dy, right + dx, y + dy + 1};
    }

private:
    ribbon_host::RibbonHost m_host;
    bool m_created = false;
    CQTKRibbonBar* m_pRibbon = nullptr;
    CQTKRibbonTab* m_pTab = nullptr;
    CQTKControl* m_pSave = nullptr;
    CQTKControl* m_pSystemButton = nullptr;
};

class RibbonHostRows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureToolkitServices();
        ResourceImagesInstance()->SetIni(L"RIBBON_STYLE_INI");
        desktop_input::SendMouseMove(POINT{1000, 700});
        desktop_input::PumpFor(20);
    }
    void TearDown() override { ResourceImagesInstance()->SetIni(L"NO_RIBBON_STYLE_INI"); }
};

TEST_F(RibbonHostRows, TheRowsUnderAnUncompositedFrameHookAreWhereTheLayoutPutsThem)
{
    const Arrangement arrangements[] = {
        {"expanded, quick access above, round system button", L"expanded", false, false, true},
        {"minimised, quick access above", L"minimised", true, false, false},
        {"expanded, quick access below", L"expanded_below", false, true, false},
        {"minimised, quick access below", L"minimised_below", true, true, false},
    };
    for (const Arrangement& arrangement : arrangements) {
        SCOPED_TRACE(arrangement.name);
        HostedRibbon hosted(arrangement);
        ASSERT_TRUE(hosted.created());
        CQTKRibbonBar* pRibbon = hosted.ribbon();
        ASSERT_NE(nullptr, pRibbon->FrameHook());
        ASSERT_FALSE(pRibbon->IsFrameHookEnabled()) << "the host's frame is not composited";
        ASSERT_EQ(arrangement.minimised, !!pRibbon->IsRibbonMinimized());

        // The look's metrics and the measured quick-access row are what the rows are made of.
        CQTKRibbonThemeResource* pLook = hosted.look();
        ASSERT_NE(nullptr, pLook);
        const CRect client = hosted.client();
        const int width = client.Width();
        const int tabs = pLook->TabsHeightBase;
        const int groups =
            arrangement.minimised ? 0 : pLook->GroupCaptionHeight + V(10) + 3 * pLook->GetControlRowHeight();
        const int quick = pRibbon->m_nQuickAccessHeight;
        {
            // The quick-access row: the bar's button height or the tallest quick-access control
            // in the bar's font, whichever is higher, and the extra height.
            CQTKPaintManager* pPaintManager = pRibbon->ResolvePaintManager();
            ASSERT_NE(nullptr, pPaintManager);
            CQTKMeasureDC dc(pRibbon->GetSafeHwnd(),
                             static_cast<HFONT>(pPaintManager->GetCommandBarFont(pRibbon)->m_hObject));
            const int tallest = std::max<int>(pRibbon->GetButtonSize().cy, hosted.save()->MeasureSize(dc.get()).cy);
            EXPECT_EQ(tallest + pRibbon->m_nQuickAccessExtraHeight, quick);
        }
        // The look's caption: the system's caption height, three pixels less without the
        // quick-access toolbar above; an uncomposited hook keeps the whole quick-access row in it.
        const int systemCaption = ::GetSystemMetrics(SM_CYCAPTION);
        const int caption = arrangement.quickAccessBelow ? systemCaption - V(3) : std::max(systemCaption, quick);
        const int tabRowBottom = caption + tabs;
        const int groupsBottom = tabRowBottom + groups;
        const int height = groupsBottom + (arrangement.quickAccessBelow ? V(1) + quick : 0) +
                           (arrangement.minimised && !arrangement.quickAccessBelow ? V(2) : 0);
        const int systemWidth = arrangement.roundSystemButton ? quick + tabs - H(3)
                                                              : H(10) + ::GetSystemMetrics(SM_CXSMICON);
        const CRect quickAccess = pRibbon->m_rcQuickAccess;

        struct RectRow
        {
            const char* label;
            CRect actual;
            CRect expected;
        };
        std::vector<RectRow> rows = {
            {"client", client, CRect(0, 0, width, height)},
            {"caption", pRibbon->m_rcCaption, CRect(-H(4), -V(4), width + H(4), caption)},
            {"groups", pRibbon->m_rcGroups, CRect(0, tabRowBottom, width, groupsBottom)},
            // The tab strip's rectangle: the tab row and one pixel more.
            {"tabs (top and bottom)", CRect(0, pRibbon->m_rcTabs.top, 0, pRibbon->m_rcTabs.bottom),
             CRect(0, caption, 0, tabRowBottom + V(1))},
        };
        if (arrangement.quickAccessBelow)
            rows.push_back({"quick access below", quickAccess, CRect(0, groupsBottom, width, groupsBottom + quick)});
        else
            rows.push_back({"quick access above (left, top and bottom)",
                            CRect(quickAccess.left, quickAccess.top, 0, quickAccess.bottom),
                            CRect(H(3) + systemWidth, -V(2), 0, quick - V(2))});
        if (hosted.systemButton())
            rows.push_back({"round system button", hosted.systemButton()->GetRect(),
                            CRect(0, -V(1), systemWidth, systemWidth - V(2))});
        for (const RectRow& row : rows)
            EXPECT_TRUE(::EqualRect(&row.expected, &row.actual))
                << row.label << ": wanted " << Text(row.expected) << ", got " << Text(row.actual);

        // Every quick-access button stands inside its row, which is inside the client area.
        const CRect visibleRow = arrangement.quickAccessBelow ? quickAccess : CRect(0, 0, width, caption);
        for (CQTKControl* pControl : {hosted.save(), static_cast<CQTKControl*>(pRibbon->m_pQuickAccessCustomize)}) {
            ASSERT_TRUE(pControl->IsVisible());
            const CRect rc = pControl->GetRect();
            EXPECT_TRUE(rc.top >= visibleRow.top && rc.bottom <= visibleRow.bottom)
                << "quick-access control " << pControl->GetID() << " at " << Text(rc) << " outside the row "
                << Text(visibleRow);
        }

        const screen_shots::Shot shot = screen_shots::capture(hosted.frame());
        ASSERT_FALSE(shot.empty());
        ribbon_host::SaveCheckedShot(shot, L"host_rows", arrangement.shot);

        // What the edges show, across the right half of the ribbon (no tab or control there),
        // or, for the quick-access area, between the system button and the area's right end.
        const int mid = width / 2, end = width - H(10);
        std::vector<RowProbe> probes;
        if (arrangement.roundSystemButton) {
            // The area picture starts two pixels below the rectangle: on the client's first row,
            // and it spans the caption row.
            const int areaTop = quickAccess.top + V(2);
            EXPECT_EQ(0, areaTop);
            const int left = hosted.systemButton()->GetRect().right, right = quickAccess.right;
            probes.push_back({"quick-access area, first row", areaTop, left, right, Part(L"RIBBONQUICKACCESSAREA", 0)});
            probes.push_back({"quick-access area, last row", areaTop + quick - 1, left, right,
                              Part(L"RIBBONQUICKACCESSAREA", 0)});
        }
        probes.push_back({"tab row, last row", tabRowBottom - 1, mid, end, kRibbonFace});
        if (arrangement.quickAccessBelow) {
            probes.push_back({"quick-access row, first row", groupsBottom, mid, end, Part(L"RIBBONQUICKACCESSFRAME", 0)});
            probes.push_back({"quick-access row, last row", groupsBottom + quick - 1, mid, end,
                              Part(L"RIBBONQUICKACCESSFRAME", 0)});
            probes.push_back({"under the quick-access row", height - 1, mid, end, kRibbonFace});
        } else if (arrangement.minimised) {
            probes.push_back({"edge shadow under the tab row", tabRowBottom, mid, end, kEdgeShadow});
            probes.push_back({"edge highlight on the last row", height - 1, mid, end, kEdgeHighlight});
        }
        if (!arrangement.minimised) {
            probes.push_back({"groups area, first row", tabRowBottom, mid, end, Part(L"RIBBONGROUPS", 0)});
            probes.push_back({"groups area, last row", groupsBottom - 1, mid, end, Part(L"RIBBONGROUPS", 0)});
            // The selected tab's picture takes the tab strip's extra pixel: the groups' first row.
            const CRect rcTab = hosted.tab()->GetRect();
            probes.push_back({"selected tab over the groups' first row", tabRowBottom, rcTab.left + H(6),
                              rcTab.right - H(6), Part(L"RIBBONTAB", 3)});
        }
        for (const RowProbe& probe : probes) {
            SCOPED_TRACE(probe.label + " at y " + std::to_string(probe.y));
            const RECT area = hosted.InShot(shot, probe.y, probe.left, probe.right);
            EXPECT_GE(screen_shots::share(shot, area, probe.colour, 2), 0.9)
                << "wanted " << screen_shots::hex(probe.colour) << ", mostly "
                << screen_shots::hex(screen_shots::dominant(shot, area));
        }
    }
}
} // namespace

// Without a frame hook the ribbon draws its own caption bar in its client area, and the layout
// moves the quick-access row up by the row's extra height (half of it when the frame is
// maximised). In a frame that is not maximised the whole move would lift the buttons above the
// ribbon's first row, where the window cuts them off; the row is moved only as far as keeps its
// buttons on the client. Each rectangle is worked out by hand and read from the real ribbon, and
// the customise button's picture is checked from its rounded top row to its last row.
TEST_F(RibbonHostRows, WithoutAFrameHookTheQuickAccessButtonsStartOnTheClient)
{
    struct Case
    {
        Arrangement arrangement;
        // Whether the move alone would have put a button above the client's first row.
        bool rowLifted;
    };
    const Case cases[] = {
        {{"without frame hook, not maximised", L"unhooked", false, false, false, true, false}, true},
        {{"without frame hook, maximised", L"unhooked_maximised", false, false, false, true, true}, false},
    };
    for (const Case& c : cases) {
        const Arrangement& arrangement = c.arrangement;
        SCOPED_TRACE(arrangement.name);
        HostedRibbon hosted(arrangement);
        ASSERT_TRUE(hosted.created());
        CQTKRibbonBar* pRibbon = hosted.ribbon();
        ASSERT_EQ(nullptr, pRibbon->FrameHook());
        ASSERT_TRUE(pRibbon->m_bCaptionBarShown) << "the ribbon draws its own caption bar";
        ASSERT_EQ(arrangement.maximised, !!::IsZoomed(hosted.frame()));

        CQTKRibbonThemeResource* pLook = hosted.look();
        ASSERT_NE(nullptr, pLook);
        CQTKControl* pCustomise = pRibbon->m_pQuickAccessCustomize;
        ASSERT_TRUE(pCustomise->IsVisible());
        ASSERT_TRUE(hosted.save()->IsVisible());
        const CRect client = hosted.client();
        const int width = client.Width();
        const int quick = pRibbon->m_nQuickAccessHeight;
        const int extra = pRibbon->m_nQuickAccessExtraHeight;
        ASSERT_GT(extra, 0);
        int saveHeight = 0, customiseHeight = 0;
        {
            CQTKPaintManager* pPaintManager = pRibbon->ResolvePaintManager();
            ASSERT_NE(nullptr, pPaintManager);
            CQTKMeasureDC dc(pRibbon->GetSafeHwnd(),
                             static_cast<HFONT>(pPaintManager->GetCommandBarFont(pRibbon)->m_hObject));
            saveHeight = hosted.save()->MeasureSize(dc.get()).cy;
            customiseHeight = pCustomise->MeasureSize(dc.get()).cy;
        }

        // The caption: the system's caption height, or the quick-access row less its extra height
        // when that is higher (without a hook the extra height is not the caption's).
        const int caption = std::max(::GetSystemMetrics(SM_CYCAPTION), quick - extra);
        // The row as placed before the move: from two pixels under the caption rectangle's top.
        const int rowHeight = quick - H(2) + V(2);
        const int movedTop = -V(2) - (arrangement.maximised ? extra / 2 : extra);
        // Each button centred in the row, a plain control two pixels lower.
        const int saveOffset = (V(1) + rowHeight - saveHeight) / 2 + V(2);
        const int customiseOffset = (V(1) + rowHeight - customiseHeight) / 2;
        const int rise = -(movedTop + std::min(saveOffset, customiseOffset));
        EXPECT_EQ(c.rowLifted, rise > 0) << "the move alone puts the highest button at " << -rise;
        const int top = movedTop + std::max(0, rise);

        const CRect quickAccess = pRibbon->m_rcQuickAccess;
        const CRect save = hosted.save()->GetRect();
        const CRect customise = pCustomise->GetRect();
        struct RectRow
        {
            const char* label;
            CRect actual;
            CRect expected;
        };
        const RectRow rows[] = {
            {"caption", pRibbon->m_rcCaption, CRect(-H(4), -V(4), width + H(4), caption)},
            {"tabs (top)", CRect(0, pRibbon->m_rcTabs.top, 0, 0), CRect(0, caption, 0, 0)},
            {"quick access (left, top and bottom)", CRect(quickAccess.left, quickAccess.top, 0, quickAccess.bottom),
             CRect(H(3) + H(10) + ::GetSystemMetrics(SM_CXSMICON), top, 0, top + rowHeight)},
            {"save (top and bottom)", CRect(0, save.top, 0, save.bottom),
             CRect(0, top + saveOffset, 0, top + saveOffset + saveHeight)},
            {"customise (top and bottom)", CRect(0, customise.top, 0, customise.bottom),
             CRect(0, top + customiseOffset, 0, top + customiseOffset + customiseHeight)},
        };
        for (const RectRow& row : rows)
            EXPECT_TRUE(::EqualRect(&row.expected, &row.actual))
                << row.label << ": wanted " << Text(row.expected) << ", got " << Text(row.actual);
        for (CQTKControl* pControl : {hosted.save(), pCustomise}) {
            const CRect rc = pControl->GetRect();
            EXPECT_TRUE(rc.top >= 0 && rc.bottom <= caption)
                << "quick-access control " << pControl->GetID() << " at " << Text(rc) << " outside the caption row "
                << Text(CRect(0, 0, width, caption));
            EXPECT_TRUE(pControl->RowRect.top == quickAccess.top && pControl->RowRect.bottom == quickAccess.bottom)
                << "control " << pControl->GetID() << " reports the row " << Text(pControl->RowRect);
        }

        // The screen copy of a maximised frame comes out black on the test bed (its window reaches
        // past the screen's edges), so the pixels come from the ribbon's own drawing of its client
        // area, which cuts off what lies above the first row just as the window does.
        if (!arrangement.maximised) {
            const screen_shots::Shot frameShot = screen_shots::capture(hosted.frame());
            ASSERT_FALSE(frameShot.empty());
            ribbon_host::SaveCheckedShot(frameShot, L"host_rows", arrangement.shot);
        }
        const screen_shots::Shot shot = ribbon_host::DrawBarClient(pRibbon, ribbon_fixture::kBackground);
        ASSERT_EQ(width, shot.width);
        ribbon_host::SaveCheckedShot(shot, L"host_rows", std::wstring(arrangement.shot) + L"_client");
        const auto row = [](int y, int left, int right) { return RECT{left, y, right, y + 1}; };

        // The customise button's picture has rounded (keyed) corners: on its first row only the
        // middle is the button's face, the corners show the caption behind; its last row is face.
        const COLORREF face = Part(L"RIBBONQUICKACCESSBUTTON", 0);
        const int inner = H(2);
        const int firstY = top + customiseOffset, lastY = firstY + customiseHeight - 1;
        ASSERT_GE(firstY, 0);
        const RECT firstRow = row(firstY, customise.left + inner, customise.right - inner);
        const RECT corners[] = {row(firstY, customise.left, customise.left + inner),
                                row(firstY, customise.right - inner, customise.right)};
        const RECT lastRow = row(lastY, customise.left + inner, customise.right - inner);
        EXPECT_GE(screen_shots::share(shot, firstRow, face, 2), 0.9)
            << "the customise button's first row, " << firstY << ": mostly "
            << screen_shots::hex(screen_shots::dominant(shot, firstRow));
        for (const RECT& corner : corners)
            EXPECT_EQ(0.0, screen_shots::share(shot, corner, face, 2))
                << "a rounded corner of the customise button's first row shows the face: its top is cut off";
        EXPECT_GE(screen_shots::share(shot, lastRow, face, 2), 0.9)
            << "the customise button's last row, " << lastY << ": mostly "
            << screen_shots::hex(screen_shots::dominant(shot, lastRow));
    }
}
