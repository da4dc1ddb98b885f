// Which sound each track plays: its own synthesis engine, a sample of the
// library (by default the kit's sample for the track's role, the kit
// following the style), or the acid voice with a recipe. Message thread; the
// audio thread sees only the rack's engine choice and sample pointers.

#include "core/BruxProcessor.h"
#include "conductor/Style.h"
#include "sound/AcidEngine.h"
#include "sound/KitTable.h"
#include "sound/SampleLibrary.h"

namespace
{
// An acid choice is this prefix followed by a recipe and a variant separated by colons;
// shuffleLaneSound writes new choices in the same form.
const char* const kAcidPrefix = "brux:";

bool isAcidChoice (const juce::String& s) { return s.startsWith (kAcidPrefix); }

// "brux:R:V" -> the recipe and variant tokens as written (not yet clamped).
void acidTokens (const juce::String& s, int& recipe, int& variant)
{
    // The first token is the prefix itself, so the recipe is token 1 and the variant token 2. A
    // missing token leaves 0, so "brux:3" gives recipe 3 and variant 0.
    const auto tokens = juce::StringArray::fromTokens (s, ":", "");
    recipe = tokens.size() > 1 ? tokens[1].getIntValue() : 0;
    variant = tokens.size() > 2 ? tokens[2].getIntValue() : 0;
}

std::string utf8 (const juce::String& s) { return s.toStdString(); }
} // namespace

// A kit parameter of 0 means automatic, and above 0 it names a kit counted from one. For example,
// 1 gives kit 0, and any value past kNumKits gives the last kit.
int BruxProcessor::wantedKit() const
{
    const int k = static_cast<int> (raw.kit->load());
    if (k > 0)
        return k < brux::kNumKits + 1 ? k - 1 : brux::kNumKits - 1;

    const brux::ConductorSettings s = buildSettings();
    const int fallbackKit = juce::jmax (0, brux::kitIndexOf ("Vombak Grund"));
    int f = 0;
    // The snapshot's song id is checked against seed × 64 + style + 1 from the current settings,
    // so seed 5 on automatic style (-1) matches id 320.
    if (uiSnapshot.playing && uiSnapshot.songId == static_cast<int32_t> (s.seed) * 64 + s.style + 1)
    {
        // The music on show belongs to these settings: follow its live style,
        // which style drift may have moved.
        f = uiSnapshot.style;
        if (f < 0 || f >= brux::kNumStyles)
            return fallbackKit;
    }
    else if (s.style == brux::kLearnedStyleIndex && s.learnedStyle != nullptr)
    {
        // A learned style in use takes the fallback kit instead of indexing the style kit table.
        return fallbackKit;
    }
    else if (s.style == -1)
    {
        f = brux::automaticStyleIndex (s.seed);
    }
    else
    {
        // Masking with 15 keeps the index within 0..15; 16 would become 0.
        f = s.style & 15;
    }

    const auto& candidates = brux::kStyleKits[f];
    // The count is held at 1 or more so the modulo below never divides by zero. With seed 7 and
    // three candidates, kits[1] is chosen. A null name or a negative index ends on kit 0.
    const int c = juce::jmax (1, candidates.count());
    const int seed = juce::jlimit (1, 9999, static_cast<int> (raw.seed->load()));
    const char* name = candidates.kits[seed % c];
    return juce::jmax (0, name != nullptr ? brux::kitIndexOf (name) : 0);
}

void BruxProcessor::refreshSounds()
{
    auto& library = brux::SampleLibrary::get();
    // The kit chosen here is stored in currentKit so followKit can tell when wantedKit moves away
    // from it.
    const int kitIndex = juce::jlimit (0, brux::kNumKits - 1, wantedKit());
    currentKit.store (kitIndex);
    const brux::Kit& kit = *brux::kitAt (kitIndex);

    for (int t = 0; t < brux::kNumTracks; ++t)
    {
        const juce::String& choice = soundChoice[(size_t) t];
        // The synthesis engine drops both samples, and the empty sound name makes laneSoundName
        // show "SYNT".
        if (choice == "synt")
        {
            rack.assignSamples (t, nullptr, nullptr);
            rack.source[t] = brux::SourceSynth;
            soundName[(size_t) t] = {};
            continue;
        }
        if (isAcidChoice (choice))
        {
            int recipe = 0, variant = 0;
            acidTokens (choice, recipe, variant);
            // The recipe is clamped to the known recipes, while the variant is only floored at
            // zero.
            rack.acid[(size_t) t]->select (juce::jlimit (0, brux::kAcidRecipeCount - 1, recipe), juce::jmax (0, variant));
            rack.source[t] = brux::SourceAcid;
            soundName[(size_t) t] = choice;
            continue;
        }

        const char* kitName = brux::kitSample (kit, t);
        // An empty choice means the kit's own sample for this track; otherwise the named sample is
        // used.
        std::string wanted = choice.isEmpty() ? std::string (kitName != nullptr ? kitName : "") : utf8 (choice);
        const brux::SampleData* first = library.load (wanted);
        if (first == nullptr && kitName != nullptr)
        {
            wanted = kitName; // the kit's sample stands in for one that will not load
            first = library.load (wanted);
        }
        const brux::SampleData* second = nullptr;
        // The hat always gets a second sample from the kit's alternate slot. Perc gets one only
        // while it plays the kit default.
        if (t == brux::Hat || (t == brux::Perc && choice.isEmpty()))
            if (const char* alt = brux::kitSample (kit, t, true))
                second = library.load (alt);

        rack.assignSamples (t, first, second);
        // The recorded name is the one that actually loaded, so it stays empty when neither sample
        // loaded.
        soundName[(size_t) t] = first != nullptr ? juce::String::fromUTF8 (wanted.c_str()) : juce::String();
    }
}

