// The built-in sample library: names and order, root keys, decoding and its
// failure paths, and what the forged sounds measure like once embedded and
// decoded: tuning, DC, peaks, lengths, kick weight, hat lengths.

#include "sound/library/KitTable.h"
#include "sound/library/SampleLibrary.h"
#include "tests/support/Fft.h"

#include <FLAC/stream_encoder.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using brux::SampleData;
using brux::SampleLibrary;

// The library's names, category by category, in the order the catalogue lists them.
const std::map<std::string, std::vector<std::string>> kExpected {
    { "K", { "K01_909_Punch",        "K02_Deep_Long",          "K03_Distorted",      "K04_Minimal_Tight",
             "K05_Lofi_12bit",       "K06_Industrial_Crushed", "K07_Hard_Clipped",   "K08_Rumble_Combo",
             "K09_Sub_Boom_F",       "K10_Click_Thump",        "K11_Angvalt",        "K12_Rumble_Tunnel",
             "K13_Stampen",          "K14_Rost_Kick_F",        "K15_Hardgroove_909", "K16_Anghammare",
             "K17_Bunker_Long_F",    "K18_Tunga_Vals",         "K19_Tech_House",     "K20_Round_Deep_F",
             "K21_Tribal_Tom_Kick",  "K22_Grund_Techno_F",     "K23_Peak_Punch",     "K24_Berlin_Deep_F",
             "K25_Hardgroove_Tight", "K26_Rund_Minimal",       "K27_909_Classic",    "K28_Lang_Svans_F",
             "K29_Stad_Kick_F" } },
    { "H",
      { "H01_Closed",
        "H02_Closed_Short",
        "H03_Open",
        "H04_Ride",
        "H05_Closed_12bit",
        "H06_Industrial_6bit",
        "H07_Ride_Pitched_Verb",
        "H08_Open_Long_Metal",
        "H09_Hard_Closed_Dist",
        "H10_Open_Trash",
        "H11_Ride_Crunch",
        "H12_Hat_Tape_909",
        "H13_Hat_Shuffle_Fat",
        "H14_Hat_Closed_Crisp",
        "H15_Hat_Open_House",
        "H16_Ride_Tech",
        "H17_Closed_Clean",
        "H18_Closed_Tight",
        "H19_Open_Clean",
        "H20_Ride_Clean",
        "H21_Hat_Pedal",
        "H22_Shaker_Clean",
        "H23_Smideshat",
        "H24_Smide_Open" } },
    { "C",
      { "C01_Clap_909ish", "C02_Clap_Gated", "C03_Snare_Tight", "C04_Snare_Noise_Industrial", "C05_Rim",
        "C06_Clap_Layer_Verb", "C07_Clap_Smash", "C08_Clap_Warehouse", "C09_Snare_Rost", "C10_Clap_Stack_Hard",
        "C11_Clap_House", "C12_Snap", "C13_Clap_Tight_Room", "C14_Snare_Tech_House", "C15_Clap_Clean",
        "C16_Clap_Wide_Room", "C17_Snare_909_Clean", "C18_Snare_Fat", "C19_Rim_909" } },
    { "P",
      { "P01_Tom_Low",
        "P02_Tom_Mid",
        "P03_Tom_High",
        "P04_Metal_FM",
        "P05_Bell_FM",
        "P06_Wood",
        "P07_Woodblock_6bit",
        "P08_Shaker",
        "P09_Blip",
        "P10_Blip_Low",
        "P11_Conga_Low",
        "P12_Conga_High",
        "P13_Cowbell_Dark",
        "P14_Clave",
        "P15_Metal_Hit",
        "P16_Spring_Thud",
        "P17_Metal_Pipe",
        "P18_Anvil",
        "P19_Tom_Dist_Low",
        "P20_Hammer_Clank",
        "P21_Tom_Dist_Mid",
        "P22_Rim_Crack",
        "P23_Bongo_High",
        "P24_Bongo_Low",
        "P25_Conga_Slap",
        "P26_Conga_Open",
        "P27_Conga_Mute",
        "P28_Djembe_Bass",
        "P29_Djembe_Tone",
        "P30_Djembe_Slap",
        "P31_Timbale_High",
        "P32_Timbale_Low",
        "P33_Tambourine",
        "P34_Log_Drum_F",
        "P35_Log_Drum_Low_F",
        "P36_Cabasa",
        "P37_Guiro",
        "P38_Agogo_High",
        "P39_Agogo_Low",
        "P40_Shaker_Soft",
        "P41_Woodblock_Tribal",
        "P42_Talking_Drum",
        "P43_Tom_909_Low",
        "P44_Tom_909_Mid",
        "P45_Tom_909_High",
        "P46_Cowbell_808",
        "P47_Clave_Clean",
        "P48_Hammarknack" } },
    { "B", { "B01_Sub_Roll_F",   "B02_Offbeat_F",       "B03_Acid_Squelch_F",     "B04_Acid_Soft_F",
             "B05_Reese_Dist_F", "B06_FM_Bass_F",       "B07_Rumble_Tone_F",      "B08_Saw_Stab_Bass_F",
             "B09_Pluck_Bass_F", "B10_Square_Sub_F",    "B11_Rumble_Angvalt_138", "B12_Rumble_Breath_F",
             "B13_Growl_Bass_F", "B14_Dist_Saw_Bass_F", "B15_Grind_FM_Bass_F",    "B16_Hoover_Bass_F",
             "B17_Organ_Bass_F", "B18_Tech_Pluck_F",    "B19_Rubber_Bass_F",      "B20_Sub_Sine_F",
             "B21_Techno_Bas_F", "B22_Offbeat_Ren_F" } },
    { "S",
      { "S01_Dub_Fm7_Dry", "S02_Dub_Fm7_Echo", "S03_Dub_Bbm7_Echo", "S04_Organ_Fm", "S05_Rave_Stab_Fm",
        "S06_Crushed_Noise_Chord", "S07_Detroit_Strings_Fm", "S08_Minor_Ring_Fm", "S09_Fifths_Stab_F",
        "S10_Skew_Detuned_Fm", "S11_Rave_Stab_Dist_Fm", "S12_Industrial_Stab_Fm", "S13_Hoover_Stab_Fm",
        "S14_Dub_Stab_Dirty_Fm", "S15_Organ_Stab_House_Fm", "S16_Chord_Stab_Tech_Fm9", "S17_Marimba_F" } },
    { "L",
      { "L01_Hoover_F", "L02_Saw_Seq_F_130", "L03_FM_Pling_F", "L04_Bleep_High", "L05_Arp_Fm_130", "L06_Square_Lead_F",
        "L07_Metal_Pling_Detuned", "L08_Sync_Scream_F", "L09_Acid_Dist_F", "L10_Screech_F", "L11_Alarm" } },
    { "T",
      { "T01_Dark_Pad_Fm", "T02_Industrial_Noise", "T03_Steam", "T04_Subway_Hum", "T05_Metal_Drone_F", "T06_Tape_Hiss",
        "T07_Rumble_Bed_130", "T08_Drone_Dark_F", "T09_Wind_Tunnel", "T10_Machine_Room", "T11_Steamroller_138",
        "T12_Jungle_Night" } },
    { "V",
      { "V01_Ah_F", "V02_Oh_F", "V03_Vocoder_Ee_F", "V04_Formant_Chop", "V05_Robot_Vowels_130", "V06_Whisper",
        "V07_Hey_Shout", "V08_Chant_Oh_F" } },
    { "X",
      { "X01_Noise_Riser", "X02_Downlifter", "X03_Crash", "X04_Crash_Reverse", "X05_Zap_Down", "X06_Siren", "X07_Laser",
        "X08_Radio_Scrape", "X09_Glitch_Granular", "X10_Tape_Stop", "X11_Metal_Slam", "X12_Impact_Steel",
        "X13_Riser_Grind_138", "X14_Crash_Clean" } },
    { "F",
      { "F01_Stad_F", "F02_Stad_Ab", "F03_Stad_C", "F04_Stad_Lag_F", "F05_Hammare_Stal", "F06_Slagga_Tung",
        "F07_Platslag", "F08_Kedja", "F09_Fjader", "F10_Hardning", "F11_Blasbalg", "F12_Gjutklocka_F", "F13_Ror_Stort",
        "F14_Rorslag_Kort", "F15_Skrot", "F16_Gnista" } },
};

