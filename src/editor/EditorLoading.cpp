// Opening a project: its settings into the editor state, its stored timeline (or a first
// one made from the recorded files), and the preview.

#include "editor/EditorViewModel.h"

#include "editor/EditorZoomRegeneration.h"

#include "core/Log.h"
#include "editing/ClipPictures.h"
#include "platform/av/MediaSource.h"
#include "project/ProjectLook.h"
#include "services/AnalyticsService.h"
#include "services/AppSettingsStore.h"
#include "services/ToastManager.h"

#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <utility>

namespace zavoro::editor {

using timeline::ClipData;
using timeline::EditorClip;
using timeline::EditorTrack;
using timeline::TrackType;

namespace {

// A regular file that holds at least one audio stream.
bool hasSound(const QString& path) {
    if (!QFileInfo(path).isFile()) return false;
    const auto info = platform::av::probeMedia(path);
    return info && info->firstAudio() != nullptr;
}

// The length of a regular file's sound; none without an audio stream.
std::optional<double> soundLength(const QString& path) {
    if (!QFileInfo(path).isFile()) return std::nullopt;
    const auto info = platform::av::probeMedia(path);
    if (!info || !info->firstAudio() || !info->duration.isValid()) return std::nullopt;
    return info->duration.seconds();
}

// Why the recording's video cannot load because its file is not there; none when it is.
// Only the file's own name is told, never the folders it lies in.
std::optional<QString> missingMainVideo(const project::Project& p) {
    const std::optional<QString>& stored = p.mainVideoPath();
    if (!stored || stored->isEmpty()) return QStringLiteral("The recording has no video file");
    const auto location = p.mainVideoURL();
    if (location && QFileInfo::exists(*location)) return std::nullopt;
    return QStringLiteral("The recording's video file is missing: ") + QFileInfo(*stored).fileName();
}

// Points the clips at the project's own files where its folder lies now (a moved or copied
// project keeps the paths of its earlier place in its stored timeline).
void followMovedFolder(timeline::EditorTimeline& doc, const project::Project& p) {
    for (EditorTrack& track : doc.tracks)
        for (EditorClip& clip : track.clips) {
            const QUrl* url = nullptr;
            if (const auto* video = std::as_const(clip.clipData).get<timeline::VideoClipData>())
                url = &video->url;
            else if (const auto* audio = std::as_const(clip.clipData).get<timeline::AudioClipData>())
                url = &audio->url;
            if (!url || !url->isLocalFile()) continue;
            auto now = p.ownFileMovedWithFolder(url->toLocalFile());
            if (!now) continue;
            if (auto* video = clip.clipData.get<timeline::VideoClipData>())
                video->url = QUrl::fromLocalFile(*now);
            else if (auto* audio = clip.clipData.get<timeline::AudioClipData>())
                audio->url = QUrl::fromLocalFile(*now);
        }
}

QString leftOutMessage(int clips) {
    return clips == 1
               ? QStringLiteral("1 clip with an impossible start or length was left out of the timeline")
               : QStringLiteral("%1 clips with an impossible start or length were left out of the "
                                "timeline")
                     .arg(clips);
}

EditorTrack emptyTrack(TrackType type) {
    EditorTrack track;
    track.type = type;
    return track;
}

} // namespace

void EditorViewModel::loadProject(const project::ProjectPtr& opened, project::ProjectRepository* store) {
    if (services_.analytics) services_.analytics->projectOpened();
    isLoadingProject.set(true);
    placeholderClipIds_.clear();
    storedFormOutdated_ = false;
    videoLoadError.set(std::nullopt);
    project.set(opened);
    repository.set(store);
    if (!opened) {
        isLoadingProject.set(false);
        return;
    }
    // The library reads only what its cards show; the editor works on the whole project.
    if (auto whole = opened->readWhole(); !whole) {
        core::logLine(QStringLiteral("[Editor] The project could not be read in full: ") + whole.error());
        toast(QStringLiteral("“%1” could not be read in full (%2): changes to it are not saved")
                  .arg(opened->name(), whole.error()),
              int(services::ToastManager::ToastStyle::error));
    }
    const project::Project& p = *opened;
    stabilizationEnabled.set(p.stabilizationEnabled());
    denoiseEnabled.set(p.denoiseEnabled());
    autoEnhanceEnabled.set(p.autoEnhanceEnabled());
    lensCorrectionEnabled.set(p.lensCorrectionEnabled());
    sharpenEnabled.set(p.sharpenEnabled());
    stabilizationStrength.set(p.stabilizationStrength());
    denoiseStrength.set(p.denoiseStrength());
    autoEnhanceStrength.set(p.autoEnhanceStrength());
    lensCorrectionStrength.set(p.lensCorrectionStrength());
    sharpenStrength.set(p.sharpenStrength());
    audioCleanupEnabled.set(p.audioCleanupEnabled());
    audioEchoReduction.set(p.audioEchoReduction());
    audioNoiseReduction.set(p.audioNoiseReduction());
    audioChannelMode.set(
        media::audioChannelModeFromRaw(p.audioChannelMode()).value_or(media::AudioChannelMode::source));

    std::optional<core::PreviewResolution> resolution;
    if (!p.previewResolutionRaw().isEmpty())
        resolution = core::fromRaw<core::PreviewResolution>(p.previewResolutionRaw().toStdString());
    if (!resolution && services_.settings)
        resolution =
            core::fromRaw<core::PreviewResolution>(services_.settings->previewResolution().toStdString());
    previewResolution.set(resolution.value_or(core::PreviewResolution::p480));

    opened->deleteProxyFiles();
    if (auto url = p.mainVideoURL()) mainVideoURL.set(std::move(url));
    if (auto url = p.cameraVideoURL()) cameraVideoURL.set(std::move(url));
    if (auto missing = missingMainVideo(p)) {
        core::logLine(QStringLiteral("[Editor] ") + *missing);
        videoLoadError.set(std::move(missing));
    }

    transformSettings.set(transformSettingsFromProject(p, project::CameraFallbacks{}));
    showCameraOverlay.set(p.cameraOverlayEnabled());
    cameraAudioEnabled.set(p.cameraAudioEnabled());
    buildTracksFromProject();
    loadBackgroundSettings();
    cropSettings.set(cropSettingsFromProject(p));

    std::optional<AspectRatio> aspect = aspectRatioFromRaw(p.outputAspectRatio().toStdString());
    if (!aspect && p.recordingKind() != core::RecordingType::cameraOnly)
        aspect = aspectRatioFromRaw(p.videoAspectRatio().toStdString());
    if (aspect) outputAspectRatio.set(*aspect);
    if (p.outputAspectRatio().isEmpty()) opened->setOutputAspectRatio(qtext(rawValue(outputAspectRatio())));

    // Without the main video nothing gives the first clips their length: the microphone
    // recording's clip takes the recording's own.
    if (videoLoadError())
        if (const auto microphone = p.microphoneAudioURL())
            if (const auto seconds = soundLength(*microphone)) updateAudioClipDuration(*seconds);

    loadCursorRecording();
    zoomRegeneration_->loadMagicZoomSegments();
    updateTimelineDuration();
    isLoadingProject.set(false);
    // Opening changes nothing on disk: the project as opened is what the folder holds.
    rememberStoredDocuments();
    if (mainVideoURL()) rebuildComposition(true);
}

namespace {

// The sound the audio track plays: the microphone recording, else the recording's own sound.
std::optional<QString> preferredAudioURL(const project::ProjectPtr& p,
                                         const std::optional<QString>& mainVideo) {
    if (p)
        if (auto mic = p->microphoneAudioURL(); mic && hasSound(*mic)) return mic;
    if (mainVideo && hasSound(*mainVideo)) return mainVideo;
    return std::nullopt;
}

// An audio track with one clip of `url` (none without one); a clip made as a placeholder is
// noted in `placeholders`, to be stretched to the recording's length once it is known.
EditorTrack makeAudioTrack(const std::optional<QString>& url, double length, std::set<QUuid>* placeholders) {
    EditorTrack track = emptyTrack(TrackType::audio);
    if (!url) return track;
    EditorClip clip;
    clip.name = "Audio";
    clip.duration = std::max(length, 1.0);
    clip.sourceDuration = clip.duration;
    clip.color = timeline::trackColor(TrackType::audio);
    timeline::AudioClipData audio;
    audio.url = QUrl::fromLocalFile(*url);
    clip.clipData = ClipData::audio(std::move(audio));
    if (placeholders) placeholders->insert(clip.id);
    track.clips.push_back(std::move(clip));
    return track;
}

// How long a new audio clip lasts: as long as the video clips, or the recording when longer.
double defaultAudioClipLength(const timeline::EditorTimeline& doc, double d) {
    double m = 0.0;
    for (const auto& track : doc.tracks)
        if (track.type == TrackType::video)
            for (const auto& clip : track.clips)
                m = std::max(m, clip.startTime + clip.duration);
    if (m >= 1.0) return d >= m ? d : m;
    return std::max(d, 1.0);
}

// An audio track playing the project's sound, when the timeline has none with clips.
void ensureAudioTrack(EditorViewModel& editor, const project::ProjectPtr& p) {
    const auto url = preferredAudioURL(p, editor.mainVideoURL());
    if (!url) return;
    timeline::EditorTimeline doc = editor.timeline();
    auto& tracks = doc.tracks;
    const auto firstAudio = std::find_if(tracks.begin(), tracks.end(),
                                         [](const EditorTrack& t) { return t.type == TrackType::audio; });
    const double length = defaultAudioClipLength(doc, editor.duration());
    if (firstAudio != tracks.end()) {
        if (!firstAudio->clips.empty()) return;
        *firstAudio = makeAudioTrack(url, length, nullptr);
    } else {
        const auto lastVideo = std::find_if(tracks.rbegin(), tracks.rend(),
                                            [](const EditorTrack& t) { return t.type == TrackType::video; });
        tracks.insert(lastVideo == tracks.rend() ? tracks.end() : lastVideo.base(),
                      makeAudioTrack(url, length, nullptr));
    }
    editor.timeline.set(std::move(doc));
}

} // namespace

void EditorViewModel::buildTracksFromProject() {
    const auto mainClipTrack = [this] {
        EditorTrack track = emptyTrack(TrackType::video);
        if (mainVideoURL()) {
            EditorClip clip;
            clip.name = project() ? project()->name().toStdString() : std::string("Main Video");
            clip.duration = 1.0;
            clip.sourceDuration = 1.0;
            clip.clipData = ClipData::video(QUrl::fromLocalFile(*mainVideoURL()));
            placeholderClipIds_.insert(clip.id);
            track.clips.push_back(std::move(clip));
        }
        return track;
    };

    timeline::EditorTimeline doc = timeline();
    doc.zoom = timelineZoom();
    if (project() && project()->timelineData()) {
        if (auto decoded = timeline::EditorTimeline::decode(*project()->timelineData())) {
            doc = std::move(*decoded);
            if (const int leftOut = timeline::leaveOutImpossibleClips(doc); leftOut > 0) {
                core::logLine(QStringLiteral("[Editor] ") + leftOutMessage(leftOut));
                toast(leftOutMessage(leftOut), int(services::ToastManager::ToastStyle::warning));
            }
            followMovedFolder(doc, *project());
            // Older versions left every piece cut from a clip with the levels of the whole clip;
            // the document is stored again without them with the first save.
            storedFormOutdated_ = editing::fitLevelsToClips(doc);
            const bool hasVideo = std::any_of(doc.tracks.begin(), doc.tracks.end(), [](const EditorTrack& t) {
                return t.type == TrackType::video;
            });
            if (!hasVideo) doc.tracks.insert(doc.tracks.begin(), mainClipTrack());
            timeline.set(std::move(doc));
            ensureAudioTrack(*this, project());
            return;
        }
    }
    doc.tracks = {mainClipTrack(),
                  makeAudioTrack(preferredAudioURL(project(), mainVideoURL()), 1.0, &placeholderClipIds_)};
    timeline.set(std::move(doc));
}

void EditorViewModel::updateMainVideoClipDuration(double seconds) {
    stretchPlaceholders(TrackType::video, seconds);
}

void EditorViewModel::updateAudioClipDuration(double seconds) {
    stretchPlaceholders(TrackType::audio, seconds);
}

// Only the clips this load made as 1-second placeholders take the recording's length, and
// only once: a clip saved at 1.0 s stays as the user left it.
void EditorViewModel::stretchPlaceholders(TrackType kind, double seconds) {
    if (!(seconds > 0.0)) return;
    timeline::EditorTimeline doc = timeline();
    const auto track = std::find_if(doc.tracks.begin(), doc.tracks.end(),
                                    [kind](const EditorTrack& t) { return t.type == kind; });
    if (track == doc.tracks.end()) return;
    bool changed = false;
    for (auto& clip : track->clips) {
        if (!placeholderClipIds_.erase(clip.id)) continue;
        clip.duration = seconds;
        clip.sourceDuration = seconds;
        changed = true;
    }
    timeline.set(std::move(doc));
    if (changed) rebuildComposition(false);
}

} // namespace zavoro::editor
