/*
 * Builds one lane's column: three choice boxes, three bar sliders for steps, hits and rotation,
 * two knobs and a dice, each bound to the lane's parameters through the bindings. resized places
 * them from computeLaneColumnLayout and keeps patternArea, where paint draws the ring. paint reads
 * the processor's UI snapshot for this lane's tick, envelope and rotation, and combines them with
 * the sliders' current values through isHit. A slider change repaints at once, and a dice click
 * goes to onDice, which the owner sets.
 */
#include "ui/BanaPanel.h"

#include "core/params/ParameterIds.h"
#include "core/plugin/BruxProcessor.h"
#include "lang/Sprak.h"
#include "ui/PanelLayout.h"
#include "ui/look/BruxColours.h"
#include "ui/look/Fonts.h"

#include <array>
#include <utility>

namespace
{
// The ellipse drawn in paint is inset 5 on each side of this square: 62 - 2 × 5 = 52.
constexpr float kRing = 62.0f;      // the ring's square
constexpr float kDotRadius = 26.0f; // distance of the dots from the centre
} // namespace

// lane counts from 0. The id lambda below adds 1, so lane 0 binds the parameters of lane 1.
BanaPanel::BanaPanel (BruxProcessor& p, int laneIndex)
    : processor (p), lane (laneIndex), dice (sprak::trU ("Slumpa den här banan")), bindings (p.getParameters())
{
    namespace param = brux::param;
    // The lane's parameters count lanes from 1.
    const auto id = [this] (param::LaneField field) { return param::laneParamId (lane + 1, field); };

    // Each box is paired with its field, so all three get the same bind-and-add.
    const std::array<std::pair<juce::ComboBox*, param::LaneField>, 3> boxes { {
        { &malBox, param::mal },
        { &sparBox, param::spar },
        { &taktBox, param::takt },
    } };
    for (const auto& [box, field] : boxes)
    {
        bindings.bind (*box, id (field));
        addAndMakeVisible (*box);
    }
    malBox.setTooltip (sprak::trU ("Vad banan rycker i. M1–M4 styr även rattar i inladdade VST:er."));
    sparBox.setTooltip (sprak::trU ("Vilket spår banan verkar på."));
    taktBox.setTooltip (sprak::trU ("Banans egen takt. Olika takter mot varandra ger polyrytm."));

    setupSlider (stegSlider, id (param::steg), "STEG: hur lång rytmen är", "STEG ");
    setupSlider (slagSlider, id (param::slag), "SLAG: hur många slag som sprids ut över stegen", "SLAG ");
    setupSlider (rotSlider, id (param::rotera), "ROTERA: flyttar rytmen", "ROT ");

    bindings.bind (djupKnob, id (param::djup), "DJUP");
    bindings.bind (decayKnob, id (param::decay), "DECAY");
    djupKnob.slider.setColour (juce::Slider::rotarySliderFillColourId, BruxColours::sodium);
    decayKnob.slider.setColour (juce::Slider::rotarySliderFillColourId, BruxColours::cold);
    addAndMakeVisible (djupKnob);
    addAndMakeVisible (decayKnob);

    // onDice is looked up at click time, so it may be set after construction, and a click with no
    // handler does nothing.
    dice.onClick = [this]
    {
        if (onDice)
            onDice();
    };
    addAndMakeVisible (dice);
}

// Makes a flat bar with its value text above it, binds it and adds it. The tooltip and the prefix
// are translated here.
void BanaPanel::setupSlider (juce::Slider& slider, const std::string& id, const char* tooltip, const char* prefix)
{
    slider.setSliderStyle (juce::Slider::LinearBar);
    slider.setTextBoxStyle (juce::Slider::TextBoxAbove, false, 0, 0);
    slider.setColour (juce::Slider::trackColourId, BruxColours::coldDk.withAlpha (0.55f));
    slider.setColour (juce::Slider::textBoxTextColourId, BruxColours::text);
    slider.setColour (juce::Slider::backgroundColourId, BruxColours::raised);
    slider.setTooltip (sprak::trU (tooltip));
    bindings.bind (slider, id);
    addAndMakeVisible (slider);

    // The ring follows the sliders at once.
    slider.onValueChange = [this] { repaint(); };
    // The bar shows its own name; the attachment's value text is replaced.
    const juce::String name = sprak::trU (prefix);
    // The value is cut to an int, so prefix "STEG " and 16.0 give "STEG 16". The name is
    // translated once and kept in the lambda.
    slider.textFromValueFunction = [name] (double value) { return name + juce::String ((int) value); };
    // The text function was replaced after binding, so the bar's text is refreshed now rather than
    // at its first change.
    slider.updateText();
}

