// The menu bar's per-document menus (one control collection per document menu, switched as MDI
// children of different kinds become active), the maximised child's system-menu icon with its
// popup, and copying, resetting and comparing a bar that holds several menus.
#include "toolkit/commandbars/menu_bar.h"

#include "platform/document.h"
#include "platform/winapp.h"
#include "toolkit/base/dpi_scaler.h"
#include "toolkit/base/resource_manager.h"
#include "toolkit/commandbars/command_bar_manager_reads.h"
#include "toolkit/commandbars/command_bars.h"
#include "toolkit/commandbars/controls.h"
#include "toolkit/commandbars/popup_walk.h"
#include "toolkit/commandbars/target_reference.h"
#include "toolkit/themes/paint_manager.h"

namespace
{
// System commands occupy 0xF000 to 0xF1EF; each has a prompt string at 0xEF00 + (id - 0xF000) / 16.
const UINT kFirstSystemCommand = 0xF000;
const UINT kLastSystemCommand = 0xF1EF;
const UINT kSystemCommandPrompts = 0xEF00;
const DWORD kSysMenuPopupFlags = 0x18;
const DWORD kManualUpdate = 0x08;
const int kMenuTextLimit = 256;

// The icon a child shows for its system menu, as the child, its window and its class offer it.
HICON ChildIcon(HWND hWndChild)
{
    HICON icon = (HICON)::SendMessageW(hWndChild, QTK_WM_GET_MDI_ICON, 0, 0);
    if (!icon)
        icon = (HICON)::SendMessageW(hWndChild, WM_GETICON, ICON_SMALL, 0);
    if (!icon)
        icon = (HICON)::SendMessageW(hWndChild, WM_GETICON, ICON_BIG, 0);
    if (!icon)
        icon = (HICON)::GetClassLongPtrW(hWndChild, GCLP_HICONSM);
    if (!icon)
        icon = ::LoadIconW(nullptr, IDI_WINLOGO);
    return icon;
}

// A copy of the icon 16 pixels wide, as high as its own aspect makes it.
HICON ScaledIconCopy(HICON hIcon)
{
    if (!hIcon)
        return nullptr;
    int width = 16, height = 16;
    ICONINFO info = {};
    if (::GetIconInfo(hIcon, &info)) {
        BITMAP bm = {};
        HBITMAP source = info.hbmColor ? info.hbmColor : info.hbmMask;
        if (source && ::GetObjectW(source, sizeof(bm), &bm) && bm.bmWidth > 0) {
            width = bm.bmWidth;
            // A monochrome icon keeps its AND and XOR masks one above the other.
            height = info.hbmColor ? bm.bmHeight : bm.bmHeight / 2;
        }
        if (info.hbmColor)
            ::DeleteObject(info.hbmColor);
        if (info.hbmMask)
            ::DeleteObject(info.hbmMask);
    }
    const int cx = DpiScaleHorizontal(16);
    const int cy = height > 0 ? MulDiv(cx, height, width) : cx;
    return (HICON)::CopyImage(hIcon, IMAGE_ICON, cx, cy, 0);
}

// Makes the bar's collection pControls (referenced, parent bar set).
void AttachControls(CQTKCommandBar* pBar, CQTKControls*& barControls, CQTKControls* pControls)
{
    pControls->InternalAddRef();
    barControls = pControls;
    pControls->SetParentBar(pBar);
}
} // namespace

// --- one document menu ---------------------------------------------------------------------------

CQTKMenuBarMDIMenuInfo::CQTKMenuBarMDIMenuInfo(CQTKCommandBars* pCommandBars, UINT nIDMenu) : MenuId(nIDMenu)
{
    Controls = new CQTKControls();
    Controls->SetCommandBars(pCommandBars);
    Icon = (HICON)::LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(nIDMenu), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE);
    if (CWinApp* app = AfxGetApp()) {
        POSITION pos = app->GetFirstDocTemplatePosition();
        while (pos) {
            CDocTemplate* docTemplate = app->GetNextDocTemplate(pos);
            if (docTemplate && docTemplate->m_nIDResource == nIDMenu) {
                docTemplate->GetDocString(DocumentName, CDocTemplate::docName);
                docTemplate->GetDocString(FileTypeName, CDocTemplate::regFileTypeName);
                break;
            }
        }
    }
}

CQTKMenuBarMDIMenuInfo::~CQTKMenuBarMDIMenuInfo()
{
    if (Controls) {
        Controls->InternalRelease();
        Controls = nullptr;
    }
    if (Icon)
        ::DestroyIcon(Icon);
}

// --- the system-menu icon --------------------------------------------------------------------------

CQTKMenuBar::CControlMDISysMenuPopup::CQTKSysMenuPopupBar::CQTKSysMenuPopupBar()
{
    Customizable = FALSE;
}

void CQTKMenuBar::CControlMDISysMenuPopup::CQTKSysMenuPopupBar::RefreshShortcutTexts() {}

