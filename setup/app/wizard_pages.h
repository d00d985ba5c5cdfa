/*
 * Dialog-backed pages for the state machine. The installed flag and components value are fixed at
 * construction and go to every folder page.
 */
#pragma once
// The wizard's pages as modal dialogs.
#include "setup/app/wizard.h"

namespace Quelt {

class DialogWizardPages : public WizardPages {
public:
    DialogWizardPages(bool installed, uint32_t selectedComponents) : m_installed(installed), m_components(selectedComponents) {}
    int welcome(uint32_t options) override;
    int licence() override;
    int folder(std::wstring& folder) override;
    int confirm() override;

private:
    bool m_installed;
    uint32_t m_components;
};

} // namespace Quelt
