// Learning a style from MIDI loops and handing it to the audio thread.

#include "core/BruxProcessor.h"
#include "conductor/StyleLearner.h"

#include <thread>

const brux::LearnedStyle* BruxProcessor::getLearnedStyle() const noexcept
{
    const int index = learnedIndex.load();
    return index >= 0 ? &learned[(size_t) index] : nullptr;
}

void BruxProcessor::publishLearnedStyle (brux::LearnedStyle style)
{
    // The spare record may still be read by an audio block that began before
    // the last publication; such a block ends within its own length, so wait
    // (briefly) until the audio thread has seen the current version.
    for (int i = 0; i < 200; ++i)
    {
        if (! inAudioBlock.load (std::memory_order_acquire)
            || learnedVersionSeen.load (std::memory_order_acquire) == learnedVersion.load())
            break;
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
    const int current = learnedIndex.load();
    const int spare = current == 0 ? 1 : 0;
    learned[(size_t) spare] = std::move (style);
    learnedIndex.store (spare, std::memory_order_release);
    learnedVersion.fetch_add (1, std::memory_order_acq_rel);
}

juce::String BruxProcessor::learnStyleFromData (const std::vector<std::pair<std::string, juce::MemoryBlock>>& files)
{
    std::vector<brux::MidiLoopFile> loops;
    loops.reserve (files.size());
    for (const auto& [name, data] : files)
        loops.push_back ({ name, std::span<const uint8_t> (static_cast<const uint8_t*> (data.getData()), data.getSize()) });

    brux::LearnOptions options;
    options.baseSwing = parameters.getRawParameterValue ("svang")->load();
    auto result = brux::learnStyle (loops, options);
    if (! result.style)
        return juce::String::fromUTF8 (result.status.empty() ? brux::kLearnNothingRead : result.status.c_str());

    publishLearnedStyle (std::move (*result.style));
    setParam ("stil", 17.0f); // "LÄRD (MIDI)"
    refreshSounds();
    return juce::String::fromUTF8 (result.status.c_str());
}

juce::String BruxProcessor::learnStyleFromFiles (const juce::Array<juce::File>& files)
{
    // MIDI loops are small; anything large is not one and is skipped unread.
    constexpr juce::int64 kMaxFileBytes = 2 * 1024 * 1024;
    std::vector<std::pair<std::string, juce::MemoryBlock>> data;
    for (const auto& f : files)
    {
        juce::MemoryBlock block;
        if (f.existsAsFile() && f.getSize() <= kMaxFileBytes)
            f.loadFileAsData (block);
        data.emplace_back (f.getFileName().toStdString(), std::move (block));
    }
    return learnStyleFromData (data);
}
