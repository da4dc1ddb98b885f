#pragma once
// Runs the processor the way a host would: a play head that reports a
// rolling transport at a fixed tempo, blocks of a chosen size.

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
