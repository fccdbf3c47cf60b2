// How loud the timeline's waveform looks. Bars of steady levels take their decibels' share of
// the row; and a sentence spoken by espeak-ng (about −21 dB on average, peaks near −3 dB),
// between a second of a quiet room's noise (−66 dB) and a second of digital silence, read
// through the editor's own reader, fills a good part of the row while the quiet stays flat.

#include "editor/AudioWaveform.h"
#include "ui/panels/AudioWaveform.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>

using namespace zavoro;
using namespace zavoro::ui::panels;

namespace {

constexpr double kRow = 40;        // a clip box's height
constexpr double kFull = kRow - 4; // the tallest bar
constexpr double kPointsPerSecond = 100;

TEST(WaveformLoudness, SteadyLevelsTakeTheirDecibelsShareOfTheRow) {
    struct Case {
        const char* what;
        float level;
        double share;
    };
    const Case cases[] = {
        {"full scale", 1.0f, 1.0},
        {"−6 dB", 0.5f, 1 - 6.0206 / 48},
        {"−20 dB, a usual speaking level", 0.1f, 1 - 20.0 / 48},
        {"−40 dB", 0.01f, 1 - 40.0 / 48},
        {"−48 dB", 0.0039811f, 0},
        {"−66 dB, a quiet room", 0.0005f, 0},
        {"silence", 0.0f, 0},
        {"beyond full scale", 1.5f, 1.0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(waveformBarShare(c.level), c.share, 1e-4) << c.what;
        const std::vector<float> steady(10, c.level);
        const auto bars = waveformBars(steady, {1, 0, 0}, 30, kRow);
        ASSERT_EQ(bars.size(), 10u) << c.what;
        for (const QRectF& bar : bars) {
            EXPECT_NEAR(bar.height(), std::max(2.0, c.share * kFull), 1e-3) << c.what;
            EXPECT_NEAR(bar.center().y(), kRow / 2, 1e-9) << c.what;
        }
    }
}

// The bars' heights over [from, to) seconds of a clip drawn at zoom 1, as shares of the row.
std::vector<double> sharesBetween(const std::vector<QRectF>& bars, double from, double to) {
    std::vector<double> out;
    for (const QRectF& bar : bars) {
        const double t = bar.left() / kPointsPerSecond;
        if (t >= from && t + 0.03 <= to) out.push_back(bar.height() / kFull);
    }
    std::sort(out.begin(), out.end());
    return out;
}

double quantile(const std::vector<double>& sorted, double q) {
    return sorted.empty() ? 0.0 : sorted[std::size_t(q * double(sorted.size() - 1))];
}

TEST(WaveformLoudness, SpeechFillsAGoodPartOfTheRowAndTheQuietAroundItStaysFlat) {
    QTemporaryDir dir;
    const QString speech = dir.filePath(QStringLiteral("speech.wav"));
    const QString clip = dir.filePath(QStringLiteral("clip.wav"));
    ASSERT_EQ(
        QProcess::execute(QStringLiteral("espeak-ng"),
                          {"-v", "en-us", "-s", "150", "-w", speech,
                           "The harbour tour starts at nine, so please bring a warm coat and your ticket."}),
        0)
        << "espeak-ng could not speak";
    ASSERT_EQ(QProcess::execute(QStringLiteral("ffmpeg"),
                                {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                 "anoisesrc=a=0.0005:r=22050:d=1", "-i", speech, "-f", "lavfi", "-i",
                                 "anullsrc=r=22050:cl=mono:d=1", "-filter_complex",
                                 "[0]aformat=channel_layouts=mono[n];[n][1][2]concat=n=3:v=0:a=1", clip}),
              0);
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"), {"-v", "error", "-show_entries", "format=duration", "-of",
                                            "default=noprint_wrappers=1:nokey=1", clip});
    ASSERT_TRUE(probe.waitForFinished(30000));
    const double length = probe.readAllStandardOutput().trimmed().toDouble();
    ASSERT_GT(length, 4.0);

    const auto levels = zavoro::editor::readWaveform(clip, 0, length);
    ASSERT_TRUE(levels.has_value());
    const auto bars = waveformBars(*levels, {length, 0, length}, length * kPointsPerSecond, kRow);
    ASSERT_FALSE(bars.empty());

    // The spoken part (its first and last fifth of a second left out, where it starts and
    // fades): the syllables stand well up from the middle line.
    const auto spoken = sharesBetween(bars, 1.2, length - 1.2);
    ASSERT_GT(spoken.size(), 50u);
    EXPECT_GE(quantile(spoken, 0.5), 0.2) << "half the speech's bars";
    EXPECT_GE(quantile(spoken, 0.75), 0.4) << "a quarter of the speech's bars";
    EXPECT_GE(spoken.back(), 0.7) << "the loudest syllable";
    // The room before it and the silence after it: flat bars, 2 points high.
    for (const auto& [what, from, to] :
         {std::tuple{"the room's noise", 0.0, 0.95}, std::tuple{"digital silence", length - 0.95, length}}) {
        const auto quiet = sharesBetween(bars, from, to);
        ASSERT_FALSE(quiet.empty()) << what;
        EXPECT_NEAR(quiet.back() * kFull, 2.0, 1e-6) << what;
    }
}

} // namespace
