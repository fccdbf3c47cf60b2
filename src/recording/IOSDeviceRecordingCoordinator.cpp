#include "recording/IOSDeviceRecordingCoordinator.h"

#include "recording/DeviceAudioExtraction.h"
#include "recording/RecordedMedia.h"
#include "recording/RecordingRules.h"

#include "core/Log.h"
#include "media/ImportedProject.h"
#include "media/ThumbnailService.h"
#include "services/AppSettingsStore.h"

#include <QDir>

namespace zavoro {

namespace rules = recording_rules;

IOSDeviceRecordingCoordinator::IOSDeviceRecordingCoordinator(DependencyContainer container,
                                                             IOSDeviceRecorderProtocol& deviceRecorder, QObject* parent)
    : QObject(parent), deps_(container), device_(deviceRecorder) {
    durationTimer_.setInterval(100);
    connect(&durationTimer_, &QTimer::timeout, this, [this] {
        if (state_.kind != SimpleRecordingState::Kind::recording) return;
        recordingDuration_ = time_.elapsed(recordingClockNow());
        emit recordingDurationChanged();
    });
}

void IOSDeviceRecordingCoordinator::setState(SimpleRecordingState s) {
    const bool changed = !(s == state_);
    state_ = std::move(s);
    if (changed) emit stateChanged();
}

void IOSDeviceRecordingCoordinator::setIsRecording(bool v) {
    if (v == isRecording_) return;
    isRecording_ = v;
    emit isRecordingChanged();
}

void IOSDeviceRecordingCoordinator::startRecording(const QString& deviceId, const QString& deviceName) {
    if (isRecording_ || ending_) return;
    if (!repository_ || !deps_.cameraRecorder || !deps_.microphoneRecorder) {
        setState(SimpleRecordingState::failed(QStringLiteral("Repository not configured")));
        return;
    }
    setState(SimpleRecordingState::of(SimpleRecordingState::Kind::preparing));
    AppSettingsStore& settings = *deps_.settings;
    const auto kind = rules::videoFileKind(settings.recordingFormat());
    const auto codec = rules::videoCodec(settings.recordingCodec());
    const auto resolution = rules::cameraResolution(settings.cameraResolution(), CameraResolution::fullHD);
    const QSize size = rules::nominalSize(resolution);
    const int frameRate = int(settings.frameRate());
    const bool cameraDisabled = settings.isCameraDisabled();
    const auto cameraId = deps_.devices ? deps_.devices->selectedCameraId() : std::nullopt;
    int cameraRate = frameRate;
    if (!cameraDisabled && cameraId)
        if (auto best = deps_.devices->maxSupportedFrameRate(*cameraId)) cameraRate = std::min(*best, frameRate);

    auto project = Project::make(defaultProjectName(), 0, deviceName, size.width(), size.height(), frameRate, false,
                                 QString::fromUtf8(toRaw(ZoomMode::magic).data()));
    project->setRecordingType(QStringLiteral("ios_device"));
    project->setVideoAspectRatio(QStringLiteral("16:9"));
    project->setOutputAspectRatio(QStringLiteral("16:9"));
    project->setVideoCornerRadius(40.0);
    project->setCameraShape(settings.cameraShape());
    project->setCameraScale(settings.cameraScale());
    project->setCameraPosition(settings.cameraPosition());
    project->setCameraCornerRadius(settings.cameraRadius());
    project->setCameraFlipHorizontal(settings.cameraMirror());
    project->setCameraOverlayEnabled(!cameraDisabled);
    project->setCameraAudioEnabled(true);
    recorded_media::setBeingRecorded(project->id(), true);
    repository_->addProject(project);

    auto fail = [&](const QString& message) {
        setState(SimpleRecordingState::failed(message));
        discardProject(repository_, project);
    };
    if (auto made = project->createProjectFolder(); !made) return fail(made.error());
    const QDir folder(project->folder());
    const QString mainName = QStringLiteral("main.") + kind.extension;
    DeviceWriterConfig config{folder.filePath(mainName), kind.container, settings.cameraBitrate(), codec, frameRate,
                              settings.audioBitrate()};
    if (auto error = device_.startRecording(config, deviceId)) return fail(error->message);
    usingDeviceAudio_ = device_.capturesDeviceAudio();
    const double origin = recordingClockNow();

    if (!usingDeviceAudio_) {
        std::optional<QString> micId = deps_.devices ? deps_.devices->selectedMicrophoneId() : std::nullopt;
        if (!micId && deps_.devices && !deps_.devices->availableMicrophoneIds().empty())
            micId = deps_.devices->availableMicrophoneIds().front();
        if (settings.micEnabled() && micId) {
            const bool lpcm = rules::isLinearPCM(settings.audioCodec());
            MicrophoneStartSettings m{folder.filePath(rules::microphoneFileName(lpcm)), micId, settings.audioBitrate(),
                                      lpcm, settings.micBoost(), origin};
            if (auto error = deps_.microphoneRecorder->startRecording(m))
                logLine(QStringLiteral("[IOSRecording] Mac microphone recording failed to start: ") + error->message);
            else project->setMicrophoneAudioPath(rules::microphoneFileName(lpcm));
        }
    }
    cameraStarted_ = false;
    if (!cameraDisabled && cameraId) {
        const QString name = QStringLiteral("camera.") + kind.extension;
        CameraStartSettings c;
        c.outputURL = folder.filePath(name);
        c.cameraID = cameraId;
        c.fileType = kind.container;
        c.bitrate = settings.cameraBitrate();
        c.fps = cameraRate;
        c.codec = codec;
        c.resolution = resolution;
        c.mirror = settings.cameraMirror();
        c.origin = origin;
        if (auto error = deps_.cameraRecorder->startRecording(c))
            logLine(QStringLiteral("Camera recording failed to start during iOS recording: ") + error->message);
        else {
            cameraStarted_ = true;
            project->setCameraVideoPath(name);
            project->setCameraRecordedFPS(cameraRate);
        }
    }
    project->setMainVideoPath(mainName);
    currentProject_ = project;
    setIsRecording(true);
    setState(SimpleRecordingState::of(SimpleRecordingState::Kind::recording));
    time_.start(origin);
    recordingDuration_ = 0;
    durationTimer_.start();
    if (deps_.statusItem) deps_.statusItem->show();
}

void IOSDeviceRecordingCoordinator::pauseRecording() {
    if (!isRecording_ || ending_ || state_.kind != SimpleRecordingState::Kind::recording) return;
    const double now = recordingClockNow();
    setState(SimpleRecordingState::of(SimpleRecordingState::Kind::paused));
    time_.pause(now);
    device_.pauseRecording();
    deps_.cameraRecorder->pauseRecording(now);
    if (!usingDeviceAudio_) deps_.microphoneRecorder->pauseRecording(now);
}

void IOSDeviceRecordingCoordinator::resumeRecording() {
    if (!isRecording_ || ending_ || state_.kind != SimpleRecordingState::Kind::paused) return;
    const double now = recordingClockNow();
    device_.resumeRecording();
    deps_.cameraRecorder->resumeRecording(now);
    if (!usingDeviceAudio_) deps_.microphoneRecorder->resumeRecording(now);
    time_.resume(now);
    setState(SimpleRecordingState::of(SimpleRecordingState::Kind::recording));
}

void IOSDeviceRecordingCoordinator::stopRecording() {
    end(true);
}

void IOSDeviceRecordingCoordinator::cancelRecording() {
    end(false);
}

void IOSDeviceRecordingCoordinator::end(bool keep) {
    if (!isRecording_ || ending_) return;
    ending_ = true;
    const double now = recordingClockNow();
    const double duration = time_.elapsed(now);
    // Held at one clock value, every file ends at the same instant.
    if (state_.kind == SimpleRecordingState::Kind::recording) {
        device_.pauseRecording();
        deps_.cameraRecorder->pauseRecording(now);
        if (!usingDeviceAudio_) deps_.microphoneRecorder->pauseRecording(now);
    }
    setState(SimpleRecordingState::of(SimpleRecordingState::Kind::stopping));
    durationTimer_.stop();
    QPointer<IOSDeviceRecordingCoordinator> self(this);
    const ProjectPtr project = currentProject_;
    device_.stopRecording([self, project, duration, keep](RecorderStopResult main) {
        if (!self) return;
        auto afterCamera = [self, project, duration, keep, main](RecorderStopResult) {
            if (!self) return;
            auto afterMic = [self, project, duration, keep, main](RecorderStopResult) {
                if (!self) return;
                if (self->deps_.statusItem) self->deps_.statusItem->hide();
                if (!keep) {
                    discardProject(self->repository_, project);
                    return self->finish(true);
                }
                self->complete(project, duration, main.url ? main.url : project->mainVideoURL());
            };
            if (self->usingDeviceAudio_) afterMic({});
            else self->deps_.microphoneRecorder->stopRecording(afterMic);
        };
        if (self->cameraStarted_) self->deps_.cameraRecorder->stopRecording(afterCamera);
        else afterCamera({});
    });
}

void IOSDeviceRecordingCoordinator::complete(const ProjectPtr& project, double duration,
                                             std::optional<QString> mainVideo) {
    QPointer<IOSDeviceRecordingCoordinator> self(this);
    auto checkAndSave = [self, project, duration] {
        if (!self) return;
        completeRecordedProject(project, duration, self->deps_.thumbnails, self, [self](bool main) {
            if (self) self->finish(main);
        });
    };
    if (!usingDeviceAudio_ || !mainVideo) return checkAndSave();
    const bool lpcm = rules::isLinearPCM(deps_.settings->audioCodec());
    extractDeviceAudio(*mainVideo, project->folder(), lpcm, deps_.settings->audioBitrate())
        .then(this, [project, checkAndSave](std::optional<QString> name) {
            if (name) project->setMicrophoneAudioPath(*name);
            checkAndSave();
        });
}

void IOSDeviceRecordingCoordinator::finish(bool mainUsable) {
    currentProject_.reset();
    recordingDuration_ = 0;
    usingDeviceAudio_ = false;
    ending_ = false;
    setIsRecording(false);
    setState(mainUsable ? SimpleRecordingState::of(SimpleRecordingState::Kind::idle)
                        : SimpleRecordingState::failed(recording_errors::mainVideoUnusable().message));
}

} // namespace zavoro
