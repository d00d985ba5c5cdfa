// The backstage look inside a real backstage view over the ribbon host: the image theme draws the
// view's page and its menu items from the view's states, and page buttons draw their key tips
// only in the resource and Office 2013 looks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "backstage_fixture_colors.h"
#include "tests/common/blank_ribbon_paint_manager.h"
#include "tests/common/screen_shots.h"
#include "tests/common/solid_frame_theme.h"
#include "tests/platform/dialog_template_builder.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/ribbon/host/ribbon_host.h"
#include "platform/dialog.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/images/resource_images.h"
#include "toolkit/ribbon/ribbon_backstage_button.h"
#include "toolkit/ribbon/ribbon_backstage_items.h"
#include "toolkit/ribbon/ribbon_backstage_paint_manager.h"
#include "toolkit/ribbon/ribbon_backstage_view.h"
#include "toolkit/ribbon/ribbon_bar.h"
#include "toolkit/ribbon/ribbon_system_button.h"
#include "toolkit/ribbon/ribbon_theme_resource.h"
#include "toolkit/base/color_manager.h"

namespace
{
const COLORREF kFill = RGB(1, 2, 3);
const COLORREF kWhite = RGB(255, 255, 255);

COLORREF Part(const wchar_t* name, int part)
{
    for (const auto& picture : backstage_fixture::kPictures)
        if (std::wcscmp(picture.name, name) == 0 && part >= 0 && part < picture.count)
            return picture.parts[part];
    ADD_FAILURE() << "no fixture picture part " << part;
    return RGB(255, 0, 255);
}

std::unique_ptr<DibCanvas> PrintClient(HWND hwnd, COLORREF fill = kFill)
{
    RECT client = {};
    ::GetClientRect(hwnd, &client);
    auto canvas = std::make_unique<DibCanvas>(client.right, client.bottom, fill);
    ::SendMessageW(hwnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas->dc()), PRF_CLIENT);
    ::GdiFlush();
    return canvas;
}

bool SamePixels(const DibCanvas& a, const DibCanvas& b)
{
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.At(x, y) != b.At(x, y))
                return false;
    return true;
}

// A ribbon host whose system button opens a backstage view with a command, a separator and two
// tabs; the second tab's page holds backstage buttons.
class BackstageLook : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureToolkitServices();
        ResourceImagesInstance()->SetIni(L"BACKSTAGE_STYLE_INI");
        m_host.UseRibbonPaintManager(RibbonLook(m_host.m_host.m_pPaintManager));
        m_host.m_host.UseFrameTheme(new frame_host::SolidFrameTheme(m_host.m_host.m_pPaintManager));
        ASSERT_TRUE(m_host.Create(CRect(20, 20, 820, 620)));
        CQTKRibbonBar* ribbon = m_host.Ribbon();
        m_pSystemButton = new CQTKRibbonControlSystemButton();
        m_pSystemButton->Caption = L"File";
        ribbon->GetControls()->InsertControl(m_pSystemButton, 0);
        ribbon->m_pSystemButton = m_pSystemButton;

        m_pView = new CQTKRibbonBackstageView();
        m_pView->CommandBars = &m_host.Manager();
        m_pSystemButton->SetCommandBar(m_pView);
        m_pView->InternalRelease();

        m_pCommand = Add<CQTKRibbonBackstageCommand>(L"Open");
        Add<CQTKRibbonBackstageMenuSeparator>(L"");
        m_pInfo = Add<CQTKRibbonBackstageTab>(L"Info");
        m_pShare = Add<CQTKRibbonBackstageTab>(L"Share");
        m_pShare->SetPageWindow(MakePage());
        m_host.Relayout();
    }

    void TearDown() override
    {
        if (m_pView && m_pView->GetSafeHwnd())
            m_pView->Close();
        if (m_pPage && m_pPage->GetSafeHwnd())
            m_pPage->DestroyWindow();
        for (auto* button : m_buttons)
            delete button;
        delete m_pPage;
        ResourceImagesInstance()->SetIni(L"NO_BACKSTAGE_STYLE_INI");
    }

    // The ribbon's own look: none by default, the view's drawing is what is watched.
    virtual CQTKRibbonPaintManager* RibbonLook(CQTKPaintManager* pPaintManager)
    {
        return new CQTKBlankRibbonPaintManager(pPaintManager);
    }

    template <class T>
    T* Add(const wchar_t* caption)
    {
        T* item = new T();
        item->Caption = caption;
        m_pView->GetControls()->InsertControl(item, -1);
        return item;
    }

    HWND MakePage()
    {
        m_template = std::make_unique<TemplateBuilder>(DS_CONTROL | WS_CHILD, 200, 150, L"");
        m_pPage = new CDialog(0u);
        EXPECT_TRUE(m_pPage->CreateIndirect(m_template->get(), CWnd::FromHandle(m_host.FrameHwnd())));
        ::ShowWindow(m_pPage->GetSafeHwnd(), SW_HIDE);
        for (int i = 0; i < 2; ++i) {
            auto* button = new CQTKRibbonBackstageButton();
            button->Create(L"Button", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 10 + 50 * i, 130, 50 + 50 * i),
                           m_pPage, 600 + i);
            m_buttons.push_back(button);
        }
        return m_pPage->GetSafeHwnd();
    }

    BOOL Open()
    {
        const BOOL opened = m_pSystemButton->SetPopupOpen(TRUE);
        PumpMessages();
        return opened && m_pView->GetSafeHwnd() != nullptr;
    }

    ribbon_host::RibbonHost m_host{6};
    CQTKRibbonControlSystemButton* m_pSystemButton = nullptr;
    CQTKRibbonBackstageView* m_pView = nullptr;
    CQTKControl* m_pCommand = nullptr;
    CQTKRibbonBackstageTab* m_pInfo = nullptr;
    CQTKRibbonBackstageTab* m_pShare = nullptr;
    std::unique_ptr<TemplateBuilder> m_template;
    CDialog* m_pPage = nullptr;
    std::vector<CQTKRibbonBackstageButton*> m_buttons;
};
}  // namespace

