// The menu title bar: loading the icon, menu and title controls, the frame's caption buttons placed
// from the right, the title centred in what the menu and the buttons leave, and the mouse handling
// that hands caption drags, double clicks and the window menu to the frame.
#include "toolkit/base/buffer_dc.h"
#include "toolkit/commandbars/menu_title_bar.h"

#include <algorithm>
#include <string>

#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/registrations.h"
#include "toolkit/base/resource_manager.h"
#include "toolkit/commandbars/command_bar_manager_reads.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/commandbars/control_action.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/controls_layout.h"
#include "toolkit/commandbars/target_reference.h"
#include "toolkit/images/image_manager.h"
#include "toolkit/tabs_frames/command_bars_frame_hook.h"
#include "toolkit/tabs_frames/frame_paint_manager.h"
#include "toolkit/themes/paint_manager.h"

QTK_IMPLEMENT_SERIAL(CQTKMenuTitleBar, CQTKMenuBar, QTK_SERIAL_SCHEMA)

BEGIN_MESSAGE_MAP(CQTKMenuTitleBar, CQTKMenuBar)
    ON_WM_LBUTTONDOWN()
    ON_WM_RBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

namespace
{
// Shared by the icon, the title and each caption button, so all three carry the same flags.
const DWORD kTitleControlFlags = 0x1A;
// Side of the title icon before DPI scaling; LoadMenuBar asks the image manager for the icon at
// the same scaled side, so the image and the drawn size agree.
const int kTitleIconSize = 21;
// The system's request for the window menu at a screen point (wParam: the requesting window).
const UINT kWindowMenuRequest = 0x313;

// The caption buttons, in the order they are placed from the right.
const UINT kCaptionCommands[] = {SC_CLOSE, SC_RESTORE, SC_MAXIMIZE, SC_MINIMIZE};

// True only for the four system commands in kCaptionCommands; the id is compared as unsigned, so a
// negative id never matches.
bool IsCaptionButtonId(int nId)
{
    return std::find(std::begin(kCaptionCommands), std::end(kCaptionCommands), (UINT)nId) !=
           std::end(kCaptionCommands);
}

// Yields null when the control's parent is not a title bar; callers then skip drawing.
CQTKMenuTitleBar* TitleBarOf(CQTKControl* pControl)
{
    return DYNAMIC_DOWNCAST(CQTKMenuTitleBar, pControl->GetParent());
}

// A client DC of the window with a font selected, for measuring.
class MeasureDC : public CQTKMeasureDC
{
public:
    // A null font reaches the base DC as a null handle rather than being dereferenced.
    MeasureDC(HWND hWnd, CFont* pFont) : CQTKMeasureDC(hWnd, pFont ? static_cast<HFONT>(pFont->m_hObject) : nullptr) {}
};
} // namespace

// --- the icon --------------------------------------------------------------------------------------

CQTKMenuTitleBarIcon::CQTKMenuTitleBarIcon()
{
    Type = qtkControlLabel;
    Flags = kTitleControlFlags;
    Style = 2;
    IconSize = CSize(DpiScaleHorizontal(kTitleIconSize), DpiScaleVertical(kTitleIconSize));
}

// Only IconHandle, the icon loaded lazily by Draw, is owned here; Icon from the image manager is
// not destroyed.
CQTKMenuTitleBarIcon::~CQTKMenuTitleBarIcon()
{
    if (IconHandle)
        ::DestroyIcon(IconHandle);
}

// An image-manager icon wins, vector or bitmap; otherwise the resource icon named by GetIconId is
// loaded once and cached in IconHandle. An id of zero or less draws nothing, and a failed load is
// retried on the next paint.
void CQTKMenuTitleBarIcon::Draw(CDC* pDC)
{
    const CRect rc = GetRect();
    const CSize size = IconSize;
    if (Icon) {
        if (Icon->IsVector())
            Icon->GetNormalVectorImage().Draw(pDC, rc.left, rc.top, size.cx, size.cy);
        else
            Icon->GetNormalImage()->Draw(pDC, rc.left, rc.top, size.cx, size.cy, FALSE);
        return;
    }
    if (!IconHandle) {
        const int id = GetIconId();
        if (id <= 0)
            return;
        IconHandle = (HICON)::LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(id), IMAGE_ICON, size.cx, size.cy, 0);
        if (!IconHandle)
            return;
    }
    ::DrawIconEx(pDC->m_hDC, rc.left, rc.top, IconHandle, size.cx, size.cy, 0, nullptr, DI_NORMAL);
}

