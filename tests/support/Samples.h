#pragma once
// Hand-made sample data for the sampler and rack tests.

#include "sound/library/SampleData.h"

namespace brux::test
{

// `frames` frames of one value, with the trailing zero the library appends.
inline SampleData constantSample (float value, int frames, double rate = 48000.0)
{
    SampleData s;
    s.sampleRate = rate;
    s.left.assign (static_cast<size_t> (frames), value);
    s.left.push_back (0.0f);
    return s;
}

} // namespace brux::test
