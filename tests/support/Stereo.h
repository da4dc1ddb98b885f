#pragma once
// A stereo pair of sample buffers, as the engines and the rack write them.

#include <vector>

namespace brux::test
{

struct Stereo
{
    std::vector<float> left, right;
};

} // namespace brux::test
