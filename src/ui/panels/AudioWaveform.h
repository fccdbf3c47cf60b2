#pragma once
// The waveform inside an audio clip on the timeline: the part of the source's peak levels the
// clip covers, as thin bars on a 3-point pitch, centred on the middle line, their heights on a
// decibel scale as the ear hears loudness: speech at a usual level fills much of the row, and
// the noise of a quiet room stays flat.

#include "timeline/EditorClip.h"

#include <QRectF>

#include <span>
#include <vector>

namespace zavoro::ui::panels {

struct WaveformSpan {
    double clipDuration = 0;    // the length of source shown
    double sourceStartTime = 0; // where in the source the clip begins
    double totalDuration = 0;   // the source length the levels span; 0 shows them all
};

// The span an audio clip's waveform is drawn with: the source range the clip plays, within
// the range its levels were read for. Levels stored without their range are drawn whole.
WaveformSpan clipWaveformSpan(const zavoro::timeline::EditorClip& clip);

// The decibels a bar spans: a level this far below full scale, or further, draws no height.
inline constexpr double waveformRangeDecibels = 48;
// A peak level's share of the bar height: full scale (1) fills it, each decibel below takes
// 1/48 of it, −48 dB and below (and 0) none: 20·log10(level) / 48 + 1, within 0 … 1.
double waveformBarShare(float level);

// The bars for a view of `width` × `height`: one bar per 3 points, bar v showing the peak of
// the samples ⌊v·m/B⌋ up to ⌊(v+1)·m/B⌋ (at least one) of the m samples the clip covers, so
// the bars span the clip exactly. Where the clip reaches past the levels, its bars there are
// left out. Each bar is 2 wide and its share (above) of height − 4 high, at least 2.
std::vector<QRectF> waveformBars(std::span<const float> levels, const WaveformSpan& span, double width,
                                 double height);

} // namespace zavoro::ui::panels
