// Gallery timings. Not a test: run by hand under Wine (tools/bench.sh).
//
//   bench_gallery [rounds]
//
// Layout plus a full paint of a gallery of 2,000 items of 40 x 40 px (each with a 32-px icon) in a
// 400 x 300 bar window, plus one animated row scroll (eight steps, each repainting), against a
// system list view (LVS_ICON) with the same 2,000 items and icons in an image list, filled and
// painted at the same size. Both run alternately in the same process; the figures are the medians
// of the rounds. Target ratio (gallery / list view) <= 2.0: galleries repaint on every hover and
// scroll step.
//
// Then filling: 8,000 items added one by one to a collection that a visible gallery shows,
// against the same items added to a collection no gallery shows yet (the floor), each followed by
// the paint that shows the result. Target ratio (shown / floor) <= 2.0.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/image_list.h"
#include "toolkit/base/application.h"
#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/control_action.h"
#include "toolkit/commandbars/control_gallery.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/popup_bar.h"
#include "toolkit/images/image_manager.h"
#include "bench/bench_clock.h"

namespace
{
const int kItems = 2000;
const int kWidth = 400;
const int kHeight = 300;
const int kIcon = 32;

LRESULT CALLBACK OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

void Pump()
{
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

// One icon with a coloured square, the same for every item.
HICON MakeIcon()
{
    HDC screen = ::GetDC(nullptr);
    HBITMAP colour = ::CreateCompatibleBitmap(screen, kIcon, kIcon);
    HBITMAP mask = ::CreateBitmap(kIcon, kIcon, 1, 1, nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    HGDIOBJ old = ::SelectObject(dc, colour);
    RECT rc = {0, 0, kIcon, kIcon};
    HBRUSH back = ::CreateSolidBrush(RGB(40, 120, 200));
    ::FillRect(dc, &rc, back);
    ::DeleteObject(back);
    ::SelectObject(dc, mask);
    ::PatBlt(dc, 0, 0, kIcon, kIcon, BLACKNESS);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    ::ReleaseDC(nullptr, screen);
    ICONINFO info = {TRUE, 0, 0, mask, colour};
    HICON icon = ::CreateIconIndirect(&info);
    ::DeleteObject(colour);
    ::DeleteObject(mask);
    return icon;
}

class BenchBar : public CQTKCommandBar
{
public:
    BOOL IsVisible() const override { return m_hWnd && ::IsWindowVisible(m_hWnd); }
};

// Layout, full paint and one animated row: the time until the window is painted after each.
double RunGallery(HWND owner, CQTKImageManager* images)
{
    CWnd* ownerWnd = CWnd::FromHandle(owner);
    BenchBar* bar = new BenchBar;
    bar->CreateEx(0, AfxRegisterWndClass(0, ::LoadCursorW(nullptr, IDC_ARROW)), L"",
                  WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, CRect(0, 0, kWidth, kHeight), ownerWnd, 0);
    Pump();
    const double start = BenchNowMs();
    CQTKControlGalleryItems* items = new CQTKControlGalleryItems;
    items->ItemSize = CSize(40, 40);
    items->ImageManager = images;
    for (int i = 0; i < kItems; ++i)
        items->AddItem(i + 1, L"");
    CQTKControlAction* action = new CQTKControlAction();
    action->SetGalleryItems(items);
    items->InternalRelease();
    CQTKControlGallery* gallery = new CQTKControlGallery;
    bar->GetControls()->InsertWithId(gallery, 900);
    // An inline gallery with a drop-down animates its row scrolls.
    CQTKCommandBar* dropDown = new CQTKPopupBar;
    gallery->SetCommandBar(dropDown);
    dropDown->InternalRelease();
    gallery->SetAction(action);
    gallery->SetRect(CRect(0, 0, kWidth, kHeight));
    ::RedrawWindow(bar->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    gallery->m_nRepeatDelay = 400;
    gallery->DoScroll(SB_LINEDOWN, 0);
    // The steps are taken back to back: the 40 ms between them is the timer's, not drawing work.
    while (gallery->m_bAnimating)
        gallery->OnAnimationTimer();
    const double elapsed = BenchNowMs() - start;
    bar->GetControls()->Remove(gallery);
    action->InternalRelease();
    bar->DestroyWindow();
    bar->InternalRelease();
    Pump();
    return elapsed;
}

const int kFillItems = 8000;

// Adds the items one by one to a collection and paints the bar; with bLinkFirst the collection is
// shown by the visible gallery while it fills, otherwise it is linked once it is full.
double RunFill(HWND owner, bool bLinkFirst)
{
    CWnd* ownerWnd = CWnd::FromHandle(owner);
    BenchBar* bar = new BenchBar;
    bar->CreateEx(0, AfxRegisterWndClass(0, ::LoadCursorW(nullptr, IDC_ARROW)), L"",
                  WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, CRect(0, 0, kWidth, kHeight), ownerWnd, 0);
    CQTKControlGalleryItems* items = new CQTKControlGalleryItems;
    items->ItemSize = CSize(40, 40);
    CQTKControlAction* action = new CQTKControlAction();
    action->SetGalleryItems(items);
    items->InternalRelease();
    CQTKControlGallery* gallery = new CQTKControlGallery;
    bar->GetControls()->InsertWithId(gallery, 900);
    gallery->SetRect(CRect(0, 0, kWidth, kHeight));
    if (bLinkFirst)
        gallery->SetAction(action);
    ::RedrawWindow(bar->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    Pump();
    const double start = BenchNowMs();
    for (int i = 0; i < kFillItems; ++i)
        items->AddItem(i + 1, L"");
    if (!bLinkFirst)
        gallery->SetAction(action);
    ::RedrawWindow(bar->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    const double elapsed = BenchNowMs() - start;
    if (gallery->GetPositionCount() != kFillItems)
        std::printf("[gallery] fill: the gallery shows %d items, not %d\n", gallery->GetPositionCount(), kFillItems);
    bar->GetControls()->Remove(gallery);
    action->InternalRelease();
    bar->DestroyWindow();
    bar->InternalRelease();
    Pump();
    return elapsed;
}

// The same work for a list view: fill, paint, and one row scrolled (its own scroll repaints).
double RunListView(HWND owner, CImageList* icons)
{
    const double start = BenchNowMs();
    HWND list = ::CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | LVS_ICON, 0, 0, kWidth, kHeight, owner,
                                  nullptr, nullptr, nullptr);
    HIMAGELIST copy = ::ImageList_Duplicate(icons->GetSafeHandle());
    ListView_SetImageList(list, copy, LVSIL_NORMAL);
    ListView_SetIconSpacing(list, 40, 40);
    ::SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    ListView_SetItemCount(list, kItems);
    for (int i = 0; i < kItems; ++i) {
        LVITEMW item = {};
        item.mask = LVIF_IMAGE | LVIF_TEXT;
        item.iItem = i;
        item.iImage = i;
        item.pszText = const_cast<LPWSTR>(L"");
        ::SendMessageW(list, LVM_INSERTITEMW, 0, (LPARAM)&item);
    }
    ::SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    ::RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    // Eight steps of one row, as the gallery's animation takes.
    for (int i = 0; i < 8; ++i) {
        ListView_Scroll(list, 0, 5);
        ::UpdateWindow(list);
    }
    const double elapsed = BenchNowMs() - start;
    ::DestroyWindow(list);
    Pump();
    return elapsed;
}
} // namespace

int wmain(int argc, wchar_t** argv)
{
    const int rounds = argc > 1 ? std::max(1, _wtoi(argv[1])) : 5;
    StartApplicationServices(0);
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_LISTVIEW_CLASSES};
    ::InitCommonControlsEx(&icc);
    WNDCLASSW wc = {};
    wc.lpfnWndProc = OwnerProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"GalleryBenchOwner";
    wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    ::RegisterClassW(&wc);
    HWND owner = ::CreateWindowExW(0, wc.lpszClassName, L"gallery bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                   kWidth + 40, kHeight + 60, nullptr, nullptr, wc.hInstance, nullptr);
    Pump();
    CImageList icons;
    icons.Create(kIcon, kIcon, ILC_COLOR32 | ILC_MASK, kItems, 16);
    HICON icon = MakeIcon();
    for (int i = 0; i < kItems; ++i)
        icons.Add(icon);
    ::DestroyIcon(icon);

    // The gallery's icons are loaded once, as the list view's image list is made once.
    CQTKImageManager images;
    std::vector<UINT> ids(kItems);
    for (int i = 0; i < kItems; ++i)
        ids[i] = (UINT)(i + 1);
    images.SetIconsFromImageList(&icons, ids.data(), kItems, kIcon, kIcon, 0);

    std::vector<double> gallery, listView;
    for (int r = 0; r < rounds; ++r) {
        gallery.push_back(RunGallery(owner, &images));
        listView.push_back(RunListView(owner, &icons));
    }
    const double g = BenchMedian(gallery), l = BenchMedian(listView);
    std::printf("[gallery] %d items of 40 x 40 in %d x %d: layout, full paint and one animated row %.1f ms; "
                "list view (LVS_ICON) fill, paint and one row %.1f ms; ratio %.2f (target <= 2.0)\n",
                kItems, kWidth, kHeight, g, l, l > 0 ? g / l : 0.0);

    // One round each: the shown fill is the slow one this measures.
    const double floor = RunFill(owner, false);
    const double shown = RunFill(owner, true);
    std::printf("[gallery] fill of %d items one by one: shown by a visible gallery %.1f ms; floor, linked when full "
                "%.1f ms; ratio %.2f (target <= 2.0)\n",
                kFillItems, shown, floor, floor > 0 ? shown / floor : 0.0);
    ::DestroyWindow(owner);
    return 0;
}
