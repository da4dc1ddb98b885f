// The slot row's menus (sound, effect, macro) through the panel's slot
// controller, which the menus' asynchronous callbacks call with the chosen
// item id, on the hosting fixtures: what each menu offers and ticks, what
// each item does, and the texts the status line and the slot buttons show in
// both languages.

#include "test_layout_rig.h"
#include "tests/rack/Fixtures.h"
#include "tests/rack/HostRackProbe.h"

#include "common/Names.h"
#include "hosting/SiblingPlugins.h"
#include "hosting/MacroMapping.h"
#include "sound/library/KitNames.h"
#include "sound/library/SampleLibrary.h"
#include "ui/SlotMenus.h"
#include "ui/look/BruxColours.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

using namespace brux::test;

namespace
{
// Track indices as the rack, the panel's rows and the menus take them. The status texts and
// headers name each by its upper-case label: KICK for 0, HAT for 1, PERC for 3, BAS for 4.
constexpr int kKick = 0, kHat = 1, kPerc = 3, kBas = 4;

// Many expected texts hold å, ä, ö, the middle dot, the en dash or the arrow. juce::String treats
// a bare char pointer as ASCII, so every such literal is read as UTF-8 here before it is compared.
juce::String utf8 (const char* s)
{
    return juce::String::fromUTF8 (s);
}

using Item = juce::PopupMenu::Item;

// The item with this id anywhere in the menu or its submenus.
const Item* findItem (const juce::PopupMenu& menu, int id)
{
    // The iterator walks the submenus too. An entry that opens a submenu is skipped, so only a
    // pickable item can match. The pointer points into the menu, so callers read it while that
    // menu still lives, as in the one-expression uses below.
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().itemID == id && it.getItem().subMenu == nullptr)
            return &it.getItem();
    return nullptr;
}

// Unlike findItem, every level and every kind of entry is counted. A result of 1 therefore shows
// that a sample's id appears nowhere else in the whole menu.
int countItems (const juce::PopupMenu& menu, int id)
{
    int n = 0;
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        n += it.getItem().itemID == id ? 1 : 0;
    return n;
}

// A submenu of the menu's top level, by its title.
const Item* findSubMenu (const juce::PopupMenu& menu, const juce::String& title)
{
    // Only the top level is searched, so a submenu nested inside a category is never returned for
    // a category title.
    for (juce::PopupMenu::MenuItemIterator it (menu, false); it.next();)
        if (it.getItem().subMenu != nullptr && it.getItem().text == title)
            return &it.getItem();
    return nullptr;
}

// Titles come in the menu's own order, so comparing them with a list checks both which submenus
// are there and where they sit.
std::vector<juce::String> subMenuTitles (const juce::PopupMenu& menu)
{
    std::vector<juce::String> titles;
    for (juce::PopupMenu::MenuItemIterator it (menu, false); it.next();)
        if (it.getItem().subMenu != nullptr)
            titles.push_back (it.getItem().text);
    return titles;
}

// Searches every level and keeps each ticked id. A result of exactly one element proves that a
// single item in the whole menu is ticked.
std::vector<int> tickedIds (const juce::PopupMenu& menu)
{
    std::vector<int> ids;
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().isTicked)
            ids.push_back (it.getItem().itemID);
    return ids;
}

// The ids of a menu's own items (not those of its submenus), in order.
std::vector<int> itemIds (const juce::PopupMenu& menu)
{
    // Id 0 is what separators, section headers and untagged submenu entries carry. Dropping it
    // leaves only the items that do something when picked.
    std::vector<int> ids;
    for (juce::PopupMenu::MenuItemIterator it (menu, false); it.next();)
        if (it.getItem().itemID != 0)
            ids.push_back (it.getItem().itemID);
    return ids;
}

juce::String headerOf (const juce::PopupMenu& menu)
{
    // Returns the first top-level section header. If there is none, it returns a text no header
    // can equal, so the comparison fails with something readable.
    for (juce::PopupMenu::MenuItemIterator it (menu, false); it.next();)
        if (it.getItem().isSectionHeader)
            return it.getItem().text;
    return "<no header>";
}

juce::Colour colourOf (const juce::Button& b)
{
    // Reads the colour the button would paint its body with. The tests compare this with the
    // panel's palette to see the state a slot or macro is in.
    return b.findColour (juce::TextButton::buttonColourId);
}

// The sound button's own tooltip in each language.
juce::String soundTip (bool english)
{
    // This is the tooltip a sound button shows when no restore problem has taken its place. Both
    // languages are spelled out so a switch can be checked in either direction.
    return english ? "Choose a sound: from the kit, your own from the library, BRUX's synth or any VST3/AU"
                   : utf8 ("Välj ljud: från kitet, ett eget ur biblioteket, BRUXs synt eller valfri VST3/AU");
}

const juce::File& synthBundle()
{
    // Resolved once per process and shared by every test. SetUp asserts that it is a directory, so
    // a build without the fixtures stops each test before it starts.
    static const auto bundle = fixtureBundle ("FixtureSynth");
    return bundle;
}

// A fixture bundle under another name (the module inside must carry the
// bundle's name, or the framework does not find it).
juce::File bundleCopy (const juce::String& fixture, const juce::File& folder, const juce::String& name)
{
    // Builds the bundle layout: name.vst3 holding Contents/x86_64-linux. For example,
    // ("FixtureSynth", folder, "Borta") gives folder/Borta.vst3 holding Borta.so.
    const auto target = folder.getChildFile (name + ".vst3");
    fixtureBundle (fixture).copyDirectoryTo (target);
    const auto modules = target.getChildFile ("Contents/x86_64-linux");
    // The module keeps the fixture's name after the copy, so it is renamed to match the new bundle
    // name.
    modules.getChildFile (fixture + ".so").moveFileTo (modules.getChildFile (name + ".so"));
    return target;
}

juce::AudioProcessorParameter* parameterNamed (juce::AudioPluginInstance& instance, const juce::String& name)
{
    // The first parameter whose name, cut to 64 characters, matches exactly. It returns nullptr
    // when none does, so callers assert before they dereference.
    for (auto* p : instance.getParameters())
        if (p->getName (64) == name)
            return p;
    return nullptr;
}

// A slot of the rack as these tests look at it: the plug-in in it, its
// links as stored, and the macro it is learning.
struct SlotView
{
    // Held by reference, so a SlotView is used only inside the rig that owns the processor.
    BruxProcessor& proc;
    int track;
    // Chooses which of the track's two slots is looked at: the instrument slot (false) or the
    // effect slot (true).
    bool isFx = false;

    // Read afresh on each call, so it follows loads and unloads made after the SlotView was built.
    juce::AudioPluginInstance* instance() const { return proc.hostRack().pluginIn (track, isFx); }
    // Goes through the probe to reach the link exactly as stored: parameter index, range and last
    // value sent.
    MacroLink::Value link (int macro) const { return HostRackProbe (proc.hostRack()).link (track, macro).get(); }
    // Gives -1 when the track is not learning. Otherwise it gives the index of the macro that
    // waits for a knob.
    int learning() const { return proc.hostRack().learningMacro (track); }
};

