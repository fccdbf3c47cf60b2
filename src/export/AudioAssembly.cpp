/*
 * Chooses how the rendered picture gets its sound and writes the joined file.
 * muxVideoWithTimelineAudio first tries to copy a lone plain clip; failing that, planSound decides
 * between the picture alone, a copy of the source and a mix. A mix is built as a composition with
 * volume ramps, rendered to a file in the export's folder, joined with the picture and then
 * deleted. mixTimelineAudioAhead makes the same choices before the picture exists, so both paths
 * must keep using the same tests and plan.
 */
#include "export/AudioAssembly.h"

#include "composition/AudioRenderer.h"
#include "export/ClipTiming.h"
#include "platform/av/JoinFiles.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include <cmath>

namespace zavoro::exporting {

using composition::compositionTime;
using composition::MediaTime;
using composition::MediaTimeRange;
using composition::VolumeRamp;

// Replaces the file only when both paths are given and the clip really plays the recorded
// microphone; clips from other files keep their own path.
QString audioSourceFor(const QString& clipFile, const std::optional<QString>& microphone,
                       const std::optional<QString>& prepared) {
    if (microphone && prepared && sameFile(clipFile, *microphone)) return *prepared;
    return clipFile;
}

namespace {

QString clipName(const EditorClip& c) {
    return c.name.empty() ? c.id.toString(QUuid::WithoutBraces) : QString::fromStdString(c.name);
}

// Takes absolute start and end times and stores a start with a length. An end before the start
// gives length zero instead of a negative range.
VolumeRamp ramp(double from, double to, float a, float b) {
    return {{compositionTime(from), compositionTime(std::max(0.0, to - from))}, a, b};
}

// A clip's volume on its track: its automation (limited to 2), else its fades, else its base.
void addVolume(composition::AudioMixTrack& track, const EditorClip& clip, const timeline::AudioClipData& data,
               double start, double duration) {
    const float base = float(data.baseVolume);
    if (!data.volumeAutomation.empty()) {
        const std::vector<timeline::VolumeRampPoint> env = data.volumeEnvelope(start, duration);
        if (env.empty()) return;
        // A zero-length ramp at the clip's start sets the first gain there, even if the first
        // envelope point comes later. The loop then joins each pair of neighbouring points, so a
        // single point holds one gain.
        track.ramps.push_back(ramp(start, start, float(env.front().gain), float(env.front().gain)));
        for (std::size_t i = 1; i < env.size(); ++i)
            track.ramps.push_back(
                ramp(env[i - 1].time, env[i].time, float(env[i - 1].gain), float(env[i].gain)));
        return;
    }
    const double fadeIn = clip.audioFade ? safeSeconds(clip.audioFade->fadeInDuration) : 0.0;
    const double fadeOut = clip.audioFade ? safeSeconds(clip.audioFade->fadeOutDuration) : 0.0;
    // With base 0.8, start 10, duration 8, fade-in 1 and fade-out 2, the ramps are 10 to 11 rising
    // from 0 to 0.8, 11 to 16 flat at 0.8, and 16 to 18 falling to 0. Without a fade-in, a
    // zero-length ramp sets the base at the start.
    if (fadeIn > 0 || fadeOut > 0) {
        const double inEnd = start + fadeIn;
        const double outStart = start + duration - fadeOut;
        track.ramps.push_back(fadeIn > 0 ? ramp(start, inEnd, 0.0f, base) : ramp(start, start, base, base));
        if (inEnd < outStart) track.ramps.push_back(ramp(inEnd, outStart, base, base));
        if (fadeOut > 0) track.ramps.push_back(ramp(outStart, start + duration, base, 0.0f));
        return;
    }
    track.ramps.push_back(ramp(start, start + duration, base, base));
}

core::Expected<void, ExportError> mediaResult(core::Expected<void, platform::av::AvError> r) {
    if (!r) return core::unexpected(ExportError::media(r.error()));
    return {};
}

} // namespace

// Every test that fails gives an empty optional, not an error, so the caller simply goes on to
// planSound.
core::Expected<std::optional<SingleClipSource>, ExportError>
singleAudioClipSource(ExportSources& sources, const ExportContext& context, double videoDuration,
                      const std::optional<QString>& microphone, const std::optional<QString>& prepared) {
    const EditorClip* only = nullptr;
    int count = 0;
    for (const auto& t : context.allAudioTracks)
        for (const EditorClip& c : t) {
            ++count;
            only = &c;
        }
    // `only` holds the last clip seen and is null when there was none, so it may be read only
    // after this check. It points into `context`.
    if (count != 1) return std::optional<SingleClipSource>{};
    const auto* data = only->clipData.get<timeline::AudioClipData>();
    if (!data || only->clipData.type() != timeline::ClipType::audio) return std::optional<SingleClipSource>{};
    // The negated comparisons also turn away a speed or volume that is NaN. Copied packets cannot
    // be sped up or made louder, so anything beyond rounding noise has to be mixed.
    if (!(std::abs(only->playbackSpeed - 1) < 0.001) || !(std::abs(data->baseVolume - 1) < 0.001) ||
        !data->volumeAutomation.empty())
        return std::optional<SingleClipSource>{};
    if (only->audioFade &&
        !(only->audioFade->fadeInDuration <= 0.0001 && only->audioFade->fadeOutDuration <= 0.0001))
        return std::optional<SingleClipSource>{};
    const QString path = audioSourceFor(clipPath(data->url), microphone, prepared);
    const std::optional<double> length = sources.audioLength(path);
    if (!length) return std::optional<SingleClipSource>{};
    const double start = safeSeconds(only->sourceStartTime);
    const double clipLength = std::max(safeSeconds(only->duration), 0.1);
    // Limits the clip to what its file holds. A 12 second clip from the start of a 10 second file
    // takes 10; with a video of 8 seconds the final length becomes 8.
    const double take = std::min(clipLength, std::max(*length - start, 0.0));
    if (!(take > 0)) return std::optional<SingleClipSource>{};
    const double at = safeSeconds(only->startTime);
    // Copied packets start where the clip does: only a clip from the file's start at the
    // timeline's start gives a track that starts with the picture.
    if (at > 0.0005 || start > 0.0005) return std::optional<SingleClipSource>{};
    const double rest = std::max(videoDuration - at, 0.0);
    if (!(rest > 0)) return std::optional<SingleClipSource>{};
    return std::optional<SingleClipSource>{SingleClipSource{path, start, std::min(take, rest), at}};
}

TimelineAudio buildTimelineAudio(ExportSources& sources, const std::vector<std::vector<EditorClip>>& tracks,
                                 const std::optional<QString>& microphone,
                                 const std::optional<QString>& prepared, bool stretchCutClips) {
    TimelineAudio out;
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        const std::vector<EditorClip>& entry = tracks[i];
        if (entry.empty()) continue;
        // The number follows the position among all entries, including empty ones skipped above.
        // If entry 1 is empty, entry 2 still gets the start ID plus 1.
        const int id = i == 0 ? preview::audioTrackID : preview::additionalAudioTrackStartID + int(i - 1);
        composition::CompositionTrack& track = out.composition.addTrack(id, composition::TrackKind::audio);
        composition::AudioMixTrack volume;
        volume.trackId = track.trackId();
        // Clips go in by start time, so when one is scaled below, no later clip is on the track
        // yet.
        for (const EditorClip& clip : sortedByStart(entry)) {
            const auto* data = clip.clipData.get<timeline::AudioClipData>();
            if (!data || clip.clipData.type() != timeline::ClipType::audio) continue;
            const std::optional<ClipTiming> timing = clipTiming(clip);
            const QString path = audioSourceFor(clipPath(data->url), microphone, prepared);
            const std::optional<double> length = sources.audioLength(path);
            if (!timing || !length) {
                out.skippedClips << clipName(clip);
                continue;
            }
            const double wanted = timing->sourceLength();
            // A source start at or beyond the file's end makes this zero or negative, and the clip
            // is then reported as skipped.
            const double take = std::min(wanted, *length - timing->sourceStart);
            if (!(take > 0)) {
                out.skippedClips << clipName(clip);
                continue;
            }
            const MediaTime at = compositionTime(timing->start);
            const MediaTime len = compositionTime(take);
            if (!track.insertTimeRange(QUrl::fromLocalFile(path), {compositionTime(timing->sourceStart), len},
                                       at)) {
                out.skippedClips << clipName(clip);
                continue;
            }
            // The source stretch was inserted at its own length and is now fitted to the timeline.
            // Say a clip wants 10 source seconds in 5 timeline seconds but the file has only 8:
            // stretching gives 5 seconds, otherwise 5 * (8 / 10) = 4, which keeps the speed.
            if (!isNormalSpeed(timing->speed)) {
                const double target = stretchCutClips ? timing->duration : timing->duration * (take / wanted);
                track.scaleTimeRange({at, len}, compositionTime(target));
            }
            // The envelope spans the clip's full duration even when its sound ends early, so a
            // fade-out stays at the clip's end.
            addVolume(volume, clip, *data, timing->start, timing->duration);
            out.anyPlaced = true;
        }
        out.mix.tracks.push_back(std::move(volume));
    }
    return out;
}

