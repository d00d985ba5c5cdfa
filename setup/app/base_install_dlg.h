#pragma once
// The common frame of every wizard page: title line, logo band, separators, version label,
// Back/Next/Cancel with the language's captions, and the answer the page ends with.
#include <windows.h>
#include <cstdint>

#include "platform/dialog.h"
#include "platform/gdi.h"
#include "setup/kit/dialog_layout_scaler.h"
#include "setup/kit/window_helper.h"
#include "utility/gr1/tstring.h"
#include "utility/kiss/K2LogoStatic.h"

namespace Quelt {

class BaseInstallDlg : public CDialog {
public:
    BaseInstallDlg(UINT templateId, CWnd* parent);
    ~BaseInstallDlg() override;

    uint16_t answer() const { return m_answer; }
    const WindowHelper& helper() const { return m_helper; }

    // Captions of Back and Next for a language index and reading direction.
    static void buttonCaptions(int languageIndex, bool rightToLeft, const wchar_t* back, const wchar_t* next,
                               std::wstring& backCaption, std::wstring& nextCaption);
    // The version label's text for an OEM id.
    static std::wstring versionLabel(int32_t oemId, const std::wstring& displayText, const std::wstring& suffix);

protected:
    BOOL OnInitDialog() override;
    virtual void onNext();
    virtual void onCancelPage();
    virtual void onBack();

    afx_msg void OnNextCommand() { onNext(); }
    afx_msg void OnCancelCommand() { onCancelPage(); }
    afx_msg void OnBackCommand() { onBack(); }
    afx_msg int OnCreate(LPCREATESTRUCT create);
    afx_msg void OnInitMenuPopup(CMenu* popup, UINT index, BOOL systemMenu);
    afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* window, UINT controlType);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    void setItemText(int id, const wchar_t* text);

    uint16_t m_answer = 0;
    // Bound from WM_CREATE to WM_DESTROY; its ticket carries the page's UI-thread calls.
    WindowHelper m_helper;
    UINT m_templateId;
    DialogLayoutScaler m_layoutScaler;
    kiss::K2LogoStatic m_logo;
    CFont m_titleFont;
    gr1::tstring_ m_productName;
    // The separator lines' colour of OEM 43; no brush for the other brands.
    CBrush m_separatorBrush;
};

} // namespace Quelt
