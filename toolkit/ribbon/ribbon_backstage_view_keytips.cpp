// The backstage view's keyboard tips: the letters over the menu items and the digits over the
// active page's buttons, and what a key does while they show. A command chosen by its tip executes
// after the view closed (see ribbon_backstage_view_input.cpp).
#include "toolkit/ribbon/ribbon_backstage_view.h"

#include <map>
#include <vector>

#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/keyboard_manager.h"
#include "toolkit/ribbon/ribbon_backstage_view_internal.h"
#include "toolkit/ribbon/ribbon_held_bar.h"

using qtk_backstage::TabOf;

namespace
{
// The key that types the first character of a tip, in the first layout that has it.
UINT TipKey(const CString& tip)
{
    // Only the first character counts, so "F" and "FO" map to the same key and are counted as
    // sharing it.
    return tip.IsEmpty() ? 0 : IsMnemonicCharInLayouts(tip[0]);
}
}  // namespace

// The state is left as it is: each caller that hides the page tips sets m_nKeyboardTipState itself
// afterwards.
void CQTKRibbonBackstageView::HidePageTips()
{
    if (m_nKeyboardTipState == qtkBackstageTipsPage)
        if (CQTKRibbonBackstageTab* pTab = TabOf(m_pActiveTab))
            pTab->ShowPageKeyboardTips(FALSE);
}

