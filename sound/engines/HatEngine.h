#pragma once

#include "sound/engines/Dsp.h"
#include "sound/engines/Engine.h"

#include <cstdint>

namespace brux
{

// Six detuned square oscillators plus noise, through a band-pass and a
// high-pass. Macros (read when a note starts): M1 decay (closed 0.022..0.075 s,
// open 0.18..0.42 s), M2 tone (oscillator scale 0.85..1.5, band-pass
// 8000..11500 Hz), M3 high-pass 6000..8500 Hz, M4 noise share 0.15..0.6.
class HatEngine final : public IEngine
{
public:
    static constexpr int kOscillators = 6;

    const char* name() const override { return "HAT"; }
    void prepare (double sampleRate, int maxBlock) override;
    void reset() override;
    void trigger (int note, float velocity, bool open, int length) override;
    void setMacro (int index, float value) override { storeMacro (macro, index, value); }
    void render (float* left, float* right, int n) override;

    float sampleRate = 44100.0f;
    float macro[4] { 0.5f, 0.5f, 0.5f, 0.5f };

    float amp = 0.0f;
    float ampDecay = 0.0f;
    float noiseMix = 0.3f; // noise against metallic tone
    float phase[kOscillators] {};
    float increment[kOscillators] {};
    Svf bandPass;
    Svf highPass;
    uint32_t rng = kNoiseSeed;
};

} // namespace brux
