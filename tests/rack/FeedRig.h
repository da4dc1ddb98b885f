/*
 * Sets up a host rack prepared at 48 kHz, with fixed 512-sample left and right buffers for every
 * track and the macro and hosted arrays that its play call reads. Tests load fake plug-ins into
 * track slots with load, then call play once per sub-block. play zeroes every track's buffers
 * before the rack writes to them, so each call's output stands on its own.
 */
#pragma once
// A host rack with plug-ins made in code, driven one sub-block at a time
// like the instrument core drives it.

#include "FakePlugins.h"
#include "HostRackProbe.h"
#include "hosting/HostRack.h"
#include "tests/rack/RackOutcomes.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace brux::test
{

struct FeedRig
{
    HostRack rack;
    HostRackProbe probe { rack };
    float macros[brux::kNumTracks][brux::kNumMacros] {};
    std::array<std::array<float, 512>, brux::kNumTracks> left {}, right {};
    // Filled once in the constructor to point into left and right, so play hands the rack plain
    // pointer arrays without rebuilding them.
    std::array<float*, brux::kNumTracks> leftPtr {}, rightPtr {};
    bool hosted[brux::kNumTracks] {};

    FeedRig()
    {
        rack.prepare (48000.0);
        for (int t = 0; t < brux::kNumTracks; ++t)
        {
            leftPtr[(size_t) t] = left[(size_t) t].data();
            rightPtr[(size_t) t] = right[(size_t) t].data();
        }
    }

    FakePlugin& load (int track, FakeLayout layout = {}, int numParameters = 0, bool isEffect = false)
    {
        auto plugin = std::make_unique<FakePlugin> (layout, numParameters);
        auto& ref = *plugin;
        juce::PluginDescription d;
        ref.fillInPluginDescription (d);
        // kSkip keeps test loads out of the user's favourites. The returned reference is valid
        // only while the rack holds the instance, because replacing or removing it deletes the
        // plug-in.
        EXPECT_EQ (rack.loadInstance (track, std::move (plugin), d, {}, isEffect, kSkip), kLoaded);
        return ref;
    }

    void play (const std::vector<brux::Event>& events, int n)
    {
        for (int t = 0; t < brux::kNumTracks; ++t)
        {
            std::fill (left[(size_t) t].begin(), left[(size_t) t].end(), 0.0f);
            std::fill (right[(size_t) t].begin(), right[(size_t) t].end(), 0.0f);
        }
        // n must not exceed 512, the length of every track buffer.
        rack.play (events.data(), (int) events.size(), macros, n, leftPtr.data(), rightPtr.data(), hosted);
    }
};

} // namespace brux::test
