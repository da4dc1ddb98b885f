#pragma once
// What the slot row's menus are made of: the item ids the sound, effect and
// macro menus share, the sample categories in menu order, the macros' roles,
// and the few texts and folders the menus derive from names and files. The
// menus themselves are the slot controller's (SlotController.h); the panel
// shows them.

#include <juce_core/juce_core.h>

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

// How much of a linked parameter's name the macro buttons and menu show.
constexpr int kParameterNameLength = 24;

// Where the plug-in file dialog opens: the user's plug-in folder of the
// first hosted format that has one (~/.vst3), else the home folder.
juce::File pluginStartFolder();
} // namespace SlotMenus
