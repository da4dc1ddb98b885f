// The whole editor in English: every visible text (button and box texts,
// box items, tooltips, labels, knob and slider captions) is translated where
// the table has an entry, and the language button brings the Swedish texts
// back.

#include "test_layout_rig.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace brux::test;

namespace
{
struct Text
{
    juce::String where;
    juce::String text;
};

void addMenuTexts (const juce::PopupMenu& menu, const juce::String& where, std::vector<Text>& out)
{
    for (juce::PopupMenu::MenuItemIterator items (menu); items.next();)
    {
        const auto& item = items.getItem();
        out.push_back ({ where + " item", item.text });
        if (item.subMenu != nullptr)
            addMenuTexts (*item.subMenu, where + " submenu", out);
    }
}

// Every text a user can see on a component and its children, in tree order.
void walk (juce::Component& c, const juce::String& where, std::vector<Text>& out)
{
    if (auto* button = dynamic_cast<juce::Button*> (&c))
        out.push_back ({ where + " button", button->getButtonText() });
    if (auto* label = dynamic_cast<juce::Label*> (&c))
        out.push_back ({ where + " label", label->getText() });
    if (auto* box = dynamic_cast<juce::ComboBox*> (&c))
    {
        addMenuTexts (*box->getRootMenu(), where, out);
        out.push_back ({ where + " shown", box->getText() });
        out.push_back ({ where + " nothing selected", box->getTextWhenNothingSelected() });
        out.push_back ({ where + " no choices", box->getTextWhenNoChoicesAvailable() });
    }
    if (auto* tip = dynamic_cast<juce::SettableTooltipClient*> (&c))
        out.push_back ({ where + " tooltip", tip->getTooltip() });
    if (auto* knob = dynamic_cast<Knob*> (&c))
        out.push_back ({ where + " knob caption", sprak::tr (knob->label) }); // translated where it paints
    if (auto* slider = dynamic_cast<juce::Slider*> (&c))
        out.push_back ({ where + " slider value", slider->getTextFromValue (slider->getValue()) });
    if (auto* about = dynamic_cast<AboutOverlay*> (&c))
    {
        out.push_back ({ where + " about title", about->title });
        out.push_back ({ where + " about subtitle", about->subtitle });
        const auto card = sprak::aboutCardTexts();
        out.push_back ({ where + " about headline", card.headline });
        for (const auto& run : card.runs)
            out.push_back ({ where + " about story", run });
    }

    int i = 0;
    for (auto* child : c.getChildren())
        walk (*child, where + "/" + juce::String (i++), out);
}

std::vector<Text> textsOf (BruxEditor& editor)
{
    std::vector<Text> out;
    walk (editor, "editor", out);
    return out;
}

// UTF-8 bytes read as single characters: what a non-ASCII literal turns into
// when it becomes a juce::String without fromUTF8 (and then never matches the
// table).
bool isMangled (const juce::String& text)
{
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if ((c == 0xc2 || c == 0xc3 || c == 0xe2) && ! p.isEmpty() && *p >= 0x80 && *p <= 0xbf)
            return true;
    }
    return false;
}

// Whether a text is one the table translates (a whole key, blanks around it
// allowed) and its English differs.
bool hasTranslation (const juce::String& swedish)
{
    const auto& table = sprak::karta();
    const auto find = [&] (const juce::String& s) { return table.find (s.toStdString()); };
    auto it = find (swedish);
    if (it == table.end())
        it = find (swedish.trim());
    return it != table.end() && juce::String::fromUTF8 (it->second) != swedish.trim();
}
} // namespace

TEST_F (PanelTest, EnglishEditorShowsNoSwedishTheTableCanTranslateAndSwitchesBack)
{
    EditorRig rig;
    ASSERT_FALSE (sprak::lage());
    const auto swedish = textsOf (*rig.editor);

    click (rig.editor->languageButton); // flips, stores, then rebuilds asynchronously
    pumpMessages();
    ASSERT_TRUE (sprak::lage());
    const auto english = textsOf (*rig.editor);

    ASSERT_EQ (english.size(), swedish.size()) << "the same controls in both languages";
    int translated = 0;
    for (size_t i = 0; i < english.size(); ++i)
    {
        const auto& sv = swedish[i];
        const auto& en = english[i];
        ASSERT_EQ (en.where, sv.where);
        EXPECT_FALSE (isMangled (sv.text)) << sv.where << ": \"" << sv.text << "\"";
        EXPECT_FALSE (isMangled (en.text)) << en.where << ": \"" << en.text << "\"";
        // No text the table knows stays Swedish; names and texts without an
        // entry stay as they are.
        EXPECT_FALSE (hasTranslation (en.text)) << en.where << ": \"" << en.text << "\" is still Swedish";
        if (hasTranslation (sv.text))
        {
            EXPECT_EQ (en.text, sprak::tr (sv.text)) << sv.where;
        }
        translated += en.text != sv.text ? 1 : 0;
    }
    // Tooltips, tab and toggle texts, knob captions, box items, lane sliders,
    // per-track tooltips and the about card: far more than a handful.
    EXPECT_GT (translated, 150) << "of " << english.size();

    // Some texts a user meets first.
    auto& panel = rig.panel();
    EXPECT_EQ (panel.getConductorTab().pinButton.getButtonText(), "LIKE");
    EXPECT_EQ (panel.getTabButton (2).getButtonText(), "MESS");
    EXPECT_EQ (panel.getLanesTab().lanePanels[0]->stegSlider.getTextFromValue (5.0), "STEP 5");
    EXPECT_EQ (panel.getAbout().subtitle, juce::String::fromUTF8 ("Techno conductor · builds the track while it plays"));
    EXPECT_EQ (sprak::tr (panel.getConductorTab().svangKnob.label), "GROOVE");

    click (rig.editor->languageButton);
    pumpMessages();
    ASSERT_FALSE (sprak::lage());
    const auto back = textsOf (*rig.editor);
    ASSERT_EQ (back.size(), swedish.size());
    for (size_t i = 0; i < back.size(); ++i)
        EXPECT_EQ (back[i].text, swedish[i].text) << back[i].where;
    EXPECT_EQ (rig.panel().getCurrentTab(), 0) << "a rebuilt panel starts on DIRIGENT";
    EXPECT_EQ (rig.panel().getStatus(), "") << "and with an empty status line";
}

TEST_F (PanelTest, LanguageSwitchIsSkippedWhenTheEditorClosesFirst)
{
    auto rig = std::make_unique<EditorRig>();
    rig->editor->languageButton.onClick(); // the click's handler, without pumping
    rig.reset();                           // closed before the posted rebuild runs
    pumpMessages();
    EXPECT_TRUE (sprak::lage()) << "the switch itself happened and was stored";
}
