/*
 * Keeps the program's own icons under a standard icon id and pixel size, so that a request for a
 * system icon gets the program's picture. The constructor loads every pair at 16, 32 and 48
 * pixels. get reads the map under the shared lock and otherwise falls back to the system icon.
 * destroyIcons, which the destructor also runs, frees what the map holds under the exclusive lock.
 */
#include "setup/kit/icon_cache.h"

#include "platform/winapp.h"

namespace Quelt {

IconCache& IconCache::create_instance()
{
    static IconCache cache;
    return cache;
}

IconCache& IconCache::instance()
{
    return gr1::singleton_wrapper<IconCache>::instance();
}

IconCache::IconCache()
{
    static const int pairs[][2] = {
        {32512, kIconApplication}, {32513, kIconError},   {32516, kIconInformation}, {32514, kIconQuestion},
        {32518, kIconShield},      {1, kIconProgram},     {32515, kIconWarning},     {32517, kIconLogo},
    };
    HINSTANCE module = AfxGetResourceHandle();
    if (!module)
        module = GetModuleHandleW(nullptr);
    for (int size : {16, 32, 48}) {
        for (const auto& pair : pairs)
            load(pair[0], size, pair[1], module);
    }
}

IconCache::~IconCache()
{
    destroyIcons();
}

bool IconCache::load(int iconId, int size, int resourceId, HINSTANCE module)
{
    HICON icon = static_cast<HICON>(
        LoadImageW(module, MAKEINTRESOURCEW(resourceId), IMAGE_ICON, size, size, LR_VGACOLOR));
    if (!icon)
        return false;
    gr1::srw_exclusive hold(lock_);
    // A replaced handle may still be shown somewhere: it stays alive.
    icons_[{iconId, size}] = icon;
    return true;
}

HICON IconCache::get(int iconId, int size)
{
    {
        gr1::srw_shared hold(lock_);
        auto it = icons_.find({iconId, size});
        if (it != icons_.end() && it->second)
            return it->second;
    }
    // Ids below 3, such as 1, have no system fallback. A fallback icon is loaded shared and never
    // stored, so destroyIcons never destroys it.
    if (iconId < 3)
        return nullptr;
    return static_cast<HICON>(
        LoadImageW(nullptr, MAKEINTRESOURCEW(iconId), IMAGE_ICON, size, size, LR_SHARED | LR_VGACOLOR));
}

void IconCache::destroyIcons()
{
    gr1::srw_exclusive hold(lock_);
    for (auto& entry : icons_) {
        if (entry.second)
            DestroyIcon(entry.second);
    }
    icons_.clear();
}

} // namespace Quelt