// --- the title -------------------------------------------------------------------------------------

CQTKMenuTitleBarCaption::CQTKMenuTitleBarCaption()
{
    Type = qtkControlLabel;
    Flags = kTitleControlFlags;
    Style = 1;
}

// Selects the frame's caption font only when it has a handle, and restores the previous font after
// drawing.
void CQTKMenuTitleBarCaption::Draw(CDC* pDC)
{
    CQTKMenuTitleBar* bar = TitleBarOf(this);
    CQTKFramePaintManager* frame = bar ? bar->ResolveFramePaintManager() : nullptr;
    if (!frame)
        return;
    CFont* oldFont = frame->m_fntCaptionFont.m_hObject ? pDC->SelectObject(&frame->m_fntCaptionFont) : nullptr;
    const CRect rc = GetRect();
    // COLORREF(-1) means no override, and the background is then left as the bar painted it.
    const COLORREF back = ResolvePaintManager()->GetControlTextColorOverride(this);
    if (back != COLORREF(-1))
        pDC->FillSolidRect(rc, back);
    // The title hides rather than draw cut off: a TextWidth of 120 in a rect 100 wide makes it
    // invisible.
    if (rc.Width() < TextWidth)
        ApplyVisibility(FALSE);
    else
        CQTKControl::Draw(pDC);
    if (oldFont)
        pDC->SelectObject(oldFont);
}

// --- a caption button ------------------------------------------------------------------------------

CQTKMenuTitleBarControlCaptionButton::CQTKMenuTitleBarControlCaptionButton()
{
    Flags = kTitleControlFlags;
    Temporary = TRUE;
}

// Pressed and selected states come from the control, but the enabled look also needs an active
// frame, so buttons of an inactive frame draw as disabled.
void CQTKMenuTitleBarControlCaptionButton::Draw(CDC* pDC)
{
    CQTKMenuTitleBar* bar = TitleBarOf(this);
    CQTKFramePaintManager* frame = bar ? bar->ResolveFramePaintManager() : nullptr;
    if (!frame)
        return;
    frame->DrawCaptionButton(pDC, GetRect(), (UINT)GetID(), GetPressed(), GetSelected(),
                             ResolveEnabled() && bar->IsFrameActive());
}

// The button's id is the system command itself, such as SC_CLOSE; posting lets the click handling
// finish before the site acts on it, for instance by closing.
void CQTKMenuTitleBarControlCaptionButton::Execute()
{
    CQTKCommandBar* bar = GetParent();
    CWnd* site = bar ? bar->ResolveSiteWindow() : nullptr;
    if (site && site->GetSafeHwnd())
        ::PostMessageW(site->GetSafeHwnd(), WM_SYSCOMMAND, (WPARAM)GetID(), 0);
}

// --- the bar ---------------------------------------------------------------------------------------

CQTKMenuTitleBar::CQTKMenuTitleBar()
{
    Customizable = FALSE;
}

BOOL CQTKMenuTitleBar::IsMenuTitleBar() const
{
    return TRUE;
}

// Always creates a CQTKMenuTitleBar, whatever the runtime class of this, then copies this bar into
// it.
CQTKCommandBar* CQTKMenuTitleBar::Clone(BOOL bRecursive)
{
    CQTKMenuTitleBar* bar = static_cast<CQTKMenuTitleBar*>(RUNTIME_CLASS(CQTKMenuTitleBar)->CreateObject());
    bar->Copy(this, bRecursive);
    return bar;
}

