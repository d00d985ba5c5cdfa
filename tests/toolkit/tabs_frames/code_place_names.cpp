// Module and function names of code addresses (see the header).
#include "tests/toolkit/tabs_frames/code_place_names.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <utility>

namespace code_places
{
namespace
{
// The functions of one module by their offset in it.
struct ModuleFunctions
{
    // Pairs of offset in the loaded image (section VirtualAddress + symbol Value) and name.
    // std::sort orders them by offset, then by name, and NameCodeAddress relies on that order for
    // upper_bound.
    std::vector<std::pair<DWORD, std::string>> byOffset;  // sorted by offset
};

// Seeks to an absolute 32-bit offset and reads exactly size bytes. A short read counts as a
// failure just like a failed seek or read.
bool ReadAt(HANDLE file, DWORD offset, void* buffer, DWORD size)
{
    DWORD read = 0;
    return ::SetFilePointer(file, static_cast<LONG>(offset), nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER &&
           ::ReadFile(file, buffer, size, &read, nullptr) && read == size;
}

// Reads the symbol table from the module's file on disk, because the COFF symbols are not part of
// the mapped image. Any failure returns an empty list, and the caller then names only
// module+offset.
ModuleFunctions LoadModuleFunctions(HMODULE module)
{
    ModuleFunctions functions;
    wchar_t path[MAX_PATH] = {};
    if (!::GetModuleFileNameW(module, path, MAX_PATH))
        return functions;
    HANDLE file = ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return functions;
    const DWORD fileSize = ::GetFileSize(file, nullptr);
    IMAGE_DOS_HEADER dos = {};
    IMAGE_FILE_HEADER header = {};
    DWORD signature = 0;
    std::vector<IMAGE_SECTION_HEADER> sections;
    std::vector<BYTE> symbols;
    std::vector<char> strings;
    bool ok = ReadAt(file, 0, &dos, sizeof(dos)) && dos.e_magic == IMAGE_DOS_SIGNATURE &&
              ReadAt(file, static_cast<DWORD>(dos.e_lfanew), &signature, sizeof(signature)) &&
              signature == IMAGE_NT_SIGNATURE &&
              ReadAt(file, static_cast<DWORD>(dos.e_lfanew) + 4, &header, sizeof(header)) &&
              header.PointerToSymbolTable != 0 && header.NumberOfSymbols < fileSize / IMAGE_SIZEOF_SYMBOL;
    if (ok) {
        sections.resize(header.NumberOfSections);
        // Section headers follow the 4-byte signature, the file header and the optional header,
        // whose size the file header gives.
        const DWORD sectionsAt = static_cast<DWORD>(dos.e_lfanew) + 4 + sizeof(header) + header.SizeOfOptionalHeader;
        ok = sections.empty() ||
             ReadAt(file, sectionsAt, sections.data(), static_cast<DWORD>(sections.size() * sizeof(IMAGE_SECTION_HEADER)));
    }
    DWORD stringsSize = 0;
    // This is also computed when ok is false; header is zero-initialised, so it is then 0 and
    // unused.
    const DWORD symbolsSize = header.NumberOfSymbols * IMAGE_SIZEOF_SYMBOL;
    if (ok) {
        symbols.resize(symbolsSize);
        ok = ReadAt(file, header.PointerToSymbolTable, symbols.data(), symbolsSize) &&
             ReadAt(file, header.PointerToSymbolTable + symbolsSize, &stringsSize, sizeof(stringsSize)) &&
             stringsSize >= 4 && stringsSize <= fileSize;
    }
    if (ok) {
        // Reading the table from its start keeps long-name offsets usable as direct indices. The
        // extra zero keeps a final name terminated.
        strings.resize(stringsSize + 1, '\0');
        ok = ReadAt(file, header.PointerToSymbolTable + symbolsSize, strings.data(), stringsSize);
    }
    ::CloseHandle(file);
    if (!ok)
        return functions;

    for (DWORD i = 0; i < header.NumberOfSymbols; ++i) {
        IMAGE_SYMBOL symbol;
        std::memcpy(&symbol, &symbols[i * IMAGE_SIZEOF_SYMBOL], IMAGE_SIZEOF_SYMBOL);
        // Skips the auxiliary records after this symbol; the loop's ++i then steps past the last
        // of them.
        i += symbol.NumberOfAuxSymbols;
        // Section numbers below 1 mark undefined, absolute or debug symbols.
        if (symbol.SectionNumber < 1 || symbol.SectionNumber > static_cast<SHORT>(sections.size()) ||
            !ISFCN(symbol.Type))
            continue;
        std::string name;
        // An inline name fills up to 8 bytes with no terminator required, hence strnlen. A
        // long-name offset outside the table leaves the name empty, but the entry is still added.
        if (symbol.N.Name.Short != 0)
            name.assign(reinterpret_cast<const char*>(symbol.N.ShortName),
                        strnlen(reinterpret_cast<const char*>(symbol.N.ShortName), 8));
        else if (symbol.N.Name.Long < stringsSize)
            name = &strings[symbol.N.Name.Long];
        // C and C++ names carry the platform's leading underscore.
        if (!name.empty() && name[0] == '_')
            name.erase(0, 1);
        functions.byOffset.emplace_back(sections[symbol.SectionNumber - 1].VirtualAddress + symbol.Value, name);
    }
    std::sort(functions.byOffset.begin(), functions.byOffset.end());
    return functions;
}
} // namespace

std::string Format(const char* format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    // Output past 511 characters is truncated; vsnprintf always terminates it.
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    return text;
}

std::string Demangled(const char* name)
{
    int status = 0;
    // The demangled text comes from malloc, so the pointer frees it. On failure, such as a plain C
    // name, the input is returned unchanged.
    std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return status == 0 && plain ? std::string(plain.get()) : std::string(name);
}

std::string NameCodeAddress(DWORD_PTR address)
{
    HMODULE module = nullptr;
    if (!::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                              reinterpret_cast<LPCWSTR>(address), &module))
        return Format("0x%08lx (in no module)", static_cast<unsigned long>(address));
    char path[MAX_PATH] = {};
    ::GetModuleFileNameA(module, path, MAX_PATH);
    const char* file = std::strrchr(path, '\\');
    file = file ? file + 1 : path;
    // An HMODULE is the module's base address, so this is the same image offset as the symbol
    // offsets.
    const DWORD offset = static_cast<DWORD>(address - reinterpret_cast<DWORD_PTR>(module));
    std::string text = Format("%s+0x%lx", file, static_cast<unsigned long>(offset));

