// What the main panel's buttons do, the status line and the poll that keeps
// the panel in step with the processor.

#include "ui/BruxPanel.h"

#include "core/params/ParameterTable.h"
#include "core/plugin/BruxProcessor.h"
#include "lang/Sprak.h"
#include "sound/library/KitNames.h"
#include "ui/look/BruxColours.h"

#include <cmath>
#include <pwd.h>
#include <unistd.h>

namespace
{
using sprak::tr;
using sprak::trU;

namespace param = brux::param;

// Sets a parameter as one host-notified gesture, so the host records the
// change like a turn of the knob. A missing parameter does nothing.
void setAsGesture (juce::AudioProcessorValueTreeState& tree, const std::string& id, float value)
{
    // Looked up by id each time. An unknown id returns at the null check.
    auto* parameter = tree.getParameter (id);
    if (parameter == nullptr)
        return;
    parameter->beginChangeGesture();
    // value is in the parameter's own range. It is converted to the 0..1 form that
    // setValueNotifyingHost takes.
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    parameter->endChangeGesture();
}

juce::String kitNameOf (int kit)
{
    return juce::String::fromUTF8 (brux::kitName (kit)); // "" outside the table
}
} // namespace

// Connects every button's click to its action. It is called once from the constructor, after all
// the children exist.
void BruxPanel::installActions()
{
    conductor.seedDice.onClick = [this] { rollSeed(); };
    conductor.kitDice.onClick = [this] { rollKit(); };

    // Every idea button reports what it did and may have changed the sounds.
    const auto ideaAction = [this] (auto action)
    {
        // Wraps an idea action: the text it returns goes to the status line, and the slot rows are
        // brought up to date afterwards.
        return [this, action]
        {
            setStatus (action());
            refreshSlots();
        };
    };
    header.newIdeaButton.onClick = ideaAction ([this] { return processor.newIdea(); });
    header.similarButton.onClick = ideaAction ([this] { return processor.similarIdea(); });
    header.sparkButton.onClick = ideaAction ([this] { return processor.sparkIdea(); });
    header.prevIdeaButton.onClick = ideaAction ([this] { return processor.stepIdea (-1); });
    header.nextIdeaButton.onClick = ideaAction ([this] { return processor.stepIdea (1); });

    conductor.pinButton.onClick = [this]
    {
        processor.requestPin();
        setStatus (trU ("Fäst! Från nästa takt kretsar allt kring detta."));
    };
    conductor.unpinButton.onClick = [this]
    {
        processor.requestUnpin();
        setStatus (trU ("Senaste fästet borttaget."));
    };
    conductor.exportButton.onClick = [this] { doExport(); };
    conductor.learnMidiButton.onClick = [this] { doLearnMidi(); };

    for (auto& row : trackRows)
    {
        const int t = row->track;
        // t is copied into each lambda, so every row acts on its own track.
        row->trackDice.onClick = [this, t] { slots.rollTrack (t); };
        row->soundButton.onClick = [this, t] { slotMenu (t); };
        row->showButton.onClick = [this, t] { processor.hostRack().openEditor (t, false); };
        row->fxButton.onClick = [this, t] { fxMenu (t); };
        for (int m = 0; m < kNumMacros; ++m)
            row->macroButtons[(size_t) m].onClick = [this, t, m] { slots.macroClicked (t, m); };
    }

    for (size_t k = 0; k < tabButtons.size(); ++k)
        tabButtons[k].onClick = [this, k] { showTab ((int) k); };
    // Each lane panel's dice goes to rollLane with that lane's 0-based index.
    for (int lane = 0; lane < kNumLanes; ++lane)
        lanes.lanePanels[(size_t) lane]->onDice = [this, lane] { rollLane (lane); };
    lanes.randomizeLanesButton.onClick = [this] { setStatus (processor.randomizeBanor()); };
}

void BruxPanel::setStatus (const juce::String& text)
{
    // Only the status line's rectangle is repainted, not the whole panel.
    status = text;
    repaint (layout.statusArea);
}

void BruxPanel::rollSeed()
{
    // nextInt(n) returns 0..n-1, so adding lo gives lo..hi inclusive. For example, lo 0 and hi 9
    // give nextInt(10).
    const auto& seed = param::table()[param::rSeed];
    const int lowest = (int) seed.lo;
    setAsGesture (processor.getParameters(), seed.id,
                  (float) (juce::Random::getSystemRandom().nextInt ((int) seed.hi - lowest + 1) + lowest));
}

