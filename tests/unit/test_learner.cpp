#include "conductor/compose/Conductor.h"
#include "conductor/learning/LearnedStyle.h"
#include "conductor/midi/MidiExport.h"
#include "conductor/midi/MidiFile.h"
#include "common/Names.h"
#include "conductor/learning/StyleLearner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace brux;

namespace
{
using Bytes = std::vector<uint8_t>;

// Plays a style's main patterns for `bars` bars the way the sequencer turns
// steps into notes: micro delays, swing on odd sixteenths of every track but
// KICK, the energy scaling of HAT and PERC velocities, the note and gate
// length of each track (root 43, no key drift), STAB as its four-note chord.
std::vector<ExportNote> playStyle (const Style& style, float totalSwing, int bars, float energy = 0.7f)
{
    LaneGenome lanes[kNumTracks];
    for (int t = 0; t < kNumTracks; ++t)
        parsePattern (style.pat[t], lanes[t]);
    std::vector<ExportNote> notes;
    for (int s = 0; s < bars * 16; ++s)
        for (int t = 0; t < kNumTracks; ++t)
        {
            const Step& st = lanes[t].steps[s % lanes[t].length];
            if (! st.on)
                continue;
            double x = st.micro;
            if (t != Kick && (s & 1) != 0)
                x += totalSwing < 1.0f ? totalSwing * 0.25 : 0.25;
            float v = st.velocity / 127.0f;
            if (t == Hat)
                v *= 0.75f + 0.35f * energy;
            if (t == Perc)
                v *= 0.6f + 0.4f * energy;
            v = std::clamp (v, 0.05f, 1.0f);
            int note = 36;
            double length16 = 1.0;
            switch (t)
            {
                case Kick:
                    note = 36;
                    length16 = 1.0;
                    break;
                case Hat:
                    note = st.open ? 46 : 42;
                    length16 = st.open ? 1.0 : 0.3;
                    break;
                case Click:
                    note = 37;
                    length16 = 0.25;
                    break;
                case Perc:
                    note = std::max (40, st.interval < 36 ? 75 + st.interval : 110);
                    length16 = 0.25;
                    break;
                case Bas:
                    note = std::clamp (st.interval + 43, 24, 72);
                    length16 = 0.8;
                    break;
                default:
                    note = 55;
                    length16 = 1.0;
                    break;
            }
            const double position = (s + x) / 4.0;
            if (t == Stab)
            {
                for (int k : { 0, 3, 7, 10 })
                    notes.push_back ({ position, t, note + k, v, length16 / 4.0, t + 1 });
            }
            else
            {
                notes.push_back ({ position, t, note, v, length16 / 4.0, t + 1 });
            }
        }
    return notes;
}

Bytes exportOf (const std::vector<ExportNote>& notes, int bpm, int bars)
{
    return writeMidiExport (notes, bpm, bars).value();
}

// The same notes as another program might save them: format 0, one unnamed
// track, drums on channel 10 with General MIDI notes (PERC as claves, without
// pitch), bass on channel 1, chords on channel 2, at any resolution. A
// division with the top bit set is SMPTE: 25 frames of 40 ticks.
Bytes foreignFileOf (const std::vector<ExportNote>& notes, double bpm, uint16_t division = 480)
{
    const bool smpte = (division & 0x8000) != 0;
    const double ticksPerQuarter = smpte ? 1000.0 * 60.0 / bpm : division;
    struct Timed
    {
        int64_t tick;
        int kind;
        MidiEvent e;
    };
    std::vector<Timed> timed;
    for (const auto& n : notes)
    {
        int channel = 9;
        int note = n.note;
        if (n.track == Perc)
            note = 75;
        if (n.track == Bas)
            channel = 0;
        if (n.track == Stab)
            channel = 1;
        const int64_t on = std::llround (n.position * ticksPerQuarter);
        const int64_t off = std::max<int64_t> (on + 1, std::llround ((n.position + n.length) * ticksPerQuarter));
        const int velocity = std::clamp (static_cast<int> (std::lround (n.velocity * 127)), 1, 127);
        timed.push_back ({ on, 1, MidiEvent::channelMessage (on, 0x90 | channel, note, velocity) });
        timed.push_back ({ off, 0, MidiEvent::channelMessage (off, 0x90 | channel, note, 0) });
    }
    std::stable_sort (timed.begin(), timed.end(),
                      [] (const Timed& a, const Timed& b)
                      { return a.tick != b.tick ? a.tick < b.tick : a.kind < b.kind; });
    MidiFile f;
    f.format = 0;
    f.division = division;
    MidiTrack t;
    const uint32_t us = static_cast<uint32_t> (std::lround (60'000'000.0 / bpm));
    t.events.push_back (MidiEvent::meta (
        0, meta::tempo,
        { static_cast<char> (us >> 16), static_cast<char> ((us >> 8) & 0xFF), static_cast<char> (us & 0xFF) }));
    for (auto& x : timed)
        t.events.push_back (std::move (x.e));
    f.tracks.push_back (std::move (t));
    return writeMidiFile (f).value();
}

LearnResult learnOne (const Bytes& bytes, const char* name = "loop.mid", LearnOptions options = {})
{
    const MidiLoopFile file { name, bytes };
    return learnStyle (std::span (&file, 1), options);
}

// Letters of a pattern played over n sixteenths ('.' for a rest).
std::string unrolled (const std::string& pattern, int n)
{
    LaneGenome g;
    parsePattern (pattern.c_str(), g);
    std::string out;
    for (int s = 0; s < n; ++s)
        out += g.steps[s % g.length].on ? pattern[static_cast<size_t> (s % g.length)] : '.';
    return out;
}

// Jaccard index of the sounding sixteenths: shared hits over hits in either.
double jaccard (const std::string& a, const std::string& b)
{
    int both = 0, either = 0;
    for (size_t i = 0; i < a.size(); ++i)
    {
        both += (a[i] != '.' && b[i] != '.') ? 1 : 0;
        either += (a[i] != '.' || b[i] != '.') ? 1 : 0;
    }
    return either == 0 ? 1.0 : static_cast<double> (both) / either;
}
} // namespace

