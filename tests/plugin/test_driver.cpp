/*
 * Tests the host-facing side of the processor: MIDI note-ons set the root, host tempo is clamped
 * or replaced by the tempo parameter, the transport follows or continues without host positions,
 * and the stand-alone wrapper drives it from "spela". Most tests set rig.head.next to script the
 * next block's play-head position, call rig.run with a block size, then read the UI snapshot or
 * core state. Bus layout, fixed answers and sample-rate fallback are checked on a bare
 * BruxProcessor.
 */
#include "tests/support/ProcessorRig.h"

#include <gtest/gtest.h>

using brux::test::ProcessorRig;
using brux::test::rackOf;
using brux::test::ScriptedPlayHead;
using PositionInfo = juce::AudioPlayHead::PositionInfo;

namespace
{
// Builds a raw three-byte note-on: status 0x90 ORed with the zero-based channel, so channels 1 to
// 16 become 0x90 to 0x9F; velocity 0 is allowed so a note-off in note-on form can be sent.
void addNoteOn (juce::MidiBuffer& midi, int channel, int note, int velocity, int sample = 0)
{
    const juce::uint8 bytes[3] { static_cast<juce::uint8> (0x90 | (channel - 1)), static_cast<juce::uint8> (note),
                                 static_cast<juce::uint8> (velocity) };
    midi.addEvent (bytes, 3, sample);
}

// True only if every sample of every channel is exactly 0.0f; a buffer with no samples also
// passes.
bool allZero (const juce::AudioBuffer<float>& b)
{
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        for (int i = 0; i < b.getNumSamples(); ++i)
            if (b.getSample (ch, i) != 0.0f)
                return false;
    return true;
}
} // namespace

TEST (Driver, MidiNoteOnSetsRootAndInputIsConsumed)
{
    ProcessorRig rig;
    rig.run (256);
    EXPECT_EQ (rig.proc.getRootNote(), 43); // default key G

    addNoteOn (rig.midi, 1, 62, 0); // velocity 0 is a note-off
    rig.run (256);
    EXPECT_EQ (rig.proc.getRootNote(), 43);
    // The processor empties the MIDI buffer even when the only event was ignored.
    EXPECT_TRUE (rig.midi.isEmpty());

    // Channel 9 and sample offset 17 still count, and the controller event at offset 3 does not
    // move the root.
    addNoteOn (rig.midi, 9, 61, 100, 17);
    rig.midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, 100), 3);
    rig.run (256);
    // Played notes map 24 semitones down: 61 gives 37, and below 62 gives 38 and 64 gives 40.
    EXPECT_EQ (rig.proc.getRootNote(), 37);
    EXPECT_TRUE (rig.midi.isEmpty());

    // The played key holds until the key choice moves; the choice then wins.
    rig.run (256);
    EXPECT_EQ (rig.proc.getRootNote(), 37);
    // The roots expected here fit 36 plus the "rot" value: 9 gives 45 and 7 gives 43.
    rig.set ("rot", 9.0f); // A
    rig.run (256);
    EXPECT_EQ (rig.proc.getRootNote(), 45);
    rig.set ("rot", 7.0f); // back to G
    rig.run (256);
    EXPECT_EQ (rig.proc.getRootNote(), 43);
}

TEST (Driver, LastNoteOnOfABlockWins)
{
    ProcessorRig rig;
    addNoteOn (rig.midi, 1, 62, 90, 0);
    // The later note-on in the block is the one that counts: 64 gives root 40.
    addNoteOn (rig.midi, 2, 64, 90, 100);
    rig.run (512);
    EXPECT_EQ (rig.proc.getRootNote(), 40);
}

TEST (Driver, TempoFromHostIsClampedAndMissingTempoUsesParameter)
{
    struct Case
    {
        std::optional<double> hostBpm;
        float param;
        double expected;
    };
    // A host tempo is clamped to 20 to 400 BPM and beats the parameter; only a missing host tempo
    // falls back to "tempo".
    const Case cases[] { { 500.0, 126.0f, 400.0 },
                         { 5.0, 126.0f, 20.0 },
                         { 133.0, 90.0f, 133.0 },
                         { std::nullopt, 90.0f, 90.0 },
                         { std::nullopt, 126.0f, 126.0 } };
    for (const auto& c : cases)
    {
        // A fresh rig per case so no earlier host tempo is remembered.
        ProcessorRig rig;
        rig.set ("tempo", c.param);
        PositionInfo p;
        p.setPpqPosition (0.0);
        p.setIsPlaying (true);
        if (c.hostBpm)
            p.setBpm (*c.hostBpm);
        rig.head.next = p;
        rig.run (512);
        EXPECT_DOUBLE_EQ (rig.proc.getBpmNow(), c.expected);
    }
}

