// Mnemonic helpers: where a text's mnemonic sits, and whether a key types a mnemonic character in
// any installed keyboard layout (the machine's own layout for real, another one through the
// layout seam).
#include <gtest/gtest.h>

#include "toolkit/commandbars/keyboard_manager.h"

TEST(MnemonicTest, FindMnemonicIndexSkipsDoubledAmpersands)
{
    struct Row
    {
        const wchar_t* text;
        int index;
    } rows[] = {
        {L"Save && Exit", -1},
        {L"&&Open &File", 7},
        {L"Exit&", 4},
        {L"&New", 0},
        {L"a&&&b", 3},
        {L"plain", -1},
        {L"", -1},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.index, FindMnemonicIndex(row.text)) << row.text;
    EXPECT_EQ(-1, FindMnemonicIndex(nullptr));
}

TEST(MnemonicTest, KeysOfTheInstalledLayoutMatch)
{
    struct Row
    {
        wchar_t ch;
        UINT key;
        BOOL match;
    } rows[] = {
        {L'5', VK_NUMPAD5, TRUE},
        {L'4', VK_NUMPAD5, FALSE},
        {L'5', '5', TRUE},
        {L'a', 'A', TRUE},
        {L'A', 'A', TRUE},
        {L'b', 'A', FALSE},
        {L'!', '1', TRUE},    // typed with Shift on the US layout
        {L'a', VK_F5, FALSE}, // a key that types nothing
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.match, IsMnemonicKeyMatch(row.ch, row.key)) << int(row.ch) << " " << row.key;
    EXPECT_EQ(static_cast<UINT>('Q'), IsMnemonicCharInLayouts(L'q'));
    EXPECT_EQ(0u, IsMnemonicCharInLayouts(L'\x0444'));
}

namespace
{
// Two layouts: the US one the machine has, then a Russian one where the key A types U+0444.
const HKL kEnglish = reinterpret_cast<HKL>(static_cast<UINT_PTR>(0x04090409));
const HKL kRussian = reinterpret_cast<HKL>(static_cast<UINT_PTR>(0x04190419));
QTKKeyboardLayoutApi g_realLayouts;

int WINAPI TwoLayouts(int count, HKL* list)
{
    if (count >= 2 && list) {
        list[0] = kEnglish;
        list[1] = kRussian;
    }
    return 2;
}

int WINAPI TranslateInTwoLayouts(UINT key, UINT scan, const BYTE* state, LPWSTR out, int size, UINT flags, HKL layout)
{
    if (layout != kRussian)
        return g_realLayouts.ToUnicodeEx(key, scan, state, out, size, flags, ::GetKeyboardLayout(0));
    if (key != 'A')
        return 0;
    out[0] = (state[VK_SHIFT] & 0x80) ? L'\x0424' : L'\x0444';
    return 1;
}

SHORT WINAPI ScanInTwoLayouts(WCHAR ch, HKL layout)
{
    if (layout == kRussian)
        return (ch == L'\x0444' || ch == L'\x0424') ? 'A' : -1;
    return g_realLayouts.VkKeyScanExW(ch, ::GetKeyboardLayout(0));
}

struct LayoutSeam
{
    LayoutSeam()
    {
        g_realLayouts = QTKKeyboardLayouts();
        QTKKeyboardLayouts() = {&TwoLayouts, &TranslateInTwoLayouts, &ScanInTwoLayouts};
    }
    ~LayoutSeam() { QTKKeyboardLayouts() = g_realLayouts; }
};
} // namespace

TEST(MnemonicTest, CyrillicLetterMatchesItsKeyInAnInstalledRussianLayout)
{
    EXPECT_FALSE(IsMnemonicKeyMatch(L'\x0444', 'A')) << "the machine has no Russian layout";
    LayoutSeam seam;
    EXPECT_TRUE(IsMnemonicKeyMatch(L'\x0444', 'A'));
    EXPECT_TRUE(IsMnemonicKeyMatch(L'\x0424', 'A'));
    EXPECT_FALSE(IsMnemonicKeyMatch(L'\x0444', 'B'));
    EXPECT_TRUE(IsMnemonicKeyMatch(L'a', 'A')) << "the English layout still matches";
    EXPECT_EQ(static_cast<UINT>('A'), IsMnemonicCharInLayouts(L'\x0444'));
}
