/*
 * Reads the built demo installer package and one runtime installer, then packs them into one
 * container. The package goes in as VYX.msi, and the same runtime bytes go in under each of the
 * four runtime paths. The container is written to the setup folder's bin subfolder, named after
 * the edition's package name.
 */
#include "tools/demo/demo_container.h"

#include <windows.h>

#include <cstdio>
#include <vector>

#include "setup/product/edition.h"
#include "tests/setup/engine/unpack/qpk_writer.h"

namespace demo {

bool writeDemoContainer(const std::wstring& buildFolder, const std::wstring& setupFolder)
{
    std::string msi, runtime;
    // If either file is missing, the function returns false before any folder or container is
    // written.
    if (!qpkfix::readBytes(buildFolder + L"\\tests\\demo_package\\VyxClient.msi", msi) ||
        !qpkfix::readBytes(buildFolder + L"\\tests\\standins\\standin_runtime_installer.exe", runtime)) {
        fwprintf(stderr, L"demo package or runtime stand-in not built under %ls\n", buildFolder.c_str());
        return false;
    }
    std::vector<qpkfix::Entry> entries;
    entries.push_back({L"VYX.msi", msi});
    for (const wchar_t* name : {L"vcredist_v142\\vcredist_x64.exe", L"vcredist_v142\\vcredist_x86.exe",
                                L"vcredist_v80\\vcredist_x64.exe", L"vcredist_v80\\vcredist_x86.exe"})
        entries.push_back({name, runtime});
    // The result is ignored, so a bin folder that already exists is fine. Any other failure shows
    // up as a failed write below.
    CreateDirectoryW((setupFolder + L"\\bin").c_str(), nullptr);
    return qpkfix::writeBytes(setupFolder + L"\\bin\\" + Quelt::kEditionPackageName + L".qpk",
                              qpkfix::buildContainer(entries, true));
}

} // namespace demo
