/*
 * Tests the dialog-unit layout kit at three levels: the arithmetic that turns dialog units and
 * point sizes into pixels, the parsing of an extended dialog template resource into a header and
 * item records, and DialogLayoutScaler::apply on real dialogs built from this module's resources.
 * ResourceDialog creates each dialog, and child() reads a control's rectangle back for comparison
 * with scaleDialogUnits, using the base units of the scaler's font. The scaler tests follow one
 * font through apply, a second apply, release and destruction. They then cover templates without a
 * font or without a match, a destroyed control, and right-to-left reading.
 */
#include "setup/kit/dialog_layout_scaler.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include "setup/product/ui_language.h"
#include "setup_app_test_resources.h"
#include "test_support.h"

using setup_app_test::ArabicInterface;

using namespace Quelt;

namespace {

// Counts WM_SETFONT messages carrying a null font across every ResourceDialog; nothing resets it
// per dialog, so a test must zero it before the calls it judges.
int g_nullFontsSet = 0;

// Shared by all test dialogs: TRUE on WM_INITDIALOG lets the dialog manager set the focus, and
// FALSE elsewhere leaves every message to default handling; the only side effect is the null-font
// count.
INT_PTR CALLBACK plainDialogProc(HWND, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_SETFONT && wParam == 0)
        ++g_nullFontsSet;
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

class ResourceDialog {
public:
    // Created without an owner from this executable's dialog resource; if creation fails, window
    // stays null, which the tests assert before use.
    explicit ResourceDialog(int id)
    {
        window = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), nullptr, &plainDialogProc, 0);
    }
    ~ResourceDialog()
    {
        if (IsWindow(window))
            DestroyWindow(window);
    }
    // GetWindowRect gives screen coordinates; mapping both corners, read as two POINTs, into the
    // dialog's client space makes the result comparable with scaleDialogUnits.
    RECT child(int id) const
    {
        RECT rect{};
        GetWindowRect(GetDlgItem(window, id), &rect);
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    }
    HWND window = nullptr;
};

// A negative lfHeight is a character height in pixels; a handle GetObjectW cannot read leaves the
// zeroed struct, so the result is 0.
LONG fontHeight(HFONT font)
{
    LOGFONTW logFont{};
    GetObjectW(font, sizeof(logFont), &logFont);
    return logFont.lfHeight;
}

struct ScaledControl {
    int id;
    int x, y, cx, cy;   // dialog units from the test's resource script
};
// In template order, without the template's sixth control, the combo box, so loops over this table
// must skip that record.
const ScaledControl kControls[] = {
    {IDC_SCALE_EDIT, 7, 7, 50, 14},
    {IDC_SCALE_BUTTON, 70, 7, 50, 14},
    {IDC_SCALE_PASSWORD, 7, 30, 80, 14},
    {IDC_SCALE_LIST, 7, 50, 100, 40},
    {IDC_SCALE_LABEL, 110, 50, 60, 8},
};

} // namespace

TEST(DialogLayoutScaler, PixelArithmetic)
{
    // Each row holds dialog units, base units (bw, bh) and the expected pixels. Every value is
    // scaled on its own, x and cx by bw/4 and y and cy by bh/8, with halves rounded up. Right and
    // bottom are the scaled left and top plus the scaled width and height. The last row shows the
    // difference: 1 unit at bw 6 is 1.5, so left 2 plus width 2 gives right 4, where scaling x+cx
    // = 2 would give 3.
    const struct {
        int x, y, cx, cy, bw, bh;
        RECT expected;
    } rows[] = {
        {7, 7, 50, 14, 6, 13, {11, 11, 86, 34}},
        {0, 0, 200, 120, 6, 13, {0, 0, 300, 195}},
        {7, 7, 50, 14, 7, 16, {12, 14, 100, 42}},
        {1, 1, 1, 1, 6, 13, {2, 2, 4, 4}},
    };
    for (const auto& row : rows) {
        const RECT r = scaleDialogUnits(row.x, row.y, row.cx, row.cy, SIZE{row.bw, row.bh});
        EXPECT_EQ(row.expected.left, r.left);
        EXPECT_EQ(row.expected.top, r.top);
        EXPECT_EQ(row.expected.right, r.right);
        EXPECT_EQ(row.expected.bottom, r.bottom);
    }
    // Point size times DPI over 72, negated and rounded to nearest: 8 pt at 96 DPI is 10.67, so
    // -11; 8 pt at 144 DPI is exactly -16.
    EXPECT_EQ(-11, scaledFontHeight(8, 96.0));
    EXPECT_EQ(-12, scaledFontHeight(9, 96.0));
    EXPECT_EQ(-16, scaledFontHeight(8, 144.0));
    EXPECT_EQ(-11, scaledFontHeight(11, 72.0));
}

