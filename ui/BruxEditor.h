#pragma once
// The plug-in's editor window: the main panel and, floating over it, the
// language button. A language switch replaces the panel with one built in the
// new language.

#include "lang/Sprak.h"
#include "ui/BruxPanel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class BruxProcessor;

class BruxEditor : public juce::AudioProcessorEditor
{
public:
    explicit BruxEditor (BruxProcessor&);
    ~BruxEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    BruxPanel& getPanel() noexcept { return *panel; }

    // Destroys the panel and builds a new one on the same processor in the
    // active language (what the language button's click ends with).
    void rebuildPanel();

    BruxProcessor& processor;
    std::unique_ptr<BruxPanel> panel;
    sprak::Knapp languageButton;

private:
    void addPanel();
    void languageClicked();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BruxEditor)
};
