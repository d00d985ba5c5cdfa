#pragma once
// The program's own icons standing in for the system's standard icons, at 16, 32 and 48 pixels.
#include <windows.h>

#include <map>
#include <utility>

#include "utility/gr1/singleton.h"

namespace Quelt {

// The program's icon resources behind each standard icon id; the real programs carry them all.
enum ProgramIconResource : int {
    kIconApplication = 32768,   // stands for 32512 (IDI_APPLICATION)
    kIconError = 32769,         // 32513
    kIconInformation = 32770,   // 32516
    kIconQuestion = 32771,      // 32514
    kIconShield = 32772,        // 32518
    kIconProgram = 32773,       // 1
    kIconWarning = 32774,       // 32515
    kIconLogo = 32775,          // 32517
};

class IconCache : public gr1::singleton_base {
public:
    static IconCache& instance();
    static IconCache& create_instance();

    // The cached icon of exactly that id and size; else the system's standard icon at that size
    // (ids from 3 up), else null.
    HICON get(int iconId, int size);
    // Loads a size x size icon resource of the module and stores it under (id, size).
    bool load(int iconId, int size, int resourceId, HINSTANCE module);
    // Destroys every cached icon.
    void destroyIcons();

    ~IconCache();

private:
    IconCache();
    std::map<std::pair<int, int>, HICON> icons_;
    SRWLOCK lock_ = SRWLOCK_INIT;
};

} // namespace Quelt
