#include "sound/library/KitNames.h"

#include "sound/library/KitTable.h"

namespace brux
{

// The kit table's name column is the one list of kit names.
const char* kitName (int kit) noexcept
{
    const Kit* k = kitAt (kit);
    return k != nullptr ? k->name : "";
}

} // namespace brux
