// The slot row of each track: the sound button and its menu (kit, synth,
// acid recipes, library samples, hosted instruments), the effect button and
// its menu, VISA and the macro buttons M1-M4 with their learn menu, and the
// loading of plug-in files. The hosted plug-ins themselves are the host
// rack's; the panel says what it calls and shows the outcome.

#include "ui/BruxPanel.h"

#include "common/Names.h"
#include "core/plugin/BruxProcessor.h"
#include "lang/Sprak.h"
#include "sound/engines/AcidEngine.h"
#include "sound/library/KitNames.h"
#include "sound/library/SampleLibrary.h"
#include "ui/SlotMenus.h"
#include "ui/look/BruxColours.h"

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

// "N rattar slumpade. ..." after a wild throw. The past tense has no entry of
// its own in the table; its English is the one of "slumpad.", so an English
// status never carries the Swedish word.
juce::String thrownWord()
{
    const auto word = trU ("slumpad.");
    return word == "slumpad." ? juce::String ("slumpade") : word.dropLastCharacters (1);
}
} // namespace

//==============================================================================
// The slot rows

void BruxPanel::refreshSlots()
{
    auto& rack = processor.hostRack();
    // The learn blink: eight polls lit, eight dimmed.
    const bool blinkLit = (((unsigned) ticks / 8u) % 2u) == 1u;
    const auto unlinkedTip = trU ("Klicka, vrid sedan en ratt i pluggen: dirigenten tar över den. M1 följer energin.");

    for (int t = 0; t < kNumTracks; ++t)
    {
        const auto i = static_cast<size_t> (t);
        const auto& instrument = rack.slot (t, false);
        const auto& fxSlot = rack.slot (t, true);
        const auto* hosted = instrument.instance.get();
        auto& row = *trackRows[i];

        row.soundButton.setButtonText (
            (hosted != nullptr ? instrument.description.name : processor.laneSoundName (t)).toUpperCase()
            + tr (utf8 (" ▾")));
        row.soundButton.setColour (juce::TextButton::buttonColourId,
                                   hosted != nullptr                               ? BruxColours::coldDk.darker (0.5f)
                                       : processor.getSoundChoice (t).isNotEmpty() ? BruxColours::sodiumDk.darker (0.6f)
                                                                                   : BruxColours::raised);
        row.showButton.setEnabled (hosted != nullptr);
        // A saved plug-in that could not be loaded here: the reason is on the
        // button until the slot is loaded or emptied.
        row.soundButton.setTooltip (hosted == nullptr && instrument.problem.isNotEmpty() ? instrument.problem
                                                                                        : juce::String());

        if (fxSlot.instance != nullptr)
        {
            row.fxButton.setButtonText (fxSlot.description.name.toUpperCase().substring (0, 8));
            row.fxButton.setColour (juce::TextButton::buttonColourId, BruxColours::coldDk.darker (0.5f));
        }
        else
        {
            row.fxButton.setButtonText (tr (utf8 ("FX ▾")));
            row.fxButton.setColour (juce::TextButton::buttonColourId, BruxColours::raised);
        }

        const int learning = instrument.learnTarget.load();
        for (int m = 0; m < kNumMacros; ++m)
        {
            auto& button = row.macroButtons[static_cast<size_t> (m)];
            button.setEnabled (hosted != nullptr);
            if (hosted == nullptr)
            {
                button.setColour (juce::TextButton::buttonColourId, BruxColours::raised);
                button.setTooltip (unlinkedTip);
                continue;
            }
            const int parameter = instrument.links[m].parameter.load();
            const bool linked = parameter >= 0;
            const auto colour = learning == m ? (blinkLit ? BruxColours::sodium : BruxColours::sodiumDk)
                : linked                      ? BruxColours::coldDk
                                              : BruxColours::raised;
            button.setColour (juce::TextButton::buttonColourId, colour);
            button.setTooltip (linked ? trU ("M") + juce::String (m + 1) + " (" + trU (SlotMenus::macroRole (m))
                                       + trU (") styr: ") + SlotMenus::parameterName (*hosted, parameter)
                                      : unlinkedTip);
        }
    }
}

