/*
 * Converts between three time forms. CTime holds seconds since 1970 in UTC, COleDateTime holds an
 * automation DATE together with a status, and SYSTEMTIME fields carry local time to and from the
 * controls. The helpers in the unnamed namespace do the arithmetic: localToTime and timeToLocal
 * pass through UTC FILETIME ticks using the current time zone, and validSystemTime rejects field
 * combinations that the system would otherwise roll over. The DDX functions read or write
 * date-time picker and month calendar controls through these conversions, in the direction given
 * by m_bSaveAndValidate.
 */
#include "platform/datetime.h"

#include "platform/dialog.h"

#include <commctrl.h>

namespace
{
// 100-ns intervals between 1601-01-01 (FILETIME) and 1970-01-01 (time values).
const LONGLONG kUnixEpoch = 116444736000000000LL;
// FILETIME ticks are 100 ns each, so ten million of them make one second.
const LONGLONG kTicksPerSecond = 10000000LL;

// Local time is turned into UTC by the current time zone's rules, then into FILETIME ticks, then
// into whole seconds since 1970. For 1970-01-01 00:00:01 UTC the ticks are kUnixEpoch +
// 10,000,000, which gives 1. The integer division truncates toward zero.
bool localToTime(const SYSTEMTIME& local, __time64_t& time)
{
    SYSTEMTIME utc;
    FILETIME ft;
    if (!TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc) || !SystemTimeToFileTime(&utc, &ft))
        return false;
    LONGLONG ticks = ((LONGLONG)ft.dwHighDateTime << 32) | ft.dwLowDateTime;
    time = (ticks - kUnixEpoch) / kTicksPerSecond;
    return true;
}

bool timeToLocal(__time64_t time, SYSTEMTIME& local)
{
    // Times before 1601 give negative ticks, which a FILETIME cannot hold, so they fail.
    LONGLONG ticks = time * kTicksPerSecond + kUnixEpoch;
    if (ticks < 0)
        return false;
    // FILETIME lists the low 32 bits first.
    FILETIME ft = {(DWORD)ticks, (DWORD)(ticks >> 32)};
    SYSTEMTIME utc;
    return FileTimeToSystemTime(&ft, &utc) && SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local);
}

SYSTEMTIME makeSystemTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec)
{
    // Milliseconds and the day of the week stay zero, and every field is narrowed to WORD.
    SYSTEMTIME st = {};
    st.wYear = (WORD)nYear;
    st.wMonth = (WORD)nMonth;
    st.wDay = (WORD)nDay;
    st.wHour = (WORD)nHour;
    st.wMinute = (WORD)nMin;
    st.wSecond = (WORD)nSec;
    return st;
}

// The system's conversions accept out-of-range fields (a 31 February): reject them here.
bool validSystemTime(const SYSTEMTIME& st)
{
    FILETIME ft;
    SYSTEMTIME back;
    // Only the date fields are compared after the round trip. Callers that need bounds on the time
    // of day check those fields themselves, as SetDateTime does.
    return SystemTimeToFileTime(&st, &ft) && FileTimeToSystemTime(&ft, &back) && back.wDay == st.wDay &&
           back.wMonth == st.wMonth && back.wYear == st.wYear;
}
}

// --- CTime -------------------------------------------------------------------------------

CTime::CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int)
{
    // Any failure, whether from an invalid date or from the conversion, leaves -1 in m_time. The
    // last parameter is ignored.
    SYSTEMTIME st = makeSystemTime(nYear, nMonth, nDay, nHour, nMin, nSec);
    if (!validSystemTime(st) || !localToTime(st, m_time))
        m_time = -1;
}

CTime::CTime(const SYSTEMTIME& st, int)
{
    // Milliseconds are dropped because m_time holds whole seconds. Unlike the field constructor,
    // this one does not run validSystemTime.
    SYSTEMTIME copy = st;
    copy.wMilliseconds = 0;
    if (!localToTime(copy, m_time))
        m_time = -1;
}

CTime::CTime(const FILETIME& ft, int)
{
    // A UTC file time needs no time zone: it is only shifted to the 1970 epoch and scaled to
    // seconds.
    LONGLONG ticks = ((LONGLONG)ft.dwHighDateTime << 32) | ft.dwLowDateTime;
    m_time = (ticks - kUnixEpoch) / kTicksPerSecond;
}

CTime CTime::GetCurrentTime()
{
    FILETIME ft;
    // The UTC system time is used directly, so the local zone plays no part until the value is
    // read back.
    GetSystemTimeAsFileTime(&ft);
    return CTime(ft);
}

bool CTime::GetAsSystemTime(SYSTEMTIME& st) const
{
    return timeToLocal(m_time, st);
}

// Each getter converts m_time to local time afresh and picks one field, and index must be 0 to 6.
// If the value does not convert, every field reads as 0.
WORD CTime::part(int index) const
{
    SYSTEMTIME st = {};
    if (!timeToLocal(m_time, st))
        return 0;
    // SYSTEMTIME counts Sunday as 0, so adding one gives the 1 = Sunday numbering.
    const WORD values[] = {st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, (WORD)(st.wDayOfWeek + 1)};
    return values[index];
}

int CTime::GetYear() const { return part(0); }
int CTime::GetMonth() const { return part(1); }
int CTime::GetDay() const { return part(2); }
int CTime::GetHour() const { return part(3); }
int CTime::GetMinute() const { return part(4); }
int CTime::GetSecond() const { return part(5); }
int CTime::GetDayOfWeek() const { return part(6); }

// --- COleDateTime ------------------------------------------------------------------------

