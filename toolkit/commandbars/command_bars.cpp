// The command-bars manager: its lookups over the bars it holds, customise mode and keyboard cues.
#include "toolkit/commandbars/command_bars.h"

#include "toolkit/commandbars/command_bar.h"
#include "toolkit/commandbars/command_bar_manager_reads.h"
#include "toolkit/commandbars/control.h"
#include "toolkit/commandbars/control_action.h"
#include "toolkit/commandbars/control_drag_tracker.h"
#include "toolkit/commandbars/dock_bar.h"
#include "toolkit/commandbars/keyboard_manager.h"
#include "toolkit/commandbars/keyboard_tip_list.h"
#include "toolkit/commandbars/menu_title_bar.h"
#include "toolkit/commandbars/target_reference.h"
#include "toolkit/commandbars/tool_bar.h"
#include "toolkit/commandbars/mouse_manager.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/tabs_frames/command_bars_frame_hook.h"
#include "toolkit/themes/paint_manager.h"

CQTKCommandBars::CQTKCommandBars() : Actions(new ControlActionList(this))
{
    TipList = QTKMakeManagerTipList(this);
    QTKManagerAnnounce(this, TRUE);
}

CQTKCommandBars::~CQTKCommandBars()
{
    QTKManagerAnnounce(this, FALSE);
    DestroyKeyboardTips();
    delete TipList;
    TipList = nullptr;
    if (CustomizeSelection) {
        CustomizeSelection->InternalRelease();
        CustomizeSelection = nullptr;
    }
    // Bars may outlive the manager in their creator's hands: they must not find it any more. All
    // leave the list first: a bar's release destroys its window, whose last messages reach owners
    // that may ask the manager about its bars.
    CArray<CQTKCommandBar*, CQTKCommandBar*> bars;
    bars.Copy(Bars);
    Bars.RemoveAll();
    // The dock bars stay as windows of the frame until it is gone, and lay out on its way out: they
    // name neither this manager nor the bars it lets go.
    for (CQTKDockBar* dock : DockBars)
        if (dock && dock->CommandBars == this)
            dock->CommandBars = nullptr;
    for (INT_PTR i = bars.GetSize() - 1; i >= 0; --i) {
        if (bars[i]->CommandBars == this)
            bars[i]->CommandBars = nullptr;
        if (CQTKToolBar* toolBar = dynamic_cast<CQTKToolBar*>(bars[i]))
            if (CQTKDockBar* dock = toolBar->DockBar) {
                if (dock->CommandBars == this)
                    dock->CommandBars = nullptr;
                dock->RemoveCommandBar(toolBar);
            }
        bars[i]->NoteRemoved();
    }
    for (INT_PTR i = bars.GetSize() - 1; i >= 0; --i)
        bars[i]->InternalRelease();
    // After the bars: controls they held have unlinked themselves on removal.
    delete Actions;
    // The hook may be running one of its own messages (the manager goes away from inside it).
    if (OwnFrameHook)
        CQTKCommandBarsFrameHook::Delete(FrameHook);
    FrameHook = nullptr;
    if (OwnOptions)
        delete Options;
    Options = nullptr;
}

CQTKCommandBar* CQTKCommandBars::GetMenuBar() const
{
    for (int i = 0; i < GetCount(); ++i)
        if (Bars[i]->GetType() == qtkBarTypeMenuBar)
            return Bars[i];
    return nullptr;
}

void CQTKCommandBars::OnTrackingModeChanged(CQTKCommandBar*, int)
{
}

BOOL CQTKCommandBars::IsCommandHidden(int nId) const
{
    if (!Options)
        return FALSE;
    for (INT_PTR i = 0; i < Options->HiddenCommands.GetSize(); ++i)
        if (Options->HiddenCommands[i] == nId)
            return TRUE;
    return FALSE;
}

void CQTKCommandBars::OnToolBarRemoved(CQTKCommandBar*) {}

CQTKCommandBar* CQTKCommandBars::GetAt(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? Bars[nIndex] : nullptr;
}

int CQTKCommandBars::IndexOfBar(const CQTKCommandBar* pBar) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (Bars[i] == pBar)
            return i;
    return -1;
}

CQTKCommandBar* CQTKCommandBars::FindCommandBar(UINT nBarId) const
{
    if (nBarId == 0)
        return nullptr;
    for (int i = 0; i < GetCount(); ++i)
        if (Bars[i]->BarID == nBarId)
            return Bars[i];
    return nullptr;
}

