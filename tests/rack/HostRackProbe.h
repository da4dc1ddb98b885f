#pragma once
// The tests' view of a host rack slot's insides, which no caller of the rack
// sees: its busy lock (to play a load in progress), its links and learn
// target as raw atomics, its work buffer, its carried note-offs, the
// parameters its learn listener hears, its undo state and its window.

#include "hosting/HostRack.h"

class HostRackProbe
{
public:
    explicit HostRackProbe (HostRack& r) : rack (r) {}

    juce::SpinLock& busy (int slot, bool isEffect) { return rack.slot (slot, isEffect).busy; }
    MacroLink& link (int slot, int macro, bool isEffect = false) { return rack.slot (slot, isEffect).links[macro]; }
    std::atomic<int>& learnTarget (int slot, bool isEffect = false) { return rack.slot (slot, isEffect).learnTarget; }
    int workChannels (int slot, bool isEffect) { return rack.slot (slot, isEffect).buffer.getNumChannels(); }
    NoteFeed& notes (int slot) { return rack.slot (slot, false).notes; }
    const juce::Array<juce::AudioProcessorParameter*>& listened (int slot, bool isEffect = false)
    {
        return rack.slot (slot, isEffect).listened;
    }
    const juce::MemoryBlock* undoState (int slot, bool isEffect) { return rack.slot (slot, isEffect).undoState.get(); }
    HostRack::PluginWindow* window (int slot, bool isEffect) { return rack.slot (slot, isEffect).window.get(); }
    // The slot as the plug-in's parameters report changes to it.
    juce::AudioProcessorParameter::Listener& learnListener (int slot) { return rack.slot (slot, false); }

private:
    HostRack& rack;
};
