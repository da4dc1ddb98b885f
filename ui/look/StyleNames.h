#pragma once
// The name shown for a style index: one of the sixteen built-in styles, or
// the learned style.

#include <juce_core/juce_core.h>

// UTF-8. Below 16 the built-in style index & 15; otherwise the learned
// style's name, or the translated "LÄRD" when it has none. The text lives in
// a buffer the next call overwrites: copy it at once.
const char* styleNameOf (int index, const juce::String& learnedName);
