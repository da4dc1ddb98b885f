// The slot row of each track as the panel shows it: the sound button, VISA,
// the effect button and the macro buttons M1-M4 brought up to date from the
// host rack, and the menus and the plug-in file dialog shown at those
// buttons. What the menus hold and what their items do is the slot
// controller's (SlotController.h); the hosted plug-ins themselves are the
// host rack's.

#include "ui/BruxPanel.h"

#include "common/Names.h"
#include "core/plugin/BruxProcessor.h"
#include "core/plugin/OutcomeWords.h"
#include "hosting/PluginFormats.h"
#include "lang/Sprak.h"
#include "sound/library/SampleLibrary.h"
#include "ui/SlotMenus.h"
#include "ui/look/BruxColours.h"

namespace
{
using sprak::tr;
using sprak::trU;

juce::String utf8 (const char* s)
{
    return juce::String::fromUTF8 (s);
}
} // namespace

SlotController::View BruxPanel::slotView()
{
    SlotController::View view;
    view.showStatus = [this] (const juce::String& text) { setStatus (text); };
    view.refreshSlots = [this] { refreshSlots(); };
    view.choosePluginFile = [this] (int track, bool isFx) { choosePluginFile (track, isFx); };
    view.showMacroMenu = [this] (const SlotController::MacroMenuTarget& target) { showMacroMenu (target); };
    return view;
}

//==============================================================================
// The slot rows

void BruxPanel::refreshSlots()
{
    const auto& rack = processor.hostRack();
    // The learn blink: eight polls lit, eight dimmed.
    const bool blinkLit = (((unsigned) ticks / 8u) % 2u) == 1u;
    const auto unlinkedTip = trU ("Klicka, vrid sedan en ratt i pluggen: dirigenten tar över den. M1 följer energin.");

    for (int t = 0; t < kNumTracks; ++t)
    {
        auto& row = *trackRows[static_cast<size_t> (t)];
        const auto instrument = rack.slotInfo (t, false);
        const auto fxSlot = rack.slotInfo (t, true);

        row.soundButton.setButtonText ((instrument.loaded ? instrument.name : processor.laneSoundName (t)).toUpperCase()
                                       + tr (utf8 (" ▾")));
        row.soundButton.setColour (juce::TextButton::buttonColourId,
                                   instrument.loaded                               ? BruxColours::coldDk.darker (0.5f)
                                       : processor.getSoundChoice (t).isNotEmpty() ? BruxColours::sodiumDk.darker (0.6f)
                                                                                   : BruxColours::raised);
        row.showButton.setEnabled (instrument.loaded);
        // A saved plug-in that could not be loaded here: the reason is on the
        // button, instead of its own tip, until the slot is loaded or emptied.
        row.soundButton.setTooltip (! instrument.loaded && instrument.problem.happened()
                                        ? brux::wordOutcome (instrument.problem, brux::interfaceLanguage())
                                        : TrackRow::soundButtonTip());

        if (fxSlot.loaded)
        {
            row.fxButton.setButtonText (fxSlot.name.toUpperCase().substring (0, 8));
            row.fxButton.setColour (juce::TextButton::buttonColourId, BruxColours::coldDk.darker (0.5f));
        }
        else
        {
            row.fxButton.setButtonText (tr (utf8 ("FX ▾")));
            row.fxButton.setColour (juce::TextButton::buttonColourId, BruxColours::raised);
        }

        const int learning = rack.learningMacro (t);
        for (int m = 0; m < kNumMacros; ++m)
        {
            auto& button = row.macroButtons[static_cast<size_t> (m)];
            button.setEnabled (instrument.loaded);
            if (! instrument.loaded)
            {
                button.setColour (juce::TextButton::buttonColourId, BruxColours::raised);
                button.setTooltip (unlinkedTip);
                continue;
            }
            const bool linked = rack.linkedParameter (t, m) >= 0;
            const auto colour = learning == m ? (blinkLit ? BruxColours::sodium : BruxColours::sodiumDk)
                : linked                      ? BruxColours::coldDk
                                              : BruxColours::raised;
            button.setColour (juce::TextButton::buttonColourId, colour);
            button.setTooltip (linked ? trU ("M") + juce::String (m + 1) + " (" + trU (SlotMenus::macroRole (m))
                                       + trU (") styr: ")
                                       + rack.linkedParameterName (t, m, SlotMenus::kParameterNameLength)
                                      : unlinkedTip);
        }
    }
}

//==============================================================================
// The menus, shown at their buttons (on the desktop, so with the panel's
// look given to each)

void BruxPanel::slotMenu (int track)
{
    if (track < 0 || track >= kNumTracks)
        return;
    // The names as the menu shows them: its result is read against this copy.
    auto names = brux::SampleLibrary::get().names();
    auto menu = slots.soundMenuFor (track, names);
    menu.setLookAndFeel (&lnf);
    menu.showMenuAsync (
        juce::PopupMenu::Options().withTargetComponent (&trackRows[(size_t) track]->soundButton),
        [safe = juce::Component::SafePointer<BruxPanel> (this), track, names = std::move (names)] (int result)
        {
            if (safe != nullptr)
                safe->slots.soundMenuChosen (track, result, names);
        });
}

void BruxPanel::fxMenu (int track)
{
    if (track < 0 || track >= kNumTracks)
        return;
    auto menu = slots.fxMenuFor (track);
    menu.setLookAndFeel (&lnf);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&trackRows[(size_t) track]->fxButton),
                        [safe = juce::Component::SafePointer<BruxPanel> (this), track] (int result)
                        {
                            if (safe != nullptr)
                                safe->slots.fxMenuChosen (track, result);
                        });
}

void BruxPanel::showMacroMenu (const SlotController::MacroMenuTarget& target)
{
    auto menu = slots.macroMenuFor (target.track, target.macro);
    menu.setLookAndFeel (&lnf);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (
                            &trackRows[(size_t) target.track]->macroButtons[(size_t) target.macro]),
                        [safe = juce::Component::SafePointer<BruxPanel> (this), target] (int result)
                        {
                            if (safe != nullptr)
                                safe->slots.macroMenuChosen (target, result);
                        });
}

//==============================================================================
// The plug-in file dialog

void BruxPanel::choosePluginFile (int track, bool isFx)
{
    const auto title = trU (isFx ? "Välj effekt för " : "Välj plugin för ") + trU (brux::laneName (track));
    chooser = std::make_unique<juce::FileChooser> (title, SlotMenus::pluginStartFolder(), PluginFormats::wildcard());
    // A VST3 plug-in on Linux is a folder (a bundle), so folders can be chosen too.
    chooser->launchAsync (
        juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles
            | juce::FileBrowserComponent::canSelectDirectories,
        [safe = juce::Component::SafePointer<BruxPanel> (this), track, isFx] (const juce::FileChooser& dialog)
        {
            if (safe != nullptr)
                safe->slots.pluginFilesChosen (track, isFx, dialog.getResults());
        });
}