void BanaPanel::resized()
{
    const auto column = computeLaneColumnLayout (getLocalBounds());
    patternArea = column.patternArea;
    dice.setBounds (column.dice);
    malBox.setBounds (column.malBox);
    sparBox.setBounds (column.sparBox);
    taktBox.setBounds (column.taktBox);
    stegSlider.setBounds (column.stegSlider);
    slagSlider.setBounds (column.slagSlider);
    rotSlider.setBounds (column.rotSlider);
    djupKnob.setBounds (column.djupKnob);
    decayKnob.setBounds (column.decayKnob);
}

// Spreads h hits evenly over the steps, Bresenham style. With steps 8, hits 3 and offset 0, the
// products 0, 3, 6, 9, 12, 15, 18, 21 mod 8 are 0, 3, 6, 1, 4, 7, 2, 5, so steps 0, 3 and 6 are
// hits.
bool BanaPanel::isHit (int step, int steps, int hits, int offset) noexcept
{
    // This guard also keeps the modulo below from dividing by zero.
    if (hits <= 0 || steps <= 0)
        return false;
    // More hits than steps are clamped. Then (rotated × steps) % steps is 0, so every step is a
    // hit.
    const int h = juce::jmin (steps, hits);
    // The double modulo wraps negative values: step 0 with offset 2 over 8 steps gives -2, then 6.
    const int rotated = ((step - offset) % steps + steps) % steps;
    return (rotated * h) % steps < h;
}

void BanaPanel::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    g.setColour (BruxColours::raised.withAlpha (0.5f));
    // Inset by 1 pixel. jmax stops a component narrower than 2 pixels from giving a negative size.
    g.fillRoundedRectangle (1.0f, 1.0f, (float) juce::jmax (w - 2, 0), (float) juce::jmax (h - 2, 0), 5.0f);

    const auto shown = processor.getUiSnapshot();
    // The clamp keeps the index inside the snapshot's lanes array.
    const auto& display = shown.lanes[juce::jlimit (0, brux::kNumBanor - 1, lane)];

    const bool on = malBox.getSelectedItemIndex() > 0; // item 0 is "Av", the lane is off
    // At least 1, so the modulo and the angle division below never divide by zero.
    const int steps = juce::jmax ((int) stegSlider.getValue(), 1);
    const int hits = (int) slagSlider.getValue();
    const int offset = display.rotation + (int) rotSlider.getValue();
    // The playhead step is -1 when stopped or when the tick is negative, so no dot matches it.
    // Tick 37 over 16 steps lights step 5.
    const int current = shown.playing && display.tick >= 0 ? (int) ((display.tick % steps + steps) % steps) : -1;

    const auto area = patternArea.toFloat();
    const float x0 = area.getX() + (area.getWidth() - kRing) / 2.0f;
    const float y0 = area.getY() + (area.getHeight() - kRing) / 2.0f;
    const float cx = x0 + kRing / 2.0f;
    const float cy = y0 + kRing / 2.0f;

    g.setColour (BruxColours::line2);
    g.drawEllipse (x0 + 5.0f, y0 + 5.0f, 52.0f, 52.0f, 1.0f);

    // The glow alpha grows with the envelope, up to 0.18 at 1.0. It is skipped below 0.01 or when
    // the lane is off.
    if (on && display.envelope > 0.01f)
    {
        g.setColour (BruxColours::sodium.withAlpha (display.envelope * 0.18f));
        g.fillEllipse (x0 + 6.0f, y0 + 6.0f, 50.0f, 50.0f);
    }

    for (int i = 0; i < steps; ++i)
    {
        // Starting at -π/2 puts step 0 at the top. With y pointing down the steps run clockwise:
        // over 4 steps they sit at top, right, bottom and left.
        const float a = (float) i * juce::MathConstants<float>::twoPi / (float) steps
            - juce::MathConstants<float>::halfPi;
        const juce::Point<float> at (cx + kDotRadius * std::cos (a), cy + kDotRadius * std::sin (a));
        const bool hit = isHit (i, steps, hits, offset);
        const float d = hit ? 6.0f : 3.0f;
        // The current step is brightest. Other hits are sodium while the lane is on and muted
        // while it is off.
        if (hit)
            g.setColour (i == current ? BruxColours::text : on ? BruxColours::sodium : BruxColours::muted);
        else
            g.setColour (i == current ? BruxColours::muted : BruxColours::line2);
        g.fillEllipse (juce::Rectangle<float> (d, d).withCentre (at));
    }

    g.setColour (on ? BruxColours::text : BruxColours::muted);
    g.setFont (BruxFonts::bold (13.0f));
    // Shows the lane number counted from 1, matching its parameters.
    g.drawText (juce::String (lane + 1), juce::Rectangle<float> (x0, y0, kRing, kRing), juce::Justification::centred,
                true);
}