void BruxPanel::rollKit()
{
    // A kit of its own, never AUTO (choice 0).
    const auto& kit = param::table()[param::rKit];
    // nextInt(hi) + 1 gives 1..hi and skips choice 0. With hi 12 the result is 1..12.
    setAsGesture (processor.getParameters(), kit.id,
                  (float) (juce::Random::getSystemRandom().nextInt ((int) kit.hi) + 1));
    // The sounds are reloaded before the rows refresh and before the status reads the current kit,
    // so both show the new kit.
    processor.refreshSounds();
    refreshSlots();
    setStatus (tr ("Kit: ") + kitNameOf (processor.getCurrentKit()));
}

void BruxPanel::rollLane (int lane)
{
    setStatus (processor.randomizeBana (lane));
}

//==============================================================================
// Export and learning

juce::String BruxPanel::exportItemText (int bars, double bpm)
{
    // Four beats a bar; halves round to the even neighbour.
    const double minutes = bpm > 0.0 ? (double) bars * 4.0 * 60.0 / bpm / 60.0 : 0.0;
    // Minutes are bars × 4 / bpm. 128 bars at 128 bpm give 4 min, and 64 bars at 120 bpm give
    // 2.13, shown as 2. A bpm of zero or less shows 0.
    return juce::String (bars) + tr (" takter (~") + juce::String ((long long) std::nearbyint (minutes)) + " min)";
}

juce::File BruxPanel::exportFolder()
{
    const auto fromEnvironment = juce::SystemStats::getEnvironmentVariable ("XDG_DESKTOP_DIR", {});
    // The variable is used only when it is an absolute path to an existing folder.
    if (fromEnvironment.isNotEmpty() && juce::File::isAbsolutePath (fromEnvironment)
        && juce::File (fromEnvironment).isDirectory())
        return juce::File (fromEnvironment);
    // The framework resolves the folder from the user's XDG folder settings.
    const auto desktop = juce::File::getSpecialLocation (juce::File::userDesktopDirectory);
    if (desktop.isDirectory())
        return desktop;
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory);
}

juce::String BruxPanel::exportFileName (int seed, int bars)
{
    // Seed 42 and 128 bars give "BRUX_seed42_128takter.mid".
    return "BRUX_seed" + juce::String (seed) + "_" + juce::String (bars) + "takter.mid";
}

juce::File BruxPanel::learnStartFolder()
{
    const auto home = juce::SystemStats::getEnvironmentVariable ("HOME", {});
    // HOME comes first. Next is the user's password-file entry, and with neither the result is an
    // empty File.
    if (home.isNotEmpty() && juce::File::isAbsolutePath (home))
        return juce::File (home);
    if (const auto* entry = getpwuid (getuid());
        entry != nullptr && entry->pw_dir != nullptr && juce::File::isAbsolutePath (entry->pw_dir))
        return juce::File (entry->pw_dir);
    return {};
}

void BruxPanel::doExport()
{
    juce::PopupMenu menu;
    menu.addSectionHeader (trU ("Hur många takter?"));
    const double bpm = processor.getBpmNow();
    // Item ids are the index + 1, because a dismissed menu returns 0.
    for (size_t i = 0; i < kExportBars.size(); ++i)
        menu.addItem ((int) i + 1, exportItemText (kExportBars[i], bpm));

    menu.setLookAndFeel (&lnf); // shown on the desktop, away from the panel's look
    menu.showMenuAsync (
        juce::PopupMenu::Options().withTargetComponent (&conductor.exportButton),
        [safe = juce::Component::SafePointer<BruxPanel> (this)] (int result)
        {
            // The panel may have closed while the menu was open, and 0 or an unknown id means no
            // choice was made.
            if (safe == nullptr || result < 1 || result > (int) kExportBars.size())
                return;
            const int bars = kExportBars[(size_t) result - 1];
            auto& panel = *safe;
            // The seed is read from the raw parameter value and cut to an int for the file name.
            const int seed = (int) panel.processor.getParameters().getRawParameterValue (param::seed)->load();
            // The chooser is kept in the panel while its asynchronous dialog is open. The next
            // dialog replaces it.
            panel.chooser = std::make_unique<juce::FileChooser> (
                tr ("Spara MIDI"), exportFolder().getChildFile (exportFileName (seed, bars)), "*.mid");
            panel.chooser->launchAsync (juce::FileBrowserComponent::saveMode
                                            | juce::FileBrowserComponent::canSelectFiles
                                            | juce::FileBrowserComponent::warnAboutOverwriting,
                                        [safe, bars] (const juce::FileChooser& fc)
                                        {
                                            // The dialog ends later still, so the panel is checked
                                            // again.
                                            if (safe != nullptr)
                                                safe->exportTo (fc.getResult(), bars);
                                        });
        });
}

