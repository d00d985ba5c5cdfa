// The frame around a ribbon: the frame hook leaves the caption to the ribbon while the ribbon
// shows, keeps its frame paint off the client below the ribbon, tells the ribbon of title and
// activation changes, and the frame themes draw only their border strips and the backstage
// caption colours around it. Real windows under the test bed's display.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "tests/common/blank_ribbon_paint_manager.h"
#include "tests/common/desktop_input.h"
#include "tests/common/screen_shots.h"
#include "tests/common/solid_frame_theme.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "tests/toolkit/ribbon/host/ribbon_host.h"
#include "tests/toolkit/ribbon/ribbon_theme_fixture.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/commandbars/command_bar_edit_ctrl.h"
#include "toolkit/commandbars/control_combo_box.h"
#include "toolkit/commandbars/control_edit.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/images/resource_images.h"
#include "toolkit/ribbon/ribbon_bar.h"
#include "toolkit/ribbon/ribbon_control_tab.h"
#include "toolkit/ribbon/ribbon_controls.h"
#include "toolkit/ribbon/ribbon_group.h"
#include "toolkit/ribbon/ribbon_groups.h"
#include "toolkit/ribbon/ribbon_tab.h"
#include "toolkit/ribbon/ribbon_theme_resource.h"
#include "toolkit/tabs_frames/command_bars_frame_hook.h"
#include "toolkit/tabs_frames/frame_paint_manager.h"
#include "toolkit/tabs_frames/frame_theme_office2007_image.h"

namespace
{
using ribbon_fixture::kBackground;

const CRect kFrameRect(20, 20, 920, 620);

// A look that draws nothing, answers a fixed caption height and writes down the frame parts
// and caption bars the ribbon asked it for.
class FrameWatchingLook : public CQTKBlankRibbonPaintManager
{
public:
    using CQTKBlankRibbonPaintManager::CQTKBlankRibbonPaintManager;
    void DrawFrameCaptionBar(CDC*, CQTKRibbonBar*, BOOL bFrameActive) override { captionBars.push_back(bFrameActive); }
    void DrawRibbonFramePart(CDC*, CQTKRibbonBar* pRibbonBar) override { frameParts.push_back(pRibbonBar); }
    int GetRibbonCaptionHeight(CQTKRibbonBar*) override { return 26; }

    std::vector<BOOL> captionBars;
    std::vector<CQTKRibbonBar*> frameParts;
};

// A solid frame that first asks its DC whether chosen window points may take paint.
class ProbingFrameTheme : public frame_host::SolidFrameTheme
{
public:
    using frame_host::SolidFrameTheme::SolidFrameTheme;
    void DrawFrame(CDC* pDC, CQTKCommandBarsFrameHook* pHook) override
    {
        paintable.clear();
        for (const CPoint& pt : probes)
            paintable.push_back(::PtVisible(pDC->m_hDC, pt.x, pt.y) ? TRUE : FALSE);
        frame_host::SolidFrameTheme::DrawFrame(pDC, pHook);
    }

    std::vector<CPoint> probes;
    std::vector<BOOL> paintable;
};

// A 32-bit top-down canvas filled with the background colour.
class Canvas
{
public:
    Canvas(int cx, int cy) : m_cx(cx)
    {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = cx;
        info.bmiHeader.biHeight = -cy;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        m_hBitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&m_pBits), nullptr, 0);
        m_dc.Attach(::CreateCompatibleDC(nullptr));
        m_hOld = ::SelectObject(m_dc.m_hDC, m_hBitmap);
        m_dc.FillSolidRect(CRect(0, 0, cx, cy), kBackground);
        ::GdiFlush();
    }
    ~Canvas()
    {
        ::SelectObject(m_dc.m_hDC, m_hOld);
        ::DeleteDC(m_dc.Detach());
        ::DeleteObject(m_hBitmap);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    CDC* dc() { return &m_dc; }
    COLORREF At(int x, int y)
    {
        ::GdiFlush();
        const DWORD pixel = m_pBits[y * m_cx + x];
        return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
    }
    BYTE AlphaAt(int x, int y)
    {
        ::GdiFlush();
        return static_cast<BYTE>(m_pBits[y * m_cx + x] >> 24);
    }

private:
    int m_cx;
    HBITMAP m_hBitmap = nullptr;
    HGDIOBJ m_hOld = nullptr;
    DWORD* m_pBits = nullptr;
    CDC m_dc;
};

