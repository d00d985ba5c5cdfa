/*
 * Reads the product family's registry records into descriptor objects, builds the name of the
 * product's stop message, and derives the version strings of an edition. PARVO reads the install
 * root key; PARVO_Launcher reads the launcher UI key from HKEY_LOCAL_MACHINE and its language from
 * there or from HKEY_CURRENT_USER. Both readers leave a field unchanged when its value is missing
 * or of the wrong type, so the defaults or the values of an earlier load survive. ProductVersion
 * takes all of its texts from versionTextsOf when it is constructed and never changes them
 * afterwards.
 */
#include "setup/product/product_registry.h"

#include <vector>

#include "setup/product/product_names.h"
#include "utility/gr1/registry.h"

namespace Quelt {

namespace {

// Reads a REG_SZ or REG_EXPAND_SZ value into the field. The field keeps its text when the value
// is missing, has another type, has an odd byte count or lacks its terminator; a value without
// data gives the empty text.
void readStringValue(HKEY key, const wchar_t* name, Z7String& field)
{
    DWORD type = 0;
    DWORD size = 0;
    // The first query passes no buffer and only learns the type and the byte size, so the buffer
    // can be sized before the data is read.
    if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return;
    if (type != REG_SZ && type != REG_EXPAND_SZ)
        return;
    const DWORD units = size / sizeof(wchar_t);
    // The extra zeroed unit leaves the buffer terminated even when the data fills it. An odd byte
    // count is rounded down in the request, so the second query asks for less than the value holds
    // and fails, and the field keeps its text.
    std::vector<wchar_t> buffer(units + 1, L'\0');
    DWORD read = units * sizeof(wchar_t);
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &read) != ERROR_SUCCESS)
        return;
    // The type is checked again because the value can change between the two queries.
    if (type != REG_SZ && type != REG_EXPAND_SZ)
        return;
    if (read == 0) {
        field = Z7String();
        return;
    }
    if (read % sizeof(wchar_t) != 0)
        return;
    const DWORD readUnits = read / sizeof(wchar_t);
    // Data that does not end with a terminator is rejected. For example, "ab" stored in 6 bytes
    // gives readUnits 3 with buffer[2] equal to 0, and the result is "ab".
    if (buffer[readUnits - 1] != L'\0')
        return;
    field = Z7String(buffer.data(), readUnits - 1);
}

// Reads a REG_DWORD value; anything else leaves the field unchanged.
void readDwordValue(HKEY key, const wchar_t* name, int32_t& field)
{
    DWORD type = 0;
    DWORD value = 0;
    DWORD size = sizeof(value);
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS)
        return;
    // On any other type or size the field keeps its default, such as -1 for the launcher's OEM
    // code.
    if (type != REG_DWORD || size != sizeof(value))
        return;
    field = static_cast<int32_t>(value);
}

struct VersionTexts {
    const char* version;
    const char* productCode;
    const char* versionCode;
    const char* buildDate;
};

// Product type 7 gives 6.0.0 for OEM 34 and 7.0.2 for every other OEM. Type 9 gives the YOP texts,
// types 0 and 8 give empty texts, and every other type gives 5.1.0 with version code "5101BETA".
VersionTexts versionTextsOf(int32_t oemId, uint32_t productType)
{
    if (productType == 7)
        return oemId == 34 ? VersionTexts{"6.0.0", "VYX", "60002", "20260601"}
                           : VersionTexts{"7.0.2", "VYX", "70210", "20260601"};
    if (productType == 9)
        return {"7.0.2", "YOP", "70210", "20260601"};
    if (productType == 0 || productType == 8)
        return {"", "", "", ""};
    return {"5.1.0", "HUQ", "5101BETA", "20260601"};
}

bool isDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

} // namespace

namespace AppReg {

PARVO::PARVO(bool loadNow)
{
    if (loadNow)
        load();
}

bool PARVO::load()
{
    gr1::registry_key key;
    // A key that cannot be opened only clears loaded_, so the fields keep what an earlier load
    // read.
    if (key.open(HKEY_LOCAL_MACHINE, kParvoKeyPath, kParvoReadAccess) != ERROR_SUCCESS) {
        loaded_ = false;
        return false;
    }
    readStringValue(key.get(), L"Date", date_);
    readStringValue(key.get(), L"Path", path_);
    readStringValue(key.get(), L"iTEVVersion", version_);
    readStringValue(key.get(), L"iTEVVersionCode", versionCode_);
    readDwordValue(key.get(), L"ProgramTypes", programTypes_);
    loaded_ = true;
    return true;
}

// For "7.0.2 (70210)" the result is "70210". For "a)b(c" the ")" stands before the "(", so the
// result is "c". For "a(b" there is no ")", so the result is empty.
gr1::tstring_ PARVO::versionCodeInParentheses() const
{
    const std::wstring& text = version_.str();
    const size_t open = text.find(L'(');
    const size_t close = text.rfind(L')');
    if (open == std::wstring::npos || close == std::wstring::npos)
        return gr1::tstring_();
    if (close < open)
        return gr1::tstring_(text.substr(open + 1));
    return gr1::tstring_(text.substr(open + 1, close - open - 1));
}

PARVO_Launcher::PARVO_Launcher(bool loadNow, bool languageFromMachine) : languageFromMachine_(languageFromMachine)
{
    if (loadNow)
        load();
}

bool PARVO_Launcher::load()
{
    gr1::registry_key machine;
    gr1::registry_key user;
    if (machine.open(HKEY_LOCAL_MACHINE, kParvoLauncherUiKeyPath, kParvoReadAccess) == ERROR_SUCCESS) {
        readDwordValue(machine.get(), L"OEM", oemId_);
        readDwordValue(machine.get(), L"TYPE", productType_);
        readDwordValue(machine.get(), L"CERT", certificate_);
        readDwordValue(machine.get(), L"SITE", site_);
        // productType_ here is the TYPE just read from the machine key; if TYPE is missing it is
        // still -1 or the value of an earlier load.
        if (languageFromMachine_ || productType_ == 4) {
            readDwordValue(machine.get(), L"LANGUAGE", languageIndex_);
        } else if (user.open(HKEY_CURRENT_USER, kParvoLauncherUiKeyPath, kParvoReadAccess) == ERROR_SUCCESS) {
            readDwordValue(user.get(), L"LANGUAGE", languageIndex_);
        }
        loaded_ = true;
    } else {
        // Even without the machine key, the user's language is still read, but load reports false.
        if (user.open(HKEY_CURRENT_USER, kParvoLauncherUiKeyPath, kParvoReadAccess) == ERROR_SUCCESS)
            readDwordValue(user.get(), L"LANGUAGE", languageIndex_);
        loaded_ = false;
    }
    return loaded_;
}

} // namespace AppReg

