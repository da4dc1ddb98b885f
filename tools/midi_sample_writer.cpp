// Writes a small known song through the MIDI export, so that other programs'
// MIDI readers can be pointed at real output (see tests/tools/check_midi_peers.sh).
//
//   midi_sample_writer <file.mid>
//
// The song: 4 bars at 126 BPM (476190 microseconds per quarter note).
//   KICK  every quarter, GM channel 10                    16 notes
//   HAT   open hat on each off-beat eighth, closed hat on
//         the sixteenth after it, swung                    32 notes
//   BAS   every half note                                  8 notes
//   STAB  a four-note chord on each bar's last eighth,
//         the last one cut at the end of bar 4            16 notes
//   PERC  one note before the start, one after the end:
//         both left out                                    0 notes
// 72 notes in all.

#include "conductor/midi/MidiExport.h"

#include <cstdio>
#include <vector>

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s <file.mid>\n", argv[0]);
        return 2;
    }

    using brux::ExportNote;
    constexpr int kBars = 4;
    constexpr double kSwingDelay = 0.3 * 0.25; // in sixteenths
    std::vector<ExportNote> notes;
    for (int beat = 0; beat < kBars * 4; ++beat)
    {
        const double q = beat;
        notes.push_back ({ q, brux::Kick, 36, 1.0f, 0.25, 10 });
        notes.push_back ({ q + 0.5, brux::Hat, 46, 0.8f, 0.25, 10 });
        notes.push_back ({ q + 0.75 + kSwingDelay / 4.0, brux::Hat, 42, 0.6f, 0.075, 10 });
        if (beat % 2 == 0)
            notes.push_back ({ q, brux::Bas, 43, 0.9f, 0.2, 1 });
        if (beat % 4 == 3)
            for (int k : { 0, 3, 7, 10 })
                notes.push_back ({ q + 0.5, brux::Stab, 55 + k, 0.7f, 1.0, 2 });
    }
    notes.push_back ({ -1.0, brux::Perc, 75, 1.0f, 0.25, 10 });
    notes.push_back ({ kBars * 4.0, brux::Perc, 75, 1.0f, 0.25, 10 });

    const auto bytes = brux::writeMidiExport (notes, 126.0, kBars);
    if (! bytes)
    {
        std::fprintf (stderr, "the export refused the song\n");
        return 1;
    }
    std::FILE* f = std::fopen (argv[1], "wb");
    if (f == nullptr)
    {
        std::perror (argv[1]);
        return 1;
    }
    const bool ok = std::fwrite (bytes->data(), 1, bytes->size(), f) == bytes->size();
    return (std::fclose (f) == 0 && ok) ? 0 : 1;
}
