/*
 * Checks CTime and COleDateTime conversions and their data exchange with date picker and month
 * calendar controls. CTime round-trips through SYSTEMTIME and a count of seconds. COleDateTime
 * counts days as a double with the time of day as the fraction. A dialog built in memory by
 * TemplateBuilder moves values into its controls when it is created, and UpdateData(TRUE) moves
 * them back.
 */
#include "platform/classlib.h"

#include "dialog_template_builder.h"

#include <gtest/gtest.h>

TEST(DateTime, TimeValuesConvertBothWays)
{
    CTime t(2024, 2, 29, 13, 45, 30);
    EXPECT_EQ(t.GetYear(), 2024);
    EXPECT_EQ(t.GetMonth(), 2);
    EXPECT_EQ(t.GetDay(), 29);
    EXPECT_EQ(t.GetHour(), 13);
    EXPECT_EQ(t.GetMinute(), 45);
    EXPECT_EQ(t.GetSecond(), 30);
    EXPECT_EQ(t.GetDayOfWeek(), 5);   // a Thursday
    SYSTEMTIME st = {};
    ASSERT_TRUE(t.GetAsSystemTime(st));
    EXPECT_EQ(CTime(st), t);
    // Adding one to GetTime gives the next second.
    EXPECT_EQ(CTime(2024, 2, 29, 13, 45, 31), CTime(t.GetTime() + 1));
    // An impossible date yields -1 instead of a time.
    EXPECT_EQ(CTime(2023, 2, 29, 0, 0, 0).GetTime(), -1);   // no such day
    FILETIME epoch = {0xD53E8000, 0x019DB1DE};                // 1970-01-01 UTC
    EXPECT_EQ(CTime(epoch).GetTime(), 0);
    EXPECT_GT(CTime::GetCurrentTime(), CTime(2020, 1, 1, 0, 0, 0));
}

TEST(DateTime, AutomationDatesCountDaysFrom1899)
{
    struct Case
    {
        int year, month, day, hour, minute;
        double expected;
    } cases[] = {
        {1899, 12, 30, 0, 0, 0.0},
        {1900, 1, 1, 0, 0, 2.0},
        {2000, 1, 1, 12, 0, 36526.5},
        {1899, 12, 29, 6, 0, -1.25},
    };
    for (const Case& c : cases)
    {
        COleDateTime d(c.year, c.month, c.day, c.hour, c.minute, 0);
        EXPECT_EQ(d.GetStatus(), COleDateTime::valid) << c.year;
        EXPECT_DOUBLE_EQ((DATE)d, c.expected) << c.year;
        EXPECT_EQ(d.GetYear(), c.year);
        EXPECT_EQ(d.GetDay(), c.day);
        EXPECT_EQ(d.GetHour(), c.hour);
    }
    COleDateTime bad(2023, 2, 30, 0, 0, 0);
    EXPECT_EQ(bad.GetStatus(), COleDateTime::invalid);
    SYSTEMTIME st;
    EXPECT_FALSE(bad.GetAsSystemTime(st));
    // Hour 24 is rejected, and SetDateTime reports that with 1.
    EXPECT_EQ(COleDateTime().SetDateTime(2020, 1, 1, 24, 0, 0), 1);
}

namespace
{
const WORD kPicker = 401;
const WORD kCalendar = 402;

class DateDialog : public CDialog
{
public:
    COleDateTime m_picked;
    CTime m_day;

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_DateTimeCtrl(pDX, kPicker, m_picked);
        DDX_MonthCalCtrl(pDX, kCalendar, m_day);
    }
};
}

TEST(DateTime, DataExchangeWithDateAndCalendarControls)
{
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_DATE_CLASSES};
    ASSERT_TRUE(InitCommonControlsEx(&icc));
    TemplateBuilder builder(WS_POPUP | WS_CAPTION, 260, 180, L"Dates");
    builder.item(L"SysDateTimePick32", kPicker, DTS_SHORTDATEFORMAT | DTS_SHOWNONE | WS_TABSTOP, 5, 5, 100, 14, L"");
    builder.item(L"SysMonthCal32", kCalendar, WS_TABSTOP, 5, 25, 200, 140, L"");

    DateDialog dialog;
    dialog.m_picked = COleDateTime(2021, 6, 15, 0, 0, 0);
    dialog.m_day = CTime(2022, 3, 4, 0, 0, 0);
    // Creation runs DoDataExchange in the loading direction, so the controls show the member
    // values.
    ASSERT_TRUE(dialog.CreateIndirect(builder.get()));

    SYSTEMTIME shown = {};
    ASSERT_EQ(dialog.SendDlgItemMessage(kPicker, DTM_GETSYSTEMTIME, 0, (LPARAM)&shown), GDT_VALID);
    EXPECT_EQ(shown.wYear, 2021);
    EXPECT_EQ(shown.wMonth, 6);
    EXPECT_EQ(shown.wDay, 15);
    ASSERT_TRUE(dialog.SendDlgItemMessage(kCalendar, MCM_GETCURSEL, 0, (LPARAM)&shown));
    EXPECT_EQ(shown.wYear, 2022);
    EXPECT_EQ(shown.wMonth, 3);
    EXPECT_EQ(shown.wDay, 4);

    // The field order is year, month, day of week, day, so 20 is the day.
    SYSTEMTIME chosen = {2023, 11, 0, 20, 0, 0, 0, 0};
    dialog.SendDlgItemMessage(kCalendar, MCM_SETCURSEL, 0, (LPARAM)&chosen);
    SYSTEMTIME picked = {2019, 8, 0, 9, 10, 11, 12, 0};
    dialog.SendDlgItemMessage(kPicker, DTM_SETSYSTEMTIME, GDT_VALID, (LPARAM)&picked);
    // The saving direction reads both controls back into m_picked and m_day.
    ASSERT_TRUE(dialog.UpdateData(TRUE));
    EXPECT_EQ(dialog.m_picked, COleDateTime(2019, 8, 9, 10, 11, 12));
    EXPECT_EQ(dialog.m_day, CTime(2023, 11, 20, 0, 0, 0));
    dialog.DestroyWindow();
}