// Any codec name beginning with pcm_ matches when the choice is not AAC, so the sample format may
// differ from the one a mix would be encoded in. Only the first audio stream counts.
bool isInChosenCodec(const platform::av::MediaInfo& file,
                     const platform::av::AudioEncoderSettings& encoding) {
    const platform::av::StreamInfo* a = file.firstAudio();
    if (!a || !a->audio) return false;
    const QString& codec = a->audio->codecName;
    return encoding.codec == platform::av::AudioCodec::aac ? codec == QLatin1String("aac")
                                                           : codec.startsWith(QLatin1String("pcm_"));
}

namespace {

// Whether the first audio stream of `path` can be copied as the export's sound track: in the
// chosen codec, in the mix's channels, and sounding from the file's start (a track copied from
// one that starts later would start later too, and players that ignore a track's start play
// it early).
bool copiesAsTrack(ExportSources& sources, const QString& path,
                   const platform::av::AudioEncoderSettings& encoding) {
    const ExportSources::Description& info = sources.describe(path);
    if (!info || !isInChosenCodec(*info, encoding)) return false;
    const platform::av::StreamInfo* a = info->firstAudio();
    if (!a || !a->audio || a->audio->channels != composition::AudioRenderFormat{}.channels) return false;
    // Half a millisecond, the same tolerance singleAudioClipSource allows for the clip's position.
    // A stream without a valid start time is taken to start with the file.
    return !a->startTime.isValid() || a->startTime <= MediaTime(1, 2000);
}

} // namespace