// ---------------------------------------------------------------------------

TEST (LearnerRoundTrip, BuiltInStylesComeBackFromOwnAndForeignFiles)
{
    constexpr int kBars = 4;
    for (int index = 0; index < kNumStyles; ++index)
    {
        const Style& style = kStyles[index];
        const float total = 0.15f + style.swing; // the player's default swing plus the style's
        const auto notes = playStyle (style, total, kBars);
        for (const bool own : { true, false })
        {
            SCOPED_TRACE (std::string (style.name) + (own ? " (own export)" : " (format 0, GM channels)"));
            const auto r = learnOne (own ? exportOf (notes, style.bpm, kBars) : foreignFileOf (notes, style.bpm));
            ASSERT_TRUE (r.style.has_value()) << r.status;
            const LearnedStyle& learned = *r.style;

            for (int t = 0; t < kNumTracks; ++t)
            {
                const std::string want = unrolled (style.pat[t], kBars * 16);
                const std::string got = unrolled (learned.pattern (t), kBars * 16);
                EXPECT_GE (jaccard (want, got), 0.9) << laneName (t) << "\n want " << want << "\n got  " << got;
                // From our own files the letters come back too (foreign files
                // carry no PERC pitch).
                if (own)
                    EXPECT_EQ (got, want) << laneName (t);
            }
            // Half a tick (a 960th or 480th of a quarter) is 0.008 or 0.017 in
            // swing units, and the learned swing is rounded to 0.01.
            EXPECT_NEAR (learned.style().swing, style.swing, own ? 0.015 : 0.025);
            EXPECT_EQ (learned.style().bpm, style.bpm);
        }
    }
}