//==============================================================================
// The sound menu

void BruxPanel::slotMenu (int track)
{
    if (track < 0 || track >= kNumTracks)
        return;
    // The names as the menu shows them: its result is read against this copy.
    auto names = brux::SampleLibrary::get().names();
    auto menu = soundMenuFor (track, names);
    menu.setLookAndFeel (&lnf); // shown on the desktop, away from the panel's look
    menu.showMenuAsync (
        juce::PopupMenu::Options().withTargetComponent (&trackRows[(size_t) track]->soundButton),
        [safe = juce::Component::SafePointer<BruxPanel> (this), track, names = std::move (names)] (int result)
        {
            if (safe != nullptr)
                safe->soundMenuChosen (track, result, names);
        });
}

juce::PopupMenu BruxPanel::soundMenuFor (int track, const std::vector<std::string>& sampleNames)
{
    using namespace SlotMenus;
    const auto& slot = processor.hostRack().slot (track, false);
    const bool hosted = slot.instance != nullptr;
    const auto choice = processor.getSoundChoice (track);
    // With a hosted instrument playing, none of the track's own sounds is ticked.
    const auto own = [&] (bool chosen) { return ! hosted && chosen; };

    juce::PopupMenu menu;
    menu.addSectionHeader (trackName (track) + trU ("  ·  kit ") + utf8 (brux::kitName (processor.getCurrentKit())));
    menu.addItem (fromKit, trU ("Från kitet"), true, own (choice.isEmpty()));
    menu.addItem (ownSynth, trU ("BRUXs synt"), true, own (choice == brux::SoundAssignment::kSynth));

    juce::PopupMenu recipes;
    for (int k = 0; k < brux::kAcidRecipeCount; ++k)
        recipes.addItem (firstRecipe + k, tr (utf8 (brux::acidRecipes[k].name)), true,
                         own (choice.startsWith (brux::SoundAssignment::kAcidPrefix + juce::String (k) + ":")));
    menu.addSubMenu (trU ("Gamla BRUX-synten"), recipes, true);
    menu.addItem (shuffleSound, trU ("Slumpa ett nytt ljud av samma sort"));
    menu.addSeparator();

    const int listed = (int) std::min (sampleNames.size(), (size_t) kSampleIds);
    for (const auto& category : categories())
    {
        juce::PopupMenu samples;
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

    if (hosted)
    {
        menu.addSeparator();
        menu.addItem (nudgeKnobs, trU ("Knuffa pluggens rattar lite"));
        menu.addItem (throwKnobs, trU ("Slumpa pluggens rattar vilt"));
        menu.addItem (undoThrow, trU ("Ångra slumpen"), slot.undoState != nullptr);
        menu.addItem (linkMacros, trU ("Koppla M1–M4 automatiskt"));
        menu.addItem (removePlugin, trU ("Ta bort pluggen ") + slot.description.name);
    }
    return menu;
}

void BruxPanel::soundMenuChosen (int track, int id, const std::vector<std::string>& sampleNames)
{
    using namespace SlotMenus;
    if (track < 0 || track >= kNumTracks || handlePluginItem (track, false, id))
        return;

    auto& rack = processor.hostRack();
    // A track's own sound replaces its hosted instrument.
    const auto unloadFirst = [&]
    {
        if (rack.slot (track, false).instance != nullptr)
            rack.unloadSlot (track, false);
    };
    const auto showSound = [&] (const juce::String& tail)
    { setStatus (trackName (track) + ": " + processor.laneSoundName (track) + tail); };

    if (id == removePlugin)
    {
        rack.unloadSlot (track, false);
        refreshSlots();
    }
    else if (id == fromKit || id == ownSynth)
    {
        unloadFirst();
        processor.setSoundChoice (track, id == fromKit ? juce::String() : juce::String (brux::SoundAssignment::kSynth));
        refreshSlots();
    }
    else if (id >= firstRecipe && id < firstRecipe + brux::kAcidRecipeCount)
    {
        unloadFirst();
        // A fresh variant every time, also of the recipe already playing.
        const int variant = juce::Random::getSystemRandom().nextInt (999) + 1;
        processor.setSoundChoice (
            track, brux::SoundAssignment::kAcidPrefix + juce::String (id - firstRecipe) + ":" + juce::String (variant));
        showSound (trU (". Tärningen ger nya varianter."));
        refreshSlots();
    }
    else if (id == shuffleSound)
    {
        unloadFirst();
        processor.shuffleLaneSound (track);
        showSound ({});
        refreshSlots();
    }
    else if (id == loadFile)
    {
        choosePluginFile (track, false);
    }
    else if (id >= firstSample && id < firstSample + kSampleIds && (size_t) (id - firstSample) < sampleNames.size())
    {
        unloadFirst();
        processor.setSoundChoice (track, juce::String::fromUTF8 (sampleNames[(size_t) (id - firstSample)].c_str()));
        showSound ({});
        refreshSlots();
    }
}

//==============================================================================
// The effect menu

void BruxPanel::fxMenu (int track)
{
    if (track < 0 || track >= kNumTracks)
        return;
    auto menu = fxMenuFor (track);
    menu.setLookAndFeel (&lnf);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&trackRows[(size_t) track]->fxButton),
                        [safe = juce::Component::SafePointer<BruxPanel> (this), track] (int result)
                        {
                            if (safe != nullptr)
                                safe->fxMenuChosen (track, result);
                        });
}

