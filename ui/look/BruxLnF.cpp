/*
 * Draws the panel's buttons, combo boxes and rotary sliders in the shared palette by overriding
 * the stock look's drawing and fonts. The constructor sets the colour ids that the stock drawing
 * code still reads, such as popup menu and slider text box colours, while the overrides mostly
 * draw straight from the palette. A toggled button fills from its own on colour, so one button can
 * set its own. Outlines use a half-pixel inset so one-pixel lines stay sharp.
 */
#include "ui/look/BruxLnF.h"

#include "ui/look/BruxColours.h"
#include "ui/look/Fonts.h"

namespace
{
constexpr float kCorner = 4.0f;

// Half-pixel inset so one-pixel outlines land on whole pixels.
juce::Rectangle<float> outlineBounds (int width, int height)
{
    // jmax keeps a zero-sized component from giving a negative size; a 40 by 20 button gets a 39
    // by 19 rectangle at (0.5, 0.5).
    return { 0.5f, 0.5f, (float) juce::jmax (0, width - 1), (float) juce::jmax (0, height - 1) };
}
} // namespace

BruxLnF::BruxLnF()
{
    using namespace BruxColours;
    setColour (juce::ResizableWindow::backgroundColourId, ground);
    setColour (juce::TextButton::buttonColourId, raised);
    setColour (juce::TextButton::buttonOnColourId, sodium);
    setColour (juce::TextButton::textColourOffId, text);
    setColour (juce::TextButton::textColourOnId, ground);
    setColour (juce::ComboBox::backgroundColourId, raised);
    setColour (juce::ComboBox::textColourId, text);
    setColour (juce::ComboBox::outlineColourId, line2);
    setColour (juce::ComboBox::arrowColourId, sodium);
    setColour (juce::PopupMenu::backgroundColourId, panel);
    setColour (juce::PopupMenu::textColourId, text);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, sodium);
    setColour (juce::PopupMenu::highlightedTextColourId, ground);
    setColour (juce::PopupMenu::headerTextColourId, muted);
    setColour (juce::Slider::rotarySliderFillColourId, sodium);
    setColour (juce::Slider::textBoxTextColourId, text);
    setColour (juce::Slider::textBoxBackgroundColourId, raised);
    setColour (juce::Slider::textBoxOutlineColourId, line2);
    setColour (juce::Label::textColourId, text);
    setColour (juce::ListBox::backgroundColourId, panel);
    setColour (juce::ScrollBar::thumbColourId, line2);
    setColour (juce::ToggleButton::textColourId, text);
    setColour (juce::ToggleButton::tickColourId, sodium);
}

void BruxLnF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& background,
                                    bool highlighted, bool down)
{
    const auto r = outlineBounds (button.getWidth(), button.getHeight());
    const bool on = button.getToggleState();

    // A toggled button fills with its on colour. Pressing brightens it more than hovering does,
    // and a press wins when both hold.
    auto fill = on ? button.findColour (juce::TextButton::buttonOnColourId) : background;
    if (down)
        fill = fill.brighter (0.15f);
    else if (highlighted)
        fill = fill.brighter (0.06f);

    g.setColour (fill);
    g.fillRoundedRectangle (r, kCorner);

    // When on, the outline is drawn in the fill colour and so disappears; otherwise hovering gives
    // a faint sodium outline and resting gives line2.
    g.setColour (on ? fill : highlighted ? BruxColours::sodium.withAlpha (0.6f) : BruxColours::line2);
    g.drawRoundedRectangle (r, kCorner, 1.0f);
}

juce::Font BruxLnF::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    // Half the button height, capped at 13: a 20-pixel button gets 10, and any button from 26
    // pixels up gets 13.
    return BruxFonts::bold (juce::jmin ((float) buttonHeight * 0.5f, 13.0f));
}

juce::Font BruxLnF::getPopupMenuFont()
{
    return BruxFonts::regular (14.0f);
}