COleDateTime::COleDateTime(const SYSTEMTIME& st)
{
    SYSTEMTIME copy = st;
    copy.wMilliseconds = 0;
    // On failure the DATE is cleared and the status becomes invalid. On success the status keeps
    // its default, valid.
    if (!validSystemTime(copy) || !SystemTimeToVariantTime(&copy, &m_dt))
    {
        m_dt = 0;
        m_status = invalid;
    }
}

COleDateTime::COleDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec)
{
    SetDateTime(nYear, nMonth, nDay, nHour, nMin, nSec);
}

COleDateTime COleDateTime::GetCurrentTime()
{
    SYSTEMTIME st;
    // Unlike CTime, the automation date holds local time, so the local clock is read here.
    GetLocalTime(&st);
    return COleDateTime(st);
}

int COleDateTime::SetDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec)
{
    SYSTEMTIME st = makeSystemTime(nYear, nMonth, nDay, nHour, nMin, nSec);
    // validSystemTime compares only the date, so hour, minute and second are bounded here. Any
    // failure returns 1 and leaves a zero, invalid value.
    if (nHour > 23 || nMin > 59 || nSec > 59 || !validSystemTime(st) || !SystemTimeToVariantTime(&st, &m_dt))
    {
        m_dt = 0;
        m_status = invalid;
        return 1;
    }
    m_status = valid;
    return 0;
}

bool COleDateTime::GetAsSystemTime(SYSTEMTIME& st) const
{
    // Any status other than valid, null included, gives false without touching st.
    return m_status == valid && VariantTimeToSystemTime(m_dt, &st);
}

int COleDateTime::part(int index) const
{
    SYSTEMTIME st = {};
    // A value that cannot be read gives -1 here, whereas CTime's getters give 0.
    if (!GetAsSystemTime(st))
        return -1;
    const int values[] = {st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, st.wDayOfWeek + 1};
    return values[index];
}

int COleDateTime::GetYear() const { return part(0); }
int COleDateTime::GetMonth() const { return part(1); }
int COleDateTime::GetDay() const { return part(2); }
int COleDateTime::GetHour() const { return part(3); }
int COleDateTime::GetMinute() const { return part(4); }
int COleDateTime::GetSecond() const { return part(5); }
int COleDateTime::GetDayOfWeek() const { return part(6); }

// --- data exchange with date and calendar controls -----------------------------------------

void DDX_DateTimeCtrl(CDataExchange* pDX, int nIDC, CTime& value)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    SYSTEMTIME st = {};
    if (pDX->m_bSaveAndValidate)
    {
        // When the picker's check box is cleared, the control reports no date and value is left as
        // it was.
        if (::SendMessageW(hWndCtrl, DTM_GETSYSTEMTIME, 0, (LPARAM)&st) == GDT_VALID)
            value = CTime(st);
    }
    else if (value.GetAsSystemTime(st))
    {
        ::SendMessageW(hWndCtrl, DTM_SETSYSTEMTIME, GDT_VALID, (LPARAM)&st);
    }
}

void DDX_DateTimeCtrl(CDataExchange* pDX, int nIDC, COleDateTime& value)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    SYSTEMTIME st = {};
    if (pDX->m_bSaveAndValidate)
    {
        LRESULT state = ::SendMessageW(hWndCtrl, DTM_GETSYSTEMTIME, 0, (LPARAM)&st);
        // Unlike the CTime overload, an unchecked picker makes the value null instead of leaving
        // it unchanged.
        if (state == GDT_VALID)
            value = COleDateTime(st);
        else if (state == GDT_NONE)
            value.SetStatus(COleDateTime::null);
        return;
    }
    // A null value clears the picker's check box. An invalid value leaves the control untouched,
    // because GetAsSystemTime fails.
    if (value.GetStatus() == COleDateTime::null)
        ::SendMessageW(hWndCtrl, DTM_SETSYSTEMTIME, GDT_NONE, 0);
    else if (value.GetAsSystemTime(st))
        ::SendMessageW(hWndCtrl, DTM_SETSYSTEMTIME, GDT_VALID, (LPARAM)&st);
}

void DDX_MonthCalCtrl(CDataExchange* pDX, int nIDC, CTime& value)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    SYSTEMTIME st = {};
    if (pDX->m_bSaveAndValidate)
    {
        // A zero result means the selection could not be read, and value is left unchanged.
        if (::SendMessageW(hWndCtrl, MCM_GETCURSEL, 0, (LPARAM)&st))
        {
            // A calendar selects days: the time of day is midnight.
            st.wHour = st.wMinute = st.wSecond = st.wMilliseconds = 0;
            // CTime then reads that midnight as local time.
            value = CTime(st);
        }
    }
    else if (value.GetAsSystemTime(st))
    {
        ::SendMessageW(hWndCtrl, MCM_SETCURSEL, 0, (LPARAM)&st);
    }
}

void DDX_MonthCalCtrl(CDataExchange* pDX, int nIDC, COleDateTime& value)
{
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    SYSTEMTIME st = {};
    if (pDX->m_bSaveAndValidate)
    {
        // This works like the CTime overload, except that the day is kept as an automation DATE.
        if (::SendMessageW(hWndCtrl, MCM_GETCURSEL, 0, (LPARAM)&st))
        {
            st.wHour = st.wMinute = st.wSecond = st.wMilliseconds = 0;
            value = COleDateTime(st);
        }
    }
    else if (value.GetAsSystemTime(st))
    {
        ::SendMessageW(hWndCtrl, MCM_SETCURSEL, 0, (LPARAM)&st);
    }
}
