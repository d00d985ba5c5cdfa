#pragma once
// A named mutex that only tells whether another process already holds the same name.
#include <windows.h>

#include "Z7Foundation/Z7String.h"

namespace Quelt {

class SingleInstanceMutex {
public:
    SingleInstanceMutex(const Z7String& name, bool createNow);
    ~SingleInstanceMutex();
    SingleInstanceMutex(const SingleInstanceMutex&) = delete;
    SingleInstanceMutex& operator=(const SingleInstanceMutex&) = delete;

    Z7String name;
    HANDLE handle = nullptr;
    // The mutex existed before, or another (more privileged) process holds it.
    bool alreadyExists = false;
    bool created = false;
};

} // namespace Quelt