TEST (LearnerRoundTrip, SameLoopAtAnyResolutionOrTimingGivesTheSamePatterns)
{
    const Style& style = kStyles[3];
    const auto notes = playStyle (style, 0.35f, 2);
    const auto reference = learnOne (foreignFileOf (notes, 120.0, 960));
    ASSERT_TRUE (reference.style.has_value());
    for (const uint16_t division : { uint16_t { 96 }, uint16_t { 480 }, uint16_t { 1000 }, uint16_t { 0xE728 } })
    {
        SCOPED_TRACE (division);
        const auto r = learnOne (foreignFileOf (notes, 120.0, division));
        ASSERT_TRUE (r.style.has_value());
        for (int t = 0; t < kNumTracks; ++t)
            EXPECT_EQ (r.style->pattern (t), reference.style->pattern (t)) << laneName (t);
        // A coarse grid rounds the swing delay to whole ticks (at 96 per
        // quarter a tick is 0.04 of a sixteenth).
        EXPECT_NEAR (r.style->style().swing, reference.style->style().swing, 0.05);
    }

    // Two files of two bars learn what one file of four bars does.
    const auto whole = learnOne (exportOf (playStyle (style, 0.35f, 4), 132, 4));
    const Bytes half = exportOf (notes, 132, 2);
    const MidiLoopFile two[] { { "/home/u/loops/first.mid", half }, { "second.MIDI", half } };
    const auto r = learnStyle (two);
    ASSERT_TRUE (r.style.has_value() && whole.style.has_value());
    for (int t = 0; t < kNumTracks; ++t)
        EXPECT_EQ (r.style->pattern (t), whole.style->pattern (t)) << laneName (t);
    EXPECT_EQ (r.filesRead, 2);
    EXPECT_EQ (r.style->name(), "FIRST +1");
    EXPECT_EQ (r.style->origin(), "first.mid, second.MIDI");
    EXPECT_STREQ (r.style->style().description, "first.mid, second.MIDI");
}

TEST (LearnerRoundTrip, TheConductorComposesInTheLearnedStyle)
{
    const auto r = learnOne (exportOf (playStyle (kStyles[6], 0.65f, 4), 124, 4));
    ASSERT_TRUE (r.style.has_value());
    const LearnedStyle learned = *r.style; // a copy: the view must still be its own

    Conductor c;
    c.settings.style = kLearnedStyleIndex;
    c.settings.learnedStyle = &learned.style();
    c.settings.chaos = 1.0f;
    c.buildFirstArc();
    c.reset();
    for (int t = 0; t < kNumTracks; ++t)
    {
        LaneGenome want;
        parsePattern (learned.pattern (t).c_str(), want);
        EXPECT_EQ (c.baseLane (t).length, want.length) << laneName (t);
        for (int i = 0; i < want.length; ++i)
            EXPECT_EQ (c.baseLane (t).steps[i].on, want.steps[i].on) << laneName (t) << " step " << i;
    }
    // Style drift never leaves a learned style, however long it plays.
    for (int bar = 0; bar < 600; ++bar)
    {
        c.advance();
        ASSERT_EQ (c.state.style, kLearnedStyleIndex) << bar;
        for (int t = 0; t < kNumTracks; ++t)
            ASSERT_TRUE (c.state.lanes[t].length >= 3 && c.state.lanes[t].length <= 32);
    }
}

TEST (Learner, SwingAndMicroAreMeasuredInTheStyleUnits)
{
    Style plain = kStyles[0];
    plain.pat[1] = "xxxxxxxxxxxxxxxx";
    struct Case
    {
        float total;
        float baseSwing;
        float want;
    };
    const Case cases[] {
        { 0.0f, 0.15f, 0.0f }, // less swing than the player adds: none of its own
        { 0.45f, 0.15f, 0.3f }, { 0.65f, 0.15f, 0.5f },
        { 1.5f, 0.15f, 0.85f }, // the delay stops at a quarter sixteenth
        { 0.45f, 0.0f, 0.45f },
    };
    for (const auto& c : cases)
    {
        const auto r = learnOne (exportOf (playStyle (plain, c.total, 2), 126, 2), "s.mid", { c.baseSwing });
        ASSERT_TRUE (r.style.has_value());
        EXPECT_NEAR (r.style->style().swing, c.want, 0.011) << c.total << " over " << c.baseSwing;
        EXPECT_EQ (r.style->pattern (Hat), "xxxxxxxxxxxxxxxx");
        EXPECT_FLOAT_EQ (r.style->style().micro, 0.0f); // on the grid apart from swing
    }

    // A step that is always late is a laid-back letter, and micro covers it.
    Style late = plain;
    late.pat[2] = "..l...l...x...x.";
    const auto r = learnOne (exportOf (playStyle (late, 0.45f, 2), 126, 2));
    ASSERT_TRUE (r.style.has_value());
    EXPECT_EQ (r.style->pattern (Click), "..l...l...x...x.");
    EXPECT_NEAR (r.style->style().micro, 0.15f, 0.011);
}

