#pragma once
// The interface's font faces, chosen once per process for the UI font language, and the small
// tools that build LOGFONTs from a face and a size.
#include <windows.h>

#include "utility/gr1/singleton.h"
#include "utility/gr1/tstring.h"

namespace Quelt {

// The language whose fonts the interface uses (a LANGID, English until the program picks its
// UI language). Read by the font set when it is first built.
LANGID uiFontLanguage();
void setUiFontLanguage(LANGID language);

class UiFontNames : public gr1::singleton_base {
public:
    using tstring_ = gr1::tstring_;

    static UiFontNames& instance();
    static UiFontNames& create_instance();

    // Resolves the faces for a font language (the process one, or a given one for tests).
    UiFontNames();
    explicit UiFontNames(LANGID fontLanguage);

    tstring_ dialogFace = L"MS Shell Dlg";
    tstring_ shellFace = L"MS Shell Dlg 2";
    tstring_ koreanFace = L"Malgun Gothic";
    tstring_ courierFace = L"Courier New";
    tstring_ consolasFace = L"Consolas";
    tstring_ segoeFace = L"Segoe UI";
    tstring_ dotumCheFace = L"DotumChe";
    tstring_ d2CodingFace = L"D2Coding";
    tstring_ robotoFace = L"Roboto";
    tstring_ robotoCondensedFace = L"Roboto Condensed";
    tstring_ robotoMonoFace = L"Roboto Mono";
    tstring_ koreanDialogFace;
    tstring_ koreanShellFace;
    tstring_ bodyFace;
    tstring_ languageFixedFace;
    int32_t languageFixedIsMono = 0;
    bool hasDotumChe = false;
    bool hasD2Coding = false;
    bool hasRoboto = false;
    bool hasRobotoCondensed = false;
    bool hasRobotoMono = false;

private:
    void resolve(LANGID fontLanguage);
};

// The process's font set, built on first use.
const UiFontNames& uiFontNames();

// GDI+ running for the family queries while the object lives.
class FontQuerySession {
public:
    FontQuerySession();
    ~FontQuerySession();
    FontQuerySession(const FontQuerySession&) = delete;
    FontQuerySession& operator=(const FontQuerySession&) = delete;

private:
    ULONG_PTR token_ = 0;
};

// Replaces the face by the installed family's own spelling; clears it when the system has no
// such family. Needs a FontQuerySession.
bool resolveFontFamily(gr1::tstring_& face);

// The display's vertical dots per inch (96 without a screen DC) and the fixed 96.
struct DisplayDpi {
    int32_t display;
    int32_t fixed;
};
const DisplayDpi& displayDpi();

// Size modes of setLogFontSize.
enum UiFontSizeMode : int {
    kFontPointsAt96Dpi = 0,
    kFontPointsAtDisplayDpi = 1,
    kFontPixels = 2,
};

LOGFONTW defaultUiLogFont();
void setLogFontFace(LOGFONTW& font, const wchar_t* face, float size, int mode);
void setLogFontSize(LOGFONTW& font, float size, int mode);

} // namespace Quelt
