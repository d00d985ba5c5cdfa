#pragma once
// The small dialog that picks the UI language before the wizard and applies it at once.
#include <vector>

#include "platform/dialog.h"
#include "setup/kit/dialog_layout_scaler.h"
#include "setup/kit/window_helper.h"

namespace Quelt {

#define IDC_SETUP_LANGUAGE_LIST 1038

// The language group a language needs before it is offered, or 0.
int languageGroupNeeded(int languageIndex);
// The preselected language for an edition's offer, a recorded language (-1 none) and the
// system's language index.
int preselectedLanguage(int oemDefault, const std::vector<int>& offered, int recorded, int systemLanguage);
// Applies a language to the whole program, right-to-left reading included.
void applyUiLanguage(int languageIndex, bool switchOffRtl);

class LanguageSelectorDlg : public CDialog {
public:
    explicit LanguageSelectorDlg(CWnd* parent);
    int selectedLanguage = 0;
    const WindowHelper& helper() const { return m_helper; }

private:
    DialogLayoutScaler m_layoutScaler;
    WindowHelper m_helper;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg int OnCreate(LPCREATESTRUCT create);
    afx_msg void OnShowWindow(BOOL show, UINT status);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()
};

} // namespace Quelt
