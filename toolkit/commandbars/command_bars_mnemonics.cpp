// Keyboard access across the manager's bars: mnemonics typed outside tracking, and moving the
// keyboard into a bar.
#include "toolkit/commandbars/command_bars.h"

#include <algorithm>
#include <vector>

#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/command_bar_manager_reads.h"
#include "toolkit/commandbars/control.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/target_reference.h"

namespace
{
const int kModeNoMnemonics = 2;
const int kModeAllBars = 0x1;
const int kModeNoFirstLetters = 0x4;

int KeyboardMode(const CQTKCommandBars* pManager)
{
    return pManager->Options ? pManager->Options->KeyboardMode : 0;
}
} // namespace

BOOL CQTKCommandBars::ProcessMnemonic(UINT nKey)
{
    const int mode = KeyboardMode(this);
    if (mode == kModeNoMnemonics)
        return FALSE;
    if (nKey >= VK_NUMPAD0 && nKey <= VK_NUMPAD9 && !(Options && Options->KeypadMnemonics))
        return FALSE;
    if (::MapVirtualKeyW(nKey, MAPVK_VK_TO_CHAR) == 0)
        return FALSE;

    CQTKCommandBar* bar = nullptr;
    for (int i = 0; i < GetCount() && !bar; ++i)
        if (Bars[i]->GetTrackingMode() != 0)
            bar = Bars[i];
    if (!bar) {
        CQTKCommandBar* menuBar = GetMenuBar();
        if (menuBar && menuBar->IsWindowShownWithArea())
            bar = menuBar;
    }
    if (!bar && (mode & kModeAllBars)) {
        const int index = FindNextVisibleBar(-1, +1);
        bar = GetAt(index);
    }
    if (!bar)
        return FALSE;
    if (bar->PreviewAccelerator(nKey))
        return TRUE;

    BOOL ambiguous = FALSE;
    CQTKControl* control = FindMnemonicControl(bar, nKey, ambiguous);
    if (!control)
        return FALSE;
    CQTKCommandBar* owner = control->GetParent();
    // Closing the popups, the tracking and the selection tell the site, which may take the
    // control or its bar away: both live until the letter has been handled, and a control taken
    // off its bar meanwhile is not activated.
    CQTKTargetReference holdOwner(owner);
    CQTKTargetReference holdControl(control);
    if (owner->GetTrackingMode() == 0)
        CloseTrackedPopups(this);
    ShowKeyboardCues(TRUE);
    KeyboardTipLevel = 1;
    owner->SetTrackingMode(1, FALSE, TRUE);
    if (control->GetParent() != owner)
        return TRUE;
    owner->SetSelected(control->GetIndex(), 1);
    if (!ambiguous && control->GetParent() == owner)
        control->OnUnderlineActivate();
    return TRUE;
}

CQTKControl* CQTKCommandBars::FindMnemonicControl(CQTKCommandBar* pBar, UINT nKey, BOOL& bAmbiguous)
{
    bAmbiguous = FALSE;
    if (!pBar || !pBar->GetControls())
        return nullptr;
    const int mode = KeyboardMode(this);
    CQTKControls* controls = pBar->GetControls();
    CQTKControl* first = FindNextControl(controls, pBar->SelectedIndex);
    // A selected control that is the only one reachable is still searched.
    if (!first && pBar->SelectedIndex >= 0 &&
        controls->FindNextVisibleIndex(pBar->SelectedIndex - 1, +1, TRUE, FALSE, TRUE) == pBar->SelectedIndex)
        first = controls->ControlAt(pBar->SelectedIndex);
    CQTKControl* mnemonicMatch = nullptr;
    CQTKControl* letterMatch = nullptr;
    // With every bar searched, the walk goes on from bar to bar over the visible ones; it need not
    // come back to a start bar that is hidden or not one of the manager's. Each collection is
    // entered once, the start one twice (its controls before the first come last): the walk ends
    // when it would enter one again.
    std::vector<CQTKControls*> entered;
    CQTKControls* current = nullptr;
    for (CQTKControl* control = first; control;) {
        if (controls != current) {
            const bool start = !entered.empty() && controls == entered.front();
            if (std::count(entered.begin(), entered.end(), controls) > (start ? 1 : 0))
                break;
            entered.push_back(controls);
            current = controls;
        }
        const CString caption = control->IsCaptionVisible() ? control->GetCaption() : CString();
        if (control->ResolveEnabled() && !caption.IsEmpty()) {
            const int mnemonic = QTKMnemonicIndex(caption);
            if (QTKMnemonicKeyMatch(caption[mnemonic != -1 ? mnemonic : 0], nKey)) {
                if (mnemonic != -1) {
                    if (mnemonicMatch) {
                        bAmbiguous = TRUE;
                        break;
                    }
                    mnemonicMatch = control;
                } else if (!(mode & kModeNoFirstLetters) &&
                           (control->GetParent()->GetType() == qtkBarTypeMenuBar ||
                            control->GetParent()->GetTrackingMode() != 0)) {
                    if (letterMatch)
                        bAmbiguous = TRUE;
                    else
                        letterMatch = control;
                }
            }
        }
        control = FindNextControl(controls, control->GetIndex());
        if (control == first)
            break;
    }
    return mnemonicMatch ? mnemonicMatch : letterMatch;
}

CQTKControl* CQTKCommandBars::FindNextControl(CQTKControls*& pControls, int nIndex)
{
    if (!pControls)
        return nullptr;
    const int next = pControls->FindNextVisibleIndex(nIndex, +1, TRUE, FALSE, TRUE);
    if (!(KeyboardMode(this) & kModeAllBars) || (next != -1 && next > nIndex))
        return next != -1 ? pControls->ControlAt(next) : nullptr;
    // Wrapped around this bar: go on in the next visible bar that has a reachable control.
    CQTKCommandBar* start = pControls->GetParentBar();
    int barIndex = IndexOfBar(start);
    for (int visited = 0; visited < GetCount(); ++visited) {
        barIndex = FindNextVisibleBar(barIndex, +1);
        CQTKCommandBar* bar = GetAt(barIndex);
        if (!bar || bar == start)
            return nullptr;
        CQTKControls* controls = bar->GetControls();
        const int first = controls ? controls->FindNextVisibleIndex(-1, +1, TRUE, FALSE, TRUE) : -1;
        if (first != -1) {
            pControls = controls;
            return controls->ControlAt(first);
        }
    }
    return nullptr;
}

BOOL CQTKCommandBars::ActivateBar(CQTKCommandBar* pBar, int nDirection)
{
    if (!pBar)
        return FALSE;
    if (nDirection != 0) {
        if (GetCount() < 2)
            return FALSE;
        CQTKCommandBar* next = GetAt(FindNextVisibleBar(IndexOfBar(pBar), nDirection));
        if (!next || next == pBar)
            return FALSE;
        pBar = next;
    }
    // Closing the popups and entering tracking tell the site, which may let the bar go.
    CQTKTargetReference holdBar(pBar);
    CloseTrackedPopups(this);
    ShowKeyboardCues(TRUE);
    KeyboardTipLevel = 1;
    pBar->SetTrackingMode(1, FALSE, TRUE);
    const int first = pBar->GetControls() ? pBar->GetControls()->FindNextVisibleIndex(-1, +1, TRUE, FALSE, TRUE) : -1;
    pBar->SetSelected(first, 2);
    return TRUE;
}
