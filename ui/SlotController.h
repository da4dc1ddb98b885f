#pragma once
// What the slot row of each track does, apart from any window: the sound,
// effect and macro menus as menu data, what each chosen item does, the
// loading of plug-in files, the macro learns the panel waits for, and the
// track dice. The panel shows the menus and the file dialog and hands their
// results here; the controller tells it through its View what the status
// line says and when the rows need a refresh. Statuses are worded in the
// interface's language. Message thread only.

#include <juce_audio_processors/juce_audio_processors.h>

#include "common/CoreTypes.h"
#include "core/features/Outcome.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class BruxProcessor;

class SlotController
{
public:
    // The linked macro a menu is opened for, and which plug-in its slot held
    // then (the rack's generation of the slot): the menu stays open while the
    // slot may get another plug-in, whose links its result must not touch.
    struct MacroMenuTarget
    {
        int track = -1;
        int macro = -1;
        int generation = -1;

        bool operator== (const MacroMenuTarget&) const = default;
    };

    // What the controller asks of the panel around it.
    struct View
    {
        std::function<void (const juce::String&)> showStatus;
        std::function<void()> refreshSlots;
        // The plug-in file dialog for a track's instrument or effect slot;
        // its result comes back through pluginFilesChosen.
        std::function<void (int track, bool isFx)> choosePluginFile;
        // The menu of a linked macro; its result comes back through macroMenuChosen.
        std::function<void (const MacroMenuTarget& target)> showMacroMenu;
    };

    SlotController (BruxProcessor& processor, View view);

    // ---- the menus, built from the processor's state as it is now -------------------
    // The sound menu's sample items are the given names (the library's, as
    // the menu shows them): its result is read against the same list.
    juce::PopupMenu soundMenuFor (int track, const std::vector<std::string>& sampleNames) const;
    juce::PopupMenu fxMenuFor (int track) const;
    juce::PopupMenu macroMenuFor (int track, int macro) const;
    // The favourites and sibling plug-in submenus both menus carry.
    void addPluginItems (juce::PopupMenu& menu, bool isFx) const;

    // ---- what the menus' items do ------------------------------------------------------
    // Each puts its outcome on the status line and returns it (none: the
    // status line stays as it was). Id 0 (a dismissed menu) and ids of no
    // item do nothing.
    brux::Outcome soundMenuChosen (int track, int id, const std::vector<std::string>& sampleNames);
    brux::Outcome fxMenuChosen (int track, int id);
    // Does nothing but refresh when the slot no longer holds the plug-in
    // the menu was opened for.
    void macroMenuChosen (const MacroMenuTarget& target, int id);
    // The items both menus share (plug-in lists, nudge, throw, undo,
    // linking); true when the id was one of them.
    bool handlePluginItem (int track, bool isFx, int id);

    // A click on a macro button: an unlinked macro starts learning, a linked
    // one asks the panel for its menu.
    brux::Outcome macroClicked (int track, int macro);
    // A macro menu's target for the plug-in in the track's slot now.
    MacroMenuTarget macroMenuTarget (int track, int macro) const;
    // The track dice: a hosted instrument's knobs are nudged, a track's own
    // sound is shuffled.
    brux::Outcome rollTrack (int track);

    // A plug-in file into the track's instrument (isFx false) or effect slot.
    brux::Outcome loadPlugin (int track, bool isFx, const juce::File& file);
    // The file dialog's result: the first file, if any (none: cancelled).
    brux::Outcome pluginFilesChosen (int track, bool isFx, const juce::Array<juce::File>& chosen);

    // ---- what the poll and the opening of the panel ask ---------------------------------
    // True while a learn is pending on any track.
    bool anyLearning() const;
    // Reports "linked" once when any learn started here (or seen pending
    // here) ended in a link since the last call: the same plug-in then has
    // that macro linked. A learn that ended otherwise (the slot loaded anew
    // or emptied) says nothing.
    brux::Outcome takeCompletedLearns();
    // The plug-ins a restored project could not bring back, on the status
    // line; nothing when all came back.
    void showRestoreProblems();

private:
    // A macro learn, until the poll sees it end, and the generation of the
    // slot it began in (a link counts only on that same plug-in).
    struct PendingLearn
    {
        int macro = -1;
        int generation = -1;
    };

    // What handlePluginItem does: the outcome of a shared item, nothing
    // when the id is not one of them.
    std::optional<brux::Outcome> pluginItemChosen (int track, bool isFx, int id);
    void startLearn (int track, int macro);
    brux::Outcome say (const brux::Outcome& outcome);
    static bool validTrack (int track) noexcept { return track >= 0 && track < brux::kNumTracks; }

    BruxProcessor& processor;
    View view;
    std::array<PendingLearn, brux::kNumTracks> pendingLearns {};
};