class SlotMenuTest : public PanelTest
{
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        ASSERT_TRUE (synthBundle().isDirectory()) << "the hosting fixtures are built with the tests";
    }

    // The names the sound menus are built from. A sample's item id is 1000 plus its index in the
    // list the menu was given.
    static const std::vector<std::string>& library() { return brux::SampleLibrary::get().names(); }

    static int indexOf (const std::string& name)
    {
        const auto& names = library();
        const auto at = std::find (names.begin(), names.end(), name);
        // Gives -1 for a name the library lacks. Every caller asserts the index is at least 0
        // before it builds an id from it.
        return at == names.end() ? -1 : (int) (at - names.begin());
    }
};
} // namespace

TEST_F (SlotMenuTest, SoundMenuTicksTheTracksOwnSoundAndAHostedInstrumentReplacesIt)
{
    EditorRig rig;
    auto& panel = rig.panel();
    auto& proc = rig.proc();
    const SlotView slot { proc, kBas };
    const int tom = indexOf ("P03_Tom_High");
    ASSERT_GE (tom, 0);
    // Taken before anything is loaded, so it is the kit's own button text to expect once the
    // hosted instrument leaves.
    const auto kitText = panel.getTrackRow (kBas).soundButton.getButtonText();

    // Each sound choice paired with the single item it must tick. "brux:3:17" ticks 2003, the
    // recipe at 2000 plus 3, whatever its variant. "brux:0:999" ticks 2000, "brux:9:1" ticks 2009,
    // and a sample ticks 1000 plus its library index.
    const std::pair<const char*, int> ticks[] {
        { "", SlotMenus::fromKit }, { "synt", SlotMenus::ownSynth }, { "brux:3:17", 2003 }, { "brux:0:999", 2000 },
        { "brux:9:1", 2009 },       { "P03_Tom_High", 1000 + tom },
    };
    for (const auto& [choice, id] : ticks)
    {
        proc.setSoundChoice (kBas, choice);
        // The menu is built anew after each choice, so each tick reflects the processor's current
        // choice and no earlier state.
        EXPECT_EQ (tickedIds (panel.slotController().soundMenuFor (kBas, library())), std::vector<int> { id })
            << choice;
    }

    // A hosted instrument plays the track: none of its own sounds is ticked,
    // and "Från kitet" puts the kit's sound back, name and colour too.
    proc.setSoundChoice (kBas, "synt");
    // The sound choice stays "synt" under the plug-in. The check that follows shows the menu ticks
    // nothing, even though a choice is still stored.
    panel.slotController().loadPlugin (kBas, false, synthBundle());
    ASSERT_NE (slot.instance(), nullptr) << panel.getStatus();
    EXPECT_TRUE (tickedIds (panel.slotController().soundMenuFor (kBas, library())).empty());
    // A hosted instrument puts its own name, in upper case with the arrow, on the sound button in
    // place of the kit text.
    EXPECT_EQ (panel.getTrackRow (kBas).soundButton.getButtonText(), utf8 ("FIXTURESYNTH ▾"));
    EXPECT_EQ (colourOf (panel.getTrackRow (kBas).soundButton), BruxColours::coldDk.darker (0.5f));
    // VISA and the four macro buttons are enabled only while an instrument is hosted. The same
    // checks after the unload expect them disabled.
    EXPECT_TRUE (panel.getTrackRow (kBas).showButton.isEnabled());
    for (auto& macro : panel.getTrackRow (kBas).macroButtons)
        EXPECT_TRUE (macro.isEnabled());

    // A marker text. If it is still there afterwards, the chosen item wrote nothing to the status
    // line.
    panel.setStatus ("innan");
    // Picking the kit both unloads the instrument and clears the stored choice to the empty
    // string, which ticks the kit item.
    panel.slotController().soundMenuChosen (kBas, SlotMenus::fromKit, library());
    EXPECT_EQ (slot.instance(), nullptr);
    EXPECT_EQ (proc.getSoundChoice (kBas), "");
    EXPECT_EQ (panel.getTrackRow (kBas).soundButton.getButtonText(), kitText);
    EXPECT_EQ (colourOf (panel.getTrackRow (kBas).soundButton), BruxColours::raised);
    EXPECT_FALSE (panel.getTrackRow (kBas).showButton.isEnabled());
    for (auto& macro : panel.getTrackRow (kBas).macroButtons)
        EXPECT_FALSE (macro.isEnabled());
    EXPECT_EQ (panel.getStatus(), "innan") << "the kit and the synth leave the status line alone";

    // BRUXs synt unloads the same way.
    panel.slotController().loadPlugin (kBas, false, synthBundle());
    // Picking the built-in synth unloads just as the kit does. It stores "synt" and gives the
    // button a colour of its own.
    panel.slotController().soundMenuChosen (kBas, SlotMenus::ownSynth, library());
    EXPECT_EQ (slot.instance(), nullptr);
    EXPECT_EQ (proc.getSoundChoice (kBas), "synt");
    EXPECT_EQ (colourOf (panel.getTrackRow (kBas).soundButton), BruxColours::sodiumDk.darker (0.6f));
}

TEST_F (SlotMenuTest, ChoosingAnAcidRecipeAgainGivesAFreshVariant)
{
    EditorRig rig;
    auto& panel = rig.panel();
    auto& proc = rig.proc();
    std::set<int> variants;
    for (int i = 0; i < 20; ++i)
    {
        // Id 2004 is recipe 4, so the stored choice must read "brux:4:" followed by a variant
        // number from 1 to 999.
        panel.slotController().soundMenuChosen (kBas, 2004, library());
        const auto choice = proc.getSoundChoice (kBas);
        ASSERT_TRUE (choice.startsWith ("brux:4:")) << choice;
        // The variant is the text after the last colon. It must be digits only, so a sign or an
        // empty variant fails.
        const auto variant = choice.fromLastOccurrenceOf (":", false, false);
        ASSERT_TRUE (variant.containsOnly ("0123456789")) << choice;
        ASSERT_GE (variant.getIntValue(), 1);
        ASSERT_LE (variant.getIntValue(), 999);
        variants.insert (variant.getIntValue());
        // However the variant changes, the tick stays on the recipe's own item.
        EXPECT_EQ (tickedIds (panel.slotController().soundMenuFor (kBas, library())), std::vector<int> { 2004 });
        EXPECT_EQ (panel.getStatus(), "BAS: " + proc.laneSoundName (kBas) + utf8 (". Tärningen ger nya varianter."));
    }
    // Twenty draws from 999 variants should give at least fifteen distinct ones. Fewer would mean
    // the draw repeats instead of renewing.
    EXPECT_GE (variants.size(), 15u) << "a new draw each time";
}

