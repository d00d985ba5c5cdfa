/*
 * Lists folders and filters the entries by turning a wildcard into an anchored, case-insensitive
 * regular expression. The match-all patterns skip the expression entirely. Shortcut targets are
 * read through the shell's link object. COM is started for that call only, and the interfaces are
 * released by scope before COM is shut down. The name helpers work on the text alone and never
 * touch the file system.
 */
#include "uninstall/file_helpers.h"

#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include "Z7Foundation/Z7Lock.h"
#include "utility/gr1/log_sink.h"

namespace Quelt {

namespace {

// Every entry of the folder except "." and "..", with its full path; a folder that cannot be
// listed gives nothing.
template <typename Visit>
void walkFolder(const Z7String& folder, Visit visit)
{
    std::wstring base = folder.str();
    if (base.empty())
        return;
    std::wstring prefix = base;
    // Example: "C:\Logs" becomes "C:\Logs\*" for the search, and each full path is this prefix
    // plus the entry name.
    if (prefix.back() != L'\\' && prefix.back() != L'/')
        prefix += L'\\';
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((prefix + L"*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        if (!wcscmp(data.cFileName, L".") || !wcscmp(data.cFileName, L".."))
            continue;
        visit(std::wstring(data.cFileName), prefix + data.cFileName);
    } while (FindNextFileW(find, &data));
    // The loop ends as soon as FindNextFileW fails, at the end of the listing or on an error. A
    // listing broken midway keeps the entries already visited.
    FindClose(find);
}

// The entry's status can be read (the listing may race with a deletion).
bool statusReadable(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Releases a COM interface pointer when it goes out of scope.
template <typename T>
struct ComRelease {
    T* p = nullptr;
    ~ComRelease()
    {
        if (p)
            p->Release();
    }
};

} // namespace

std::wstring wildcardToRegex(const std::wstring& pattern)
{
    // The backslash goes first so that the escapes added for the others are not escaped again.
    static const wchar_t kSpecial[] = L"\\^.$|()[]{}*+?/";
    std::wstring text = pattern;
    // Each special character gets its own pass over the whole text. Example: "a.b*" becomes
    // "a\.b\*" after escaping, then "^a\.b.*$" once the wildcards are replaced.
    for (const wchar_t* c = kSpecial; *c; ++c) {
        std::wstring escaped;
        escaped.reserve(text.size() * 2);
        for (wchar_t ch : text) {
            if (ch == *c)
                escaped += L'\\';
            escaped += ch;
        }
        text.swap(escaped);
    }
    auto replaceAll = [&text](const std::wstring& what, const std::wstring& with) {
        std::wstring::size_type at = 0;
        while ((at = text.find(what, at)) != std::wstring::npos) {
            text.replace(at, what.size(), with);
            // Skipping past the inserted text keeps the search from scanning what it just wrote.
            at += with.size();
        }
    };
    replaceAll(L"\\?", L".");
    replaceAll(L"\\*", L".*");
    return L"^" + text + L"$";
}

bool compileWildcardRegex(std::wregex& expression, const std::wstring& pattern,
                          std::regex_constants::syntax_option_type flags)
{
    try {
        // ECMAScript is added to whatever flags come in, so callers choose only options such as
        // icase.
        expression.assign(wildcardToRegex(pattern), flags | std::regex_constants::ECMAScript);
        return true;
    } catch (const std::regex_error& error) {
        Z7String what(error.what());
        gr1::log_printf(2, L"regex.failed: %s\n", what.c_str());
        return false;
    }
}

void findFilesByWildcard(const Z7String& folder, const Z7String& pattern, std::vector<Z7String>& out)
{
    const std::wstring& p = pattern.str();
    // The empty pattern would otherwise compile to "^$" and match no name. It and the two
    // match-all patterns take every readable entry without building an expression.
    if (p.empty() || p == L"*" || p == L"*.*") {
        walkFolder(folder, [&out](const std::wstring&, const std::wstring& full) {
            if (statusReadable(full))
                out.emplace_back(full);
        });
        return;
    }
    std::wregex expression;
    if (!compileWildcardRegex(expression, p, std::regex_constants::icase))
        return;
    walkFolder(folder, [&](const std::wstring& name, const std::wstring& full) {
        // Only the entry name is tested, not the full path, and regex_match requires the whole
        // name to match.
        if (statusReadable(full) && std::regex_match(name, expression))
            out.emplace_back(full);
    });
}

Z7String resolveShortcutTarget(const Z7String& shortcutPath)
{
    if (shortcutPath.isEmpty())
        return Z7String();
    // If the start fails, for example because the thread already uses another apartment model,
    // creation is still tried. Only a successful start is balanced by CoUninitialize.
    bool comStarted = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    Z7String target;
    {
        ComRelease<IShellLinkW> link;
        ComRelease<IPersistFile> file;
        // GetPath is given 519 of the 520 zeroed slots, so one terminator always stays spare.
        wchar_t buffer[520] = {};
        if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                       reinterpret_cast<void**>(&link.p))) &&
            SUCCEEDED(link.p->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file.p))) &&
            SUCCEEDED(file.p->Load(shortcutPath.c_str(), STGM_READ)) &&
            SUCCEEDED(link.p->GetPath(buffer, 519, nullptr, 0)))
            target = Z7String(buffer);
    }
    if (comStarted)
        CoUninitialize();
    return target;
}

bool equalsIgnoringCase(const Z7String& left, const Z7String& right)
{
    if (left.length() != right.length())
        return false;
    // The locale's character classes are used under Z7String's conversion lock. Strings of
    // different length return above and never reach it.
    Z7RecursiveMutexHolder hold(Z7String::conversionMutex());
    const auto& ctype = std::use_facet<std::ctype<wchar_t>>(Z7String::utf8Locale());
    for (uint32_t i = 0; i < left.length(); ++i) {
        if (ctype.toupper(left.at(i)) != ctype.toupper(right.at(i)))
            return false;
    }
    return true;
}

Z7String fileStem(const Z7String& path)
{
    const std::wstring& text = path.str();
    std::wstring::size_type slash = text.find_last_of(L"\\/");
    std::wstring name = slash == std::wstring::npos ? text : text.substr(slash + 1);
    std::wstring::size_type dot = name.rfind(L'.');
    // A dot at position 0 is kept, so ".profile" stays whole. "C:\a\b.tar.gz" gives "b.tar": only
    // the last extension is cut.
    if (dot != std::wstring::npos && dot != 0)
        name.resize(dot);
    return Z7String(name);
}

} // namespace Quelt
