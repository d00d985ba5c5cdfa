#pragma once
// What an earlier installation left: the recorded UI language, whether the installed product
// (or another product of the family) stands in the way, and which components are installed.
#include <windows.h>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "setup/app/setup_alert.h"
#include "setup/product/recorded_language.h"

class CWnd;

namespace Quelt {

class PackageInstaller;

// "Path" of an HKLM key; true when it could be read.
bool readInstallPath(const wchar_t* key, std::wstring& path);

// Status of the machine for this product: the comparison result of "iTEV" (0 to 3, 6), 4 when
// another product of the family is installed, 5 when only an install path was left behind.
int priorInstallStatus(const PackageInstaller& installer);

struct PriorInstallation {
    bool installed = false;
    bool upgrade = false;
    std::wstring foundFolder;
};

// Acts on a status: asks the upgrade question (not in quiet mode) or shows a refusal through
// the given alert function; false when the installation must not continue.
bool decidePriorInstallation(int status, bool quiet, CWnd* parent, PriorInstallation& result,
                             const std::function<int(const SetupAlert&)>& alert);

// The whole check for the current edition, with the real alert box.
bool checkPriorInstallation(bool quiet, CWnd* parent, bool& installed, bool& upgrade, std::wstring& foundFolder);

class ComponentsProbe {
public:
    static constexpr int kComponentCount = 17;

    void compute(uint32_t programTypes);
    // As compute, with the comparison results given (index i is bit 1 << i).
    void computeFromResults(uint32_t programTypes, const int (&results)[kComponentCount]);

    uint32_t programTypes = 0;
    // 0 none of the requested components installed, 1 some, 2 all.
    int installedState = 0;
    std::map<uint32_t, uint32_t> maskTable;
    std::map<uint32_t, int> statusByBit;
    int lowestStatus = 6;
    int componentResults[kComponentCount] = {};
    uint32_t installedComponents = 0;
};

const wchar_t* componentNameOfBit(uint32_t bit);
// The process-wide probe, created on first use.
ComponentsProbe& componentsProbe();

} // namespace Quelt
