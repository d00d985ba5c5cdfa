/*
 * Helpers the uninstaller's dialogs call from their message handlers. They keep no state of their
 * own and read shared state instead: the uninstall options, the current edition, the skin manager
 * and the application object. The colour handler expects the brush made by createSeparatorBrush,
 * which is empty for every OEM but one.
 */
#include "uninstall/dialog_common.h"

#include "platform/gdi.h"
#include "platform/window.h"
#include "setup/product/edition.h"
#include "setup/product/ui_language.h"
#include "toolkit/skin/skin_manager.h"
#include "uninstall/uninstall_app.h"
#include "uninstall/uninstall_options.h"

namespace Quelt {

void hideWhenQuiet(WINDOWPOS* position)
{
    if (position && uninstallOptions().quiet)
        position->flags &= ~SWP_SHOWWINDOW;
}

void applyTitleFont(CWnd& dialog, int titleId, CFont& titleFont)
{
    HFONT dialogFont = reinterpret_cast<HFONT>(::SendMessageW(dialog.m_hWnd, WM_GETFONT, 0, 0));
    LOGFONTW description = {};
    // If the dialog has no font, or its description cannot be read, the stock GUI font's
    // description is used instead.
    if (!dialogFont || !::GetObjectW(dialogFont, sizeof(description), &description))
        ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(description), &description);
    description.lfHeight = 20;
    description.lfWeight = FW_BOLD;
    description.lfQuality = CLEARTYPE_QUALITY;
    // This frees any font left from an earlier call so the same CFont can take the new one. The
    // caller must keep titleFont alive for as long as the title shows it.
    titleFont.DeleteObject();
    titleFont.CreateFontIndirect(&description);
    HWND title = ::GetDlgItem(dialog.m_hWnd, titleId);
    if (!title)
        return;
    ::SendMessageW(title, WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(titleFont.m_hObject)), TRUE);
    RECT client = {};
    ::GetClientRect(dialog.m_hWnd, &client);
    ::MoveWindow(title, 10, 10, (client.right - client.left) - 20, 40, TRUE);
}

HBRUSH uninstallControlColour(CDC* dc, CWnd* control, HBRUSH given, HBRUSH separatorBrush, int titleId,
                              int firstLineId, int secondLineId)
{
    if (!control || !dc)
        return given;
    int id = ::GetDlgCtrlID(control->m_hWnd);
    if (id == titleId) {
        ::SetBkMode(dc->m_hDC, TRANSPARENT);
        // Never creates the manager: in safe mode none exists, and none may be made just to ask.
        const CQTKSkinManager* skin = SkinManagerInstanceOrNull();
        if (!skin || !skin->IsLoaded())
            ::SetTextColor(dc->m_hDC, RGB(255, 255, 255));
        return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
    }
    if ((id == firstLineId || id == secondLineId) && separatorBrush)
        return separatorBrush;
    return given;
}

void createSeparatorBrush(CBrush& brush)
{
    if (currentEdition.oemId == 43)
        brush.CreateSolidBrush(RGB(75, 141, 168));
}

const wchar_t* currentProductName()
{
    return productNameOf(currentEdition.oemId, currentEdition.productType, currentEdition.variantFlags);
}

std::wstring productText(int textId)
{
    std::wstring text = UiStrings::text(textId);
    // Only the first "%s" is replaced. A text with no "%s" comes back unchanged.
    std::wstring::size_type at = text.find(L"%s");
    if (at != std::wstring::npos)
        text.replace(at, 2, currentProductName());
    return text;
}

bool waitCursorShown()
{
    CUninstallApp* app = uninstallApp();
    return app && app->waitCursorShown();
}

} // namespace Quelt
