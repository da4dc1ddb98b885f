// The panels are built from Swedish texts; this pass turns a finished tree
// into English. Switching back to Swedish is a rebuild, never a reverse pass.

#include "lang/Sprak.h"

namespace sprak
{

namespace
{
void translateBox (juce::ComboBox& box)
{
    // Taken before the items change: the box only counts an item as selected
    // while its label still shows that item's text.
    const int selectedId = box.getSelectedId();

    for (int i = 0; i < box.getNumItems(); ++i)
        box.changeItemText (box.getItemId (i), tr (box.getItemText (i)));

    box.setTextWhenNothingSelected (tr (box.getTextWhenNothingSelected()));
    box.setTextWhenNoChoicesAvailable (tr (box.getTextWhenNoChoicesAvailable()));

    // Re-selecting by id shows the translated item without a text search, so
    // two items that read alike in English cannot swap the selection.
    if (selectedId != 0)
        box.setSelectedId (selectedId, juce::dontSendNotification);
    else
        box.setText (tr (box.getText()), juce::dontSendNotification);
}
} // namespace

void oversattAllt (juce::Component& root)
{
    if (! laddat() || ! lage())
        return;

    if (auto* button = dynamic_cast<juce::Button*> (&root))
        button->setButtonText (tr (button->getButtonText()));

    if (auto* label = dynamic_cast<juce::Label*> (&root))
        label->setText (tr (label->getText()), juce::dontSendNotification);

    if (auto* box = dynamic_cast<juce::ComboBox*> (&root))
        translateBox (*box);

    if (auto* tooltipClient = dynamic_cast<juce::SettableTooltipClient*> (&root))
        tooltipClient->setTooltip (tr (tooltipClient->getTooltip()));

    for (auto* child : root.getChildren())
        oversattAllt (*child);
}

} // namespace sprak