void BruxProcessor::setSoundChoice (int track, const juce::String& choice)
{
    if (track < 0 || track >= brux::kNumTracks)
        return;
    soundChoice[(size_t) track] = choice;
    // Each change reloads every track, because the kit and the other tracks' samples are resolved
    // together.
    refreshSounds();
}

void BruxProcessor::shuffleLaneSound (int t)
{
    if (t < 0 || t >= brux::kNumTracks)
        return;
    auto& random = juce::Random::getSystemRandom();
    const juce::String current = soundChoice[(size_t) t];

    if (isAcidChoice (current))
    {
        int recipe = 0, variant = 0;
        acidTokens (current, recipe, variant);
        // An acid track changes its recipe to one of 0..9 three times in ten, and always draws a
        // new variant between 1 and 999.
        if (random.nextFloat() < 0.3f)
            recipe = random.nextInt (10);
        variant = random.nextInt (999) + 1;
        soundChoice[(size_t) t] = kAcidPrefix + juce::String (recipe) + ":" + juce::String (variant);
        refreshSounds();
        return;
    }

    auto& library = brux::SampleLibrary::get();
    std::vector<std::string> pool;
    // The lambda collects the names of one library category whose lower-cased form passes the
    // filter.
    const auto add = [&] (const char* category, auto keep) {
        for (const auto& name : library.namesIn (category))
            if (keep (juce::String (name).toLowerCase()))
                pool.push_back (name);
    };
    const auto all = [] (const juce::String&) { return true; };
    switch (t)
    {
        case brux::Kick: add ("K", all); break;
        case brux::Hat:
            add ("H", [] (const juce::String& n) { return ! n.contains ("open") && ! n.contains ("ride"); });
            break;
        case brux::Click:
            add ("C", all);
            add ("P", [] (const juce::String& n) { return n.contains ("rim") || n.contains ("clave") || n.contains ("wood"); });
            break;
        case brux::Perc: add ("P", all); add ("F", all); break;
        case brux::Bas: add ("B", all); break;
        default: add ("S", all); break;
    }

    const std::string currentName = utf8 (soundName[(size_t) t]);
    for (auto it = pool.rbegin(); it != pool.rend(); ++it)
        if (*it == currentName)
        {
            // The base of the next reverse iterator points at the matched element, so only that
            // one copy of the current sound is removed and the draw tends to change the sound.
            pool.erase (std::next (it).base());
            break;
        }
    // An empty pool leaves the choice untouched and reloads nothing.
    if (pool.empty())
        return;
    soundChoice[(size_t) t] = juce::String::fromUTF8 (pool[(size_t) random.nextInt ((int) pool.size())].c_str());
    refreshSounds();
}

juce::String BruxProcessor::laneSoundName (int t) const
{
    if (t < 0 || t >= brux::kNumTracks)
        return {};
    const juce::String& name = soundName[(size_t) t];
    if (name.isEmpty())
        return "SYNT";
    if (isAcidChoice (name))
    {
        int recipe = 0, variant = 0;
        acidTokens (name, recipe, variant);
        // Only the last two digits of the variant are shown, so variant 437 shows as 37.
        return "BRUX " + juce::String::fromUTF8 (brux::acidRecipes[juce::jlimit (0, brux::kAcidRecipeCount - 1, recipe)].name)
             + " " + juce::String (variant % 100);
    }
    // Everything up to the first underscore is dropped and the rest of the underscores become
    // spaces, so "K_deep_kick" shows as "deep kick".
    return name.fromFirstOccurrenceOf ("_", false, false).replaceCharacter ('_', ' ');
}

void BruxProcessor::timerCallback()
{
    followKit();
}

// followKit reloads only when the wanted kit differs from the stored one, so most ticks only
// compare the two.
void BruxProcessor::followKit()
{
    // The kit follows the style (or an automated kit choice) within 100 ms.
    if (wantedKit() != currentKit.load())
        refreshSounds();
}