TEST_F(BackstageLook, ViewPageAndItemsFromTheViewsStates)
{
    ASSERT_TRUE(Open());
    m_pView->SetActiveTab(m_pShare);
    m_pView->SetFocusedControl(m_pCommand);
    PumpMessages();
    CQTKRibbonBackstagePaintManager* pm = m_pView->GetBackstagePaintManager();
    ASSERT_NE(pm, nullptr);
    CRect client;
    ::GetClientRect(m_pView->GetSafeHwnd(), &client);
    DibCanvas canvas(client.Width(), client.Height(), kFill);
    CDC* dc = CDC::FromHandle(canvas.dc());
    pm->FillBackground(dc, m_pView);
    for (int i = 0; i < m_pView->GetControls()->GetCount(); ++i)
        pm->DrawControl(dc, m_pView, m_pView->GetControls()->ControlAt(i));
    ::GdiFlush();

    const int menu = m_pView->GetMenuWidth();
    EXPECT_GE(menu, 132);
    EXPECT_EQ(canvas.At(menu + 10, client.bottom - 5), kWhite);
    EXPECT_EQ(canvas.At(menu - 2, client.bottom - 5), Part(L"BACKSTAGEMENUBACKGROUND", 0));
    EXPECT_EQ(canvas.At(menu + 10, 0), Part(L"BACKSTAGETOPBORDER", 0));
    // The focused command's highlight, the active tab's page part and glyph, and nothing on the
    // plain tab.
    const CRect command = m_pCommand->GetRect();
    EXPECT_EQ(canvas.At(command.left + 4, command.top + 4), Part(L"BACKSTAGEMENUCOMMAND", 0));
    const CRect share = m_pShare->GetRect();
    EXPECT_EQ(canvas.At(share.left + 4, share.top + 4), Part(L"BACKSTAGEMENUPAGE", 1));
    EXPECT_EQ(canvas.At(share.right - 3, share.CenterPoint().y), Part(L"BACKSTAGEMENUPAGEGLYPH", 0));
    const CRect info = m_pInfo->GetRect();
    EXPECT_EQ(canvas.At(info.left + 4, info.top + 4), Part(L"BACKSTAGEMENUBACKGROUND", 0));
    // The active tab's caption is white, the others are in the style's menu text colour.
    int whiteInShare = 0, menuTextInInfo = 0;
    for (int y = share.top + 2; y < share.bottom - 2; ++y)
        for (int x = share.left + 15; x < share.right - 12; ++x)
            whiteInShare += canvas.At(x, y) == kWhite;
    for (int y = info.top + 2; y < info.bottom - 2; ++y)
        for (int x = info.left + 15; x < info.right - 12; ++x)
            menuTextInInfo += canvas.At(x, y) != Part(L"BACKSTAGEMENUBACKGROUND", 0);
    EXPECT_GT(whiteInShare, 5);
    EXPECT_GT(menuTextInInfo, 5);
}

