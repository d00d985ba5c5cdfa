// Labelling keyboard tips: every tip without its own text takes its caption's mnemonic, and the
// tips that would start alike get distinct second characters, so that typing any tip's full text
// reaches that tip alone.
#include "toolkit/commandbars/command_bars.h"

#include "toolkit/commandbars/command_bar_manager_reads.h"

namespace
{
// The characters a group has already given out as second characters.
class UsedCharacters
{
public:
    UsedCharacters() { m_used = L"& "; }
    bool Contains(WCHAR ch) const { return m_used.Find(ch) != -1; }
    void Add(WCHAR ch)
    {
        if (!Contains(ch))
            m_used += ch;
    }

private:
    CString m_used;
};

WCHAR FirstUnusedAfterSpace(const CString& caption, const UsedCharacters& used)
{
    for (int i = 1; i < caption.GetLength(); ++i)
        if (caption[i - 1] == L' ' && !used.Contains(caption[i]))
            return caption[i];
    return 0;
}

WCHAR FirstUnusedCaptionLetter(const CString& caption, const CString& text, const UsedCharacters& used)
{
    int start = caption.GetLength() > 0 && caption[0] == L'&' ? 1 : 0;
    if (start < caption.GetLength() && !text.IsEmpty() && caption[start] == text[0])
        ++start;
    for (int i = start; i < caption.GetLength(); ++i)
        if (!used.Contains(caption[i]))
            return caption[i];
    return 0;
}

// The counter's character for the n-th member (from 1) that no caption letter could tell apart.
// The first nine take their digit; from the tenth on a one-digit counter would repeat "1", so
// each takes the next digit or letter the group has not given out yet.
WCHAR CounterCharacter(int nMember, const UsedCharacters& used)
{
    if (nMember <= 9 && !used.Contains((WCHAR)(L'0' + nMember)))
        return (WCHAR)(L'0' + nMember);
    static const WCHAR kSpare[] = L"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (const WCHAR* ch = kSpare; *ch; ++ch)
        if (!used.Contains(*ch))
            return *ch;
    return 0;
}

void AssignLabel(CQTKKeyboardTip* tip)
{
    tip->Caption.MakeUpper();
    if (!tip->PrefixText.IsEmpty()) {
        tip->TipText = tip->PrefixText;
        return;
    }
    const int mnemonic = QTKMnemonicIndex(tip->Caption);
    tip->TipText = CString(tip->Caption[mnemonic != -1 ? mnemonic : 0]);
}

void Disambiguate(CArray<CQTKKeyboardTip*, CQTKKeyboardTip*>& tips, int nHead)
{
    const CString& headText = tips[nHead]->TipText;
    if (headText.IsEmpty())
        return;
    const WCHAR initial = headText[0];
    CArray<CQTKKeyboardTip*, CQTKKeyboardTip*> group;
    for (INT_PTR i = nHead; i < tips.GetSize(); ++i)
        if (!tips[i]->TipText.IsEmpty() && tips[i]->TipText[0] == initial)
            group.Add(tips[i]);
    if (group.GetSize() < 2)
        return;

    UsedCharacters used;
    for (INT_PTR i = 0; i < group.GetSize(); ++i)
        if (group[i]->TipText.GetLength() == 2)
            used.Add(group[i]->TipText[1]);

    // The letter after a space names a word of its own, so every member may claim one before any
    // member falls back to the letters of its first word.
    CArray<CQTKKeyboardTip*, CQTKKeyboardTip*> open;
    for (INT_PTR i = 0; i < group.GetSize(); ++i)
        if (group[i]->TipText.GetLength() <= 1)
            open.Add(group[i]);
    for (int pass = 0; pass < 2; ++pass)
        for (INT_PTR i = 0; i < open.GetSize(); ++i) {
            CQTKKeyboardTip* tip = open[i];
            if (tip->TipText.GetLength() > 1)
                continue;
            const WCHAR ch = pass == 0 ? FirstUnusedAfterSpace(tip->Caption, used)
                                       : FirstUnusedCaptionLetter(tip->Caption, tip->TipText, used);
            if (ch) {
                tip->TipText += ch;
                used.Add(ch);
            }
        }
    // Counter characters are reserved too, or a later caption letter could repeat one.
    int member = 0;
    for (INT_PTR i = 0; i < open.GetSize(); ++i) {
        CQTKKeyboardTip* tip = open[i];
        if (tip->TipText.GetLength() > 1)
            continue;
        if (const WCHAR ch = CounterCharacter(++member, used)) {
            tip->TipText += ch;
            used.Add(ch);
        }
    }
}
} // namespace

void QTKLabelKeyboardTips(CArray<CQTKKeyboardTip*, CQTKKeyboardTip*>& tips)
{
    for (INT_PTR i = tips.GetSize() - 1; i >= 0; --i) {
        CQTKKeyboardTip* tip = tips[i];
        tip->Explicit = !tip->TipText.IsEmpty();
        if (tip->Explicit)
            continue;
        if (tip->Caption.IsEmpty()) {
            tips.RemoveAt(i);
            if (tip->m_hWnd)
                tip->DestroyWindow();
            delete tip;
            continue;
        }
        AssignLabel(tip);
    }
    for (INT_PTR i = 0; i < tips.GetSize(); ++i)
        Disambiguate(tips, (int)i);
}