// Works in two passes over the menu items. The first fills in tips from caption mnemonics and
// counts which first keys are shared. The second cuts unshared tips to one character, gives shared
// ones distinct two-character tips, and finds free keys for items that still have none.
void CQTKRibbonBackstageView::AssignKeyboardTips()
{
    // keys maps a key to the number of further controls using it: 0 for the first, one more for
    // each repeat, so any nonzero value means the key is shared. made holds the two-character tips
    // handed out in the assigning pass, compared without case.
    std::map<UINT, int> keys;
    std::vector<CString> made;
    auto tipOf = [](CQTKControl* pControl) {
        CString tip = pControl->ResolveKeyboardTip();
        tip.MakeUpper();
        return tip;
    };
    auto isMade = [&made](const CString& tip) {
        for (const CString& m : made)
            if (m.CompareNoCase(tip) == 0)
                return true;
        return false;
    };
    // Caption characters that can make a tip: a doubled ampersand and white space are skipped.
    auto candidates = [](const CString& caption) {
        std::vector<wchar_t> chars;
        for (int i = 0; i < caption.GetLength(); ++i) {
            const wchar_t ch = caption[i];
            // Example: "Save && Send" yields S,A,V,E,S,E,N,D; the doubled ampersand and both
            // spaces are dropped, and letters are upper-cased.
            if (ch == L'&' && i + 1 < caption.GetLength() && caption[i + 1] == L'&') {
                ++i;
                continue;
            }
            if (iswspace(ch))
                continue;
            chars.push_back((wchar_t)towupper(ch));
        }
        return chars;
    };

    // Counting pass: which first keys are shared.
    for (int i = 0; i < ControlCount(); ++i) {
        CQTKControl* pControl = ControlAt(i);
        if (!pControl)
            continue;
        CString tip = tipOf(pControl);
        // A control with no tip takes the character after its caption's mnemonic marker and stores
        // it in KeyboardTip; a marker at the very end of the caption gives nothing.
        if (tip.IsEmpty()) {
            const CString caption = pControl->GetCaption();
            const int nMnemonic = FindMnemonicIndex(caption);
            if (nMnemonic >= 0 && nMnemonic + 1 < caption.GetLength()) {
                tip = CString(caption[nMnemonic + 1]);
                tip.MakeUpper();
                pControl->KeyboardTip = tip;
            }
        }
        if (tip.IsEmpty())
            continue;
        const UINT key = TipKey(tip);
        auto it = keys.find(key);
        if (it == keys.end())
            keys[key] = 0;
        else
            ++it->second;
    }

    // Assigning pass.
    for (int i = 0; i < ControlCount(); ++i) {
        CQTKControl* pControl = ControlAt(i);
        if (!pControl)
            continue;
        CString tip = tipOf(pControl);
        const std::vector<wchar_t> chars = candidates(pControl->GetCaption());
        // A control still without a tip takes the first caption character whose key nobody uses
        // yet, else the first free digit 1 to 9, else an empty tip. The key taken goes into keys,
        // so later controls avoid it.
        if (tip.IsEmpty()) {
            CString chosen;
            for (wchar_t ch : chars) {
                const UINT key = IsMnemonicCharInLayouts(ch);
                if (keys.find(key) == keys.end()) {
                    keys[key] = 0;
                    chosen = CString(ch);
                    break;
                }
            }
            if (chosen.IsEmpty())
                for (int digit = 1; digit <= 9; ++digit) {
                    wchar_t text[4];
                    _snwprintf(text, 4, L"%d", digit);
                    // _snwprintf does not terminate output that fills the buffer; a single digit
                    // never does, and this keeps the buffer terminated in any case.
                    text[3] = 0;
                    const UINT key = IsMnemonicCharInLayouts(text[0]);
                    if (keys.find(key) == keys.end()) {
                        keys[key] = 0;
                        chosen = text;
                        break;
                    }
                }
            pControl->KeyboardTip = chosen;
            continue;
        }
        auto it = keys.find(TipKey(tip));
        const BOOL shared = it != keys.end() && it->second != 0;
        // A tip whose first key nobody else has is cut to that one character.
        if (!shared) {
            pControl->KeyboardTip = tip.Left(1);
            continue;
        }
        if (tip.GetLength() > 2)
            tip = tip.Left(2);
        // A shared tip of exactly two characters, not yet handed out, is kept as it is.
        if (tip.GetLength() == 2 && !isMade(tip)) {
            pControl->KeyboardTip = tip;
            made.push_back(tip);
            continue;
        }
        // One character, or a two-character tip already made: the first character with a
        // caption character that makes a tip nobody has yet.
        const CString first = tip.Left(1);
        // Example: two controls tipped "F", with captions "File" and "Format". The first gets
        // "F"+"F" = "FF". The second finds "FF" taken and gets "FO".
        BOOL found = FALSE;
        for (wchar_t ch : chars) {
            CString candidate = first + CString(ch);
            candidate.MakeUpper();
            if (!isMade(candidate)) {
                pControl->KeyboardTip = candidate;
                made.push_back(candidate);
                found = TRUE;
                break;
            }
        }
        // If every pair is taken, the control keeps its shared tip of at most two characters.
        if (!found)
            pControl->KeyboardTip = tip;
    }
}

// Result codes: -3 no match; -1 a match needing nothing more (a disabled control, or a page button
// already clicked); -2 an enabled command; 3 any other enabled control; 2 the first character of a
// two-character tip. nIndex is the matched control's index, or -1 when nothing matched.
int CQTKRibbonBackstageView::ProcessKeyboardTip(UINT nKey, int& nIndex)
{
    nIndex = -1;
    if (m_nKeyboardTipState == qtkBackstageTipsPage) {
        CQTKRibbonBackstageTab* pTab = TabOf(m_pActiveTab);
        if (!pTab)
            return -3;
        for (int i = 0; i < pTab->GetPageKeyboardTipCount(); ++i)
            if (IsMnemonicKeyMatch(pTab->GetPageKeyboardTip(i), nKey)) {
                pTab->ShowPageKeyboardTips(FALSE);
                pTab->ClickPageButton(i);
                return -1;
            }
        return -3;
    }
    // Any state outside the menu-tip range ends tip typing and forgets a typed first character.
    if (m_nKeyboardTipState < qtkBackstageTipsAltHeld || m_nKeyboardTipState > qtkBackstageTipsFirstTyped) {
        m_chTypedTip = 0;
        return -3;
    }
    for (int i = 0; i < ControlCount(); ++i) {
        CQTKControl* pControl = ControlAt(i);
        if (!pControl)
            continue;
        nIndex = i;
        const CString tip = pControl->ResolveKeyboardTip();
        if (tip.IsEmpty())
            continue;
        // Controls are tried in collection order and the first match wins; a disabled control
        // whose tip matches also ends the search.
        const int answer = !pControl->ResolveEnabled() ? -1 : IsBackstageCommand(pControl) ? -2 : 3;
        // After a first character, only tips beginning with it can match, and they match on their
        // second character; the typed character is then cleared.
        if (m_nKeyboardTipState == qtkBackstageTipsFirstTyped) {
            if (tip.GetLength() != 1 && towupper(tip[0]) == towupper(m_chTypedTip) && tip.GetLength() >= 2 &&
                IsMnemonicKeyMatch(tip[1], nKey)) {
                m_chTypedTip = 0;
                return answer;
            }
        } else if (IsMnemonicKeyMatch(tip[0], nKey)) {
            // A tip of exactly two characters matched on its first waits for the second, whatever
            // the control's state; any other tip answers at once.
            if (tip.GetLength() == 2) {
                m_chTypedTip = tip[0];
                return 2;
            }
            return answer;
        }
    }
    nIndex = -1;
    return -3;
}

