#pragma once
// What the slot row's menus are made of: the item ids the sound, effect and
// macro menus share, the sample categories in menu order, the macros' roles,
// and the few texts and folders the menus derive from names and files. The
// menus themselves are the panel's (BruxPanelSlots.cpp): they need its
// buttons, its status line and the processor.

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <string>

namespace SlotMenus
{
// Item ids. The sound and effect menus share the plug-in items, so one
// result handler serves both.
enum Id
{
    loadFile = 1,
    removePlugin = 2,
    showWindow = 5,
    fromKit = 10,
    ownSynth = 11,
    shuffleSound = 12,
    nudgeKnobs = 20,
    throwKnobs = 21,
    undoThrow = 22,
    linkMacros = 23,
    firstSample = 1000,
    firstRecipe = 2000,
    firstFavourite = 3000,
    firstSibling = 4000
};
// Favourites and sibling plug-ins each have a block of this many ids.
constexpr int kListIds = 100;
// Samples have the ids up to the first recipe.
constexpr int kSampleIds = firstRecipe - firstSample;

// The macro menu's items.
enum MacroId
{
    relearn = 1,
    unlink = 2
};

// How far a nudge and a wild throw move a plug-in's knobs.
constexpr float kNudge = 0.25f;
constexpr float kThrow = 1.0f;

// One sample category of the sound menu: the key a sample's name starts with
// and the submenu's title.
struct Category
{
    const char* key;
    const char* title;
};
const std::array<Category, 11>& categories();

// The text a sample's item shows: its name after the category prefix, the
// other underscores as blanks ("K01_909_Punch" shows "909 Punch").
juce::String sampleItemText (const std::string& name);

// What macro m (0..3) drives, in Swedish, for the macro buttons' tooltips.
const char* macroRole (int macro);

// A hosted plug-in's parameter name as the macro buttons show it: at most 24
// characters, empty for an index outside its parameter list.
juce::String parameterName (const juce::AudioPluginInstance&, int index);

// Where the plug-in file dialog opens: the user's VST3 folder when there is
// one, else the home folder.
juce::File pluginStartFolder();

// The plug-in a chosen file belongs to: a file inside a .vst3 bundle (the
// dialog lets the user walk into one) stands for the bundle.
juce::File pluginBundleOf (const juce::File& chosen);
} // namespace SlotMenus
