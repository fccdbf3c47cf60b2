#pragma once
// The payload of an audio clip: the file it plays, its waveform, its gain and volume envelope.

#include <QUrl>
#include <QUuid>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zavoro::timeline {

// One point of a clip's volume envelope.
struct VolumeAutomationPoint {
    QUuid id = QUuid::createUuid();
    double position = 0.0; // fraction of the clip's length on the timeline, 0 = start, 1 = end
    double volume = 1.0;   // gain factor on top of the clip's base volume

    bool operator==(const VolumeAutomationPoint&) const = default;
};

// One corner of the gain curve of a clip: the gain at a timeline time.
struct VolumeRampPoint {
    double time = 0.0;
    double gain = 1.0;

    bool operator==(const VolumeRampPoint&) const = default;
};

// The stretch of its file that an audio clip's waveform levels were read for.
struct WaveformSource {
    double start = 0.0;  // seconds of the file
    double length = 0.0; // seconds, above 0
    bool operator==(const WaveformSource&) const = default;
};

struct AudioClipData {
    // The highest gain the envelope ever applies.
    static constexpr double maximumGain = 2.0;

    QUrl url;
    std::optional<std::vector<float>> waveform; // for drawing only; none until computed
    // What the levels span, evenly; none for levels stored without it (read again when shown).
    std::optional<WaveformSource> waveformSource;
    double baseVolume = 1.0;
    std::vector<VolumeAutomationPoint> volumeAutomation; // any order; empty = constant baseVolume
    bool isCutSilenceSegment = false;

    // The gain curve of the clip placed at `clipStart` for `clipDuration` seconds: the points in
    // ascending order of position (stored order kept among equal positions), each at its timeline
    // time with gain baseVolume × volume limited to 2.0. With no points, one point at the clip's
    // start with the base volume (limited the same way). Points with a non-finite value are skipped.
    std::vector<VolumeRampPoint> volumeEnvelope(double clipStart, double clipDuration) const;

    // The gain at timeline time `time`: the first point's gain before it, linear between two
    // points, the last point's gain after it.
    double gainAt(double clipStart, double clipDuration, double time) const;

    // Keeps only the levels of the source stretch from `start` for `length` seconds: each
    // level stands for an equal share of its range, and those whose share reaches into the
    // stretch stay, with the range they span, so the stretch draws as it did. Levels that do
    // not reach past the stretch stay as they are; levels that miss it go (they are read
    // again when shown). Levels stored without their range are left alone: where they lie is
    // not known.
    void keepLevelsWithin(double start, double length);
    // Whether keepLevelsWithin(start, length) would drop any level.
    bool levelsReachBeyond(double start, double length) const;

    bool operator==(const AudioClipData&) const = default;
};

// The JSON text of a URL (its full encoded form) and the strict reader of one.
// A text that is empty or not a valid URL fails with core::json::DecodeError.
std::string urlText(const QUrl& url);
QUrl asUrl(const nlohmann::ordered_json& value, std::string_view what);

// An array of numbers held as 32-bit floats (values beyond the float range are clamped).
std::vector<float> asWaveform(const nlohmann::ordered_json& value, std::string_view what);

void to_json(nlohmann::ordered_json& j, const VolumeAutomationPoint& point);
void from_json(const nlohmann::ordered_json& j, VolumeAutomationPoint& point);
void to_json(nlohmann::ordered_json& j, const AudioClipData& data);
void from_json(const nlohmann::ordered_json& j, AudioClipData& data);

} // namespace zavoro::timeline