TEST_F(BackstageLook, PageButtonsShowTheirKeyTipsOnlyInTheResourceAndOffice2013Looks)
{
    ASSERT_TRUE(Open());
    m_pView->SetActiveTab(m_pShare);
    PumpMessages();
    CQTKRibbonBackstageButton* button = m_buttons[0];
    ASSERT_EQ(button->FindBackstageView(), m_pView);
    // The view's tip colour, or the system's tooltip colour where the look leaves it unset.
    const COLORREF viewBack = m_pView->GetKeyboardTipBackColor();
    const COLORREF back = viewBack != COLORREF(-1) ? viewBack : ::GetSysColor(COLOR_INFOBK);
    const struct
    {
        int id;
        bool drawn;
    } rows[] = {{7, true}, {12, true}, {16, false}, {17, false}, {18, false}, {19, false}, {20, false}, {21, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        button->SetThemeById(row.id);
        ::SendMessageW(button->GetSafeHwnd(), WM_QTK_BACKSTAGE_SETKEYTIP, L'4', 0);
        ::SendMessageW(button->GetSafeHwnd(), WM_QTK_BACKSTAGE_SHOWKEYTIP, 0, 0);
        auto hidden = PrintClient(button->GetSafeHwnd());
        ::SendMessageW(button->GetSafeHwnd(), WM_QTK_BACKSTAGE_SHOWKEYTIP, 1, 0);
        auto shown = PrintClient(button->GetSafeHwnd());
        if (row.drawn) {
            EXPECT_EQ(shown->At(0, 0), ::GetSysColor(COLOR_BTNSHADOW));
            EXPECT_EQ(shown->At(1, 1), back);
            // At least 16 x 15, framed.
            EXPECT_NE(shown->At(15, 14), hidden->At(15, 14));
            EXPECT_EQ(shown->At(0, 14), ::GetSysColor(COLOR_BTNSHADOW));
        } else {
            EXPECT_TRUE(SamePixels(*hidden, *shown));
        }
    }
    // A disabled button still shows its tip, in the grey-text colour.
    button->SetThemeById(7);
    ::EnableWindow(button->GetSafeHwnd(), FALSE);
    auto disabled = PrintClient(button->GetSafeHwnd());
    EXPECT_EQ(disabled->At(1, 1), back);
}

// The frame with the backstage open on a page whose buttons show their key tips, as a user sees
// it, with the ribbon in the image look so that its caption row is drawn as in an application:
// build/artefacts/screens/ribbon/backstage/page_keytips.png.
class BackstageScreen : public BackstageLook
{
protected:
    CQTKRibbonPaintManager* RibbonLook(CQTKPaintManager* pPaintManager) override
    {
        return new CQTKRibbonThemeResource(pPaintManager);
    }
};

TEST_F(BackstageScreen, ScreenOfAPageWithItsKeyTips)
{
    ASSERT_TRUE(Open());
    m_pView->SetActiveTab(m_pShare);
    m_buttons[1]->SetTabStyle(TRUE);
    ::SendMessageW(m_buttons[1]->GetSafeHwnd(), BM_SETCHECK, BST_CHECKED, 0);
    m_buttons[0]->SetShowShadow(TRUE);
    m_pShare->AssignPageKeyboardTips();
    m_pShare->ShowPageKeyboardTips(TRUE);
    PumpMessages();
    const screen_shots::Shot shot = screen_shots::capture(m_host.FrameHwnd());
    ASSERT_FALSE(shot.empty());
    ribbon_host::SaveCheckedShot(shot, L"backstage", L"page_keytips");

    const RECT view = screen_shots::controlRect(shot, m_pView->GetSafeHwnd());
    const int menu = m_pView->GetMenuWidth();
    const RECT pane = {view.left, view.top + 2, view.left + menu, view.bottom};
    const COLORREF paneColour = Part(L"BACKSTAGEMENUBACKGROUND", 0);
    EXPECT_GT(screen_shots::share(shot, pane, paneColour, 0), 0.5);
    EXPECT_TRUE(screen_shots::contains(shot, Part(L"BACKSTAGEMENUPAGEGLYPH", 0), 0));
    EXPECT_TRUE(screen_shots::contains(shot, Part(L"BACKSTAGEBUTTONGLYPH", 0), 0));
    EXPECT_TRUE(screen_shots::contains(shot, Part(L"BACKSTAGEBUTTONSHADOW", 0), 0));
    // Each page button shows its tip box in its top-left corner.
    for (CQTKRibbonBackstageButton* button : m_buttons) {
        ASSERT_TRUE(button->GetShowKeyTip());
        const RECT rc = screen_shots::controlRect(shot, button->GetSafeHwnd());
        EXPECT_EQ(shot.at(rc.left, rc.top), ::GetSysColor(COLOR_BTNSHADOW));
    }
    // The rows above the view, the ribbon's caption and tab rows, are drawn: none is left black.
    // The last one, the ribbon's 1-pixel edge line against the view, is left out.
    const RECT ribbon = screen_shots::controlRect(shot, m_host.Ribbon()->GetSafeHwnd());
    ASSERT_LT(ribbon.top, view.top - 1);
    for (int y = ribbon.top; y < view.top - 1; ++y) {
        const RECT row = {ribbon.left, y, ribbon.right, y + 1};
        EXPECT_LT(screen_shots::share(shot, row, RGB(0, 0, 0), 8), 0.5) << "row " << y;
    }
    // The plain tab's caption reads on the pane: its text pixels are in the menu text colour, and
    // that colour stands well apart from the pane's.
    const CRect info = m_pInfo->GetRect();
    const RECT infoText = {view.left + info.left + 15, view.top + info.top + 2, view.left + info.right - 12,
                           view.top + info.bottom - 2};
    EXPECT_GT(screen_shots::share(shot, infoText, backstage_fixture::kMenuText, 24), 0.01);
    EXPECT_GT(std::abs(ColorBrightness(backstage_fixture::kMenuText) - ColorBrightness(paneColour)), 100)
        << screen_shots::hex(backstage_fixture::kMenuText) << " on " << screen_shots::hex(paneColour);
}
