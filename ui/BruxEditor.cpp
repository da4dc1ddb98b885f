#include "ui/BruxEditor.h"

#include "core/plugin/BruxProcessor.h"
#include "ui/look/BruxColours.h"

BruxEditor::BruxEditor (BruxProcessor& p) : juce::AudioProcessorEditor (p), processor (p)
{
    languageButton.setButtonText ("SV | EN");
    languageButton.setColours (BruxColours::sodium, BruxColours::muted, BruxColours::line2);
    languageButton.setTooltip ("Svenska / English");
    languageButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);

    // The stored language decides the texts the panel is built with.
    sprak::laddaOm();
    panel = std::make_unique<BruxPanel> (processor);
    addPanel();
    languageButton.onClick = [this] { languageClicked(); };
    addAndMakeVisible (languageButton);

    setSize (BruxPanel::kWidth, BruxPanel::kHeight);
}

BruxEditor::~BruxEditor() = default;

void BruxEditor::addPanel()
{
    sprak::oversattAllt (*panel);
    addAndMakeVisible (*panel);
    languageButton.toFront (false);
    languageButton.repaint();
}

void BruxEditor::paint (juce::Graphics& g)
{
    g.fillAll (BruxColours::ground);
}

void BruxEditor::resized()
{
    if (panel != nullptr)
        panel->setBounds (getLocalBounds());
    languageButton.setBounds (430, 22, 38, 14);
}

void BruxEditor::languageClicked()
{
    sprak::vaxla();
    // The click comes from a child of this editor: rebuild once the click is
    // over, and only if the editor is still open then.
    juce::MessageManager::callAsync (
        [safe = juce::Component::SafePointer<BruxEditor> (this)]
        {
            if (safe != nullptr)
                safe->rebuildPanel();
        });
}

void BruxEditor::rebuildPanel()
{
    // The new panel is built from the Swedish texts and translated when
    // English is active: rebuilding is what switches back to Swedish.
    panel.reset();
    panel = std::make_unique<BruxPanel> (processor);
    addPanel();
    if (getWidth() > 0)
        resized();
}
