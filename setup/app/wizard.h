#pragma once
// The wizard: the sequence of modal pages between the prior-install check and the progress
// page, and the process-wide wizard mode the pages choose.
#include <cstdint>
#include <string>

namespace Quelt {

enum WizardMode : int { kModeInstall = 0, kModeRepair = 1, kModeRemove = 2, kModeNotChosen = 3 };
extern int wizardMode;

// Answers of every page.
enum PageAnswer : int { kAnswerCancel = 0, kAnswerBack = 1, kAnswerNext = 2 };

// Welcome options: install, repair, remove, upgrade.
constexpr uint32_t kWelcomeInstall = 0x1;
constexpr uint32_t kWelcomeRepairRemove = 0x6;
constexpr uint32_t kWelcomeUpgrade = 0x80000000u;

uint32_t welcomeOptions(int installedState, bool upgrade);
bool oemHasLicencePage(int32_t oemId);

// The pages as the state machine sees them; the real ones run the modal dialogs.
class WizardPages {
public:
    virtual ~WizardPages() = default;
    // The welcome page sets wizardMode on Next.
    virtual int welcome(uint32_t options) = 0;
    virtual int licence() = 0;
    // Starts with folder and leaves the page's final folder in it.
    virtual int folder(std::wstring& folder) = 0;
    virtual int confirm() = 0;
};

// installedState is the components probe's answer (0 none, 1 some, 2 all).
bool runWizardStates(WizardPages& pages, bool quiet, int installedState, bool upgrade, const std::wstring& foundFolder,
                     uint32_t& selectedComponents, std::wstring& targetFolder);

// The real wizard over the dialog pages and the process-wide probe.
bool runWizardPages(bool installed, const std::wstring& foundFolder, uint32_t& selectedComponents,
                    std::wstring& targetFolder, bool upgrade, bool quiet);

} // namespace Quelt
