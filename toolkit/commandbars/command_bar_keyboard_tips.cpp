// Typing into the keyboard tips a manager shows for a tracking bar: each character narrows the
// tips to those that begin with what was typed, and the character that completes a tip
// activates its target.
#include "toolkit/commandbars/command_bar.h"

#include "toolkit/commandbars/command_bar_manager_reads.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/commandbars/control.h"
#include "toolkit/commandbars/keyboard_tip_list.h"

namespace
{
IQTKKeyboardTipList* g_pKeyboardTipList = nullptr;

void Beep(UINT nKey)
{
    if (nKey != VK_SHIFT && nKey != VK_CONTROL)
        ::MessageBeep(0);
}

// The typed characters were matched as keys (any case, any layout); tips compare the same way.
bool SamePrefix(const CString& text, const CString& prefix, int count)
{
    return text.GetLength() >= count && _wcsnicmp(text, prefix, (size_t)count) == 0;
}
} // namespace

void QTKSetKeyboardTipList(IQTKKeyboardTipList* pList)
{
    g_pKeyboardTipList = pList;
}

IQTKKeyboardTipList* QTKManagerKeyboardTipList(CQTKCommandBars* pManager)
{
    if (!pManager)
        return nullptr;
    if (g_pKeyboardTipList)
        return g_pKeyboardTipList;
    return QTKIsLiveManager(pManager) ? pManager->TipList : nullptr;
}

void QTKManagerForgetKeyboardTipsOf(CQTKCommandBars* pManager, const CObject* pTarget)
{
    IQTKKeyboardTipList* tips = pTarget ? QTKManagerKeyboardTipList(pManager) : nullptr;
    if (!tips)
        return;
    for (int i = tips->GetTipCount() - 1; i >= 0; --i)
        if (tips->GetTip(i) && tips->GetTip(i)->Target == pTarget)
            tips->RemoveTip(i);
}

int CQTKCommandBar::KeyboardTipState() const
{
    IQTKKeyboardTipList* tips = QTKManagerKeyboardTipList(FindCommandBars());
    if (!tips || tips->GetTipBar() != this)
        return 0;
    return tips->GetLevel() > 0 ? tips->GetLevel() : 0;
}

void CQTKCommandBar::OnKeyboardTipKey(UINT nKey)
{
    IQTKKeyboardTipList* tips = QTKManagerKeyboardTipList(FindCommandBars());
    if (!tips)
        return;
    const int typed = tips->GetTypedCount();
    int match = -1;
    for (int i = 0; i < tips->GetTipCount() && match == -1; ++i) {
        const CString text = tips->GetTipText(i);
        if (typed < text.GetLength() && QTKMnemonicKeyMatch(text[typed], nKey))
            match = i;
    }
    if (match == -1) {
        Beep(nKey);
        return;
    }
    const CString matched = tips->GetTipText(match);
    if (typed >= matched.GetLength() - 1) {
        if (tips->IsTipEnabled(match))
            OnKeyboardTip(tips->GetTip(match));
        else
            Beep(nKey);
        return;
    }
    const int count = typed + 1;
    tips->SetTypedCount(count);
    const CString prefix = matched.Left(count);
    // From the last tip to the first, so that removing one leaves the indexes still to visit.
    for (int i = tips->GetTipCount() - 1; i >= 0; --i)
        if (!SamePrefix(tips->GetTipText(i), prefix, count))
            tips->RemoveTip(i);
}

void CQTKCommandBar::OnKeyboardTip(CQTKKeyboardTip* pTip)
{
    if (!pTip || !pTip->Target)
        return;
    // A control's tip does what its underlined mnemonic does; a bar's tip moves the keyboard
    // into that bar.
    if (CQTKControl* control = DYNAMIC_DOWNCAST(CQTKControl, pTip->Target)) {
        control->OnUnderlineActivate();
        return;
    }
    if (CQTKCommandBar* bar = DYNAMIC_DOWNCAST(CQTKCommandBar, pTip->Target))
        if (CQTKCommandBars* manager = FindCommandBars())
            manager->ActivateBar(bar, 0);
}
