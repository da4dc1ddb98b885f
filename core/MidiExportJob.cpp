// The song as a standard MIDI file: the composer replayed from bar 0 with the
// current settings, through the sequencer and the modulation lanes (so
// stutter repeats and transpositions are in the file), one MIDI track per
// instrument track, channels and notes as the live MIDI output sends them.

#include "core/BruxProcessor.h"
#include "conductor/MidiExport.h"

#include <memory>

std::optional<std::vector<uint8_t>> BruxProcessor::exportMidi (int bars, double bpm) const
{
    if (bars < 1 || bars > 65536)
        return std::nullopt;
    bpm = brux::TransportFollower::clampBpm (bpm);
    constexpr double rate = 48000.0;
    constexpr int block = kSubBlock;

    // The pins as they stand, copied so the audio thread can go on using its own.
    const brux::PinList pinCopy = copyPins();
    brux::ConductorSettings s = buildSettings();
    s.pins = pinCopy.data();
    s.pinCount = pinCopy.size();

    std::array<brux::LaneSettings, brux::kNumBanor> laneRecords {};
    readLaneSettings (laneRecords);
    const float swing = parameters.getRawParameterValue ("svang")->load();
    const auto layout = parameters.getRawParameterValue ("kanaler")->load() > 0.5f
                            ? brux::MidiOutput::Layout::onePerTrack
                            : brux::MidiOutput::Layout::generalMidi;

    auto exportSequencer = std::make_unique<brux::Sequencer>();
    auto lanesForExport = std::make_unique<brux::Lanes>();
    lanesForExport->reset();
    std::array<brux::Event, brux::kMaxEvents> evs {};
    std::vector<brux::ExportNote> notes;

    const double qnPerSample = bpm / 60.0 / rate;
    const auto total = static_cast<int64_t> (std::ceil (bars * 4.0 / qnPerSample));
    for (int64_t pos = 0; pos < total; pos += block)
    {
        const int n = static_cast<int> (std::min<int64_t> (block, total - pos));
        const double qn = static_cast<double> (pos) * qnPerSample;
        int count = exportSequencer->run (qn, bpm, rate, n, s, rootNote, swing, evs.data());
        count = lanesForExport->process (laneRecords.data(), qn, bpm, rate, n, true, evs.data(), count);
        for (int i = 0; i < count; ++i)
        {
            const auto& e = evs[(size_t) i];
            int channel = 1;
            int chord[4] {};
            const int numNotes = brux::MidiOutput::notesFor (e, layout, channel, chord);
            for (int k = 0; k < numNotes; ++k)
                notes.push_back ({ qn + e.offset * qnPerSample, e.lane, chord[k], e.velocity,
                                   e.length * qnPerSample, channel });
        }
    }
    return brux::writeMidiExport (notes, bpm, bars);
}
