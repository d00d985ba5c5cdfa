// The progress control (size, clamped copies, its fill, ignored clicks), the themed scroll-bar
// windows (scroll messages to the parent, size box, hot thumb, redraw on SBM_SETSCROLLINFO, the
// command-bar variant following the global theme) and the recent-file accessor.
#include <gtest/gtest.h>

#include <vector>

#include "platform/recent_file_list.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/commandbars/host/bar_test_host.h"
#include "tests/toolkit/tabs_frames/deleted_object_watch.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/commandbars/control_progress.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/scroll_bar_ctrl.h"
#include "toolkit/themes/paint_manager.h"
#include "toolkit/themes/scrollbar_paint_manager.h"

using namespace bar_host;

namespace
{
// The pixels of a window's client area as the screen shows them now.
std::vector<COLORREF> Capture(HWND hwnd)
{
    // Samples every second pixel in each direction, so the vector is a reduced sketch that is only
    // compared with other captures. Because it reads the window's screen DC, it shows what is on
    // screen at that moment.
    RECT rc;
    ::GetClientRect(hwnd, &rc);
    std::vector<COLORREF> pixels;
    HDC dc = ::GetDC(hwnd);
    for (int y = 0; y < rc.bottom; y += 2)
        for (int x = 0; x < rc.right; x += 2)
            pixels.push_back(::GetPixel(dc, x, y));
    ::ReleaseDC(hwnd, dc);
    return pixels;
}

// The client area rendered through WM_PRINTCLIENT into a 32-bit bitmap.
std::vector<COLORREF> Print(HWND hwnd)
{
    RECT rc;
    ::GetClientRect(hwnd, &rc);
    // WM_PRINTCLIENT with PRF_CLIENT has the window paint into the memory DC. The result therefore
    // does not depend on what covers the window, and every pixel is read.
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    // The bitmap is made compatible with the screen DC, because a bitmap made from the fresh
    // memory DC would be monochrome.
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, rc.right, rc.bottom);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    ::SendMessageW(hwnd, WM_PRINTCLIENT, (WPARAM)dc, PRF_CLIENT);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < rc.bottom; ++y)
        for (int x = 0; x < rc.right; ++x)
            pixels.push_back(::GetPixel(dc, x, y));
    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    ::ReleaseDC(nullptr, screen);
    return pixels;
}

// A parent window that records the scroll messages of its children.
class ScrollParent : public HostOwner
{
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Records each vertical or horizontal scroll message, then passes every message on to
        // HostOwner.
        if (message == WM_VSCROLL || message == WM_HSCROLL) {
            scrolls.push_back({message, wParam, lParam});
            // A parent that deletes the bar (window and object) when it hears of the scroll.
            if (deleteAt > 0 && (int)scrolls.size() == deleteAt) {
                CWnd* bar = deleteOnScroll;
                // The field is cleared before delete, so the test's cleanup, which deletes
                // whatever is left here, cannot delete the bar twice.
                deleteOnScroll = nullptr;
                delete bar;
            }
        }
        return HostOwner::WindowProc(message, wParam, lParam);
    }
    CWnd* deleteOnScroll = nullptr;
    // A value of 0 turns deletion off. Otherwise it is the 1-based number of the scroll message on
    // which the bar is deleted.
    int deleteAt = 0;
    struct Scroll
    {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    std::vector<Scroll> scrolls;
};

// Presses the left button at a client point of a window: the release is queued first, so the
// control's tracking loop ends at once.
void ClickAt(HWND hwnd, POINT pt)
{
    ::PostMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
    ::SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    // Dispatches whatever is left in the queue once the press has returned.
    PumpMessages();
}

// Paints the thumb red while it is hot and blue otherwise, and counts size boxes.
class RecordingPainter : public CQTKScrollBarPaintManager
{
public:
    void DrawThumbVert(CDC* pDC, CQTKScrollBase* pScrollBase, const ScrollBarParts& parts) override
    {
        ++thumbs;
        // The thumb counts as hot when the hot part of the vertical part state equals
        // QTK_HTSCROLLTHUMB.
        const BOOL hot = GetPartState(pScrollBase, FALSE).hot == QTK_HTSCROLLTHUMB;
        // A solid fill lets the tests read the hot state from a single pixel of the thumb.
        pDC->FillSolidRect(&parts.thumbRect, hot ? kHot : kNormal);
    }
    void DrawSizeBox(CDC* pDC, CQTKScrollBase* pScrollBase) override
    {
        ++sizeBoxes;
        // Calls the base, so the size box is still drawn normally while it is counted.
        CQTKScrollBarPaintManager::DrawSizeBox(pDC, pScrollBase);
    }
    static constexpr COLORREF kHot = RGB(255, 0, 0);
    static constexpr COLORREF kNormal = RGB(0, 0, 255);
    int thumbs = 0;
    int sizeBoxes = 0;
};