TEST (Learner, NotesGoToTracksByNameChannelAndPitch)
{
    struct Note
    {
        int channel;
        int note;
    };
    struct Case
    {
        const char* what;
        const char* trackName;
        std::vector<Note> notes; // all played on step 4
        const char* atStep4;     // the letter each track, KICK..STAB, learns there
    };
    const std::vector<Case> cases {
        { "GM bass drum", "", { { 9, 36 } }, "x....." },
        { "GM acoustic bass drum", "", { { 9, 35 } }, "x....." },
        { "GM closed hat", "", { { 9, 42 } }, ".x...." },
        { "GM open hat", "", { { 9, 46 } }, ".O...." },
        { "GM ride", "", { { 9, 51 } }, ".x...." },
        { "GM shaker", "", { { 9, 82 } }, ".x...." },
        { "GM snare", "", { { 9, 38 } }, "..x..." },
        { "GM clap", "", { { 9, 39 } }, "..x..." },
        { "GM side stick", "", { { 9, 37 } }, "..x..." },
        { "GM claves", "", { { 9, 75 } }, "...x.." },
        { "GM low tom", "", { { 9, 45 } }, "...x.." },
        { "GM cowbell", "", { { 9, 56 } }, "...x.." },
        { "low single notes", "", { { 0, 40 } }, "....x." },
        { "high single notes", "", { { 0, 72 } }, ".....x" },
        { "low chord", "", { { 3, 45 }, { 3, 48 }, { 3, 52 } }, ".....x" },
        { "track named Kick on channel 1", "Kick", { { 0, 60 } }, "x....." },
        { "track named Hi-Hats", "Hi-Hats", { { 0, 46 } }, ".O...." },
        { "track named Bass Drum", "Bass Drum", { { 0, 30 } }, "x....." },
        { "track named Sub Bass on channel 10", "Sub Bass", { { 9, 36 } }, "....x." },
        { "track named Drums on channel 1", "Drums", { { 0, 39 } }, "..x..." },
        { "track named STAB", "stab", { { 4, 30 } }, ".....x" },
        // A name over several channels is the song's, not an instrument's.
        { "song named Bass Loop", "Bass Loop", { { 9, 36 }, { 9, 46 }, { 0, 40 } }, "xO..x." },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        MidiFile f;
        f.format = 1;
        f.division = 480;
        MidiTrack t;
        if (c.trackName[0] != '\0')
            t.events.push_back (MidiEvent::meta (0, meta::trackName, c.trackName));
        for (const auto& n : c.notes)
            t.events.push_back (MidiEvent::channelMessage (480, 0x90 | n.channel, n.note, 100));
        for (const auto& n : c.notes)
            t.events.push_back (MidiEvent::channelMessage (600, 0x80 | n.channel, n.note, 0));
        t.events.push_back (MidiEvent::meta (1920, meta::endOfTrack, {}));
        f.tracks.push_back (t);

        const auto r = learnOne (writeMidiFile (f).value());
        ASSERT_TRUE (r.style.has_value());
        for (int k = 0; k < kNumTracks; ++k)
        {
            std::string want (16, '.');
            want[4] = c.atStep4[k];
            EXPECT_EQ (r.style->pattern (k), want) << laneName (k);
        }
    }
}