TEST (Driver, TempoPropagatesOnFirstBlockAndOnlyOnRealChanges)
{
    ProcessorRig rig;
    const int before = rig.proc.core().tempoPropagations();
    rig.head.next = ScriptedPlayHead::playingAt (0.0, 128.0);
    rig.run (512);
    EXPECT_EQ (rig.proc.core().tempoPropagations(), before + 1);
    EXPECT_NEAR (rig.proc.core().tempoDerived().beatSeconds, 60.0 / 128.0, 1e-12);

    // A change of 0.0005 BPM does not count as a new tempo; a full 1 BPM below does.
    rig.head.next = ScriptedPlayHead::playingAt (1.0, 128.0005);
    rig.run (512);
    EXPECT_EQ (rig.proc.core().tempoPropagations(), before + 1);
    rig.head.next = ScriptedPlayHead::playingAt (2.0, 129.0);
    rig.run (512);
    EXPECT_EQ (rig.proc.core().tempoPropagations(), before + 2);

    // prepareToPlay forgets the last tempo, so the next block propagates again.
    rig.proc.prepareToPlay (48000.0, 512);
    rig.run (512);
    EXPECT_EQ (rig.proc.core().tempoPropagations(), before + 3);
}

TEST (Driver, TempoDerivedValuesAtTheLimits)
{
    struct Case
    {
        double bpm;
        double beat;
        double halfBeat;
    };
    for (const Case c :
         { Case { 126.0, 60.0 / 126.0, 30.0 / 126.0 }, Case { 30.0, 1.5, 0.75 }, Case { 350.0, 0.2, 0.1 } })
    {
        // Beat length is 60 / bpm and the pump coefficient decays by exp(-6.9) over half a beat of
        // samples; 30 BPM gives a 1.5 s beat and 350 BPM gives 0.2 s, the values for 40 and 300
        // BPM, so tempo here is held to that range.
        const auto d = brux::deriveTempo (c.bpm, 48000.0);
        EXPECT_DOUBLE_EQ (d.beatSeconds, c.beat);
        EXPECT_NEAR (d.pumpCoef, std::exp (-6.9 / (48000.0 * c.halfBeat)), 1e-15);
    }
    // At a sample rate of 1 half a beat is about 0.238 samples, yet the coefficient is exp(-6.9),
    // the value a denominator of one sample gives.
    EXPECT_DOUBLE_EQ (brux::deriveTempo (126.0, 1.0).pumpCoef, std::exp (-6.9));
}