void SetInfo(HWND hwnd, int pos, BOOL redraw)
{
    // Sets a range of 0 to 100, a page of 10 and the given position, in SCROLLINFO field order.
    // The redraw flag travels as the wParam of SBM_SETSCROLLINFO.
    SCROLLINFO si = {sizeof(si), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 100, 10, pos, 0};
    ::SendMessageW(hwnd, SBM_SETSCROLLINFO, redraw, (LPARAM)&si);
}
} // namespace

// --- progress ------------------------------------------------------------------------------

TEST(ControlProgress, CopyClampsThePositionToTheRangeLowerBoundFirst)
{
    // Copy keeps min and max and then clamps the position, raising it to min first and lowering it
    // to max after. With min 10 and max 5, position 7 becomes 10 and then 5; position 20 also ends
    // at 5.
    EnsureToolkitServices();
    const struct
    {
        int min, max, pos, expected;
    } cases[] = {
        {0, 50, 80, 50}, {0, 50, -3, 0}, {0, 50, 25, 25}, {10, 5, 7, 5}, {10, 5, 20, 5},
    };
    for (const auto& c : cases) {
        CQTKControlProgress source;
        source.m_nMin = c.min;
        source.m_nMax = c.max;
        source.m_nPos = c.pos;
        CQTKControlProgress copy;
        copy.Copy(&source);
        EXPECT_EQ(c.min, copy.m_nMin);
        EXPECT_EQ(c.max, copy.m_nMax);
        EXPECT_EQ(c.expected, copy.m_nPos) << c.min << ".." << c.max << " pos " << c.pos;
        // Clone goes through the same clamp. Its CQTKControl result is released with
        // InternalRelease.
        CQTKControl* clone = copy.Clone();
        EXPECT_EQ(c.expected, static_cast<CQTKControlProgress*>(clone)->m_nPos);
        clone->InternalRelease();
    }
}

// Builds an owner window and a 400 by 40 bar, then inserts a progress control with id 700. The
// fixture keeps only a raw pointer to the progress and never releases it itself.
class ProgressOnBar : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(owner.CreateOwner());
        ASSERT_TRUE(bar->CreateChild(&owner, CRect(0, 0, 400, 40)));
        progress = new CQTKControlProgress;
        bar->GetControls()->InsertWithId(progress, 700);
    }

    HostOwner owner;
    BarHolder bar;
    CQTKControlProgress* progress = nullptr;
};

TEST_F(ProgressOnBar, MeasuresAHundredPixelsWideAndTheFamilysBarHigh)
{
    CClientDC dc(bar.bar);
    const CSize size = progress->MeasureSize(&dc);
    // The width is 100 pixels scaled by the horizontal DPI factor. The height follows the progress
    // paint manager's m_nBarHeight until Height is set, as the value 9 shows.
    EXPECT_EQ(DpiScaleHorizontal(100), size.cx);
    const int familyHeight = progress->ResolvePaintManager()->GetProgressPaintManager()->m_nBarHeight;
    ASSERT_GT(familyHeight, 0);
    EXPECT_EQ(familyHeight, size.cy);
    progress->Height = 9;
    EXPECT_EQ(9, progress->MeasureSize(&dc).cy);
}