TEST_F (SlotMenuTest, SamplesSitUnderTheirCategoryWithTheirIndexAsId)
{
    EditorRig rig;
    auto& panel = rig.panel();
    // One menu is read for every case, so each sample is looked up in the same build.
    const auto menu = panel.slotController().soundMenuFor (kPerc, library());

    struct Case
    {
        const char* name;
        const char* category;
        const char* text;
    };
    // The item text is the library name with everything before the first underscore dropped and
    // the other underscores turned into spaces. For example, "K01_909_Punch" becomes "909 Punch".
    const Case cases[] {
        { "P03_Tom_High", "Perc", "Tom High" },
        { "K01_909_Punch", "Kickar", "909 Punch" },
        { "S01_Dub_Fm7_Dry", "Stabs och ackord", "Dub Fm7 Dry" },
        { "V01_Ah_F", "Röster", "Ah F" },
        { "F01_Stad_F", "Smedja", "Stad F" },
        { "H01_Closed", "Hats och cymbaler", "Closed" },
    };
    for (const auto& c : cases)
    {
        const int i = indexOf (c.name);
        ASSERT_GE (i, 0) << c.name;
        const auto* category = findSubMenu (menu, utf8 (c.category));
        ASSERT_NE (category, nullptr) << c.category;
        // The item is searched only inside its category's submenu, so a sample listed under
        // another category fails here.
        const auto* item = findItem (*category->subMenu, 1000 + i);
        ASSERT_NE (item, nullptr) << c.name << " is not under " << c.category;
        EXPECT_EQ (item->text, utf8 (c.text));
        // Counted over the whole menu, so a sample that also shows in a second category or list
        // fails.
        EXPECT_EQ (countItems (menu, 1000 + i), 1) << c.name << " is listed once";
    }

    // Every sample of the library is listed, each category holding its own.
    int listed = 0;
    for (const auto& category : SlotMenus::categories())
    {
        const auto* sub = findSubMenu (menu, utf8 (category.title));
        ASSERT_NE (sub, nullptr) << category.title;
        // Each category holds exactly the library's names for its key, with nothing more and
        // nothing less.
        EXPECT_EQ (itemIds (*sub->subMenu).size(), brux::SampleLibrary::get().namesIn (category.key).size())
            << category.title;
        listed += (int) itemIds (*sub->subMenu).size();
    }
    // The per-category counts must add up to the whole library, so no sample goes unlisted.
    EXPECT_EQ (listed, (int) library().size());

    // The result reads the names the menu was built with.
    const std::vector<std::string> shown { "X99_Not_Here", "P03_Tom_High" };
    panel.slotController().soundMenuChosen (kPerc, 1001, shown);
    EXPECT_EQ (rig.proc().getSoundChoice (kPerc), "P03_Tom_High");
    EXPECT_EQ (panel.getStatus(), "PERC: " + rig.proc().laneSoundName (kPerc));
    panel.setStatus ("innan");
    // 1002 lies past the end of the two-name list and 999 below the sample ids. The others lie
    // outside the item ranges the menus use. None may change the choice or the status line.
    for (const int outside : { 1002, 999, 2010, 2999, 3100, 4100, 5, 7 })
        panel.slotController().soundMenuChosen (kPerc, outside, shown);
    EXPECT_EQ (rig.proc().getSoundChoice (kPerc), "P03_Tom_High") << "ids outside the lists do nothing";
    EXPECT_EQ (panel.getStatus(), "innan");
}

TEST_F (SlotMenuTest, EveryCategoryShowsInItsOrderAlsoWhenEmpty)
{
    EditorRig rig;
    // One kick, one loop, one percussion sample and one name of no known prefix. Their indices 0
    // to 3 become ids 1000 to 1003.
    const std::vector<std::string> names { "K01_909_Punch", "Lp01_Groove", "P03_Tom_High", "Q1_Odd" };
    const auto menu = rig.panel().slotController().soundMenuFor (kKick, names);

    // The built-in synth's submenu comes first, then every category in its listed order, then the
    // favourites and the sibling list.
    std::vector<juce::String> expected { utf8 ("Gamla BRUX-synten") };
    for (const auto& category : SlotMenus::categories())
        expected.push_back (utf8 (category.title));
    expected.push_back ("Favoriter");
    expected.push_back ("KORBELMARK");
    EXPECT_EQ (subMenuTitles (menu), expected);

    for (const auto& category : SlotMenus::categories())
    {
        const auto* sub = findSubMenu (menu, utf8 (category.title));
        ASSERT_NE (sub, nullptr);
        // A category with no samples is still shown and enabled, so the menu keeps the same shape
        // whatever the library holds.
        EXPECT_TRUE (sub->isEnabled) << category.title;
        const auto ids = itemIds (*sub->subMenu);
        const juce::String key (category.key);
        // Only the kick (index 0) and the percussion sample (index 2) fall into categories, under
        // the K and P keys. Every other category comes out empty.
        const std::vector<int> expectedIds = key == "K" ? std::vector<int> { 1000 }
            : key == "P"                                ? std::vector<int> { 1002 }
                                                        : std::vector<int> {};
        EXPECT_EQ (ids, expectedIds) << category.title;
    }
    // The loop at index 1 and the odd name at index 3 are listed nowhere in the menu.
    EXPECT_EQ (findItem (menu, 1001), nullptr) << "a loop belongs to no category";
    EXPECT_EQ (findItem (menu, 1003), nullptr);
    // The header joins the track's label with the name of the kit currently loaded.
    EXPECT_EQ (headerOf (menu), "KICK" + utf8 ("  ·  kit ") + utf8 (brux::kitName (rig.proc().getCurrentKit())));
}