TEST (Driver, BusLayouts)
{
    BruxProcessor proc;
    juce::AudioProcessor::BusesLayout stereo, mono, none, surround;
    stereo.outputBuses.add (juce::AudioChannelSet::stereo());
    mono.outputBuses.add (juce::AudioChannelSet::mono());
    surround.outputBuses.add (juce::AudioChannelSet::create5point1());
    // Only a single stereo output bus is accepted; mono, none and 5.1 are refused.
    EXPECT_TRUE (proc.isBusesLayoutSupported (stereo));
    EXPECT_FALSE (proc.isBusesLayoutSupported (mono));
    EXPECT_FALSE (proc.isBusesLayoutSupported (none));
    EXPECT_FALSE (proc.isBusesLayoutSupported (surround));
    // Input buses are not looked at.
    stereo.inputBuses.add (juce::AudioChannelSet::mono());
    EXPECT_TRUE (proc.isBusesLayoutSupported (stereo));

    EXPECT_EQ (proc.getBusCount (false), 1);
    EXPECT_EQ (proc.getBusCount (true), 0);
    EXPECT_EQ (proc.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (proc.getMainBusNumOutputChannels(), 2);
}

TEST (Driver, IdentityAndFixedAnswers)
{
    BruxProcessor proc;
    EXPECT_EQ (proc.getName(), "BRUX");
    EXPECT_TRUE (proc.acceptsMidi());
    EXPECT_TRUE (proc.producesMidi());
    EXPECT_FALSE (proc.isMidiEffect());
    EXPECT_TRUE (proc.hasEditor());
    // The tail length is reported as infinite.
    EXPECT_TRUE (std::isinf (proc.getTailLengthSeconds()));
    EXPECT_EQ (proc.getNumPrograms(), 1);
    EXPECT_EQ (proc.getCurrentProgram(), 0);
    EXPECT_TRUE (proc.getProgramName (0).isEmpty());
}

TEST (Driver, NonPositiveSampleRateFallsBack)
{
    // Zero, negative and NaN rates all fall back to 44100 Hz.
    for (double bad : { 0.0, -48000.0, std::numeric_limits<double>::quiet_NaN() })
    {
        BruxProcessor proc;
        proc.prepareToPlay (bad, 512);
        EXPECT_DOUBLE_EQ (proc.core().sampleRate(), 44100.0);
    }
}

TEST (Driver, StoppedOutputIsExactSilenceForAnyBlockSize)
{
    ProcessorRig rig;
    // Sizes around 512, odd sizes and a large block, all with a stopped transport.
    for (int n : { 1, 37, 512, 513, 1300, 4096 })
    {
        rig.head.next = ScriptedPlayHead::playingAt (0.0, 126.0, false);
        rig.buffer.setSize (2, n, false, false, true);
        // Filling with 0.5 first means a stopped block that left the buffer untouched would fail
        // the silence check.
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (rig.buffer.getWritePointer (ch), 0.5f, n);
        rig.proc.processBlock (rig.buffer, rig.midi);
        EXPECT_TRUE (allZero (rig.buffer)) << n;
    }
    juce::AudioBuffer<float> empty (2, 0);
    // A zero-length buffer is still accepted.
    rig.proc.processBlock (empty, rig.midi); // n = 0 does nothing
}

// The output stage hides faults (non-finite samples become silence, any
// level is clipped), so the check is on the mix handed to it.
TEST (Driver, PlayingFillsBothChannelsFromAFiniteMixWithinTheClipper)
{
    ProcessorRig rig;
    // Output statistics count from here, so only the 200 blocks below are measured.
    rackOf (rig.proc).resetOutputStats();
    double ppq = 0.0;
    float peak[2] {};
    for (int i = 0; i < 200; ++i)
    {
        rig.head.next = ScriptedPlayHead::playingAt (ppq, 126.0);
        rig.run (1300);
        ASSERT_EQ (rackOf (rig.proc).outputStats().nonFinite, 0) << "block " << i;
        for (int ch = 0; ch < 2; ++ch)
            peak[ch] = std::max (peak[ch], rig.buffer.getMagnitude (ch, 0, 1300));
        // 1300 samples at 48 kHz and 126 BPM advance the ppq by 1300 / 48000 * 2.1 = 0.056875.
        ppq += 1300.0 / 48000.0 * 126.0 / 60.0;
    }
    // The default settings hand the output stage a mix of at most 0.92; past
    // 1.5 the clipper would be flattening the default sound.
    EXPECT_LE (rackOf (rig.proc).outputStats().peakIn, 1.5f);
    // Each channel must peak above 0.05, so both are written.
    for (float p : peak)
        EXPECT_GT (p, 0.05f);
}

TEST (Driver, SnapshotPositionAtTheEndOfTheBlock)
{
    ProcessorRig rig;
    // 120 BPM at 48 kHz: one sixteenth is 6000 samples.
    rig.head.next = ScriptedPlayHead::playingAt (2.0, 120.0);
    rig.run (1300);
    const auto& s = rig.proc.getUiSnapshot();
    EXPECT_TRUE (s.playing);
    EXPECT_EQ (s.position16, 8); // 8 + 1300/6000 floors to 8
    // 1300 / 24000 is the ppq of 1300 samples, since a quarter note at 120 BPM is 24000 samples.
    rig.head.next = ScriptedPlayHead::playingAt (2.0 + 1300.0 / 24000.0, 120.0);
    rig.run (4096);
    EXPECT_EQ (rig.proc.getUiSnapshot().position16,
               static_cast<int64_t> (std::floor (8.0 + (1300.0 + 4096.0) / 6000.0)));
    EXPECT_EQ (s.songId, 126 * 64 + 0);
    EXPECT_EQ (s.displayRoot, 43);
}

TEST (Driver, StandaloneUsesSpelaAndRestartsFromZero)
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
    {
        ProcessorRig rig;
        // The wrapper type for new processors is global JUCE state, so it is put back as soon as
        // this rig exists.
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        ASSERT_EQ (rig.proc.wrapperType, juce::AudioProcessor::wrapperType_Standalone);
        rig.head.next = ScriptedPlayHead::playingAt (100.0, 200.0); // ignored in a stand-alone host
        rig.set ("tempo", 120.0f);
        rig.run (512);
        EXPECT_FALSE (rig.proc.getUiSnapshot().playing);
        EXPECT_DOUBLE_EQ (rig.proc.getBpmNow(), 120.0);

        rig.set ("spela", 1.0f);
        for (int i = 0; i < 12; ++i)
            rig.run (1000); // 12000 samples = 2 sixteenths at 120 BPM
        EXPECT_TRUE (rig.proc.getUiSnapshot().playing);
        EXPECT_EQ (rig.proc.getUiSnapshot().position16, 2);

        rig.set ("spela", 0.0f);
        rig.run (1000);
        EXPECT_FALSE (rig.proc.getUiSnapshot().playing);
        EXPECT_EQ (rig.proc.getUiSnapshot().position16, 2); // stopped: holds its place

        rig.set ("spela", 1.0f);
        rig.run (1000);
        // Starting again resets the position to 0 rather than resuming at 2.
        EXPECT_EQ (rig.proc.getUiSnapshot().position16, 0); // restarted from the beginning
    }
}

