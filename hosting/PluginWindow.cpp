// A hosted plug-in's editor in a desktop window of its own, one per slot. The
// slot owns the window and deletes it before the plug-in instance it shows,
// so the editor never outlives its processor.

#include "hosting/HostRack.h"

namespace
{

const juce::Colour kWindowBackground { 0xff121314 };

} // namespace

HostRack::PluginWindow::PluginWindow (const juce::String& title, std::function<void()> closeAction)
    : juce::DocumentWindow (title, kWindowBackground, juce::DocumentWindow::closeButton, true),
      onClose (std::move (closeAction))
{
    setUsingNativeTitleBar (true);
}

HostRack::PluginWindow::~PluginWindow()
{
    onClose = nullptr;
    // The editor goes before the window's own parts, while its processor is
    // still alive (the slot deletes the window before the instance).
    clearContentComponent();
}

void HostRack::PluginWindow::closeButtonPressed()
{
    if (! onClose)
        return;

    // The window is deleted by its slot later, never inside its own button
    // handler. The posted copy runs only if the window still exists then:
    // a slot that was reloaded or a rack that is gone has already deleted it.
    juce::MessageManager::callAsync (
        [window = juce::Component::SafePointer<PluginWindow> (this), close = onClose]
        {
            if (window != nullptr)
                close();
        });
}

void HostRack::openEditor (int slotIndex, bool isEffect)
{
    if (slotIndex < 0 || slotIndex >= kNumSlots)
        return;
    auto& target = slot (slotIndex, isEffect);
    if (target.instance == nullptr)
        return;

    if (target.window != nullptr)
    {
        target.window->toFront (true);
        return;
    }

    auto window = std::make_unique<PluginWindow> (target.description.name, nullptr);
    window->onClose = [this, slotIndex, isEffect, shown = window.get()]
    {
        // Only the window this close belongs to: the slot may show a newer one.
        auto& owner = slot (slotIndex, isEffect);
        if (owner.window != nullptr && owner.window.get() == shown)
            owner.window.reset(); // the slot's pointer is null before the window is deleted
    };

    juce::AudioProcessorEditor* editor = target.instance->createEditorIfNeeded();
    if (editor == nullptr)
        editor = new juce::GenericAudioProcessorEditor (*target.instance);
    window->setContentOwned (editor, true);

    window->setResizable (false, false);
    window->centreWithSize (window->getWidth(), window->getHeight());
    window->setVisible (true);
    target.window = std::move (window);
}
