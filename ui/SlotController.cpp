/*
 * Turns the slot row's menu choices, button clicks and file picks into calls on the processor and
 * its host rack, and reports each result as a brux::Outcome. Menus are built from the rack's
 * current state; a chosen id comes back to soundMenuChosen or fxMenuChosen, which first offer it
 * to pluginItemChosen for the items they share. Outcomes that happened are worded onto the status
 * line through say, and the View callbacks ask the panel to refresh, open the file dialog or show
 * a macro menu. Pending learns are kept per track with the slot's generation, so the polled
 * takeCompletedLearns counts a link only on the plug-in the learn began on.
 */
#include "ui/SlotController.h"

#include "common/Names.h"
#include "core/plugin/BruxProcessor.h"
#include "core/plugin/OutcomeWords.h"
#include "hosting/PluginFormats.h"
#include "lang/Sprak.h"
#include "sound/engines/AcidEngine.h"
#include "sound/library/KitNames.h"
#include "sound/library/SampleLibrary.h"
#include "ui/SlotMenus.h"

#include <algorithm>

namespace
{
using sprak::tr;
using sprak::trU;

juce::String trackName (int track)
{
    return trU (brux::laneName (track));
}

juce::String utf8 (const char* s)
{
    return juce::String::fromUTF8 (s);
}

// An outcome with only its kind set; each caller fills in track, name, macro or count as its case
// needs.
brux::Outcome outcomeOf (brux::OutcomeKind kind)
{
    brux::Outcome o;
    o.kind = kind;
    return o;
}
} // namespace

SlotController::SlotController (BruxProcessor& p, View v) : processor (p), view (std::move (v))
{
}

// Only an outcome that happened reaches the status line, and only when the panel gave a
// showStatus; the outcome comes back unchanged either way, so callers can write return say (x).
brux::Outcome SlotController::say (const brux::Outcome& outcome)
{
    if (outcome.happened() && view.showStatus)
        view.showStatus (brux::wordOutcome (outcome, brux::interfaceLanguage()));
    return outcome;
}

//==============================================================================
// The sound menu

juce::PopupMenu SlotController::soundMenuFor (int track, const std::vector<std::string>& sampleNames) const
{
    using namespace SlotMenus;
    const auto& rack = processor.hostRack();
    const auto slot = rack.slotInfo (track, false);
    // The choice is matched as text: empty ticks the kit item, kSynth the synth, the acid prefix
    // with a recipe index and colon a recipe, and a sample item is ticked when the choice equals
    // its full name.
    const auto choice = processor.getSoundChoice (track);
    // With a hosted instrument playing, none of the track's own sounds is ticked.
    const auto own = [&] (bool chosen) { return ! slot.loaded && chosen; };

    juce::PopupMenu menu;
    menu.addSectionHeader (trackName (track) + trU ("  ·  kit ") + utf8 (brux::kitName (processor.getCurrentKit())));
    menu.addItem (fromKit, trU ("Från kitet"), true, own (choice.isEmpty()));
    menu.addItem (ownSynth, trU ("BRUXs synt"), true, own (choice == brux::SoundAssignment::kSynth));

    juce::PopupMenu recipes;
    // Recipe k gets id firstRecipe + k and is ticked when the choice starts with the prefix, k and
    // a colon, so any variant counts, and the colon keeps recipe 1 from matching recipe 10.
    for (int k = 0; k < brux::kAcidRecipeCount; ++k)
        recipes.addItem (firstRecipe + k, tr (utf8 (brux::acidRecipes[k].name)), true,
                         own (choice.startsWith (brux::SoundAssignment::kAcidPrefix + juce::String (k) + ":")));
    menu.addSubMenu (trU ("Gamla BRUX-synten"), recipes, true);
    menu.addItem (shuffleSound, trU ("Slumpa ett nytt ljud av samma sort"));
    menu.addSeparator();

    // Ids from firstSample + kSampleIds on belong to the recipes, so only the first 1000 names
    // (2000 - 1000) can be listed; the rest get no item.
    const int listed = (int) std::min (sampleNames.size(), (size_t) kSampleIds);
    for (const auto& category : categories())
    {
        juce::PopupMenu samples;
        // Each category walks the whole list, so a sample's id is its index in sampleNames
        // whichever submenu holds it; soundMenuChosen maps the id back through the same list.
        for (int i = 0; i < listed; ++i)
        {
            const auto& name = sampleNames[(size_t) i];
            if (brux::SampleLibrary::categoryOf (name) != category.key)
                continue;
            samples.addItem (firstSample + i, sampleItemText (name), true,
                             own (choice == juce::String::fromUTF8 (name.c_str())));
        }
        // Every category shows, an empty one enabled too, so the menu keeps
        // its shape (addSubMenu would grey out an empty one).
        juce::PopupMenu::Item item (tr (utf8 (category.title)));
        item.subMenu = std::make_unique<juce::PopupMenu> (std::move (samples));
        item.isEnabled = true;
        menu.addItem (std::move (item));
    }

    menu.addSeparator();
    addPluginItems (menu, false);
    menu.addItem (loadFile, trU ("Ladda VST3/AU..."));

    // The knob items show only for a loaded instrument, and undo is enabled only while the rack
    // reports a throw it can undo.
    if (slot.loaded)
    {
        menu.addSeparator();
        menu.addItem (nudgeKnobs, trU ("Knuffa pluggens rattar lite"));
        menu.addItem (throwKnobs, trU ("Slumpa pluggens rattar vilt"));
        menu.addItem (undoThrow, trU ("Ångra slumpen"), slot.canUndo);
        menu.addItem (linkMacros, trU ("Koppla M1–M4 automatiskt"));
        menu.addItem (removePlugin, trU ("Ta bort pluggen ") + slot.name);
    }
    return menu;
}