core::Expected<QString, ExportError> mixAudioTracks(const TimelineAudio& audio, const QString& folder,
                                                    double until,
                                                    const platform::av::AudioEncoderSettings& encoding,
                                                    const std::function<bool()>& cancelled) {
    const bool aac = encoding.codec == platform::av::AudioCodec::aac;
    const QString path = QDir(folder).filePath(QStringLiteral("mixed_audio_%1.%2")
                                                   .arg(QUuid::createUuid().toString(QUuid::WithoutBraces),
                                                        aac ? QStringLiteral("m4a") : QStringLiteral("caf")));
    QFile::remove(path);
    // The mix ends with the last sound or at `until`, whichever is earlier: 7 seconds of audio
    // under a 10 second picture gives a 7 second file.
    const MediaTime end = std::min(audio.composition.duration(), compositionTime(until));
    composition::AudioRenderer renderer(audio.composition, audio.mix);
    // The progress callback returns true to continue, the opposite of `cancelled`. An empty
    // `cancelled` never stops the render. A render that fails for whatever reason is handled
    // below, where the partial file is deleted.
    auto r = renderer.writeMix(path, {MediaTime::zero(), end},
                               aac ? platform::av::ContainerFormat::m4a : platform::av::ContainerFormat::caf,
                               encoding.codec, encoding.bitRate,
                               [&cancelled](double) { return !cancelled || !cancelled(); });
    if (!r) {
        QFile::remove(path);
        return core::unexpected(
            ExportError::exportFailed(QStringLiteral("Audio mix failed: ") + r.error().description()));
    }
    return path;
}

