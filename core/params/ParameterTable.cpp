/*
 * Builds the host parameter table once, on first use, and answers lookups against it. buildTable
 * pushes rows through small row-making helpers in the exact order of the Row enum: the globals,
 * then eight fields for each lane, then echo send, level and lock for each track. rowOf, defaults
 * and the processor's per-row atomics all depend on that order. Choice lists are assembled from
 * the style, kit, note and lane name sources, so each list's texts are written in one place.
 * indexOf turns a stored float back into a clamped index.
 */
#include "core/params/ParameterTable.h"

#include "common/Names.h"
#include "conductor/style/Style.h"
#include "sound/library/KitNames.h"

#include <algorithm>

namespace brux::param
{
namespace
{
// Per-lane defaults in lane suffix order: mal, spar and takt are choice indices, steg, slag and
// rot are integer values, and djup and decay are floats.
struct LaneDefaults
{
    int mal, spar, steg, slag, rot, takt;
    float djup, decay;
};

// Indexed by lane number minus one. Lane 1, for example, starts on target choice 3 and track
// choice 5, with steg 8, slag 3 and rotera 2.
constexpr LaneDefaults kLaneDefaults[8] {
    { 3, 5, 8, 3, 2, 1, 0.8f, 0.35f }, { 1, 1, 16, 5, 0, 1, 0.6f, 0.25f }, { 6, 3, 13, 2, 0, 1, 0.5f, 0.2f },
    { 7, 4, 7, 3, 0, 2, 0.4f, 0.5f },  { 0, 2, 16, 4, 0, 1, 0.7f, 0.3f },  { 0, 5, 12, 5, 0, 4, 0.7f, 0.3f },
    { 0, 3, 9, 4, 1, 1, 0.7f, 0.3f },  { 0, 6, 16, 3, 0, 7, 0.7f, 0.3f },
};

// Default echo send for each track, indexed by track number; three tracks start with no send at
// all.
constexpr float kEchoSendDefaults[kNumTracks] { 0.0f, 0.0f, 0.08f, 0.08f, 0.0f, 0.15f };

// An interval of 0 leaves the parameter continuous; text only matters for how the host prints a
// floating value.
Spec floating (std::string id, std::string name, float lo, float hi, float def, float interval = 0.0f,
               Text text = Text::percent)
{
    Spec s;
    s.id = std::move (id);
    s.name = std::move (name);
    s.kind = Kind::floating;
    s.lo = lo;
    s.hi = hi;
    s.def = def;
    s.interval = interval;
    s.text = text;
    return s;
}

// Range and default are stored as floats, like every other row, because Values holds one float per
// row.
Spec integer (std::string id, std::string name, int lo, int hi, int def)
{
    Spec s;
    s.id = std::move (id);
    s.name = std::move (name);
    s.kind = Kind::integer;
    s.lo = static_cast<float> (lo);
    s.hi = static_cast<float> (hi);
    s.def = static_cast<float> (def);
    return s;
}

// The range runs from 0 to the last choice index. FRAS, for example, has four entries, so its
// range is 0..3, and default 1 selects 8 bars.
Spec choice (std::string id, std::string name, std::vector<std::string> choices, int def)
{
    Spec s;
    s.id = std::move (id);
    s.name = std::move (name);
    s.kind = Kind::choice;
    s.lo = 0.0f;
    s.hi = static_cast<float> (choices.size() - 1);
    s.def = static_cast<float> (def);
    s.choices = std::move (choices);
    return s;
}

// lo and hi keep the Spec defaults of 0 and 1.
Spec toggle (std::string id, std::string name, bool def)
{
    Spec s;
    s.id = std::move (id);
    s.name = std::move (name);
    s.kind = Kind::toggle;
    s.def = def ? 1.0f : 0.0f;
    return s;
}

// Turns a constant table into choice texts with std::to_string, so the choice list and the values
// it stands for cannot drift apart.
template <class Number, size_t N>
std::vector<std::string> numbers (const Number (&values)[N])
{
    std::vector<std::string> out;
    for (const auto v : values)
        out.push_back (std::to_string (v));
    return out;
}

std::vector<std::string> names (const char* (*name) (int), int count)
{
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i)
        out.emplace_back (name (i));
    return out;
}

// AUTO comes first and the learned style last, so index 0 means AUTO and the styles sit at
// 1..kNumStyles. A null style name still adds an empty entry, which keeps every later index in
// place.
std::vector<std::string> styleChoices()
{
    std::vector<std::string> s { "AUTO (SEED)" };
    for (int i = 0; i < kNumStyles; ++i)
        s.emplace_back (kStyles[i].name != nullptr ? kStyles[i].name : "");
    s.emplace_back ("LÄRD (MIDI)");
    return s;
}

// AUTO sits at index 0, so kit i is choice i + 1.
std::vector<std::string> kitChoices()
{
    std::vector<std::string> s { "AUTO (följer stilen)" };
    for (int i = 0; i < kNumKits; ++i)
        s.emplace_back (kitName (i));
    return s;
}

// Rows must be pushed in Row enum order; laneRow and trackRow compute positions from that order
// and do not search.
std::vector<Spec> buildTable()
{
    std::vector<Spec> t;
    t.reserve (kNumParameters);
    t.push_back (integer (seed, "SEED", kMinSeed, kMaxSeed, 126));
    t.push_back (choice (stil, "STIL", styleChoices(), 0));
    t.push_back (floating (kaos, "KAOS", 0.0f, 1.0f, 0.35f));
    t.push_back (choice (fras, "FRAS", numbers (kPhraseBars), 1));
    t.push_back (choice (langd, "LÄNGD", numbers (kArcBars), 1));
    t.push_back (toggle (energiAuto, "ENERGI AUTO", true));
    t.push_back (floating (energi, "ENERGI", 0.0f, 1.0f, 0.6f));
    t.push_back (floating (svang, "SVÄNG", 0.0f, 1.0f, 0.15f));
    t.push_back (floating (pump, "PUMP", 0.0f, 1.0f, 0.55f));
    t.push_back (choice (rot, "ROT", { std::begin (kNoteNames), std::end (kNoteNames) }, 7));
    t.push_back (floating (volym, "VOLYM", 0.0f, 1.0f, 0.75f));
    t.push_back (floating (tempo, "TEMPO", 80.0f, 160.0f, 126.0f, 0.1f, Text::bpm));
    t.push_back (toggle (spela, "SPELA", false));
    t.push_back (toggle (midiUt, "MIDI UT", true));
    t.push_back (choice (kanaler, "MIDI-KANALER", { "GM (trummor 10)", "ETT PER SPÅR" }, 1));
    t.push_back (toggle (evighet, "EVIGHET", true));
    t.push_back (toggle (stilVandring, "STILVANDRING", true));
    t.push_back (toggle (tonVandring, "TONVANDRING", true));
    t.push_back (choice (kit, "KIT", kitChoices(), 0));
    t.push_back (floating (kross, "KROSS", 0.0f, 1.0f, 0.0f));
    t.push_back (floating (skev, "SKEV", 0.0f, 1.0f, 0.0f));
    t.push_back (choice (ekoTid, "EKO TID", { "1/16", "1/8", "1/8T", "1/8.", "1/4", "1/4.", "5/16" }, 3));
    t.push_back (floating (ekoFb, "EKO ÅTERKOPPLING", 0.0f, 1.0f, 0.55f));
    t.push_back (floating (ekoTon, "EKO TON", 0.0f, 1.0f, 0.45f));
    t.push_back (floating (ekoNiv, "EKO NIVÅ", 0.0f, 1.0f, 0.7f));

    const auto targets = names (banaTargetName, kNumBanaTargets);
    auto tracks = names (laneName, kNumTracks);
    // The extra entry after the track names, so a lane's SPÅR choice can also select all tracks.
    tracks.emplace_back ("ALLA");
    const auto rates = names (banaRateName, kNumBanaRates);
    // Lanes count from 1 in ids and names but from 0 in kLaneDefaults, hence the n - 1.
    for (int n = 1; n <= kNumBanor; ++n)
    {
        const auto& d = kLaneDefaults[n - 1];
        const std::string name = "BANA " + std::to_string (n);
        t.push_back (choice (laneParamId (n, mal), name + " MÅL", targets, d.mal));
        t.push_back (choice (laneParamId (n, spar), name + " SPÅR", tracks, d.spar));
        t.push_back (integer (laneParamId (n, steg), name + " STEG", 1, 32, d.steg));
        t.push_back (integer (laneParamId (n, slag), name + " SLAG", 0, 32, d.slag));
        t.push_back (integer (laneParamId (n, rotera), name + " ROTERA", 0, 31, d.rot));
        t.push_back (choice (laneParamId (n, takt), name + " TAKT", rates, d.takt));
        t.push_back (floating (laneParamId (n, djup), name + " DJUP", -1.0f, 1.0f, d.djup));
        t.push_back (floating (laneParamId (n, decay), name + " DECAY", 0.0f, 1.0f, d.decay));
    }

    // Track rows come after all lane rows, in the TrackField order eko, lvl, las.
    for (int tr = 0; tr < kNumTracks; ++tr)
    {
        const std::string track = laneName (tr);
        t.push_back (floating (trackParamId (tr, eko), track + " EKO", 0.0f, 1.0f, kEchoSendDefaults[tr]));
        t.push_back (floating (trackParamId (tr, lvl), track + " NIV", 0.0f, 1.5f, 1.0f));
        t.push_back (toggle (trackParamId (tr, las), track + " LÅS", false));
    }
    return t;
}
} // namespace

const std::vector<Spec>& table()
{
    // A function-local static, so the table is built on the first call, and C++ guarantees that
    // initialisation runs only once, even across threads.
    static const std::vector<Spec> rows = buildTable();
    return rows;
}

// Linear search by id. It returns -1 when no row matches, which parameterValue turns into 0.
int rowOf (std::string_view id) noexcept
{
    const auto& rows = table();
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].id == id)
            return static_cast<int> (i);
    return -1;
}

int indexOf (float v, int lo, int hi) noexcept
{
    // v == v is false only for NaN. NaN and values below lo are handled before the cast, because
    // converting an out-of-range float to int is undefined. Examples with range 0..3: 2.9 gives 2,
    // -0.5 gives 0, +infinity gives 3.
    if (! (v == v) || v < static_cast<float> (lo))
        return lo;
    if (v > static_cast<float> (hi))
        return hi;
    return std::clamp (static_cast<int> (v), lo, hi);
}

// One default per row in table order; this relies on the table having exactly kNumParameters rows.
Values defaults()
{
    Values v {};
    const auto& rows = table();
    for (size_t i = 0; i < rows.size(); ++i)
        v[i] = rows[i].def;
    return v;
}

} // namespace brux::param