CQTKMenuBar::CControlMDISysMenuPopup::CControlMDISysMenuPopup(HWND hWndChild, HMENU hSysMenu)
{
    Flags |= kSysMenuPopupFlags;
    CQTKSysMenuPopupBar* popup = new CQTKSysMenuPopupBar();
    SetCommandBar(popup);
    popup->InternalRelease();
    SetMDISysMenu(hWndChild, hSysMenu);
}

CQTKMenuBar::CControlMDISysMenuPopup::~CControlMDISysMenuPopup()
{
    if (m_hIcon)
        ::DestroyIcon(m_hIcon);
}

void CQTKMenuBar::CControlMDISysMenuPopup::SetMDISysMenu(HWND hWndChild, HMENU hSysMenu)
{
    m_hSysMenu = hSysMenu;
    if (m_hIcon) {
        ::DestroyIcon(m_hIcon);
        m_hIcon = nullptr;
    }
    if (hWndChild && ::IsWindow(hWndChild))
        m_hIcon = ScaledIconCopy(ChildIcon(hWndChild));

    CQTKCommandBar* popup = GetCommandBar();
    if (!popup)
        return;
    // The site hears of each item made and may let this control or its popup go meanwhile.
    CQTKTargetReference keep(this);
    CQTKTargetReference holdPopup(popup);
    CQTKControls* controls = popup->GetControls();
    controls->RemoveAllControls();
    if (!hSysMenu || !::IsMenu(hSysMenu))
        return;
    CMenu* menu = CMenu::FromHandle(hSysMenu);
    const UINT defaultItem = ::GetMenuDefaultItem(hSysMenu, FALSE, GMDI_USEDISABLED);
    BOOL beginGroup = FALSE;
    const int count = ::GetMenuItemCount(hSysMenu);
    for (int position = 0; position < count; ++position) {
        MENUITEMINFOW info = {};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU;
        if (!::GetMenuItemInfoW(hSysMenu, position, TRUE, &info))
            continue;
        if (info.fType & MFT_SEPARATOR) {
            beginGroup = TRUE;
            continue;
        }
        CQTKControl* control = nullptr;
        if (!info.hSubMenu && info.wID >= kFirstSystemCommand && info.wID <= kLastSystemCommand) {
            control = controls->Add(qtkControlButton, (int)info.wID);
            if (!control)
                continue;
            wchar_t text[kMenuTextLimit + 1] = {};
            ::GetMenuStringW(hSysMenu, position, text, kMenuTextLimit, MF_BYPOSITION);
            control->Flags |= kManualUpdate;
            control->AssignCaption(text);
            // The prompts are not among the resources: the description then stays empty.
            control->DescriptionText = ResourceManagerInstance()->LoadString(
                kSystemCommandPrompts + (info.wID - kFirstSystemCommand) / 16);
            control->SetDefaultItem(info.wID == defaultItem);
            control->SetEnabled(!(info.fState & MFS_DISABLED));
        } else {
            control = controls->AddMenuItem(menu, position);
            if (!control)
                continue;
        }
        if (beginGroup) {
            control->SetBeginGroup(TRUE);
            beginGroup = FALSE;
        }
    }
}

CSize CQTKMenuBar::CControlMDISysMenuPopup::MeasureSize(CDC*)
{
    return CSize(DpiScaleHorizontal(16), DpiScaleVertical(16));
}

void CQTKMenuBar::CControlMDISysMenuPopup::Draw(CDC* pDC)
{
    if (!m_hIcon || !pDC)
        return;
    int cx = ::GetSystemMetrics(SM_CXSMICON), cy = ::GetSystemMetrics(SM_CYSMICON);
    if (!CQTKPaintManager::UseDpiIconScaling(GetParent())) {
        cx = DpiScalerInstance()->UnscaleHorizontal(cx);
        cy = DpiScalerInstance()->UnscaleVertical(cy);
    }
    const CRect rc = GetRect();
    ::DrawStateW(pDC->m_hDC, nullptr, nullptr, (LPARAM)m_hIcon, 0, rc.left, rc.top, cx, cy, DST_ICON | DSS_NORMAL);
}

void CQTKMenuBar::CControlMDISysMenuPopup::AdjustExcludeRect(CRect& rc, BOOL)
{
    rc.InflateRect(1, 1);
}

// --- per-document menus ----------------------------------------------------------------------------