juce::PopupMenu BruxPanel::fxMenuFor (int track)
{
    using namespace SlotMenus;
    const auto& slot = processor.hostRack().slot (track, true);
    const bool loaded = slot.instance != nullptr;

    juce::PopupMenu menu;
    menu.addSectionHeader (trU ("EFFEKT PÅ ") + trackName (track)
                           + (loaded ? tr (utf8 ("  ·  ")) + slot.description.name : juce::String()));
    addPluginItems (menu, true);
    menu.addItem (loadFile, trU ("Ladda effekt (VST3/AU)..."));
    if (loaded)
    {
        menu.addSeparator();
        menu.addItem (showWindow, trU ("VISA"));
        menu.addItem (nudgeKnobs, trU ("Knuffa rattarna lite"));
        menu.addItem (throwKnobs, trU ("Slumpa rattarna vilt"));
        menu.addItem (undoThrow, trU ("Ångra slumpen"), slot.undoState != nullptr);
        menu.addItem (removePlugin, trU ("Ta bort effekten"));
    }
    return menu;
}

void BruxPanel::fxMenuChosen (int track, int id)
{
    using namespace SlotMenus;
    if (track < 0 || track >= kNumTracks || handlePluginItem (track, true, id))
        return;
    if (id == removePlugin)
    {
        processor.hostRack().unloadSlot (track, true);
        refreshSlots();
    }
    else if (id == showWindow)
    {
        processor.hostRack().openEditor (track, true);
    }
    else if (id == loadFile)
    {
        choosePluginFile (track, true);
    }
}

//==============================================================================
// What both menus share

void BruxPanel::addPluginItems (juce::PopupMenu& menu, bool isFx)
{
    using namespace SlotMenus;
    // Only as many as have ids: an item that cannot be chosen is not offered.
    juce::PopupMenu favourites;
    const auto favouriteList = HostRack::Favorites::load (isFx);
    for (int i = 0; i < juce::jmin (favouriteList.size(), kListIds); ++i)
        favourites.addItem (firstFavourite + i, favouriteList[i]->name);

    juce::PopupMenu siblings;
    const auto siblingList = HostRack::findSiblings (isFx);
    for (int i = 0; i < juce::jmin (siblingList.size(), kListIds); ++i)
        siblings.addItem (firstSibling + i, siblingList[i].getFileNameWithoutExtension());

    menu.addSubMenu (trU ("Favoriter"), favourites, ! favouriteList.isEmpty());
    menu.addSubMenu (trU ("KORBELMARK"), siblings, ! siblingList.isEmpty());
}