brux::Outcome SlotController::soundMenuChosen (int track, int id, const std::vector<std::string>& sampleNames)
{
    using namespace SlotMenus;
    if (! validTrack (track))
        return {};
    // Shared ids (favourites, siblings, nudge, throw, undo, link) are answered here, before any
    // case below; removePlugin is not among them, so it is handled below.
    if (auto said = pluginItemChosen (track, false, id))
        return *said;

    auto& rack = processor.hostRack();
    // A track's own sound replaces its hosted instrument.
    const auto unloadFirst = [&]
    {
        if (rack.isLoaded (track, false))
            rack.unloadSlot (track, false);
    };
    const auto soundNow = [&] (brux::OutcomeKind kind)
    {
        auto o = outcomeOf (kind);
        o.track = track;
        o.name = processor.laneSoundName (track).toStdString();
        return o;
    };

    brux::Outcome said;
    // Removing only unloads: the outcome stays empty, so the status line is untouched, but the
    // rows are still refreshed below.
    if (id == removePlugin)
    {
        rack.unloadSlot (track, false);
    }
    else if (id == fromKit || id == ownSynth)
    {
        unloadFirst();
        // fromKit sets an empty choice and ownSynth sets kSynth; neither puts anything on the
        // status line.
        processor.setSoundChoice (track, id == fromKit ? juce::String() : juce::String (brux::SoundAssignment::kSynth));
    }
    else if (id >= firstRecipe && id < firstRecipe + brux::kAcidRecipeCount)
    {
        unloadFirst();
        // A fresh variant every time, also of the recipe already playing.
        const int variant = juce::Random::getSystemRandom().nextInt (999) + 1;
        processor.setSoundChoice (
            track, brux::SoundAssignment::kAcidPrefix + juce::String (id - firstRecipe) + ":" + juce::String (variant));
        said = say (soundNow (brux::OutcomeKind::recipeChosen));
    }
    else if (id == shuffleSound)
    {
        unloadFirst();
        processor.shuffleLaneSound (track);
        said = say (soundNow (brux::OutcomeKind::soundChosen));
    }
    else if (id == loadFile)
    {
        // The dialog's result arrives later through pluginFilesChosen, so nothing is refreshed
        // now.
        if (view.choosePluginFile)
            view.choosePluginFile (track, false);
        return {};
    }
    else if (id >= firstSample && id < firstSample + kSampleIds && (size_t) (id - firstSample) < sampleNames.size())
    {
        unloadFirst();
        processor.setSoundChoice (track, juce::String::fromUTF8 (sampleNames[(size_t) (id - firstSample)].c_str()));
        said = say (soundNow (brux::OutcomeKind::soundChosen));
    }
    else
    {
        return {};
    }
    view.refreshSlots();
    return said;
}

//==============================================================================
// The effect menu

