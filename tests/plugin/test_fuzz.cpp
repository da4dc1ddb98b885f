// Mutated saved states and MIDI files against the restore and the learner:
// no crash, no hang, nothing half-restored. A bounded, deterministic
// mutation loop, so every run checks the same cases; the sanitizer build
// runs it under AddressSanitizer and UndefinedBehaviorSanitizer.

#include "tests/support/ProcessorRig.h"
#include "common/Random.h"

#include <gtest/gtest.h>

using brux::test::ProcessorRig;
using brux::test::rackOf;
using brux::test::ScriptedPlayHead;

namespace
{
// Byte-level damage of the kinds real files suffer.
std::vector<uint8_t> mutate (const std::vector<uint8_t>& in, brux::Rng& rng)
{
    std::vector<uint8_t> out = in;
    const int edits = 1 + static_cast<int> (rng.below (4));
    for (int e = 0; e < edits && ! out.empty(); ++e)
    {
        const size_t at = rng.below (static_cast<uint32_t> (out.size()));
        switch (rng.below (7))
        {
            case 0: out[at] ^= static_cast<uint8_t> (1u << rng.below (8)); break; // bit flip
            case 1: out[at] = static_cast<uint8_t> (rng.below (256)); break;      // random byte
            case 2: out.resize (at); break;                                       // truncation
            case 3: out.insert (out.begin() + (long) at, static_cast<uint8_t> (rng.below (256))); break;
            case 4: out.erase (out.begin() + (long) at); break;
            case 5: // duplicate a run
            {
                const size_t len = std::min<size_t> (out.size() - at, 1 + rng.below (64));
                std::vector<uint8_t> run (out.begin() + (long) at, out.begin() + (long) (at + len));
                out.insert (out.begin() + (long) at, run.begin(), run.end());
                break;
            }
            default: // a digit in the XML text becomes another
                if (out[at] >= '0' && out[at] <= '9')
                    out[at] = static_cast<uint8_t> ('0' + rng.below (10));
                break;
        }
    }
    return out;
}

std::vector<uint8_t> bytesOf (const juce::MemoryBlock& b)
{
    const auto* d = static_cast<const uint8_t*> (b.getData());
    return { d, d + b.getSize() };
}

// The XML text inside a state block, mutated, then wrapped again, so the
// mutations reach the parser rather than only the wrapper's header.
juce::MemoryBlock rewrapped (const std::vector<uint8_t>& text)
{
    juce::MemoryBlock block;
    const uint32_t magic = 0x21324356, size = static_cast<uint32_t> (text.size());
    block.append (&magic, 4);
    block.append (&size, 4);
    block.append (text.data(), text.size());
    return block;
}
} // namespace

TEST (Fuzz, MutatedStatesNeverBreakTheInstrument)
{
    ProcessorRig source;
    source.proc.setParam ("seed", 321.0f);
    source.proc.setSoundChoice (brux::Bas, "brux:3:33");
    source.proc.setSoundChoice (brux::Hat, "H04_Ride");
    for (double bar : { 2.5, 5.5 })
    {
        source.head.next = ScriptedPlayHead::playingAt (bar * 4.0, 126.0);
        source.run (64);
        source.proc.requestPin();
        source.run (64);
    }
    const auto song = source.proc.exportMidi (4, 126.0);
    ASSERT_TRUE (song.has_value());
    source.proc.learnStyleFromData ({ { "loop.mid", juce::MemoryBlock (song->data(), song->size()) } });
    juce::MemoryBlock valid;
    source.proc.getStateInformation (valid);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (valid.getData(), (int) valid.getSize());
    ASSERT_NE (xml, nullptr);
    const auto text = xml->toString().toStdString();
    const std::vector<uint8_t> textBytes (text.begin(), text.end());
    const auto blockBytes = bytesOf (valid);

    ProcessorRig target;
    rackOf (target.proc).resetOutputStats();
    brux::Rng rng (brux::hashOf (2024, 12, 12));
    int readable = 0;
    for (int i = 0; i < 1500; ++i)
    {
        const juce::MemoryBlock damaged = i % 3 == 0 ? [&] {
            const auto b = mutate (blockBytes, rng);
            return juce::MemoryBlock (b.data(), b.size());
        }()
                                                     : rewrapped (mutate (textBytes, rng));
        target.proc.setStateInformation (damaged.getData(), (int) damaged.getSize());
        readable += juce::AudioProcessor::getXmlFromBinary (damaged.getData(), (int) damaged.getSize()) != nullptr;

        // The instrument still plays and still saves a readable state.
        target.head.next = ScriptedPlayHead::playingAt (i * 0.25, 126.0);
        target.run (128);
        // Whatever was restored, the mix reaching the output stage is sound:
        // the stage would silence a non-finite sample before anyone saw it.
        ASSERT_EQ (rackOf (target.proc).outputStats().nonFinite, 0) << "after mutation " << i;
        if (i % 100 == 0)
        {
            juce::MemoryBlock again;
            target.proc.getStateInformation (again);
            ASSERT_NE (juce::AudioProcessor::getXmlFromBinary (again.getData(), (int) again.getSize()), nullptr);
        }
    }
    // Restored values are held to the parameters' ranges, so no state may
    // drive the mix past what every setting at its extreme does (see the
    // ten-minute renders); these states reach about 2.5.
    EXPECT_LE (rackOf (target.proc).outputStats().peakIn, 6.0f);
    EXPECT_GT (readable, 200); // many mutations still reach the restore's own checks
}

TEST (Fuzz, MutatedMidiFilesNeverBreakTheLearner)
{
    BruxProcessor p;
    p.setParam ("stil", 9.0f);
    const auto song = p.exportMidi (2, 126.0);
    ASSERT_TRUE (song.has_value());
    brux::Rng rng (brux::hashOf (7, 7, 7));
    int learned = 0;
    for (int i = 0; i < 1500; ++i)
    {
        const auto a = mutate (*song, rng), b = mutate (*song, rng);
        const auto status = p.learnStyleFromData ({ { "a.mid", juce::MemoryBlock (a.data(), a.size()) },
                                                    { "b.mid", juce::MemoryBlock (b.data(), b.size()) } });
        ASSERT_TRUE (status.isNotEmpty());
        learned += status.startsWith (juce::String::fromUTF8 ("LÄRD (MIDI)")) ? 1 : 0;
    }
    EXPECT_GT (learned, 100);
}
