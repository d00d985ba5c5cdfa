#pragma once
// The product family's registry records (install root, installed version, program types; the
// launcher's OEM code, product type and language), the product's stop message, and the version
// strings of an edition.
#include <windows.h>
#include <cstdint>

#include "Z7Foundation/Z7Object.h"
#include "Z7Foundation/Z7String.h"
#include "setup/product/edition.h"
#include "utility/gr1/singleton.h"
#include "utility/gr1/tstring.h"

namespace Quelt {

// Key paths of the family (HKEY_LOCAL_MACHINE, 32-bit view; the launcher's UI key also in
// HKEY_CURRENT_USER for the user's language).
inline constexpr wchar_t kParvoKeyPath[] = L"SOFTWARE\\PARVO\\";
inline constexpr wchar_t kParvoLauncherUiKeyPath[] = L"SOFTWARE\\PARVO\\PARVO_Launcher\\UI\\";
// Read access in the 32-bit view: KEY_READ | KEY_WOW64_32KEY.
constexpr REGSAM kParvoReadAccess = 0x20219;

namespace AppReg {

class AppRegBase : public Z7Object {
public:
    // Reads the descriptor's key; true when the key could be opened.
    virtual bool load() = 0;
    // The result of the last load; false before any.
    virtual bool isLoaded() const = 0;
};

class PARVO : public AppRegBase {
public:
    explicit PARVO(bool loadNow);

    bool load() override;
    bool isLoaded() const override { return loaded_; }

    const Z7String& date() const { return date_; }
    const Z7String& path() const { return path_; }
    // "iTEVVersion": the version text with the version code in parentheses.
    const Z7String& version() const { return version_; }
    const Z7String& versionCode() const { return versionCode_; }
    int32_t programTypes() const { return programTypes_; }

    // The text after the first "(" of the version up to its last ")"; the rest after the "("
    // when that ")" stands before it; empty without "(" or ")".
    gr1::tstring_ versionCodeInParentheses() const;

private:
    bool loaded_ = false;
    Z7String date_;
    Z7String path_;
    Z7String version_;
    Z7String versionCode_;
    int32_t programTypes_ = 0;
};

class PARVO_Launcher : public AppRegBase {
public:
    PARVO_Launcher(bool loadNow, bool languageFromMachine);

    bool load() override;
    bool isLoaded() const override { return loaded_; }

    int32_t oemId() const { return oemId_; }
    int32_t productType() const { return productType_; }
    int32_t languageIndex() const { return languageIndex_; }
    int32_t certificate() const { return certificate_; }
    int32_t site() const { return site_; }
    bool languageFromMachine() const { return languageFromMachine_; }

private:
    bool loaded_ = false;
    int32_t oemId_ = -1;
    int32_t productType_ = -1;
    int32_t languageIndex_ = 0;
    int32_t certificate_ = 0;
    int32_t site_ = 0;
    bool languageFromMachine_;
};

} // namespace AppReg

namespace AppEnv {

class BcmBase {
public:
    virtual ~BcmBase() = default;
    // Name of the product's stop message.
    virtual gr1::tstring_ messageName() const = 0;

    // Registers the message (when its name is not empty) and stores and returns its id; 0 when
    // the name is empty or the registration fails.
    uint32_t registerMessage();
    uint32_t messageId() const { return messageId_; }

private:
    uint32_t messageId_ = 0;
};

// The uninstaller's descriptor: its stop message is the one the product's own programs listen
// to. The name is put together when asked for, not kept as one text in the program.
class BcmZ7ClientUninstall : public BcmBase, public gr1::singleton_base {
public:
    static BcmZ7ClientUninstall& instance();
    static BcmZ7ClientUninstall& create_instance();
    gr1::tstring_ messageName() const override;

private:
    BcmZ7ClientUninstall() = default;
};

} // namespace AppEnv

// The version strings of one edition.
class ProductVersion {
public:
    explicit ProductVersion(const OemEdition& edition);

    int32_t oemId() const { return oemId_; }
    int32_t productType() const { return productType_; }
    uint32_t variantFlags() const { return variantFlags_; }
    int32_t revisionNumber() const { return revisionNumber_; }
    int32_t versionNumber() const { return versionNumber_; }
    const Z7String& version() const { return version_; }
    const Z7String& productCode() const { return productCode_; }
    const Z7String& versionCode() const { return versionCode_; }
    const Z7String& buildDate() const { return buildDate_; }

    // Version, a blank, product code and version code joined, a blank, build date (the text
    // kept since construction).
    const Z7String& fullText() const { return fullText_; }
    // Version, a blank, product code and version code joined.
    Z7String shortText() const;

private:
    int32_t oemId_;
    int32_t productType_;
    uint32_t variantFlags_;
    int32_t revisionNumber_ = 0;
    int32_t versionNumber_ = 0;
    Z7String version_;
    Z7String productCode_;
    Z7String versionCode_;
    Z7String buildDate_;
    Z7String fullText_;
};

// The client's stop argument for an installed version code: "/stop" before "61001" (the empty
// code included), else "--stop-all". Only the first five characters of the code count.
const wchar_t* clientStopArgument(const std::wstring& versionCode);

// The text is not empty and contains "BETA".
bool hasBetaMark(const Z7String& text);
// The text is not empty, has no "BETA" and does not end with a decimal digit.
bool hasLetterSuffix(const Z7String& text);
// The last UTF-16 unit, or 0 for the empty text.
wchar_t lastCharacter(const Z7String& text);

} // namespace Quelt