// The title bar stands in for the menu bar, so it is looked for under the menu bar's id; a plain
// menu bar found there is not one.
CQTKMenuTitleBar* CQTKCommandBars::FindMenuTitleBar() const
{
    return DYNAMIC_DOWNCAST(CQTKMenuTitleBar, FindCommandBar(1));
}

int CQTKCommandBars::FindNextVisibleBar(int nIndex, int nDirection) const
{
    const int count = GetCount();
    if (count == 0)
        return -1;
    const int step = nDirection < 0 ? -1 : 1;
    int index = nIndex;
    if (index < 0 || index >= count)
        index = step < 0 ? count : -1;
    // Every bar once, the starting one last.
    for (int visited = 0; visited < count; ++visited) {
        index = (index + step + count) % count;
        if (Bars[index]->IsWindowShownWithArea())
            return index;
    }
    return -1;
}

CQTKPaintManager* CQTKCommandBars::ResolvePaintManager() const
{
    return PaintManager ? PaintManager : CQTKPaintManager::GlobalInstance();
}

CQTKImageManager* CQTKCommandBars::ResolveImageManager() const
{
    return ImageManager ? ImageManager : ImageManagerInstance();
}

CQTKMouseManager* CQTKCommandBars::MouseManager()
{
    if (!CachedMouseManager)
        CachedMouseManager = QTKThreadMouseManager();
    return CachedMouseManager;
}

CQTKKeyboardManager* CQTKCommandBars::KeyboardManager()
{
    if (!CachedKeyboardManager)
        CachedKeyboardManager = QTKThreadKeyboardManager();
    return CachedKeyboardManager;
}

void CQTKCommandBars::CloseTrackedPopups(CQTKCommandBars* pManager)
{
    CQTKMouseManager* manager = pManager ? pManager->MouseManager() : QTKThreadMouseManagerIfAny();
    if (manager)
        manager->CloseTrackedPopups();
}

BOOL CQTKCommandBars::IsLayoutRTL() const
{
    if (SiteWindow && SiteWindow->m_hWnd && (::GetWindowLongW(SiteWindow->m_hWnd, GWL_EXSTYLE) & WS_EX_LAYOUTRTL))
        return TRUE;
    return RightToLeft;
}

BOOL CQTKCommandBars::IsDwmFrameActive() const
{
    return FrameHook && FrameHook->IsDwmEnabled() && FrameHook->IsFrameDrawing();
}

CQTKControlAction* CQTKCommandBars::FindAction(int nId) const
{
    return Actions->FindAction(nId);
}

CQTKControlAction* CQTKCommandBars::EnsureAction(int nId)
{
    return Actions->EnsureAction(nId);
}

void CQTKCommandBars::ToggleBarVisible(int nIndex)
{
    if (CQTKCommandBar* bar = GetAt(nIndex))
        bar->SetVisible(!bar->IsVisible());
    if (Options)
        Options->Changed = TRUE;
}

void CQTKCommandBars::MarkCommandUsed(int nId)
{
    if (!Options || !IsCommandHidden(nId))
        return;
    Options->UsedHiddenCommands.SetAt(nId, TRUE);
    Options->Changed = TRUE;
}

BOOL CQTKCommandBars::IsRarelyUsedCommand(int nId) const
{
    BOOL used = FALSE;
    return nId != 0 && IsCommandHidden(nId) && !(Options && Options->UsedHiddenCommands.Lookup(nId, used) && used);
}

void CQTKCommandBars::SetCustomizeMode(BOOL bMode)
{
    if (Options)
        Options->Changed = TRUE;
    CustomizeMode2 = bMode;
    CustomizeMode = bMode;
    SetCustomizeSelection(nullptr);
    ShowKeyboardCues(CustomizeMode);
}

namespace
{
// A control redraws itself in its bar; for anything else the manager cannot tell which bar shows
// it, so every shown bar repaints (only while customising, so the cost does not matter).
void RedrawSelection(CQTKCommandBars* pManager, CQTKCmdTarget* pSelection)
{
    if (CQTKControl* pControl = dynamic_cast<CQTKControl*>(pSelection)) {
        pControl->RedrawInParent(FALSE);
        return;
    }
    for (int i = 0; i < pManager->GetCount(); ++i) {
        CQTKCommandBar* pBar = pManager->GetAt(i);
        if (pBar->GetSafeHwnd() && ::IsWindowVisible(pBar->GetSafeHwnd()))
            ::InvalidateRect(pBar->GetSafeHwnd(), nullptr, FALSE);
    }
}
} // namespace