TEST_F (SlotMenuTest, PluginListsComeFromTheFavouritesAndTheSiblingsInTheVst3Folder)
{
    EditorRig rig;
    auto& panel = rig.panel();
    auto& rack = rig.proc().hostRack();

    // Nothing loaded yet and no ~/.vst3: both lists present and disabled.
    for (const bool isFx : { false, true })
    {
        // Both menus carry the favourites and sibling lists. They are checked empty and disabled
        // before anything is loaded or installed.
        const auto menu = isFx ? panel.slotController().fxMenuFor (kHat)
                               : panel.slotController().soundMenuFor (kHat, library());
        for (const char* list : { "Favoriter", "KORBELMARK" })
        {
            const auto* sub = findSubMenu (menu, list);
            ASSERT_NE (sub, nullptr) << list;
            EXPECT_FALSE (sub->isEnabled) << list << (isFx ? " (effect menu)" : " (sound menu)");
        }
    }
    // With no .vst3 folder under the fixture's home folder, the file dialog falls back to home
    // itself.
    EXPECT_EQ (SlotMenus::pluginStartFolder(), home) << "no VST3 folder: the dialog opens at home";

    // A sibling instrument in ~/.vst3.
    const auto vst3 = home.getChildFile (".vst3");
    ASSERT_TRUE (vst3.createDirectory());
    // Copying the fixture under a sibling instrument's name makes it look installed in the user's
    // VST3 folder.
    const auto sibling = SiblingPlugins::instrumentNames()[1];
    bundleCopy ("FixtureSynth", vst3, sibling);
    EXPECT_EQ (SlotMenus::pluginStartFolder(), vst3);
    auto menu = panel.slotController().soundMenuFor (kKick, library());
    const auto* siblings = findSubMenu (menu, "KORBELMARK");
    ASSERT_NE (siblings, nullptr);
    EXPECT_TRUE (siblings->isEnabled);
    // The first sibling entry takes id 4000 and shows the sibling's name.
    ASSERT_NE (findItem (*siblings->subMenu, 4000), nullptr);
    EXPECT_EQ (findItem (*siblings->subMenu, 4000)->text, sibling);
    // The effect menu lists only sibling effects, so finding just an instrument leaves its list
    // disabled.
    EXPECT_FALSE (findSubMenu (panel.slotController().fxMenuFor (kKick), "KORBELMARK")->isEnabled)
        << "an instrument is no effect";

    panel.slotController().soundMenuChosen (kKick, 4000, library());
    ASSERT_NE (rack.pluginIn (kKick, false), nullptr) << panel.getStatus();
    // Loading a sibling gives the same status as a file load, with three knobs linked
    // automatically.
    EXPECT_EQ (panel.getStatus(),
               sibling
                   + utf8 (" spelar nu KICK. 3 rattar kopplade till M1–M4 automatiskt: dirigenten och "
                           "banorna rör dem."));

    // The load made a favourite; choosing it loads and links on another track.
    menu = panel.slotController().soundMenuFor (kHat, library());
    const auto* favourites = findSubMenu (menu, "Favoriter");
    ASSERT_NE (favourites, nullptr);
    EXPECT_TRUE (favourites->isEnabled);
    // The load above added exactly one favourite, at id 3000. It is titled with the plug-in's own
    // name, not the bundle's.
    ASSERT_EQ (itemIds (*favourites->subMenu), std::vector<int> { 3000 });
    EXPECT_EQ (findItem (menu, 3000)->text, "FixtureSynth");
    panel.slotController().soundMenuChosen (kHat, 3000, library());
    const SlotView hat { rig.proc(), kHat };
    ASSERT_NE (hat.instance(), nullptr) << panel.getStatus();
    // A favourite gives a shorter status than a file load, yet it still links the macros
    // automatically, as the next check shows.
    EXPECT_EQ (panel.getStatus(), "FixtureSynth laddad.");
    EXPECT_GE (hat.link (0).parameter, 0) << "a favourite instrument is linked automatically";
    EXPECT_EQ (panel.getTrackRow (kHat).soundButton.getButtonText(), utf8 ("FIXTURESYNTH ▾"));

    // Ids past the lists are taken but do nothing.
    panel.setStatus ("innan");
    // Ids inside the favourite and sibling ranges but past their last entry are taken, as the
    // return value shows. They load nothing and say nothing.
    for (const int gone : { 3001, 3099, 4001, 4099 })
        EXPECT_TRUE (panel.slotController().handlePluginItem (kPerc, false, gone)) << gone;
    EXPECT_EQ (rack.pluginIn (kPerc, false), nullptr);
    EXPECT_EQ (panel.getStatus(), "innan");
    // Ids outside those two ranges are not taken by this handler.
    for (const int other : { 0, 1, 2, 5, 10, 24, 1000, 2000, 3100, 4100 })
        EXPECT_FALSE (panel.slotController().handlePluginItem (kPerc, false, other)) << other;
}

TEST_F (SlotMenuTest, PluginFilesLoadOnlyWhatThisBuildCanHost)
{
    EditorRig rig;
    auto& panel = rig.panel();
    const SlotView slot { rig.proc(), kBas };
    TempFolder temp;
    const auto notVst3 = temp.folder.getChildFile ("synth.so");
    ASSERT_TRUE (notVst3.replaceWithText ("x"));
    // A bundle folder with nothing inside its Contents, as a damaged install might leave.
    const auto emptyBundle = temp.folder.getChildFile ("Tom.vst3");
    ASSERT_TRUE (emptyBundle.getChildFile ("Contents").createDirectory());

    struct Case
    {
        juce::File file;
        juce::String status;
        bool loads;
    };
    // A plain file names itself and the format it lacks. An empty bundle gives the bare message. A
    // module file inside a bundle loads, and so does the bare fixture.
    const Case cases[] {
        { notVst3, utf8 ("synth.so: Hittade inget plugin i filen. (VST3)"), false },
        { emptyBundle, utf8 ("Hittade inget plugin i filen."), false },
        { synthBundle().getChildFile ("Contents/x86_64-linux/FixtureSynth.so"),
          utf8 (
              "FixtureSynth spelar nu BAS. 3 rattar kopplade till M1–M4 automatiskt: dirigenten och banorna rör dem."),
          true },
        { fixtureBundle ("FixtureBare"),
          utf8 ("FixtureBare spelar nu BAS. 3 rattar kopplade till M1–M4 automatiskt: dirigenten och banorna rör dem."),
          true },
    };
    for (const auto& c : cases)
    {
        // Each case starts from an empty slot, so a failed load cannot pass by leaving the
        // previous case's instance in place.
        rig.proc().hostRack().unloadSlot (kBas, false);
        panel.slotController().loadPlugin (kBas, false, c.file);
        EXPECT_EQ (panel.getStatus(), c.status) << c.file.getFullPathName();
        EXPECT_EQ (slot.instance() != nullptr, c.loads) << c.file.getFullPathName();
    }

    // A cancelled dialog changes nothing.
    panel.setStatus ("innan");
    // An empty list and a list holding only a default-constructed File both count as a cancelled
    // dialog.
    panel.slotController().pluginFilesChosen (kKick, false, {});
    panel.slotController().pluginFilesChosen (kKick, false, { juce::File() });
    EXPECT_EQ (panel.getStatus(), "innan");
    EXPECT_EQ (rig.proc().hostRack().pluginIn (kKick, false), nullptr);
}

TEST_F (SlotMenuTest, AProjectWhosePluginIsGoneSaysSoWhenTheEditorOpens)
{
    EditorRig rig;
    TempFolder temp;
    // A renamed copy can be deleted to simulate a missing plug-in without touching the shared
    // fixture.
    const auto bundle = bundleCopy ("FixtureSynth", temp.folder, "Borta");
    rig.panel().slotController().loadPlugin (kBas, false, bundle);
    ASSERT_NE (rig.proc().hostRack().pluginIn (kBas, false), nullptr) << rig.panel().getStatus();
    juce::MemoryBlock project;
    rig.proc().getStateInformation (project);
    // Runs at once. It unloads and refreshes so the kit text can be read while the first editor
    // still stands.
    const auto kitText = [&]
    {
        rig.proc().hostRack().unloadSlot (kBas, false);
        rig.panel().refreshSlots();
        return rig.panel().getTrackRow (kBas).soundButton.getButtonText();
    }();

    // The project reopens on a machine without the plug-in.
    rig.editor.reset();
    ASSERT_TRUE (bundle.deleteRecursively());
    rig.proc().setStateInformation (project.getData(), (int) project.getSize());
    // createEditor gives a plain editor pointer, and the cast gives the rig back its concrete
    // type.
    rig.editor.reset (dynamic_cast<BruxEditor*> (rig.proc().createEditor()));
    auto& panel = rig.panel();
    EXPECT_TRUE (panel.getStatus().startsWith ("BAS")) << panel.getStatus();
    EXPECT_TRUE (panel.getStatus().contains ("Borta")) << panel.getStatus();
    EXPECT_EQ (panel.getTrackRow (kBas).soundButton.getButtonText(), kitText)
        << "the track plays its own sound meanwhile";
    // While the plug-in is missing, the reason replaces the sound button's tooltip on that track
    // only; KICK keeps the usual tip.
    EXPECT_TRUE (panel.getTrackRow (kBas).soundButton.getTooltip().contains ("Borta"));
    EXPECT_FALSE (panel.getTrackRow (kBas).showButton.isEnabled());
    EXPECT_EQ (panel.getTrackRow (kKick).soundButton.getTooltip(), soundTip (false));

    // Choosing a sound for the track clears the reason.
    panel.slotController().soundMenuChosen (kBas, SlotMenus::ownSynth, library());
    panel.slotController().loadPlugin (kBas, false, synthBundle());
    panel.slotController().soundMenuChosen (kBas, SlotMenus::fromKit, library());
    EXPECT_EQ (panel.getTrackRow (kBas).soundButton.getTooltip(), soundTip (false));
}

