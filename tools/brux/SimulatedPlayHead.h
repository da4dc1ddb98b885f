#pragma once
// The play head of the offline runs: it reports a host transport rolling at
// a fixed tempo from the sample the caller sets before each block.

#include "core/plugin/BruxProcessor.h"

namespace brux::cli
{

class SimulatedPlayHead : public juce::AudioPlayHead
{
public:
    double bpm = 126.0;
    double sampleRate = 48000.0;
    int64_t sample = 0;
    bool playing = true;

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (bpm);
        info.setIsPlaying (playing);
        info.setTimeInSamples (sample);
        info.setPpqPosition (static_cast<double> (sample) * bpm / 60.0 / sampleRate);
        return info;
    }
};

} // namespace brux::cli
