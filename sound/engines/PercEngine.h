#pragma once

#include "sound/engines/Dsp.h"
#include "sound/engines/Engine.h"

namespace brux
{

// Two-operator FM percussion whose notes alternate left and right. Macros
// (read when a note starts): M1 decay 0.05..0.22 s, M2 base pitch 260..950 Hz
// (exponential; note 75 plays the base pitch), M3 modulator ratio 1..3.73,
// M4 FM index 1.5..6.
class PercEngine final : public IEngine
{
public:
    const char* name() const override { return "PERC"; }
    void prepare (double sampleRate, int maxBlock) override;
    void reset() override;
    void trigger (int note, float velocity, bool open, int length) override;
    void setMacro (int index, float value) override { storeMacro (macro, index, value); }
    void render (float* left, float* right, int n) override;

    float sampleRate = 44100.0f;
    float macro[4] { 0.5f, 0.5f, 0.5f, 0.5f };

    float amp = 0.0f;
    float modEnv = 0.0f; // modulation-index envelope
    float carrierPhase = 0.0f;
    float modPhase = 0.0f;
    float freq = 500.0f; // carrier pitch in Hz
    float ratio = 1.41f; // modulator / carrier frequency
    float ampDecay = 0.0f;
    float modDecay = 0.0f;
    float index = 3.0f; // modulation index in radians
    float pan = 1.0f;   // +1 or -1, flipped on every trigger
};

} // namespace brux
