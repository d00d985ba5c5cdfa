// Loading the parts of the system-colour markup ribbon look from its zipped style resource (the
// ribbon tests' fixture archive of 67 entries, compiled in), against the bare walk of the same
// archive with the zip reader alone: open it over memory, then find and extract each entry.
// Not a test: run by hand under Wine (tools/bench.sh).
//
//   bench_ribbon_markup_parts [rounds]
//
// Three figures, medians over the rounds: the bare walk; a forced reload of the parts (the same
// walk plus parsing every entry into its element tree, releasing the old trees first); creating
// the look, which loads the parts and also resets its owner's font. The ratios to the bare walk
// are printed; there is no target.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/bench_clock.h"
#include "platform/winapp.h"
#include "toolkit/base/application.h"
#include "toolkit/images/markup_theme_part.h"
#include "toolkit/images/theme_zip.h"
#include "toolkit/ribbon/ribbon_theme_markup.h"
#include "toolkit/themes/paint_manager.h"

namespace
{
const wchar_t kStyleName[] = L"QTK_IDR_OFFICE2007SYSTEM_STYLE";
const int kLoadsPerRound = 20;

// Open, find and extract every entry the look loads, close; FALSE when any step fails.
BOOL WalkArchive(const CQTKResource& resource, std::vector<char>& buffer)
{
    ZipArchiveHandle* pZip = OpenZipFromMemory(resource.m_pData, resource.m_nSize, nullptr);
    if (!pZip)
        return FALSE;
    BOOL bAll = TRUE;
    for (int i = 0; i < kRibbonMarkupEntryCount && bAll; ++i) {
        int index = -1;
        ZipEntry entry;
        bAll = FindZipItem(pZip, QTKRibbonMarkupEntryName(i), true, &index, &entry) == ZIP_OK;
        if (bAll) {
            buffer.resize(static_cast<size_t>(entry.uncompressedSize) + 1);
            bAll = UnzipItemToMemory(pZip, index, buffer.data(), entry.uncompressedSize) == ZIP_OK;
        }
    }
    CloseZipArchive(pZip);
    return bAll;
}

double TimeWalks(const CQTKResource& resource, std::vector<char>& buffer)
{
    const double start = BenchNowMs();
    for (int i = 0; i < kLoadsPerRound; ++i)
        WalkArchive(resource, buffer);
    return (BenchNowMs() - start) / kLoadsPerRound;
}

double TimeReloads(CQTKRibbonThemeOffice2007System* pTheme)
{
    const double start = BenchNowMs();
    for (int i = 0; i < kLoadsPerRound; ++i)
        pTheme->ReloadThemeParts(TRUE);
    return (BenchNowMs() - start) / kLoadsPerRound;
}

double TimeCreations(CQTKPaintManager* pOwner)
{
    const double start = BenchNowMs();
    for (int i = 0; i < kLoadsPerRound; ++i)
        (new CQTKRibbonThemeOffice2007System(pOwner))->InternalRelease();
    return (BenchNowMs() - start) / kLoadsPerRound;
}

// Every part of the look has an element: the archive was found and every entry parsed.
BOOL AllPartsParsed(CQTKRibbonThemeOffice2007System* pTheme)
{
    if (!pTheme->ArePartsLoaded())
        return FALSE;
    for (int i = 0; i < qtkRibbonPartArrayCount; ++i)
        if (!pTheme->ArrayPart(i)->GetElement())
            return FALSE;
    return TRUE;
}
} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    StartApplicationServices(0);
    CWinApp app(L"bench_ribbon_markup_parts");
    AfxSetResourceHandle(::GetModuleHandleW(nullptr));

    CQTKResource resource;
    if (!resource.Load(::GetModuleHandleW(nullptr), kStyleName, L"STYLE") || !resource.m_pData) {
        std::printf("[bench_ribbon_markup_parts] the fixture archive is missing (build the ribbon tests first)\n");
        return 1;
    }
    std::vector<char> buffer;
    if (!WalkArchive(resource, buffer)) {
        std::printf("[bench_ribbon_markup_parts] the fixture archive lacks an entry of the look\n");
        return 1;
    }
    CQTKPaintManager* pOwner = CQTKPaintManager::CreateTheme(0);
    pOwner->RefreshMetrics();
    CQTKRibbonThemeOffice2007System* pTheme = new CQTKRibbonThemeOffice2007System(pOwner);
    if (!AllPartsParsed(pTheme)) {
        std::printf("[bench_ribbon_markup_parts] the parts did not parse (markup elements not linked?)\n");
        return 1;
    }

    std::vector<double> walks, reloads, creations;
    for (int r = 0; r < rounds; ++r) {
        walks.push_back(TimeWalks(resource, buffer));
        reloads.push_back(TimeReloads(pTheme));
        creations.push_back(TimeCreations(pOwner));
    }
    const double walk = BenchMedian(walks), reload = BenchMedian(reloads), creation = BenchMedian(creations);
    std::printf("[bench_ribbon_markup_parts] %d entries, %u archive bytes: bare zip walk %.3f ms; forced reload of "
                "the parts %.3f ms, ratio %.2f; creating the look %.3f ms, ratio %.2f (no target; %d rounds of %d)\n",
                kRibbonMarkupEntryCount, static_cast<unsigned>(resource.m_nSize), walk, reload,
                walk > 0 ? reload / walk : 0.0, creation, walk > 0 ? creation / walk : 0.0, rounds, kLoadsPerRound);
    pTheme->InternalRelease();
    pOwner->InternalRelease();
    return 0;
}
