// The backstage page button: creation by name, its theme table, the key-tip messages and the
// resource look's shadow strip, face and selection glyph, drawn through WM_PRINTCLIENT into a DIB.
#include <gtest/gtest.h>

#include <memory>

#include "backstage_fixture_colors.h"
#include "tests/toolkit/base/toolkit_test_support.h"
#include "toolkit/images/resource_images.h"
#include "toolkit/ribbon/ribbon_backstage_button.h"

namespace
{
// Looks up a fixture picture part by picture name and index. An unknown name or an index out of
// range records a failure and returns magenta, so the test can go on.
COLORREF Part(const wchar_t* name, int part)
{
    for (const auto& picture : backstage_fixture::kPictures)
        if (std::wcscmp(picture.name, name) == 0 && part >= 0 && part < picture.count)
            return picture.parts[part];
    ADD_FAILURE() << "no fixture picture part " << part;
    return RGB(255, 0, 255);
}

// The start colour of every printed canvas: any pixel the button leaves unpainted keeps it.
const COLORREF kFill = RGB(1, 2, 3);

// The backstage fixture ini chosen by name for the scope; none loaded afterwards.
class ScopedStyle
{
public:
    // A null ini selects the same no-style name that the destructor restores, so whatever runs
    // after the scope starts without the fixture style.
    explicit ScopedStyle(LPCWSTR ini)
    {
        EnsureToolkitServices();
        ResourceImagesInstance()->SetIni(ini ? ini : L"NO_BACKSTAGE_STYLE_INI");
    }
    ~ScopedStyle() { ResourceImagesInstance()->SetIni(L"NO_BACKSTAGE_STYLE_INI"); }
};

// A real "BUTTON" child of a plain top-level window, subclassed by a backstage button.
class HostedButton
{
public:
    // SubclassWindow attaches the backstage button to an existing BUTTON window. The pump lets the
    // messages from window creation run before the test sends its own.
    explicit HostedButton(DWORD style = BS_PUSHBUTTON, int cx = 120, int cy = 40)
        : m_parent(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 50, 50, 300, 200)
    {
        HWND hwnd = ::CreateWindowExW(0, L"BUTTON", L"", WS_CHILD | WS_VISIBLE | style, 10, 10, cx, cy,
                                      m_parent.hwnd(), nullptr, ::GetModuleHandleW(nullptr), nullptr);
        m_button.SubclassWindow(hwnd);
        PumpMessages();
    }
    // The button window is destroyed while the subclassing object still lives. Members are then
    // torn down with m_button first, then m_parent.
    ~HostedButton()
    {
        if (m_button.m_hWnd)
            ::DestroyWindow(m_button.m_hWnd);
    }
    CQTKRibbonBackstageButton& operator*() { return m_button; }
    CQTKRibbonBackstageButton* operator->() { return &m_button; }
    HWND hwnd() const { return m_button.m_hWnd; }

    // The canvas matches the client size and starts as kFill. GdiFlush makes batched GDI drawing
    // reach the DIB bits before any pixel is read.
    std::unique_ptr<DibCanvas> Print()
    {
        RECT client = {};
        ::GetClientRect(hwnd(), &client);
        auto canvas = std::make_unique<DibCanvas>(client.right, client.bottom, kFill);
        ::SendMessageW(hwnd(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas->dc()), PRF_CLIENT);
        ::GdiFlush();
        return canvas;
    }

private:
    TestWindow m_parent;
    CQTKRibbonBackstageButton m_button;
};

// Walks a's size only, so b must be at least as large as a.
bool SamePixels(const DibCanvas& a, const DibCanvas& b)
{
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.At(x, y) != b.At(x, y))
                return false;
    return true;
}
}  // namespace

// Dynamic creation by class name must give a button in the resource look: theme id 7, no visual
// style, and shadow, tab style and key tip all off.
TEST(BackstageButton, CreatedByNameInItsOwnResourceLook)
{
    EnsureToolkitServices();
    CRuntimeClass* runtimeClass = CRuntimeClass::FromName(L"CQTKRibbonBackstageButton");
    ASSERT_NE(runtimeClass, nullptr);
    std::unique_ptr<CObject> object(runtimeClass->CreateObject());
    ASSERT_NE(object, nullptr);
    ASSERT_TRUE(object->IsKindOf(RUNTIME_CLASS(CQTKButton)));
    auto* button = static_cast<CQTKRibbonBackstageButton*>(object.get());
    ASSERT_NE(button->GetButtonTheme(), nullptr);
    EXPECT_TRUE(button->GetButtonTheme()->IsKindOf(RUNTIME_CLASS(CQTKRibbonBackstageButtonThemeResource)));
    EXPECT_EQ(button->GetButtonTheme()->GetThemeId(), 7);
    EXPECT_FALSE(button->m_bUseVisualStyle);
    EXPECT_FALSE(button->GetShowShadow());
    EXPECT_FALSE(button->GetTabStyle());
    EXPECT_FALSE(button->GetShowKeyTip());
    EXPECT_TRUE(button->GetKeyTip().IsEmpty());
}