juce::PopupMenu SlotController::fxMenuFor (int track) const
{
    using namespace SlotMenus;
    const auto slot = processor.hostRack().slotInfo (track, true);

    juce::PopupMenu menu;
    menu.addSectionHeader (trU ("EFFEKT PÅ ") + trackName (track)
                           + (slot.loaded ? tr (utf8 ("  ·  ")) + slot.name : juce::String()));
    addPluginItems (menu, true);
    menu.addItem (loadFile, trU ("Ladda effekt (VST3/AU)..."));
    if (slot.loaded)
    {
        menu.addSeparator();
        menu.addItem (showWindow, trU ("VISA"));
        menu.addItem (nudgeKnobs, trU ("Knuffa rattarna lite"));
        menu.addItem (throwKnobs, trU ("Slumpa rattarna vilt"));
        menu.addItem (undoThrow, trU ("Ångra slumpen"), slot.canUndo);
        menu.addItem (removePlugin, trU ("Ta bort effekten"));
    }
    return menu;
}

brux::Outcome SlotController::fxMenuChosen (int track, int id)
{
    using namespace SlotMenus;
    if (! validTrack (track))
        return {};
    if (auto said = pluginItemChosen (track, true, id))
        return *said;
    if (id == removePlugin)
    {
        processor.hostRack().unloadSlot (track, true);
        view.refreshSlots();
    }
    else if (id == showWindow)
    {
        processor.hostRack().openEditor (track, true);
    }
    else if (id == loadFile && view.choosePluginFile)
    {
        view.choosePluginFile (track, true);
    }
    return {};
}

//==============================================================================
// What both menus share

void SlotController::addPluginItems (juce::PopupMenu& menu, bool isFx) const
{
    using namespace SlotMenus;
    // Only as many as have ids: an item that cannot be chosen is not offered.
    juce::PopupMenu favourites;
    const auto favouriteList = HostRack::Favorites::load (isFx);
    // Only ids below firstFavourite + kListIds are read back by pluginItemChosen, so with 150
    // favourites ids 3000..3099 are listed and the rest are left out.
    for (int i = 0; i < juce::jmin (favouriteList.size(), kListIds); ++i)
        favourites.addItem (firstFavourite + i, favouriteList[i]->name);

    juce::PopupMenu siblings;
    const auto siblingList = HostRack::findSiblings (isFx);
    for (int i = 0; i < juce::jmin (siblingList.size(), kListIds); ++i)
        siblings.addItem (firstSibling + i, siblingList[i].getFileNameWithoutExtension());

    // An empty list still gets its submenu, only greyed out, so both menus keep the same entries.
    menu.addSubMenu (trU ("Favoriter"), favourites, ! favouriteList.isEmpty());
    menu.addSubMenu (trU ("KORBELMARK"), siblings, ! siblingList.isEmpty());
}

bool SlotController::handlePluginItem (int track, bool isFx, int id)
{
    return pluginItemChosen (track, isFx, id).has_value();
}

std::optional<brux::Outcome> SlotController::pluginItemChosen (int track, bool isFx, int id)
{
    using namespace SlotMenus;
    auto& rack = processor.hostRack();

    if (id >= firstFavourite && id < firstFavourite + kListIds)
    {
        // Read again: another instance may have rewritten the file meanwhile.
        const auto favourites = HostRack::Favorites::load (isFx);
        // A null entry yields an empty outcome that still counts as handled (has_value), so the
        // caller looks no further.
        const auto* favourite = favourites[id - firstFavourite];
        if (favourite == nullptr)
            return brux::Outcome {};
        auto result = rack.loadDescription (track, *favourite, {}, isFx, HostRack::Favourite::record);
        // An empty result from the rack is taken as success: it becomes pluginLoaded with the
        // favourite's name, and an instrument gets its macros auto-linked; a non-empty one is
        // passed on as the rack gave it.
        if (! result.happened())
        {
            if (! isFx)
                rack.autoLink (track);
            result.kind = brux::OutcomeKind::pluginLoaded;
            result.name = favourite->name.toStdString();
        }
        say (result);
        view.refreshSlots();
        return result;
    }
    if (id >= firstSibling && id < firstSibling + kListIds)
    {
        const auto siblings = HostRack::findSiblings (isFx);
        // Siblings are searched again and the id checked against the new list; past its end the
        // result is an empty but handled outcome.
        if (id - firstSibling < siblings.size())
            return loadPlugin (track, isFx, siblings[id - firstSibling]);
        return brux::Outcome {};
    }
    if (id == nudgeKnobs || id == throwKnobs)
    {
        auto moved = outcomeOf (id == nudgeKnobs ? brux::OutcomeKind::knobsNudged : brux::OutcomeKind::knobsThrown);
        moved.count = rack.randomize (track, isFx, id == nudgeKnobs ? kNudge : kThrow);
        return say (moved);
    }
    if (id == undoThrow)
    {
        // Said also when there was nothing to undo: the knobs are as before the throw either way.
        rack.undoRandomize (track, isFx);
        return say (outcomeOf (brux::OutcomeKind::throwUndone));
    }
    if (id == linkMacros)
    {
        auto linked = outcomeOf (brux::OutcomeKind::macrosLinked);
        linked.count = rack.autoLink (track);
        say (linked);
        view.refreshSlots();
        return linked;
    }
    // nullopt tells the callers the id is not a shared one, so they go on to their own cases.
    return std::nullopt;
}