// A zero key code drives the display. A key-down in the None state moves to AltHeld. A key-up
// below Shown moves to Shown, and a key-up from Shown onward hides every tip. Key-ups with nCount
// above 1 are swallowed without change.
BOOL CQTKRibbonBackstageView::HandleKeyboardTipKey(UINT nKind, BOOL, UINT nKey, int nCount)
{
    if (nKey == 0) {
        if (nKind == WM_KEYUP) {
            if (m_nKeyboardTipState >= qtkBackstageTipsShown) {
                if (nCount > 1)
                    return TRUE;
                HidePageTips();
                m_nKeyboardTipState = qtkBackstageTipsNone;
            } else {
                m_nKeyboardTipState = qtkBackstageTipsShown;
            }
            Invalidate(FALSE);
            return TRUE;
        }
        if (m_nKeyboardTipState == qtkBackstageTipsNone) {
            m_nKeyboardTipState = qtkBackstageTipsAltHeld;
            Invalidate(FALSE);
        }
        return TRUE;
    }
    // While no tips show, the key is reported as not handled.
    if (m_nKeyboardTipState == qtkBackstageTipsNone)
        return FALSE;
    // Alt+letter acts once, on its key-up.
    if (nCount > 1)
        return TRUE;

    int nIndex = -1;
    const int result = ProcessKeyboardTip(nKey, nIndex);
    CQTKControl* pFound = ControlAt(nIndex);
    switch (result) {
    case 2:
        m_nKeyboardTipState = qtkBackstageTipsFirstTyped;
        Invalidate(FALSE);
        return TRUE;
    // An enabled tab switches to page-tip mode and shows its page; any other control answering 3
    // just ends the tips.
    case 3:
        if (CQTKRibbonBackstageTab* pTab = TabOf(pFound)) {
            m_nKeyboardTipState = qtkBackstageTipsPage;
            // The view stays whole while the owner hears of the tab (the caller holds nothing).
            const CQTKHeldBar self(this);
            ShowPageOfTip(pTab);
            return TRUE;
        }
        m_nKeyboardTipState = qtkBackstageTipsNone;
        Invalidate(FALSE);
        return TRUE;
    case -1:
        m_nKeyboardTipState = qtkBackstageTipsNone;
        Invalidate(FALSE);
        return TRUE;
    // An unmatched key ends all tips, page tips included, and is reported as not handled.
    case -3:
        HidePageTips();
        m_nKeyboardTipState = qtkBackstageTipsNone;
        return FALSE;
    // The state is cleared before CloseAndExecute, so no tips remain while the view closes.
    case -2:
        m_nKeyboardTipState = qtkBackstageTipsNone;
        CloseAndExecute(pFound);
        return TRUE;
    default:
        return TRUE;
    }
}
