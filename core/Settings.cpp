// Turns the parameters into the typed settings of every stage, once per block.

#include "core/BruxProcessor.h"
#include "core/ParameterIds.h"
#include "core/RawParam.h"

#include <algorithm>

using brux::value;

namespace
{
constexpr int kFrasVal[4] { 4, 8, 16, 32 };
constexpr int kLangdVal[5] { 64, 128, 192, 256, 512 };

// Parameter floats become indices by truncation toward zero, then a clamp.
// Non-finite values (never produced by the framework, but cheap to guard)
// land on the low end.
inline int indexOf (float v, int lo, int hi) noexcept
{
    if (! (v == v) || v < static_cast<float> (lo))
        return lo;
    if (v > static_cast<float> (hi))
        return hi;
    return std::clamp (static_cast<int> (v), lo, hi);
}
} // namespace

brux::ConductorSettings BruxProcessor::buildSettings() const
{
    brux::ConductorSettings s;
    s.seed = static_cast<uint32_t> (indexOf (value (raw.seed), 1, 9999));
    s.style = indexOf (value (raw.stil), 0, 17) - 1;
    s.phrase = kFrasVal[indexOf (value (raw.fras), 0, 3)];
    s.arcLength = kLangdVal[indexOf (value (raw.langd), 0, 4)];
    s.chaos = value (raw.kaos);
    s.autoEnergy = value (raw.energiAuto) > 0.5f;
    s.energy = value (raw.energi);
    s.endless = value (raw.evighet) > 0.5f;
    s.styleDrift = value (raw.stilVandring) > 0.5f;
    s.keyDrift = value (raw.tonVandring) > 0.5f;
    for (int t = 0; t < brux::kNumTracks; ++t)
        s.locks[t] = value (raw.las[t]) > 0.5f;
    const int index = learnedIndex.load (std::memory_order_acquire);
    s.learnedStyle = index >= 0 ? &learned[(size_t) index].style() : nullptr;
    s.learnedVersion = learnedVersion.load (std::memory_order_acquire);
    s.pins = pins.data();
    s.pinCount = pins.size();
    s.pinsVersion = pinsVersion.load (std::memory_order_relaxed);
    return s;
}

void BruxProcessor::readSettings()
{
    const brux::ConductorSettings s = buildSettings();
    learnedVersionSeen.store (s.learnedVersion, std::memory_order_release);

    if (! lastSettingsValid || brux::Sequencer::forcesReset (s, lastSettings))
    {
        // The cached bars belong to other settings: compose them anew.
        sequencer.invalidateBars();
    }
    lastSettings = s;
    lastSettingsValid = true;
    settings = s;

    swingAmount = value (raw.svang);

    // Applying an idea sets its own key: a key played in before is forgotten.
    if (keyOverrideClearRequest.exchange (false))
        playedRoot = -1;

    // A key played on the MIDI input holds until the key choice is moved.
    const int k = indexOf (value (raw.rot), 0, 11);
    if (k == lastKeyChoice)
    {
        rootNote = playedRoot >= 0 ? playedRoot : 36 + k;
    }
    else
    {
        playedRoot = -1;
        lastKeyChoice = k;
        rootNote = 36 + k;
    }

    static constexpr float ekoBeats[7] { 0.25f, 0.5f, 1.0f / 3.0f, 0.75f, 1.0f, 1.5f, 1.25f };
    auto& r = rackSettings;
    for (int t = 0; t < brux::kNumTracks; ++t)
    {
        r.trackGain[t] = value (raw.lvl[t]);
        r.trackSend[t] = value (raw.eko[t]);
    }
    r.pumpAmount = value (raw.pump);
    r.echoBeats = ekoBeats[indexOf (value (raw.ekoTid), 0, 6)];
    r.echoFeedback = value (raw.ekoFb) * 0.92f;
    r.echoTone = value (raw.ekoTon);
    r.echoLevel = value (raw.ekoNiv);
    r.crushAmount = value (raw.kross);
    r.skewAmount = value (raw.skev);
    r.masterGain = value (raw.volym) * 1.2f;
    rack.applySettings (r);

    readLaneSettings (laneSettings);
}

void BruxProcessor::readLaneSettings (std::array<brux::LaneSettings, brux::kNumBanor>& out) const noexcept
{
    namespace p = brux::param;
    for (int n = 0; n < brux::kNumBanor; ++n)
    {
        auto& l = out[(size_t) n];
        l.target = indexOf (value (raw.lane[n][p::mal]), 0, 11);
        l.track = indexOf (value (raw.lane[n][p::spar]), 0, 6);
        l.steps = indexOf (value (raw.lane[n][p::steg]), 1, 32);
        l.hits = indexOf (value (raw.lane[n][p::slag]), 0, 32);
        l.rotate = indexOf (value (raw.lane[n][p::rotera]), 0, 31);
        l.rate = indexOf (value (raw.lane[n][p::takt]), 0, 8);
        l.depth = value (raw.lane[n][p::djup]);
        l.decay = value (raw.lane[n][p::decay]);
    }
}
