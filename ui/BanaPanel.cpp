#include "ui/BanaPanel.h"

#include "core/plugin/BruxProcessor.h"
#include "lang/Sprak.h"
#include "ui/look/BoxSetup.h"
#include "ui/look/BruxColours.h"
#include "ui/look/Fonts.h"

namespace
{
constexpr float kRing = 62.0f;      // the ring's square
constexpr float kDotRadius = 26.0f; // distance of the dots from the centre
} // namespace

BanaPanel::BanaPanel (BruxProcessor& p, int laneIndex)
    : processor (p), lane (laneIndex), dice (sprak::trU ("Slumpa den här banan"))
{
    auto& tree = processor.getParameters();
    const juce::String prefix = "b" + juce::String (lane + 1);

    const std::array<juce::ComboBox*, 3> boxes { &malBox, &sparBox, &taktBox };
    const std::array<const char*, 3> boxIds { "mal", "spar", "takt" };
    for (size_t i = 0; i < boxes.size(); ++i)
    {
        const auto id = prefix + boxIds[i];
        setupBox (*boxes[i], tree, id);
        if (tree.getParameter (id) != nullptr)
            boxAttachments[i] = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (tree, id,
                                                                                                          *boxes[i]);
        addAndMakeVisible (*boxes[i]);
    }
    malBox.setTooltip (sprak::trU ("Vad banan rycker i. M1–M4 styr även rattar i inladdade VST:er."));
    sparBox.setTooltip (sprak::trU ("Vilket spår banan verkar på."));
    taktBox.setTooltip (sprak::trU ("Banans egen takt. Olika takter mot varandra ger polyrytm."));

    setupSlider (stegSlider, prefix + "steg", "STEG: hur lång rytmen är", "STEG ", sliderAttachments[0]);
    setupSlider (slagSlider, prefix + "slag", "SLAG: hur många slag som sprids ut över stegen", "SLAG ",
                 sliderAttachments[1]);
    setupSlider (rotSlider, prefix + "rot", "ROTERA: flyttar rytmen", "ROT ", sliderAttachments[2]);

    djupKnob.attach (tree, prefix + "djup", "DJUP");
    decayKnob.attach (tree, prefix + "decay", "DECAY");
    djupKnob.slider.setColour (juce::Slider::rotarySliderFillColourId, BruxColours::sodium);
    decayKnob.slider.setColour (juce::Slider::rotarySliderFillColourId, BruxColours::cold);
    addAndMakeVisible (djupKnob);
    addAndMakeVisible (decayKnob);

    dice.onClick = [this]
    {
        if (onDice)
            onDice();
    };
    addAndMakeVisible (dice);
}

void BanaPanel::setupSlider (juce::Slider& slider, const juce::String& id, const char* tooltip, const char* prefix,
                             std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>& attachment)
{
    slider.setSliderStyle (juce::Slider::LinearBar);
    slider.setTextBoxStyle (juce::Slider::TextBoxAbove, false, 0, 0);
    slider.setColour (juce::Slider::trackColourId, BruxColours::coldDk.withAlpha (0.55f));
    slider.setColour (juce::Slider::textBoxTextColourId, BruxColours::text);
    slider.setColour (juce::Slider::backgroundColourId, BruxColours::raised);
    slider.setTooltip (sprak::trU (tooltip));
    auto& tree = processor.getParameters();
    if (tree.getParameter (id) != nullptr)
        attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (tree, id, slider);
    addAndMakeVisible (slider);

    // The ring follows the sliders at once.
    slider.onValueChange = [this] { repaint(); };
    // The bar shows its own name; the attachment's value text is replaced.
    const juce::String name = sprak::trU (prefix);
    slider.textFromValueFunction = [name] (double value) { return name + juce::String ((int) value); };
    slider.updateText();
}

void BanaPanel::resized()
{
    auto area = getLocalBounds().reduced (6, 4);
    patternArea = area.removeFromTop (juce::jmin (area.getHeight(), 66));
    dice.setBounds (patternArea.getRight() - 20, patternArea.getY(), 20, 20);

    area.removeFromTop (4);
    for (auto* box : { &malBox, &sparBox, &taktBox })
    {
        box->setBounds (area.removeFromTop (22));
        area.removeFromTop (3);
    }
    area.removeFromTop (2);
    for (auto* slider : { &stegSlider, &slagSlider, &rotSlider })
    {
        slider->setBounds (area.removeFromTop (17));
        area.removeFromTop (2);
    }
    area.removeFromTop (2);
    auto knobs = area.removeFromTop (juce::jmin (area.getHeight(), 66));
    djupKnob.setBounds (knobs.removeFromLeft (knobs.getWidth() / 2));
    decayKnob.setBounds (knobs);
}

bool BanaPanel::isHit (int step, int steps, int hits, int offset) noexcept
{
    if (hits <= 0 || steps <= 0)
        return false;
    const int h = juce::jmin (steps, hits);
    const int rotated = ((step - offset) % steps + steps) % steps;
    return (rotated * h) % steps < h;
}

void BanaPanel::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    g.setColour (BruxColours::raised.withAlpha (0.5f));
    g.fillRoundedRectangle (1.0f, 1.0f, (float) juce::jmax (w - 2, 0), (float) juce::jmax (h - 2, 0), 5.0f);

    const auto shown = processor.getUiSnapshot();
    const auto& display = shown.lanes[juce::jlimit (0, brux::kNumBanor - 1, lane)];

    const bool on = malBox.getSelectedItemIndex() > 0; // item 0 is "Av", the lane is off
    const int steps = juce::jmax ((int) stegSlider.getValue(), 1);
    const int hits = (int) slagSlider.getValue();
    const int offset = display.rotation + (int) rotSlider.getValue();
    const int current = shown.playing && display.tick >= 0 ? (int) ((display.tick % steps + steps) % steps) : -1;

    const auto area = patternArea.toFloat();
    const float x0 = area.getX() + (area.getWidth() - kRing) / 2.0f;
    const float y0 = area.getY() + (area.getHeight() - kRing) / 2.0f;
    const float cx = x0 + kRing / 2.0f;
    const float cy = y0 + kRing / 2.0f;

    g.setColour (BruxColours::line2);
    g.drawEllipse (x0 + 5.0f, y0 + 5.0f, 52.0f, 52.0f, 1.0f);

    if (on && display.envelope > 0.01f)
    {
        g.setColour (BruxColours::sodium.withAlpha (display.envelope * 0.18f));
        g.fillEllipse (x0 + 6.0f, y0 + 6.0f, 50.0f, 50.0f);
    }

    for (int i = 0; i < steps; ++i)
    {
        const float a = (float) i * juce::MathConstants<float>::twoPi / (float) steps
            - juce::MathConstants<float>::halfPi;
        const juce::Point<float> at (cx + kDotRadius * std::cos (a), cy + kDotRadius * std::sin (a));
        const bool hit = isHit (i, steps, hits, offset);
        const float d = hit ? 6.0f : 3.0f;
        if (hit)
            g.setColour (i == current ? BruxColours::text : on ? BruxColours::sodium : BruxColours::muted);
        else
            g.setColour (i == current ? BruxColours::muted : BruxColours::line2);
        g.fillEllipse (juce::Rectangle<float> (d, d).withCentre (at));
    }

    g.setColour (on ? BruxColours::text : BruxColours::muted);
    g.setFont (BruxFonts::bold (13.0f));
    g.drawText (juce::String (lane + 1), juce::Rectangle<float> (x0, y0, kRing, kRing), juce::Justification::centred,
                true);
}