TEST_F(ProgressOnBar, TheFillShowsTheHighlightColourUpToThePosition)
{
    progress->SetRect(CRect(0, 0, 104, 20));
    progress->SetPos(50);   // half of the 100-px inner width
    HDC screen = ::GetDC(nullptr);
    CDC dc;
    // Draws into an off-screen bitmap, so the pixels read back do not depend on the screen.
    dc.Attach(::CreateCompatibleDC(screen));
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 104, 20);
    HGDIOBJ old = ::SelectObject(dc.GetSafeHdc(), bitmap);
    progress->Draw(&dc);
    CQTKPaintManager* pm = progress->ResolvePaintManager();
    // Pixels at x 10 and x 50 lie in the filled half and must show the highlight colour; x 80 lies
    // beyond it.
    EXPECT_EQ(pm->LookupColor(COLOR_HIGHLIGHT), ::GetPixel(dc.GetSafeHdc(), 10, 10));
    EXPECT_EQ(pm->LookupColor(COLOR_HIGHLIGHT), ::GetPixel(dc.GetSafeHdc(), 50, 10));
    EXPECT_NE(pm->LookupColor(COLOR_HIGHLIGHT), ::GetPixel(dc.GetSafeHdc(), 80, 10));
    ::SelectObject(dc.GetSafeHdc(), old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc.Detach());
    ::ReleaseDC(nullptr, screen);
}

TEST_F(ProgressOnBar, AClickOutsideCustomiseModeDoesNothing)
{
    progress->SetRect(CRect(0, 0, 100, 20));
    progress->SetPos(30);
    // Once the owner has been told to forget, neither OnClick call may move the position or send a
    // control notification or WM_COMMAND.
    owner.Forget();
    progress->OnClick(FALSE, CPoint(50, 10));
    progress->OnClick(TRUE, CPoint(0, 0));
    PumpMessages();
    EXPECT_EQ(30, progress->m_nPos);
    EXPECT_TRUE(owner.Of(QTK_WM_CONTROL_NOTIFY).empty());
    EXPECT_TRUE(owner.Of(WM_COMMAND).empty());
}

TEST_F(ProgressOnBar, SettersKeepThePositionInsideTheRange)
{
    // SetPos clamps into the range, and SetRange clamps again. 25 in the range 0 to 10 gives 10,
    // narrowing to 0 to 4 gives 4, and -1 gives 0.
    progress->SetRange(0, 10);
    progress->SetPos(25);
    EXPECT_EQ(10, progress->m_nPos);
    progress->SetRange(0, 4);
    EXPECT_EQ(4, progress->m_nPos) << "a narrower range pulls the position in";
    progress->SetPos(-1);
    EXPECT_EQ(0, progress->m_nPos);
}

// --- scroll-bar windows ----------------------------------------------------------------------

class ScrollBarCtrlTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(parent.CreateOwner(40, 40, 300, 300)); }

    // Creates a visible child scroll bar with id 1001 and records it in owned. TearDown destroys
    // and deletes every bar made here, so tests must not delete them.
    CQTKScrollBarCtrl* Make(DWORD style, const RECT& rc)
    {
        CQTKScrollBarCtrl* bar = new CQTKScrollBarCtrl;
        owned.push_back(bar);
        EXPECT_TRUE(bar->Create(WS_CHILD | WS_VISIBLE | style, rc, &parent, 1001));
        return bar;
    }

    void TearDown() override
    {
        for (CQTKScrollBarCtrl* bar : owned) {
            bar->DestroyWindow();
            delete bar;
        }
        // Dispatches the messages left behind by destroying the windows.
        PumpMessages();
    }

    ScrollParent parent;
    std::vector<CQTKScrollBarCtrl*> owned;
};

// On a 20 by 200 vertical bar, y 195 hits the down arrow and y 5 the up arrow. Each reaches the
// parent as WM_VSCROLL with SB_LINEDOWN or SB_LINEUP in the low word and the bar's handle as
// lParam. The right end of the horizontal bar gives WM_HSCROLL with SB_LINEDOWN.
TEST_F(ScrollBarCtrlTest, ArrowsAndPagesReachTheParentAsScrollMessages)
{
    CQTKScrollBarCtrl* vert = Make(SBS_VERT, CRect(0, 0, 20, 200));
    SetInfo(vert->m_hWnd, 50, TRUE);
    vert->UpdateScrollGeometry();
    ClickAt(vert->m_hWnd, CPoint(10, 195));
    ClickAt(vert->m_hWnd, CPoint(10, 5));
    ASSERT_EQ(2u, parent.scrolls.size());
    EXPECT_EQ((UINT)WM_VSCROLL, parent.scrolls[0].message);
    EXPECT_EQ(SB_LINEDOWN, LOWORD(parent.scrolls[0].wParam));
    EXPECT_EQ((LPARAM)vert->m_hWnd, parent.scrolls[0].lParam);
    EXPECT_EQ(SB_LINEUP, LOWORD(parent.scrolls[1].wParam));

    parent.scrolls.clear();
    CQTKScrollBarCtrl* horz = Make(SBS_HORZ, CRect(0, 220, 200, 240));
    SetInfo(horz->m_hWnd, 50, TRUE);
    ClickAt(horz->m_hWnd, CPoint(195, 10));
    ASSERT_EQ(1u, parent.scrolls.size());
    EXPECT_EQ((UINT)WM_HSCROLL, parent.scrolls[0].message);
    EXPECT_EQ(SB_LINEDOWN, LOWORD(parent.scrolls[0].wParam));
}