// Turns a failed load into a thrown error naming the sample, so a sound test fails with that name
// instead of dereferencing null; the reference stays valid as long as the library keeps the object
// it returned.
const SampleData& loaded (const std::string& name)
{
    const SampleData* s = SampleLibrary::get().load (name);
    if (s == nullptr)
        throw std::runtime_error ("cannot load " + name);
    return *s;
}

// Mono mix of the frames (without the trailing 0).
std::vector<double> monoOf (const SampleData& s)
{
    // frames() does not count the trailing zero, so the mono copy covers only real audio.
    std::vector<double> m ((size_t) s.frames());
    // For stereo the mix is the plain average, so a full-scale peak in just one channel comes out
    // at half level.
    for (size_t i = 0; i < m.size(); ++i)
        m[i] = s.isStereo() ? 0.5 * (s.left[i] + s.right[i]) : s.left[i];
    return m;
}

// ---------------------------------------------------------------------------
// Spectrum analysis.

using brux::test::fft;

// 262144 points: at 44.1 kHz a bin is about 0.168 Hz wide and one transform holds about 5.94 s of
// audio.
constexpr size_t kFftSize = 1u << 18;

// Power spectrum (bins 0..N/2) of x[from, to), optionally Hann-windowed, zero-padded.
std::vector<double> powerSpectrum (const std::vector<double>& x, size_t from, size_t to, bool hann)
{
    // Clamps the end to the signal and to one transform length; longer spans are cut, not
    // averaged. For example, a 12 s file at 48 kHz has 576000 frames, but only the first 262144
    // (about 5.46 s) are analysed.
    to = std::min ({ to, x.size(), from + kFftSize });
    std::vector<std::complex<double>> a (kFftSize);
    // An empty or reversed span leaves the buffer all zeros instead of underflowing the unsigned
    // length.
    const size_t len = to > from ? to - from : 0;
    for (size_t i = 0; i < len; ++i)
    {
        // The half-sample offset centres the Hann window on each sample, so neither end of the
        // span gets a weight of exactly zero.
        const double w = hann ? 0.5 - 0.5 * std::cos (2.0 * M_PI * (i + 0.5) / (double) len) : 1.0;
        a[i] = x[from + i] * w;
    }
    fft (a);
    // Only bins 0..N/2 are kept, because the input is real and the upper half mirrors them.
    std::vector<double> p (kFftSize / 2 + 1);
    for (size_t k = 0; k < p.size(); ++k)
        p[k] = std::norm (a[k]);
    return p;
}

