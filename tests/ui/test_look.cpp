// The shared look: knob arcs, dice faces and tooltips, track colours, style
// names and combo boxes filled from parameters.

#include "test_layout_rig.h"

#include "conductor/style/Style.h"
#include "ui/look/Look.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace brux::test;

namespace
{
// Close enough to a colour after anti-aliasing on a stroke's centre line.
bool near (juce::Colour a, juce::Colour b, int tolerance = 24)
{
    // Compares only the red, green and blue channels, each within the tolerance, and ignores
    // alpha; the default of 24 leaves room for the blending that anti-aliasing puts on a stroke's
    // centre line.
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
        && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

// A rotary knob drawn by the look into an image; pixels are read on the arc's
// centre line at a rotary angle (0 at twelve o'clock, clockwise).
struct KnobPicture
{
    // Sets the value without a notification, installs the look only for the one draw, and turns
    // the value into a proportion of the range, so -1..1 with 0.5 gives 0.75. It paints on black
    // into the 120-pixel image and then removes the look from the slider again.
    KnobPicture (double lo, double hi, double value)
    {
        slider.setRange (lo, hi);
        slider.setValue (value, juce::dontSendNotification);
        slider.setLookAndFeel (&lnf);
        juce::Graphics g (image);
        g.fillAll (juce::Colours::black);
        const auto pos = (float) slider.valueToProportionOfLength (value);
        lnf.drawRotarySlider (g, 0, 0, kSize, kSize, pos, kStart, kEnd, slider);
        slider.setLookAndFeel (nullptr);
    }

    // Worked numbers: size 116, line width max(2.5, 10.44) = 10.44, radius (116 - 10.44) / 2 =
    // 52.78 and centre 60. At 2π (the top) this reads pixel (60, 7); sin gives x and minus cos
    // gives y, so angles grow clockwise from twelve o'clock.
    juce::Colour at (float angle) const
    {
        // The arc's centre line: bounds inset by 2, line width 9 % of the size.
        const float size = (float) kSize - 4.0f;
        const float lw = std::max (2.5f, size * 0.09f);
        const float r = (size - lw) / 2.0f;
        const float c = (float) kSize / 2.0f;
        return image.getPixelAt ((int) std::lround (c + r * std::sin (angle)),
                                 (int) std::lround (c - r * std::cos (angle)));
    }

    static constexpr int kSize = 120;
    // Start and end are 1.5π apart, a 270-degree sweep; the proportion from the constructor places
    // the value within it.
    static constexpr float kStart = juce::MathConstants<float>::pi * 1.25f;
    static constexpr float kEnd = juce::MathConstants<float>::pi * 2.75f;
    BruxLnF lnf;
    juce::Slider slider;
    juce::Image image { juce::Image::ARGB, kSize, kSize, true };
};

constexpr float kPi = juce::MathConstants<float>::pi;
} // namespace

TEST (LookKnob, BipolarRangeFillsFromTheTopCentreAndOthersFromTheStart)
{
    struct Case
    {
        const char* what;
        double lo, hi, value;
        float angle;
        bool filled;
    };
    // Angles: 1.25π start (lower left), 2π top, 2.75π end (lower right).
    const Case cases[] {
        { "bipolar, positive: top to value", -1.0, 1.0, 0.5, 2.2f * kPi, true },
        { "bipolar, positive: nothing left of the top", -1.0, 1.0, 0.5, 1.5f * kPi, false },
        { "bipolar, positive: nothing past the value", -1.0, 1.0, 0.5, 2.55f * kPi, false },
        { "bipolar, negative: value to top", -1.0, 1.0, -0.5, 1.85f * kPi, true },
        { "bipolar, negative: nothing before the value", -1.0, 1.0, -0.5, 1.4f * kPi, false },
        { "bipolar, negative: nothing right of the top", -1.0, 1.0, -0.5, 2.2f * kPi, false },
        { "unipolar: start to value", 0.0, 1.0, 0.75, 1.5f * kPi, true },
        { "unipolar: through the top", 0.0, 1.0, 0.75, 2.2f * kPi, true },
        { "unipolar: nothing past the value", 0.0, 1.0, 0.75, 2.6f * kPi, false },
        { "range touching zero is not bipolar", 0.0, 1.0, 0.25, 1.4f * kPi, true },
    };
    // Each case paints a fresh picture, so no case sees another's pixels. A filled point must show
    // sodium and an empty one the line colour of the unfilled track.
    for (const auto& c : cases)
    {
        // For the last case the value 0.25 lands at 1.25π + 0.25 × 1.5π = 1.625π. The probe at
        // 1.4π lies between the start and that angle, so it must be filled, which it would not be
        // if zero counted as a bipolar centre.
        const KnobPicture knob (c.lo, c.hi, c.value);
        const auto pixel = knob.at (c.angle);
        EXPECT_TRUE (near (pixel, c.filled ? BruxColours::sodium : BruxColours::line))
            << c.what << ": got " << pixel.toDisplayString (true);
    }
}

TEST (LookKnob, DisabledKnobDrawsItsValueMuted)
{
    // The first draw, made while the knob is enabled, fills the whole arc with sodium. The second
    // draw below, made after disabling, must repaint that point muted.
    KnobPicture knob (0.0, 1.0, 1.0);
    knob.slider.setEnabled (false);
    juce::Graphics g (knob.image);
    knob.lnf.drawRotarySlider (g, 0, 0, KnobPicture::kSize, KnobPicture::kSize, 1.0f, KnobPicture::kStart,
                               KnobPicture::kEnd, knob.slider);
    EXPECT_TRUE (near (knob.at (1.5f * kPi), BruxColours::muted));
}

TEST_F (PanelTest, KnobAttachesToItsParameterAndReturnsToTheDefault)
{
    ProcessorRig host;
    auto& tree = host.proc.getParameters();

    Knob knob;
    knob.attach (tree, "kaos", "KAOS");
    // Attaching to an existing parameter must create a binding before the rest of the test can use
    // it.
    ASSERT_NE (knob.attachment, nullptr);
    auto* kaos = tree.getParameter ("kaos");
    // The double-click value is the parameter's default, converted from the normalised 0..1 value
    // into the parameter's own range.
    EXPECT_DOUBLE_EQ (knob.slider.getDoubleClickReturnValue(), kaos->convertFrom0to1 (kaos->getDefaultValue()));
    // A synchronous notification carries the slider's value through the attachment into the
    // parameter at once.
    knob.slider.setValue (0.9, juce::sendNotificationSync);
    EXPECT_NEAR (kaos->convertFrom0to1 (kaos->getValue()), 0.9, 1e-6);

    // A missing parameter drops the old binding and binds nothing.
    knob.attach (tree, "saknas", "X");
    EXPECT_EQ (knob.attachment, nullptr);
    // The parameter keeps 0.9, which shows that the slider no longer writes to it.
    knob.slider.setValue (0.1, juce::sendNotificationSync);
    EXPECT_NEAR (kaos->convertFrom0to1 (kaos->getValue()), 0.9, 1e-6);
}

TEST (LookDice, EveryClickShowsANewFaceAndAllFacesCome)
{
    DiceButton dice;
    // The set starts with the face shown before any click, so six distinct faces must appear
    // across the 300 clicks.
    std::set<int> seen { dice.face };
    for (int i = 0; i < 300; ++i)
    {
        const int before = dice.face;
        // Each click goes through the message queue, as a real press does.
        click (dice);
        ASSERT_NE (dice.face, before) << "click " << i;
        ASSERT_GE (dice.face, 1);
        ASSERT_LE (dice.face, 6);
        seen.insert (dice.face);
    }
    EXPECT_EQ (seen.size(), 6u);
}

TEST (LookDice, OwnersHandlerRunsAfterTheNewFace)
{
    DiceButton dice;
    int faceSeenByOwner = 0;
    // Reading the face inside the owner's handler shows whether the button sets its new face
    // before it calls the handler.
    dice.onClick = [&] { faceSeenByOwner = dice.face; };
    click (dice);
    EXPECT_EQ (faceSeenByOwner, dice.face);
}

TEST (LookDice, PipsShowTheFace)
{
    // The seven pip places as fractions of the square, and the faces they belong to.
    struct Pip
    {
        float fx, fy;
        std::set<int> faces;
    };
    const Pip pips[] {
        { 0.5f, 0.5f, { 1, 3, 5 } },   { 0.28f, 0.28f, { 2, 3, 4, 5, 6 } }, { 0.72f, 0.72f, { 2, 3, 4, 5, 6 } },
        { 0.72f, 0.28f, { 4, 5, 6 } }, { 0.28f, 0.72f, { 4, 5, 6 } },       { 0.28f, 0.5f, { 6 } },
        { 0.72f, 0.5f, { 6 } },
    };
    DiceButton dice;
    dice.colour = juce::Colours::white;
    // The 62-pixel bounds with side 60 and origin 1 put the die's square one pixel inside the
    // edge. So 0.28 samples pixel 17, 0.5 samples 31 and 0.72 samples 44.
    dice.setBounds (0, 0, 62, 62);
    const float side = 60.0f, x0 = 1.0f, y0 = 1.0f;
    for (int face = 1; face <= 6; ++face)
    {
        dice.face = face;
        juce::Image image (juce::Image::ARGB, 62, 62, true);
        {
            juce::Graphics g (image);
            g.fillAll (juce::Colours::black);
            // Calling paintButton directly draws one face into the image without going through the
            // component's own painting.
            dice.paintButton (g, false, false);
        }
        for (const auto& pip : pips)
        {
            const auto pixel = image.getPixelAt ((int) (x0 + pip.fx * side), (int) (y0 + pip.fy * side));
            // Pips are drawn in white on the black background, so a brightness above 0.8 counts as
            // a pip.
            const bool lit = pixel.getBrightness() > 0.8f;
            EXPECT_EQ (lit, pip.faces.count (face) == 1) << "face " << face << " pip " << pip.fx << "," << pip.fy;
        }
    }
}

TEST_F (PanelTest, DiceWithoutATooltipGetsTheGenericOneInTheActiveLanguage)
{
    swedish();
    EXPECT_EQ (DiceButton().getTooltip(), "Slumpa");
    // A tooltip given explicitly is kept as it is; only a missing one gets the generic text.
    EXPECT_EQ (DiceButton ("Egen").getTooltip(), "Egen");
    english();
    // An empty string counts as no tooltip, so the generic text is used and translated.
    const auto english = DiceButton (juce::String()).getTooltip();
    EXPECT_EQ (english, sprak::trU ("Slumpa"));
    EXPECT_NE (english, "Slumpa") << "the table has an English text for it";
}

TEST (LookColours, EachTrackHasItsColourAndStrayIndicesGetStabs)
{
    // Tracks 0 to 4 have colours of their own. Any other index, negative ones included, gets the
    // cold colour brightened by 0.3.
    const juce::Colour stab = BruxColours::cold.brighter (0.3f);
    const std::pair<int, juce::Colour> cases[] {
        { 0, BruxColours::sodium },
        { 1, BruxColours::concrete },
        { 2, BruxColours::cold },
        { 3, BruxColours::coldDk },
        { 4, BruxColours::sodiumDk },
        { 5, stab },
        { 6, stab },
        { 9, stab },
        { -1, stab },
    };
    for (const auto& [track, colour] : cases)
        EXPECT_EQ (laneColour (track), colour) << track;
}

TEST_F (PanelTest, StyleNamesComeFromTheTableOrTheLearnedStyle)
{
    swedish();
    // Index -1 falls back to the last built-in entry, 15, rather than failing.
    const std::pair<int, const char*> builtIn[] { { 0, brux::kStyles[0].name },
                                                  { 15, brux::kStyles[15].name },
                                                  { -1, brux::kStyles[15].name } };
    for (const auto& [index, name] : builtIn)
        EXPECT_STREQ (styleNameOf (index, "EGEN"), name) << index;
    EXPECT_STREQ (styleNameOf (16, "EGEN"), "EGEN");
    // The literal holds a non-ASCII letter, so both sides are built from UTF-8 before they are
    // compared.
    EXPECT_EQ (juce::String::fromUTF8 (styleNameOf (16, {})), juce::String::fromUTF8 ("LÄRD"));
    english();
    EXPECT_EQ (juce::String::fromUTF8 (styleNameOf (16, {})), sprak::trU ("LÄRD"));
}

// setupBox adds items only for a choice parameter; a numeric parameter and a missing one leave the
// box empty.
TEST_F (PanelTest, BoxesAreFilledOnlyFromChoiceParameters)
{
    ProcessorRig host;
    auto& tree = host.proc.getParameters();
    auto* stil = dynamic_cast<juce::AudioParameterChoice*> (tree.getParameter ("stil"));
    ASSERT_NE (stil, nullptr);

    juce::ComboBox choices, number, missing;
    setupBox (choices, tree, "stil");
    setupBox (number, tree, "seed");
    setupBox (missing, tree, "saknas");

    ASSERT_EQ (choices.getNumItems(), stil->choices.size());
    for (int i = 0; i < choices.getNumItems(); ++i)
    {
        // Item IDs start at 1, because a combo box reserves ID 0 to mean nothing is selected.
        EXPECT_EQ (choices.getItemId (i), i + 1);
        EXPECT_EQ (choices.getItemText (i), stil->choices[i]);
    }
    EXPECT_EQ (number.getNumItems(), 0);
    EXPECT_EQ (missing.getNumItems(), 0);
    // Every box gets centred text, including boxes that end up with no items.
    for (auto* box : { &choices, &number, &missing })
        EXPECT_EQ (box->getJustificationType().getFlags(), juce::Justification::centred);
}
