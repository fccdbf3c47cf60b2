/*
 * Runs the camera-only recording and holds the choices its window offers. The manager keeps the
 * framing, blur, duration and error, and emits a specific signal followed by changed() when one of
 * them changes. The coordinator reads the framing and the settings, puts a new project in the
 * store, starts the camera recorder on the project's main video and then, if wanted, the
 * microphone. Once the project is in the store, a failed step goes through fail(), which discards
 * it again. A stopped recording goes through completeRecordedProject, whose answer reaches
 * finish().
 */
#include "recording/SelfieRecordingCoordinator.h"

#include "recording/RecordedMedia.h"
#include "recording/RecordingRules.h"

#include "core/Log.h"
#include "core/UserDefaults.h"
#include "media/ImportedProject.h"
#include "media/ThumbnailService.h"
#include "services/AppSettingsStore.h"

#include <QDir>

namespace zavoro::recording {

namespace rules = recording_rules;

namespace {

// Points at string literals, which live as long as the program, so it can be returned by value.
struct Framing {
    const char* shape;
    const char* aspect;
};

Framing framing(core::CameraAspectRatio a) {
    switch (a) {
    case core::CameraAspectRatio::circle:
        return {"circle", "1:1"};
    case core::CameraAspectRatio::fullscreen:
        return {"fullscreen", "16:9"};
    case core::CameraAspectRatio::square:
        return {"square", "1:1"};
    case core::CameraAspectRatio::mobile:
        return {"mobile", "9:16"};
    case core::CameraAspectRatio::fourByThree:
        break;
    }
    return {"4x3", "4:3"};
}

} // namespace

SelfieRecordingManager::SelfieRecordingManager(QObject* parent) : QObject(parent) {}

// A missing or unrecognised stored ratio gives square, and a missing blur setting gives off. The
// fields are set directly, so no signal is emitted.
SelfieRecordingManager::SelfieRecordingManager(core::UserDefaults& defaults, QObject* parent)
    : QObject(parent), defaults_(&defaults) {
    const auto stored = defaults.stringValue(aspectRatioKey);
    aspect_ = stored
                  ? core::fromRaw<core::CameraAspectRatio>(*stored).value_or(core::CameraAspectRatio::square)
                  : core::CameraAspectRatio::square;
    blurred_ = defaults.boolValue(blurBackgroundKey).value_or(false);
}

// The field is written before the signals, so a slot that reads it back gets the new value. An
// unchanged value emits nothing, which keeps slots that set it again from looping.
void SelfieRecordingManager::assign(bool& field, bool v, void (SelfieRecordingManager::*signal)()) {
    if (field == v) return;
    field = v;
    emit(this->*signal)();
    emit changed();
}

// Changes the ratio for this object only; setAspectRatio also stores it for the next launch.
void SelfieRecordingManager::setSelectedAspectRatio(core::CameraAspectRatio a) {
    if (a == aspect_) return;
    aspect_ = a;
    emit selectedAspectRatioChanged();
    emit changed();
}

void SelfieRecordingManager::setAspectRatio(core::CameraAspectRatio a) {
    setSelectedAspectRatio(a);
    // Stored even when the ratio is unchanged, so the defaults hold it after the first explicit
    // choice.
    if (defaults_) defaults_->setString(aspectRatioKey, std::string(toRaw(a)));
}

void SelfieRecordingManager::setRecordingDuration(double d) {
    if (d == duration_) return;
    duration_ = d;
    emit recordingDurationChanged();
    emit changed();
}

// Needs no check for an unchanged value, since a toggle always changes it. The new value is stored
// before the signals go out.
void SelfieRecordingManager::toggleBlurredBackground() {
    blurred_ = !blurred_;
    if (defaults_) defaults_->setBool(blurBackgroundKey, blurred_);
    emit isBlurredBackgroundChanged();
    emit changed();
}

void SelfieRecordingManager::setRecordingError(std::optional<QString> e) {
    if (e == error_) return;
    error_ = std::move(e);
    emit recordingErrorChanged();
    emit changed();
}

// The manager is held by reference and must outlive the coordinator.
SelfieRecordingCoordinator::SelfieRecordingCoordinator(DependencyContainer container,
                                                       SelfieRecordingManager& manager, QObject* parent)
    : SimpleRecordingCoordinator(container, parent), manager_(manager) {}

// Failures before the project exists only set the state, as there is nothing to discard yet. The
// order after that matters: the project is marked and stored, its folder is made, the camera
// starts, then the microphone.
void SelfieRecordingCoordinator::startRecording() {
    if (!canStart()) return;
    if (!repository_) {
        setState(SimpleRecordingState::failed(QStringLiteral("Repository not configured")));
        return;
    }
    setState(SimpleRecordingState::of(SimpleRecordingState::Kind::preparing));
    const std::optional<QString> cameraId = deps_.devices ? deps_.devices->selectedCameraId() : std::nullopt;
    // Both recorders must be present even if the microphone is off. Past this check a camera id
    // exists, which also means deps_.devices is not null, so it is used below without a test.
    if (!cameraId || !deps_.cameraRecorder || !deps_.microphoneRecorder) {
        setState(SimpleRecordingState::failed(QStringLiteral("No camera selected")));
        return;
    }
    services::AppSettingsStore& settings = *deps_.settings;
    const auto resolution =
        rules::cameraResolution(settings.cameraResolution(), core::CameraResolution::fullHD);
    const QSize size = rules::nominalSize(resolution);
    const auto kind = rules::videoFileKind(settings.recordingFormat());
    const bool lpcm = rules::isLinearPCM(settings.audioCodec());
    const int cameraRate = deps_.devices->maxSupportedFrameRate(*cameraId).value_or(30);
    // The camera's limit wins over the setting: a 30 fps camera with 60 chosen records at 30. A
    // camera that reports no limit is taken as 30.
    const int fps = std::min<int>(cameraRate, int(settings.frameRate()));

    auto project = project::Project::make(media::defaultProjectName(), 0, QStringLiteral("Camera Recording"),
                                          size.width(), size.height(), fps, false,
                                          QString::fromUtf8(toRaw(core::ZoomMode::magic).data()));
    const Framing f = framing(manager_.selectedAspectRatio());
    project->setCameraPosition(5);
    project->setCameraScale(1.0);
    project->setCameraShape(QString::fromLatin1(f.shape));
    project->setVideoAspectRatio(QString::fromLatin1(f.aspect));
    // False here whatever the setting, because the camera's file is the recording and the mirror
    // is written into it.
    project->setCameraFlipHorizontal(rules::cameraMirroring(settings.cameraMirror(), true).whenDrawn);
    project->setRecordingKind(core::RecordingType::cameraOnly);
    project->setCameraOverlayEnabled(false);
    // The camera's picture is the main video here, so the project has no separate camera file.
    project->setCameraVideoPath(std::nullopt);
    // Set before the project enters the store, so whoever reads the new entry finds it already
    // marked. discardProject or completeRecordedProject clears it.
    recorded_media::setBeingRecorded(project->id(), true);
    repository_->addProject(project);
    if (auto made = project->createProjectFolder(); !made) return fail(made.error(), project);

    const QDir folder(project->folder());
    const QString mainName = QStringLiteral("main.") + kind.extension;
    const CameraStartSettings c =
        cameraStartSettings(settings, {.outputURL = folder.filePath(mainName),
                                       .cameraID = cameraId,
                                       .fileType = kind.container,
                                       .fps = fps,
                                       .codec = rules::videoCodec(settings.recordingCodec()),
                                       .resolution = resolution,
                                       .fileIsTheRecording = true,
                                       .origin = recordingClockNow(),
                                       .onWriteFailure = stopOnWriteFailure(project)});
    // The main video's name is set only after the recorder has started, so a failed start never
    // leaves a name for it in the project.
    if (auto error = deps_.cameraRecorder->startRecording(c)) return fail(error->message, project);
    project->setMainVideoPath(mainName);

    const auto micId = deps_.devices->selectedMicrophoneId();
    // Needs both the setting and a chosen microphone; with either missing, the recording goes on
    // without sound from it.
    if (settings.micEnabled() && micId) {
        MicrophoneStartSettings m;
        const QString name = rules::microphoneFileName(lpcm);
        m.outputURL = folder.filePath(name);
        m.microphoneID = micId;
        m.bitrate = settings.audioBitrate();
        m.lpcm = lpcm;
        m.gainDecibels = settings.micBoost();
        // The same origin as the camera, so both files are timed from one clock reading.
        m.origin = c.origin;
        m.onWriteFailure = c.onWriteFailure;
        // A microphone that fails to start is logged and the camera recording goes on. Its path
        // stays unset, so the project names no file for it.
        if (auto error = deps_.microphoneRecorder->startRecording(m))
            core::logLine(QStringLiteral("Microphone recording failed to start: ") + error->message);
        else
            project->setMicrophoneAudioPath(name);
    }
    began(project, *c.origin);
}

// The failed state is set before the project is discarded, so listeners hear of the failure while
// the store still holds the entry.
void SelfieRecordingCoordinator::fail(const QString& message, const project::ProjectPtr& project) {
    core::logLine(QStringLiteral("Failed to start recording: ") + message);
    setState(SimpleRecordingState::failed(message));
    discardProject(repository_, project);
}

// Lists the microphone recorder even when this recording did not start it.
std::vector<SimpleRecordingCoordinator::Recorder> SelfieRecordingCoordinator::recorders() {
    return {recorder(deps_.cameraRecorder), recorder(deps_.microphoneRecorder)};
}

// The stop result is not used: whether the recording is kept as complete depends on the check of
// its main file. The file check and thumbnail finish later, so the callback tests that the
// coordinator still exists.
void SelfieRecordingCoordinator::complete(const project::ProjectPtr& project, double duration,
                                          const RecorderStopResult&) {
    QPointer<SelfieRecordingCoordinator> self(this);
    completeRecordedProject(project, duration, deps_.thumbnails, this, [self](bool mainUsable) {
        if (self) self->finish(mainUsable);
    });
}

} // namespace zavoro::recording
