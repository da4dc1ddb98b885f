#pragma once
// One decoded one-shot sample as the sample engines play it.

#include <vector>

namespace brux
{

struct SampleData
{
    std::vector<float> left;  // first channel, frames plus one trailing 0
    std::vector<float> right; // second channel plus one trailing 0; empty when mono
    double sampleRate = 44100.0;
    int rootPitchClass = -1; // 0 = C .. 11 = B, -1 when the name carries no key

    int frames() const noexcept { return left.empty() ? 0 : static_cast<int> (left.size()) - 1; }
    bool isStereo() const noexcept { return ! right.empty(); }
};

} // namespace brux
