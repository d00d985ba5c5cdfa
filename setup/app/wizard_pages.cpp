/*
 * Each page method builds a new modal dialog, runs it to the end and returns its answer. The
 * folder page also copies its final folder back into the caller's string.
 */
#include "setup/app/wizard_pages.h"

#include "setup/app/eula_dlg.h"
#include "setup/app/folder_dlg.h"
#include "setup/app/setup_resources.h"
#include "setup/app/setup_startup.h"
#include "setup/app/welcome_dlg.h"

namespace Quelt {

int DialogWizardPages::welcome(uint32_t options)
{
    WelcomeDlg page(options, kSetupProgramTypes);
    page.DoModal();
    return page.answer();
}

int DialogWizardPages::licence()
{
    InstallEulaDlg page;
    page.DoModal();
    return page.answer();
}

int DialogWizardPages::folder(std::wstring& folder)
{
    InstallFolderDlg page(m_installed, folder, kSetupProgramTypes, m_components, IDD_SETUP_FOLDER);
    page.DoModal();
    // Copied before returning, whatever the answer, which the state machine relies on to keep the
    // folder on Back.
    folder = page.folder;
    return page.answer();
}

int DialogWizardPages::confirm()
{
    ConfirmInstallationDlg page(kSetupProgramTypes);
    page.DoModal();
    return page.answer();
}

} // namespace Quelt
