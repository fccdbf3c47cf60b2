/*
 * Sets up a project for a device recording, starts the recorders that feed it, and fills in the
 * project's sound when they have stopped. The device must start or the whole attempt is discarded;
 * microphone and camera are extras whose failure is only logged. What started is remembered in two
 * flags, which decide later which recorders are paused and stopped and whether sound must be
 * extracted from the main video. The base class drives the pause, stop and cancel steps through
 * the overrides here.
 */
#include "recording/IOSDeviceRecordingCoordinator.h"

#include "core/Futures.h"
#include "recording/DeviceAudioExtraction.h"
#include "recording/RecordedMedia.h"
#include "recording/RecordingRules.h"

#include "core/Log.h"
#include "media/ImportedProject.h"
#include "media/ThumbnailService.h"
#include "services/AppSettingsStore.h"

#include <QDir>

namespace zavoro::recording {

namespace rules = recording_rules;

IOSDeviceRecordingCoordinator::IOSDeviceRecordingCoordinator(DependencyContainer container,
                                                             IOSDeviceRecorderProtocol& deviceRecorder,
                                                             QObject* parent)
    : SimpleRecordingCoordinator(container, parent), device_(deviceRecorder) {}

void IOSDeviceRecordingCoordinator::startRecording(const QString& deviceId, const QString& deviceName) {
    if (!canStart()) return;
    // Checked before the state changes to preparing and before a project exists, so this failure
    // has nothing to discard.
    if (!repository_ || !deps_.cameraRecorder || !deps_.microphoneRecorder) {
        setState(SimpleRecordingState::failed(QStringLiteral("Repository not configured")));
        return;
    }
    setState(SimpleRecordingState::of(SimpleRecordingState::Kind::preparing));
    services::AppSettingsStore& settings = *deps_.settings;
    const auto kind = rules::videoFileKind(settings.recordingFormat());
    const auto codec = rules::videoCodec(settings.recordingCodec());
    const auto resolution =
        rules::cameraResolution(settings.cameraResolution(), core::CameraResolution::fullHD);
    const QSize size = rules::nominalSize(resolution);
    const int frameRate = int(toRaw(core::shownVideoFrameRate(settings.frameRate())));
    const bool cameraDisabled = settings.isCameraDisabled();
    const auto cameraId = deps_.devices ? deps_.devices->selectedCameraId() : std::nullopt;
    // The camera runs at the lower of the two rates: a camera that manages 30 in a 60 fps
    // recording is asked for 30. If the catalogue reports no limit, the recording's own rate
    // stands.
    int cameraRate = frameRate;
    if (!cameraDisabled && cameraId)
        if (auto best = deps_.devices->maxSupportedFrameRate(*cameraId))
            cameraRate = std::min(*best, frameRate);

    // The size comes from the camera resolution setting, because the device's real picture size is
    // not known until its first frame arrives.
    auto project =
        project::Project::make(media::defaultProjectName(), 0, deviceName, size.width(), size.height(),
                               frameRate, false, QString::fromUtf8(toRaw(core::ZoomMode::magic).data()));
    project->setRecordingKind(core::RecordingType::iosDevice);
    project->setVideoAspectRatio(QStringLiteral("16:9"));
    project->setOutputAspectRatio(QStringLiteral("16:9"));
    project->setVideoCornerRadius(40.0);
    project->setCameraShape(settings.cameraShape());
    project->setCameraScale(settings.cameraScale());
    project->setCameraPosition(settings.cameraPosition());
    project->setCameraCornerRadius(settings.cameraRadius());
    project->setCameraFlipHorizontal(rules::cameraMirroring(settings.cameraMirror(), false).whenDrawn);
    project->setCameraOverlayEnabled(!cameraDisabled);
    project->setCameraAudioEnabled(true);
    // Marked before the project enters the repository, so code that finds it there can already
    // tell that its files are still being written.
    recorded_media::setBeingRecorded(project->id(), true);
    repository_->addProject(project);

    // For failures up to and including the device start. No other recorder is running by then, so
    // dropping the project is enough.
    auto fail = [&](const QString& message) {
        setState(SimpleRecordingState::failed(message));
        discardProject(repository_, project);
    };
    if (auto made = project->createProjectFolder(); !made) return fail(made.error());
    const QDir folder(project->folder());
    const QString mainName = QStringLiteral("main.") + kind.extension;
    // The device video takes its bitrate from the camera bitrate setting.
    DeviceWriterConfig config{folder.filePath(mainName),
                              kind.container,
                              toRaw(core::shownCameraBitrate(settings.cameraBitrate())),
                              codec,
                              frameRate,
                              settings.audioBitrate()};
    if (auto error = device_.startRecording(config, deviceId)) return fail(error->message);
    // Asked only after the start, because the recorder service has no source to ask before that
    // and would answer no.
    usingDeviceAudio_ = device_.capturesDeviceAudio();
    // One clock reading is shared by microphone, camera and the recording itself, so their times
    // count from the same point.
    const double origin = recordingClockNow();

    // The microphone and the later extraction write to the same file name in the project folder,
    // so just one of them may supply it.
    if (!usingDeviceAudio_) {
        std::optional<QString> micId = deps_.devices ? deps_.devices->selectedMicrophoneId() : std::nullopt;
        // With no microphone selected, the first available one is used; with none available, the
        // recording goes on without it.
        if (!micId && deps_.devices && !deps_.devices->availableMicrophoneIds().empty())
            micId = deps_.devices->availableMicrophoneIds().front();
        if (settings.micEnabled() && micId) {
            const bool lpcm = rules::isLinearPCM(settings.audioCodec());
            MicrophoneStartSettings m{folder.filePath(rules::microphoneFileName(lpcm)),
                                      micId,
                                      settings.audioBitrate(),
                                      lpcm,
                                      settings.micBoost(),
                                      origin};
            m.onWriteFailure = stopOnWriteFailure(project);
            // The path is stored only when the recorder started, so the project does not point to
            // a microphone file that was never begun.
            if (auto error = deps_.microphoneRecorder->startRecording(m))
                core::logLine(QStringLiteral("[IOSRecording] Mac microphone recording failed to start: ") +
                              error->message);
            else
                project->setMicrophoneAudioPath(rules::microphoneFileName(lpcm));
        }
    }
    // Cleared here because reset() leaves this flag alone; a value left from an earlier recording
    // would put an idle camera on the recorder list.
    cameraStarted_ = false;
    if (!cameraDisabled && cameraId) {
        const QString name = QStringLiteral("camera.") + kind.extension;
        const CameraStartSettings c =
            cameraStartSettings(settings, {.outputURL = folder.filePath(name),
                                           .cameraID = cameraId,
                                           .fileType = kind.container,
                                           .fps = cameraRate,
                                           .codec = codec,
                                           .resolution = resolution,
                                           .fileIsTheRecording = false,
                                           .origin = origin,
                                           .onWriteFailure = stopOnWriteFailure(project)});
        if (auto error = deps_.cameraRecorder->startRecording(c))
            core::logLine(QStringLiteral("Camera recording failed to start during iOS recording: ") +
                          error->message);
        else {
            // As with the microphone, a failed start costs only this track. The flag adds the
            // camera to the list of recorders to pause and stop.
            cameraStarted_ = true;
            project->setCameraVideoPath(name);
            project->setCameraRecordedFPS(cameraRate);
        }
    }
    project->setMainVideoPath(mainName);
    began(project, origin);
}

// The device comes first and needs an adapter, since its pause and resume take no time and read
// the clock themselves. The microphone is listed whenever the device brings no sound, even if it
// was disabled or failed to start, so its recorder gets these calls in that case too.
std::vector<SimpleRecordingCoordinator::Recorder> IOSDeviceRecordingCoordinator::recorders() {
    IOSDeviceRecorderProtocol* device = &device_;
    std::vector<Recorder> running{
        {[device](double) { device->pauseRecording(); }, [device](double) { device->resumeRecording(); },
         [device](StopCompletion done) { device->stopRecording(std::move(done)); }}};
    if (cameraStarted_) running.push_back(recorder(deps_.cameraRecorder));
    if (!usingDeviceAudio_) running.push_back(recorder(deps_.microphoneRecorder));
    return running;
}

void IOSDeviceRecordingCoordinator::complete(const project::ProjectPtr& project, double duration,
                                             const RecorderStopResult& main) {
    // The file named by the stop result wins; the project's own path is used when the result names
    // none.
    const std::optional<QString> mainVideo = main.url ? main.url : project->mainVideoURL();
    // Extraction and checking go on after this method returns, and the coordinator may be
    // destroyed meanwhile. The pointer then turns null and the callbacks do nothing.
    QPointer<IOSDeviceRecordingCoordinator> self(this);
    auto checkAndSave = [self, project, duration] {
        if (!self) return;
        completeRecordedProject(project, duration, self->deps_.thumbnails, self, [self](bool main) {
            if (self) self->finish(main);
        });
    };
    // Without device sound, or without a main video to take it from, there is nothing to extract
    // and the check starts directly.
    if (!usingDeviceAudio_ || !mainVideo) return checkAndSave();
    // The codec setting is read now, not at the start of the recording. Storing the name the
    // extraction gives back keeps project and file in agreement.
    const bool lpcm = rules::isLinearPCM(deps_.settings->audioCodec());
    core::thenOn(extractDeviceAudio(*mainVideo, project->folder(), lpcm, deps_.settings->audioBitrate()),
                 this, [project, checkAndSave](std::optional<QString> name) {
                     // The path must be set before the check and save run. A failed extraction
                     // gives no name, and the project is still completed, without this track.
                     if (name) project->setMicrophoneAudioPath(*name);
                     checkAndSave();
                 });
}

} // namespace zavoro::recording
