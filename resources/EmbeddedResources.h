#pragma once
// The files compiled into the plug-in, as the build's resource step lays them
// out: each with the name of its source file and its bytes.

#include <cstddef>

namespace brux
{

struct EmbeddedResource
{
    const char* fileName; // e.g. "K01_909_Punch.flac"
    const unsigned char* data;
    std::size_t size;
};

// Defined by the generated resource table.
extern const EmbeddedResource kEmbeddedResources[];
extern const int kNumEmbeddedResources;

} // namespace brux