// A style ini chosen by name for the scope; none afterwards.
struct StyleIni
{
    explicit StyleIni(LPCWSTR lpszIni)
    {
        EnsureToolkitServices();
        ResourceImagesInstance()->SetIni(lpszIni);
    }
    ~StyleIni() { ResourceImagesInstance()->SetIni(L"NO_RIBBON_STYLE_INI"); }
};

void AddTabs(CQTKRibbonBar* pRibbon, std::initializer_list<const wchar_t*> captions)
{
    CQTKRibbonControlTab* pTabs = pRibbon->GetControlTab();
    for (const wchar_t* caption : captions)
        ribbon_host::AddGroup(ribbon_host::AddTab(pRibbon, caption), caption);
    pTabs->CQTKTabManager::SetSelectedItem(pTabs->ItemAt(0));
    pRibbon->ShowTabGroups(pRibbon->GetSelectedTab());
}

// Lets the idle update a change of the ribbon's shown state posts reach the hook.
void SettleFrame(ribbon_host::RibbonHost& host)
{
    desktop_input::PumpFor(60);
    host.Relayout();
}

TEST(RibbonFrame, TheRibbonOwnsTheCaptionOnlyWhileItShows)
{
    ribbon_host::RibbonHost host(6);
    auto* pTheme = new frame_host::SolidFrameTheme(host.m_host.m_pPaintManager);
    host.m_host.UseFrameTheme(pTheme);
    ASSERT_TRUE(host.Create(kFrameRect));
    CQTKCommandBarsFrameHook* pHook = host.m_host.Hook();
    ASSERT_NE(nullptr, pHook);
    CQTKRibbonBar* pRibbon = host.Ribbon();
    EXPECT_EQ(pRibbon, pHook->m_pRibbonBar);

    // A ribbon too narrow for the frame (the client under its 250-pixel minimum) or hidden gives
    // the caption back to the frame; otherwise the frame's caption is the ribbon's caption row.
    struct Row
    {
        const char* what;
        int width;
        BOOL ribbonVisible;
        BOOL captionVisible;
    };
    const Row rows[] = {
        {"shown", 900, TRUE, FALSE},
        {"narrower than the ribbon's minimum", 249, TRUE, TRUE},
        {"wide again", 900, TRUE, FALSE},
        {"hidden", 900, FALSE, TRUE},
        {"shown again", 900, TRUE, FALSE},
    };
    for (const Row& row : rows) {
        pRibbon->SetVisible(row.ribbonVisible);
        host.ResizeFrame(row.width, kFrameRect.Height());
        SettleFrame(host);
        EXPECT_EQ(row.captionVisible, pHook->IsCaptionVisible()) << row.what;
        const int top = pHook->QueryFrameBorders().top;
        const int caption = top + (row.captionVisible ? pTheme->GetCaptionHeight() : pRibbon->CaptionHeight());
        EXPECT_EQ(caption, pHook->GetFrameCaptionHeight()) << row.what;
        // The client starts under the frame's own caption, or right under the top border where the
        // ribbon lays its caption row.
        EXPECT_EQ(row.captionVisible ? caption : top, host.m_host.ClientRectInWindow().top) << row.what;
    }
}

TEST(RibbonFrame, RedrawingTheFrameLeavesTheClientBelowTheRibbonAlone)
{
    ribbon_host::RibbonHost host(6);
    auto* pTheme = new ProbingFrameTheme(host.m_host.m_pPaintManager);
    host.m_host.UseFrameTheme(pTheme);
    // Without WS_CLIPCHILDREN the frame's window DC would reach over every child.
    ASSERT_TRUE(host.Create(kFrameRect, TRUE, WS_OVERLAPPEDWINDOW));
    AddTabs(host.Ribbon(), {L"Home", L"View"});
    host.Relayout();
    CQTKCommandBarsFrameHook* pHook = host.m_host.Hook();
    const CRect client = host.m_host.ClientRectInWindow();
    const int ribbonHeight = host.RibbonRectInFrame().Height();
    ASSERT_GT(ribbonHeight, 20);
    ASSERT_GT(client.Height(), ribbonHeight + 20);

    struct Probe
    {
        const char* what;
        CPoint pt;
        BOOL paintable;
    };
    const Probe probes[] = {
        {"left border", CPoint(1, client.CenterPoint().y), TRUE},
        {"the ribbon's band", CPoint(client.CenterPoint().x, client.top + ribbonHeight / 2), TRUE},
        {"last row of the ribbon", CPoint(client.left + 5, client.top + ribbonHeight - 1), TRUE},
        {"first row below the ribbon", CPoint(client.left + 5, client.top + ribbonHeight), FALSE},
        {"client bottom", CPoint(client.CenterPoint().x, client.bottom - 2), FALSE},
        {"bottom border", CPoint(client.CenterPoint().x, client.bottom), TRUE},
    };
    for (const Probe& probe : probes)
        pTheme->probes.push_back(probe.pt);
    pHook->RedrawFrame();
    ASSERT_EQ(pTheme->probes.size(), pTheme->paintable.size());
    for (size_t i = 0; i < pTheme->probes.size(); ++i)
        EXPECT_EQ(probes[i].paintable, pTheme->paintable[i]) << probes[i].what;
}