TEST(DialogLayoutScaler, ReadsTheTemplateHeaderAndRecords)
{
    HRSRC resource = FindResourceW(nullptr, MAKEINTRESOURCEW(IDD_SCALE_8PT), RT_DIALOG);
    ASSERT_NE(nullptr, resource);
    const void* data = LockResource(LoadResource(nullptr, resource));
    const size_t size = SizeofResource(nullptr, resource);
    DialogTemplateHeader header;
    ASSERT_TRUE(readDialogTemplateHeader(data, size, header));
    EXPECT_TRUE(header.extended);
    // Six records: the five of kControls plus the combo box.
    EXPECT_EQ(6, header.itemCount);
    EXPECT_EQ(6, dialogTemplateItemCount(data));
    EXPECT_EQ(200, header.cx);
    EXPECT_EQ(120, header.cy);
    EXPECT_EQ(8, header.pointSize);
    EXPECT_EQ(L"MS Shell Dlg", header.face);
    EXPECT_EQ(static_cast<const BYTE*>(data) + header.firstItemOffset, firstDialogTemplateItem(data));
    // Records are walked in order by each one's nextOffset, so a wrong length in one record shifts
    // every later read.
    size_t offset = header.firstItemOffset;
    for (const ScaledControl& control : kControls) {
        DialogTemplateItem item;
        ASSERT_TRUE(readDialogTemplateItem(data, size, true, offset, item));
        while (static_cast<int>(item.id) != control.id) {   // the combo box lies between
            offset = item.nextOffset;
            ASSERT_TRUE(readDialogTemplateItem(data, size, true, offset, item));
        }
        EXPECT_EQ(control.x, item.x);
        EXPECT_EQ(control.cy, item.cy);
        offset = item.nextOffset;
    }
    // Cut short anywhere, the header and the records refuse to read.
    for (size_t cut : {size_t(0), size_t(3), size_t(20), header.firstItemOffset - 2}) {
        DialogTemplateHeader shortHeader;
        EXPECT_FALSE(readDialogTemplateHeader(data, cut, shortHeader)) << cut;
    }
    DialogTemplateItem item;
    // The first record is longer than 10 bytes, so a size that ends 10 bytes into it must be
    // refused.
    EXPECT_FALSE(readDialogTemplateItem(data, header.firstItemOffset + 10, true, header.firstItemOffset, item));
}