void CQTKCommandBars::SetCustomizeSelection(CQTKCmdTarget* pSelection)
{
    if (pSelection == CustomizeSelection)
        return;
    if (CQTKCmdTarget* old = CustomizeSelection) {
        CustomizeSelection = nullptr;
        RedrawSelection(this, old);
        old->InternalRelease();
    }
    CustomizeSelection = pSelection;
    if (pSelection) {
        pSelection->InternalAddRef();
        RedrawSelection(this, pSelection);
    }
    CWnd* target = SiteWindow;
    if (DragTracker && DragTracker->GetCustomizeDialog())
        target = DragTracker->GetCustomizeDialog();
    if (target && target->m_hWnd)
        target->SendMessage(0x2857, 0, 0);
}

CQTKControl* CQTKCommandBars::GetCustomizeSelection() const
{
    return dynamic_cast<CQTKControl*>(CustomizeSelection);
}

void CQTKCommandBars::ShowKeyboardCues(BOOL bShow)
{
    if (CustomizeMode)
        bShow = TRUE;
    if (!KeyboardCuesSwitching || !bShow == !KeyboardCuesShown)
        return;
    KeyboardCuesShown = bShow;
    for (int i = 0; i < GetCount(); ++i) {
        CQTKCommandBar* bar = Bars[i];
        if (bar->m_hWnd && bar->IsVisible())
            bar->Redraw(nullptr, TRUE);
    }
}

void CQTKCommandBars::RemoveCommandBar(CQTKCommandBar* pBar)
{
    if (!pBar || IndexOfBar(pBar) == -1)
        return;
    // The site's layout and the bar leaving tracking run code that may take bars from the list
    // meanwhile (this one too): the bar lives to the end and is looked up again. The site may even
    // delete this manager (its frame goes): then nothing of it is touched again.
    CQTKTargetReference holdBar(pBar);
    if (pBar->m_hWnd)
        pBar->ShowWindow(SW_HIDE);
    if (!QTKIsLiveManager(this))
        return;
    // Quietly: a bar taken away is not one the user hid.
    CQTKToolBar* toolBar = dynamic_cast<CQTKToolBar*>(pBar);
    if (toolBar)
        toolBar->Visible = FALSE;
    if (toolBar && toolBar->DockBar) {
        // The dock bar lays its frame out again, whose answer reaches the application's windows.
        toolBar->DockBar->RemoveCommandBar(toolBar);
        if (!QTKIsLiveManager(this))
            return;
    }
    if (pBar->GetPosition() <= qtkBarRight)
        RecalcFrameLayout(FALSE);
    if (!QTKIsLiveManager(this))
        return;
    OnToolBarRemoved(pBar);
    if (!QTKIsLiveManager(this))
        return;
    QTKManagerForgetKeyboardTipsOf(this, pBar);
    pBar->DetachAll();
    if (!QTKIsLiveManager(this))
        return;
    const int index = IndexOfBar(pBar);
    if (index == -1)
        return;
    Bars.RemoveAt(index);
    if (pBar->CommandBars == this)
        pBar->CommandBars = nullptr;
    pBar->NoteRemoved();
    pBar->InternalRelease();
}

void CQTKCommandBars::RedrawAllBars()
{
    UpdatingTheme = TRUE;
    // A bar's layout reaches the site, which may take bars away: the bars listed when the theme
    // changed are walked, each held, while the manager still lists them.
    CArray<CQTKCommandBar*, CQTKCommandBar*> bars;
    bars.Copy(Bars);
    for (INT_PTR i = 0; i < bars.GetSize(); ++i)
        bars[i]->InternalAddRef();
    for (INT_PTR i = 0; i < bars.GetSize(); ++i) {
        CQTKCommandBar* bar = bars[i];
        if (IndexOfBar(bar) == -1)
            continue;
        for (int c = 0; c < bar->ControlCount(); ++c)
            bar->ControlAt(c)->OnThemeChanged();
        if (bar->IsVisible())
            bar->OnRecalcLayout();
    }
    for (INT_PTR i = 0; i < bars.GetSize(); ++i)
        bars[i]->InternalRelease();
    if (SiteWindow && SiteWindow->m_hWnd) {
        // Only windows the class library knows are ours to repaint; foreign children repaint
        // themselves on the frame change below.
        for (HWND child = ::GetWindow(SiteWindow->m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
            if (CWnd::FromHandlePermanent(child))
                ::InvalidateRect(child, nullptr, TRUE);
    }
    UpdatingTheme = FALSE;
    RecalcFrameLayout(FALSE);
    if (SiteWindow && SiteWindow->m_hWnd) {
        ::SetWindowPos(SiteWindow->m_hWnd, nullptr, 0, 0, 0, 0,
                       SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        SiteWindow->SendMessage(WM_NCPAINT, 0, 0);
    }
}