// The lowest clear spectral peak between loHz and 5 kHz: the first local
// maximum within 24 dB of the strongest peak that also dominates everything
// within 8 % of its frequency (so vibrato sidebands and the skirts of short
// notes do not count), refined by a parabola through the log magnitudes. For
// a harmonic tone it is the fundamental, for a chord its lowest tone.
double lowestPeakHz (const SampleData& s, double fromSec, double toSec, double loHz)
{
    const std::vector<double> x = monoOf (s);
    const double rate = s.sampleRate;
    const auto p = powerSpectrum (x, (size_t) (fromSec * rate), (size_t) (toSec * rate), true);
    const double binHz = rate / (double) kFftSize;
    // Bin bounds for the search band. With loHz 26.6 at 44.1 kHz, lo is about bin 158 and hi about
    // bin 29721 (5 kHz).
    const size_t lo = (size_t) (loHz / binHz), hi = (size_t) (5000.0 / binHz);
    double best = 0;
    for (size_t k = lo; k < hi; ++k)
        best = std::max (best, p[k]);
    // Drops by 24 dB, a factor of about 0.00398 in power, below the strongest bin in the band.
    const double threshold = best * std::pow (10.0, -24.0 / 10.0);
    // Starts at bin 1 at least, because the test below reads p[k - 1].
    for (size_t k = std::max<size_t> (lo, 1); k < hi; ++k)
    {
        // The bin must be above the threshold, at least its left neighbour and strictly above its
        // right one, so the first bin of a flat top counts once.
        if (p[k] < threshold || p[k] < p[k - 1] || p[k] <= p[k + 1])
            continue;
        // The half-width of the dominance check is 8 % of the frequency, but never less than 2 Hz.
        // At 100 Hz that is 8 Hz, about 47 bins at 44.1 kHz; below 25 Hz the 2 Hz floor applies.
        const size_t w = (size_t) (std::max (2.0, 0.08 * k * binHz) / binHz);
        bool isMax = true;
        // The window is clipped at bin 0. The peak itself is inside it and passes because of the
        // <= comparison.
        for (size_t j = k - std::min (k, w); j <= k + w && isMax; ++j)
            isMax = p[j] <= p[k];
        if (! isMax)
            continue;
        // Fits a parabola through the three log powers around the peak; log power gives a closer
        // vertex than linear power for a windowed sinusoid.
        const double a = std::log (p[k - 1]), b = std::log (p[k]), c = std::log (p[k + 1]);
        // The vertex offset of the parabola through (-1,a), (0,b), (1,c). For a local maximum it
        // lies within half a bin of k.
        const double shift = 0.5 * (a - c) / (a - 2.0 * b + c);
        return (k + shift) * binHz;
    }
    // 0 means no peak qualified. The caller treats that as 999 cents, a certain failure.
    return 0.0;
}

// Deviation in cents of f from the nearest note of pitch class pc.
double centsFromPitchClass (double f, int pc)
{
    // Converts frequency to a fractional MIDI number. For example, 90 Hz gives 41.52, since 440 Hz
    // is 69 and each octave adds 12.
    const double midi = 69.0 + 12.0 * std::log2 (f / 440.0);
    // Snaps to the nearest MIDI note with the wanted pitch class, in any octave. With pc 5 and
    // midi 41.52, (41.52 - 5) / 12 rounds to 3, giving 41, so the result is +52 cents.
    const double nearest = std::round ((midi - pc) / 12.0) * 12.0 + pc;
    return (midi - nearest) * 100.0;
}

// Share of the unwindowed power above DC (bin 0 is skipped) that lies below hz. The span is cut to
// one transform length as in powerSpectrum.
double fractionBelow (const SampleData& s, double hz)
{
    const std::vector<double> x = monoOf (s);
    const auto p = powerSpectrum (x, 0, x.size(), false);
    const double binHz = s.sampleRate / (double) kFftSize;
    double below = 0, all = 0;
    for (size_t k = 1; k < p.size(); ++k)
    {
        all += p[k];
        if (k * binHz < hz)
            below += p[k];
    }
    // Because DC is excluded, the share reflects only the audible content, however large the
    // offset is.
    return below / all;
}

