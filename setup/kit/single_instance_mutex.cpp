#include "setup/kit/single_instance_mutex.h"

namespace Quelt {

SingleInstanceMutex::SingleInstanceMutex(const Z7String& mutexName, bool createNow) : name(mutexName)
{
    if (!createNow)
        return;
    // A new mutex does not always clear the thread's last error: a stale "access denied" from
    // an earlier call would otherwise read as another instance.
    SetLastError(ERROR_SUCCESS);
    handle = CreateMutexW(nullptr, FALSE, name.c_str());
    const DWORD error = GetLastError();
    alreadyExists = error == ERROR_ALREADY_EXISTS || error == ERROR_ACCESS_DENIED;
    created = handle != nullptr;
}

SingleInstanceMutex::~SingleInstanceMutex()
{
    if (handle)
        CloseHandle(handle);
}

} // namespace Quelt
