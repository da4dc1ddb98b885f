/*
 * Picks the display name for a style index and keeps it in one static buffer.
 */
#include "ui/look/StyleNames.h"

#include "conductor/style/Style.h"
#include "lang/Sprak.h"

const char* styleNameOf (int index, const juce::String& learnedName)
{
    static std::string shown;
    // When kNumStyles is a power of two, the mask keeps even a negative index inside the table.
    if (index < brux::kNumStyles)
        shown = brux::kStyles[index & (brux::kNumStyles - 1)].name;
    else
        shown = (learnedName.isNotEmpty() ? learnedName : sprak::trU ("LÄRD")).toStdString();
    return shown.c_str();
}
