/*
 * Chooses and opens the brand's look-and-feel style, then forces its metrics to fixed sizes.
 * openProgramStyle runs the sequence: it registers every hook exclusion, opens the file picked by
 * styleFileForOem from the program path, stores the outcome in the shared process paths and runs
 * adjustSkinMetricsForStyle. logoBandForOem uses the same file choice to pick a logo band.
 * fixFrameMetricsForStyle is a separate step that pins the toolkit's frame metrics.
 */
#include "setup/kit/program_style.h"

#include <cwchar>

#include "logo_bands.h"
#include "setup/kit/ui_fonts.h"
#include "toolkit/base/aux_data.h"
#include "toolkit/skin/skin_manager.h"
#include "toolkit/skin/skin_metrics.h"
#include "utility/gr1/paths.h"

namespace Quelt {

const wchar_t* styleFileForOem(int32_t oemId)
{
    // Several brand ids share one file. Any id not listed, including 0 and negative ids, gets the
    // default file.
    switch (oemId) {
    case 41: case 42: case 47: case 52: case 54: case 1012: case 1013: case 1016: case 1022:
        return L"RunnerQUELT.ini";
    case 43:
        return L"RunnerTORVA.ini";
    case 51:
        return L"RunnerBRAMLO.ini";
    default:
        return L"RunnerTYPE1.ini";
    }
}

UINT logoBandForOem(int32_t oemId)
{
    // The style file is the style's name with ".ini".
    const wchar_t* styleFile = styleFileForOem(oemId);
    // A band matches when its style name is a prefix of the file name and exactly ".ini" follows.
    // For "RunnerTORVA.ini", a band named "RunnerTORVA" matches, while one named "Runner" fails
    // because "TORVA.ini" remains.
    for (const QTKLogoBand& band : kQTKLogoBands) {
        const size_t length = std::wcslen(band.style);
        if (std::wcsncmp(styleFile, band.style, length) == 0 && std::wcscmp(styleFile + length, L".ini") == 0)
            return band.id;
    }
    // With no match the first band is used, so the table must not be empty.
    return kQTKLogoBands[0].id;
}

const std::vector<const wchar_t*>& skinHookExclusions()
{
    // Built once on the first call; the reference and the string pointers stay valid for the rest
    // of the process.
    static const std::vector<const wchar_t*> modules = {
        L"SetupAPI*", L"AUDIOSES.dll", L"BCRYPT.dll", L"CRYPT32.dll", L"CRYPTBASE.dll", L"CRYPTNET.dll",
        L"CRYPTSP.dll", L"CRYPTUI.dll", L"DBGHELP.dll", L"DDRAW.dll", L"DNSAPI.dll", L"DSOUND.dll", L"DWMAPI.dll",
        L"DXCore.dll", L"DXGI.dll", L"DXVA2.dll", L"GLU32.dll", L"IPHLPAPI.dll", L"MCIWAVE.dll", L"MMDEVAPI.dll",
        L"MSWSOCK.dll", L"NCRYPT.dll", L"NETAPI32.dll", L"NETUTILS.dll", L"PSAPI.dll", L"RPCRT4.dll",
        L"RPCRTREMOTE.dll", L"SETUPAPI.dll", L"URLMON.dll", L"WEBIO.dll", L"WINHTTP.dll", L"WININET.dll",
        L"WINMM.dll", L"WINNSI.dll", L"WINSTA.dll", L"WINTRUST.dll", L"WS2_32.dll", L"D3D*", L"DBGCORE*",
        L"DHCPCSVC*", L"IGA*", L"IGC*", L"IGD*", L"IGFX*", L"LIBMFX*", L"MFXPLUGIN*", L"NVAPI*", L"NVCU*",
        L"NVD3DUMX*", L"NVFAT*", L"NVSCPAPI*", L"NVSPCAP*", L"NVWG*", L"OPENGL*", L"VCOMP*", L"WDMAUD*", L"MFEHC*",
        L"MFEHI*", L"TS_HC*", L"ISMCFILEHOOK*", L"LIBCEF*", L"LIBEGL*", L"LIBGLES*", L"CHROME_ELF*",
        L"DXCOMPILER*", L"VULKAN*", L"VK_*", L"DXIL*", L"EMBEDDEDBROWSERWEBVIEW*", L"Z7Browser*",
        L"Z7BrowserExport*", L"Z7BrowserFishEye*", L"Z7BrowserIPC*", L"Z7ChromiumEF*", L"Z7ChromiumWV*",
        L"Z7Diva*", L"Z7GPSGmap*", L"Z7HDP*", L"Z7Libav*", L"Z7PanicRecorder*", L"Z7ScreenKeyboard*",
        L"Z7StringTable*"};
    return modules;
}

void fixFrameMetricsForStyle()
{
    // Without a frame-metrics object nothing is written.
    if (FrameMetrics* frame = FrameMetricsInstance()) {
        frame->cyBorder = 1;
        frame->cyCaption = 22;
        frame->cyFrame = 4;
        frame->cxSmallIcon = 16;
        frame->cySmallIcon = 16;
        frame->cxIcon = 32;
        frame->cyIcon = 32;
    }
}

namespace {

LOGFONTW uiFontOf(const gr1::tstring_& face, float points)
{
    // The size is passed with mode 0, and setLogFontFace copies the face and truncates it to the
    // LOGFONT limit.
    LOGFONTW font = defaultUiLogFont();
    setLogFontFace(font, face.c_str(), points, 0);
    return font;
}

// The metrics' own fonts are swapped under their GDI lock with the changing flag set, so that a
// hooked DeleteObject or GetStockObject running meanwhile does not take them for metric objects.
void replaceMetricFont(CQTKSkinManagerMetrics& metrics, CQTKFont& font, const LOGFONTW& description)
{
    CriticalSectionScope gdi(metrics.GetGdiLock());
    metrics.m_bChangingGdiObjects = TRUE;
    font.AcquireFromLogFont(description);
    metrics.m_bChangingGdiObjects = FALSE;
}

} // namespace

void adjustSkinMetricsForStyle(CQTKSkinManager& skin)
{
    CQTKSkinManagerMetrics* metrics = skin.GetSkinMetrics();
    // Before a style is loaded there are no metrics, so the call returns without changing
    // anything.
    if (!metrics)
        return;
    const UiFontNames& fonts = uiFontNames();
    // Built before the metrics' lock is taken: the font set's first use asks GDI+ for families.
    const LOGFONTW caption = uiFontOf(fonts.dialogFace, 9);
    const LOGFONTW smallCaption = uiFontOf(fonts.dialogFace, 8);
    const LOGFONTW menu = uiFontOf(fonts.shellFace, 9);

    // The write lock covers every change below, so readers see the heights, fonts and sizes change
    // as one set.
    WriteLockScope lock(metrics);
    // Each height is written to both the style's value and the OS value, so either one reads 24,
    // or 19 for the small caption.
    metrics->m_cyCaption = metrics->m_cyOsCaption = 24;
    metrics->m_cySmallCaption = metrics->m_cyOsSmallCaption = 19;
    replaceMetricFont(*metrics, metrics->m_fntCaption, caption);
    replaceMetricFont(*metrics, metrics->m_fntSmCaption, smallCaption);
    replaceMetricFont(*metrics, metrics->m_fntMenu, menu);
    metrics->m_nBorder = 1;
    metrics->m_cxBorder = metrics->m_cyBorder = 1;
    metrics->m_cxEdge = metrics->m_cyEdge = 2;
    metrics->m_cxHScroll = metrics->m_cyHScroll = 17;
    metrics->m_cxVScroll = metrics->m_cyVScroll = 17;
    metrics->m_cxOsVScroll = 17;
}

bool openProgramStyle(CQTKSkinManager& skin, int32_t oemId)
{
    // Exclusions are passed in the vector's order before the style is opened.
    for (const wchar_t* module : skinHookExclusions())
        skin.SkipModuleForHooks(module);
    skin.SetSkinOptions(15);
    gr1::process_paths& paths = gr1::process_paths::instance();
    // The style is looked up under the program path. The flag is stored even when opening fails,
    // and the adjustment below runs either way, returning early when there are no metrics.
    paths.skin_loaded = skin.OpenSkinStyle(paths.program_path.c_str(), styleFileForOem(oemId)) != FALSE;
    adjustSkinMetricsForStyle(skin);
    return paths.skin_loaded;
}

} // namespace Quelt
