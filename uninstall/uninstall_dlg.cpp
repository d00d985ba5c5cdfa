/*
 * Drives the whole removal from one hidden dialog. runUninstall asks for confirmation unless the
 * run is quiet, and notes which legacy programs exist. It then shows the service-stopping dialog,
 * deletes two fixed services, runs the modal removal dialog and keeps its failure flag. After that
 * it deletes firewall rules and, unless quiet, shows the completion dialog. firewallRulesToDelete
 * builds that rule list from the edition's program tables plus legacy names.
 */
#include "uninstall/uninstall_dlg.h"

#include "platform/winapp.h"
#include "setup/kit/alert_box.h"
#include "setup/product/edition.h"
#include "setup/engine/firewall.h"
#include "setup/engine/program_instruction.h"
#include "setup/engine/services.h"
#include "setup/product/ui_language.h"
#include "uninstall/dialog_common.h"
#include "uninstall/stop_service_dlg.h"
#include "uninstall/uninstall_options.h"
#include "uninstall/uninstall_program_dlg.h"
#include "uninstall/uninstall_resources.h"
#include "uninstall/uninstallation_complete_dlg.h"
#include "utility/gr1/paths.h"

namespace Quelt {

namespace {
// Services deleted after the stop dialog, each only when it exists.
const wchar_t* const kRemovedServices[] = {L"Z7Client.Service.HDPlayer", L"Bonjour Service"};
// The wait in milliseconds (30 seconds) given to each firewall rule deletion.
constexpr DWORD kFirewallWaitMs = 30000;
} // namespace

BEGIN_MESSAGE_MAP(CUninstallDlg, CDialog)
    ON_WM_PAINT()
    ON_WM_QUERYDRAGICON()
END_MESSAGE_MAP()

CUninstallDlg::CUninstallDlg(CWnd* parent) : CDialog(IDD_UNINSTALL_DRIVER, parent)
{
    icon_ = ::LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDI_UNINSTALL));
}

CUninstallDlg::~CUninstallDlg() = default;

BOOL CUninstallDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    scaler_.apply(AfxGetResourceHandle(), m_hWnd, MAKEINTRESOURCEW(IDD_UNINSTALL_DRIVER), 96.0);
    ::SendMessageW(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
    ::SendMessageW(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_));
    return TRUE;
}

void CUninstallDlg::OnPaint()
{
    // The default painting runs only when paintMinimizedIcon returns false.
    if (!paintMinimizedIcon(*this, icon_))
        CDialog::OnPaint();
}

HCURSOR CUninstallDlg::OnQueryDragIcon()
{
    return static_cast<HCURSOR>(icon_);
}

std::vector<Z7String> firewallRulesToDelete(int32_t oemId, bool hdPlayerPresent, bool mdnsPresent)
{
    std::vector<Z7String> rules;
    ProgramInstructionVyx instruction(oemId);
    ProgramMap servers, clients;
    instruction.serverPrograms(servers);
    instruction.clientPrograms(clients);
    // Servers before clients, key then value of each entry: one server {p1, n1}, one client {p2,
    // n2} and no HD player yield p1, n1, p2, n2, Z7HDPservice.
    for (const ProgramMap* map : {&servers, &clients}) {
        for (const auto& entry : *map) {
            rules.push_back(entry.first);
            rules.push_back(entry.second);
        }
    }
    if (!hdPlayerPresent)
        rules.emplace_back(L"Z7HDPservice");
    if (!mdnsPresent)
        rules.emplace_back(L"Bonjour");
    return rules;
}

void CUninstallDlg::runUninstall()
{
    const UninstallOptions& options = uninstallOptions();

    if (!options.quiet) {
        int answer = showAlert(nullptr, this, Z7String(productText(92).c_str()),
                               Z7String(UiStrings::text(93)), Z7String(), 1, Z7String(UiStrings::text(4)),
                               Z7String(UiStrings::text(1)), Z7String(), 1, 0, nullptr, true, nullptr, false, nullptr);
        // Any answer other than 0 stops here, before anything is touched.
        if (answer != 0) {
            declined_ = true;
            return;
        }
    }

    Z7String clientFolder(options.installRoot);
    clientFolder.append(L"\\Client\\");
    // Checked before the services stop and the removal runs, so a program present at the start
    // keeps its legacy firewall rule.
    const bool hdPlayerPresent = pathExists(clientFolder + Z7String(L"service\\Z7HDPservice.exe"));
    const bool mdnsPresent = pathExists(clientFolder + Z7String(L"service\\mDNSResponder.exe"));

    {
        StopServiceDlg stopper(this);
        stopper.DoModal();
    }

    for (const wchar_t* service : kRemovedServices) {
        if (serviceExists(service)) {
            stopService(service, 1);
            deleteService(service);
        }
    }

    {
        UninstallProgramDlg removal(this);
        removal.DoModal();
        // Copied while the dialog object still lives; by now the removal thread has finished.
        removalFailed_ = removal.removalFailed();
    }

    // Runs whether or not the removal failed.
    for (const Z7String& rule : firewallRulesToDelete(currentEdition.oemId, hdPlayerPresent, mdnsPresent))
        deleteFirewallRule(rule, kFirewallWaitMs);

    if (!options.quiet) {
        UninstallationCompleteDlg complete(this);
        complete.DoModal();
    }
}

} // namespace Quelt
