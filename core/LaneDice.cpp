// The lane dice: new random settings for one lane or a fresh set of lanes,
// written through the parameters so the host records them. Not tied to the
// seed; they use the framework's shared random generator.

#include "core/BruxProcessor.h"
#include "core/ParameterIds.h"

namespace
{
void writeLane (BruxProcessor& p, int lane1to8, const brux::LaneSettings& s)
{
    namespace id = brux::param;
    const auto set = [&] (int field, float v) { p.setParam (id::laneParamId (lane1to8, field).c_str(), v); };
    set (id::mal, (float) s.target);
    set (id::spar, (float) s.track);
    set (id::steg, (float) s.steps);
    set (id::slag, (float) s.hits);
    set (id::rotera, (float) s.rotate);
    set (id::takt, (float) s.rate);
    set (id::djup, s.depth);
    set (id::decay, s.decay);
}
} // namespace

juce::String BruxProcessor::randomizeBana (int lane)
{
    if (lane < 0 || lane >= brux::kNumBanor)
        return {};
    writeLane (*this, lane + 1, brux::rollBana (juce::Random::getSystemRandom()));
    return juce::String::fromUTF8 ("Bana ") + juce::String (lane + 1) + juce::String::fromUTF8 (" slumpad.");
}

juce::String BruxProcessor::randomizeBanor()
{
    brux::LaneSettings lanesOut[brux::kNumBanor];
    const int n = brux::rollBanor (juce::Random::getSystemRandom(), lanesOut);
    for (int j = 0; j < n; ++j)
        writeLane (*this, j + 1, lanesOut[j]);
    for (int j = n; j < brux::kNumBanor; ++j)
        setParam (brux::param::laneParamId (j + 1, brux::param::mal).c_str(), 0.0f);
    return juce::String::fromUTF8 ("Nya banor: ") + juce::String (n) + juce::String::fromUTF8 (" igång.");
}