TEST(DialogLayoutScaler, LaysOutTheResourceDialogAt96Dpi)
{
    ResourceDialog dialog(IDD_SCALE_8PT);
    ASSERT_NE(nullptr, dialog.window);
    // The font the dialog got from its template before scaling, kept to compare with previousFont.
    const HFONT original = reinterpret_cast<HFONT>(SendMessageW(dialog.window, WM_GETFONT, 0, 0));
    DialogLayoutScaler scaler;
    scaler.apply(GetModuleHandleW(nullptr), dialog.window, MAKEINTRESOURCEW(IDD_SCALE_8PT), 96.0);
    ASSERT_NE(nullptr, scaler.scaledFont());
    EXPECT_EQ(original, scaler.previousFont());
    EXPECT_EQ(-11, fontHeight(scaler.scaledFont()));

    // Base units are measured from the scaled font, so the expected rectangles follow what that
    // font measures on this system; the two bounds only reject a degenerate measurement.
    const SIZE base = DialogLayoutScaler::baseUnits(dialog.window, scaler.scaledFont());
    EXPECT_GT(base.cx, 3);
    EXPECT_GT(base.cy, 8);
    for (const ScaledControl& control : kControls) {
        SCOPED_TRACE(control.id);
        const RECT expected = scaleDialogUnits(control.x, control.y, control.cx, control.cy, base);
        const RECT actual = dialog.child(control.id);
        EXPECT_EQ(expected.left, actual.left);
        EXPECT_EQ(expected.top, actual.top);
        EXPECT_EQ(expected.right, actual.right);
        EXPECT_EQ(expected.bottom, actual.bottom);
        EXPECT_EQ(scaler.scaledFont(), reinterpret_cast<HFONT>(SendDlgItemMessageW(dialog.window, control.id, WM_GETFONT, 0, 0)));
    }
    RECT client{};
    GetClientRect(dialog.window, &client);
    // The client area, not the outer window, must match the template's 200 x 120 units.
    const RECT size = scaleDialogUnits(0, 0, 200, 120, base);
    EXPECT_EQ(size.right, client.right);
    EXPECT_EQ(size.bottom, client.bottom);

    // A second application gives the controls the previous font back first: the font they had
    // before the first one, not the first scaled font (which is gone).
    const HFONT first = scaler.scaledFont();
    scaler.apply(GetModuleHandleW(nullptr), dialog.window, MAKEINTRESOURCEW(IDD_SCALE_8PT), 96.0);
    EXPECT_EQ(original, scaler.previousFont());
    EXPECT_NE(nullptr, scaler.scaledFont());
    EXPECT_EQ(0u, GetObjectType(first)); // deleted, not leaked
    EXPECT_EQ(scaler.scaledFont(),
              reinterpret_cast<HFONT>(SendDlgItemMessageW(dialog.window, IDC_SCALE_EDIT, WM_GETFONT, 0, 0)));
    const HFONT second = scaler.scaledFont();
    scaler.release();
    EXPECT_EQ(nullptr, scaler.scaledFont());
    EXPECT_EQ(nullptr, scaler.window());
    EXPECT_EQ(0u, GetObjectType(second));

    // A scaler that goes away while applied deletes its font with it.
    HFONT dropped = nullptr;
    {
        DialogLayoutScaler shortLived;
        shortLived.apply(GetModuleHandleW(nullptr), dialog.window, MAKEINTRESOURCEW(IDD_SCALE_8PT), 96.0);
        dropped = shortLived.scaledFont();
        // OBJ_FONT shows the handle is live before the scope ends, so a 0 afterwards can only come
        // from the destructor deleting it.
        ASSERT_EQ(static_cast<DWORD>(OBJ_FONT), GetObjectType(dropped));
    }
    EXPECT_EQ(0u, GetObjectType(dropped));
}

TEST(DialogLayoutScaler, FontSizesAndDialogsWithoutAFont)
{
    ResourceDialog nine(IDD_SCALE_9PT);
    DialogLayoutScaler nineScaler;
    nineScaler.apply(GetModuleHandleW(nullptr), nine.window, MAKEINTRESOURCEW(IDD_SCALE_9PT), 96.0);
    EXPECT_EQ(-12, fontHeight(nineScaler.scaledFont()));

    ResourceDialog plain(IDD_SCALE_NOFONT);
    ASSERT_NE(nullptr, plain.window);
    DialogLayoutScaler plainScaler;
    plainScaler.apply(GetModuleHandleW(nullptr), plain.window, MAKEINTRESOURCEW(IDD_SCALE_NOFONT), 96.0);
    LOGFONTW logFont{};
    GetObjectW(plainScaler.scaledFont(), sizeof(logFont), &logFont);
    // A template without a font still gets a scaled font, 11 pixels high.
    EXPECT_EQ(-11, logFont.lfHeight);
    // The face is checked only when the dialog had no font of its own before.
    if (!reinterpret_cast<HFONT>(plainScaler.previousFont())) {
        EXPECT_STREQ(L"MS Shell Dlg 2", logFont.lfFaceName);
    }

    // Nothing happens without a template name or with an unknown template.
    DialogLayoutScaler none;
    none.apply(GetModuleHandleW(nullptr), plain.window, nullptr, 96.0);
    EXPECT_EQ(nullptr, none.scaledFont());
    none.apply(GetModuleHandleW(nullptr), plain.window, MAKEINTRESOURCEW(999), 96.0);
    EXPECT_EQ(nullptr, none.scaledFont());

    // After an apply that found no template, a new apply does not hand the dialog a null font.
    ResourceDialog eight(IDD_SCALE_8PT);
    // Zeroed here because the earlier dialogs of this test also passed through plainDialogProc.
    g_nullFontsSet = 0;
    DialogLayoutScaler again;
    // Neither call finds a template, so no scaled font exists; the count shows that no null font
    // is sent in its place.
    again.apply(GetModuleHandleW(nullptr), eight.window, MAKEINTRESOURCEW(999), 96.0);
    again.apply(GetModuleHandleW(nullptr), eight.window, nullptr, 96.0);
    EXPECT_EQ(0, g_nullFontsSet);
}

