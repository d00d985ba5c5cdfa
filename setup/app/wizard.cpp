/*
 * Runs the wizard as a state machine over the WizardPages interface, so tests can script the
 * answers. Cancel on any page returns false. Remove returns true straight from the welcome page.
 * Repair goes from welcome to confirm and skips the licence and folder pages. Install passes
 * through the licence page only for some editions, then the folder page, then confirm. The chosen
 * mode lives in the process-wide wizardMode, which the welcome page writes.
 */
#include "setup/app/wizard.h"

#include "setup/app/prior_install.h"
#include "setup/app/wizard_pages.h"
#include "setup/product/edition.h"

namespace Quelt {

int wizardMode = kModeNotChosen;

// installedState 0 offers install only. State 1 offers install plus upgrade, or plus repair and
// remove. Any other state offers upgrade, or repair and remove, without install.
uint32_t welcomeOptions(int installedState, bool upgrade)
{
    switch (installedState) {
    case 0:
        return kWelcomeInstall;
    case 1:
        return kWelcomeInstall | (upgrade ? kWelcomeUpgrade : kWelcomeRepairRemove);
    default:
        return upgrade ? kWelcomeUpgrade : kWelcomeRepairRemove;
    }
}

bool oemHasLicencePage(int32_t oemId) { return oemId == 41 || oemId == 47 || oemId == 52; }

bool runWizardStates(WizardPages& pages, bool quiet, int installedState, bool upgrade, const std::wstring& foundFolder,
                     uint32_t& selectedComponents, std::wstring& targetFolder)
{
    // Set before anything else, so the caller gets this value even when the run is cancelled.
    selectedComponents = 0x10000;
    // Quiet runs show no page. Repair, with the found folder as target, is chosen only when
    // everything is installed and this is not an upgrade. Otherwise the mode is install and
    // targetFolder keeps whatever the caller passed.
    if (quiet) {
        if (upgrade || installedState != 2) {
            wizardMode = kModeInstall;
        } else {
            wizardMode = kModeRepair;
            targetFolder = foundFolder;
        }
        return true;
    }
    enum class State { welcome, licence, folder, confirm };
    State state = State::welcome;
    // Read once, so Back and Next agree on whether the licence state exists.
    const bool licencePage = oemHasLicencePage(currentEdition.oemId);
    for (;;) {
        switch (state) {
        case State::welcome: {
            if (pages.welcome(welcomeOptions(installedState, upgrade)) != kAnswerNext)
                return false;
            if (wizardMode == kModeRemove) {
                targetFolder = foundFolder;
                return true;
            }
            if (wizardMode == kModeRepair) {
                targetFolder = foundFolder;
                state = State::confirm;
            } else {
                state = licencePage ? State::licence : State::folder;
            }
            break;
        }
        case State::licence: {
            const int answer = pages.licence();
            if (answer == kAnswerCancel)
                return false;
            state = answer == kAnswerBack ? State::welcome : State::folder;
            break;
        }
        case State::folder: {
            // The page starts from the folder chosen earlier, if any; the first visit starts from
            // the found folder.
            std::wstring folder = targetFolder.empty() ? foundFolder : targetFolder;
            const int answer = pages.folder(folder);
            // The page's folder is kept even on Back or Cancel, so returning to this page shows
            // what was last entered.
            targetFolder = folder;
            if (answer == kAnswerCancel)
                return false;
            if (answer == kAnswerBack)
                state = wizardMode == kModeInstall && licencePage ? State::licence : State::welcome;
            else
                state = State::confirm;
            break;
        }
        case State::confirm: {
            const int answer = pages.confirm();
            if (answer == kAnswerCancel)
                return false;
            if (answer == kAnswerNext)
                return true;
            // Back from confirm retraces the path taken here: repair came from welcome, install
            // from the folder page.
            state = wizardMode == kModeRepair ? State::welcome : State::folder;
            break;
        }
        }
    }
}

bool runWizardPages(bool installed, const std::wstring& foundFolder, uint32_t& selectedComponents,
                    std::wstring& targetFolder, bool upgrade, bool quiet)
{
    (void)installed;
    // installed reaches the folder page through this object. The components value is the same one
    // runWizardStates writes.
    DialogWizardPages pages(installed, 0x10000);
    return runWizardStates(pages, quiet, componentsProbe().installedState, upgrade, foundFolder, selectedComponents,
                           targetFolder);
}

} // namespace Quelt