// The problems of a restore are said at every opening of the editor (and
// every language switch, which builds the panel anew) only while their
// slots still wait: a slot loaded or emptied since has left its problem.
TEST_F (SlotMenuTest, ARestoreProblemLeavesWithItsSlotLoadedOrEmptied)
{
    struct Case
    {
        const char* what;
        // true removes the loaded plug-in again, so the slot ends empty instead of holding another
        // plug-in.
        bool emptied; // loaded, then removed again
    };
    for (const auto& c : { Case { "another plug-in in the slot", false }, Case { "the slot emptied", true } })
    {
        SCOPED_TRACE (c.what);
        // The stored language must be set before the rig builds its editor, so the first opening
        // speaks Swedish.
        storeLanguage (false);
        EditorRig rig;
        TempFolder temp;
        // A project with BAS played by "Borta" and HAT's effect "Saknad",
        // reopened where neither exists.
        auto& controller = rig.panel().slotController();
        // Renamed copies, so each can be deleted on its own after the project is saved.
        const auto gone = bundleCopy ("FixtureSynth", temp.folder, "Borta");
        const auto missing = bundleCopy ("FixtureFxStereo", temp.folder, "Saknad");
        controller.loadPlugin (kBas, false, gone);
        controller.loadPlugin (kHat, true, missing);
        ASSERT_TRUE (rig.proc().hostRack().isLoaded (kBas, false) && rig.proc().hostRack().isLoaded (kHat, true))
            << rig.panel().getStatus();
        juce::MemoryBlock project;
        rig.proc().getStateInformation (project);
        rig.editor.reset();
        // Emptying both slots makes the restore build the rack from the project alone.
        rig.proc().hostRack().unloadSlot (kBas, false);
        rig.proc().hostRack().unloadSlot (kHat, true);
        ASSERT_TRUE (gone.deleteRecursively() && missing.deleteRecursively());
        // Restoring after both bundles are deleted leaves two restore problems, one for each slot.
        rig.proc().setStateInformation (project.getData(), (int) project.getSize());
        // Each call builds a new editor and returns what it says at opening.
        const auto reopen = [&]
        {
            rig.editor.reset (dynamic_cast<BruxEditor*> (rig.proc().createEditor()));
            return rig.panel().getStatus();
        };
        const auto opened = reopen();
        ASSERT_TRUE (opened.contains ("Borta") && opened.contains ("Saknad")) << opened;

        // Loading over the waiting BAS slot, in either case, must end that slot's problem.
        rig.panel().slotController().loadPlugin (kBas, false, synthBundle());
        if (c.emptied)
            rig.panel().slotController().soundMenuChosen (kBas, SlotMenus::removePlugin, library());
        ASSERT_EQ (rig.proc().hostRack().isLoaded (kBas, false), ! c.emptied) << rig.panel().getStatus();

        // At the next opening only the effect slot's problem is still said.
        const auto again = reopen();
        EXPECT_FALSE (again.contains ("Borta")) << again;
        EXPECT_TRUE (again.contains ("Saknad")) << again << ": the effect slot still waits";
        // The switch builds the panel anew. Its status must still name the missing effect, in
        // English, and must not name the BAS plug-in.
        click (rig.editor->languageButton);
        const auto switched = rig.panel().getStatus();
        EXPECT_FALSE (switched.contains ("Borta")) << switched;
        EXPECT_TRUE (switched.contains ("Saknad") && ! switched.contains ("finns inte")) << switched << ": in English";
        // With BAS's problem gone, its button shows the usual tip, and it is in English after the
        // switch.
        EXPECT_EQ (rig.panel().getTrackRow (kBas).soundButton.getTooltip(), soundTip (true));
    }
}

// The sound button's own tip, in the interface's language, whenever no
// restore problem stands in its place: at opening, after a load and an
// unload, and in the panel a language switch builds.
TEST_F (SlotMenuTest, TheSoundButtonShowsItsOwnTipInTheInterfacesLanguage)
{
    for (const bool english : { false, true })
    {
        // Stored before the rig exists, so every row opens in that language.
        storeLanguage (english);
        EditorRig rig;
        const auto tipOf = [&] (int track) { return rig.panel().getTrackRow (track).soundButton.getTooltip(); };
        for (int t = 0; t < brux::kNumTracks; ++t)
            EXPECT_EQ (tipOf (t), soundTip (english)) << "track " << t << (english ? " in English" : "");

        rig.panel().slotController().loadPlugin (kBas, false, synthBundle());
        ASSERT_TRUE (rig.proc().hostRack().isLoaded (kBas, false)) << rig.panel().getStatus();
        EXPECT_EQ (tipOf (kBas), soundTip (english));
        rig.panel().slotController().soundMenuChosen (kBas, SlotMenus::removePlugin, library());
        // A poll follows the removal so that any change the panel makes on its regular tick has
        // happened before the tip is read.
        rig.panel().poll();
        EXPECT_EQ (tipOf (kBas), soundTip (english));

        // After the switch, every row shows the tip in the other language.
        click (rig.editor->languageButton);
        for (int t = 0; t < brux::kNumTracks; ++t)
            EXPECT_EQ (tipOf (t), soundTip (! english)) << "track " << t << " after the switch";
    }
}