// Power-weighted mean frequency over bins 1..N/2, a measure of brightness; DC is again left out.
double centroidHz (const SampleData& s)
{
    const std::vector<double> x = monoOf (s);
    const auto p = powerSpectrum (x, 0, x.size(), false);
    const double binHz = s.sampleRate / (double) kFftSize;
    double num = 0, den = 0;
    for (size_t k = 1; k < p.size(); ++k)
    {
        num += p[k] * k * binHz;
        den += p[k];
    }
    return num / den;
}

// Largest absolute sample over both channels. The trailing zeros cannot raise it.
double peakOf (const SampleData& s)
{
    double p = 0;
    for (float v : s.left)
        p = std::max (p, (double) std::abs (v));
    for (float v : s.right)
        p = std::max (p, (double) std::abs (v));
    return p;
}

// Last moment the 10 ms RMS envelope is within `db` of its loudest window.
double ringSeconds (const SampleData& s, double db)
{
    const std::vector<double> x = monoOf (s);
    // One hop is 10 ms at any rate: 441 frames at 44.1 kHz, 480 at 48 kHz.
    const size_t hop = (size_t) (0.01 * s.sampleRate);
    std::vector<double> rms;
    // Only whole windows are measured; a partial window at the end is dropped.
    for (size_t i = 0; i + hop <= x.size(); i += hop)
    {
        double e = 0;
        for (size_t j = i; j < i + hop; ++j)
            e += x[j] * x[j];
        rms.push_back (std::sqrt (e / hop));
    }
    const double top = *std::max_element (rms.begin(), rms.end());
    // The floor in amplitude terms. With db 40 it is one hundredth of the loudest window's RMS.
    const double floor = top * std::pow (10.0, -db / 20.0);
    size_t last = 0;
    for (size_t k = 0; k < rms.size(); ++k)
        if (rms[k] >= floor)
            last = k;
    // Returns the end time of the last window still above the floor, even if quieter windows come
    // before it. If window 24 is the last one, the result is 0.25 s.
    return (last + 1) * 0.01;
}

// Plain substring test; it is case-sensitive, so "Closed" does not match "closed".
bool contains (const std::string& s, const char* part)
{
    return s.find (part) != std::string::npos;
}

// ---------------------------------------------------------------------------
// FLAC bytes made in memory for the decoder tests.

std::vector<unsigned char> encodeFlac (const std::vector<std::vector<int>>& channels, unsigned rate)
{
    // Collects the whole encoded stream in memory; the write callback appends to this vector
    // through the user pointer passed to init.
    std::vector<unsigned char> bytes;
    FLAC__StreamEncoder* enc = FLAC__stream_encoder_new();
    FLAC__stream_encoder_set_channels (enc, (unsigned) channels.size());
    FLAC__stream_encoder_set_bits_per_sample (enc, 16);
    FLAC__stream_encoder_set_sample_rate (enc, rate);
    // A captureless lambda converts to the plain function pointer that the libFLAC write callback
    // requires.
    const auto write =
        [] (const FLAC__StreamEncoder*, const FLAC__byte buffer[], size_t n, uint32_t, uint32_t, void* user)
    {
        auto& out = *static_cast<std::vector<unsigned char>*> (user);
        out.insert (out.end(), buffer, buffer + n);
        return FLAC__STREAM_ENCODER_WRITE_STATUS_OK;
    };
    // No seek, tell or metadata callbacks are given, so the encoder writes the stream straight
    // through.
    FLAC__stream_encoder_init_stream (enc, write, nullptr, nullptr, nullptr, &bytes);
    const size_t frames = channels[0].size();
    std::vector<FLAC__int32> pcm;
    // libFLAC wants the channels interleaved frame by frame (L R L R ...). Every channel must hold
    // as many samples as the first one.
    for (size_t i = 0; i < frames; ++i)
        for (const auto& ch : channels)
            pcm.push_back (ch[i]);
    // Values must fit in 16 bits, the depth set above.
    FLAC__stream_encoder_process_interleaved (enc, pcm.data(), (unsigned) frames);
    // finish flushes the last frame. The bytes are complete only after this call, so it must come
    // before the vector is returned.
    FLAC__stream_encoder_finish (enc);
    FLAC__stream_encoder_delete (enc);
    return bytes;
}

// Integer sine at a frequency given in cycles per frame; 0.01 at 8 kHz is 80 Hz. A negative
// amplitude inverts the phase.
std::vector<int> tone (size_t frames, double cyclesPerFrame, int amplitude)
{
    std::vector<int> v (frames);
    for (size_t i = 0; i < frames; ++i)
        v[i] = (int) std::lround (amplitude * std::sin (2.0 * M_PI * cyclesPerFrame * (double) i));
    return v;
}

// Linear search of the embedded table by exact file name, extension included. Throwing keeps a
// misspelt name from indexing past the table.
const brux::EmbeddedResource& resourceOf (const std::string& fileName)
{
    for (int i = 0; i < brux::kNumEmbeddedResources; ++i)
        if (fileName == brux::kEmbeddedResources[i].fileName)
            return brux::kEmbeddedResources[i];
    throw std::runtime_error ("no resource " + fileName);
}

// ===========================================================================

