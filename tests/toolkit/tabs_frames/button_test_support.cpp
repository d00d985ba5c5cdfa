/*
 * Builds a modeless dialog from an in-memory template, with one button for each row of kRows, and
 * subclasses every button with a CQTKButton set to the given theme. Its dialog procedure records
 * each control notification in commands. The dialog object reaches that procedure through the
 * creation parameter, which WM_INITDIALOG stores in the window's user data. Free helpers render a
 * button through WM_PRINTCLIENT into a DIB, compare two canvases pixel by pixel, and pump messages
 * until a condition holds or a timeout passes. FixtureStyle loads the fixture style ini for one
 * scope.
 */
#include "button_test_support.h"

#include <string>

#include "tests/platform/dialog_template_builder.h"
#include "toolkit/images/resource_images.h"
#include "toolkit/images/svg_image.h"

namespace
{
// One template item: the control id, the button style, the position and size in dialog units, and
// the caption.
struct Row
{
    WORD id;
    DWORD style;
    short x, y, cx, cy;
    const wchar_t* text;
};

// The constructor creates these items and then subclasses them by id, so every id here must be
// unique; m_buttons is keyed by it.
const Row kRows[] = {
    {kPush, BS_PUSHBUTTON | WS_TABSTOP, 4, 4, 70, 16, L"Push"},
    {kDefault, BS_DEFPUSHBUTTON | WS_TABSTOP, 80, 4, 70, 16, L"Default"},
    {kCheck, BS_AUTOCHECKBOX | WS_TABSTOP, 4, 24, 70, 12, L"Check"},
    {kThreeState, BS_AUTO3STATE | WS_TABSTOP, 80, 24, 70, 12, L"Three"},
    {kRadio, BS_AUTORADIOBUTTON | WS_TABSTOP, 4, 40, 70, 12, L"Radio"},
    {kGroup, BS_GROUPBOX, 4, 56, 146, 40, L"Group"},
    {kOwnerDraw, BS_OWNERDRAW | WS_TABSTOP, 4, 100, 70, 16, L"Owner"},
    {kPushLike, BS_AUTOCHECKBOX | BS_PUSHLIKE | WS_TABSTOP, 80, 100, 70, 16, L"Like"},
    {kPlainCheck, BS_CHECKBOX | WS_TABSTOP, 80, 40, 70, 12, L"Plain"},
};
}  // namespace

ButtonDialog::ButtonDialog(int themeId)
{
    EnsureToolkitServices();
    UseTestSymbols();
    TemplateBuilder builder(WS_POPUP | WS_CAPTION | WS_VISIBLE, 160, 124, L"Buttons");
    // 0x80 is the predefined ordinal of the BUTTON class in a dialog template item.
    for (const Row& row : kRows)
        builder.item(0x80, row.id, row.style, row.x, row.y, row.cx, row.cy, row.text);
    // this travels as the init parameter; DialogProc stores it at WM_INITDIALOG.
    m_dialog = ::CreateDialogIndirectParamW(::GetModuleHandleW(nullptr), builder.get(), nullptr, &DialogProc,
                                            reinterpret_cast<LPARAM>(this));
    // On failure no button is subclassed, and hwnd() returns null, which the tests assert on
    // first.
    if (!m_dialog)
        return;
    ::SetWindowPos(m_dialog, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Each button is subclassed and themed before PumpMessages runs, so the queued paints already
    // see the theme.
    for (const Row& row : kRows) {
        auto button = std::make_unique<CQTKButton>();
        button->SubclassWindow(::GetDlgItem(m_dialog, row.id));
        ::SendMessageW(button->m_hWnd, WM_QTK_SETBUTTONTHEME, static_cast<WPARAM>(themeId), 0);
        m_buttons[row.id] = std::move(button);
    }
    // Lets the queued paint and activation messages run, so the dialog is painted before the
    // caller goes on.
    PumpMessages();
}

ButtonDialog::~ButtonDialog()
{
    // The windows go first, while their CQTKButton objects still exist to receive the destroy
    // messages; clearing the map then frees those objects.
    if (m_dialog)
        ::DestroyWindow(m_dialog);
    m_buttons.clear();
}

int ButtonDialog::Count(WORD id, WORD code) const
{
    // Each matching record adds the bool as 1; for example, two BN_CLICKED records from kPush give
    // 2.
    int n = 0;
    for (const Command& c : commands)
        n += c.id == id && c.code == code;
    return n;
}

INT_PTR CALLBACK ButtonDialog::DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Messages that arrive before WM_INITDIALOG find no pointer and return FALSE. Returning FALSE
    // here keeps the dialog from setting the default focus.
    if (message == WM_INITDIALOG) {
        ::SetWindowLongPtrW(dialog, GWLP_USERDATA, lParam);
        return FALSE;
    }
    auto* self = reinterpret_cast<ButtonDialog*>(::GetWindowLongPtrW(dialog, GWLP_USERDATA));
    if (!self)
        return FALSE;
    // A nonzero lParam limits this to control notifications, because menu and accelerator commands
    // carry none.
    if (message == WM_COMMAND && lParam) {
        const Command command = {LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam)};
        self->commands.push_back(command);
        if (self->onCommand)
            self->onCommand(command);
        return TRUE;
    }
    // A dialog procedure answers WM_CTLCOLORBTN by returning the brush handle itself.
    if (message == WM_CTLCOLORBTN && self->ctlColorBrush)
        return reinterpret_cast<INT_PTR>(self->ctlColorBrush);
    return FALSE;
}

std::unique_ptr<DibCanvas> PrintButton(HWND button, COLORREF fill, LRESULT* answer)
{
    RECT client = {};
    ::GetClientRect(button, &client);
    // Client rectangles start at 0, so right and bottom are the width and the height.
    auto canvas = std::make_unique<DibCanvas>(client.right, client.bottom, fill);
    const LRESULT result =
        ::SendMessageW(button, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas->dc()), PRF_CLIENT);
    ::GdiFlush();
    if (answer)
        *answer = result;
    return canvas;
}

bool SamePixels(const DibCanvas& a, const DibCanvas& b)
{
    if (a.width() != b.width() || a.height() != b.height())
        return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.At(x, y) != b.At(x, y))
                return false;
    return true;
}

bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs)
{
    // Unsigned subtraction keeps the elapsed time correct even when the tick count wraps.
    const DWORD start = ::GetTickCount();
    // Each round pumps, tests the condition, and then waits up to 20 ms or until input arrives.
    // The condition is therefore tested at least once, even with a zero timeout.
    for (;;) {
        PumpMessages();
        if (condition())
            return true;
        if (::GetTickCount() - start > timeoutMs)
            return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
}

FixtureStyle::FixtureStyle()
{
    EnsureToolkitServices();
    // Both must hold: the ini resource was chosen, and the toolkit reports a style ini as loaded.
    m_loaded = ResourceImagesInstance()->SetIni(L"BUTTONSTYLE_INI") && IsStyleIniLoaded();
}

FixtureStyle::~FixtureStyle()
{
    // A name that finds nothing: chosen by name but empty, so no style counts as loaded.
    ResourceImagesInstance()->SetIni(L"NO_BUTTON_STYLE_INI");
}

void UseTestSymbols()
{
    // A function-local static is initialised only on the first call; the comma operator runs the
    // call and yields true.
    static const bool once = (QTKUseSvgSymbolImages(), true);
    (void)once;
}