TEST_F (SlotMenuTest, EffectSlotShowsItsNameCutToEightAndUndoesOnlyAfterAThrow)
{
    EditorRig rig;
    auto& panel = rig.panel();
    const SlotView slot { rig.proc(), kHat, true };

    const auto empty = panel.slotController().fxMenuFor (kHat);
    EXPECT_EQ (headerOf (empty), utf8 ("EFFEKT PÅ HAT"));
    // An empty effect slot offers only the file dialog.
    EXPECT_EQ (itemIds (empty), std::vector<int> { SlotMenus::loadFile });

    panel.slotController().pluginFilesChosen (kHat, true, { fixtureBundle ("FixtureFxStereo") });
    ASSERT_NE (slot.instance(), nullptr) << panel.getStatus();
    EXPECT_EQ (panel.getStatus(),
               utf8 ("FixtureFxStereo ligger nu efter HAT. FX-menyn: VISA, knuffa eller slumpa rattarna."));
    // The effect button shows the plug-in's name cut to its first eight characters and put in
    // upper case: "FixtureFxStereo" becomes "FIXTUREF".
    EXPECT_EQ (panel.getTrackRow (kHat).fxButton.getButtonText(), "FIXTUREF");
    EXPECT_EQ (colourOf (panel.getTrackRow (kHat).fxButton), BruxColours::coldDk.darker (0.5f));
    // An effect goes to the effect slot alone. The instrument slot stays empty, so VISA, which
    // opens the instrument, stays disabled.
    EXPECT_EQ (rig.proc().hostRack().pluginIn (kHat, false), nullptr) << "the instrument slot stays empty";
    EXPECT_FALSE (panel.getTrackRow (kHat).showButton.isEnabled()) << "VISA shows the instrument";

    auto menu = panel.slotController().fxMenuFor (kHat);
    EXPECT_EQ (headerOf (menu), utf8 ("EFFEKT PÅ HAT  ·  FixtureFxStereo"));
    // The full item list of a loaded effect menu, in its order.
    EXPECT_EQ (itemIds (menu), (std::vector<int> { 1, 5, 20, 21, 22, 2 }));
    // Undo is offered only after a throw has happened.
    EXPECT_FALSE (findItem (menu, SlotMenus::undoThrow)->isEnabled) << "nothing thrown yet";

    panel.slotController().fxMenuChosen (kHat, SlotMenus::throwKnobs);
    EXPECT_TRUE (panel.getStatus().endsWith (utf8 (" rattar slumpade. Ångra finns i menyn."))) << panel.getStatus();
    // After the throw, undo is enabled.
    EXPECT_TRUE (findItem (panel.slotController().fxMenuFor (kHat), SlotMenus::undoThrow)->isEnabled);
    panel.slotController().fxMenuChosen (kHat, SlotMenus::undoThrow);
    // One undo disables it again.
    EXPECT_EQ (panel.getStatus(), utf8 ("Slumpen ångrad."));
    EXPECT_FALSE (findItem (panel.slotController().fxMenuFor (kHat), SlotMenus::undoThrow)->isEnabled)
        << "undone once only";
    panel.setStatus ("");
    // Picking undo again still writes its message, although there is nothing left to undo.
    panel.slotController().fxMenuChosen (kHat, SlotMenus::undoThrow);
    EXPECT_EQ (panel.getStatus(), utf8 ("Slumpen ångrad.")) << "said also with nothing to undo";

    panel.slotController().fxMenuChosen (kHat, SlotMenus::removePlugin);
    EXPECT_EQ (slot.instance(), nullptr);
    EXPECT_EQ (panel.getTrackRow (kHat).fxButton.getButtonText(), utf8 ("FX ▾"));
    // Removing the effect gives the button back its plain text and colour.
    EXPECT_EQ (colourOf (panel.getTrackRow (kHat).fxButton), BruxColours::raised);
}

TEST_F (SlotMenuTest, MacroButtonsShowTheirLinksAndARelearnClearsTheLinkAtOnce)
{
    EditorRig rig;
    auto& panel = rig.panel();
    const SlotView slot { rig.proc(), kBas };
    panel.slotController().loadPlugin (kBas, false, synthBundle());
    ASSERT_NE (slot.instance(), nullptr) << panel.getStatus();
    auto& buttons = panel.getTrackRow (kBas).macroButtons;
    // The tooltip a macro button shows while unlinked. It is compared below to tell which macros
    // lost their link.
    const auto unlinkedTip = utf8 ("Klicka, vrid sedan en ratt i pluggen: dirigenten tar över den. M1 följer energin.");

    // After the automatic link, M1 to M3 name their knobs and take the linked colour.
    const char* const tips[] { "M1 (öppenhet (följer energin)) styr: Filter Cutoff", "M2 (klang 1) styr: Resonance",
                               "M3 (klang 2) styr: Amp Release" };
    for (size_t m = 0; m < 3; ++m)
    {
        EXPECT_EQ (buttons[m].getTooltip(), utf8 (tips[m]));
        EXPECT_EQ (colourOf (buttons[m]), BruxColours::coldDk);
    }
    // M4 stays unlinked because the knob it would get is one automatic linking skips.
    EXPECT_EQ (buttons[3].getTooltip(), unlinkedTip) << "FX Mix is a risky knob";
    EXPECT_EQ (colourOf (buttons[3]), BruxColours::raised);

    const auto menu = panel.slotController().macroMenuFor (kBas, 0);
    EXPECT_EQ (headerOf (menu), "Filter Cutoff");
    // A linked macro's menu is headed by its knob's name and offers two items.
    EXPECT_EQ (itemIds (menu), (std::vector<int> { 1, 2 }));

    // What each answer of the macro menu leaves: the link and the learn target.
    struct Case
    {
        int macro;
        int id;
        bool linkKept;
        int learning;
    };
    // Id 0 is a dismissed menu and must keep the link. Unlink clears the link. Relearn clears it
    // and starts a learn on that macro. The relearn of M1 comes last, so the blink check below
    // sees M1 learning.
    const Case cases[] {
        { 2, 0, true, -1 },                  // dismissed
        { 1, SlotMenus::unlink, false, -1 }, // "Ta bort koppling"
        { 0, SlotMenus::relearn, false, 0 }, // "Koppla om (LÄR)"
    };
    for (const auto& c : cases)
    {
        const int before = slot.link (c.macro).parameter;
        panel.slotController().macroMenuChosen (panel.slotController().macroMenuTarget (kBas, c.macro), c.id);
        EXPECT_EQ (slot.link (c.macro).parameter, c.linkKept ? before : -1) << "M" << c.macro + 1;
        EXPECT_EQ (slot.learning(), c.learning) << "M" << c.macro + 1;
        // The tooltip turns back to the unlinked text exactly when the link is gone.
        EXPECT_EQ (buttons[(size_t) c.macro].getTooltip() == unlinkedTip, ! c.linkKept) << "M" << c.macro + 1;
    }
    // A relearn resets the whole link to a full range, from 0 to 1, with -1 as the last value
    // sent, and not only its parameter index.
    const auto cleared = slot.link (0);
    EXPECT_EQ (cleared.from, 0.0f);
    EXPECT_EQ (cleared.to, 1.0f);
    EXPECT_EQ (cleared.lastSent, -1.0f);

    // M1 learns again: it blinks, eight polls lit and eight dimmed.
    for (const auto& [before, colour] : { std::pair { 7, BruxColours::sodium }, std::pair { 15, BruxColours::sodiumDk },
                                          std::pair { 23, BruxColours::sodium } })
    {
        // The tick counter is set just before each poll. For example, 7 makes the next poll the
        // eighth, after which M1 must be lit; after the sixteenth it must be dimmed and after the
        // twenty-fourth lit again.
        PanelTestAccess::ticks (panel) = before;
        panel.poll();
        EXPECT_EQ (colourOf (buttons[0]), colour) << "after poll " << before + 1;
        // M2 was unlinked above and is not learning, so it keeps the plain colour through the
        // blinking.
        EXPECT_EQ (colourOf (buttons[1]), BruxColours::raised);
    }
}

