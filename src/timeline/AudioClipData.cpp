/*
 * Cuts an audio clip's stored waveform levels to a stretch of the source file, turns its volume
 * points into a gain curve, and reads and writes the clip as JSON. Trimming and the test for
 * whether trimming would drop anything share one slice calculation, so they agree. Gain lookup
 * builds the same curve that volumeEnvelope returns, then interpolates on it. The levels and the
 * source range go together: without the range no level can be placed, so the slice calculation
 * gives nothing and trimming leaves the levels as they are.
 */
#include "timeline/AudioClipData.h"

#include "core/JsonCoding.h"
#include "timeline/PayloadJson.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zavoro::timeline {

namespace {

using ojson = nlohmann::ordered_json;

// Only the top is limited, and it is applied to the finished product of gains: base 1.5 times
// point volume 1.6 is 2.4, which becomes 2.0.
double limitedGain(double gain) {
    return std::min(gain, AudioClipData::maximumGain);
}

// Converting a double beyond the float range is undefined behaviour, so the value is clamped
// before the cast.
float toFloat(double v) {
    constexpr double largest = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(v, -largest, largest));
}

// The levels [first, last) whose shares reach into a source stretch.
struct LevelSlice {
    std::size_t first = 0, last = 0;
};

// Gives none when the levels cannot be placed, which callers must keep apart from an empty slice,
// meaning the stretch touches no level. With 10 levels over 5 seconds from 0, each share is 0.5 s;
// a stretch from 1.2 for 1.0 covers shares 2.4 to 4.4, so the slice is [2, 5).
std::optional<LevelSlice> levelSlice(const AudioClipData& d, double start, double length) {
    if (!d.waveform || d.waveform->empty() || !d.waveformSource) return std::nullopt;
    const double count = double(d.waveform->size());
    const double share = d.waveformSource->length / count;
    // Written as a negated comparison so that a NaN share is refused along with zero and negative
    // ones.
    if (!(share > 0) || !std::isfinite(share) || !std::isfinite(start) || !std::isfinite(length))
        return std::nullopt;
    // A stretch ending a hair inside a share keeps it; one starting a hair before a share's end
    // does not (times are whole milliseconds at best).
    constexpr double slack = 1e-6;
    const double from = (start - d.waveformSource->start) / share;
    const double to = (start + std::max(length, 0.0) - d.waveformSource->start) / share;
    // Clamping comes before the casts, since a negative or huge double has no valid size_t value.
    // Using first as the lower bound of last keeps the slice from running backwards; a stretch
    // wholly before or after the levels ends up empty.
    const double first = std::clamp(std::floor(from + slack), 0.0, count);
    const double last = std::clamp(std::ceil(to - slack), first, count);
    return LevelSlice{std::size_t(first), std::size_t(last)};
}

} // namespace

void AudioClipData::keepLevelsWithin(double start, double length) {
    const auto slice = levelSlice(*this, start, length);
    if (!slice || (slice->first == 0 && slice->last == waveform->size())) return;
    // Levels and range are dropped together, so no range is left behind describing levels that are
    // gone.
    if (slice->first >= slice->last) {
        waveform.reset();
        waveformSource.reset();
        return;
    }
    // Taken before the levels are replaced, because the new size would give a wrong share.
    const double share = waveformSource->length / double(waveform->size());
    const auto begin = waveform->begin();
    waveform = std::vector<float>(begin + std::ptrdiff_t(slice->first), begin + std::ptrdiff_t(slice->last));
    // The range grows outward to whole shares rather than matching the request: slice [2, 5) of
    // 0.5 s shares from 0 becomes start 1.0, length 1.5, so each level keeps its place in the
    // file.
    waveformSource = WaveformSource{waveformSource->start + double(slice->first) * share,
                                    double(slice->last - slice->first) * share};
}

bool AudioClipData::levelsReachBeyond(double start, double length) const {
    const auto slice = levelSlice(*this, start, length);
    return slice && (slice->first > 0 || slice->last < waveform->size());
}

std::vector<VolumeRampPoint> AudioClipData::volumeEnvelope(double clipStart, double clipDuration) const {
    // Sorting pointers leaves the stored order of the points untouched. Non-finite positions must
    // be out before the sort, as NaN would break its ordering.
    std::vector<const VolumeAutomationPoint*> points;
    points.reserve(volumeAutomation.size());
    for (const auto& p : volumeAutomation)
        if (std::isfinite(p.position) && std::isfinite(p.volume)) points.push_back(&p);
    std::stable_sort(points.begin(), points.end(),
                     [](const auto* a, const auto* b) { return a->position < b->position; });

    std::vector<VolumeRampPoint> ramp;
    if (points.empty()) {
        ramp.push_back({clipStart, limitedGain(baseVolume)});
        return ramp;
    }
    ramp.reserve(points.size());
    // For a clip at 10 s lasting 4 s, position 0.25 lands at 11 s. Positions outside 0 to 1 are
    // not clamped and give times outside the clip.
    for (const auto* p : points)
        ramp.push_back({clipStart + p->position * clipDuration, limitedGain(baseVolume * p->volume)});
    return ramp;
}

