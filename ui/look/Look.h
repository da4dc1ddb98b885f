#pragma once
// Everything the panels share for their look: colours, fonts, the look and
// feel, the two custom controls and the drawing helpers.

#include "ui/look/BoxSetup.h"
#include "ui/look/BruxColours.h"
#include "ui/look/BruxLnF.h"
#include "ui/look/DiceButton.h"
#include "ui/look/Fonts.h"
#include "ui/look/Knob.h"
#include "ui/look/PanelFrame.h"
#include "ui/look/StyleNames.h"
#include "ui/look/TrackColours.h"