void CQTKMenuBar::SwitchMDIMenu(UINT nIDMenu, CMenu* pMenu)
{
    if (nIDMenu == 0 || CurrentMenuId == 0 || nIDMenu == CurrentMenuId)
        return;
    CQTKCommandBars* manager = FindCommandBars();
    const BOOL customizable = manager && manager->CustomizeAllowed;
    CQTKMenuBarMDIMenuInfo* target = MDIMenus->Lookup(nIDMenu);
    if (!customizable && !target) {
        // Nothing is kept per document: the bar simply shows the document's menu.
        if (pMenu)
            LoadMenu(pMenu, TRUE);
    } else {
        if (!pMenu && !target)
            return;
        if (!MDIMenus->Lookup(CurrentMenuId)) {
            // The menu shown now keeps its controls, customised or not, under its own id.
            CQTKMenuBarMDIMenuInfo* current = new CQTKMenuBarMDIMenuInfo(manager, CurrentMenuId);
            current->Controls->InternalRelease();
            current->Controls = Controls;
            Controls->InternalAddRef();
            MDIMenus->SetAt(CurrentMenuId, current);
        }
        Controls->SetParentBar(nullptr);
        Controls->InternalRelease();
        Controls = nullptr;
        if (target) {
            AttachControls(this, Controls, target->Controls);
            if (!Controls->GetOriginalControls() && pMenu) {
                CQTKControls* fresh = new CQTKControls();
                fresh->SetCommandBars(manager);
                fresh->LoadMenu(pMenu);
                fresh->CreateOriginalControls();
                Controls->SetOriginalControls(fresh->GetOriginalControls());
                fresh->InternalRelease();
            }
            // The default menu's controls live in the bar itself.
            if (nIDMenu == ResourceId)
                MDIMenus->Remove(nIDMenu);
        } else {
            CQTKMenuBarMDIMenuInfo* added = new CQTKMenuBarMDIMenuInfo(manager, nIDMenu);
            AttachControls(this, Controls, added->Controls);
            if (pMenu)
                LoadMenu(pMenu, TRUE);
            Controls->CreateOriginalControls();
            MDIMenus->SetAt(nIDMenu, added);
        }
    }
    OnRecalcLayout();
    CurrentMenuId = nIDMenu;
}

void CQTKMenuBar::Copy(CQTKCommandBar* pSource, BOOL bRecursive)
{
    if (!pSource || pSource == this)
        return;
    // One walk for the bar's controls and every per-document menu: popups that share a bar share
    // its copy.
    QTKPopupWalk walk(qtkWalkCopy);
    CQTKToolBar::Copy(pSource, bRecursive);
    CQTKMenuBar* source = DYNAMIC_DOWNCAST(CQTKMenuBar, pSource);
    if (!source)
        return;
    ResourceId = source->ResourceId;
    POSITION pos = source->MDIMenus->GetStartPosition();
    while (pos) {
        CQTKMenuBarMDIMenuInfo* from = nullptr;
        source->MDIMenus->GetNextMenu(pos, from);
        if (!from)
            continue;
        if (CQTKMenuBarMDIMenuInfo* own = MDIMenus->Lookup(from->MenuId)) {
            // Controls loaded without their originals keep the ones this bar built from the menu.
            if (own->Controls->GetOriginalControls() && !from->Controls->GetOriginalControls())
                from->Controls->SetOriginalControls(own->Controls->GetOriginalControls());
            own->Controls->Copy(from->Controls, bRecursive);
        } else {
            from->InternalAddRef();
            MDIMenus->SetAt(from->MenuId, from);
        }
    }
}

CQTKCommandBar* CQTKMenuBar::Clone(BOOL bRecursive)
{
    CQTKMenuBar* bar = static_cast<CQTKMenuBar*>(GetRuntimeClass()->CreateObject());
    bar->Copy(this, bRecursive);
    return bar;
}

void CQTKMenuBar::Reset(BOOL bAsk)
{
    // The question runs a modal loop, and the controls made and the reset notice reach the site:
    // any of them may let the bar go.
    CQTKTargetReference keep(this);
    if (Controls->GetOriginalControls()) {
        CQTKToolBar::Reset(bAsk);
    } else if (CurrentMenuId != 0) {
        if (bAsk && !ConfirmReset())
            return;
        CMenu menu;
        if (ResourceManagerInstance()->LoadMenu(&menu, CurrentMenuId))
            LoadMenu(&menu, TRUE);
        if (CWnd* site = ResolveSiteWindow())
            if (site->GetSafeHwnd())
                ::SendMessageW(site->GetSafeHwnd(), QTK_WM_TOOLBAR_RESET, 0, (LPARAM)this);
    }
    SyncActiveMdiChild();
    UpdateFlags |= qtkUpdateRecalcLayout;
    OnRecalcLayout();
}

BOOL CQTKMenuBar::IsCustomized() const
{
    if (!IsCustomizable())
        return FALSE;
    if (MDIMenus->GetCount() > 0) {
        // Saving compares every document menu with its originals, the default one in the bar.
        CQTKMenuBar* self = const_cast<CQTKMenuBar*>(this);
        self->SwitchMDIMenu(ResourceId, nullptr);
        self->SwitchedToDefault = TRUE;
        BOOL changed = FALSE;
        POSITION pos = MDIMenus->GetStartPosition();
        while (pos) {
            CQTKMenuBarMDIMenuInfo* info = nullptr;
            MDIMenus->GetNextMenu(pos, info);
            if (!info)
                continue;
            CQTKOriginalControls* original = info->Controls->GetOriginalControls();
            info->Changed = !original || !info->Controls->IsEqual(original);
            changed = changed || info->Changed;
        }
        if (changed)
            return TRUE;
    }
    return CQTKToolBar::IsCustomized();
}