// Null when there is no manager or frame hook; otherwise the hook's frame paint manager, or
// failing that the one the bar's paint manager offers. Every drawing and layout step for caption
// buttons stops when this is null.
CQTKFramePaintManager* CQTKMenuTitleBar::ResolveFramePaintManager() const
{
    CQTKCommandBars* manager = FindCommandBars();
    if (!manager || !manager->FrameHook)
        return nullptr;
    if (CQTKFramePaintManager* frame = CQTKCommandBarsFrameHook::ResolveFramePaintManager(manager->FrameHook))
        return frame;
    CQTKPaintManager* paintManager = const_cast<CQTKMenuTitleBar*>(this)->ResolvePaintManager();
    return paintManager ? paintManager->GetFramePaintManager() : nullptr;
}

// FALSE without a manager or frame hook, so buttons then draw as disabled.
BOOL CQTKMenuTitleBar::IsFrameActive() const
{
    CQTKCommandBars* manager = FindCommandBars();
    return manager && manager->FrameHook && manager->FrameHook->IsActive();
}

// Rebuilds the bar from scratch in a fixed order: the icon first, then the menu items, then the
// title last, and finally attaches to the frame. It returns FALSE when the menu resource cannot be
// loaded or its items cannot be made.
BOOL CQTKMenuTitleBar::LoadMenuBar(UINT nIDResource)
{
    // The site hears of each control made, and may let the bar go meanwhile.
    CQTKTargetReference keep(this);
    Controls->RemoveAllControls();
    CWnd* site = ResolveSiteWindow();
    TitleText.Empty();
    if (site && site->GetSafeHwnd()) {
        const int length = ::GetWindowTextLengthW(site->GetSafeHwnd());
        // One extra character for the terminator: a title of 10 characters needs a buffer of 11.
        std::wstring text((size_t)length + 1, L'\0');
        ::GetWindowTextW(site->GetSafeHwnd(), &text[0], length + 1);
        TitleText = text.c_str();
    }
    int titleWidth = 0;
    // Without a window the width stays 0, and CalcDockingLayout then never places the title.
    if (m_hWnd) {
        MeasureDC dc(m_hWnd, ResolvePaintManager()->GetCommandBarFont(this));
        titleWidth = dc.get()->GetTextExtent(TitleText, TitleText.GetLength()).cx;
    }
    CQTKImageManagerIcon* icon = nullptr;
    if (CQTKCommandBars* manager = FindCommandBars())
        if (CQTKImageManager* images = manager->ResolveImageManager())
            icon = images->GetImage((UINT)TitleIconId, DpiScaleHorizontal(kTitleIconSize));

    CQTKMenuTitleBarIcon* iconControl = new CQTKMenuTitleBarIcon();
    iconControl->Icon = icon;
    if (nIDResource != 0) {
        CMenu menu;
        if (!ResourceManagerInstance()->LoadMenu(&menu, nIDResource)) {
            // The icon control was never inserted, so this release drops the only reference.
            iconControl->InternalRelease();
            return FALSE;
        }
        // Both ids are set: SwitchMDIMenu does nothing while CurrentMenuId is 0, and it treats
        // ResourceId as the default menu kept in the bar itself.
        ResourceId = CurrentMenuId = nIDResource;
        Controls->InsertWithId(iconControl, QTK_ID_MENU_TITLE_ICON, L"", -1, TRUE);
        iconControl->IconId = (int)nIDResource;
        if (!Controls->LoadMenu(&menu))
            return FALSE;
    } else {
        // With no menu id only the icon and the title are made, and the menu ids keep their old
        // values.
        Controls->InsertWithId(iconControl, QTK_ID_MENU_TITLE_ICON, L"", -1, TRUE);
    }
    CQTKMenuTitleBarCaption* caption = new CQTKMenuTitleBarCaption();
    Controls->InsertWithId(caption, QTK_ID_MENU_TITLE_CAPTION, L"", -1, TRUE);
    caption->AssignCaption(TitleText);
    // TextWidth drives both the centring in CalcDockingLayout and the hiding in the title's Draw.
    caption->TextWidth = titleWidth;
    AttachToFrame();
    return TRUE;
}