void BruxLnF::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox& box)
{
    const auto r = outlineBounds (width, height);
    g.setColour (BruxColours::raised);
    g.fillRoundedRectangle (r, kCorner);

    g.setColour (box.hasKeyboardFocus (true) ? BruxColours::sodium : BruxColours::line2);
    g.drawRoundedRectangle (r, kCorner, 1.0f);

    const float cx = (float) width - 14.0f;
    const float cy = (float) height / 2.0f;
    juce::Path arrow;
    arrow.addTriangle (cx - 4.0f, cy - 2.0f, cx + 4.0f, cy - 2.0f, cx, cy + 3.0f);
    g.setColour (BruxColours::sodium);
    g.fillPath (arrow);
}

juce::Font BruxLnF::getComboBoxFont (juce::ComboBox&)
{
    return BruxFonts::bold (13.0f);
}

void BruxLnF::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The label stops 24 pixels short of the right edge, which keeps it clear of the arrow drawn
    // 14 pixels in from that edge.
    label.setBounds (6, 1, box.getWidth() - 24, box.getHeight() - 2);
    const auto font = getComboBoxFont (box);
    if (label.getFont() != font)
        label.setFont (font);
}

void BruxLnF::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float pos, float startAngle,
                                float endAngle, juce::Slider& slider)
{
    const auto bounds = juce::Rectangle<float> ((float) x + 2.0f, (float) y + 2.0f, (float) width - 4.0f,
                                                (float) height - 4.0f);
    const float size = juce::jmin (bounds.getWidth(), bounds.getHeight());
    const auto square = bounds.withSizeKeepingCentre (size, size);
    const auto centre = square.getCentre();

    // The stroke is 9% of the knob's side but never under 2.5 pixels, and the radius subtracts it
    // so the stroke stays inside the square; a 40-pixel knob gets a 3.6-pixel stroke and an
    // 18.2-pixel radius.
    const float lw = juce::jmax (2.5f, size * 0.09f);
    const float radius = juce::jmax (0.0f, size - lw) / 2.0f;
    const juce::PathStrokeType stroke (lw, juce::PathStrokeType::curved, juce::PathStrokeType::butt);

    juce::Path track;
    track.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, startAngle, endAngle, true);
    g.setColour (BruxColours::line);
    g.strokePath (track, stroke);

    // A range across zero is bipolar: its arc grows from the top centre.
    const float toAngle = startAngle + pos * (endAngle - startAngle);
    const bool bipolar = slider.getMinimum() < 0.0 && slider.getMaximum() > 0.0;
    // With Knob's rotary range of 1.25π to 2.75π the midpoint is 2π, straight up. min and max
    // order the two angles so the arc draws on either side of that centre.
    const float from = bipolar ? (startAngle + endAngle) / 2.0f : startAngle;
    juce::Path value;
    value.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, juce::jmin (from, toAngle),
                         juce::jmax (from, toAngle), true);
    // A disabled slider draws its value arc muted, whatever its fill colour.
    g.setColour (slider.isEnabled() ? slider.findColour (juce::Slider::rotarySliderFillColourId) : BruxColours::muted);
    g.strokePath (value, stroke);

    const float t = lw * 1.7f;
    // The body is inset 1.7 stroke widths on each side, leaving a gap inside the arc; a 40-pixel
    // knob with a 3.6-pixel stroke gets a body about 27.8 across.
    const float d = juce::jmax (0.0f, size - 2.0f * t);
    const auto body = juce::Rectangle<float> (d, d).withCentre (centre);
    g.setColour (BruxColours::raised);
    g.fillEllipse (body);
    g.setColour (BruxColours::line2);
    g.drawEllipse (body, 1.0f);

    juce::Path pointer;
    // The pointer is built upright, starting 3 pixels below the body's top and running 32% of its
    // diameter, then rotated about the centre to the value's angle.
    pointer.addRoundedRectangle (centre.x - 1.5f, body.getY() + 3.0f, 3.0f, 0.32f * d, 1.5f);
    g.setColour (juce::Colour (0xfff2efe8));
    g.fillPath (pointer, juce::AffineTransform::rotation (toAngle, centre.x, centre.y));
}
