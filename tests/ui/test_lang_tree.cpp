// oversattAllt over a component tree, the way back to Swedish by rebuilding,
// and the language button's paint.

#include "test_lang_state.h"

#include <memory>
#include <vector>

namespace
{
juce::String utf8 (const char* s)
{
    return juce::String::fromUTF8 (s);
}

struct TipsRuta : juce::Component, juce::SettableTooltipClient
{
};

/** A small panel built from Swedish texts, like the real one: a button with a
    tooltip, a label, boxes (one with a submenu, one showing nothing, one with
    two items that read alike in English) and a nested tooltip client. */
struct Panel : juce::Component
{
    Panel()
    {
        knapp.setButtonText (utf8 ("GILLA"));
        knapp.setTooltip (utf8 ("Ta bort det senaste fästet."));
        etikett.setText (utf8 ("TÄTHET"), juce::dontSendNotification);

        juce::PopupMenu kategorier;
        kategorier.addItem (3, "Bas");
        kategorier.addItem (4, "KICK");
        box.getRootMenu()->addItem (1, "ALLA");
        box.getRootMenu()->addSubMenu ("Kickar", kategorier);
        box.getRootMenu()->addItem (2, utf8 ("MÅL"));
        box.setSelectedId (3, juce::dontSendNotification);
        box.setTooltip (utf8 ("Vilket spår banan verkar på."));

        tom.addItem (utf8 ("SPÅR"), 1);
        tom.setTextWhenNothingSelected (utf8 ("MÅL"));
        tom.setTextWhenNoChoicesAvailable ("STIL");

        lika.addItem ("TON", 1);
        lika.addItem ("TONE", 2);
        lika.setSelectedId (2, juce::dontSendNotification);

        inre.setTooltip (utf8 ("Öppna pluggens fönster"));
        ruta.addAndMakeVisible (inre);

        for (auto* c : std::initializer_list<juce::Component*> { &knapp, &etikett, &box, &tom, &lika, &ruta })
            addAndMakeVisible (c);
    }

    juce::TextButton knapp;
    juce::Label etikett;
    juce::ComboBox box, tom, lika;
    juce::Component ruta;
    TipsRuta inre;
};

std::vector<juce::String> alltText (Panel& p)
{
    std::vector<juce::String> t { p.knapp.getButtonText(),
                                  p.knapp.getTooltip(),
                                  p.etikett.getText(),
                                  p.box.getText(),
                                  p.box.getTooltip(),
                                  p.tom.getTextWhenNothingSelected(),
                                  p.tom.getTextWhenNoChoicesAvailable(),
                                  p.lika.getText(),
                                  p.inre.getTooltip() };
    for (auto* b : { &p.box, &p.tom, &p.lika })
        for (int i = 0; i < b->getNumItems(); ++i)
            t.push_back (b->getItemText (i));
    return t;
}
} // namespace

using SprakTrad = SprakTest;

TEST_F (SprakTrad, SwedishOrNotLoadedLeavesTheTreeUntouched)
{
    for (bool laddat : { false, true })
    {
        sprak::laddat() = laddat;
        sprak::lage() = ! laddat; // not loaded: even an English flag changes nothing
        Panel p;
        const auto fore = alltText (p);
        sprak::oversattAllt (p);
        EXPECT_EQ (alltText (p), fore) << laddat;
    }
}

TEST_F (SprakTrad, EnglishTranslatesEveryTextOfTheTree)
{
    english();
    Panel p;
    sprak::oversattAllt (p);

    EXPECT_EQ (p.knapp.getButtonText(), "LIKE");
    EXPECT_EQ (p.knapp.getTooltip(), "Remove the last pin.");
    EXPECT_EQ (p.etikett.getText(), "DENSITY");
    EXPECT_EQ (p.box.getTooltip(), "Which track the lane acts on.");
    EXPECT_EQ (p.inre.getTooltip(), "Open the plugin window");

    // Items, also inside the submenu; a text without a pair stays.
    EXPECT_EQ (p.box.getItemText (0), "ALL");
    EXPECT_EQ (p.box.getItemText (1), "Bass");
    EXPECT_EQ (p.box.getItemText (2), "KICK");
    EXPECT_EQ (p.box.getItemText (3), "TARGET");
    // The selection stays and shows the English text.
    EXPECT_EQ (p.box.getSelectedId(), 3);
    EXPECT_EQ (p.box.getText(), "Bass");

    EXPECT_EQ (p.tom.getSelectedId(), 0);
    EXPECT_EQ (p.tom.getText(), "");
    EXPECT_EQ (p.tom.getTextWhenNothingSelected(), "TARGET");
    EXPECT_EQ (p.tom.getTextWhenNoChoicesAvailable(), "STYLE");
    EXPECT_EQ (p.tom.getItemText (0), "TRACK");

    // "TON" becomes "TONE", the text of the selected second item: the
    // selection must stay on the item the user chose.
    EXPECT_EQ (p.lika.getItemText (0), "TONE");
    EXPECT_EQ (p.lika.getSelectedId(), 2);

    // A second pass changes nothing.
    const auto efter = alltText (p);
    sprak::oversattAllt (p);
    EXPECT_EQ (alltText (p), efter);
}

