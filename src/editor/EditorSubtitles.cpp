// Subtitles from speech: the recording to listen to, transcription into a new subtitle
// track, and the translated subtitles of the speech services as another track.

#include "editor/EditorSubtitles.h"

#include "editor/EditorPartHost.h"

#include "editor/SubtitleSpeech.h"
#include "platform/av/MediaSource.h"
#include "services/AnalyticsService.h"
#include "services/ToastManager.h"
#include "timeline/SrtText.h"
#include "timeline/TextClipData.h"

#include <QFileInfo>
#include <QPointer>

#include <algorithm>

namespace zavoro::editor {

using timeline::EditorClip;
using timeline::EditorTrack;
using timeline::TrackType;

namespace {

// Both kinds of run set this text as their error when no source is usable, before any running flag
// is raised.
const QString noAudioText =
    QStringLiteral("No audio available. Enable system audio or microphone during recording.");

// The path must name an existing file, not a folder, and the probe must find an audio stream in
// it, so a silent movie is refused. The file check comes first and spares the probe for missing
// paths.
bool usable(const std::optional<QString>& path) {
    if (!path || !QFileInfo(*path).isFile()) return false;
    const auto info = platform::av::probeMedia(*path);
    return info && info->firstAudio();
}

// Recording time → timeline time through the first video track's clips; none when the
// edit no longer plays that moment. Without clips to map through, times stay as they are.
struct RecordingClock {
    // Copies the clips, so a clock maps with the edit as it stood when it was built. The search
    // stops at the first video track even if that track is empty; times then pass through
    // unchanged, and later video tracks are not consulted.
    explicit RecordingClock(const timeline::EditorTimeline& doc) {
        for (const auto& track : doc.tracks)
            if (track.type == TrackType::video) {
                clips = track.clips;
                break;
            }
    }
    std::optional<std::pair<double, double>> map(double start, double end) const {
        if (clips.empty()) return std::pair{start, end};
        for (const auto& clip : clips) {
            // The floor keeps the divisions below away from zero.
            const double speed = std::max(clip.playbackSpeed, 0.01);
            const double a = clip.sourceStartTime;
            // The recording span this clip plays. A clip at 10 s with source start 4, duration 3
            // and speed 2 covers 4 to 10, so a sentence from 6 to 12 maps to 11 and, cut at the
            // clip's end, 13.
            const double b = a + clip.duration * speed;
            // The start alone decides: a sentence that begins in a cut part is dropped even if its
            // end still plays. The span is half-open, so a start exactly on a cut belongs to the
            // clip that follows.
            if (start < a || start >= b) continue;
            const double t0 = clip.startTime + (start - a) / speed;
            const double t1 = clip.startTime + (std::min(end, b) - a) / speed;
            return std::pair{t0, t1};
        }
        return std::nullopt;
    }
    std::vector<EditorClip> clips;
};

struct TimedText {
    double start;
    double end;
    QString text;
    std::vector<speech::TranscriptionWord> words; // times of the recording
    // The sentence's start in recording time, which layOut subtracts from the word times; it
    // matters only when there are words.
    double sourceStart = 0.0;
};

// Sorted by start; no two clips overlap: a clip stops 0.05 s before the next one starts,
// one that starts early waits for the previous end, and every clip lasts at least 0.1 s.
std::vector<EditorClip> layOut(std::vector<TimedText> cues) {
    // Stable, so cues with the same start keep the order they came in.
    std::stable_sort(cues.begin(), cues.end(),
                     [](const TimedText& a, const TimedText& b) { return a.start < b.start; });
    std::vector<EditorClip> clips;
    double previousEnd = 0.0;
    for (std::size_t i = 0; i < cues.size(); ++i) {
        const TimedText& cue = cues[i];
        const double start = std::max(cue.start, previousEnd);
        // A cue pushed later by its predecessor keeps its full length, as the end moves with the
        // start.
        double end = start + (cue.end - cue.start);
        // Looks for a strictly later start. Taking the plain next cue would let one with the same
        // start cut this one down to the minimum length.
        const auto next = std::find_if(cues.begin() + static_cast<std::ptrdiff_t>(i) + 1, cues.end(),
                                       [&](const TimedText& c) { return c.start > cue.start; });
        // Cues of 0–3 and 2–4 become 0–1.95 and 2–4. A cue that ends exactly where the next begins
        // is left alone.
        if (next != cues.end() && end > next->start) end = next->start - 0.05;
        // The minimum may run past the next start, which previousEnd then corrects: with starts
        // 1.00 and 1.05, a long first cue shrinks to 1.00–1.10 and the second begins at 1.10.
        const double length = std::max(end - start, 0.1);
        previousEnd = start + length;

        EditorClip clip;
        const std::string text = cue.text.toStdString();
        clip.name = text;
        clip.startTime = start;
        clip.duration = length;
        clip.color = timeline::TextClipData::cyan;
        timeline::SubtitleClipData data;
        data.text = text;
        // Translated cues bring no word times, so their words are derived from the text alone.
        if (cue.words.empty()) {
            data.words = timeline::SubtitleClipData::wordsFromText(text);
        } else {
            // Word times become offsets from the sentence's start: a word at 12.4 in a sentence
            // from 12.0 is stored as 0.4.
            for (const auto& w : cue.words)
                data.words.push_back(
                    {w.text.toStdString(), w.startTime - cue.sourceStart, w.endTime - cue.sourceStart});
        }
        clip.clipData = timeline::ClipData::subtitle(std::move(data));
        clips.push_back(std::move(clip));
    }
    return clips;
}

} // namespace

// Keeps the order the reader delivers and does no sorting itself. An empty result is what
// finishTranslation reports as a failed translation.
std::vector<SubtitleFileEntry> parseSubtitleEntries(const QString& text) {
    std::vector<SubtitleFileEntry> entries;
    for (auto& cue : timeline::srt::read(text).cues)
        entries.push_back({cue.startTime, cue.endTime, std::move(cue.text)});
    return entries;
}

// Tries the microphone recording, then the main video, then the camera video, and takes the first
// with sound. Only the microphone file is used as it is; the two movies are marked for extraction.
std::optional<SubtitleAudioSource> EditorSubtitles::resolveSubtitleAudioSource() const {
    if (state_.document().project())
        if (auto mic = state_.document().project()->microphoneAudioURL(); usable(mic))
            return SubtitleAudioSource{*mic, false};
    if (usable(state_.document().mainVideoURL()))
        return SubtitleAudioSource{*state_.document().mainVideoURL(), true};
    if (usable(state_.document().cameraVideoURL()))
        return SubtitleAudioSource{*state_.document().cameraVideoURL(), true};
    return std::nullopt;
}

// Does nothing while a transcription runs or without a speech service. Translation has its own
// flag, so the two do not block each other.
void EditorSubtitles::generateSubtitles() {
    if (isTranscribing() || !state_.services().speech) return;
    const auto source = resolveSubtitleAudioSource();
    if (!source) {
        transcriptionError.set(noAudioText);
        return;
    }
    isTranscribing.set(true);
    transcriptionProgress.set(0.0);
    transcriptionError.set(std::nullopt);
    if (state_.services().analytics) state_.services().analytics->transcriptionStarted();
    // The callbacks may come after this object is gone; the pointer is null by then and they do
    // nothing.
    QPointer<EditorSubtitles> weak(this);
    state_.services().speech->transcribe(
        source->file, source->extractFirst,
        [weak](double fraction) {
            if (weak) weak->transcriptionProgress.set(fraction);
        },
        [weak](TranscriptResult result) {
            if (weak) weak->finishTranscription(std::move(result));
        });
}

void EditorSubtitles::finishTranscription(TranscriptResult result) {
    if (!result) {
        transcriptionError.set(result.error());
        if (state_.services().analytics) state_.services().analytics->transcriptionFailed();
        isTranscribing.set(false);
        transcriptionProgress.set(0.0);
        return;
    }
    transcriptionProgress.set(0.9);
    // Built when the result arrives, not when the run starts, so sentences follow cuts made in the
    // meantime.
    const RecordingClock clock(state_.document().timeline());
    std::vector<TimedText> cues;
    for (const auto& segment : *result)
        if (const auto at = clock.map(segment.startTime, segment.endTime))
            cues.push_back({at->first, at->second, segment.text, segment.words, segment.startTime});
    addSubtitleTrack(layOut(std::move(cues)));
    transcriptionProgress.set(1.0);
    // Counts all segments returned, including those the clock left out of the track.
    if (state_.services().analytics)
        state_.services().analytics->transcriptionCompleted(static_cast<qint64>(result->size()));
    state_.saveProjectInBackground();
    // The running flag stays up for that last second, so a new request in that time is ignored.
    finishAfterAMoment(isTranscribing, transcriptionProgress);
}

void EditorSubtitles::translateSubtitles(speech::SubtitleLanguage language) {
    if (isTranslatingSubtitles() || !state_.services().speech) return;
    const auto source = resolveSubtitleAudioSource();
    if (!source) {
        subtitleTranslationError.set(noAudioText);
        return;
    }
    isTranslatingSubtitles.set(true);
    subtitleTranslationProgress.set(0.0);
    subtitleTranslationError.set(std::nullopt);
    QPointer<EditorSubtitles> weak(this);
    state_.services().speech->translate(
        source->file, language,
        [weak](double fraction) {
            if (weak) weak->subtitleTranslationProgress.set(fraction);
        },
        [weak](TranslationTextResult result) {
            if (weak) weak->finishTranslation(std::move(result));
        });
}

// Fails on an error from the service and also on a text that yields no cues; both leave the
// timeline untouched and reset the run at once.
void EditorSubtitles::finishTranslation(TranslationTextResult result) {
    std::vector<SubtitleFileEntry> entries;
    if (result) entries = parseSubtitleEntries(*result);
    if (!result || entries.empty()) {
        subtitleTranslationError.set(
            result ? QStringLiteral("Translation failed: No valid subtitle entries found in translation")
                   : result.error());
        isTranslatingSubtitles.set(false);
        subtitleTranslationProgress.set(0.0);
        return;
    }
    subtitleTranslationProgress.set(0.9);
    const RecordingClock clock(state_.document().timeline());
    std::vector<TimedText> cues;
    for (const auto& entry : entries)
        if (const auto at = clock.map(entry.startTime, entry.endTime))
            cues.push_back({at->first, at->second, entry.text, {}});
    addSubtitleTrack(layOut(std::move(cues)));
    state_.saveProjectInBackground();
    state_.toast(QStringLiteral("Subtitles translated successfully"),
                 static_cast<int>(services::ToastManager::ToastStyle::success));
    subtitleTranslationProgress.set(1.0);
    finishAfterAMoment(isTranslatingSubtitles, subtitleTranslationProgress);
}

// Adds the whole track as one undo step: the snapshot is taken before the track goes in. An empty
// list still adds a track, with no clip selected.
void EditorSubtitles::addSubtitleTrack(std::vector<EditorClip> clips) {
    state_.pushUndoState();
    EditorTrack track;
    track.type = TrackType::subtitle;
    track.clips = std::move(clips);
    // Both ids are read now because the track is moved into the document below.
    const QUuid trackId = track.id;
    const std::optional<QUuid> first =
        track.clips.empty() ? std::nullopt : std::optional(track.clips.front().id);
    state_.document().timeline.modify(
        [&](timeline::EditorTimeline& doc) { doc.tracks.push_back(std::move(track)); });
    state_.document().selectedTrackId.set(trackId);
    state_.setSelectedClipId(first);
    state_.updateTimelineDuration();
    state_.rebuildComposition();
}

// The finished state shows for a second before the panel returns to idle.
void EditorSubtitles::finishAfterAMoment(Property<bool>& running, Property<double>& progress) {
    QPointer<EditorSubtitles> weak(this);
    // The references point at members of this object, so the check on weak must come before they
    // are touched.
    state_.scheduler().schedule(1.0, [weak, &running, &progress] {
        if (!weak) return;
        running.set(false);
        progress.set(0.0);
    });
}

} // namespace zavoro::editor
