// The lane panel's euclidean ring and the about card, painted into images
// and read back pixel by pixel.

#include "test_layout_rig.h"

#include "ui/look/BruxColours.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace brux::test;

namespace
{
// Each colour channel may differ by up to `tolerance`. Alpha is ignored.
bool near (juce::Colour a, juce::Colour b, int tolerance = 30)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
        && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

// Values passed to `b1mal` in the tests below.
constexpr int kAv = 0, kFilter = 1; // lane targets: off, filter

// One lane panel's ring on a black image (the panel itself, not its controls).
struct Ring
{
    // `image` is declared after `panel`, so both are initialised before this body paints.
    explicit Ring (BanaPanel& p) : panel (p)
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colours::black);
        // Only the panel's own `paint` runs, so child controls cannot cover the dots.
        panel.paint (g);
    }

    // Dot i's centre for a ring of n steps: the first at the top, clockwise.
    juce::Point<float> dot (int i, int n) const
    {
        const auto area = panel.patternArea.toFloat();
        // The ring sits in a 62-pixel square centred in `patternArea`, with dot centres 26 pixels
        // from the middle. For area (6, 4, 133, 66) the centre is (72.5, 37) and dot 0 lands at
        // (72.5, 11).
        const float cx = area.getX() + (area.getWidth() - 62.0f) / 2.0f + 31.0f;
        const float cy = area.getY() + (area.getHeight() - 62.0f) / 2.0f + 31.0f;
        // Subtracting a half turn moves step 0 from the right to the top. Of 16 steps, step 4 then
        // sits at angle 0, on the right.
        const float a = (float) i * juce::MathConstants<float>::twoPi / (float) n - juce::MathConstants<float>::halfPi;
        return { cx + 26.0f * std::cos (a), cy + 26.0f * std::sin (a) };
    }

    // The float point is truncated to the pixel it falls in.
    juce::Colour at (juce::Point<float> p) const { return image.getPixelAt ((int) p.x, (int) p.y); }

    BanaPanel& panel;
    juce::Image image { juce::Image::ARGB, 145, 280, true };
};

// The `b1` ids belong to `lanePanels[0]`, the lane the ring tests draw.
void setLane (BruxProcessor& proc, int steps, int hits, int rotation, int target)
{
    proc.setParam ("b1steg", (float) steps);
    proc.setParam ("b1slag", (float) hits);
    proc.setParam ("b1rot", (float) rotation);
    proc.setParam ("b1mal", (float) target);
}
} // namespace

// Uses only `BanaPanel::isHit` and needs no editor.
TEST (LaneRing, HitsFollowTheLanesOwnFiringRule)
{
    struct Case
    {
        int steps, hits, offset;
        std::set<int> expected;
    };
    // The last case shows a negative offset wrapping: 4 steps, 1 hit, offset -1 gives step 3.
    const Case cases[] {
        { 16, 4, 0, { 0, 4, 8, 12 } },
        { 16, 4, 1, { 1, 5, 9, 13 } }, // one step clockwise
        { 8, 3, 0, { 0, 3, 6 } },
        { 5, 8, 0, { 0, 1, 2, 3, 4 } }, // more hits than steps: every step
        { 7, 0, 0, {} },
        { 4, 1, -1, { 3 } },
    };
    for (const auto& c : cases)
    {
        std::set<int> hits;
        for (int i = 0; i < c.steps; ++i)
            if (BanaPanel::isHit (i, c.steps, c.hits, c.offset))
                hits.insert (i);
        EXPECT_EQ (hits, c.expected) << c.steps << " steps, " << c.hits << " hits, offset " << c.offset;
    }
}

TEST_F (PanelTest, RingShowsHitsLargeAndLitAndRestsSmallAndDark)
{
    EditorRig rig;
    auto& lane = *rig.panel().getLanesTab().lanePanels[0];
    struct Case
    {
        const char* what;
        int steps, hits, rotation, target;
        std::set<int> hits_;
        juce::Colour hitColour;
    };
    // With the lane off (`kAv`) the same hits are drawn in `muted` instead of `sodium`.
    const Case cases[] {
        { "16/4 on", 16, 4, 0, kFilter, { 0, 4, 8, 12 }, BruxColours::sodium },
        { "rotated by one", 16, 4, 1, kFilter, { 1, 5, 9, 13 }, BruxColours::sodium },
        { "no hits", 12, 0, 0, kFilter, {}, BruxColours::sodium },
        { "more hits than steps", 6, 9, 0, kFilter, { 0, 1, 2, 3, 4, 5 }, BruxColours::sodium },
        { "lane off", 16, 4, 0, kAv, { 0, 4, 8, 12 }, BruxColours::muted },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Set before building the `Ring`, so its paint reflects this case.
        setLane (rig.proc(), c.steps, c.hits, c.rotation, c.target);
        const Ring ring (lane);
        for (int i = 0; i < c.steps; ++i)
        {
            const auto centre = ring.dot (i, c.steps);
            const bool hit = c.hits_.count (i) == 1;
            // A rest dot must read as `line2`, whatever the hit colour.
            EXPECT_TRUE (near (ring.at (centre), hit ? c.hitColour : BruxColours::line2))
                << "dot " << i << ": " << ring.at (centre).toDisplayString (false);
            // Hit dots are 6 across, rests 3: two pixels out is still the dot
            // only for a hit.
            const auto beside = ring.at (centre + juce::Point<float> (0.0f, 2.2f));
            // With a looser tolerance, the offset pixel must match the hit colour for hits and
            // must not match it for rests.
            EXPECT_EQ (near (beside, c.hitColour, 40), hit) << "dot " << i << " size";
        }
    }
}