//==============================================================================
// Plug-in files

brux::Outcome SlotController::pluginFilesChosen (int track, bool isFx, const juce::Array<juce::File>& chosen)
{
    if (chosen.isEmpty() || chosen.getFirst().getFullPathName().isEmpty())
        return {}; // cancelled
    return loadPlugin (track, isFx, chosen.getFirst());
}

brux::Outcome SlotController::loadPlugin (int track, bool isFx, const juce::File& file)
{
    auto& rack = processor.hostRack();
    const auto plugin = PluginFormats::pluginOf (file);

    brux::Outcome result;
    juce::PluginDescription chosen;
    // A missing file, or one no hosted format claims, ends here as noPluginInFile, its detail
    // holding the names of the formats this build hosts.
    if (! plugin.exists() || PluginFormats::claiming (plugin) == nullptr)
    {
        // Any other kind of file holds nothing this build can load.
        result.kind = brux::OutcomeKind::noPluginInFile;
        result.name = plugin.getFileName().toStdString();
        result.detail = PluginFormats::names().toStdString();
    }
    else if (result = rack.describeFile (plugin, isFx, chosen); ! result.happened())
    {
        result = rack.loadDescription (track, chosen, {}, isFx, HostRack::Favourite::record);
    }

    // Success is again an empty result, relabelled effectPlaced or instrumentPlaying and named
    // after the plug-in file without its extension; for an instrument count holds what autoLink
    // returns.
    if (! result.happened())
    {
        result.kind = isFx ? brux::OutcomeKind::effectPlaced : brux::OutcomeKind::instrumentPlaying;
        result.track = track;
        result.name = plugin.getFileNameWithoutExtension().toStdString();
        if (! isFx)
            result.count = rack.autoLink (track);
    }
    say (result);
    view.refreshSlots();
    return result;
}

//==============================================================================
// The macro buttons and the track dice

brux::Outcome SlotController::macroClicked (int track, int macro)
{
    if (! validTrack (track) || macro < 0 || macro >= brux::kNumMacros)
        return {};
    const auto& rack = processor.hostRack();
    // Macros belong to a hosted instrument, so with no instrument loaded a click does nothing.
    if (! rack.isLoaded (track, false))
        return {};

    // A linked parameter index of 0 or more marks the macro as linked; its menu is then opened,
    // pinned to the slot's current generation.
    if (rack.linkedParameter (track, macro) >= 0)
    {
        if (view.showMacroMenu)
            view.showMacroMenu (macroMenuTarget (track, macro));
        return {};
    }

    startLearn (track, macro);
    auto learning = outcomeOf (brux::OutcomeKind::learnStarted);
    learning.macro = macro;
    learning.name = rack.slotInfo (track, false).name.toStdString();
    say (learning);
    view.refreshSlots();
    return learning;
}

juce::PopupMenu SlotController::macroMenuFor (int track, int macro) const
{
    juce::PopupMenu menu;
    menu.addSectionHeader (processor.hostRack().linkedParameterName (track, macro, SlotMenus::kParameterNameLength));
    menu.addItem (SlotMenus::relearn, trU ("Koppla om (LÄR)"));
    menu.addItem (SlotMenus::unlink, trU ("Ta bort koppling"));
    return menu;
}