TEST (SamplesNames, ListHoldsEveryCatalogueNameInNaturalOrder)
{
    // Natural order puts the categories alphabetically and numbers by value.
    std::vector<std::string> expected;
    // The categories in alphabetical order, which is the order the library's global list is
    // expected to use.
    for (const char* cat : { "B", "C", "F", "H", "K", "L", "P", "S", "T", "V", "X" })
        for (const auto& n : kExpected.at (cat))
            expected.push_back (n);
    // 29 + 24 + 19 + 48 + 22 + 17 + 11 + 12 + 8 + 14 + 16 = 220, checked first so that a typo in
    // kExpected fails here.
    ASSERT_EQ (expected.size(), 220u);
    EXPECT_EQ (SampleLibrary::get().names(), expected);
}

TEST (SamplesNames, CategoriesGiveTheirNamesInListOrder)
{
    // Per-category counts; these must agree with the lengths of the kExpected lists.
    const std::map<std::string, size_t> counts { { "K", 29 }, { "H", 24 }, { "C", 19 }, { "P", 48 },
                                                 { "B", 22 }, { "S", 17 }, { "L", 11 }, { "T", 12 },
                                                 { "V", 8 },  { "X", 14 }, { "F", 16 } };
    for (const auto& [cat, count] : counts)
    {
        const auto names = SampleLibrary::get().namesIn (cat);
        EXPECT_EQ (names.size(), count) << cat;
        EXPECT_EQ (names, kExpected.at (cat)) << cat;
    }
    // Category lookup is expected to be exact and case-sensitive: prefixes, a longer code, lower
    // case, an empty code and an unknown letter all give nothing.
    for (const char* none : { "Lp", "", "k", "K0", "Z" })
        EXPECT_TRUE (SampleLibrary::get().namesIn (none).empty()) << '"' << none << '"';
}