double AudioClipData::gainAt(double clipStart, double clipDuration, double time) const {
    // The curve has at least one point even without automation, which front() and back() below
    // rely on.
    const auto ramp = volumeEnvelope(clipStart, clipDuration);
    if (time <= ramp.front().time) return ramp.front().gain;
    for (std::size_t i = 1; i < ramp.size(); ++i) {
        const auto& a = ramp[i - 1];
        const auto& b = ramp[i];
        // The comparison is strict, so a time exactly on a later point moves on to the next pair;
        // where several points share that time, the last one gives the gain. Between gain 1.0 at
        // 10 s and 0.0 at 12 s, time 10.5 gives 0.75.
        if (time < b.time) {
            const double span = b.time - a.time;
            if (span <= 0.0) return b.gain;
            return a.gain + (b.gain - a.gain) * (time - a.time) / span;
        }
    }
    return ramp.back().gain;
}

std::string urlText(const QUrl& url) {
    return url.toString(QUrl::FullyEncoded).toStdString();
}

QUrl asUrl(const ojson& value, std::string_view what) {
    const std::string text = core::json::asString(value, what);
    QUrl url(QString::fromStdString(text), QUrl::StrictMode);
    if (text.empty() || !url.isValid()) core::json::fail(what, "not a URL");
    return url;
}

std::vector<float> asWaveform(const ojson& value, std::string_view what) {
    if (!value.is_array()) core::json::fail(what, "expected an array of numbers");
    std::vector<float> samples;
    samples.reserve(value.size());
    for (const ojson& v : value)
        samples.push_back(toFloat(core::json::asDouble(v, what)));
    return samples;
}

void to_json(ojson& j, const VolumeAutomationPoint& p) {
    j = ojson::object();
    j["id"] = core::json::uuidText(p.id);
    j["position"] = payload::number(p.position, 0.0);
    j["volume"] = payload::number(p.volume, 1.0);
}

void from_json(const ojson& j, VolumeAutomationPoint& p) {
    p.id = core::json::asUuid(core::json::required(j, "id"), "id");
    p.position = core::json::requiredDouble(j, "position");
    p.volume = core::json::requiredDouble(j, "volume");
}

void to_json(ojson& j, const AudioClipData& d) {
    j = ojson::object();
    j["url"] = urlText(d.url);
    if (d.waveform) {
        ojson samples = ojson::array();
        // The JSON library writes NaN and infinity as null, so such a level is stored as 0 to stay
        // a number.
        for (float s : *d.waveform)
            samples.push_back(std::isfinite(s) ? s : 0.0f);
        j["waveform"] = std::move(samples);
        if (d.waveformSource) {
            j["waveformSourceStart"] = payload::number(d.waveformSource->start, 0.0);
            j["waveformSourceDuration"] = payload::number(d.waveformSource->length, 0.0);
        }
    }
    j["baseVolume"] = payload::number(d.baseVolume, 1.0);
    j["volumeAutomation"] = d.volumeAutomation;
    j["isCutSilenceSegment"] = d.isCutSilenceSegment;
}

void from_json(const ojson& j, AudioClipData& d) {
    d.url = asUrl(core::json::required(j, "url"), "url");
    const ojson* waveform = core::json::optional(j, "waveform");
    d.waveform = waveform ? std::optional(asWaveform(*waveform, "waveform")) : std::nullopt;
    // Added later, beside the levels; a missing or unusable range leaves the levels unplaced.
    const ojson* sourceStart = core::json::optional(j, "waveformSourceStart");
    const ojson* sourceLength = core::json::optional(j, "waveformSourceDuration");
    // Cleared first so that reading into a used object cannot pair new levels with an old range.
    d.waveformSource.reset();
    if (d.waveform && sourceStart && sourceLength && sourceStart->is_number() && sourceLength->is_number()) {
        const WaveformSource range{sourceStart->get<double>(), sourceLength->get<double>()};
        // A length above 0 is what gives each level a usable share later on.
        if (std::isfinite(range.start) && range.start >= 0 && std::isfinite(range.length) && range.length > 0)
            d.waveformSource = range;
    }
    d.baseVolume = core::json::requiredDouble(j, "baseVolume");
    d.volumeAutomation = core::json::readArray<VolumeAutomationPoint>(
        core::json::required(j, "volumeAutomation"), "volumeAutomation");
    d.isCutSilenceSegment = core::json::requiredBool(j, "isCutSilenceSegment");
}

} // namespace zavoro::timeline
