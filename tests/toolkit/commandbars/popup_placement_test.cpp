/*
 * Checks where popups are placed and which way they open. A table of cases runs through
 * QTKCalcPopupRect on two faked monitors, a probe records the relayout call a wrapping menu needs,
 * a second table runs through QTKCalcPopupDirection, and a real toolbar feeds
 * QTKPopupDirectionInputOf and QTKPopupExclusionOf. The fixture swaps the three MonitorApi
 * function pointers for fakes in SetUp and puts the saved ones back in TearDown, so each placement
 * test sees only these two monitors.
 */
#include "toolkit/commandbars/popup_placement.h"

#include <gtest/gtest.h>

#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/module_handles.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/control.h"
#include "toolkit/commandbars/controls.h"
#include "tests/toolkit/commandbars/host/bar_test_host.h"
#include "tests/toolkit/base/toolkit_test_support.h"

namespace
{
// Two monitors side by side. The left one has a 40 px task bar at its bottom; the right one's
// work area is the whole monitor. The popup layer sees them only through MonitorApi.
const RECT LeftMonitor = {0, 0, 1024, 768};
// The left work area ends 40 px above the monitor's bottom; the right monitor uses RightMonitor as
// both monitor and work area.
const RECT LeftWork = {0, 0, 1024, 728};
const RECT RightMonitor = {1024, 0, 2048, 768};
// The handles are never dereferenced; FakeGetMonitorInfo only compares them.
HMONITOR const LeftHandle = reinterpret_cast<HMONITOR>(0x1001);
HMONITOR const RightHandle = reinterpret_cast<HMONITOR>(0x1002);

// Any point maps to one of the two monitors, even one left of 0 or right of 2048; the flags are
// ignored. For example, x = 1023 is left and x = 1024 is right.
HMONITOR WINAPI FakeMonitorFromPoint(POINT pt, DWORD)
{
    return pt.x >= 1024 ? RightHandle : LeftHandle;
}

HMONITOR WINAPI FakeMonitorFromRect(LPCRECT rc, DWORD)
{
    // The rectangle's horizontal midpoint picks the monitor: a rectangle from 1000 to 1100 has
    // midpoint 1050 and lands on the right one.
    return (rc->left + rc->right) / 2 >= 1024 ? RightHandle : LeftHandle;
}

// A handle other than the two returns FALSE and leaves info unwritten.
BOOL WINAPI FakeGetMonitorInfo(HMONITOR monitor, LPMONITORINFO info)
{
    if (monitor == LeftHandle) {
        info->rcMonitor = LeftMonitor;
        info->rcWork = LeftWork;
    } else if (monitor == RightHandle) {
        info->rcMonitor = RightMonitor;
        info->rcWork = RightMonitor;
    } else {
        return FALSE;
    }
    // Only the left monitor is marked primary.
    info->dwFlags = monitor == LeftHandle ? MONITORINFOF_PRIMARY : 0;
    return TRUE;
}

class PopupPlacement : public ::testing::Test
{
protected:
    // The real pointers are saved before the fakes go in, so TearDown can restore them.
    void SetUp() override
    {
        EnsureToolkitServices();
        MonitorApi* api = MonitorApiInstance();
        m_fromPoint = api->m_monitorFromPoint;
        m_fromRect = api->m_monitorFromRect;
        m_info = api->m_getMonitorInfo;
        api->m_monitorFromPoint = FakeMonitorFromPoint;
        api->m_monitorFromRect = FakeMonitorFromRect;
        api->m_getMonitorInfo = FakeGetMonitorInfo;
        // The expected rectangles below are written for a 96-dpi screen.
        ASSERT_EQ(DpiScalerInstance()->ScaleVertical(5), 5);
    }
    void TearDown() override
    {
        MonitorApi* api = MonitorApiInstance();
        api->m_monitorFromPoint = m_fromPoint;
        api->m_monitorFromRect = m_fromRect;
        api->m_getMonitorInfo = m_info;
    }

private:
    // Saved API pointers, null until SetUp fills them.
    HMONITOR(WINAPI* m_fromPoint)(POINT, DWORD) = nullptr;
    HMONITOR(WINAPI* m_fromRect)(LPCRECT, DWORD) = nullptr;
    BOOL(WINAPI* m_info)(HMONITOR, LPMONITORINFO) = nullptr;
};

// The fields up to cy are inputs; the last three are the rectangle, the popup flags and the
// scrolling state expected after the call.
struct PlacementRow
{
    const char* name;
    int flags;
    RECT exclude;
    int maxHeight;
    BOOL wrapPopups;
    int barType;
    int x, y, cx, cy;
    RECT expected;
    int expectedFlags;
    BOOL expectedScrolling;
};

// Short names keep the table rows on a line or two.
const int Drop = qtkPopupDropDown;
const int Left = qtkPopupLeft;
const int Bottom = qtkPopupBottomAlign;

// Left monitor's usable bottom is 728 - 5 = 723; its half height 361.
const PlacementRow Rows[] = {
    {"drop-down that fits opens below", Drop, {100, 300, 150, 320}, 0, FALSE, 2, 100, 320, 200, 300,
     {100, 320, 300, 620}, Drop, FALSE},
    {"fits neither way, upper half: below, shortened, scrolling", Drop, {100, 300, 150, 320}, 0, FALSE, 2,
     100, 320, 200, 600, {100, 320, 300, 723}, Drop, TRUE},
    {"fits neither way, lower half: above, shortened, scrolling", Drop, {100, 500, 150, 520}, 0, FALSE, 2,
     100, 520, 200, 600, {100, 0, 300, 500}, Drop, TRUE},
    {"fits neither way with wrapping: sideways at the bottom", Drop, {100, 300, 150, 320}, 0, TRUE, 2,
     100, 320, 200, 600, {150, 123, 350, 723}, 0, FALSE},
    {"shortened toolbar popup does not scroll", Drop, {100, 300, 150, 320}, 0, FALSE, 1, 100, 320, 200, 600,
     {100, 320, 300, 723}, Drop, FALSE},
    {"drop-down that fits above opens above", Drop, {100, 500, 150, 520}, 0, FALSE, 2, 100, 520, 200, 205,
     {100, 295, 300, 500}, Drop, FALSE},
    {"ending at the margin still fits", Drop, {100, 500, 150, 520}, 0, FALSE, 2, 100, 520, 200, 203,
     {100, 520, 300, 723}, Drop, FALSE},
    {"context menu with flag 4 opens upward", Bottom, {0, 0, 0, 0}, 0, FALSE, 2, 300, 400, 150, 200,
     {300, 200, 450, 400}, Bottom, FALSE},
    {"context menu without flag 4 opens downward", 0, {0, 0, 0, 0}, 0, FALSE, 2, 300, 400, 150, 200,
     {300, 400, 450, 600}, 0, FALSE},
    {"context menu below the work area moves up by its height", 0, {0, 0, 0, 0}, 0, FALSE, 2, 1500, 765, 150, 200,
     {1500, 565, 1650, 765}, 0, FALSE},
    {"context menu low in the upper half goes to the bottom", 0, {0, 0, 0, 0}, 0, FALSE, 2, 300, 300, 150, 500,
     {300, 223, 450, 723}, 0, FALSE},
    {"point over the task bar uses the whole monitor", Bottom, {0, 0, 0, 0}, 0, FALSE, 2, 300, 740, 150, 200,
     {300, 540, 450, 740}, Bottom, FALSE},
    {"exclusion on the task bar uses the whole monitor", 0, {100, 735, 150, 760}, 0, FALSE, 2, 150, 735, 100, 20,
     {150, 735, 250, 755}, 0, FALSE},
    {"side popup too low moves up", 0, {600, 600, 800, 620}, 0, FALSE, 2, 800, 600, 200, 300,
     {800, 423, 1000, 723}, 0, FALSE},
    {"submenu too wide for the right edge opens leftward", 0, {800, 100, 1000, 120}, 0, FALSE, 2, 1000, 100, 200, 300,
     {600, 100, 800, 400}, Left, FALSE},
    {"leftward submenu opens leftward", Left, {500, 100, 700, 120}, 0, FALSE, 2, 700, 100, 200, 300,
     {300, 100, 500, 400}, Left, FALSE},
    {"leftward submenu hitting the left edge flips back", Left, {20, 100, 220, 120}, 0, FALSE, 2, 220, 100, 200, 300,
     {220, 100, 420, 400}, 0, FALSE},
    {"drop-down at the right edge of the second monitor aligns right", Drop, {1950, 0, 2000, 20}, 0, FALSE, 2,
     1950, 20, 200, 100, {1848, 20, 2048, 120}, Drop | Left, FALSE},
    {"right-aligned drop-down", Drop | Left, {400, 0, 450, 20}, 0, FALSE, 2, 400, 20, 200, 100,
     {250, 20, 450, 120}, Drop | Left, FALSE},
    {"right-aligned drop-down at the left edge keeps to the edge", Drop | Left, {10, 0, 60, 20}, 0, FALSE, 2,
     10, 20, 200, 100, {0, 20, 200, 120}, Drop, FALSE},
    {"leftward point popup at the left edge flips", Left, {0, 0, 0, 0}, 0, FALSE, 2, 50, 100, 200, 100,
     {0, 100, 200, 200}, 0, FALSE},
    {"point popup past the right edge opens left of the point", 0, {0, 0, 0, 0}, 0, FALSE, 2, 1000, 100, 200, 100,
     {824, 100, 1024, 200}, 0, FALSE},
    {"maximum height below the height scrolls though it fits", Drop, {100, 0, 150, 20}, 150, FALSE, 2, 100, 20, 200, 300,
     {100, 20, 300, 170}, Drop, TRUE},
};

// Gives gtest the row's name to print for a parameter instead of its raw bytes.
void PrintTo(const PlacementRow& row, std::ostream* os)
{
    *os << row.name;
}

// Joins the monitor fixture with the parameter so each row runs with the fakes in place.
class PopupPlacementTable : public PopupPlacement, public ::testing::WithParamInterface<PlacementRow>
{
};

TEST_P(PopupPlacementTable, PlacesOnTheWorkArea)
{
    const PlacementRow& row = GetParam();
    QTK_POPUP_PLACEMENT placement;
    placement.nPopupFlags = row.flags;
    placement.rcExclude = row.exclude;
    placement.nMaxHeight = row.maxHeight;
    placement.bWrapPopups = row.wrapPopups;
    placement.nBarType = row.barType;
    // All rows are placed as popups of a popup-positioned bar.
    placement.nBarPosition = qtkBarPopup;
    // The side exclusion is the same rectangle as the exclusion, so sideways placement starts
    // beside the parent item.
    placement.bHasSideExclude = TRUE;
    placement.rcSideExclude = row.exclude;
    // bScrolling starts as the opposite of the expected value, so a call that never writes it
    // fails the last check.
    placement.bScrolling = !row.expectedScrolling;

    // In the first row, for example, the popup starts at 100,320 and is 200 by 300, so it ends at
    // 620, above the usable bottom of 723, and keeps its size below the exclusion.
    const CRect rc = QTKCalcPopupRect(placement, row.x, row.y, row.cx, row.cy);
    EXPECT_EQ(rc, CRect(row.expected)) << row.name << ": got " << rc.left << "," << rc.top << "," << rc.right
                                       << "," << rc.bottom;
    EXPECT_EQ(placement.nPopupFlags, row.expectedFlags) << row.name;
    EXPECT_EQ(placement.bScrolling, row.expectedScrolling) << row.name;
}

// Each row becomes a test case of its own.
INSTANTIATE_TEST_SUITE_P(Cases, PopupPlacementTable, ::testing::ValuesIn(Rows));

// length stays -1 unless the relayout callback ran; size is what the callback hands back.
struct RelayoutProbe
{
    int length = -1;
    CSize size;
};

// Matches the pfnRelayout shape: it records the length asked for and returns the probe's canned
// size.
CSize RecordRelayout(void* context, int nLength)
{
    auto* probe = static_cast<RelayoutProbe*>(context);
    probe->length = nLength;
    return probe->size;
}

TEST_F(PopupPlacement, WrappingMenuTallerThanTheScreenIsReLaidOutToItsHeight)
{
    RelayoutProbe probe;
    probe.size = CSize(400, 700);
    QTK_POPUP_PLACEMENT placement;
    placement.nPopupFlags = qtkPopupDropDown;
    placement.rcExclude = CRect(100, 300, 150, 320);
    placement.bWrapPopups = TRUE;
    placement.bHasSideExclude = TRUE;
    placement.rcSideExclude = CRect(90, 290, 160, 330);   // the theme's vertical adjustment
    placement.pfnRelayout = RecordRelayout;
    placement.pRelayoutContext = &probe;

    // The 800 px menu is taller than the 723 px usable height, so the callback is asked for 723
    // and returns 400 by 700. The popup then goes sideways: left at the side exclusion's right
    // edge, 160, top at 0, so 160,0,560,700, with the side exclusion taking over as the exclusion
    // and the popup flags cleared.
    const CRect rc = QTKCalcPopupRect(placement, 100, 320, 200, 800);
    EXPECT_EQ(probe.length, 723);
    EXPECT_EQ(rc, CRect(160, 0, 560, 700));
    EXPECT_EQ(placement.rcExclude, CRect(90, 290, 160, 330));
    EXPECT_EQ(placement.nPopupFlags, 0);
    EXPECT_FALSE(placement.bScrolling);

    // A bar that already wrapped is not laid out again.
    probe.length = -1;
    // The first call rewrote rcExclude and the flags, so they are set back. The callback, its
    // context and the side exclusion stay as they were.
    placement.nPopupFlags = qtkPopupDropDown;
    placement.rcExclude = CRect(100, 300, 150, 320);
    placement.bWrapPopups = FALSE;
    placement.bWrapped = TRUE;
    // With wrapping off and the bar already wrapped, the callback is skipped and the popup keeps
    // its requested 200 by 800, still placed sideways at 160,0.
    const CRect kept = QTKCalcPopupRect(placement, 100, 320, 200, 800);
    EXPECT_EQ(probe.length, -1);
    EXPECT_EQ(kept, CRect(160, 0, 360, 800));
}

// One direction case: the inputs and the popup flags, adjust and vertical state expected back.
struct DirectionRow
{
    const char* name;
    QTK_POPUP_DIRECTION_INPUT input;
    int expectedFlags;
    BOOL expectedAdjust;
    BOOL expectedVertical;
};

// The arguments follow the field order of QTK_POPUP_DIRECTION_INPUT; the table rows rely on that
// order.
QTK_POPUP_DIRECTION_INPUT Direction(DWORD controlFlags, int controlType, BOOL rtl, DWORD barFlags, int barType,
                                    int position, BOOL isPopupBar, int barPopupFlags)
{
    QTK_POPUP_DIRECTION_INPUT input;
    input.dwControlFlags = controlFlags;
    input.nControlType = controlType;
    input.bRightToLeft = rtl;
    input.dwBarFlags = barFlags;
    input.nBarType = barType;
    input.nBarPosition = position;
    input.bBarIsPopupBar = isPopupBar;
    input.nBarPopupFlags = barPopupFlags;
    return input;
}

TEST(PopupDirection, FollowsTheParentBar)
{
    // Bar types 0, 1 and 2 are passed as plain numbers; each row's last three values are the
    // expected flags, adjust and vertical.
    const DirectionRow rows[] = {
        {"menu bar item drops down", Direction(0, qtkControlPopup, FALSE, 0, 0, qtkBarTop, FALSE, 0), Drop, TRUE, FALSE},
        {"right-to-left menu bar item drops down right-aligned", Direction(0, qtkControlPopup, TRUE, 0, 0, qtkBarTop, FALSE, 0),
         Drop | Left, TRUE, FALSE},
        {"bottom toolbar drops down", Direction(0, qtkControlPopup, FALSE, 0, 1, qtkBarBottom, FALSE, 0), Drop, TRUE, FALSE},
        {"right-docked bar opens leftward", Direction(0, qtkControlPopup, FALSE, 0, 1, qtkBarRight, FALSE, 0), Left, TRUE, TRUE},
        {"left-docked bar opens to the right", Direction(0, qtkControlPopup, FALSE, 0, 1, qtkBarLeft, FALSE, 0), 0, TRUE, TRUE},
        {"left-opening control on a left-docked bar", Direction(qtkFlagLeftPopup, qtkControlPopup, FALSE, 0, 1,
                                                                qtkBarLeft, FALSE, 0), Left, TRUE, TRUE},
        {"submenu opens to the right", Direction(0, qtkControlPopup, FALSE, 0, 2, qtkBarPopup, TRUE, 0), 0, TRUE, TRUE},
        {"submenu of a leftward submenu opens leftward", Direction(0, qtkControlPopup, FALSE, 0, 2, qtkBarPopup, TRUE, Left), Left,
         TRUE, TRUE},
        {"drop-down parent alone does not make it leftward", Direction(0, qtkControlPopup, FALSE, 0, 2, qtkBarPopup, TRUE, Drop), 0,
         TRUE, TRUE},
        {"floating popup-type bar behaves as a popup", Direction(0, qtkControlPopup, FALSE, 0, 2, qtkBarFloating, TRUE, Left), Left,
         TRUE, TRUE},
        {"floating toolbar drops down", Direction(0, qtkControlPopup, FALSE, 0, 1, qtkBarFloating, FALSE, Left), Drop, TRUE, FALSE},
        {"group layout popup drops down", Direction(0, qtkControlPopup, FALSE, QTK_BAR_FLAG_GROUP_LAYOUT, 2, qtkBarPopup, TRUE, 0),
         Drop, TRUE, TRUE},
        {"right-to-left group layout popup drops down right-aligned",
         Direction(0, qtkControlPopup, TRUE, QTK_BAR_FLAG_GROUP_LAYOUT, 2, qtkBarPopup, TRUE, 0), Drop | Left, TRUE, TRUE},
        {"combo box on a toolbar drops down unadjusted", Direction(0, qtkControlComboBox, FALSE, 0, 1, qtkBarLeft, FALSE, 0), Drop, FALSE,
         FALSE},
        {"combo box in a menu is adjusted", Direction(0, qtkControlComboBox, FALSE, 0, 2, qtkBarPopup, TRUE, 0), 0, TRUE, TRUE},
    };
    // All rows run in one test; each failure is tagged with the row's name.
    for (const DirectionRow& row : rows) {
        const QTK_POPUP_DIRECTION result = QTKCalcPopupDirection(row.input);
        EXPECT_EQ(result.nPopupFlags, row.expectedFlags) << row.name;
        EXPECT_EQ(result.bAdjust, row.expectedAdjust) << row.name;
        EXPECT_EQ(result.bVertical, row.expectedVertical) << row.name;
    }
}

TEST(PopupExclusion, ReadsTheParentControlAndItsBarOnTheScreen)
{
    bar_host::HostOwner owner;
    ASSERT_TRUE(owner.CreateOwner(40, 40));
    bar_host::BarHolder bar;
    ASSERT_TRUE(bar->CreateChild(&owner, CRect(0, 0, 400, 40)));
    CQTKPaintManager::SetTheme(0);
    // Plain buttons stand in for the popup and combo-box controls: only their type, flags and
    // rectangle are read.
    CQTKControl* popup = bar->GetControls()->Add(qtkControlButton, 100);
    CQTKControl* combo = bar->GetControls()->Add(qtkControlButton, 101);
    ASSERT_TRUE(popup && combo);
    // The bar is laid out while the controls are still buttons, so their rectangles exist before
    // type, position and flags change.
    bar->LayOutAsToolbar(400);
    popup->Type = qtkControlPopup;
    combo->Type = qtkControlComboBox;
    // A right-docked position, which the input read below must report.
    bar->Position = qtkBarRight;
    popup->SetFlags(qtkFlagLeftPopup);

    // qtkPopupLeft is passed as the parent popup flags, to show they are dropped when the bar is
    // no popup bar.
    const QTK_POPUP_DIRECTION_INPUT input = QTKPopupDirectionInputOf(popup, FALSE, qtkPopupLeft);
    EXPECT_EQ(input.dwControlFlags, (DWORD)qtkFlagLeftPopup);
    EXPECT_EQ(input.nControlType, (int)qtkControlPopup);
    EXPECT_EQ(input.nBarType, (int)qtkBarTypeNormal);
    EXPECT_EQ(input.nBarPosition, (int)qtkBarRight);
    // A toolbar is no popup bar: the flags passed for a popup parent are not taken.
    EXPECT_FALSE(input.bBarIsPopupBar);
    EXPECT_EQ(input.nBarPopupFlags, 0);

    // The control rectangles are in the bar's client coordinates; the bar's screen origin turns
    // them into screen coordinates.
    POINT origin = {0, 0};
    ::ClientToScreen(bar->GetSafeHwnd(), &origin);
    // A zero offset would let a rectangle left in client coordinates pass as a screen one.
    ASSERT_NE(origin.x, 0);
    CRect rc = popup->GetRect();
    ASSERT_FALSE(rc.IsRectEmpty());
    rc.OffsetRect(origin.x, origin.y);

    // The theme widens a toolbar control by a pixel on the open sides.
    EXPECT_EQ(QTKPopupExclusionOf(popup, FALSE, FALSE), rc);
    // With the second argument TRUE and the third FALSE the rectangle grows one pixel left and
    // right; with both TRUE it grows one pixel up and down instead.
    EXPECT_EQ(QTKPopupExclusionOf(popup, TRUE, FALSE), CRect(rc.left - 1, rc.top, rc.right + 1, rc.bottom));
    EXPECT_EQ(QTKPopupExclusionOf(popup, TRUE, TRUE), CRect(rc.left, rc.top - 1, rc.right, rc.bottom + 1));
    CRect comboRect = combo->GetRect();
    comboRect.OffsetRect(origin.x, origin.y);
    // The combo box is not widened even with the second argument TRUE.
    EXPECT_EQ(QTKPopupExclusionOf(combo, TRUE, FALSE), comboRect);
    // No control gives an empty exclusion.
    EXPECT_TRUE(QTKPopupExclusionOf(nullptr, TRUE, FALSE).IsRectEmpty());
}
}