TEST_F (SprakTrad, SwitchingBackRebuildsFromTheSwedishTexts)
{
    swedish();
    Panel svensk;
    const auto svenskaTexter = alltText (svensk);

    english();
    auto panel = std::make_unique<Panel>();
    sprak::oversattAllt (*panel);
    EXPECT_NE (alltText (*panel), svenskaTexter);

    swedish();
    panel = std::make_unique<Panel>();
    sprak::oversattAllt (*panel);
    EXPECT_EQ (alltText (*panel), svenskaTexter);
}

// ---------------------------------------------------------------------------
// The language button

namespace
{
const juce::Colour kAktiv { 0xffff8a1f }, kInaktiv { 0xff8b8e91 }, kRam { 0xff34383b };

/** Text pixels inside the frame (two pixels in): the lit colour is a
    saturated orange, the unlit one a grey, and both keep their saturation
    where their edges fade into the black ground. */
int pixlar (const juce::Image& bild, int x0, int x1, bool tand)
{
    int n = 0;
    for (int y = 2; y < bild.getHeight() - 2; ++y)
        for (int x = x0; x < x1; ++x)
        {
            const auto p = bild.getPixelAt (x, y);
            if (p.getBrightness() < 0.2f)
                continue;
            if (tand ? p.getSaturation() > 0.6f : p.getSaturation() < 0.2f)
                ++n;
        }
    return n;
}

juce::Image mala (sprak::Knapp& k, bool highlighted)
{
    juce::Image bild (juce::Image::RGB, k.getWidth(), k.getHeight(), true);
    juce::Graphics g (bild);
    g.fillAll (juce::Colours::black);
    k.paintButton (g, highlighted, false);
    return bild;
}
} // namespace

TEST_F (SprakTrad, LanguageButtonLightsTheActiveLanguage)
{
    struct Fall
    {
        bool laddat, lage, engelskaTand;
    };
    const Fall fall[] = {
        { false, false, false }, { false, true, false }, { true, false, false }, { true, true, true }
    };

    for (auto [w, h] : { std::pair { 38, 14 }, std::pair { 80, 30 } })
        for (auto& f : fall)
        {
            SCOPED_TRACE (juce::String (w) + "x" + juce::String (h) + " laddat " + juce::String ((int) f.laddat)
                          + " lage " + juce::String ((int) f.lage));
            sprak::laddat() = f.laddat;
            sprak::lage() = f.lage;
            sprak::Knapp k;
            k.setColours (kAktiv, kInaktiv, kRam);
            k.setSize (w, h);
            const auto bild = mala (k, false);

            const int mitt = (w - 1) / 2;
            const int svTand = pixlar (bild, 2, mitt, true);
            const int svSlackt = pixlar (bild, 2, mitt, false);
            const int enTand = pixlar (bild, mitt + 1, w - 2, true);
            const int enSlackt = pixlar (bild, mitt + 1, w - 2, false);

            if (f.engelskaTand)
            {
                EXPECT_GT (enTand, 3);
                EXPECT_GT (svSlackt, 3);
                EXPECT_EQ (svTand, 0);
                EXPECT_EQ (enSlackt, 0);
            }
            else
            {
                EXPECT_GT (svTand, 3);
                EXPECT_GT (enSlackt, 3);
                EXPECT_EQ (enTand, 0);
                EXPECT_EQ (svSlackt, 0);
            }
        }
}

TEST_F (SprakTrad, LanguageButtonFrameLightsWhenHighlighted)
{
    swedish();
    sprak::Knapp k;
    k.setColours (kAktiv, kInaktiv, kRam);
    k.setSize (38, 14);

    // The left edge, halfway down, lies on the frame and clear of the text.
    const auto vanlig = mala (k, false).getPixelAt (0, 7);
    const auto tand = mala (k, true).getPixelAt (0, 7);
    EXPECT_GT (vanlig.getBrightness(), 0.05f);
    EXPECT_LT (std::abs (vanlig.getRed() - vanlig.getBlue()), 20) << "the frame colour is a grey";
    EXPECT_GT (tand.getRed(), tand.getBlue() + 60) << "highlighted, the frame takes the active colour";
}