bool BruxPanel::handlePluginItem (int track, bool isFx, int id)
{
    using namespace SlotMenus;
    auto& rack = processor.hostRack();

    if (id >= firstFavourite && id < firstFavourite + kListIds)
    {
        // Read again: another instance may have rewritten the file meanwhile.
        const auto favourites = HostRack::Favorites::load (isFx);
        if (const auto* favourite = favourites[id - firstFavourite])
        {
            const auto error = rack.loadDescription (track, *favourite, {}, isFx);
            if (error.isEmpty() && ! isFx)
                rack.autoLink (track);
            setStatus (error.isNotEmpty() ? error : favourite->name + trU (" laddad."));
            refreshSlots();
        }
        return true;
    }
    if (id >= firstSibling && id < firstSibling + kListIds)
    {
        const auto siblings = HostRack::findSiblings (isFx);
        if (id - firstSibling < siblings.size())
            loadPlugin (track, isFx, siblings[id - firstSibling]);
        return true;
    }
    if (id == nudgeKnobs)
    {
        const int n = rack.randomize (track, isFx, kNudge);
        setStatus (juce::String (n) + trU (" rattar knuffade. Ångra finns i menyn."));
        return true;
    }
    if (id == throwKnobs)
    {
        const int n = rack.randomize (track, isFx, kThrow);
        setStatus (juce::String (n) + trU (" rattar ") + thrownWord() + trU (". Ångra finns i menyn."));
        return true;
    }
    if (id == undoThrow)
    {
        rack.undoRandomize (track, isFx);
        setStatus (trU ("Slumpen ångrad."));
        return true;
    }
    if (id == linkMacros)
    {
        const int n = rack.autoLink (track);
        setStatus (n >= 1 ? juce::String (n) + trU (" rattar kopplade till M1–M4.")
                          : trU ("Hittade inga lediga rattar med kända namn. Koppla själv med M1–M4."));
        refreshSlots();
        return true;
    }
    return false;
}

//==============================================================================
// Plug-in files

void BruxPanel::choosePluginFile (int track, bool isFx)
{
    const auto title = trU (isFx ? "Välj effekt för " : "Välj plugin för ") + trackName (track);
    chooser = std::make_unique<juce::FileChooser> (title, SlotMenus::pluginStartFolder(), "*.vst3");
    // A VST3 plug-in on Linux is a folder (a bundle), so folders can be chosen too.
    chooser->launchAsync (
        juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles
            | juce::FileBrowserComponent::canSelectDirectories,
        [safe = juce::Component::SafePointer<BruxPanel> (this), track, isFx] (const juce::FileChooser& dialog)
        {
            if (safe != nullptr)
                safe->pluginFilesChosen (track, isFx, dialog.getResults());
        });
}

void BruxPanel::pluginFilesChosen (int track, bool isFx, const juce::Array<juce::File>& chosen)
{
    if (chosen.isEmpty() || chosen.getFirst().getFullPathName().isEmpty())
        return; // cancelled
    loadPlugin (track, isFx, chosen.getFirst());
}