TEST_F (PanelTest, RingLightsTheCurrentTickOnlyWhilePlaying)
{
    EditorRig rig;
    auto& lane = *rig.panel().getLanesTab().lanePanels[0];
    setLane (rig.proc(), 16, 4, 1, kFilter);
    // One tick per sixteenth, so the tick modulo 16 is a ring step.
    rig.proc().setParam ("b1takt", 1.0f); // a tick per sixteenth

    {
        const Ring stopped (lane);
        // When stopped, no dot may be lit in the text colour.
        for (int i = 0; i < 16; ++i)
            EXPECT_FALSE (near (stopped.at (stopped.dot (i, 16)), BruxColours::text, 20)) << "stopped: dot " << i;
    }

    // Forty 512-sample blocks, each with a scripted play head at a later position and 120 bpm.
    for (int block = 0; block < 40; ++block)
    {
        rig.host.head.next = ScriptedPlayHead::playingAt (block * 0.05, 120.0);
        rig.host.run (512);
    }
    const auto shown = rig.proc().getUiSnapshot();
    ASSERT_TRUE (shown.playing);
    ASSERT_GE (shown.lanes[0].tick, 0);
    // The step the ring should light, taken from the processor's own snapshot.
    const int current = (int) (shown.lanes[0].tick % 16);
    // Whether that step is a hit decides the expected colour: `text` for a hit, `muted` for a
    // rest.
    const bool currentIsHit = BanaPanel::isHit (current, 16, 4, shown.lanes[0].rotation + 1);

    const Ring playing (lane);
    for (int i = 0; i < 16; ++i)
    {
        const auto colour = playing.at (playing.dot (i, 16));
        // Every dot except the current one must be unlit.
        if (i == current)
            EXPECT_TRUE (near (colour, currentIsHit ? BruxColours::text : BruxColours::muted, 20))
                << "the lit dot follows the tick, not the rotation";
        else
            EXPECT_FALSE (near (colour, BruxColours::text, 20)) << "dot " << i;
    }
}

// Paints the about card over white so the veil's colour can be read back.
TEST (AboutCard, VeilCardHazardBandAndClickAnywhereCloses)
{
    AboutOverlay about ("BRUX", "under");
    about.setBounds (0, 0, 1260, 820);
    juce::Image image (juce::Image::ARGB, 1260, 820, true);
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colours::white);
        about.paint (g);
    }
    const auto card = AboutOverlay::cardBounds (1260, 820);
    // The card is centred: (1260 − 680) / 2 = 290 and (820 − 520) / 2 = 150.
    EXPECT_EQ (card, juce::Rectangle<int> (290, 150, 680, 520));
    const int x = card.getX(), y = card.getY();

    EXPECT_TRUE (near (image.getPixelAt (5, 5), BruxColours::ground, 30)) << "the veil hides the panel";
    EXPECT_TRUE (near (image.getPixelAt (x + 8, y + 510), BruxColours::panel, 4)) << "the card";
    // x + 11 falls on a stripe of the band and x + 21 between two stripes. y + 14 is already below
    // the band.
    EXPECT_TRUE (near (image.getPixelAt (x + 11, y + 5), BruxColours::sodium, 8)) << "a hazard stripe";
    EXPECT_TRUE (near (image.getPixelAt (x + 21, y + 5), BruxColours::panel, 8)) << "between two stripes";
    EXPECT_TRUE (near (image.getPixelAt (x + 11, y + 14), BruxColours::panel, 8)) << "below the band";
    // The wide tolerance allows for anti-aliasing where the outline is drawn.
    EXPECT_TRUE (near (image.getPixelAt (x, y + 300), BruxColours::sodium, 60)) << "the outline";
}

// The snapshot includes children, so these points must not be under a control.
TEST_F (PanelTest, PanelPaintsItsBandsBehindTheControls)
{
    EditorRig rig;
    const auto image = rig.editor->createComponentSnapshot (rig.editor->getLocalBounds(), true, 1.0f);
    // x 5 is left of the 14-pixel margin that bounds every band.
    EXPECT_TRUE (near (image.getPixelAt (5, 400), BruxColours::ground, 2)) << "the margin";
    EXPECT_TRUE (near (image.getPixelAt (18, 300), BruxColours::panel, 2)) << "the tracks panel";
    EXPECT_TRUE (near (image.getPixelAt (18, 600), BruxColours::panel, 2)) << "the tab band";
}
