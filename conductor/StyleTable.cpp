#include "Style.h"

namespace brux
{

// Only the names are in place so far; the full grammar records follow.
const Style kStyles[kNumStyles] = {
    { "LESS IS MORE" }, { "HYPNOS" }, { "SPASTIK" }, { "MINIMAL NATION" },
    { "PURPOSE MAKER" }, { "DUBRAMENT" }, { "PERLON SKEV" }, { "FASFÖRSKJUTNING" },
    { "SVENSK LOOP" }, { "INDUSTRI" }, { "LOSING CONTROL" }, { "NEBULIT" },
    { "BERGHAIN DUB" }, { "BIRMINGHAM" }, { "SKIVSPELARE" }, { "ACID MINIMAL" },
};

} // namespace brux
