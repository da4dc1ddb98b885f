// The song as a standard MIDI file: a second instrument core replays the
// composer from bar 0 with the current settings (so stutter repeats and
// transpositions of the lanes are in the file), one MIDI track per
// instrument track, channels and notes as the live MIDI output sends them.

#include "conductor/midi/MidiExport.h"
#include "core/plugin/BruxProcessor.h"

#include <memory>

namespace
{
struct ExportTap
{
    double qnPerSample = 0.0;
    brux::MidiOutput::Layout layout = brux::MidiOutput::Layout::onePerTrack;
    std::vector<brux::ExportNote> notes;

    static void take (void* context, int64_t sample, const brux::Event& e)
    {
        auto& self = *static_cast<ExportTap*> (context);
        // Blocks are one sub-block long, so the block starts e.offset before.
        const double blockQn = static_cast<double> (sample - e.offset) * self.qnPerSample;
        int channel = 1;
        int chord[4] {};
        const int numNotes = brux::MidiOutput::notesFor (e, self.layout, channel, chord);
        for (int k = 0; k < numNotes; ++k)
            self.notes.push_back ({ blockQn + e.offset * self.qnPerSample, e.lane, chord[k], e.velocity,
                                    e.length * self.qnPerSample, channel });
    }
};
} // namespace

std::optional<std::vector<uint8_t>> BruxProcessor::exportMidi (int bars, double bpm) const
{
    if (bars < 1 || bars > 65536)
        return std::nullopt;
    bpm = brux::TransportFollower::clampBpm (bpm);
    constexpr double rate = 48000.0;
    constexpr int block = brux::kMaxSubBlock;

    brux::InstrumentSettings settings = brux::readInstrumentSettings (parameterValues());
    settings.conductor = buildSettings();

    auto exporter = std::make_unique<brux::InstrumentCore>();
    exporter->prepare (rate);
    exporter->pins().restore (copyPins());
    exporter->holdRoot (getRootNote(), settings.keyChoice);

    ExportTap tap;
    tap.qnPerSample = bpm / 60.0 / rate;
    tap.layout = settings.midiLayout;
    exporter->setEventTap (ExportTap::take, &tap);

    const auto total = static_cast<int64_t> (std::ceil (bars * 4.0 / tap.qnPerSample));
    for (int64_t pos = 0; pos < total; pos += block)
    {
        brux::InstrumentCore::Block b;
        b.numSamples = static_cast<int> (std::min<int64_t> (block, total - pos));
        b.transport = { true, static_cast<double> (pos) * tap.qnPerSample, bpm };
        exporter->beginBlock (settings);
        exporter->render (b);
    }
    return brux::writeMidiExport (tap.notes, bpm, bars);
}