TEST (Learner, PitchesBecomeIntervalLettersAndTheScale)
{
    // One bar of sixteenths around A (45): the root on every even step, and
    // on the odd ones an octave, a fifth, a minor third, a minor seventh, a
    // whole tone down, a fourth (as far from the third as from the fifth:
    // the nearer the root wins), an octave down (the root's letter) and the
    // root.
    const int notes[16] { 45, 57, 45, 52, 45, 48, 45, 55, 45, 43, 45, 50, 45, 33, 45, 45 };
    MidiFile f;
    f.division = 96;
    MidiTrack t;
    for (int i = 0; i < 16; ++i)
    {
        t.events.push_back (MidiEvent::channelMessage (i * 24, 0x90, notes[i], 100));
        t.events.push_back (MidiEvent::channelMessage (i * 24 + 20, 0x80, notes[i], 0));
    }
    f.tracks.push_back (t);
    const auto r = learnOne (writeMidiFile (f).value());
    ASSERT_TRUE (r.style.has_value());
    EXPECT_EQ (r.style->pattern (Bas), "xox5x3x7xbx3xxxx");
    // The root three times, then the intervals heard, most common first
    // (all once here: smaller first, up before down), eight entries in all.
    const int8_t want[8] { 0, 0, 0, -2, 3, 5, 7, 10 };
    EXPECT_EQ (std::memcmp (r.style->style().scale, want, 8), 0);

    // Without pitched parts the scale is a plain minor colour.
    Style drums = kStyles[11];
    drums.pat[5] = "................";
    const auto d = learnOne (exportOf (playStyle (drums, 0.15f, 1), 122, 1));
    ASSERT_TRUE (d.style.has_value());
    const int8_t fallback[8] { 0, 0, 0, 3, 7, 10, 12, -2 };
    EXPECT_EQ (std::memcmp (d.style->style().scale, fallback, 8), 0);
}

TEST (Learner, SlotsAndWeightsFollowWhatVaries)
{
    // Four bars: the hat plays every off-beat, plus an extra hit in bar 3 only.
    std::vector<ExportNote> notes;
    for (int bar = 0; bar < 4; ++bar)
    {
        for (int q = 0; q < 4; ++q)
        {
            notes.push_back ({ bar * 4.0 + q, Kick, 36, 0.8f, 0.25, 1 });
            notes.push_back ({ bar * 4.0 + q + 0.5, Hat, 42, 0.8f, 0.1, 2 });
        }
        if (bar == 2)
            notes.push_back ({ bar * 4.0 + 3.25, Hat, 42, 0.8f, 0.1, 2 });
        notes.push_back ({ bar * 4.0 + 1.0, Click, 37, 0.8f, 0.1, 3 });
    }
    const auto r = learnOne (exportOf (notes, 128, 4));
    ASSERT_TRUE (r.style.has_value());
    const LearnedStyle& s = *r.style;
    EXPECT_EQ (s.pattern (Hat), "..x...x...x...x.");
    EXPECT_EQ (s.slotPattern (Hat), "..x...x...x..xx."); // where the loops ever played
    EXPECT_EQ (s.pattern (Click), "....x...........");
    EXPECT_EQ (s.slotPattern (Click), "....x.x........."); // never varied: an eighth later too
    EXPECT_EQ (s.slotPattern (Kick), "");                  // the kick never gets extra hits
    EXPECT_EQ (s.slotPattern (Bas), "");                   // silent tracks neither
    EXPECT_EQ (s.pattern (Bas), "................");
    EXPECT_EQ (s.style().weights[Kick], 0.0f);
    EXPECT_EQ (s.style().weights[Bas], 0.0f);
    EXPECT_EQ (s.style().weights[Click], 1.0f);
    EXPECT_GT (s.style().weights[Hat], s.style().weights[Click]);
    EXPECT_EQ (s.style().bpm, 128);
}