TEST(RibbonFrame, TitleAndActivationChangesReachTheRibbonsCaption)
{
    ribbon_host::RibbonHost host(6);
    auto* pLook = new FrameWatchingLook(host.m_host.m_pPaintManager);
    host.UseRibbonPaintManager(pLook);
    host.m_host.UseFrameTheme(new frame_host::SolidFrameTheme(host.m_host.m_pPaintManager));
    ASSERT_TRUE(host.Create(kFrameRect));
    AddTabs(host.Ribbon(), {L"Home"});
    host.Relayout();
    CQTKRibbonBar* pRibbon = host.Ribbon();
    const HWND frame = host.FrameHwnd();

    // The ribbon measures the title it shows: a new one must reach its layout.
    ::SetWindowTextW(frame, L"A title set later");
    desktop_input::PumpFor(60);
    EXPECT_STREQ(L"A title set later", (LPCWSTR)pRibbon->m_strWindowTitle);

    // Its caption is drawn in the frame's active state: each change repaints it at once.
    const BOOL first = !host.m_host.Hook()->IsActive();
    for (BOOL active : {first, (BOOL)!first}) {
        pLook->captionBars.clear();
        ::SendMessageW(frame, WM_NCACTIVATE, active, 0);
        ASSERT_FALSE(pLook->captionBars.empty()) << active;
        EXPECT_EQ(active, pLook->captionBars.back()) << active;
        EXPECT_EQ(active, host.m_host.Hook()->IsActive()) << active;
    }
}