namespace AppEnv {

uint32_t BcmBase::registerMessage()
{
    const gr1::tstring_ name = messageName();
    // An empty name yields 0 without registering anything; a failed registration also stores 0.
    messageId_ = name.empty() ? 0 : RegisterWindowMessageW(name.c_str());
    return messageId_;
}

BcmZ7ClientUninstall& BcmZ7ClientUninstall::create_instance()
{
    // A function-local static, constructed on the first call.
    static BcmZ7ClientUninstall instance;
    return instance;
}

BcmZ7ClientUninstall& BcmZ7ClientUninstall::instance()
{
    return gr1::singleton_wrapper<BcmZ7ClientUninstall>::instance();
}

gr1::tstring_ BcmZ7ClientUninstall::messageName() const
{
    // The product's programs register the same name: the family prefix, the product code, the
    // client program's name and the purpose.
    gr1::tstring_ name;
    // Yields "Quelt.VYX.Z7Client.Uninstall".
    name.format(L"%s.%s.%s.%s", L"Quelt", L"VYX", kProgramClient, L"Uninstall");
    return name;
}

} // namespace AppEnv

ProductVersion::ProductVersion(const OemEdition& edition)
    : oemId_(edition.oemId), productType_(static_cast<int32_t>(edition.productType)), variantFlags_(edition.variantFlags)
{
    const VersionTexts texts = versionTextsOf(edition.oemId, edition.productType);
    const std::locale& locale = Z7String::utf8Locale();
    version_.assignMultiByte(texts.version, locale);
    productCode_.assignMultiByte(texts.productCode, locale);
    versionCode_.assignMultiByte(texts.versionCode, locale);
    buildDate_.assignMultiByte(texts.buildDate, locale);
    // For type 7 and OEM 52, fullText_ becomes "7.0.2 VYX70210 20260601".
    fullText_ = version_;
    fullText_.append(L" ");
    fullText_.append(productCode_);
    fullText_.append(versionCode_);
    fullText_.append(L" ");
    fullText_.append(buildDate_);

    // "7.0.2" becomes "702", which gives versionNumber_ 70 and revisionNumber_ 2; "5.1.0" gives 51
    // and 0.
    std::wstring digits;
    for (wchar_t c : version_.str()) {
        if (c != L'.')
            digits.push_back(c);
    }
    // Anything other than exactly three digits once the dots are dropped, such as the empty
    // version of types 0 and 8, leaves both numbers at 0.
    if (digits.size() == 3 && isDigit(digits[0]) && isDigit(digits[1]) && isDigit(digits[2])) {
        versionNumber_ = (digits[0] - L'0') * 10 + (digits[1] - L'0');
        revisionNumber_ = digits[2] - L'0';
    }
}

Z7String ProductVersion::shortText() const
{
    Z7String text(version_);
    text.append(L" ");
    text.append(productCode_);
    text.append(versionCode_);
    return text;
}

bool hasBetaMark(const Z7String& text)
{
    return !text.isEmpty() && text.str().find(L"BETA") != std::wstring::npos;
}

bool hasLetterSuffix(const Z7String& text)
{
    // "5101BETA" and "70210" give false; "70210a" gives true.
    return !text.isEmpty() && !hasBetaMark(text) && !isDigit(lastCharacter(text));
}

wchar_t lastCharacter(const Z7String& text)
{
    return text.isEmpty() ? L'\0' : text.str().back();
}

const wchar_t* clientStopArgument(const std::wstring& versionCode)
{
    // Clients before build 61001 know only "/stop".
    const std::wstring code = versionCode.substr(0, 5);
    // This is a text comparison, not a numeric one: "" and "60002" give "/stop", while "70210"
    // gives "--stop-all".
    return code < std::wstring(L"61001") ? L"/stop" : L"--stop-all";
}

} // namespace Quelt
