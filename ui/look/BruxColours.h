#pragma once
// The shared palette: near-black panels, a warm sodium orange and a cold cyan
// as the two accents.

#include <juce_graphics/juce_graphics.h>

namespace BruxColours
{
inline const juce::Colour ground { 0xff121314 };   // window and panel background
inline const juce::Colour panel { 0xff1a1c1e };    // panel boxes, popup menus, list boxes
inline const juce::Colour raised { 0xff232527 };   // buttons, boxes, bar backgrounds
inline const juce::Colour line { 0xff2c2f32 };     // panel outlines, empty pattern cells
inline const juce::Colour line2 { 0xff34383b };    // control outlines, accent cells, DROPP
inline const juce::Colour text { 0xffd9d6cf };
inline const juce::Colour muted { 0xff8b8e91 };    // secondary text
inline const juce::Colour sodium { 0xffff8a1f };   // main accent
inline const juce::Colour sodiumDk { 0xffc96a16 }; // selected tab, NY IDÉ, GILLA
inline const juce::Colour cold { 0xff4fd1e0 };     // second accent
inline const juce::Colour coldDk { 0xff2ea7b5 };
inline const juce::Colour concrete { 0xffb9b6ae }; // INTRO, HAT
} // namespace BruxColours
