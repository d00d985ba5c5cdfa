/*
 * Holds one library handle, either borrowed from the modules already loaded or loaded from
 * System32, and frees it only in the second case. Entry points can be refused unless the library's
 * DllGetVersion numbers reach a packed minimum; those numbers are read once and cached.
 */
#include "utility/gr1/module_loader.h"

#include "platform/system_library.h"

namespace Quelt {
namespace gr1 {
namespace win32 {

module_loader::module_loader(const tstring_& name, bool load)
{
    // With load false, an already loaded module is borrowed without taking a reference. Failing
    // that, or with load true, the library is loaded.
    if (!load) {
        module_ = GetModuleHandleW(name.c_str());
        if (module_)
            ownership_ = found;
    }
    if (!module_) {
        // Only System32 is searched: the programs run elevated from download folders.
        module_ = LoadSystemLibrary(name.c_str());
        if (module_)
            ownership_ = loaded;
    }
    if (module_)
        name_ = name;
}

module_loader::~module_loader()
{
    unload();
}

bool module_loader::unload()
{
    if (!module_)
        return true;
    bool result = true;
    // A found handle was never counted up, so only a loaded one is freed. A second unload returns
    // true at once.
    if (ownership_ == loaded)
        result = FreeLibrary(module_) != FALSE;
    version_ = version_record{};
    module_ = nullptr;
    ownership_ = none;
    name_ = tstring_();
    return result;
}

bool module_loader::version_at_least(DWORD major, DWORD minor, uint32_t minimum_version)
{
    // Example: minimum 0x00060001 asks for 6.1, so 6.0 fails while 6.2 or 7.0 passes.
    const uint32_t want_major = minimum_version >> 16;
    const uint32_t want_minor = minimum_version & 0xFFFF;
    const uint32_t have_major = major & 0xFFFF;
    const uint32_t have_minor = minor & 0xFFFF;
    return have_major > want_major || (have_major == want_major && have_minor >= want_minor);
}

FARPROC module_loader::get_proc_address(const char* entry, uint32_t minimum_version)
{
    if (!module_)
        return nullptr;
    if (minimum_version != 0) {
        // Size zero marks the record as unread, and it is asked only once. Without DllGetVersion,
        // major and minor stay 0, so any minimum above 0.0 is refused.
        if (version_.size == 0) {
            version_ = version_record{};
            version_.size = 20;
            using get_version_fn = HRESULT(CALLBACK*)(version_record*);
            auto get_version = reinterpret_cast<get_version_fn>(
                reinterpret_cast<void*>(GetProcAddress(module_, "DllGetVersion")));
            if (get_version)
                get_version(&version_);
        }
        if (!version_at_least(version_.major, version_.minor, minimum_version))
            return nullptr;
    }
    return GetProcAddress(module_, entry);
}

} // namespace win32
} // namespace gr1
} // namespace Quelt