namespace {

// The single clip's packets copied as the sound track, when it is one that copies; a failed
// copy leaves nothing behind.
bool copiedSingleClip(const AudioJoinInputs& in, ExportSources& sources,
                      const std::optional<SingleClipSource>& single) {
    if (!single) return false;
    platform::av::AudioPlacement p{MediaTime::fromSecondsRounded(single->sourceStart, 600),
                                   MediaTime::fromSecondsRounded(single->length, 600),
                                   MediaTime::fromSecondsRounded(single->at, 600)};
    // Another codec than the chosen one, or one the container cannot hold (PCM in MP4), is
    // mixed instead.
    return copiesAsTrack(sources, single->path, in.audio) &&
           platform::av::muxVideoWithAudio(in.videoPath, single->path, in.outputPath, in.container, p);
}

// How the sound track is made once the single clip is not copied.
struct SoundPlan {
    enum class Way { pictureAlone, copySource, mix } way = Way::pictureAlone;
    TimelineAudio audio; // what `mix` mixes
};

// The source recording is considered only when the timeline has no audio tracks or audio clips. If
// it has some but none can be placed, the plan stays at pictureAlone and the recording's sound is
// not put in their place; the skipped names still reach the caller.
core::Expected<SoundPlan, ExportError> planSound(const AudioJoinInputs& in, ExportSources& sources,
                                                 const ExportContext& context) {
    SoundPlan plan;
    if (context.hasAudioTracks || !context.audioClips.empty()) {
        // The tracks of the timeline, or, without any, the audio clips lying on other tracks.
        const std::vector<std::vector<EditorClip>> entries =
            context.hasAudioTracks ? context.allAudioTracks
                                   : std::vector<std::vector<EditorClip>>{context.audioClips};
        // Cut clips are stretched as soon as there are two entries, and empty tracks count towards
        // that number.
        plan.audio =
            buildTimelineAudio(sources, entries, in.microphone, in.preparedMicrophone, entries.size() >= 2);
        if (plan.audio.anyPlaced) plan.way = SoundPlan::Way::mix;
        return plan;
    }
    // No audio track at all: the recording's own sound, as recorded, or encoded as chosen.
    if (!in.sourcePath) return plan;
    if (copiesAsTrack(sources, *in.sourcePath, in.audio)) {
        plan.way = SoundPlan::Way::copySource;
        return plan;
    }
    const std::optional<double> length = sources.audioLength(*in.sourcePath);
    if (!length)
        return core::unexpected(
            ExportError::exportFailed(QStringLiteral("No audio track in the audio source")));
    // The source is wrapped in one clip covering its whole length, so it goes through the same
    // building and mixing code as timeline clips. No microphone is passed, as this path is already
    // the file to read.
    EditorClip whole;
    whole.duration = *length;
    whole.clipData = timeline::ClipData::audio({.url = QUrl::fromLocalFile(*in.sourcePath)});
    plan.audio = buildTimelineAudio(sources, {{whole}}, {}, {}, false);
    if (!plan.audio.anyPlaced)
        return core::unexpected(ExportError::exportFailed(QStringLiteral("The audio source cannot be read")));
    plan.way = SoundPlan::Way::mix;
    return plan;
}

// The tracks mixed up to `until` seconds (or taken from the mix made ahead when it reaches as
// far) and joined with the picture.
core::Expected<void, ExportError> joinMix(const AudioJoinInputs& in, const TimelineAudio& audio,
                                          double until) {
    core::Expected<QString, ExportError> mixed =
        in.mixedAhead && in.mixedAhead->until >= until
            ? core::Expected<QString, ExportError>(in.mixedAhead->path)
            : mixAudioTracks(audio, in.tempFolder, until, in.audio);
    if (!mixed) return core::unexpected(mixed.error());
    auto r = mediaResult(platform::av::muxVideoWithAudio(in.videoPath, *mixed, in.outputPath, in.container));
    // Deleted whether or not the join worked, and this includes a mix made ahead. The path in
    // `mixedAhead` can therefore be used for one join only.
    QFile::remove(*mixed);
    return r;
}

const ExportContext& contextOf(const AudioJoinInputs& in) {
    // Static because the function returns a reference, which must stay valid after the call when
    // the inputs carry no context.
    static const ExportContext empty;
    return in.context ? *in.context : empty;
}

} // namespace

