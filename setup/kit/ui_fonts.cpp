/*
 * Resolves the interface's font face names through GDI+ and builds LOGFONTW values from them.
 * Building UiFontNames picks a fixed face that depends on the language. It then opens a
 * FontQuerySession and lets resolveFontFamily replace each face with its installed family name or
 * clear it. Finally it fills the cleared faces from fallbacks. The font language is a process-wide
 * atomic that is read only when resolve runs, so a later change affects only a later resolve.
 */
#include "setup/kit/ui_fonts.h"

#include <cmath>
#include <cwchar>

#include "platform/system_library.h"
#include "setup/kit/window_helper.h"
#include "utility/gr1/os_version_info.h"

namespace Quelt {

namespace {

// Read by the default UiFontNames constructor; it holds 9 until setUiFontLanguage stores another
// value.
std::atomic<LANGID> g_uiFontLanguage{9};

// The few GDI+ flat functions the family queries need, bound from System32 at first use so that
// a gdiplus.dll planted beside the program never loads.
struct GdiplusStartupRecord {
    // Laid out as the GDI+ startup input; FontQuerySession sets version 1 and leaves both suppress
    // switches off.
    UINT32 version;
    void* debugCallback;
    BOOL suppressBackgroundThread;
    BOOL suppressExternalCodecs;
};

struct GdiplusFlat {
    int(WINAPI* startup)(ULONG_PTR*, const GdiplusStartupRecord*, void*) = nullptr;
    void(WINAPI* shutdown)(ULONG_PTR) = nullptr;
    int(WINAPI* createFamily)(const WCHAR*, void*, void**) = nullptr;
    int(WINAPI* familyName)(const void*, WCHAR*, LANGID) = nullptr;
    int(WINAPI* deleteFamily)(void*) = nullptr;
    bool ready = false;
};

const GdiplusFlat& gdiplusFlat()
{
    // Bound once, thread-safely, on the first call, and the module stays loaded. If the library or
    // any of the five entry points is missing, ready stays false and every family query fails.
    static const GdiplusFlat flat = [] {
        GdiplusFlat f;
        HMODULE module = LoadSystemLibrary(L"gdiplus.dll");
        if (!module)
            return f;
        f.startup = reinterpret_cast<decltype(f.startup)>(GetProcAddress(module, "GdiplusStartup"));
        f.shutdown = reinterpret_cast<decltype(f.shutdown)>(GetProcAddress(module, "GdiplusShutdown"));
        f.createFamily = reinterpret_cast<decltype(f.createFamily)>(GetProcAddress(module, "GdipCreateFontFamilyFromName"));
        f.familyName = reinterpret_cast<decltype(f.familyName)>(GetProcAddress(module, "GdipGetFamilyName"));
        f.deleteFamily = reinterpret_cast<decltype(f.deleteFamily)>(GetProcAddress(module, "GdipDeleteFontFamily"));
        f.ready = f.startup && f.shutdown && f.createFamily && f.familyName && f.deleteFamily;
        return f;
    }();
    return flat;
}

} // namespace

LANGID uiFontLanguage()
{
    return g_uiFontLanguage.load();
}

void setUiFontLanguage(LANGID language)
{
    g_uiFontLanguage.store(language);
}

FontQuerySession::FontQuerySession()
{
    // A failed start is not checked: every family query then fails and clears its face.
    const GdiplusFlat& flat = gdiplusFlat();
    if (flat.ready) {
        GdiplusStartupRecord input{1, nullptr, FALSE, FALSE};
        // A nonzero status leaves the token at 0, so the destructor skips shutdown.
        if (flat.startup(&token_, &input, nullptr) != 0)
            token_ = 0;
    }
}

FontQuerySession::~FontQuerySession()
{
    if (token_)
        gdiplusFlat().shutdown(token_);
}

bool resolveFontFamily(gr1::tstring_& face)
{
    // An empty face is left as it is and reported as missing.
    if (face.empty())
        return false;
    const GdiplusFlat& flat = gdiplusFlat();
    void* family = nullptr;
    if (flat.ready && flat.createFamily(face.c_str(), nullptr, &family) == 0 && family) {
        // The buffer holds 32 characters, the LF_FACESIZE limit of a LOGFONT face name.
        WCHAR name[32] = {};
        const bool named = flat.familyName(family, name, 0) == 0;
        flat.deleteFamily(family);
        if (named) {
            face = name;
            return true;
        }
    }
    // A failed lookup empties the face so that the fallbacks in resolve replace it; for example, a
    // missing consolasFace later takes courierFace.
    face = L"";
    return false;
}

UiFontNames::UiFontNames() : UiFontNames(uiFontLanguage()) {}

UiFontNames::UiFontNames(LANGID fontLanguage)
{
    resolve(fontLanguage);
}

void UiFontNames::resolve(LANGID fontLanguage)
{
    // Only the two mono branches set languageFixedIsMono; the other branches keep its current
    // value.
    switch (fontLanguage) {
    case 1:
    case 41:
        languageFixedFace = L"Simplified Arabic Fixed";
        languageFixedIsMono = 1;
        break;
    case 4:
        languageFixedFace = L"Microsoft YaHei UI";
        break;
    case 17:
        languageFixedFace = L"MS UI Gothic";
        break;
    case 18:
        languageFixedFace = L"Malgun Gothic";
        break;
    case 0x7C04:
        languageFixedFace = L"Microsoft JhengHei UI";
        break;
    default:
        languageFixedFace = L"Consolas";
        languageFixedIsMono = 1;
        break;
    }

    {
    // The session lives only for these queries, and GDI+ is shut down at the closing brace.
    FontQuerySession session;
    resolveFontFamily(dialogFace);
    resolveFontFamily(shellFace);
    resolveFontFamily(koreanFace);
    resolveFontFamily(courierFace);
    resolveFontFamily(consolasFace);
    resolveFontFamily(segoeFace);
    resolveFontFamily(languageFixedFace);
    hasDotumChe = resolveFontFamily(dotumCheFace);
    hasD2Coding = resolveFontFamily(d2CodingFace);
    hasRoboto = resolveFontFamily(robotoFace);
    hasRobotoCondensed = resolveFontFamily(robotoCondensedFace);
    hasRobotoMono = resolveFontFamily(robotoMonoFace);
    }

    const OSVERSIONINFOEXW& os = gr1::os_version_info::instance().version();
    // True only for language 18 on product type 1 or higher with OS version 6.1 or later: 6.0
    // fails and 10.0 passes.
    const bool koreanInterface = fontLanguage == 18 && os.wProductType >= 1 &&
                                 (os.dwMajorVersion > 6 || (os.dwMajorVersion == 6 && os.dwMinorVersion >= 1));
    // The low 10 bits are the primary language of the user's UI language. koreanFace may be empty
    // at this point; the checks just below then fall back to the dialog and shell faces.
    if ((GetUserDefaultUILanguage() & 0x3FF) == 18 || koreanInterface) {
        koreanDialogFace = koreanFace;
        koreanShellFace = koreanFace;
    }
    if (koreanDialogFace.empty())
        koreanDialogFace = dialogFace;
    if (koreanShellFace.empty())
        koreanShellFace = shellFace;
    if (consolasFace.empty())
        consolasFace = courierFace;
    // This runs after the fallbacks, so a koreanFace that was empty has already been replaced by
    // the dialog and shell faces.
    if (koreanInterface) {
        dialogFace = koreanDialogFace;
        shellFace = koreanShellFace;
    }
    // bodyFace follows the final dialog face, including the swap above.
    bodyFace = dialogFace;
    if (languageFixedFace.empty()) {
        languageFixedFace = consolasFace;
        languageFixedIsMono = 1;
    }
    // When D2Coding is present it stands in for a missing DotumChe. Without it, d2CodingFace takes
    // dotumCheFace, which may be empty. The has flags keep their query results.
    if (hasD2Coding) {
        if (!hasDotumChe)
            dotumCheFace = d2CodingFace;
    } else {
        d2CodingFace = dotumCheFace;
    }
}

UiFontNames& UiFontNames::create_instance()
{
    static UiFontNames names;
    return names;
}

UiFontNames& UiFontNames::instance()
{
    return gr1::singleton_wrapper<UiFontNames>::instance();
}

const UiFontNames& uiFontNames()
{
    return UiFontNames::instance();
}

const DisplayDpi& displayDpi()
{
    // Read once from the screen's LOGPIXELSY. If no screen DC is obtained the value stays 96, and
    // later display changes are not seen.
    static const DisplayDpi dpi = [] {
        DisplayDpi d{96, 96};
        const WindowDC screen(nullptr);
        if (screen.get())
            d.display = GetDeviceCaps(screen.get(), LOGPIXELSY);
        return d;
    }();
    return dpi;
}

LOGFONTW defaultUiLogFont()
{
    LOGFONTW font{};
    // The negative height asks for a character height of 12 pixels.
    font.lfHeight = -12;
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfQuality = CLEARTYPE_QUALITY;
    return font;
}

void setLogFontSize(LOGFONTW& font, float size, int mode)
{
    // Pixel mode truncates the size: 12.7 gives -12.
    if (mode == kFontPixels) {
        font.lfHeight = -static_cast<LONG>(size);
        return;
    }
    const float dpi = mode == kFontPointsAtDisplayDpi ? static_cast<float>(displayDpi().display) : 96.0f;
    // Converts points to pixels, rounding half up. At 96 dpi, 9 points gives 12.5 and so -12; 8
    // points gives about 11.17 and so -11. At 120 dpi, 9 points gives 15.5 and so -15.
    font.lfHeight = -static_cast<LONG>(size * dpi / 72.0f + 0.5f);
}

void setLogFontFace(LOGFONTW& font, const wchar_t* face, float size, int mode)
{
    // At most 31 characters are copied and the last slot is zeroed, so longer names are cut. A
    // null face gives an empty name.
    wcsncpy(font.lfFaceName, face ? face : L"", LF_FACESIZE - 1);
    font.lfFaceName[LF_FACESIZE - 1] = 0;
    setLogFontSize(font, size, mode);
}

} // namespace Quelt
