#pragma once

#include "sound/engines/Dsp.h"
#include "sound/engines/Engine.h"

#include <cstdint>

namespace brux
{

// Pitch-swept sine with a short noise click, driven into a soft clipper.
// Macros (read when a note starts): M1 decay 0.22..0.55 s, M2 sweep time
// 0.09..0.035 s, M3 resting pitch 42..54 Hz, M4 drive 1.2..3.2.
class KickEngine final : public IEngine
{
public:
    const char* name() const override { return "KICK"; }
    void prepare (double sampleRate, int maxBlock) override;
    void reset() override;
    void trigger (int note, float velocity, bool open, int length) override;
    void setMacro (int index, float value) override { storeMacro (macro, index, value); }
    void render (float* left, float* right, int n) override;

    float sampleRate = 44100.0f;
    float macro[4] { 0.5f, 0.5f, 0.5f, 0.5f };

    float amp = 0.0f;      // amplitude envelope
    float pitchEnv = 0.0f; // pitch-sweep envelope
    float clickEnv = 0.0f; // click-noise envelope
    float phase = 0.0f;    // sine phase 0..1
    float ampDecay = 0.0f; // per-sample factors
    float pitchDecay = 0.0f;
    float clickDecay = 0.0f;
    float baseHz = 48.0f; // resting pitch
    float drive = 2.0f;   // gain into the clipper
    uint32_t rng = kNoiseSeed;
};

} // namespace brux
