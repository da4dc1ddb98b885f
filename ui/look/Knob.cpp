/*
 * Builds a rotary knob whose slider fills the top of the component, with the caption and value
 * text painted in the bottom kCaptionHeight pixels. attach binds the slider to a parameter through
 * an attachment, and every value change repaints the whole knob.
 */
#include "ui/look/Knob.h"

#include "lang/Sprak.h"
#include "ui/look/BruxColours.h"
#include "ui/look/Fonts.h"

Knob::Knob()
{
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // 1.25π to 2.75π is a 270-degree sweep with its gap at the bottom; true stops a drag at the
    // ends instead of wrapping.
    slider.setRotaryParameters (juce::MathConstants<float>::pi * 1.25f, juce::MathConstants<float>::pi * 2.75f, true);
    // The value is written under the knob, so the whole knob follows it.
    slider.onValueChange = [this] { repaint(); };
    addAndMakeVisible (slider);
}

void Knob::attach (juce::AudioProcessorValueTreeState& tree, const juce::String& id, const juce::String& newLabel)
{
    if (auto* parameter = tree.getParameter (id))
    {
        attach (*parameter, newLabel);
        return;
    }
    attachment.reset();
    label = newLabel;
    repaint();
}

void Knob::attach (juce::RangedAudioParameter& parameter, const juce::String& newLabel)
{
    attachment.reset();
    label = newLabel;
    attachment = std::make_unique<juce::SliderParameterAttachment> (parameter, slider, nullptr);
    // getDefaultValue is normalised, so it is mapped back into the parameter's real range before
    // it becomes the double-click value.
    slider.setDoubleClickReturnValue (true, parameter.convertFrom0to1 (parameter.getDefaultValue()));
    repaint();
}

void Knob::resized()
{
    slider.setBounds (0, 0, getWidth(), juce::jmax (0, getHeight() - kCaptionHeight));
}

void Knob::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    g.setColour (BruxColours::muted);
    g.setFont (BruxFonts::regular (9.5f));
    // The label takes the caption's top 12 pixels and the value text the bottom 14. On a 60-pixel
    // knob the slider is 34 tall, the label spans 34..46 and the value spans 46..60.
    g.drawText (sprak::tr (label), 0, h - kCaptionHeight, w, 12, juce::Justification::centred);

    g.setColour (BruxColours::text);
    g.setFont (BruxFonts::bold (11.0f));
    g.drawText (slider.getTextFromValue (slider.getValue()), 0, h - 14, w, 14, juce::Justification::centred);
}
