/*
 * Registers the toolkit's window messages and clipboard formats by name while the program loads.
 * It also builds a per-thread holder whose object for each thread is a heap int that starts at
 * zero, and keeps a fixed table of class names. The holder is a function-local static inside
 * SkinThreadStateStorage, so SkinFrameworkThreadState and the load-time pointer g_skinThreadState
 * reach the same instance whichever of them runs first. QTKArchivableClassNames hands out the name
 * table together with its length.
 */
#include "toolkit/base/registrations.h"

#include "toolkit/base/per_thread_object.h"

// RegisterWindowMessageW returns 0 on failure; otherwise the same name yields the same message
// number in every process.
const UINT QTK_WM_NOTIFICATIONSINK_MT_ONEVENT = ::RegisterWindowMessageW(L"QTKNotificationSinkMTOnEvent");
const UINT QTK_WM_SKINFRAMEWORK_QUERYSTATE = ::RegisterWindowMessageW(L"WM_SKINFRAMEWORK_QUERYSTATE");
const UINT QTK_WM_SKINFRAMEWORK_SKINCHANGED = ::RegisterWindowMessageW(L"WM_SKINFRAMEWORK_SKINCHANGED");
const UINT QTK_WM_SKINFRAMEWORK_UPDATESTATE = ::RegisterWindowMessageW(L"WM_SKINFRAMEWORK_UPDATESTATE");
// RegisterClipboardFormatW returns a UINT, and the cast keeps only 16 bits; registered formats lie
// in the range 0xC000 to 0xFFFF, so they fit.
const CLIPFORMAT QTK_CF_ALPHA_BITMAP_IMAGE = static_cast<CLIPFORMAT>(::RegisterClipboardFormatW(L"Alpha Bitmap Image"));
const CLIPFORMAT QTK_CF_TOOLBAR_IMAGE = static_cast<CLIPFORMAT>(::RegisterClipboardFormatW(L"Brisko ToolBar Image"));
const UINT QTK_WM_HOOKMANAGER_SINKREMOVED = ::RegisterWindowMessageW(L"WM_HOOKMANAGER_SINKREMOVED");
const UINT QTK_WM_COMMANDBARS_REDRAW = ::RegisterWindowMessageW(L"CQTKCommandBars::m_nRedrawMsg");
const UINT QTK_WM_UPDATE_MDI_CHILD_THEME = ::RegisterWindowMessageW(L"QTK_WM_UPDATE_MDI_CHILD_THEME");
const UINT QTK_WM_GETFRAMEHOOK = ::RegisterWindowMessageW(L"WM_GETFRAMEHOOK");

namespace
{
// Factory handed to the per-thread holder: each thread that asks gets its own new int set to 0.
void* CreateZeroedInt()
{
    return new int(0);
}

// Must delete through int* because the matching factory allocates a plain int.
void DestroyInt(void* object)
{
    delete static_cast<int*>(object);
}

// Construct-on-first-use keeps the holder valid even when another unit's load-time code calls in
// before this unit's globals are set up; C++11 makes this first construction thread-safe.
CQTKPerThreadObject& SkinThreadStateStorage()
{
    static CQTKPerThreadObject holder(&CreateZeroedInt, &DestroyInt);
    return holder;
}

// Set up while the program loads, like the other registrations of this unit.
[[maybe_unused]] CQTKPerThreadObject* const g_skinThreadState = &SkinThreadStateStorage();

// Callers get the names in this order, and the count is derived from the array size, so adding a
// name needs no other change.
const char* const kArchivableClasses[] = {
    "CQTKCommandBar", "CControlButtonCustomize", "CQTKToolBar", "CQTKControl", "CQTKControlEdit",
    "CQTKControlComboBox", "CQTKControlGallery", "CQTKPopupBar", "CQTKPopupToolBar", "CQTKControlPopup",
    "CQTKControlCustom", "CQTKControlButton", "CQTKRibbonBar", "CQTKRibbonBarControlQuickAccessPopup",
    "CQTKControlComboBoxList", "CQTKControlComboBoxPopupBar", "CQTKControlProgress", "CQTKRibbonGroup",
    "CQTKRibbonGroupControlPopup", "CQTKRibbonGroupOption", "CQTKMenuTitleBar", "CQTKMenuBar",
    "CQTKControlBitmap", "CQTKControlCheckBox", "CQTKControlHyperlink", "CQTKControlLabel",
    "CQTKControlMarkupLabel", "CQTKControlOleItems", "CQTKControlRadioButton", "CQTKControlRecentFileList",
    "CQTKControlSelector", "CQTKControlToolbars", "CQTKControlWindowList", "CQTKControlWorkspaceActions",
    "CQTKControlComboBoxGalleryPopupBar", "CQTKDialogBar", "CQTKRibbonGroupPopupToolBar", "CQTKRibbonTab",
    "CQTKRibbonControlTab", "CQTKRibbonControlSystemButton", "CQTKRibbonControlSystemPopupBarButton",
    "CQTKRibbonControlSystemPopupBarListCaption", "CQTKRibbonControlSystemPopupBarListItem",
    "CQTKRibbonControlSystemPopupBarPinableListItem", "CQTKRibbonControlSystemRecentFileList",
    "CQTKRibbonSystemPopupBar", "CQTKRibbonSystemPopupBarPage", "CQTKRibbonBackstageView",
    "CQTKRibbonBackstageCommand", "CQTKRibbonBackstageTab", "CQTKRibbonBackstageMenuSeparator",
};
}  // namespace

CQTKPerThreadObject& SkinFrameworkThreadState()
{
    return SkinThreadStateStorage();
}

// count may be null, in which case only the table pointer is returned.
const char* const* QTKArchivableClassNames(int* count)
{
    if (count)
        *count = static_cast<int>(sizeof(kArchivableClasses) / sizeof(kArchivableClasses[0]));
    return kArchivableClasses;
}