TEST (Learner, NothingReadableGivesTheStatusText)
{
    MidiFile noNotes;
    noNotes.tracks.push_back ({ { MidiEvent::meta (0, meta::tempo, std::string ("\x07\xA1\x20", 3)) } });
    const Bytes noNoteFile = writeMidiFile (noNotes).value();
    const Bytes garbage { 'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 1, 2, 3, 4 };
    Bytes cut = exportOf (playStyle (kStyles[0], 0.2f, 1), 126, 1);
    cut.resize (12);

    const MidiLoopFile bad[] { { "a.mid", garbage }, { "b.mid", cut }, { "c.mid", noNoteFile }, { "d.mid", {} } };
    const auto r = learnStyle (bad);
    EXPECT_FALSE (r.style.has_value());
    EXPECT_EQ (r.status, "Kunde inte läsa någon MIDI-fil.");
    EXPECT_EQ (r.filesSkipped, 4);
    EXPECT_EQ (learnStyle ({}).status, "Kunde inte läsa någon MIDI-fil.");

    // One good file among bad ones is enough.
    const Bytes good = exportOf (playStyle (kStyles[0], 0.2f, 1), 126, 1);
    const MidiLoopFile mixed[] { { "a.mid", garbage }, { "loop.mid", good } };
    const auto m = learnStyle (mixed);
    ASSERT_TRUE (m.style.has_value());
    EXPECT_EQ (m.filesRead, 1);
    EXPECT_EQ (m.filesSkipped, 1);
    EXPECT_EQ (m.style->name(), "LOOP");
    EXPECT_EQ (m.style->origin(), "loop.mid");
}

// ---------------------------------------------------------------------------
// The record and its saved form

namespace
{
LearnedStyle sample()
{
    LearnedStyle s;
    s.setName ("GROOVE");
    s.setOrigin ("groove.mid, b.mid");
    const char* pats[] { "X...x...x...x...", "..O...O...O...O.", "....x.......x...",
                         "x.3x..5.7",        ".xo..xox.ox..xo.", "g.........." };
    for (int t = 0; t < kNumTracks; ++t)
    {
        s.setPattern (t, pats[t]);
        s.setSlotPattern (t, t == 0 ? "" : "..x.x.x.x.x.x.x.");
    }
    s.setBpm (131);
    s.setSwing (0.3f);
    s.setMicro (0.15f);
    const float w[] { 0.0f, 0.5f, 1.0f, 0.35f, 2.5f, 3.0f };
    for (int t = 0; t < kNumTracks; ++t)
        s.setWeight (t, w[t]);
    const int scale[] { 0, 0, 0, 3, 7, 10, 12, -2 };
    for (int i = 0; i < 8; ++i)
        s.setScale (i, scale[i]);
    return s;
}

void expectViewPointsInto (const LearnedStyle& s)
{
    EXPECT_EQ (s.style().name, s.name().c_str());
    EXPECT_EQ (s.style().description, s.origin().c_str());
    for (int t = 0; t < kNumTracks; ++t)
    {
        EXPECT_EQ (s.style().pat[t], s.pattern (t).c_str());
        EXPECT_EQ (s.style().slot[t], s.slotPattern (t).c_str());
    }
}
} // namespace

TEST (LearnerRecord, FreshRecordAndViewsThatSurviveCopiesAndMoves)
{
    const LearnedStyle fresh;
    EXPECT_EQ (fresh.name(), "LÄRD");
    EXPECT_STREQ (fresh.style().pat[0], "");
    EXPECT_EQ (fresh.style().bpm, 0);
    EXPECT_EQ (fresh.style().ops[0], 0.0f);
    expectViewPointsInto (fresh);

    auto original = std::make_unique<LearnedStyle> (sample());
    LearnedStyle copy (*original);
    LearnedStyle assigned;
    assigned = *original;
    LearnedStyle temporary (*original);
    LearnedStyle moved (std::move (temporary));
    LearnedStyle moveAssigned;
    moveAssigned = LearnedStyle (*original);
    const LearnedStyle reference = sample();
    original.reset(); // none of them may lean on the original's strings

    for (const LearnedStyle* s : { &copy, &assigned, &moved, &moveAssigned })
    {
        expectViewPointsInto (*s);
        EXPECT_TRUE (*s == reference);
        EXPECT_STREQ (s->style().pat[3], "x.3x..5.7");
        EXPECT_EQ (s->style().weights[3], 0.35f);
    }

    // Changing a copy re-points it and leaves the others alone.
    copy.setPattern (1, "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx");
    expectViewPointsInto (copy);
    EXPECT_EQ (copy.pattern (1).size(), 32u);
    EXPECT_STREQ (assigned.style().pat[1], "..O...O...O...O.");
}

TEST (LearnerRecord, PropertiesInSavedOrderAndFormat)
{
    const StyleProperties p = toProperties (sample());
    const StyleProperties want {
        { "name", "GROOVE" },
        { "origin", "groove.mid, b.mid" },
        { "pat0", "X...x...x...x..." },
        { "slot0", "" },
        { "pat1", "..O...O...O...O." },
        { "slot1", "..x.x.x.x.x.x.x." },
        { "pat2", "....x.......x..." },
        { "slot2", "..x.x.x.x.x.x.x." },
        { "pat3", "x.3x..5.7" },
        { "slot3", "..x.x.x.x.x.x.x." },
        { "pat4", ".xo..xox.ox..xo." },
        { "slot4", "..x.x.x.x.x.x.x." },
        { "pat5", "g.........." },
        { "slot5", "..x.x.x.x.x.x.x." },
        // The double that holds the float exactly, in its shortest text.
        { "swing", "0.30000001192092896" },
        { "micro", "0.15000000596046448" },
        { "bpm", "131" },
        { "weights", "0,0.5,1,0.35,2.5,3" },
        { "scale", "0,0,0,3,7,10,12,-2" },
    };
    EXPECT_EQ (p, want);

    std::vector<std::string> rejected;
    const LearnedStyle back = fromProperties (p, &rejected);
    EXPECT_TRUE (rejected.empty());
    EXPECT_TRUE (back == sample());
    expectViewPointsInto (back);
}

TEST (LearnerRecord, DamagedPropertiesKeepWhatCanBeRead)
{
    const LearnedStyle good = sample();
    struct Case
    {
        const char* key;
        const char* value;
    };
    const Case damaged[] {
        { "swing", "fast" },
        { "swing", "-0.1" },
        { "swing", "nan" },
        { "swing", "" },
        { "micro", "0.1x" },
        { "micro", "1e9" },
        { "bpm", "12.5" },
        { "bpm", "0" },
        { "bpm", "99999999999999999999" },
        { "weights", "1,2,3" },
        { "weights", "1,2,3,4,5,6,7" },
        { "weights", "1,2,,4,5,6" },
        { "weights", "1,2,3,4,5,inf" },
        { "weights", "1,2,3,4,5,-1" },
        { "scale", "0,0,0,3,7,10,12" },
        { "scale", "0,0,0,3,7,10,12,300" },
        { "scale", "0,0,0,3,7,10,12,x" },
    };
    for (const auto& d : damaged)
    {
        SCOPED_TRACE (std::string (d.key) + " = \"" + d.value + "\"");
        StyleProperties p = toProperties (good);
        for (auto& [k, v] : p)
            if (k == d.key)
                v = d.value;
        std::vector<std::string> rejected;
        const LearnedStyle back = fromProperties (p, &rejected);
        EXPECT_EQ (rejected, std::vector<std::string> { d.key });

        // The damaged field stays as in a fresh record, everything else is read.
        const LearnedStyle fresh;
        const StyleProperties got = toProperties (back);
        const StyleProperties freshForm = toProperties (fresh);
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ (got[i].second, got[i].first == d.key ? freshForm[i].second : p[i].second) << got[i].first;
    }

    // Unknown keys are ignored, missing ones keep the fresh values, texts are
    // cut to their limits at character boundaries.
    const std::string longName = "ÅÄÖ-" + std::string (60, 'x');
    const LearnedStyle partial = fromProperties ({ { "colour", "blue" },
                                                   { "pat9", "x" },
                                                   { "name", longName },
                                                   { "origin", std::string (200, 'o') + "\x01" },
                                                   { "pat2", std::string (40, 'x') } });
    EXPECT_EQ (partial.name(), longName.substr (0, 39));
    EXPECT_EQ (partial.origin(), std::string (159, 'o'));
    EXPECT_EQ (partial.pattern (2), std::string (32, 'x'));
    EXPECT_EQ (partial.pattern (1), "");
    EXPECT_EQ (partial.style().bpm, 0);

    EXPECT_EQ (cleanUtf8 ("ÅÄÖ", 5), "ÅÄ");               // two-byte letters are not split
    EXPECT_EQ (cleanUtf8 ("a\xC3(b\xFF\tc", 10), "a(bc"); // broken sequences and controls dropped
}