// Hosts that send a position only when the transport changes: the driver must
// keep rolling on the blocks in between, and stop when told.
TEST (Driver, TransportContinuesThroughBlocksWithoutPosition)
{
    ProcessorRig rig;
    rig.head.next = ScriptedPlayHead::playingAt (0.0, 120.0);
    // One block with a position, then three without; 4 × 3000 = 12000 samples is two sixteenths at
    // 120 BPM.
    rig.run (3000);
    rig.head.next.reset();
    for (int i = 0; i < 3; ++i)
        rig.run (3000);
    auto s = rig.proc.getUiSnapshot();
    EXPECT_TRUE (s.playing);
    EXPECT_EQ (s.position16, 2); // 12000 samples at 120 BPM / 48 kHz

    // Time in samples without a beat position: derive quarter notes.
    PositionInfo p;
    // With no ppq the position comes from samples: 48000 samples is 8 sixteenths, and this
    // 6000-sample block adds one, giving 9 at its end.
    p.setTimeInSamples (48000); // one second = 2 quarter notes = 8 sixteenths
    p.setBpm (120.0);
    p.setIsPlaying (true);
    rig.head.next = p;
    rig.run (6000);
    s = rig.proc.getUiSnapshot();
    EXPECT_TRUE (s.playing);
    EXPECT_EQ (s.position16, 9);
    rig.head.next.reset();
    // Another 6000 samples without a position add one sixteenth, giving 10.
    rig.run (6000);
    s = rig.proc.getUiSnapshot();
    EXPECT_EQ (s.position16, 10);
    EXPECT_DOUBLE_EQ (rig.proc.getBpmNow(), 120.0); // the host's last tempo, not the parameter

    // A position that says stopped stops, and silence from the host then stays stopped.
    rig.head.next = ScriptedPlayHead::playingAt (2.5, 120.0, false);
    rig.run (512);
    s = rig.proc.getUiSnapshot();
    EXPECT_FALSE (s.playing);
    rig.head.next.reset();
    rig.run (512);
    s = rig.proc.getUiSnapshot();
    EXPECT_FALSE (s.playing);

    // No play head at all: stopped.
    rig.proc.setPlayHead (nullptr);
    rig.run (512);
    s = rig.proc.getUiSnapshot();
    EXPECT_FALSE (s.playing);
}

TEST (Driver, FreshInstanceWithoutAnyPositionIsStopped)
{
    ProcessorRig rig;
    rig.run (512);
    EXPECT_FALSE (rig.proc.getUiSnapshot().playing);
    // An empty PositionInfo has no playing flag, so it counts as stopped.
    PositionInfo p; // a position with nothing in it
    rig.head.next = p;
    rig.run (512);
    EXPECT_FALSE (rig.proc.getUiSnapshot().playing);
}