// The parent deletes the bar when it hears a scroll, the first one (sent as the press starts) or the
// second (sent from the tracking loop, as the thumb is dragged): the tracking touches nothing of the
// bar afterwards and leaves the mouse free.
TEST_F(ScrollBarCtrlTest, ABarItsParentDeletesWhileItTracksIsNotTouchedAgain)
{
    const struct
    {
        const char* name;
        CPoint press;
        int deleteAt;
        bool drag;
    } rows[] = {
        {"the down arrow, first scroll", CPoint(10, 195), 1, false},
        {"the page below the thumb, first scroll", CPoint(10, 150), 1, false},
        {"the thumb, first scroll", CPoint(10, 40), 1, true},
        {"the thumb, a scroll of the drag", CPoint(10, 40), 2, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The Watched wrapper lets IsDeleted tell whether the object was destroyed. The bar is not
        // put in owned, so TearDown never touches it.
        CQTKScrollBarCtrl* bar = new deleted_watch::Watched<CQTKScrollBarCtrl>;
        ASSERT_TRUE(bar->Create(WS_CHILD | WS_VISIBLE | SBS_VERT, CRect(0, 0, 20, 200), &parent, 1002));
        const HWND hwnd = bar->m_hWnd;
        // At position 10 the rows rely on y 40 lying on the thumb and y 150 on the page below it.
        SetInfo(hwnd, 10, TRUE);
        bar->UpdateScrollGeometry();
        parent.scrolls.clear();
        parent.deleteOnScroll = bar;
        parent.deleteAt = row.deleteAt;
        // For a drag, a move 60 pixels below the press is queued before ClickAt queues the
        // release. The tracking loop thus sees the move, and so a second scroll, before the
        // release ends it.
        if (row.drag)
            ::PostMessageW(hwnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(row.press.x, row.press.y + 60));
        ClickAt(hwnd, row.press);
        EXPECT_GE((int)parent.scrolls.size(), row.deleteAt);
        EXPECT_TRUE(deleted_watch::IsDeleted(bar)) << "the parent did not get to delete the bar";
        EXPECT_FALSE(::IsWindow(hwnd));
        // Mouse capture must be free again even though the bar died while it was tracking.
        EXPECT_EQ(nullptr, ::GetCapture());
        // If the parent never deleted the bar, it is deleted here, so that the next row starts
        // without it.
        if (parent.deleteOnScroll) {
            delete parent.deleteOnScroll;
            parent.deleteOnScroll = nullptr;
        }
        parent.deleteAt = 0;
        deleted_watch::ForgetAll();
    }
}

// SBS_SIZEGRIP turns the control into a size box. m_bSizeBox is set, neither a click nor DoScroll
// sends a scroll message, ScrollPartAtPoint gives 0, and painting draws one size box and no thumb.
TEST_F(ScrollBarCtrlTest, ASizeGripDrawsASizeBoxAndSendsNoScrollMessages)
{
    CQTKScrollBarCtrl* grip = Make(SBS_SIZEGRIP, CRect(0, 0, 20, 20));
    RecordingPainter* painter = new RecordingPainter;
    grip->SetScrollBarPaintManager(painter);
    EXPECT_TRUE(grip->m_bSizeBox);
    ClickAt(grip->m_hWnd, CPoint(10, 10));
    grip->DoScroll(SB_LINEDOWN, 0);
    EXPECT_TRUE(parent.scrolls.empty());
    EXPECT_EQ(0, grip->ScrollPartAtPoint(CPoint(10, 10)));
    // The counters are reset, so that only the paint caused by Print is counted.
    painter->sizeBoxes = painter->thumbs = 0;
    Print(grip->m_hWnd);
    EXPECT_EQ(1, painter->sizeBoxes);
    EXPECT_EQ(0, painter->thumbs) << "a size box has no thumb";
}

TEST_F(ScrollBarCtrlTest, TheThumbTurnsHotUnderThePointerAndNormalAfterItLeaves)
{
    CQTKScrollBarCtrl* vert = Make(SBS_VERT, CRect(0, 0, 20, 200));
    vert->SetScrollBarPaintManager(new RecordingPainter);
    SetInfo(vert->m_hWnd, 0, TRUE);
    vert->UpdateScrollGeometry();
    // Takes the middle row of the thumb from the computed geometry. Print stores rows 20 pixels
    // wide, so thumbY times 20 plus 10 is the pixel at x 10 of that row.
    const int thumbY = (vert->m_spi.pxThumbStart + vert->m_spi.pxThumbEnd) / 2;
    auto thumbColour = [&] { return Print(vert->m_hWnd)[thumbY * 20 + 10]; };
    EXPECT_EQ(RecordingPainter::kNormal, thumbColour());
    ::SendMessageW(vert->m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(10, thumbY));
    // Moving over the thumb sets the hot part and leaves an update region, so the next paint shows
    // the hot colour.
    EXPECT_EQ(QTK_HTSCROLLTHUMB, vert->m_spi.ht);
    RECT pending;
    EXPECT_TRUE(::GetUpdateRect(vert->m_hWnd, &pending, FALSE)) << "the change must be repainted";
    EXPECT_EQ(RecordingPainter::kHot, thumbColour());
    ::ValidateRect(vert->m_hWnd, nullptr);
    ::SendMessageW(vert->m_hWnd, WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(0, vert->m_spi.ht);
    EXPECT_TRUE(::GetUpdateRect(vert->m_hWnd, &pending, FALSE));
    EXPECT_EQ(RecordingPainter::kNormal, thumbColour());
}

// With redraw FALSE, SBM_SETSCROLLINFO changes nothing on screen and leaves no update region, and
// only a forced paint shows the new position. With TRUE, the bar is repainted before the call
// returns.
TEST_F(ScrollBarCtrlTest, SetScrollInfoRepaintsAtOnceOnlyWhenAskedTo)
{
    CQTKScrollBarCtrl* vert = Make(SBS_VERT, CRect(0, 0, 20, 200));
    SetInfo(vert->m_hWnd, 0, TRUE);
    ::UpdateWindow(vert->m_hWnd);
    PumpMessages();
    const std::vector<COLORREF> atTop = Capture(vert->m_hWnd);

    SetInfo(vert->m_hWnd, 90, FALSE);
    EXPECT_EQ(atTop, Capture(vert->m_hWnd)) << "without redraw nothing is painted yet";
    RECT pending;
    EXPECT_FALSE(::GetUpdateRect(vert->m_hWnd, &pending, FALSE));
    ::InvalidateRect(vert->m_hWnd, nullptr, FALSE);
    ::UpdateWindow(vert->m_hWnd);
    const std::vector<COLORREF> atBottom = Capture(vert->m_hWnd);
    EXPECT_NE(atTop, atBottom) << "the next paint shows the new position";

    SetInfo(vert->m_hWnd, 0, TRUE);
    EXPECT_EQ(atTop, Capture(vert->m_hWnd)) << "with redraw the bar is painted before the call returns";

    // Only the position is requested, to confirm the value the last call stored.
    SCROLLINFO si = {sizeof(si), SIF_POS};
    ::GetScrollInfo(vert->m_hWnd, SB_CTL, &si);
    EXPECT_EQ(0, si.nPos);
}

// With no manager of its own, the command-bar scroll bar returns the global paint manager's
// scroll-bar manager. The test expects this to hold after the theme changes to 2 and back to 0.
TEST(CommandBarScrollBarCtrl, WithoutAManagerItDrawsWithTheGlobalThemesMember)
{
    EnsureToolkitServices();
    CQTKPaintManager::SetTheme(0);
    CQTKCommandBarScrollBarCtrl ctrl;
    CQTKScrollBarPaintManager* before = ctrl.GetScrollBarPaintManager();
    ASSERT_NE(nullptr, before);
    EXPECT_EQ(CQTKPaintManager::GlobalInstance()->GetScrollBarPaintManager(), before);
    CQTKPaintManager::SetTheme(2);
    CQTKScrollBarPaintManager* after = ctrl.GetScrollBarPaintManager();
    EXPECT_EQ(CQTKPaintManager::GlobalInstance()->GetScrollBarPaintManager(), after);
    // Restores theme 0, as it was set at the start of the test.
    CQTKPaintManager::SetTheme(0);
    EXPECT_EQ(CQTKPaintManager::GlobalInstance()->GetScrollBarPaintManager(), ctrl.GetScrollBarPaintManager());
}

// --- recent files ----------------------------------------------------------------------------

TEST(RecentFileList, ItemAtAnswersNullOutsideTheList)
{
    // The list holds up to 4 names, and Add puts the newest at index 0, so a.txt is 0 and b.txt is
    // 1. Slot 3 exists but holds an empty string. Index 4, -1, a huge index or a null list give
    // null.
    CRecentFileList list(0xE110, L"Recent File List", L"File%d", 4);
    list.Add(L"C:\\Work\\b.txt");
    list.Add(L"C:\\Work\\a.txt");
    const struct
    {
        int index;
        const wchar_t* expected;   // null: no entry
    } cases[] = {
        {0, L"C:\\Work\\a.txt"}, {1, L"C:\\Work\\b.txt"}, {3, L""}, {4, nullptr}, {-1, nullptr}, {1000000, nullptr},
    };
    for (const auto& c : cases) {
        const CString* item = RecentFileListItemAt(&list, c.index);
        if (!c.expected) {
            EXPECT_EQ(nullptr, item) << "index " << c.index;
            continue;
        }
        ASSERT_NE(nullptr, item) << "index " << c.index;
        EXPECT_STREQ(c.expected, item->GetString());
    }
    EXPECT_EQ(nullptr, RecentFileListItemAt(nullptr, 0));
}

TEST(RecentFileList, AddMovesAKnownNameToTheFrontAndDisplayNamesAreRelative)
{
    // The list holds 3 names. Adding a name that matches an entry apart from case moves it to the
    // front under the new spelling. A fourth distinct name drops the oldest, which leaves four,
    // ONE and three.
    CRecentFileList list(0xE110, L"Recent File List", L"File%d", 3);
    list.Add(L"C:\\Work\\one.txt");
    list.Add(L"C:\\Other\\two.txt");
    list.Add(L"C:\\Work\\Sub\\three.txt");
    list.Add(L"c:\\work\\ONE.txt");
    EXPECT_STREQ(L"c:\\work\\ONE.txt", list[0].GetString());
    EXPECT_STREQ(L"C:\\Work\\Sub\\three.txt", list[1].GetString());
    EXPECT_STREQ(L"C:\\Other\\two.txt", list[2].GetString());
    list.Add(L"D:\\four.txt");
    EXPECT_STREQ(L"C:\\Work\\Sub\\three.txt", list[2].GetString()) << "the oldest name falls off";

    const wchar_t* dir = L"C:\\Work\\";
    const struct
    {
        int index;
        const wchar_t* expected;
    } names[] = {
        {1, L"ONE.txt"}, {2, L"Sub\\three.txt"}, {0, L"D:\\four.txt"},
    };
    for (const auto& c : names) {
        CString name;
        // GetDisplayName cuts the folder off paths that lie under it, ignoring case as
        // "c:\\work\\" shows. A path on another drive stays whole, and index 3, past the end,
        // returns FALSE.
        ASSERT_TRUE(list.GetDisplayName(name, c.index, dir, (int)wcslen(dir)));
        EXPECT_STREQ(c.expected, name.GetString());
    }
    CString none;
    EXPECT_FALSE(list.GetDisplayName(none, 3, dir, (int)wcslen(dir)));
    // A folder that only shares the first letters is no parent.
    CString partial;
    // "C:\\Wo" with length 5 matches only the start of a folder name, so the full path is kept.
    ASSERT_TRUE(list.GetDisplayName(partial, 2, L"C:\\Wo", 5));
    EXPECT_STREQ(L"C:\\Work\\Sub\\three.txt", partial.GetString());
}
