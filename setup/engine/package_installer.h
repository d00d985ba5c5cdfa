#pragma once
// The install steps of one installation: stop the product's programs and old services, run the
// runtime installers, install the product's Windows Installer package, replace the firewall
// rules, set the folder permissions and record the install in the registry. Also reads the
// version an earlier installation recorded and compares it with this package's.
#include <windows.h>

#include <memory>
#include <string>

#include "setup/product/edition.h"
#include "setup/engine/install_listeners.h"
#include "setup/product/product_registry.h"

namespace Quelt {

class MsiInstaller;
class ProgramInstruction;

// The version recorded by an earlier installation.
struct InstalledVersion {
    wchar_t productCode[6];
    int major;
    int minor;
    int patch;
    wchar_t date[9];
    int build;
    int suffixRank;
};

// Results of compareInstalledVersion.
enum InstalledVersionComparison : int {
    kNoVersionInstalled = 0,
    kInstalledOlder = 1,
    kInstalledSame = 2,
    kInstalledNewer = 3,
    kOtherProductInstalled = 4,
    kOldInstallWithoutCode = 6,
};

// "a.b.c": at most 4 characters for a and b, at most 3 for c; false for anything else.
bool parseDottedVersion(const wchar_t* text, int* major, int* minor, int* patch);
// Rank of a build text's ending: -1 for none or an unknown ending, 0 for "BETA", 1 for a digit
// (or nothing), 2 for "a", 3 for "b" ...
int suffixRank(const wchar_t* text);
// Parses a "<code>_<a.b.c>(<build><suffix>)" text into the record (date untouched); false for
// a text that does not have that form or whose parts are too long for the record.
bool parseVersionText(const wchar_t* text, InstalledVersion& record);

class PackageInstaller {
public:
    explicit PackageInstaller(const OemEdition& edition);
    ~PackageInstaller();
    PackageInstaller(const PackageInstaller&) = delete;
    PackageInstaller& operator=(const PackageInstaller&) = delete;

    bool readInstalledVersion(const wchar_t* componentName, InstalledVersion& record) const;
    // False only when this package's own version text cannot be parsed.
    bool compareInstalledVersion(const wchar_t* componentName, int& result) const;

    // Runs the runtime installers of the unpacked package; their results do not matter.
    bool installPrerequisites(const wchar_t* workFolder);
    bool installPackage(const wchar_t* workFolder, const wchar_t* targetFolder, const wchar_t* packageFileName,
                        const wchar_t* componentName, bool systemComponent);
    bool runInstallSteps(const wchar_t* workFolder, const wchar_t* targetFolder, PackageInstallerListener* listener,
                         const wchar_t* packageDate);

    const ProductVersion& version() const { return version_; }
    const OemEdition& edition() const { return edition_; }
    PackageInstallerListener* listener() const { return listener_; }

private:
    const wchar_t* productKeyPath() const;
    // The shared program lists of the install flow, or the edition's own when there are none.
    ProgramInstruction& programs();
    void deleteFirewallRules(bool withLegacyServices, bool hdPlayerExisted, bool bonjourExisted,
                             bool withServerPrograms);
    void addFirewallRules(const std::wstring& targetFolder, bool withServerPrograms);
    // False (after a log line) when a permission step failed.
    bool setFolderPermissions(const std::wstring& targetFolder, bool withServiceFiles);
    bool writeRegistryValues(const std::wstring& targetFolder, const wchar_t* packageDate);
    bool runPlayerSteps(const wchar_t* workFolder, const wchar_t* targetFolder, const wchar_t* packageDate);

    PackageInstallerListener* listener_ = nullptr;
    OemEdition edition_;
    ProductVersion version_;
    MsiInstaller* msiInstaller_ = nullptr;
    std::unique_ptr<ProgramInstruction> ownPrograms_;
};

} // namespace Quelt