TEST_F (SlotMenuTest, KnobDiceNudgeThrowAndLinkReportWhatTheyDid)
{
    EditorRig rig;
    auto& panel = rig.panel();
    auto& proc = rig.proc();
    const SlotView slot { proc, kBas };
    // A track choice is stored before the load, so the dice can be checked to keep it.
    proc.setSoundChoice (kBas, "synt");
    panel.slotController().loadPlugin (kBas, false, synthBundle());
    ASSERT_NE (slot.instance(), nullptr) << panel.getStatus();

    // The knobs a throw may move: every continuous one that is not risky,
    // and each switch with some chance.
    int continuous = 0, switches = 0;
    // Counts the knobs the randomizer may move by the same rule it uses. The moved count is then
    // expected to be at least every continuous knob and at most those plus every switch.
    for (auto* p : slot.instance()->getParameters())
    {
        MacroMapping::ParameterInfo info;
        info.name = p->getName (64);
        info.automatable = p->isAutomatable();
        info.discrete = p->isDiscrete() || p->isBoolean();
        info.meta = p->isMetaParameter();
        if (MacroMapping::mayRandomize (info))
            ++(info.discrete ? switches : continuous);
    }
    ASSERT_GT (continuous, 0);
    // Takes the status's first word, which for a throw or a nudge is the count of knobs moved.
    const auto countIn = [] (const juce::String& status) { return status.upToFirstOccurrenceOf (" ", false, false); };

    // The track dice nudges the plug-in and keeps the track's own choice.
    click (panel.getTrackRow (kBas).trackDice);
    EXPECT_TRUE (panel.getStatus().startsWith ("FixtureSynth: ")
                 && panel.getStatus().endsWith (utf8 (" rattar knuffade. Ångra finns i menyn.")))
        << panel.getStatus();
    // The track dice puts the plug-in's name before the count, so the count is read after ": ".
    const int diced = panel.getStatus().fromFirstOccurrenceOf (": ", false, false).getIntValue();
    EXPECT_GE (diced, continuous);
    EXPECT_LE (diced, continuous + switches);
    EXPECT_EQ (proc.getSoundChoice (kBas), "synt");
    // The dice's nudge is undoable from the sound menu, just as a throw is.
    EXPECT_TRUE (findItem (panel.slotController().soundMenuFor (kBas, library()), SlotMenus::undoThrow)->isEnabled);

    for (const auto& [id, word] : { std::pair { (int) SlotMenus::nudgeKnobs, "knuffade" },
                                    std::pair { (int) SlotMenus::throwKnobs, "slumpade" } })
    {
        panel.slotController().soundMenuChosen (kBas, id, library());
        const int n = countIn (panel.getStatus()).getIntValue();
        EXPECT_EQ (panel.getStatus(), juce::String (n) + " rattar " + word + utf8 (". Ångra finns i menyn."));
        EXPECT_GE (n, continuous);
        EXPECT_LE (n, continuous + switches);
    }

    // Automatic linking fills free macros only, and says when none is left.
    panel.slotController().macroMenuChosen (panel.slotController().macroMenuTarget (kBas, 1), SlotMenus::unlink);
    panel.slotController().soundMenuChosen (kBas, SlotMenus::linkMacros, library());
    EXPECT_EQ (panel.getStatus(), utf8 ("1 rattar kopplade till M1–M4."));
    EXPECT_EQ (panel.getTrackRow (kBas).macroButtons[1].getTooltip(), utf8 ("M2 (klang 1) styr: Resonance"));
    panel.slotController().soundMenuChosen (kBas, SlotMenus::linkMacros, library());
    EXPECT_EQ (panel.getStatus(), utf8 ("Hittade inga lediga rattar med kända namn. Koppla själv med M1–M4."));

    const auto menu = panel.slotController().soundMenuFor (kBas, library());
    // These items are offered while an instrument is hosted.
    for (const int id : { 20, 21, 22, 23, 2 })
        EXPECT_NE (findItem (menu, id), nullptr) << id;
    // The remove item names the plug-in it removes.
    EXPECT_EQ (findItem (menu, SlotMenus::removePlugin)->text, "Ta bort pluggen FixtureSynth");
}

//==============================================================================
// The whole road of a producer, in both languages

namespace
{
// The texts one language must give at each step of the road. thrown is only the part after the
// count, since the count varies.
struct Road
{
    bool english;
    const char* loaded;
    const char* learning;
    const char* learned;
    const char* thrown; // after the count
    const char* undone;
    const char* m4Tip;
    const char* kitItem;
};

class ProducerRoad : public SlotMenuTest, public testing::WithParamInterface<Road>
{
};

// Plays whole blocks from bar `bar` on until one bar has sounded.
void playBar (EditorRig& rig, double bar)
{
    // For example, at 48000 Hz a 120 bpm bar is 96000 samples, which takes 187 blocks of 512, or
    // 95744 samples. Stopping short by 256 samples keeps the last block inside the bar.
    constexpr double bpm = 120.0;
    const int samplesPerBar = (int) (rig.host.rate * 4.0 * 60.0 / bpm);
    // Whole blocks that end inside the bar, so the last one shows its macros.
    for (int done = 0; done + 512 <= samplesPerBar; done += 512)
    {
        // The play head is set before each block: at the bar's first beat (bar times four) plus
        // the beats already played, moving at 120 bpm.
        rig.host.head.next = ScriptedPlayHead::playingAt (bar * 4.0 + done * bpm / 60.0 / rig.host.rate, bpm);
        rig.host.run (512);
    }
}
} // namespace

