#pragma once
// Stand-ins for the processor in the features' tests: the parameters as a
// table with the real ranges and defaults, and the song as plain fields.

#include "common/SongId.h"
#include "conductor/compose/Conductor.h"
#include "core/features/ConductorAtBar.h"
#include "core/features/LearnedStyleExchange.h"
#include "core/features/ParameterAccess.h"
#include "core/features/SongControl.h"
#include "core/params/ParameterTable.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace brux::test
{

// Every parameter of the instrument at its default; sets are clamped and
// snapped like the framework's parameters do, and counted per id.
struct FakeParameters final : ParameterAccess
{
    std::map<std::string, float> values;
    std::map<std::string, int> sets;

    FakeParameters()
    {
        for (const auto& spec : param::table())
            values[spec.id] = spec.def;
    }

    float value (std::string_view id) const override
    {
        const auto it = values.find (std::string (id));
        return it != values.end() ? it->second : 0.0f;
    }

    void set (std::string_view id, float v) override
    {
        const int row = param::rowOf (id);
        if (row < 0)
            return;
        const auto& spec = param::table()[(size_t) row];
        v = std::clamp (v, spec.lo, spec.hi);
        if (spec.kind == param::Kind::toggle)
            v = v >= 0.5f ? 1.0f : 0.0f;
        else if (spec.kind != param::Kind::floating)
            v = std::nearbyint (v);
        else if (spec.interval > 0.0f)
            v = spec.lo + spec.interval * std::nearbyint ((v - spec.lo) / spec.interval);
        values[spec.id] = v;
        ++sets[spec.id];
    }

    float operator[] (const std::string& id) const { return value (id); }
    int setCount() const
    {
        int n = 0;
        for (const auto& [id, count] : sets)
            n += count;
        return n;
    }
};

// The song: what the processor's display snapshot and pin board would say.
struct FakeSong final : SongControl
{
    const FakeParameters& params;
    const LearnedStyleExchange* learned = nullptr;

    bool playing = false;
    int32_t shownSongId = 0;
    int32_t shownStyle = 0;
    BarState bar;
    int pins = 0;

    std::vector<std::array<LaneGenome, kNumTracks>> pinRequests;
    int clearRequests = 0;
    int forgetRequests = 0;

    explicit FakeSong (const FakeParameters& p, const LearnedStyleExchange* l = nullptr) : params (p), learned (l) {}

    ConductorSettings composingSettings() const override
    {
        const auto index = [&] (const char* id, int lo, int hi) { return param::indexOf (params[id], lo, hi); };
        ConductorSettings s;
        s.seed = static_cast<uint32_t> (index (param::seed, 1, 9999));
        s.style = index (param::stil, 0, param::kStyleChoiceLearned) - 1;
        s.phrase = param::kPhraseBars[index (param::fras, 0, 3)];
        s.arcLength = param::kArcBars[index (param::langd, 0, 4)];
        s.chaos = params[param::kaos];
        s.autoEnergy = params[param::energiAuto] > 0.5f;
        s.energy = params[param::energi];
        s.endless = params[param::evighet] > 0.5f;
        s.styleDrift = params[param::stilVandring] > 0.5f;
        s.keyDrift = params[param::tonVandring] > 0.5f;
        for (int t = 0; t < kNumTracks; ++t)
            s.locks[t] = params[param::trackParamId (t, param::las)] > 0.5f;
        if (learned != nullptr)
        {
            const auto reading = learned->peek();
            s.learnedStyle = reading.record != nullptr ? &reading.record->style() : nullptr;
            s.learnedVersion = reading.version;
        }
        return s;
    }

    MusicInPlay musicInPlay() const override
    {
        return MusicInPlay::of (composingSettings(), playing, shownSongId, shownStyle);
    }

    BarState shownBar() const override { return bar; }
    int pinCount() const override { return pins; }
    void requestPinLanes (const LaneGenome (&lanes)[kNumTracks]) override
    {
        std::array<LaneGenome, kNumTracks> copy;
        std::copy (std::begin (lanes), std::end (lanes), copy.begin());
        pinRequests.push_back (copy);
    }
    void requestClearPins() override { ++clearRequests; }
    void forgetPlayedKey() override { ++forgetRequests; }

    // The transport runs and the music on show is bar `barNumber` of the
    // song the parameters name, as its own conductor composes it.
    void playAt (int64_t barNumber)
    {
        const ConductorSettings s = composingSettings();
        bar = conductorAtBar (s, barNumber)->state;
        playing = true;
        shownSongId = songIdOf (s.seed, s.style);
        shownStyle = bar.style;
    }
};

} // namespace brux::test