// Each row sets its id twice: first through the message, then through SetThemeById. Backstage ids
// must give their own theme class with the same id and no pushed offset. Every other id, including
// 22 and -1, must give what QTKCreateButtonTheme makes for it, visual-style flag included.
TEST(BackstageButton, ThemeTableGivesBackstageThemesAndLeavesOtherIdsToTheButton)
{
    HostedButton button;
    struct Row
    {
        int id;
        CRuntimeClass* backstage;  // null: the plain button's table
    };
    const Row rows[] = {
        {7, RUNTIME_CLASS(CQTKRibbonBackstageButtonThemeResource)},
        {12, RUNTIME_CLASS(CQTKRibbonBackstageButtonThemeOffice2013)},
        {16, RUNTIME_CLASS(CQTKRibbonBackstageButtonThemeVisualStudio2015)},
        {17, RUNTIME_CLASS(CQTKRibbonBackstageButtonThemeNativeWindows10)},
        {18, RUNTIME_CLASS(CQTKRibbonBackstageButtonThemeVisualStudio2017)},
        {19, RUNTIME_CLASS(CQTKRibbonBackstageButtonThemeVisualStudio2019)},
        {20, RUNTIME_CLASS(CQTKRibbonBackstageButtonThemeVisualStudio2022)},
        {21, RUNTIME_CLASS(CQTKRibbonBackstageButtonThemeNativeWindows11)},
        {0, nullptr},  {1, nullptr},  {5, nullptr},  {8, nullptr},
        {13, nullptr}, {15, nullptr}, {22, nullptr}, {-1, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        // Through the message, so that the button's own table is reached from the window too.
        ::SendMessageW(button.hwnd(), WM_QTK_SETBUTTONTHEME, static_cast<WPARAM>(row.id), 0);
        CQTKButtonTheme* theme = button->GetButtonTheme();
        ASSERT_NE(theme, nullptr);
        EXPECT_TRUE(button->SetThemeById(row.id));
        theme = button->GetButtonTheme();
        if (row.backstage) {
            EXPECT_EQ(theme->GetRuntimeClass(), row.backstage);
            EXPECT_EQ(theme->GetThemeId(), row.id);
            EXPECT_FALSE(theme->m_bOffsetPushedContent);
            EXPECT_FALSE(button->m_bUseVisualStyle);
        } else {
            BOOL style = FALSE;
            CQTKButtonTheme* plain = QTKCreateButtonTheme(row.id, &style);
            EXPECT_EQ(theme->GetRuntimeClass(), plain->GetRuntimeClass());
            EXPECT_EQ(button->m_bUseVisualStyle, style);
            // The reference theme exists only for the comparison and is released here.
            plain->InternalRelease();
        }
    }
}

// Both key-tip messages answer 0. SETKEYTIP keeps the wParam character as a one-character tip, and
// a later call replaces it. ValidateRect empties the update region, so an empty region afterwards
// shows that showing or hiding the tip invalidated nothing.
TEST(BackstageButton, KeyTipMessagesKeepOneCharacterAndLeaveTheRepaintToTheSender)
{
    HostedButton button;
    EXPECT_EQ(::SendMessageW(button.hwnd(), WM_QTK_BACKSTAGE_SETKEYTIP, L'A', 0), 0);
    EXPECT_EQ(button->GetKeyTip(), CString(L"A"));
    ::SendMessageW(button.hwnd(), WM_QTK_BACKSTAGE_SETKEYTIP, L'7', 0);
    EXPECT_EQ(button->GetKeyTip(), CString(L"7"));

    ::ValidateRect(button.hwnd(), nullptr);
    EXPECT_EQ(::SendMessageW(button.hwnd(), WM_QTK_BACKSTAGE_SHOWKEYTIP, 1, 0), 0);
    EXPECT_TRUE(button->GetShowKeyTip());
    EXPECT_FALSE(::GetUpdateRect(button.hwnd(), nullptr, FALSE));
    ::SendMessageW(button.hwnd(), WM_QTK_BACKSTAGE_SHOWKEYTIP, 0, 0);
    EXPECT_FALSE(button->GetShowKeyTip());
    EXPECT_FALSE(::GetUpdateRect(button.hwnd(), nullptr, FALSE));
}

// Under the fixture style, for themes 7 and 12, a button outside a backstage view prints the same
// pixels whether its key tip is shown or hidden.
TEST(BackstageButton, KeyTipOutsideABackstageViewIsNotDrawn)
{
    ScopedStyle style(L"BACKSTAGE_STYLE_INI");
    for (int id : {7, 12}) {
        SCOPED_TRACE(id);
        HostedButton button;
        button->SetThemeById(id);
        ::SendMessageW(button.hwnd(), WM_QTK_BACKSTAGE_SETKEYTIP, L'W', 0);
        auto hidden = button.Print();
        ::SendMessageW(button.hwnd(), WM_QTK_BACKSTAGE_SHOWKEYTIP, 1, 0);
        auto shown = button.Print();
        EXPECT_TRUE(SamePixels(*hidden, *shown));
    }
}

// The resource look over the fixture pictures: face state, shadow strip and selection glyph,
// probed at the face's middle, the bottom row's middle and just inside the right edge.
TEST(BackstageButton, ResourceLookShadowFaceAndGlyph)
{
    ScopedStyle style(L"BACKSTAGE_STYLE_INI");
    const COLORREF shadow = Part(L"BACKSTAGEBUTTONSHADOW", 0);
    const COLORREF glyph = Part(L"BACKSTAGEBUTTONGLYPH", 0);
    struct Row
    {
        const char* name;
        BOOL enabled, showShadow, tabStyle, checked;
        int facePart;
        bool shadowDrawn, glyphDrawn;
    };
    // facePart indexes the BACKSTAGEBUTTON picture: 0 for normal, 2 for checked, 3 for disabled. A
    // disabled button draws no shadow even when asked to, and the glyph needs both tab style and a
    // check.
    const Row rows[] = {
        {"plain", TRUE, FALSE, FALSE, FALSE, 0, false, false},
        {"shadow under an enabled button", TRUE, TRUE, FALSE, FALSE, 0, true, false},
        {"disabled with shadow keeps its full face", FALSE, TRUE, FALSE, FALSE, 3, false, false},
        {"checked tab gets the glyph", TRUE, FALSE, TRUE, TRUE, 2, false, true},
        {"unchecked tab has no glyph", TRUE, FALSE, TRUE, FALSE, 0, false, false},
        {"checked non-tab has no glyph", TRUE, FALSE, FALSE, TRUE, 2, false, false},
        {"checked tab with shadow", TRUE, TRUE, TRUE, TRUE, 2, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        HostedButton button;
        button->SetShowShadow(row.showShadow);
        button->SetTabStyle(row.tabStyle);
        ::SendMessageW(button.hwnd(), BM_SETCHECK, row.checked ? BST_CHECKED : BST_UNCHECKED, 0);
        ::EnableWindow(button.hwnd(), row.enabled);
        auto canvas = button.Print();
        const int w = canvas->width(), h = canvas->height();
        const COLORREF face = Part(L"BACKSTAGEBUTTON", row.facePart);
        // With the default 120 x 40 button, the face probe is at (40, 12).
        EXPECT_EQ(canvas->At(w / 2 - 20, h / 2 - 8), face);
        // The bottom row: the strip, or the face down to the last row.
        EXPECT_EQ(canvas->At(w / 2, h - 1), row.shadowDrawn ? shadow : face);
        // Two rows above the bottom is always face, so the shadow strip takes at most the two
        // lowest rows. Example: with h = 40, midY is 19 with a shadow and 20 without.
        EXPECT_EQ(canvas->At(w / 2, h - 3), face);
        // The glyph's column at the right edge, at mid height.
        const int midY = (h - (row.shadowDrawn ? 2 : 0)) / 2;
        // At w - 2, column 118 for the default width.
        EXPECT_EQ(canvas->At(w - 2, midY), row.glyphDrawn ? glyph : face);
    }
}

// With a fixture style that has no backstage face, the push-button picture's first part fills the
// face. With no style at all, neither the face point nor the bottom row may show any fixture part
// colour, even with the shadow on.
TEST(BackstageButton, FaceFallsBackToThePushButtonPictureThenToTheClassicLook)
{
    {
        ScopedStyle style(L"BACKSTAGE_STYLE_NOFACE_INI");
        HostedButton button;
        auto canvas = button.Print();
        EXPECT_EQ(canvas->At(canvas->width() / 2 - 20, canvas->height() / 2 - 8), Part(L"PUSHFACE", 0));
    }
    {
        ScopedStyle style(nullptr);
        HostedButton button;
        button->SetShowShadow(TRUE);
        auto canvas = button.Print();
        for (const auto& picture : backstage_fixture::kPictures)
            for (int i = 0; i < picture.count; ++i)
                for (POINT pt : {POINT{canvas->width() / 2 - 20, canvas->height() / 2 - 8},
                                 POINT{canvas->width() / 2, canvas->height() - 1}})
                    EXPECT_NE(canvas->At(pt.x, pt.y), picture.parts[i]);
    }
}