TEST(DialogLayoutScaler, AMissingControlStopsTheLayoutThere)
{
    ResourceDialog dialog(IDD_SCALE_8PT);
    const RECT labelBefore = dialog.child(IDC_SCALE_LABEL);
    // Destroys the third control of kControls, a hole the scaler meets while following the
    // template's order.
    DestroyWindow(GetDlgItem(dialog.window, IDC_SCALE_PASSWORD));
    DialogLayoutScaler scaler;
    scaler.apply(GetModuleHandleW(nullptr), dialog.window, MAKEINTRESOURCEW(IDD_SCALE_8PT), 96.0);
    const SIZE base = DialogLayoutScaler::baseUnits(dialog.window, scaler.scaledFont());
    const RECT edit = dialog.child(IDC_SCALE_EDIT);
    EXPECT_EQ(scaleDialogUnits(7, 7, 50, 14, base).right, edit.right);
    // The label comes after the missing control: it keeps its place and its font.
    const RECT labelAfter = dialog.child(IDC_SCALE_LABEL);
    EXPECT_EQ(labelBefore.left, labelAfter.left);
    EXPECT_EQ(labelBefore.bottom, labelAfter.bottom);
    EXPECT_NE(scaler.scaledFont(),
              reinterpret_cast<HFONT>(SendDlgItemMessageW(dialog.window, IDC_SCALE_LABEL, WM_GETFONT, 0, 0)));
}

TEST(DialogLayoutScaler, RightToLeftReadingWithArabic)
{
    // Kept alive for the whole test; the checks below expect right-to-left reading to be on under
    // it.
    ArabicInterface arabic;
    ResourceDialog dialog(IDD_SCALE_8PT);
    ResourceDialog reference(IDD_SCALE_8PT);
    DialogLayoutScaler scaler;
    scaler.apply(GetModuleHandleW(nullptr), dialog.window, MAKEINTRESOURCEW(IDD_SCALE_8PT), 96.0);
    auto rtl = [&](HWND window) { return (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_RTLREADING) != 0; };
    EXPECT_TRUE(rtl(dialog.window));
    EXPECT_TRUE(rtl(GetDlgItem(dialog.window, IDC_SCALE_EDIT)));
    EXPECT_TRUE(rtl(GetDlgItem(dialog.window, IDC_SCALE_BUTTON)));
    EXPECT_TRUE(rtl(GetDlgItem(dialog.window, IDC_SCALE_COMBO)));
    EXPECT_TRUE(rtl(GetDlgItem(dialog.window, IDC_SCALE_LABEL)));
    // The password edit and the list box stay without WS_EX_RTLREADING, while the other controls
    // get it.
    EXPECT_FALSE(rtl(GetDlgItem(dialog.window, IDC_SCALE_PASSWORD)));
    EXPECT_FALSE(rtl(GetDlgItem(dialog.window, IDC_SCALE_LIST)));
    COMBOBOXINFO info{};
    info.cbSize = sizeof(info);
    ASSERT_TRUE(GetComboBoxInfo(GetDlgItem(dialog.window, IDC_SCALE_COMBO), &info));
    EXPECT_FALSE(GetWindowLongW(info.hwndList, GWL_EXSTYLE) & WS_EX_LEFTSCROLLBAR);
    // Reading order only: the controls are placed as without right-to-left.
    DialogLayoutScaler referenceScaler;
    // The reference dialog is scaled with right-to-left reading off, and the flag is set back on
    // for the rest of the test.
    RtlReading::instance().set(false);
    referenceScaler.apply(GetModuleHandleW(nullptr), reference.window, MAKEINTRESOURCEW(IDD_SCALE_8PT), 96.0);
    RtlReading::instance().set(true);
    for (const ScaledControl& control : kControls) {
        EXPECT_EQ(reference.child(control.id).left, dialog.child(control.id).left) << control.id;
        EXPECT_EQ(reference.child(control.id).top, dialog.child(control.id).top) << control.id;
    }
}