TEST_P (ProducerRoad, LoadPlayLearnThrowUndoRemove)
{
    const auto& road = GetParam();
    // Stored before the rig is built, so the editor opens in this road's language. The check below
    // confirms the switch took hold.
    storeLanguage (road.english);
    EditorRig rig;
    auto& panel = rig.panel();
    auto& proc = rig.proc();
    const SlotView slot { proc, kBas };
    ASSERT_EQ (sprak::lage(), road.english);
    std::vector<juce::String> statuses;
    // Only the conductor moves the macros: no lane pulls on them.
    for (int lane = 1; lane <= 8; ++lane)
        rig.host.set (("b" + juce::String (lane) + "mal").toRawUTF8(), 0.0f);
    // The kit text is taken before the load, to compare with once the plug-in is removed.
    const auto kitText = panel.getTrackRow (kBas).soundButton.getButtonText();

    panel.poll(); // the editor has been open a while

    // 1. An instrument from a file on BAS, linked at once.
    panel.slotController().pluginFilesChosen (kBas, false, { synthBundle() });
    ASSERT_NE (slot.instance(), nullptr) << panel.getStatus();
    EXPECT_EQ (panel.getStatus(), utf8 (road.loaded));
    statuses.push_back (panel.getStatus());
    panel.poll();
    // A poll after a load must not replace the load's status with a learn report.
    EXPECT_EQ (panel.getStatus(), utf8 (road.loaded)) << "a load is no learn";
    EXPECT_EQ (findItem (panel.slotController().soundMenuFor (kBas, library()), SlotMenus::fromKit)->text,
               utf8 (road.kitItem));

    // 2. A bar plays: the linked knob follows macro 1 over its range, bar by bar.
    auto* cutoff = parameterNamed (*slot.instance(), "Filter Cutoff");
    ASSERT_NE (cutoff, nullptr);
    // A copy of the automatic M1 link. Its parameter must be the cutoff's index among the
    // plug-in's parameters.
    const auto link = slot.link (0);
    ASSERT_EQ (link.parameter, slot.instance()->getParameters().indexOf (cutoff));
    std::vector<float> macros;
    // Bars 0 and 40 are far enough apart that macro 1 has moved. The check after the loop demands
    // that.
    for (const double bar : { 0.0, 40.0 })
    {
        playBar (rig, bar);
        const float m1 = proc.core().shownState().macros[kBas][0];
        macros.push_back (m1);
        // The knob sits at the macro's position within the link's range. For example, from 0.2, to
        // 0.8 and m1 0.5 give 0.5.
        EXPECT_NEAR (cutoff->getValue(), link.from + (link.to - link.from) * m1, 0.0025f) << "bar " << bar;
    }
    ASSERT_GT (std::abs (macros[1] - macros[0]), 0.01f) << "the two bars must differ for the check to mean anything";

    // 3. M4 learns the knob the producer turns in the plug-in.
    click (panel.getTrackRow (kBas).macroButtons[3]);
    // Clicking the unlinked M4 starts a learn at once and says so.
    EXPECT_EQ (panel.getStatus(), utf8 (road.learning));
    statuses.push_back (panel.getStatus());
    auto* outline = parameterNamed (*slot.instance(), "Outline");
    ASSERT_NE (outline, nullptr);
    // The knob is turned inside a gesture. The poll after it reports the link.
    outline->beginChangeGesture();
    outline->setValueNotifyingHost (0.7f);
    outline->endChangeGesture();
    panel.poll();
    EXPECT_EQ (panel.getStatus(), utf8 (road.learned));
    statuses.push_back (panel.getStatus());
    EXPECT_EQ (panel.getTrackRow (kBas).macroButtons[3].getTooltip(), utf8 (road.m4Tip));
    EXPECT_EQ (colourOf (panel.getTrackRow (kBas).macroButtons[3]), BruxColours::coldDk);
    panel.setStatus ("");
    // Forty further polls must not say the link again once the status line is cleared.
    for (int i = 0; i < 40; ++i)
        panel.poll();
    EXPECT_EQ (panel.getStatus(), "") << "said once per learn";

    // 4. A wild throw, then its undo puts every knob back. The plug-in plays
    // on for a few blocks first, so it has taken every knob change of the
    // host (the turn, the macros) into its own state.
    for (int block = 0; block < 4; ++block)
    {
        // Four short blocks at bar 41 (beat 164), 0.05 beats apart, let the plug-in take in the
        // turn and the macro values before the snapshot.
        rig.host.head.next = ScriptedPlayHead::playingAt (41.0 * 4.0 + block * 0.05, 120.0);
        rig.host.run (512);
    }
    // Every knob's value before the throw, in parameter order, to compare with after the undo.
    std::vector<float> before;
    for (auto* p : slot.instance()->getParameters())
        before.push_back (p->getValue());
    panel.slotController().soundMenuChosen (kBas, SlotMenus::throwKnobs, library());
    // The count is the status's first word. It must be a positive number, followed by this
    // language's wording.
    const auto count = panel.getStatus().upToFirstOccurrenceOf (" ", false, false);
    EXPECT_TRUE (count.containsOnly ("0123456789") && count.getIntValue() > 0) << panel.getStatus();
    EXPECT_EQ (panel.getStatus(), count + utf8 (road.thrown));
    statuses.push_back (panel.getStatus());
    // At least one knob must differ after the throw. Otherwise the undo check would prove nothing.
    bool moved = false;
    for (int i = 0; i < (int) before.size(); ++i)
        moved = moved || slot.instance()->getParameters()[i]->getValue() != before[(size_t) i];
    EXPECT_TRUE (moved);
    panel.slotController().soundMenuChosen (kBas, SlotMenus::undoThrow, library());
    EXPECT_EQ (panel.getStatus(), utf8 (road.undone));
    statuses.push_back (panel.getStatus());
    // The fixture keeps its knobs on a grid of 0.01, so its saved state (what
    // the undo restores) is the host's value to the nearest step.
    for (int i = 0; i < (int) before.size(); ++i)
        EXPECT_NEAR (slot.instance()->getParameters()[i]->getValue(), before[(size_t) i], 0.0051f)
            << slot.instance()->getParameters()[i]->getName (64);

    // 5. Removed: the track plays its kit sound again.
    panel.slotController().soundMenuChosen (kBas, SlotMenus::removePlugin, library());
    EXPECT_EQ (slot.instance(), nullptr);
    // After removal, the kit's text returns and VISA is disabled.
    EXPECT_EQ (panel.getTrackRow (kBas).soundButton.getButtonText(), kitText);
    EXPECT_FALSE (panel.getTrackRow (kBas).showButton.isEnabled());
    panel.poll();
    // A poll after an unload leaves the undo message standing.
    EXPECT_EQ (panel.getStatus(), utf8 (road.undone)) << "an unload is no learn";

    // Every English status is checked for Swedish letters and for the stems of the Swedish words
    // the Swedish road uses.
    if (road.english)
    {
        for (const auto& status : statuses)
            for (const char* swedish : { "å", "ä", "ö", "Å", "Ä", "Ö", "ratt", "spelar", "koppl", "Koppl", "slump",
                                         "knuff", "vrid", "LÄR", "VISA" })
                EXPECT_FALSE (status.contains (utf8 (swedish))) << status;
    }
}

// Each road runs as its own test, named by its language.
INSTANTIATE_TEST_SUITE_P (
    Languages, ProducerRoad,
    testing::Values (
        Road { false,
               "FixtureSynth spelar nu BAS. 3 rattar kopplade till M1–M4 automatiskt: dirigenten och banorna rör dem.",
               "LÄR M4: vrid nu en ratt i FixtureSynth (VISA öppnar fönstret).",
               "Kopplad! Dirigenten styr nu den ratten.", " rattar slumpade. Ångra finns i menyn.", "Slumpen ångrad.",
               "M4 (klang 3) styr: Outline", "Från kitet" },
        Road { true,
               "FixtureSynth now plays BAS. 3 knobs mapped to M1–M4 automatically: the conductor and the lanes move "
               "them.",
               "LEARN M4: now turn a knob in FixtureSynth (SHOW opens the window).",
               "Mapped! The conductor now drives that knob.", " knobs randomized. Undo is in the menu.",
               "Randomize undone.", "M4 (tone 3) controls: Outline", "From the kit" }),
    [] (const testing::TestParamInfo<Road>& road) { return road.param.english ? "English" : "Swedish"; });
