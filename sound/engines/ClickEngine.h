#pragma once

#include "sound/engines/Dsp.h"
#include "sound/engines/Engine.h"

#include <cstdint>

namespace brux
{

// A very short sine blip mixed with band-passed noise. Macros (read when a
// note starts): M1 decay 0.004..0.016 s, M2 pitch 1400..5200 Hz (exponential),
// M3 band-pass Q 2..9, M4 noise share 0.1..0.7.
class ClickEngine final : public IEngine
{
public:
    const char* name() const override { return "CLICK"; }
    void prepare (double sampleRate, int maxBlock) override;
    void reset() override;
    void trigger (int note, float velocity, bool open, int length) override;
    void setMacro (int index, float value) override { storeMacro (macro, index, value); }
    void render (float* left, float* right, int n) override;

    float sampleRate = 44100.0f;
    float macro[4] { 0.5f, 0.5f, 0.5f, 0.5f };

    float amp = 0.0f;
    float phase = 0.0f;
    float freq = 2500.0f; // blip pitch in Hz
    float ampDecay = 0.0f;
    float noiseMix = 0.3f; // share of filtered noise
    Svf bandPass;          // on the noise
    uint32_t rng = kNoiseSeed;
};

} // namespace brux