core::Expected<void, ExportError> muxVideoWithAudioTrack(const QString& videoPath, const QString& audioPath,
                                                         const QString& outputPath,
                                                         platform::av::ContainerFormat container) {
    return mediaResult(platform::av::muxVideoWithAudio(videoPath, audioPath, outputPath, container));
}

core::Expected<AudioJoinResult, ExportError> muxVideoWithTimelineAudio(const AudioJoinInputs& in,
                                                                       ExportSources& sources) {
    // Measured from the rendered file itself; this length limits both the copied clip and the mix.
    const std::optional<double> v = sources.videoLength(in.videoPath);
    if (!v) return core::unexpected(ExportError::exportFailed(QStringLiteral("No video track in temp file")));
    const ExportContext& context = contextOf(in);
    AudioJoinResult result;

    auto single = singleAudioClipSource(sources, context, *v, in.microphone, in.preparedMicrophone);
    if (!single) return core::unexpected(single.error());
    if (copiedSingleClip(in, sources, *single)) {
        result.hasAudio = true;
        return result;
    }
    auto plan = planSound(in, sources, context);
    if (!plan) return core::unexpected(plan.error());
    result.skippedClips = plan->audio.skippedClips;
    switch (plan->way) {
    case SoundPlan::Way::pictureAlone:
        // Returns from inside the switch so that `hasAudio` stays false; the other two ways break
        // out and reach the line that sets it.
        if (auto r = mediaResult(platform::av::remuxFile(in.videoPath, in.outputPath, in.container)); !r)
            return core::unexpected(r.error());
        return result;
    case SoundPlan::Way::copySource:
        if (auto r = muxVideoWithAudioTrack(in.videoPath, *in.sourcePath, in.outputPath, in.container); !r)
            return core::unexpected(r.error());
        break;
    case SoundPlan::Way::mix:
        if (auto r = joinMix(in, plan->audio, *v); !r) return core::unexpected(r.error());
        break;
    }
    result.hasAudio = true;
    return result;
}

std::optional<MixedAhead> mixTimelineAudioAhead(const AudioJoinInputs& in, ExportSources& sources,
                                                double until, const std::function<bool()>& cancelled) {
    const ExportContext& context = contextOf(in);
    auto single = singleAudioClipSource(sources, context, until, in.microphone, in.preparedMicrophone);
    // Uses the same copy test as the join, with `until` standing in for the picture's length. If
    // that copy later fails while joining, no mix is waiting and joinMix renders one then.
    if (!single || (*single && copiesAsTrack(sources, (*single)->path, in.audio))) return std::nullopt;
    auto plan = planSound(in, sources, context);
    // A planning error is not passed on here: the join calls planSound again with its own inputs
    // and reports what it finds.
    if (!plan || plan->way != SoundPlan::Way::mix) return std::nullopt;
    auto mixed = mixAudioTracks(plan->audio, in.tempFolder, until, in.audio, cancelled);
    if (!mixed) return std::nullopt;
    return MixedAhead{*mixed, until};
}

} // namespace zavoro::exporting