// Lays the buttons out leftwards from x = cx, in the order close, restore or maximise, minimise.
// CaptionButtonRect ends at the left edge of the last button placed, less the room the frame keeps
// for buttons it draws itself.
void CQTKMenuTitleBar::UpdateCaptionButtons(int cx, int cy)
{
    CQTKCommandBars* manager = FindCommandBars();
    CWnd* site = ResolveSiteWindow();
    if (!manager || !manager->FrameHook || !site || !site->GetSafeHwnd())
        return;
    const HWND hSite = site->GetSafeHwnd();
    const DWORD style = (DWORD)::GetWindowLongW(hSite, GWL_STYLE);
    const BOOL toolWindow = (::GetWindowLongW(hSite, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) != 0;
    // Minimise and maximise need a system menu, a window that is not a tool window, and at least
    // one of the two boxes.
    const BOOL minMaxPossible =
        (style & WS_SYSMENU) && !toolWindow && (style & (WS_MAXIMIZEBOX | WS_MINIMIZEBOX));
    BOOL closeEnabled = TRUE;
    if ((style & WS_SYSMENU) && !toolWindow) {
        HMENU systemMenu = ::GetSystemMenu(hSite, FALSE);
        // GetMenuState returns -1 when SC_CLOSE is absent, which counts as disabled; without a
        // system menu, or for a tool window, close stays enabled.
        const UINT state = systemMenu ? ::GetMenuState(systemMenu, SC_CLOSE, MF_BYCOMMAND) : (UINT)-1;
        closeEnabled = state != (UINT)-1 && !(state & (MF_GRAYED | MF_DISABLED));
    }
    const BOOL maximised = (style & WS_MAXIMIZE) != 0;
    // A maximised child shows none of these buttons.
    const BOOL hidden = maximised && (style & WS_CHILD);
    const BOOL showClose = !hidden && (style & WS_SYSMENU);
    const BOOL showMinimise = !hidden && minMaxPossible;
    // Restore and maximise exclude each other: a maximised window gets restore.
    const BOOL showRestore = !hidden && minMaxPossible && maximised;
    const BOOL showMaximise = !hidden && minMaxPossible && !maximised;

    // With cx 800 and buttons 46 wide, close takes 754 to 800, restore or maximise 708 to 754,
    // minimise 662 to 708, and right ends at 662.
    CaptionButtonRect = CRect(0, 0, cx, cy);
    UpdateCaptionButton(SC_CLOSE, showClose, closeEnabled, CaptionButtonRect);
    UpdateCaptionButton(SC_RESTORE, showRestore, (style & WS_MAXIMIZEBOX) != 0, CaptionButtonRect);
    UpdateCaptionButton(SC_MAXIMIZE, showMaximise, (style & WS_MAXIMIZEBOX) != 0, CaptionButtonRect);
    UpdateCaptionButton(SC_MINIMIZE, showMinimise, (style & WS_MINIMIZEBOX) != 0, CaptionButtonRect);

    // Room the frame keeps for buttons it shows itself while the bar does not.
    int reserved = 0;
    // For a maximised child with a system menu, both boxes and close enabled, 3 is reserved, and
    // right moves left by three SM_CXSIZE widths.
    if (!showClose && closeEnabled)
        ++reserved;
    if (!showRestore && !showMaximise && (style & WS_MAXIMIZEBOX))
        ++reserved;
    if (!showMinimise && (style & WS_MINIMIZEBOX))
        ++reserved;
    CaptionButtonRect.right -= reserved * ::GetSystemMetrics(SM_CXSIZE);
}

// Removes the button when it is hidden; otherwise it is created on first show and placed against
// rcLayout.right, which then moves left by the button's width so that the next button lands beside
// it.
void CQTKMenuTitleBar::UpdateCaptionButton(UINT nSysCommand, BOOL bShow, BOOL bEnabled, CRect& rcLayout)
{
    CQTKFramePaintManager* frame = ResolveFramePaintManager();
    if (!frame)
        return;
    CQTKControl* button = Controls->FindById((int)nSysCommand);
    if (button && !bShow) {
        Controls->Remove(button);
        return;
    }
    if (!bShow)
        return;
    CWnd* site = ResolveSiteWindow();
    if (!button) {
        button = new CQTKMenuTitleBarControlCaptionButton();
        Controls->InsertWithId(button, (int)nSysCommand, L"", -1, TRUE);
        CString tip;
        if (site && site->GetSafeHwnd()) {
            HMENU systemMenu = ::GetSystemMenu(site->GetSafeHwnd(), FALSE);
            wchar_t text[256] = {};
            if (systemMenu && ::GetMenuStringW(systemMenu, nSysCommand, text, 255, MF_BYCOMMAND) > 0) {
                tip = text;
                // Only the text before a tab is kept, so "Close\tAlt+F4" becomes "Close".
                const int tab = tip.Find(L'\t');
                if (tab >= 0)
                    tip = tip.Left(tab);
            }
        }
        button->TooltipText = tip;
        // Description and caption are cleared so that only the tooltip shows text; the frame
        // paints the glyph.
        if (CQTKControlAction* action = button->GetAction())
            action->SetDescription(L"");
        button->DescriptionText.Empty();
        button->Caption.Empty();
    }
    const CSize size = frame->GetCaptionButtonSize(nSysCommand, site);
    const CRect margins = frame->GetCaptionButtonMargins();
    const int oldRight = rcLayout.right;
    rcLayout.right -= size.cx;
    // Margins inset the slot: with right 800, width 46 and margins of 2, the button spans 756 to
    // 798.
    button->SetRect(CRect(rcLayout.right + margins.left, rcLayout.top + margins.top, oldRight - margins.right,
                          rcLayout.top + size.cy - margins.bottom));
    button->SetEnabled(bEnabled);
}

// Measures the controls, places the caption buttons, then centres the title in the bar. The title
// never starts left of the rightmost other visible control and is clipped before the leftmost
// caption button.
CSize CQTKMenuTitleBar::CalcDockingLayout(int nLength, DWORD dwMode, int nExtra)
{
    // The controls may tell owners of their new sizes, and a caption button that goes while
    // selected clears the selection the site hears of.
    CQTKTargetReference keep(this);
    CQTKPaintManager* paintManager = ResolvePaintManager();
    CSize size(0, 0);
    {
        MeasureDC dc(m_hWnd, paintManager->GetCommandBarFont(this));
        DWORD mode = dwMode;
        Controls->CalcDynamicSize(size, dc.get(), nLength, mode, GetBorders(), nExtra);
    }
    UpdateCaptionButtons(size.cx, size.cy);

    int limit = size.cx;
    int used = 0;
    CQTKMenuTitleBarCaption* caption = nullptr;
    for (int i = 0; i < ControlCount(); ++i) {
        CQTKControl* control = ControlAt(i);
        if (IsCaptionButtonId(control->GetID()))
            limit = std::min(limit, (int)control->GetRect().left);
        else if (control->GetID() == (int)QTK_ID_MENU_TITLE_CAPTION)
            caption = dynamic_cast<CQTKMenuTitleBarCaption*>(control);
        else if (control->IsVisible())
            used = std::max(used, (int)control->GetRect().right);
    }
    if (caption && used < limit && caption->TextWidth > 0) {
        const int width = caption->TextWidth;
        // With width 800, TextWidth 120, used 300 and limit 662, x = max(340, 301) = 340 and right
        // = 460, so the title shows. With used 600, x = 601 and right = 661, only 60 wide, so it
        // hides.
        const int x = std::max((int)size.cx / 2 - width / 2, used + 1);
        const int right = std::min(limit - 1, x + width);
        const CRect old = caption->GetRect();
        caption->SetRect(CRect(x, old.top, right, old.bottom));
        caption->ApplyVisibility(right - x >= width);
    }
    // Redraws only on a committing layout with a pending recalculation, and clears the flag so
    // that each request redraws once.
    if ((UpdateFlags & qtkUpdateRecalcLayout) && (dwMode & QTKLayoutCommit)) {
        UpdateFlags &= ~qtkUpdateRecalcLayout;
        Redraw(nullptr, TRUE);
    }
    return size;
}

void CQTKMenuTitleBar::UpdateMdiButtons()
{
    // A button that goes while selected clears the selection, which the site hears of.
    CQTKTargetReference keep(this);
    // The base adds the child's buttons first; they are pruned below only while the active child
    // is maximised.
    CQTKMenuBar::UpdateMdiButtons();
    BOOL maximised = FALSE;
    if (!GetActiveMdiChild(&maximised) || !maximised)
        return;
    // The frame's own caption buttons stand at the right: the child shows only its icon.
    BOOL changed = FALSE;
    for (UINT id : {QTK_ID_MDI_MINIMIZE, QTK_ID_MDI_RESTORE, QTK_ID_MDI_CLOSE})
        if (CQTKControl* button = Controls->FindById((int)id)) {
            Controls->Remove(button);
            changed = TRUE;
        }
    // Layout is recalculated only when a button was actually removed.
    if (changed)
        OnRecalcLayout();
}

// Empty space, the icon and the title count as caption; caption buttons count only when bButtons
// is set. A left press passes FALSE so that the buttons keep their own press handling.
BOOL CQTKMenuTitleBar::IsCaptionArea(CPoint point, BOOL bButtons) const
{
    CQTKControl* control = Controls->ControlFromPoint(point.x, point.y);
    if (!control)
        return TRUE;
    const int id = control->GetID();
    return id == (int)QTK_ID_MENU_TITLE_ICON || id == (int)QTK_ID_MENU_TITLE_CAPTION ||
           (bButtons && IsCaptionButtonId(id));
}

// Closes any open popups and repaints at once before the frame takes over the input.
void CQTKMenuTitleBar::LeaveForFrame()
{
    CQTKCommandBars::CloseTrackedPopups(FindCommandBars());
    UpdateWindow();
}

void CQTKMenuTitleBar::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (!IsCaptionArea(point, FALSE)) {
        CQTKMenuBar::OnLButtonDown(nFlags, point);
        return;
    }
    // Closing the popups tells the site, which may let the bar go.
    CQTKTargetReference keep(this);
    LeaveForFrame();
    // The reference keeps the object alive, but the window itself may already be gone.
    if (!m_hWnd)
        return;
    if (IsCustomizeMode()) {
        CQTKMenuBar::OnLButtonDown(nFlags, point);
        return;
    }
    CWnd* site = ResolveSiteWindow();
    // Calling DefWindowProc directly gives the site the default caption press, which starts the
    // frame's move.
    if (site && site->GetSafeHwnd())
        site->DefWindowProc(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
}

void CQTKMenuTitleBar::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    // A double click on a caption button counts as caption too, so it reaches the frame's default
    // handling.
    if (!IsCaptionArea(point, TRUE)) {
        CQTKMenuBar::OnLButtonDblClk(nFlags, point);
        return;
    }
    // Closing the popups tells the site, which may let the bar go.
    CQTKTargetReference keep(this);
    LeaveForFrame();
    if (!m_hWnd)
        return;
    CWnd* site = ResolveSiteWindow();
    if (!site || !site->GetSafeHwnd())
        return;
    CPoint screen = point;
    ClientToScreen(&screen);
    site->DefWindowProc(WM_NCLBUTTONDBLCLK, HTCAPTION, MAKELPARAM(screen.x, screen.y));
}

void CQTKMenuTitleBar::OnRButtonDown(UINT nFlags, CPoint point)
{
    // A right click on any caption part, buttons included, asks the frame for its window menu.
    if (!IsCaptionArea(point, TRUE)) {
        CQTKMenuBar::OnRButtonDown(nFlags, point);
        return;
    }
    // Closing the popups tells the site, which may let the bar go.
    CQTKTargetReference keep(this);
    LeaveForFrame();
    if (!m_hWnd)
        return;
    if (IsCustomizeMode()) {
        CQTKMenuBar::OnRButtonDown(nFlags, point);
        return;
    }
    CWnd* site = ResolveSiteWindow();
    if (!site || !site->GetSafeHwnd())
        return;
    // The request carries a screen point, so the client point is converted first.
    CPoint screen = point;
    ClientToScreen(&screen);
    ::SendMessageW(site->GetSafeHwnd(), kWindowMenuRequest, (WPARAM)m_hWnd, MAKELPARAM(screen.x, screen.y));
}
