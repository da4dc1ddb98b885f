/*
 * Decides the sound of each track and loads it into the rack. Each track has a choice string: the
 * synth marker, an acid choice with a recipe and a variant, empty for the kit's own sample, or a
 * library sample name. refresh() resolves every choice into the rack and records what actually
 * plays in resolved and the kit in kit. setChoice, setChoices, shuffle and followKit change state
 * and then call it, and displayName words the resolved sound rather than the raw choice.
 */
#include "core/features/SoundAssignment.h"

#include "core/features/ParameterAccess.h"
#include "core/features/RandomSource.h"
#include "core/params/ParameterIds.h"
#include "sound/engines/AcidEngine.h"
#include "sound/library/KitTable.h"
#include "sound/library/SampleLibrary.h"
#include "sound/rack/Rack.h"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <vector>

namespace brux
{
namespace
{
// A leading integer as the framework's string-to-int reads it: leading
// white space, an optional minus, then digits up to the first other
// character (none: 0), wrapping on overflow. Saved projects written with it
// must keep giving the same acid sounds.
int leadingInt (std::string_view text) noexcept
{
    size_t i = 0;
    // A space and the control characters 9..13 count as white space.
    while (i < text.size() && (text[i] == ' ' || (text[i] >= 9 && text[i] <= 13)))
        ++i;
    const bool negative = i < text.size() && text[i] == '-';
    if (negative)
        ++i;
    unsigned v = 0;
    // Unsigned arithmetic wraps instead of overflowing: "  -12x" gives -12, and "x" gives 0.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        v = v * 10u + static_cast<unsigned> (text[i] - '0');
    return static_cast<int> (negative ? 0u - v : v);
}

// "brux:R:V" -> the recipe and variant as written (not yet clamped); a
// missing field reads 0.
void acidTokens (const std::string& choice, int& recipe, int& variant) noexcept
{
    std::string_view rest (choice);
    std::string_view fields[3];
    int count = 0;
    for (;;)
    {
        // Splits at every colon and keeps only the first three fields, while count goes on
        // counting. "brux:3:250" gives recipe 3 and variant 250, and "brux:3" gives variant 0.
        const size_t colon = rest.find (':');
        if (count < 3)
            fields[count] = rest.substr (0, colon);
        ++count;
        if (colon == std::string_view::npos)
            break;
        rest.remove_prefix (colon + 1);
    }
    recipe = count > 1 ? leadingInt (fields[1]) : 0;
    variant = count > 2 ? leadingInt (fields[2]) : 0;
}

std::string lowerAscii (std::string s)
{
    for (auto& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char> (c - 'A' + 'a');
    return s;
}

bool contains (const std::string& s, const char* part)
{
    return s.find (part) != std::string::npos;
}

// The library samples a track may shuffle to, in library order.
std::vector<std::string> poolFor (int track)
{
    auto& library = SampleLibrary::get();
    std::vector<std::string> pool;
    // keep sees the lowercased name, so the filters match any letter case; the pool keeps the name
    // as the library gives it.
    const auto add = [&] (const char* category, auto keep)
    {
        for (const auto& name : library.namesIn (category))
            if (keep (lowerAscii (name)))
                pool.push_back (name);
    };
    const auto all = [] (const std::string&) { return true; };
    switch (track)
    {
        case Kick: add ("K", all); break;
        case Hat:
            // Names containing open or ride are left out of the hat pool.
            add ("H", [] (const std::string& n) { return ! contains (n, "open") && ! contains (n, "ride"); });
            break;
        case Click:
            add ("C", all);
            // The click pool also takes samples of category "P" whose names contain rim, clave or
            // wood.
            add ("P",
                 [] (const std::string& n)
                 { return contains (n, "rim") || contains (n, "clave") || contains (n, "wood"); });
            break;
        case Perc:
            add ("P", all);
            add ("F", all);
            break;
        case Bas: add ("B", all); break;
        default: add ("S", all); break;
    }
    return pool;
}
} // namespace

SoundAssignment::SoundAssignment (Rack& r, const ParameterAccess& p, const MusicInPlaySource& m)
    : rack (r), parameters (p), music (m)
{
}

bool SoundAssignment::isAcidChoice (const std::string& s) noexcept
{
    // rfind from position 0 can only match at the start, so this tests for the prefix.
    return s.rfind (kAcidPrefix, 0) == 0;
}

int SoundAssignment::wantedKit() const
{
    // The kit choice: 0 automatic, 1..44 a kit.
    const int kitChoice = static_cast<int> (parameters.value (param::kit));
    // The float is truncated; a choice past the last kit plays the last kit, so kNumKits + 3 gives
    // kNumKits - 1.
    if (kitChoice > 0)
        return kitChoice < kNumKits + 1 ? kitChoice - 1 : kNumKits - 1;
    return automaticKit (music.musicInPlay());
}

void SoundAssignment::refresh()
{
    auto& library = SampleLibrary::get();
    // The index is stored so that followKit can tell whether the wanted kit has changed.
    const int kitIndex = std::clamp (wantedKit(), 0, kNumKits - 1);
    kit.store (kitIndex);
    const Kit& k = *kitAt (kitIndex);

    for (int t = 0; t < kNumTracks; ++t)
    {
        const std::string& c = choice[(size_t) t];
        if (c == kSynth)
        {
            // No samples and an empty resolved name, which displayName shows as SYNT.
            rack.assignSamples (t, nullptr, nullptr);
            rack.source[t] = SourceSynth;
            resolved[(size_t) t].clear();
            continue;
        }
        if (isAcidChoice (c))
        {
            int recipe = 0, variant = 0;
            acidTokens (c, recipe, variant);
            // The recipe is clamped to the known recipes and the variant is floored at 0 here;
            // resolved keeps the unclamped choice.
            rack.acid[(size_t) t]->select (std::clamp (recipe, 0, kAcidRecipeCount - 1), std::max (0, variant));
            rack.source[t] = SourceAcid;
            resolved[(size_t) t] = c;
            continue;
        }

        const char* kitSampleName = kitSample (k, t);
        // An empty choice follows the kit; a kit without a sample for this track leaves wanted
        // empty.
        std::string wanted = c.empty() ? std::string (kitSampleName != nullptr ? kitSampleName : "") : c;
        const SampleData* first = library.load (wanted);
        if (first == nullptr && kitSampleName != nullptr)
        {
            wanted = kitSampleName; // the kit's sample stands in for one that will not load
            first = library.load (wanted);
        }
        const SampleData* second = nullptr;
        // The hat always takes the kit's alternative sample as its second; perc takes it only
        // while it follows the kit.
        if (t == Hat || (t == Perc && c.empty()))
            if (const char* alt = kitSample (k, t, true))
                second = library.load (alt);

        rack.assignSamples (t, first, second);
        // A sound that failed to load leaves resolved empty, so it displays as SYNT.
        resolved[(size_t) t] = first != nullptr ? wanted : std::string();
    }
}

void SoundAssignment::setChoice (int track, std::string newChoice)
{
    if (track < 0 || track >= kNumTracks)
        return;
    choice[(size_t) track] = std::move (newChoice);
    refresh();
}

void SoundAssignment::setChoices (const Choices& choices)
{
    choice = choices;
    refresh();
}

Outcome SoundAssignment::shuffle (int t, RandomSource& random)
{
    if (t < 0 || t >= kNumTracks)
        return {};
    const std::string before = choice[(size_t) t];

    if (isAcidChoice (before))
    {
        int recipe = 0, variant = 0;
        acidTokens (before, recipe, variant);
        // About 30% of shuffles also pick a new recipe in 0..9; the variant is always new, in
        // 1..999.
        if (random.nextFloat() < 0.3f)
            recipe = random.nextInt (10);
        variant = random.nextInt (999) + 1;
        choice[(size_t) t] = kAcidPrefix + std::to_string (recipe) + ":" + std::to_string (variant);
    }
    else
    {
        std::vector<std::string> pool = poolFor (t);
        const std::string& playing = resolved[(size_t) t];
        // The playing sample is removed (its last match) so the draw cannot repeat it; std::next
        // (it).base() is the forward iterator to that element.
        for (auto it = pool.rbegin(); it != pool.rend(); ++it)
            if (*it == playing)
            {
                pool.erase (std::next (it).base());
                break;
            }
        // With nothing else to pick, the choice stays as it is and no refresh runs.
        if (pool.empty())
            return {};
        choice[(size_t) t] = pool[(size_t) random.nextInt (static_cast<int> (pool.size()))];
    }
    refresh();

    // An acid roll can repeat the recipe and variant; then no outcome is reported, though refresh
    // has run.
    if (choice[(size_t) t] == before)
        return {};
    Outcome o;
    o.kind = OutcomeKind::soundShuffled;
    o.track = t;
    o.name = displayName (t);
    return o;
}

std::string SoundAssignment::displayName (int t) const
{
    if (t < 0 || t >= kNumTracks)
        return {};
    const std::string& name = resolved[(size_t) t];
    if (name.empty())
        return "SYNT";
    if (isAcidChoice (name))
    {
        int recipe = 0, variant = 0;
        acidTokens (name, recipe, variant);
        // Only the last two digits of the variant show, so 250 shows as 50.
        return "BRUX " + std::string (acidRecipes[std::clamp (recipe, 0, kAcidRecipeCount - 1)].name) + " "
            + std::to_string (variant % 100);
    }
    // "F02_Stad_Ab" shows as "Stad Ab"; a name without a category shows nothing.
    const size_t underscore = name.find ('_');
    if (underscore == std::string::npos)
        return {};
    std::string shown = name.substr (underscore + 1);
    std::replace (shown.begin(), shown.end(), '_', ' ');
    return shown;
}

void SoundAssignment::followKit()
{
    // Refreshes only when the wanted kit differs, for example after a seed change moves the
    // automatic kit.
    if (wantedKit() != kit.load())
        refresh();
}

} // namespace brux