    // Each module's file is read once per process; a failed load is cached as an empty list.
    static std::map<HMODULE, ModuleFunctions> cache;
    auto found = cache.find(module);
    if (found == cache.end())
        found = cache.emplace(module, LoadModuleFunctions(module)).first;
    const auto& byOffset = found->second.byOffset;
    // The "\xff" name makes an entry starting exactly at offset sort before the key. For example,
    // with entries at 0x1000 and 0x1200, offset 0x1234 picks 0x1200 and gives +0x34.
    auto after = std::upper_bound(byOffset.begin(), byOffset.end(), std::make_pair(offset, std::string("\xff")));
    if (after != byOffset.begin()) {
        const auto& function = *(after - 1);
        std::string name = Demangled(function.second.c_str());
        // 157 characters plus "..." keep the name at 160 characters.
        if (name.size() > 160)
            name = name.substr(0, 157) + "...";
        text += Format(" (%s+0x%lx)", name.c_str(), static_cast<unsigned long>(offset - function.first));
    }
    return text;
}

std::vector<DWORD_PTR> CallersOf(const CONTEXT& context, int most)
{
    std::vector<DWORD_PTR> callers;
    const NT_TIB* tib = reinterpret_cast<const NT_TIB*>(::NtCurrentTeb());
    const DWORD_PTR low = reinterpret_cast<DWORD_PTR>(tib->StackLimit);
    const DWORD_PTR high = reinterpret_cast<DWORD_PTR>(tib->StackBase);
    DWORD_PTR frame = context.Ebp;
    // Each frame holds the saved EBP at [frame] and the return address at [frame+4], so both slots
    // must lie inside the thread's stack.
    while (static_cast<int>(callers.size()) < most && frame >= low && frame + 8 <= high && (frame & 3) == 0) {
        const DWORD_PTR* slots = reinterpret_cast<const DWORD_PTR*>(frame);
        if (slots[1] == 0)
            break;
        callers.push_back(slots[1]);
        // The saved frame must lie strictly higher, since the stack grows down; this also ends any
        // loop in a corrupt chain.
        if (slots[0] <= frame)
            break;
        frame = slots[0];
    }
    return callers;
}
} // namespace code_places