SlotController::MacroMenuTarget SlotController::macroMenuTarget (int track, int macro) const
{
    return { track, macro, processor.hostRack().generation (track, false) };
}

void SlotController::macroMenuChosen (const MacroMenuTarget& target, int id)
{
    auto& rack = processor.hostRack();
    const int track = target.track, macro = target.macro;
    // The plug-in may have gone, or been replaced, while the menu was open:
    // an empty slot has no links, and another plug-in's are not this menu's.
    const bool samePlugin = rack.isLoaded (track, false) && rack.generation (track, false) == target.generation;
    // relearn first unlinks, then starts a fresh learn, so the old link is gone even if the new
    // learn never links anything.
    if (samePlugin && macro >= 0 && macro < brux::kNumMacros && (id == SlotMenus::relearn || id == SlotMenus::unlink))
    {
        rack.unlink (track, macro);
        if (id == SlotMenus::relearn)
            startLearn (track, macro);
    }
    // The rows are refreshed in every case, also for a stale target or a dismissed menu.
    view.refreshSlots();
}

brux::Outcome SlotController::rollTrack (int track)
{
    // A track played by a hosted instrument keeps its sound choice: the dice
    // nudge the plug-in's knobs instead.
    auto& rack = processor.hostRack();
    // The nudge path leaves the rows unrefreshed; the shuffle path below changes the lane's sound
    // and refreshes them.
    if (const auto slot = rack.slotInfo (track, false); slot.loaded)
    {
        auto nudged = outcomeOf (brux::OutcomeKind::knobsNudged);
        nudged.count = rack.randomize (track, false, SlotMenus::kNudge);
        nudged.name = slot.name.toStdString();
        return say (nudged);
    }
    processor.shuffleLaneSound (track);
    auto shuffled = outcomeOf (brux::OutcomeKind::soundChosen);
    shuffled.track = track;
    shuffled.name = processor.laneSoundName (track).toStdString();
    say (shuffled);
    view.refreshSlots();
    return shuffled;
}

//==============================================================================
// Learning

void SlotController::startLearn (int track, int macro)
{
    auto& rack = processor.hostRack();
    // The pending entry takes the slot's generation before the rack's learn begins, so the poll
    // compares against the plug-in this learn belongs to.
    pendingLearns[(size_t) track] = { macro, rack.generation (track, false) };
    rack.beginLearn (track, macro);
}

bool SlotController::anyLearning() const
{
    const auto& rack = processor.hostRack();
    for (int t = 0; t < brux::kNumTracks; ++t)
        if (rack.learningMacro (t) >= 0)
            return true;
    return false;
}

brux::Outcome SlotController::takeCompletedLearns()
{
    const auto& rack = processor.hostRack();
    int completed = 0;
    for (int t = 0; t < brux::kNumTracks; ++t)
    {
        auto& pending = pendingLearns[(size_t) t];
        const int target = rack.learningMacro (t);
        const int generation = rack.generation (t, false);
        // Only targets 0..kNumMacros-1 count as a learn in progress; a negative learningMacro
        // means none.
        const bool learning = target >= 0 && target < brux::kNumMacros;
        // A learn begun elsewhere (an earlier editor) is followed from here on.
        if (pending.macro < 0 && learning)
            pending = { target, generation };
        // The same target still means the learn is running, and no pending entry means there is
        // nothing to follow.
        if (pending.macro < 0 || target == pending.macro)
            continue;
        // The learn is over: a knob linked, or the slot loaded anew or emptied.
        if (generation == pending.generation && rack.isLoaded (t, false)
            && rack.linkedParameter (t, pending.macro) >= 0)
            ++completed;
        pending = {};
        // Another learn already running on this track is followed from the next poll.
        if (learning)
            pending = { target, generation };
    }
    return completed > 0 ? say (outcomeOf (brux::OutcomeKind::learnLinked)) : brux::Outcome {};
}

void SlotController::showRestoreProblems()
{
    juce::StringArray lines;
    // Each problem is worded on its own and all are joined on one status line; with none, the
    // status line is left as it was.
    for (const auto& problem : processor.hostRack().restoreProblems())
        lines.add (brux::wordOutcome (problem, brux::interfaceLanguage()));
    if (! lines.isEmpty() && view.showStatus)
        view.showStatus (lines.joinIntoString ("  ·  "));
}
