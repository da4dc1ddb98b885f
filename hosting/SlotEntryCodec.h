#pragma once
// One slot of the saved state as the "SLOT" entry of the rack's subtree, and
// back. The format:
//   "lane"   the track 0..5
//   "fx"     1 for the track's effect slot, 0 for its instrument slot
//   "desc"   the plug-in's description, the framework's "PLUGIN" element as text
//   "state"  the plug-in's state as MemoryBlock::toBase64Encoding writes it
//   "m0".."m3"  the macro links, "PARAMETER FROM TO" (instrument slots use them)
// Reading is strict: a projects file is outside input, and a damaged entry
// must give a reason, never a plug-in with garbage in it or a huge
// allocation. Framework types only; no plug-in is touched here.

#include <juce_audio_processors/juce_audio_processors.h>

#include "common/CoreTypes.h"
#include "core/features/Outcome.h"
#include "hosting/MacroLink.h"

#include <array>
#include <optional>

// A slot as the saved state holds it.
struct SlotEntry
{
    int lane = 0;
    bool isEffect = false;
    juce::PluginDescription description;
    juce::MemoryBlock state;
    std::array<MacroLink::Value, brux::kNumMacros> links {}; // lastSent is not saved
};

class SlotEntryCodec
{
public:
    static constexpr const char* kType = "SLOT";

    // The entry of a loaded slot, its properties in the order above.
    static juce::ValueTree write (const SlotEntry& entry);

    struct Place
    {
        int lane = 0;
        bool isEffect = false;
    };
    // Where an entry belongs: nothing unless "lane" is 0..5 and "fx" 0 or 1,
    // each written as plain digits.
    static std::optional<Place> readPlace (const juce::ValueTree& entry);

    struct Reading
    {
        // The slot to load, or nothing when the entry cannot name a plug-in
        // or carries a damaged state.
        std::optional<SlotEntry> entry;
        // Why there is no slot to load (descriptionUnreadable, stateDamaged),
        // or a link that was dropped from a slot still worth loading
        // (linkUnreadable); none when all was read. Without the slot it
        // belongs to: that is the caller's to add.
        brux::Outcome problem;
    };
    // The rest of an entry whose place was read.
    static Reading read (const juce::ValueTree& entry, Place place);

    // One link as it is written, and read strictly back.
    static juce::String linkText (const MacroLink::Value& link);
    static std::optional<MacroLink::Value> parseLink (const juce::String& text);

    // A plug-in state's text, read strictly: the byte count, a dot, then
    // exactly as many base64 characters as that count needs.
    static std::optional<juce::MemoryBlock> decodeState (const juce::String& text);
};