void BruxPanel::exportTo (const juce::File& chosen, int bars)
{
    // A cancelled dialog gives an empty path.
    if (chosen.getFullPathName().isEmpty())
        return; // cancelled

    // A missing extension is added: "loop" becomes "loop.mid".
    const auto file = chosen.hasFileExtension ("mid") ? chosen : chosen.withFileExtension ("mid");
    const auto song = processor.exportMidi (bars, processor.getBpmNow());
    juce::String error;
    // No data, or empty data, counts as a failed export. The file is written only when there is
    // data.
    if (! song.has_value() || song->empty())
        error = trU ("Kunde inte skriva MIDI.");
    else if (! file.replaceWithData (song->data(), song->size()))
        error = trU ("Kunde inte skriva filen.");
    setStatus (error.isNotEmpty() ? error : tr ("Sparad: ") + file.getFileName());
}

void BruxPanel::doLearnMidi()
{
    // Shares the chooser member with the export dialog. Both .mid and .midi files are offered.
    chooser = std::make_unique<juce::FileChooser> (trU ("Välj MIDI-loopar att lära av"), learnStartFolder(),
                                                   "*.mid;*.midi");
    chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles
                              | juce::FileBrowserComponent::canSelectMultipleItems,
                          [safe = juce::Component::SafePointer<BruxPanel> (this)] (const juce::FileChooser& fc)
                          {
                              if (safe != nullptr)
                                  safe->learnFrom (fc.getResults());
                          });
}

void BruxPanel::learnFrom (const juce::Array<juce::File>& chosen)
{
    if (chosen.isEmpty())
        return; // cancelled
    // The processor's own report of the learn becomes the status line.
    setStatus (processor.learnStyleFromFiles (chosen));
}

//==============================================================================
// The poll

void BruxPanel::timerCallback()
{
    poll();
}

void BruxPanel::poll()
{
    for (int t = 0; t < kNumTracks; ++t)
    {
        const auto i = static_cast<size_t> (t);
        // Each meter decays by 0.82 a poll and jumps up to any new hit. With no hits, 1.0 falls to
        // 0.82, then 0.67.
        meters[i] = juce::jmax (meters[i] * 0.82f, processor.takeTrackHit (t));
    }
    // Counted modulo 2^32: the count only feeds the every-30th refresh and the
    // learn blink, and an editor may stay open for longer than a signed count lasts.
    ticks = (int) ((unsigned) ticks + 1u);

    // The host rack counts every change of its slots (loads, unloads, links);
    // the panel refreshes its rows on any of them, and the slot controller
    // says "Kopplad!" only for the learns it saw end in a link.
    const bool anyLearning = slots.anyLearning();
    // The change count and the learning state are both read before takeCompletedLearns is called.
    const int learnCount = processor.hostRack().changes();
    slots.takeCompletedLearns();

    // A changed kit refreshes the rows once, then shownKit holds it.
    if (const int kit = processor.getCurrentKit(); kit != shownKit)
    {
        shownKit = kit;
        refreshSlots();
    }

    auto& ideas = processor.ideas();
    // The arrows are enabled only when there is an idea before or after the current one.
    header.prevIdeaButton.setEnabled (ideas.index() > 0);
    header.nextIdeaButton.setEnabled (ideas.index() + 1 < ideas.count());

    if (learnCount != lastLearnCount)
    {
        lastLearnCount = learnCount;
        refreshSlots();
    }
    else if (anyLearning || (unsigned) ticks % 30u == 0)
    {
        lastLearnCount = learnCount;
        refreshSlots();
    }

    conductor.unpinButton.setEnabled (processor.getPinCount() > 0);

    // The lane rings are repainted only while their tab shows, and only inside each ring's area.
    if (currentTab == PanelLayout::lanesTab)
        for (auto& lanePanel : lanes.lanePanels)
            lanePanel->repaint (lanePanel->patternArea);

    // The live parts of the painting are repainted on every poll: the header, the arc and each
    // track's pattern.
    repaint (layout.headerArea);
    repaint (layout.arcArea);
    for (const auto& track : layout.tracks)
        repaint (track.patternArea);
}