// The image look draws the frame's small icon in the caption on every paint, and keeps the answer
// of a frame that has no icon (its drag icon, slow to find): an icon given to the window or to its
// class later must still show at once, and go again when taken back.
TEST(RibbonFrame, TheCaptionIconFollowsTheIconsGivenToTheFrameAndItsClass)
{
    StyleIni ini(L"RIBBON_STYLE_INI");
    ribbon_host::RibbonHost host(6);
    auto* pLook = new CQTKRibbonThemeResource(host.m_host.m_pPaintManager);
    host.UseRibbonPaintManager(pLook);
    host.m_host.UseFrameTheme(new frame_host::SolidFrameTheme(host.m_host.m_pPaintManager));
    ASSERT_TRUE(host.Create(kFrameRect));
    AddTabs(host.Ribbon(), {L"Home"});
    host.Relayout();
    CQTKRibbonBar* pRibbon = host.Ribbon();
    ASSERT_TRUE(pRibbon->HasFrameHook());
    ASSERT_EQ(nullptr, pRibbon->GetSystemButton()) << "the icon shows only beside no round button";
    const HWND frame = host.FrameHwnd();
    ASSERT_EQ(0, ::SendMessageW(frame, WM_GETICON, ICON_SMALL, 0)) << "the frame starts without an icon";

    const COLORREF kWindowIcon = RGB(210, 30, 40), kClassIcon = RGB(30, 40, 210);
    HICON hWindowIcon = MakeOpaqueIcon(kWindowIcon, {});
    HICON hClassIcon = MakeOpaqueIcon(kClassIcon, {});
    const LONG_PTR classIcon = ::GetClassLongPtrW(frame, GCLP_HICON);
    const LONG_PTR classSmallIcon = ::GetClassLongPtrW(frame, GCLP_HICONSM);
    // Which of the two colours the caption's left end shows.
    auto shown = [&](COLORREF colour) {
        const CRect rcCaption = pRibbon->m_rcCaption;
        Canvas canvas(rcCaption.right + 1, rcCaption.bottom + 1);
        pLook->DrawFrameCaptionBar(canvas.dc(), pRibbon, TRUE);
        for (int y = std::max(0, (int)rcCaption.top); y < rcCaption.bottom; ++y)
            for (int x = std::max(0, (int)rcCaption.left); x < rcCaption.left + 60; ++x)
                if (canvas.At(x, y) == colour)
                    return true;
        return false;
    };
    struct Step
    {
        const char* what;
        HICON window, cls;
        bool windowShown, classShown;
    };
    const Step steps[] = {
        {"no icon: the drag icon", nullptr, nullptr, false, false},
        {"the window's own small icon", hWindowIcon, nullptr, true, false},
        {"taken back", nullptr, nullptr, false, false},
        {"the class's icon", nullptr, hClassIcon, false, true},
        {"the class's icon taken back", nullptr, nullptr, false, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        ::SendMessageW(frame, WM_SETICON, ICON_SMALL, (LPARAM)step.window);
        ::SetClassLongPtrW(frame, GCLP_HICON, step.cls ? (LONG_PTR)step.cls : classIcon);
        ::SetClassLongPtrW(frame, GCLP_HICONSM, step.cls ? 0 : classSmallIcon);
        // Twice: the second paint is the one a kept answer would serve.
        for (int paint = 0; paint < 2; ++paint) {
            EXPECT_EQ(step.windowShown, shown(kWindowIcon)) << "paint " << paint;
            EXPECT_EQ(step.classShown, shown(kClassIcon)) << "paint " << paint;
        }
    }
    ::SendMessageW(frame, WM_SETICON, ICON_SMALL, 0);
    ::SetClassLongPtrW(frame, GCLP_HICON, classIcon);
    ::SetClassLongPtrW(frame, GCLP_HICONSM, classSmallIcon);
    ::DestroyIcon(hWindowIcon);
    ::DestroyIcon(hClassIcon);
}

TEST(RibbonFrame, TheImageFrameDrawsOnlyItsBorderStripsAroundTheRibbon)
{
    StyleIni ini(L"RIBBON_STYLE3_INI");
    ribbon_host::RibbonHost host(6);
    auto* pLook = new FrameWatchingLook(host.m_host.m_pPaintManager);
    host.UseRibbonPaintManager(pLook);
    ASSERT_TRUE(host.Create(kFrameRect));
    CQTKCommandBarsFrameHook* pHook = host.m_host.Hook();
    auto* pFrameTheme = dynamic_cast<CQTKRibbonOffice2007FrameTheme*>(pHook->ResolveFramePaintManager());
    ASSERT_NE(nullptr, pFrameTheme);
    ASSERT_FALSE(pHook->IsCaptionVisible());

    const CRect window = host.m_host.WindowRect();
    const CRect client = host.m_host.ClientRectInWindow();
    const int L = client.left;
    const int T = pFrameTheme->GetFrameBorders(pHook).top;
    const int K = pHook->GetFrameCaptionHeight();
    ASSERT_GT(K, T + 10);
    const int part = pHook->IsActive() ? 0 : 1;

    Canvas canvas(window.Width(), window.Height());
    pLook->frameParts.clear();
    pFrameTheme->DrawFrame(canvas.dc(), pHook);

    struct Probe
    {
        const char* what;
        CPoint pt;
        COLORREF colour;
    };
    const Probe probes[] = {
        {"left strip of the caption", CPoint(L - 1, K / 2), ribbon_fixture::Part(L"FRAMETOPLEFT", part)},
        {"right strip of the caption", CPoint(window.Width() - L, K / 2), ribbon_fixture::Part(L"FRAMETOPRIGHT", part)},
        {"top border over the caption", CPoint(window.Width() / 2, T - 1), ribbon_fixture::Part(L"FRAMETOPCENTER", part)},
        {"the caption row belongs to the ribbon", CPoint(window.Width() / 2, (T + K) / 2), kBackground},
        {"left end of the caption row", CPoint(L + 10, (T + K) / 2), kBackground},
    };
    for (const Probe& probe : probes)
        EXPECT_PRED3(screen_shots::similar, probe.colour, canvas.At(probe.pt.x, probe.pt.y), 6)
            << probe.what << ": " << screen_shots::hex(canvas.At(probe.pt.x, probe.pt.y));
    // The ribbon's look gets its say over the frame once, for this ribbon.
    EXPECT_EQ(std::vector<CQTKRibbonBar*>{host.Ribbon()}, pLook->frameParts);
}

// Composition entries for the glass row: composition on, nothing handled, the glass recorded.
int g_glassTop = -1;
HRESULT WINAPI HandleNothing(HWND, UINT, WPARAM, LPARAM, LRESULT*)
{
    return FALSE;
}
HRESULT WINAPI AnswerCompositionOn(BOOL* pEnabled)
{
    *pEnabled = TRUE;
    return S_OK;
}
HRESULT WINAPI RecordGlass(HWND, const MARGINS* pMargins)
{
    g_glassTop = pMargins ? pMargins->cyTopHeight : -1;
    return S_OK;
}

// Composition on for the scope when asked, with the entries above; the previous entries come
// back afterwards.
class CompositionScope
{
public:
    explicit CompositionScope(BOOL on) : m_on(on)
    {
        const QTKDwmFunctionTable composed = {&HandleNothing, &AnswerCompositionOn, &RecordGlass};
        if (on)
            m_previous = QTKSetDwmFunctions(composed);
    }
    ~CompositionScope()
    {
        if (m_on)
            QTKSetDwmFunctions(m_previous);
    }
    CompositionScope(const CompositionScope&) = delete;
    CompositionScope& operator=(const CompositionScope&) = delete;

private:
    BOOL m_on;
    QTKDwmFunctionTable m_previous = {};
};

TEST(RibbonFrame, OnGlassTheFrameExtendsOverTheRibbonsCaptionAndAFlatOneOverItsTabRow)
{
    ribbon_host::RibbonHost host(6);
    auto* pTheme = new frame_host::SolidFrameTheme(host.m_host.m_pPaintManager);
    host.m_host.UseFrameTheme(pTheme);
    const QTKDwmFunctionTable composed = {&HandleNothing, &AnswerCompositionOn, &RecordGlass};
    struct Restore
    {
        QTKDwmFunctionTable previous;
        ~Restore() { QTKSetDwmFunctions(previous); }
    } restore{QTKSetDwmFunctions(composed)};
    ASSERT_TRUE(host.Create(kFrameRect));
    AddTabs(host.Ribbon(), {L"Home"});
    host.Relayout();
    CQTKCommandBarsFrameHook* pHook = host.m_host.Hook();
    ASSERT_TRUE(pHook->IsDwmEnabled());
    ASSERT_FALSE(pHook->IsCaptionVisible());

    for (BOOL flat : {FALSE, TRUE}) {
        pTheme->m_bFlatFrame = flat;
        g_glassTop = -1;
        pHook->OnFrameSize();
        const int caption = pHook->QueryFrameBorders().top + host.Ribbon()->CaptionHeight();
        const int tabRow = flat ? host.Ribbon()->GetTabsHeight() + DpiScaleVertical(1) : 0;
        EXPECT_EQ(caption + tabRow, g_glassTop) << "flat frame " << flat;
    }
    pTheme->m_bFlatFrame = FALSE;
}

// The edit windows of an edit and an editable combo in a ribbon group paint themselves opaque
// when the ribbon sits on a composited frame (glass), and only then.
TEST(RibbonFrame, EditWindowsInARibbonGroupAreOnGlassOnlyUnderComposition)
{
    for (BOOL composed : {TRUE, FALSE}) {
        SCOPED_TRACE(composed ? "composition on" : "composition off");
        ribbon_host::RibbonHost host(6);
        auto* pTheme = new frame_host::SolidFrameTheme(host.m_host.m_pPaintManager);
        host.m_host.UseFrameTheme(pTheme);
        CompositionScope composition(composed);
        ASSERT_TRUE(host.Create(kFrameRect));
        CQTKRibbonTab* pTab = ribbon_host::AddTab(host.Ribbon(), L"Home");
        CQTKRibbonGroup* pGroup = ribbon_host::AddGroup(pTab, L"Find");
        host.Ribbon()->GetControlTab()->CQTKTabManager::SetSelectedItem(pTab);
        CQTKControlEdit* pSourceEdit = new CQTKControlEdit();
        CQTKControlComboBox* pSourceCombo = new CQTKControlComboBox();
        pSourceCombo->SetEditable(TRUE);
        auto* pEdit = DYNAMIC_DOWNCAST(CQTKControlEdit, pGroup->InsertCopyAt(pSourceEdit, -1));
        auto* pCombo = DYNAMIC_DOWNCAST(CQTKControlComboBox, pGroup->InsertCopyAt(pSourceCombo, -1));
        pSourceEdit->InternalRelease();
        pSourceCombo->InternalRelease();
        ASSERT_TRUE(pEdit && pCombo);
        host.Relayout();
        ASSERT_EQ(composed, host.Manager().IsDwmFrameActive());
        ASSERT_NE(nullptr, pEdit->GetEditHwnd());
        ASSERT_NE(nullptr, pCombo->GetEditCtrl()->GetSafeHwnd());
        EXPECT_EQ(composed, pEdit->GetEditWindow()->DrawnOnGlass);
        EXPECT_EQ(composed, pCombo->GetEditCtrl()->DrawnOnGlass);
    }
}

// Text a control draws on glass leaves opaque pixels (glass would show through plain GDI text);
// text beside glass leaves the canvas's alpha alone. On a composited frame the ribbon's caption
// row is glass, and so is the rest of the ribbon, a top bar of that frame; without composition
// nothing is. Both the caption text and the MDI glyph of a control follow that.
TEST(RibbonFrame, OnACompositedFrameTheRibbonsControlsDrawTheirTextOnGlass)
{
    for (BOOL composed : {TRUE, FALSE}) {
        SCOPED_TRACE(composed ? "composition on" : "composition off");
        ribbon_host::RibbonHost host(6);
        auto* pTheme = new frame_host::SolidFrameTheme(host.m_host.m_pPaintManager);
        host.m_host.UseFrameTheme(pTheme);
        CompositionScope composition(composed);
        ASSERT_TRUE(host.Create(kFrameRect));
        CQTKRibbonBar* pRibbon = host.Ribbon();
        CQTKControl* pQuick = pRibbon->GetQuickAccessControls()->Add(qtkControlButton, 5001);
        ASSERT_NE(nullptr, pQuick);
        pQuick->Caption = L"r";
        CQTKControl* pBelow = pRibbon->GetControls()->Add(qtkControlButton, 5002);
        pBelow->Caption = L"r";
        AddTabs(pRibbon, {L"Home"});
        host.Relayout();
        ASSERT_EQ(composed, host.Manager().IsDwmFrameActive());
        ASSERT_EQ(composed, pRibbon->IsFrameHookEnabled());
        const CRect caption = pRibbon->m_rcCaption;
        ASSERT_FALSE(caption.IsRectEmpty());
        ASSERT_TRUE(CRect().IntersectRect(caption, pQuick->GetRect())) << "the quick-access row sits in the caption";
        // A control of the ribbon's own row, well under the caption.
        pBelow->Rect = CRect(caption.left + 40, caption.bottom + 60, caption.left + 62, caption.bottom + 82);

        CQTKPaintManager* pPaintManager = host.m_host.m_pPaintManager;
        struct Row
        {
            const char* what;
            CQTKControl* control;
            BOOL mdiGlyph;
            BOOL onGlass;
        };
        const Row rows[] = {
            {"caption text in the caption", pQuick, FALSE, composed},
            {"MDI glyph in the caption", pQuick, TRUE, composed},
            {"caption text under the caption", pBelow, FALSE, composed},
            {"MDI glyph under the caption", pBelow, TRUE, composed},
        };
        for (const Row& row : rows) {
            const CRect rc = row.control->GetRect();
            Canvas canvas(rc.right + 4, rc.bottom + 4);
            // The fill leaves every alpha byte 0.
            ::SelectObject(canvas.dc()->m_hDC, ::GetStockObject(SYSTEM_FONT));
            ::SetBkMode(canvas.dc()->m_hDC, TRANSPARENT);
            ::SetTextColor(canvas.dc()->m_hDC, RGB(255, 255, 255));
            if (row.mdiGlyph)
                pPaintManager->DrawControlMDIButton(canvas.dc(), row.control);
            else
                pPaintManager->DrawCaptionText(canvas.dc(), row.control, CString(L"WWW"), CString(L"WWW"), rc,
                                               FALSE, TRUE);
            int drawn = 0, opaque = 0;
            for (int y = rc.top; y < rc.bottom; ++y)
                for (int x = rc.left; x < rc.right; ++x)
                    if (canvas.At(x, y) != kBackground) {
                        ++drawn;
                        opaque += canvas.AlphaAt(x, y) == 255 ? 1 : 0;
                    }
            ASSERT_GT(drawn, 0) << row.what;
            EXPECT_EQ(row.onGlass ? drawn : 0, opaque) << row.what;
        }
    }
}

// Whether a control's text goes onto glass is the ribbon's answer, not its bar's: the caption row
// of a ribbon that lays its caption into a composited frame holds its quick-access controls
// wherever the ribbon is docked, while only a top bar counts as lying on that frame. Docked at the
// bottom, the ribbon's quick-access button must still draw its caption and MDI glyph for glass
// (opaque pixels), and they must stay readable on the caption's face.
TEST(RibbonFrame, CaptionAreaControlsOfARibbonInTheFrameDrawOnGlassWhereverTheRibbonDocks)
{
    ribbon_host::RibbonHost host(6);
    host.m_host.UseFrameTheme(new frame_host::SolidFrameTheme(host.m_host.m_pPaintManager));
    CompositionScope composition(TRUE);
    ASSERT_TRUE(host.Create(kFrameRect));
    CQTKRibbonBar* pRibbon = host.Ribbon();
    CQTKControl* pQuick = pRibbon->GetQuickAccessControls()->Add(qtkControlButton, 5001);
    ASSERT_NE(nullptr, pQuick);
    pQuick->Caption = L"r";
    AddTabs(pRibbon, {L"Home"});
    ASSERT_TRUE(host.Manager().DockCommandBar(pRibbon, qtkBarBottom));
    host.Relayout();
    ASSERT_EQ(qtkBarBottom, pRibbon->GetPosition());
    ASSERT_TRUE(pRibbon->IsFrameHookEnabled());
    ASSERT_FALSE(pRibbon->IsOnDwmFrame()) << "a bar docked at the bottom is no top bar of the frame";
    ASSERT_TRUE(CRect().IntersectRect(pRibbon->m_rcCaption, pQuick->GetRect())) << "the quick-access row sits in the caption";

    CQTKPaintManager* pPaintManager = host.m_host.m_pPaintManager;
    const COLORREF face = frame_host::kCaptionActive;
    for (BOOL mdiGlyph : {FALSE, TRUE}) {
        SCOPED_TRACE(mdiGlyph ? "MDI glyph" : "caption text");
        const CRect rc = pQuick->GetRect();
        Canvas canvas(rc.right + 4, rc.bottom + 4);
        canvas.dc()->FillSolidRect(CRect(0, 0, rc.right + 4, rc.bottom + 4), face);
        ::SelectObject(canvas.dc()->m_hDC, ::GetStockObject(SYSTEM_FONT));
        ::SetBkMode(canvas.dc()->m_hDC, TRANSPARENT);
        ::SetTextColor(canvas.dc()->m_hDC, pPaintManager->GetControlTextColor(pQuick));
        if (mdiGlyph)
            pPaintManager->DrawControlMDIButton(canvas.dc(), pQuick);
        else
            pPaintManager->DrawCaptionText(canvas.dc(), pQuick, CString(L"WWW"), CString(L"WWW"), rc, FALSE, TRUE);
        int drawn = 0, opaque = 0, contrast = 0;
        for (int y = rc.top; y < rc.bottom; ++y)
            for (int x = rc.left; x < rc.right; ++x) {
                const COLORREF pixel = canvas.At(x, y);
                if (pixel == face)
                    continue;
                ++drawn;
                opaque += canvas.AlphaAt(x, y) == 255 ? 1 : 0;
                const int distance = std::abs(GetRValue(pixel) - GetRValue(face)) +
                                     std::abs(GetGValue(pixel) - GetGValue(face)) +
                                     std::abs(GetBValue(pixel) - GetBValue(face));
                contrast = std::max(contrast, distance);
            }
        ASSERT_GT(drawn, 0);
        EXPECT_EQ(drawn, opaque) << "text drawn as for an opaque window vanishes on glass";
        EXPECT_GT(contrast, 150) << "the text does not stand out from the caption's face";
    }
}

// The caption text colours by mode and activation, and where the text starts.
TEST(RibbonFrame, InBackstageModeTheCaptionTextTakesTheBackstageColoursBesideThePane)
{
    ribbon_host::RibbonHost host(6);
    ASSERT_TRUE(host.Create(kFrameRect));
    CQTKRibbonBar* pRibbon = host.Ribbon();
    CFrameWnd& frame = host.m_host.m_frame;
    // "Document - Title": the stored title gets the title colour, after the document part.
    ::SetWindowLongW(frame.m_hWnd, GWL_STYLE, ::GetWindowLongW(frame.m_hWnd, GWL_STYLE) | FWS_PREFIXTITLE);
    frame.SetTitle(L"Title");
    ::SetWindowTextW(frame.m_hWnd, L"Document - Title");

    frame_host::SolidFrameTheme theme(host.m_host.m_pPaintManager);
    const COLORREF text = RGB(200, 0, 0), textInactive = RGB(0, 200, 0), title = RGB(0, 0, 200);
    const COLORREF backstageText = RGB(200, 200, 0), backstageTextInactive = RGB(0, 200, 200),
                   backstageTitle = RGB(200, 0, 200);
    theme.m_clrFrame[QTKFrameCaptionTextActive].SetStandardValue(text);
    theme.m_clrFrame[QTKFrameCaptionTextInactive].SetStandardValue(textInactive);
    theme.m_clrFrame[QTKFrameTitleTextActive].SetStandardValue(title);
    theme.m_clrFrame[QTKFrameBackstageTextActive].SetStandardValue(backstageText);
    theme.m_clrFrame[QTKFrameBackstageTextInactive].SetStandardValue(backstageTextInactive);
    theme.m_clrFrame[QTKFrameBackstageTitleTextActive].SetStandardValue(backstageTitle);
    // Glyphs without smoothing, so that drawn text pixels carry exactly the text colour.
    LOGFONTW font = {};
    font.lfHeight = -20;
    font.lfWeight = FW_BOLD;
    font.lfQuality = NONANTIALIASED_QUALITY;
    font.lfCharSet = DEFAULT_CHARSET;
    ASSERT_TRUE(theme.m_fntCaptionFont.SetCustomFont(&font));

    const int paneEdge = 160;
    struct Row
    {
        const char* what;
        BOOL backstage;
        BOOL active;
        COLORREF document;
        COLORREF storedTitle;
        int textLeft;
    };
    const Row rows[] = {
        {"active", FALSE, TRUE, text, title, 10},
        {"inactive", FALSE, FALSE, textInactive, textInactive, 10},
        {"backstage, active", TRUE, TRUE, backstageText, backstageTitle, paneEdge + DpiScaleHorizontal(5)},
        {"backstage, inactive", TRUE, FALSE, backstageTextInactive, backstageTextInactive,
         paneEdge + DpiScaleHorizontal(5)},
    };
    const int cx = 700, cy = 40;
    for (const Row& row : rows) {
        pRibbon->m_bBackstageMode = row.backstage;
        pRibbon->m_nBackstagePaneEdge = paneEdge;
        Canvas canvas(cx, cy);
        theme.DrawCaptionTextEx(canvas.dc(), CRect(10, 0, 600, cy), &frame, row.active, pRibbon);

        // Columns that hold a pixel of each colour.
        int documentLeft = cx, documentRight = -1, titleLeft = cx;
        for (int x = 0; x < cx; ++x)
            for (int y = 0; y < cy; ++y) {
                const COLORREF pixel = canvas.At(x, y);
                if (pixel == row.document) {
                    documentLeft = std::min(documentLeft, x);
                    documentRight = std::max(documentRight, x);
                }
                if (pixel == row.storedTitle && row.storedTitle != row.document)
                    titleLeft = std::min(titleLeft, x);
            }
        ASSERT_LT(documentLeft, cx) << row.what << ": no text in the caption colour";
        EXPECT_GE(documentLeft, row.textLeft) << row.what;
        EXPECT_LT(documentLeft, row.textLeft + DpiScaleHorizontal(6)) << row.what;
        if (row.storedTitle != row.document) {
            ASSERT_LT(titleLeft, cx) << row.what << ": no title in the title colour";
            EXPECT_GT(titleLeft, documentRight) << row.what;
        }
    }
    pRibbon->m_bBackstageMode = FALSE;
}

TEST(RibbonFrameScreens, TheHostFrameWithTheRibbonInTheImageFrameTheme)
{
    StyleIni ini(L"RIBBON_STYLE_INI");
    ribbon_host::RibbonHost host(6);
    ASSERT_TRUE(host.Create(kFrameRect));
    ::SetWindowTextW(host.FrameHwnd(), L"Ribbon in the image frame");
    AddTabs(host.Ribbon(), {L"Home", L"Insert", L"View"});
    host.Relayout();
    CQTKCommandBarsFrameHook* pHook = host.m_host.Hook();
    ASSERT_FALSE(pHook->IsCaptionVisible());

    const screen_shots::Shot shot = screen_shots::capture(host.FrameHwnd());
    ASSERT_FALSE(shot.empty());
    ribbon_host::SaveCheckedShot(shot, L"frame", L"image_frame_theme");
    // The caption strips of the image frame at both sides of the caption row, the ribbon between
    // them, and the view's own colour under the ribbon.
    const int part = pHook->IsActive() ? 0 : 1;
    const int L = host.m_host.ClientRectInWindow().left;
    const int K = pHook->GetFrameCaptionHeight();
    EXPECT_PRED3(screen_shots::similar, ribbon_fixture::Part(L"FRAMETOPLEFT", part), shot.at(L - 1, K / 2), 6)
        << screen_shots::hex(shot.at(L - 1, K / 2));
    EXPECT_PRED3(screen_shots::similar, ribbon_fixture::Part(L"FRAMETOPRIGHT", part), shot.at(shot.width - L, K / 2),
                 6);
    const CRect ribbon = host.RibbonRectInFrame();
    const CRect client = host.m_host.ClientRectInWindow();
    const int belowRibbon = client.top + ribbon.bottom + 20;
    EXPECT_PRED3(screen_shots::similar, ::GetSysColor(COLOR_WINDOW), shot.at(shot.width / 2, belowRibbon), 6)
        << screen_shots::hex(shot.at(shot.width / 2, belowRibbon));
}
} // namespace