void BruxPanel::loadPlugin (int track, bool isFx, const juce::File& file)
{
    auto& rack = processor.hostRack();
    const auto bundle = SlotMenus::pluginBundleOf (file);
    const auto name = bundle.getFileNameWithoutExtension();

    juce::String error;
    if (! bundle.exists() || ! bundle.hasFileExtension ("vst3"))
    {
        // This build hosts VST3 only: any other kind of file holds nothing it can load.
        error = bundle.getFileName() + ": " + trU ("Hittade inget plugin i filen.") + " (VST3)";
    }
    else
    {
        juce::PluginDescription chosen;
        error = rack.describeFile (bundle, isFx, chosen);
        if (error.isEmpty())
            error = rack.loadDescription (track, chosen, {}, isFx);
    }

    if (error.isNotEmpty())
    {
        setStatus (error);
    }
    else if (isFx)
    {
        setStatus (name + trU (" ligger nu efter ") + trackName (track)
                   + trU (". FX-menyn: VISA, knuffa eller slumpa rattarna."));
    }
    else
    {
        const int n = rack.autoLink (track);
        setStatus (name + trU (" spelar nu ") + trackName (track)
                   + (n >= 1 ? trU (". ") + juce::String (n)
                              + trU (" rattar kopplade till M1–M4 automatiskt: dirigenten och banorna rör dem.")
                             : trU (". Tryck M1–M4 och vrid en ratt för att koppla dirigenten.")));
    }
    refreshSlots();
}

//==============================================================================
// The macro buttons

void BruxPanel::macroClicked (int track, int macro)
{
    if (track < 0 || track >= kNumTracks || macro < 0 || macro >= kNumMacros)
        return;
    auto& slot = processor.hostRack().slot (track, false);
    if (slot.instance == nullptr)
        return;

    if (slot.links[macro].parameter.load() < 0)
    {
        startLearn (track, macro);
        setStatus (trU ("LÄR M") + juce::String (macro + 1) + trU (": vrid nu en ratt i ") + slot.description.name
                   + trU (" (VISA öppnar fönstret)."));
        refreshSlots();
        return;
    }

    auto menu = macroMenuFor (track, macro);
    menu.setLookAndFeel (&lnf);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&trackRows[(size_t) track]->macroButtons[(size_t) macro]),
                        [safe = juce::Component::SafePointer<BruxPanel> (this), track, macro] (int result)
                        {
                            if (safe != nullptr)
                                safe->macroMenuChosen (track, macro, result);
                        });
}

juce::PopupMenu BruxPanel::macroMenuFor (int track, int macro)
{
    const auto& slot = processor.hostRack().slot (track, false);
    juce::PopupMenu menu;
    menu.addSectionHeader (slot.instance != nullptr
                               ? SlotMenus::parameterName (*slot.instance, slot.links[macro].parameter.load())
                               : juce::String());
    menu.addItem (SlotMenus::relearn, trU ("Koppla om (LÄR)"));
    menu.addItem (SlotMenus::unlink, trU ("Ta bort koppling"));
    return menu;
}

void BruxPanel::macroMenuChosen (int track, int macro, int id)
{
    auto& slot = processor.hostRack().slot (track, false);
    // The plug-in may have gone while the menu was open: an empty slot has no links.
    if (slot.instance != nullptr && (id == SlotMenus::relearn || id == SlotMenus::unlink))
    {
        slot.links[macro].reset();
        if (id == SlotMenus::relearn)
            startLearn (track, macro);
    }
    refreshSlots();
}

void BruxPanel::startLearn (int track, int macro)
{
    auto& slot = processor.hostRack().slot (track, false);
    pendingLearns[(size_t) track] = { macro, slot.instance.get() };
    slot.learnTarget.exchange (macro);
}

int BruxPanel::takeCompletedLearns()
{
    auto& rack = processor.hostRack();
    int completed = 0;
    for (int t = 0; t < kNumTracks; ++t)
    {
        auto& pending = pendingLearns[(size_t) t];
        const auto& slot = rack.slot (t, false);
        const int target = slot.learnTarget.load();
        // A learn begun elsewhere (an earlier editor) is followed from here on.
        if (pending.macro < 0 && target >= 0 && target < kNumMacros)
            pending = { target, slot.instance.get() };
        if (pending.macro < 0 || target == pending.macro)
            continue;
        // The learn is over: a knob linked, or the slot loaded anew or emptied.
        if (slot.instance.get() == pending.instance && slot.instance != nullptr
            && slot.links[pending.macro].parameter.load() >= 0)
            ++completed;
        pending = {};
        if (target >= 0 && target < kNumMacros)
            pending = { target, slot.instance.get() };
    }
    return completed;
}
