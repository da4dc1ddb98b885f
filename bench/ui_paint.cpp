// What painting the main panel costs on the message thread, with the
// framework's software renderer into an image (as the Linux peer paints):
// (a) the poll's repaint, 30 times a second: the header, the arc band and the
//     six pattern strips, painted through one clip region; goal at most 2 ms;
// (b) the whole panel, when it is opened, a tab changes or the status line
//     and the poll's areas overlap; goal at most 8 ms.
// Each runs on a typical bar (the processor played into its song) and on a
// busy one (32-step tracks full of steps, many named arc sections, a pending
// style and a status text).
// (c) the same two repaints of the whole editor, through its component tree:
//     the panel's painting and every control and part painted over it.

#include "core/plugin/BruxProcessor.h"
#include "ui/painting/MainPanelPainter.h"

#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;
constexpr double kBpm = 126.0;

class RollingHead : public juce::AudioPlayHead
{
public:
    int64_t sample = 0;
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo p;
        p.setBpm (kBpm);
        p.setIsPlaying (true);
        p.setTimeInSamples (sample);
        p.setPpqPosition ((double) sample / kRate * kBpm / 60.0);
        return p;
    }
};

// Plays the processor from the song's start into bar 37.
void playIntoTheSong (BruxProcessor& proc)
{
    proc.setPlayConfigDetails (0, 2, kRate, kBlock);
    proc.prepareToPlay (kRate, kBlock);
    RollingHead head;
    proc.setPlayHead (&head);
    juce::AudioBuffer<float> buffer (2, kBlock);
    juce::MidiBuffer midi;
    const auto end = static_cast<int64_t> ((37 * 4 + 1.5) * 60.0 / kBpm * kRate);
    for (; head.sample < end; head.sample += kBlock)
    {
        midi.clear();
        proc.processBlock (buffer, midi);
    }
    proc.setPlayHead (nullptr);
}

// The processor played into bar 37, and the view of it.
PanelView typicalView()
{
    BruxProcessor proc;
    playIntoTheSong (proc);
    auto view = PanelView::from (proc);
    view.meters = { 0.8f, 0.3f, 0.5f, 0.0f, 0.6f, 0.2f };
    return view;
}

PanelView busyView()
{
    auto view = typicalView();
    auto& s = view.snapshot;
    s.playing = true;
    for (int t = 0; t < brux::kNumTracks; ++t)
    {
        s.laneLength[t] = 32;
        s.laneMask[t] = 0xffffffffu;
        s.laneActive[t] = 1;
    }
    // Twenty-one sections of three bars: every one wide enough for its name.
    s.arcBars = 63;
    s.arcCount = 21;
    for (int i = 0; i < s.arcCount; ++i)
    {
        s.arcStarts[i] = 3 * i;
        s.arcPhases[i] = i % 5;
    }
    s.arcStartBar = s.bar - 30;
    s.pendingStyle = 7;
    view.status = juce::String::fromUTF8 ("GNISTA: nytt ljud på STAB");
    return view;
}

// The areas the poll repaints.
juce::RectangleList<int> pollRegion (const PanelView& view)
{
    juce::RectangleList<int> region;
    region.add (view.layout.headerArea);
    region.add (view.layout.arcArea);
    for (const auto& track : view.layout.tracks)
        region.add (track.patternArea);
    return region;
}

void paintPanel (benchmark::State& state, bool busy, bool pollOnly)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const auto view = busy ? busyView() : typicalView();
    juce::Image image (juce::Image::ARGB, 1260, 820, true, juce::SoftwareImageType());
    const auto region = pollRegion (view);
    for (auto _ : state)
    {
        juce::Graphics g (image);
        if (pollOnly)
            g.reduceClipRegion (region);
        MainPanelPainter::paint (g, view);
        benchmark::DoNotOptimize (image.getPixelAt (700, 300));
    }
}

// The editor on a processor played into its song, painted as its window
// would be: the whole tree, or through the poll's clip region.
void paintEditor (benchmark::State& state, bool pollOnly)
{
    juce::ScopedJuceInitialiser_GUI juce;
    BruxProcessor proc;
    playIntoTheSong (proc);
    std::unique_ptr<juce::AudioProcessorEditor> editor (proc.createEditor());
    juce::Image image (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true, juce::SoftwareImageType());
    const auto region = pollRegion (PanelView::from (proc));
    for (auto _ : state)
    {
        juce::Graphics g (image);
        if (pollOnly)
            g.reduceClipRegion (region);
        editor->paintEntireComponent (g, false);
        benchmark::DoNotOptimize (image.getPixelAt (700, 300));
    }
}

void BM_PollRepaintTypical (benchmark::State& state)
{
    paintPanel (state, false, true);
}
void BM_PollRepaintBusy (benchmark::State& state)
{
    paintPanel (state, true, true);
}
void BM_FullPanelTypical (benchmark::State& state)
{
    paintPanel (state, false, false);
}
void BM_FullPanelBusy (benchmark::State& state)
{
    paintPanel (state, true, false);
}
void BM_EditorPollRepaint (benchmark::State& state)
{
    paintEditor (state, true);
}
void BM_EditorFullPaint (benchmark::State& state)
{
    paintEditor (state, false);
}
} // namespace

BENCHMARK (BM_PollRepaintTypical)->Unit (benchmark::kMillisecond)->MinTime (2.0);
BENCHMARK (BM_PollRepaintBusy)->Unit (benchmark::kMillisecond)->MinTime (2.0);
BENCHMARK (BM_FullPanelTypical)->Unit (benchmark::kMillisecond)->MinTime (2.0);
BENCHMARK (BM_FullPanelBusy)->Unit (benchmark::kMillisecond)->MinTime (2.0);
BENCHMARK (BM_EditorPollRepaint)->Unit (benchmark::kMillisecond)->MinTime (2.0);
BENCHMARK (BM_EditorFullPaint)->Unit (benchmark::kMillisecond)->MinTime (2.0);
BENCHMARK_MAIN();