TEST (SamplesNames, NaturalOrderComparesDigitRunsByValue)
{
    struct Case
    {
        const char* a;
        const char* b;
        bool less;
    };
    // Expected behaviour: digit runs compare by value ("2" before "10"); letters compare without
    // case ('a' before 'B', though 'B' comes first in ASCII); at equal value the shorter run or
    // name comes first; '_' sorts before a digit.
    const Case cases[] {
        { "K2_Kick", "K10_Kick", true },
        { "K10_Kick", "K2_Kick", false },
        { "P09_Blip", "P10_Blip_Low", true },
        { "a", "B", true },
        { "B", "a", false },
        { "S9", "S09x", true },
        { "H_1", "H1", true },
        { "L05_Arp_Fm_130", "L05_Arp_Fm_99", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ (SampleLibrary::naturalLess (c.a, c.b), c.less) << c.a << " < " << c.b;
}

TEST (SamplesNames, PitchClassComesFromTheLastKeyToken)
{
    // Expected rules: the last token that reads as a key wins ("X_Gb_E" gives E = 4); a flat
    // lowers by one (Bb = 10, Ab = 8); a trailing "m" with digits still reads as the root; "FM"
    // with a capital M, plain numbers, '#' and a lone first token give -1.
    const std::pair<const char*, int> cases[] {
        { "B21_Techno_Bas_F", 5 },
        { "S03_Dub_Bbm7_Echo", 10 },
        { "F02_Stad_Ab", 8 },
        { "S16_Chord_Stab_Tech_Fm9", 5 },
        { "P05_Bell_FM", -1 },
        { "L05_Arp_Fm_130", 5 },
        { "K01_909_Punch", -1 },
        { "F03_Stad_C", 0 },
        { "V03_Vocoder_Ee_F", 5 },
        { "B11_Rumble_Angvalt_138", -1 },
        { "X_Db7", 1 },
        { "X_Gb_E", 4 },
        { "D_x", -1 } /* the first token never counts */,
        { "X_C#", -1 },
        { "X_Bm9", 11 },
    };
    for (const auto& [name, pc] : cases)
        EXPECT_EQ (SampleLibrary::pitchClassOf (name), pc) << name;
}

// ---------------------------------------------------------------------------

TEST (SamplesLoad, EverySampleDecodesWithItsRootAndATrailingZero)
{
    // Both layouts must appear among the samples, so mono and stereo paths are both covered.
    int mono = 0, stereo = 0;
    for (const auto& name : SampleLibrary::get().names())
    {
        const SampleData* s = SampleLibrary::get().load (name);
        ASSERT_NE (s, nullptr) << name;
        EXPECT_GE (s->frames(), 2) << name;
        EXPECT_TRUE (s->sampleRate == 44100.0 || s->sampleRate == 48000.0) << name;
        EXPECT_EQ (s->rootPitchClass, SampleLibrary::pitchClassOf (name)) << name;
        // Each channel carries one extra zero after the last frame; frames() does not count it.
        EXPECT_EQ (s->left.back(), 0.0f) << name;
        if (s->isStereo())
        {
            ++stereo;
            EXPECT_EQ (s->right.size(), s->left.size()) << name;
            EXPECT_EQ (s->right.back(), 0.0f) << name;
        }
        else
            ++mono;
    }
    EXPECT_GT (mono, 0);
    EXPECT_GT (stereo, 0);
}

// Loads are cached by exact name: a second call returns the same object, and names differing in
// case or carrying the file extension are not found.
TEST (SamplesLoad, SameNameGivesTheSamePointerAndUnknownNamesGiveNull)
{
    auto& lib = SampleLibrary::get();
    const SampleData* a = lib.load ("K01_909_Punch");
    ASSERT_NE (a, nullptr);
    EXPECT_EQ (lib.load ("K01_909_Punch"), a);
    EXPECT_EQ (lib.load ("K01_909_PUNCH"), nullptr);
    EXPECT_EQ (lib.load ("K01_909_Punch.flac"), nullptr);
    EXPECT_EQ (lib.load (""), nullptr);
}

// ---------------------------------------------------------------------------

TEST (SamplesDecode, LongFilesAreCutToTwelveSecondsAtTheirOwnRate)
{
    // 13 s at 8 kHz is 104000 frames; the decoder should keep exactly 12 s, 96000 frames, at the
    // file's own rate and without resampling.
    const unsigned rate = 8000;
    const auto left = tone (13 * rate, 0.01, 12000);
    const auto right = tone (13 * rate, 0.03, -8000);
    const auto bytes = encodeFlac ({ left, right }, rate);
    const auto s = SampleLibrary::decodeFlac (bytes.data(), bytes.size());
    ASSERT_NE (s, nullptr);
    // 12 * 8000 = 96000; the trailing zero is not counted.
    EXPECT_EQ (s->frames(), 12 * (int) rate);
    EXPECT_EQ (s->sampleRate, 8000.0);
    ASSERT_TRUE (s->isStereo());
    ASSERT_EQ (s->right.size(), s->left.size());
    EXPECT_EQ (s->left.back(), 0.0f);
    EXPECT_EQ (s->right.back(), 0.0f);
    // Index 95999 is the last frame kept. Each value must equal the 16-bit integer divided by
    // 32768, so the scaling is exact.
    for (size_t i : { (size_t) 1, (size_t) 777, (size_t) (12 * rate - 1) })
    {
        EXPECT_FLOAT_EQ (s->left[i], left[i] / 32768.0f) << i;
        EXPECT_FLOAT_EQ (s->right[i], right[i] / 32768.0f) << i;
    }
}

TEST (SamplesDecode, ShortMonoFilesDecodeWholeAndTinyOnesAreRejected)
{
    // 1234 frames at 48 kHz with 0.002 cycles per frame is a 96 Hz tone, well under any length
    // cap, so every frame must come back.
    const auto ramp = tone (1234, 0.002, 30000);
    const auto bytes = encodeFlac ({ ramp }, 48000);
    const auto s = SampleLibrary::decodeFlac (bytes.data(), bytes.size());
    ASSERT_NE (s, nullptr);
    EXPECT_EQ (s->frames(), 1234);
    EXPECT_FALSE (s->isStereo());
    EXPECT_EQ (s->sampleRate, 48000.0);
    EXPECT_FLOAT_EQ (s->left[1000], ramp[1000] / 32768.0f);

    // A single frame is rejected and two frames are accepted, so two frames is the decoder's
    // minimum length.
    const auto one = encodeFlac ({ { 1000 } }, 44100);
    EXPECT_EQ (SampleLibrary::decodeFlac (one.data(), one.size()), nullptr);
    const auto two = encodeFlac ({ { 1000, -1000 } }, 44100);
    EXPECT_NE (SampleLibrary::decodeFlac (two.data(), two.size()), nullptr);
}

TEST (SamplesDecode, TruncatedOrCorruptedBytesGiveNull)
{
    // Starts from a real embedded file that decodes, so each failure below comes from the damage
    // and not from the input.
    const auto& r = resourceOf ("H04_Ride.flac");
    const std::vector<unsigned char> good (r.data, r.data + r.size);
    ASSERT_NE (SampleLibrary::decodeFlac (good.data(), good.size()), nullptr);

    EXPECT_EQ (SampleLibrary::decodeFlac (nullptr, 0), nullptr);
    // A WAV-style header: the bytes are well formed but are not FLAC. sizeof includes the string's
    // terminating zero.
    const unsigned char riff[] = "RIFF\x24\0\0\0WAVEfmt ";
    EXPECT_EQ (SampleLibrary::decodeFlac (riff, sizeof riff), nullptr);
    // Cut points include the bare 4-byte "fLaC" marker and 42 bytes, which is the marker plus a
    // complete STREAMINFO block (4-byte header, 34-byte body) with no audio after it.
    for (size_t cut : { (size_t) 1, (size_t) 4, (size_t) 42, good.size() / 3, good.size() / 2, good.size() - 1 })
        EXPECT_EQ (SampleLibrary::decodeFlac (good.data(), cut), nullptr) << "cut at " << cut;

    // Any changed byte in the audio frames breaks a frame checksum.
    for (size_t at : { (size_t) 200, good.size() / 4, good.size() / 2, good.size() - 3 })
    {
        auto bad = good;
        // XOR with 0x5A flips four bits of the byte, so the value always changes.
        bad[at] ^= 0x5A;
        EXPECT_EQ (SampleLibrary::decodeFlac (bad.data(), bad.size()), nullptr) << "byte " << at;
    }
}

TEST (SamplesDecode, RandomDamageNeverCrashes)
{
    // Flip, zero or splice bytes all over several files, headers included;
    // whatever comes back must be a well-formed sample or null.
    uint32_t seed = 12345;
    // A 32-bit linear congruential generator with a fixed seed, so every run applies the same
    // damage.
    const auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    for (const char* file : { "K01_909_Punch.flac", "S02_Dub_Fm7_Echo.flac", "P14_Clave.flac" })
    {
        const auto& r = resourceOf (file);
        for (int round = 0; round < 60; ++round)
        {
            std::vector<unsigned char> bytes (r.data, r.data + r.size);
            // One to six damaged bytes per round, each set to a pseudo-random value.
            const int hits = 1 + (int) (next() % 6);
            for (int h = 0; h < hits; ++h)
            {
                // Bias a third of the damage into the first 64 bytes (stream header).
                const size_t at = (next() % 3 == 0) ? next() % 64 : next() % bytes.size();
                bytes[at] = (unsigned char) next();
            }
            // Rounds 0, 5, 10 and so on also truncate the file to a random length, which may be
            // zero.
            if (round % 5 == 0)
                bytes.resize (next() % bytes.size());
            const auto s = SampleLibrary::decodeFlac (bytes.data(), bytes.size());
            if (s != nullptr)
            {
                EXPECT_GE (s->frames(), 2);
                // A damaged header must not let a sample longer than the 12 s cap through.
                EXPECT_LE (s->frames(), (int) (12.0 * s->sampleRate));
                EXPECT_TRUE (s->right.empty() || s->right.size() == s->left.size());
            }
        }
    }
}

// ---------------------------------------------------------------------------
// The forged sounds, measured as the engines will see them.

TEST (SamplesSound, LevelsAreNormalisedWithoutOffsetAndNothingIsTooLong)
{
    // Peaks must lie between -1 dBFS (about 0.891) and -0.3 dBFS (about 0.966).
    const double lo = std::pow (10.0, -1.0 / 20.0), hi = std::pow (10.0, -0.3 / 20.0);
    for (const auto& name : SampleLibrary::get().names())
    {
        const SampleData& s = loaded (name);
        const double peak = peakOf (s);
        EXPECT_GE (peak, lo) << name;
        EXPECT_LE (peak, hi) << name;
        // A mono sample has an empty right channel and is skipped there.
        for (const auto* ch : { &s.left, &s.right })
        {
            if (ch->empty())
                continue;
            double mean = 0;
            // The mean covers real frames only. Its size must stay under 1e-3 of full scale.
            for (int i = 0; i < s.frames(); ++i)
                mean += (*ch)[(size_t) i];
            EXPECT_LT (std::abs (mean / s.frames()), 1e-3) << name;
        }
        EXPECT_LE (s.frames() / s.sampleRate, 12.0) << name;
    }
}

TEST (SamplesSound, KeyedSamplesSoundAtTheirRoot)
{
    // Octave ranges by the track each family feeds: basses sit where the bass
    // track's rule (root + 36, F2) expects them, chords where the stab rule
    // (root + 48, octave 3) does, tuned kicks on the first octave.
    struct Range
    {
        double from, to;   // analysed seconds (kicks after the pitch sweep)
        double loHz, hiHz; // allowed fundamental
    };
    // Each range is the analysed span in seconds followed by the allowed fundamental in Hz. Kicks
    // are measured from 0.15 s, after their pitch sweep.
    const std::map<char, Range> ranges { { 'B', { 0.03, 1.5, 38.0, 100.0 } },
                                         { 'S', { 0.03, 1.5, 125.0, 250.0 } },
                                         { 'K', { 0.15, 1.0, 30.0, 70.0 } } };
    // Any other keyed family: the first 1.5 s, anywhere from 40 Hz to 1.1 kHz.
    const Range other { 0.03, 1.5, 40.0, 1100.0 };
    std::ostringstream failures;
    int keyed = 0;
    double worst = 0;
    std::string worstName;
    for (const auto& name : SampleLibrary::get().names())
    {
        const int pc = SampleLibrary::pitchClassOf (name);
        if (pc < 0)
            continue;
        ++keyed;
        const auto it = ranges.find (name[0]);
        const Range r = it != ranges.end() ? it->second : other;
        const SampleData& s = loaded (name);
        // The search floor is 70 % of the lowest allowed fundamental, but at least 20 Hz. For
        // kicks that is max(20, 21) = 21 Hz; for basses it is 26.6 Hz.
        const double f = lowestPeakHz (s, r.from, r.to, std::max (20.0, r.loHz * 0.7));
        // A missing peak counts as 999 cents, so it fails and can become the worst case.
        const double cents = f > 0 ? centsFromPitchClass (f, pc) : 999.0;
        if (std::abs (cents) > worst)
        {
            worst = std::abs (cents);
            worstName = name;
        }
        // A sample fails if it is more than 15 cents off its root or if its fundamental falls
        // outside the family's range.
        if (std::abs (cents) > 15.0 || f < r.loHz || f > r.hiHz)
            failures << name << ": " << f << " Hz, " << cents << " cents\n";
    }
    // The number of names that carry a key token; any name added or renamed changes it.
    EXPECT_EQ (keyed, 67);
    EXPECT_TRUE (failures.str().empty()) << failures.str();
    // Printed for information only; it does not affect the result.
    std::cout << "worst tuning: " << worstName << " " << worst << " cents\n";
}

TEST (SamplesSound, KicksCarryMostOfTheirEnergyBelow150Hz)
{
    // Energy above DC, taken over at most one transform length of each kick.
    for (const auto& name : SampleLibrary::get().namesIn ("K"))
        EXPECT_GT (fractionBelow (loaded (name), 150.0), 0.5) << name;
}

TEST (SamplesSound, KicksAreNotOneKickAtDifferentPitches)
{
    // Every pair of kicks differs clearly in length, in weight below 100 Hz,
    // in body harmonics (drive lives between 100 Hz and 1 kHz) or in how much
    // click and noise rides on top (above 1 kHz).
    struct Features
    {
        std::string name;
        double ring, low, midDb, topDb;
    };
    // Four features per kick: length at -40 dB, share of power below 100 Hz, and power in dB
    // between 100 Hz and 1 kHz and above 1 kHz, both relative to the total.
    std::vector<Features> f;
    for (const auto& name : SampleLibrary::get().namesIn ("K"))
    {
        const SampleData& s = loaded (name);
        // Band shares come from differences of the cumulative fractions, so low, mid and top add
        // up to 1.
        const double low = fractionBelow (s, 100.0), belowK = fractionBelow (s, 1000.0);
        f.push_back (
            { name, ringSeconds (s, 40.0), low, 10.0 * std::log10 (belowK - low), 10.0 * std::log10 (1.0 - belowK) });
    }
    // Each unordered pair is checked once; 29 kicks give 406 pairs. Ring times of 0.50 s and 0.45
    // s pass, since 0.05 > 0.08 * 0.50 = 0.04.
    for (size_t i = 0; i < f.size(); ++i)
        for (size_t j = i + 1; j < f.size(); ++j)
            EXPECT_TRUE (std::abs (f[i].ring - f[j].ring) > 0.08 * std::max (f[i].ring, f[j].ring)
                         || std::abs (f[i].low - f[j].low) > 0.04 || std::abs (f[i].midDb - f[j].midDb) > 3.0
                         || std::abs (f[i].topDb - f[j].topDb) > 3.0)
                << f[i].name << " and " << f[j].name << " are too alike: ring " << f[i].ring << "/" << f[j].ring
                << " s, below 100 Hz " << f[i].low << "/" << f[j].low << ", 100 Hz-1 kHz " << f[i].midDb << "/"
                << f[j].midDb << " dB, above 1 kHz " << f[i].topDb << "/" << f[j].topDb << " dB";
}

TEST (SamplesSound, ClosedHatsAreShortAndBright)
{
    // Every hat named closed, and every sample a kit plays as its closed hat.
    std::set<std::string> closed;
    // Hats named "Closed" (case-sensitive). The set removes duplicates with the kit hats added
    // next.
    for (const auto& name : SampleLibrary::get().namesIn ("H"))
        if (contains (name, "Closed"))
            closed.insert (name);
    // Each kit's hat joins the set whatever its name, since the kit plays it as the closed hat.
    for (const auto& kit : brux::kKits)
        closed.insert (kit.hat);
    EXPECT_GE (closed.size(), 10u);
    for (const auto& name : closed)
    {
        const SampleData& s = loaded (name);
        // 1e-3 in amplitude is 60 dB below the sample's own peak, not below full scale.
        const double limit = peakOf (s) * 1e-3; // -60 dB
        double after = 0;
        // Scans from 150 ms to the last real frame, over both channels, for anything still above
        // the limit.
        for (int i = (int) (0.15 * s.sampleRate); i < s.frames(); ++i)
            after = std::max ({ after, (double) std::abs (s.left[(size_t) i]),
                                s.isStereo() ? (double) std::abs (s.right[(size_t) i]) : 0.0 });
        EXPECT_LE (after, limit) << name << " still sounds after 150 ms";
        // A centroid above 4 kHz checks that the hat is bright.
        EXPECT_GT (centroidHz (s), 4000.0) << name;
    }
}

TEST (SamplesSound, OpenHatsRidesAndCrashesRingOn)
{
    for (const auto& name : SampleLibrary::get().names())
    {
        // Only H and X names containing Open, Ride or Crash. The reversed crash counts too,
        // because its name contains "Crash".
        if (! (name[0] == 'H' || name[0] == 'X')
            || ! (contains (name, "Open") || contains (name, "Ride") || contains (name, "Crash")))
            continue;
        const double ring = ringSeconds (loaded (name), 40.0);
        // Open hats need more than 0.25 s at -40 dB. Rides and crashes need more than 1 s.
        EXPECT_GT (ring, contains (name, "Open") ? 0.25 : 1.0) << name;
    }
}

} // namespace
