// The recent-file list's pin pictures as the executable carries them (markup pictures 9609 and
// 9627 of type "RT_XAML"): a pinnable entry loads them through its image manager and shows the
// pinned or the unpinned one in its pin area, alone and in the application button's popup.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/recent_file_list.h"
#include "platform/winapp.h"
#include "tests/common/desktop_input.h"
#include "tests/common/screen_shots.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/ribbon/host/ribbon_host.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/popup_bar.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/images/resource_images.h"
#include "toolkit/ribbon/ribbon_bar.h"
#include "toolkit/ribbon/ribbon_control_tab.h"
#include "toolkit/ribbon/ribbon_system_button.h"
#include "toolkit/ribbon/ribbon_system_popup.h"
#include "toolkit/ribbon/ribbon_tab.h"
#include "toolkit/ribbon/ribbon_theme_resource.h"
#include "toolkit/themes/paint_manager.h"

namespace
{
const int kFirst = 57616;
// The pictures' colours (tests/toolkit/ribbon/pins): the pinned pin's head and collar, the
// unpinned pin's head and collar.
const COLORREF kPinnedInk = RGB(0x1F, 0x5F, 0xA8);
const COLORREF kUnpinnedInk = RGB(0x7A, 0x7A, 0x7A);

bool Near(COLORREF a, COLORREF b)
{
    return screen_shots::similar(a, b, 24);
}

// A white 32-bit canvas that an item draws into.
struct Canvas
{
    Canvas(int cx, int cy) : width(cx)
    {
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
        bi.bmiHeader.biWidth = cx;
        bi.bmiHeader.biHeight = -cy;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        hdc = ::CreateCompatibleDC(nullptr);
        bitmap = ::CreateDIBSection(hdc, &bi, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
        old = ::SelectObject(hdc, bitmap);
        std::fill(bits, bits + cx * cy, 0x00FFFFFFu);
        dc.Attach(hdc);
    }
    ~Canvas()
    {
        dc.Detach();
        ::SelectObject(hdc, old);
        ::DeleteObject(bitmap);
        ::DeleteDC(hdc);
    }
    COLORREF At(int x, int y) const
    {
        const DWORD p = bits[y * width + x];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    int width;
    HDC hdc;
    HBITMAP bitmap;
    HGDIOBJ old;
    DWORD* bits = nullptr;
    CDC dc;
};

TEST(RibbonPinPictures, ANewPinnableEntryLoadsBothPicturesAsVectorIcons)
{
    EnsureToolkitServices();
    CQTKRibbonControlSystemPopupBarPinableListItem* pItem = new CQTKRibbonControlSystemPopupBarPinableListItem();
    for (int id : {QTK_ID_RIBBON_PIN_PINNED, QTK_ID_RIBBON_PIN_UNPINNED}) {
        CQTKImageManagerIcon* pIcon = pItem->m_pPinImages->GetImage(id, DpiScaleHorizontal(16));
        ASSERT_NE(nullptr, pIcon) << id;
        EXPECT_TRUE(pIcon->IsVector()) << id;
        EXPECT_FALSE(pIcon->IsSvgImage(QTK_IMAGESTATE_NORMAL)) << id << ": a markup picture, not SVG";
    }
    pItem->InternalRelease();
}

TEST(RibbonPinPictures, APinnedAndAnUnpinnedEntryShowTheirPictureInThePinArea)
{
    EnsureToolkitServices();
    CQTKPaintManager* pPaintManager = CQTKPaintManager::CreateTheme(0);
    pPaintManager->RefreshMetrics();
    CQTKPopupBar* pBar = CQTKPopupBar::CreatePopupBar(nullptr);
    pBar->SetPaintManager(pPaintManager);
    auto* pItem = new CQTKRibbonControlSystemPopupBarPinableListItem();
    pBar->GetControls()->InsertWithId(pItem, kFirst);
    pItem->AssignCaption(L"&1 Night shift.layout");
    const CRect rc(0, 0, std::max(pItem->Width, 240), std::max(pItem->Height, 24));
    pItem->SetRect(rc);
    // The picture's 16 x 16 box: its left 8 pixels left of the pin area's centre, its top 8 above.
    const CPoint centre = pItem->GetPinRect().CenterPoint();
    const CPoint origin(centre.x - 8, centre.y - 8);

    struct Row
    {
        const char* name;
        int checked;
        int selected;
        COLORREF atCentre;  // (8, 8) of the picture: the collar when pinned, the head when not
        BOOL inkAtTop;      // (8, 2): the pinned pin's head; above the lying pin nothing
    };
    const Row rows[] = {
        {"pinned", 1, 0, kPinnedInk, TRUE},
        {"unpinned", 0, 0, kUnpinnedInk, FALSE},
        {"pinned, text highlighted", 1, 1, kPinnedInk, TRUE},
        {"unpinned, pointer on the pin", 0, QTK_RIBBON_SELECTED_PIN, kUnpinnedInk, FALSE},
    };
    for (const Row& row : rows) {
        pItem->Checked = row.checked;
        pItem->Selected = row.selected;
        Canvas canvas(rc.Width(), rc.Height());
        pItem->Draw(&canvas.dc);
        ::GdiFlush();
        const COLORREF mid = canvas.At(origin.x + 8, origin.y + 8);
        EXPECT_TRUE(Near(row.atCentre, mid)) << row.name << ": " << screen_shots::hex(mid);
        const COLORREF top = canvas.At(origin.x + 8, origin.y + 2);
        EXPECT_EQ(row.inkAtTop != FALSE, Near(row.atCentre, top)) << row.name << ": " << screen_shots::hex(top);
        // Left of the pin area the text part shows no pin ink.
        const COLORREF text = canvas.At(rc.left + 2, centre.y);
        EXPECT_FALSE(Near(row.atCentre, text)) << row.name;
    }
    pBar->SetPaintManager(nullptr);
    pBar->InternalRelease();
    pPaintManager->InternalRelease();
}

// The application button's popup in the ribbon host with a pinned and an unpinned recent file.
TEST(RibbonPinPictures, ThePopupShowsThePinnedAndTheUnpinnedPicture)
{
    EnsureToolkitServices();
    // The image look with the fixture style, so that the popup shows its columns around the pins.
    ResourceImagesInstance()->SetIni(L"RIBBON_STYLE_INI");
    struct StyleReset
    {
        ~StyleReset() { ResourceImagesInstance()->SetIni(L"NO_RIBBON_STYLE_INI"); }
    } styleReset;
    CWinApp app(L"pin pictures");
    ribbon_host::RibbonHost host(6);
    host.UseRibbonPaintManager(new CQTKRibbonThemeResource(host.m_host.m_pPaintManager));
    ASSERT_TRUE(host.Create(CRect(30, 30, 830, 630)));
    CQTKRibbonBar* pRibbon = host.Ribbon();
    CQTKRibbonTab* pTab = new CQTKRibbonTab();
    pTab->m_strCaption = L"Home";
    pRibbon->GetControlTab()->InsertItemAt(0, pTab);
    pRibbon->GetControlTab()->CQTKTabManager::SetSelectedItem(pTab);
    CQTKRibbonControlSystemButton* pButton = new CQTKRibbonControlSystemButton();
    pRibbon->GetControls()->InsertWithId(pButton, 5100, L"", 0);
    pRibbon->m_pSystemButton = pButton;
    CQTKRibbonSystemPopupBar* pPopup = new CQTKRibbonSystemPopupBar();
    pPopup->CommandBars = &host.Manager();
    pPopup->GetControls()->SetCommandBars(&host.Manager());
    for (const wchar_t* caption : {L"&New layout", L"&Open layout", L"&Save layout"})
        pPopup->GetControls()->Add(qtkControlButton, 4000 + pPopup->ControlCount())->AssignCaption(caption);
    CQTKRibbonControlSystemRecentFileList* pList = new CQTKRibbonControlSystemRecentFileList();
    pPopup->GetControls()->InsertWithId(pList, 35003);
    pList->Wrap = TRUE;
    pList->AssignCaption(L"Recent layouts");
    pButton->SetCommandBar(pPopup);
    pPopup->InternalRelease();

    CQTKPinableRecentFileList* pFiles = new CQTKPinableRecentFileList(kFirst, L"File%d", 4);
    app.m_pRecentFileList = pFiles;
    (*pFiles)[0] = L"C:\\Layouts\\Entrance.layout";
    (*pFiles)[1] = L"C:\\Layouts\\Parking.layout";
    pFiles->EntryAt(0)->bPinned = TRUE;
    host.Relayout();

    pButton->Selected = 1;
    ASSERT_TRUE(pButton->SetPopupOpen(TRUE));
    desktop_input::PumpFor(100);
    ASSERT_TRUE(pPopup->m_hWnd && ::IsWindowVisible(pPopup->m_hWnd));
    const screen_shots::Shot shot = screen_shots::capture(pPopup->m_hWnd);
    ASSERT_FALSE(shot.empty());
    ribbon_host::SaveCheckedShot(shot, L"system", L"pins");

    struct Row
    {
        const char* name;
        int id;
        COLORREF ink;
    };
    const Row rows[] = {
        {"pinned entry", kFirst, kPinnedInk},
        {"unpinned entry", kFirst + 1, kUnpinnedInk},
    };
    for (const Row& row : rows) {
        auto* pEntry = DYNAMIC_DOWNCAST(CQTKRibbonControlSystemPopupBarPinableListItem,
                                        pPopup->GetControls()->FindById(row.id));
        ASSERT_NE(nullptr, pEntry) << row.name;
        CRect rcPin = pEntry->GetPinRect();
        rcPin.OffsetRect(shot.client.left, shot.client.top);
        // The picture's middle: the pin's collar or head.
        const CPoint centre = rcPin.CenterPoint();
        const RECT middle = {centre.x - 1, centre.y - 1, centre.x + 1, centre.y + 1};
        EXPECT_GT(screen_shots::share(shot, middle, row.ink, 24), 0.74) << row.name << ": "
                                                                         << screen_shots::hex(shot.at(centre.x, centre.y));
        // Only this entry's own picture: the other colour is nowhere in its pin area.
        const COLORREF other = row.ink == kPinnedInk ? kUnpinnedInk : kPinnedInk;
        EXPECT_EQ(0.0, screen_shots::share(shot, rcPin, other, 10)) << row.name;
    }
    pButton->SetPopupOpen(FALSE);
    desktop_input::PumpFor(20);
}
} // namespace
