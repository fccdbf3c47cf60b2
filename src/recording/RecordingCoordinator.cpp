/*
 * Carries a screen recording from the user's choice to the running state, and undoes a start that
 * fails or is given up. The three entries build one request and pass it to beginStart, which makes
 * the project, starts the pointer trackers and runs the countdown; afterCountdown, startScreen and
 * startOptionalSources follow through callbacks. The request is copied from step to step, while
 * startActive_, abortRequested_ and the current project are shared by them. A start ends in
 * startOptionalSources, failStart or abandonStart, and each of these clears startActive_, without
 * which no later start would be accepted.
 */
#include "recording/RecordingCoordinator.h"

#include "core/Futures.h"
#include "recording/RecordedMedia.h"
#include "recording/RecordingProjects.h"
#include "recording/RecordingRules.h"
#include "recording/RecordingStartRequest.h"
#include "recording/SystemElementsService.h"

#include "capture/ScreenCoordinates.h"
#include "capture/TrackingJournal.h"
#include "core/Log.h"
#include "media/ImportedProject.h"
#include "media/ThumbnailService.h"
#include "project/ProjectRepository.h"
#include "services/AnalyticsService.h"
#include "services/AppSettingsStore.h"

#include <QCoreApplication>
#include <QDir>

namespace zavoro::recording {

namespace rules = recording_rules;

RecordingCoordinator::RecordingCoordinator(DependencyContainer container, QObject* parent)
    : QObject(parent), deps_(container) {
    // Registers the state type with Qt's meta-type system, which queued signal connections need in
    // order to copy it.
    qRegisterMetaType<RecordingState>();
}

RecordingCoordinator::~RecordingCoordinator() = default;

void RecordingCoordinator::setRepository(project::ProjectRepository* repository) {
    repository_ = repository;
    // Without a repository there is nothing to recover, and beginStart refuses to run.
    if (!repository) return;
    if (deps_.systemElements) deps_.systemElements->restoreLeftovers();
    // A store still loading in the background lists its projects when it is done.
    if (!repository->hasLoaded())
        connect(repository, &project::ProjectRepository::loaded, this,
                &RecordingCoordinator::recoverInterruptedRecordings, Qt::SingleShotConnection);
    // Also runs at once when the store is still loading; the connection above then brings a second
    // pass after the load.
    recoverInterruptedRecordings();
}

void RecordingCoordinator::setOnRecordingCompleted(std::function<void(const project::ProjectPtr&)> callback) {
    onRecordingCompleted_ = std::move(callback);
}

// --- observed fields -------------------------------------------------------------------

void RecordingCoordinator::setState(RecordingState state) {
    // Compared before the move below, which overwrites the old state. The two signals differ:
    // recordingStateChanged comes on a real change, stateChanged on each call, even when the same
    // state is set again.
    const bool changed = !(state == state_);
    state_ = std::move(state);
    if (changed) emit recordingStateChanged();
    emit stateChanged(state_);
}

void RecordingCoordinator::setIsRecording(bool value) {
    // An equal value returns early, so listeners hear of real transitions and not of repeated
    // calls.
    if (value == isRecording_) return;
    isRecording_ = value;
    emit isRecordingChanged();
}

void RecordingCoordinator::setCurrentProject(project::ProjectPtr project) {
    // Projects are compared by id, with a null id standing for no project. Setting another object
    // with the same id still replaces the pointer below but emits nothing.
    const bool changed =
        (project ? project->id() : QUuid()) != (currentProject_ ? currentProject_->id() : QUuid());
    currentProject_ = std::move(project);
    if (changed) emit currentProjectChanged();
}

void RecordingCoordinator::setRecordingDuration(double value) {
    if (value == recordingDuration_) return;
    recordingDuration_ = value;
    emit recordingDurationChanged();
}

// --- the three entries -----------------------------------------------------------------

namespace {

RecordingStartRequest makeRequest(RecordingStartRequest::Kind kind, QRectF bounds, bool magicZoom,
                                  int frameRate, bool camera, bool microphone,
                                  std::optional<QString> cameraId, std::optional<QString> microphoneId) {
    // Fills what the three kinds of start have in common; the caller then adds its own target
    // (display, window or area), which beginStart and startScreen read according to the kind.
    RecordingStartRequest r;
    r.kind = kind;
    r.bounds = bounds;
    r.magicZoom = magicZoom;
    r.requestedFrameRate = frameRate;
    r.camera = camera;
    r.microphone = microphone;
    r.cameraId = std::move(cameraId);
    r.microphoneId = std::move(microphoneId);
    return r;
}

} // namespace

void RecordingCoordinator::startDisplayRecording(const DisplayInfo& display, bool magicZoom, int frameRate,
                                                 bool camera, bool microphone,
                                                 std::optional<QString> cameraId,
                                                 std::optional<QString> microphoneId) {
    auto r = makeRequest(RecordingStartRequest::Kind::display, display.frame, magicZoom, frameRate, camera,
                         microphone, std::move(cameraId), std::move(microphoneId));
    r.display = display;
    beginStart(r);
}

void RecordingCoordinator::startWindowRecording(const WindowInfo& window, bool magicZoom, int frameRate,
                                                bool camera, bool microphone, std::optional<QString> cameraId,
                                                std::optional<QString> microphoneId) {
    auto r = makeRequest(RecordingStartRequest::Kind::window, window.frame, magicZoom, frameRate, camera,
                         microphone, std::move(cameraId), std::move(microphoneId));
    r.window = window;
    beginStart(r);
}

void RecordingCoordinator::startAreaRecording(const QRectF& area, bool magicZoom, int frameRate, bool camera,
                                              bool microphone, std::optional<QString> cameraId,
                                              std::optional<QString> microphoneId,
                                              std::optional<std::uint32_t> keepVisibleWindowNumber) {
    // The trackers and the clicks work in global screen points; the area is given in points of
    // the main display, origin top left.
    const QRectF bounds = capture::ScreenCoordinates::current().areaToGlobalPoints(area);
    // The request carries the rectangle twice: the converted bounds for the trackers, and the area
    // as given, which goes to the screen recorder and sets the video's size.
    auto r = makeRequest(RecordingStartRequest::Kind::area, bounds, magicZoom, frameRate, camera, microphone,
                         std::move(cameraId), std::move(microphoneId));
    r.area = area;
    // The number ends up in the exception list that startScreen passes with the area.
    if (keepVisibleWindowNumber) r.keepVisibleWindows.push_back(*keepVisibleWindowNumber);
    beginStart(r);
}

// --- start ------------------------------------------------------------------------------

void RecordingCoordinator::beginStart(const RecordingStartRequest& request) {
    // One recording at a time: refused while one runs, while another start is still waiting on its
    // countdown or callbacks, and while the last one is ending.
    if (isRecording_ || startActive_ || ending_) return;
    if (!repository_) return;
    // Set before the first signal or callback below, so that a listener calling back into a start
    // is turned away by the check above.
    startActive_ = true;
    abortRequested_ = false;
    if (deps_.systemElements) deps_.systemElements->restoreLeftovers();
    // Leftovers of earlier recordings are dealt with before this project exists.
    recoverInterruptedRecordings();
    setState(RecordingState::of(RecordingState::Kind::preparing));

    // A copy to fill in: the rates, paths and callbacks worked out below travel with it through
    // the later steps.
    RecordingStartRequest r = request;
    using Kind = RecordingStartRequest::Kind;
    const bool isDisplay = r.kind == Kind::display, isWindow = r.kind == Kind::window;
    // Compared before the fields are overwritten, and signalled after both are set, so a listener
    // never sees the new display beside the old window. The kinds not chosen leave their target
    // empty, which clears the one of the previous recording.
    const bool targetChange = displayInfo_ != r.display || windowInfo_ != r.window;
    displayInfo_ = r.display;
    windowInfo_ = r.window;
    if (targetChange) emit targetChanged();
    // Same pattern for the sources: one signal for the four fields, once they all hold their new
    // values.
    const bool sourceChange = cameraEnabled_ != r.camera || micEnabled_ != r.microphone ||
                              selectedCameraId_ != r.cameraId || selectedMicrophoneId_ != r.microphoneId;
    cameraEnabled_ = r.camera;
    micEnabled_ = r.microphone;
    selectedCameraId_ = r.cameraId;
    selectedMicrophoneId_ = r.microphoneId;
    if (sourceChange) emit sourcesChanged();

    services::AppSettingsStore& settings = *deps_.settings;
    const capture::VideoCodecType codec = rules::videoCodec(settings.recordingCodec());
    const core::VideoBitrate level = rules::bitrateLevel(settings.recordingBitrate());
    r.lpcm = rules::isLinearPCM(settings.audioCodec());

    // The limit is looked up for a recording with a camera; it stays empty when the device list is
    // absent, no camera is selected or the camera is unknown, and then nothing is held back for
    // it.
    if (r.camera && deps_.devices)
        if (auto id = deps_.devices->selectedCameraId())
            r.cameraLimit = deps_.devices->maxSupportedFrameRate(*id);

    // A window is measured against the display it is on; an area has no display of its own and
    // asks for the main screen's rate. Without a device list the maximum stays unknown.
    std::optional<int> screenMax;
    if (deps_.devices) {
        if (isDisplay)
            screenMax = deps_.devices->screenMaxFrameRate(r.display->id);
        else if (isWindow)
            screenMax = deps_.devices->screenMaxFrameRate(r.window->displayID);
        else
            screenMax = deps_.devices->screenMaxFrameRate(std::nullopt);
    }
    // This one size feeds the frame rate, the bitrate and the project, so the three agree on the
    // picture they describe.
    const QSizeF size = isDisplay ? r.display->resolution : isWindow ? r.window->frame.size() : r.area.size();
    const int fps =
        rules::screenFrameRate(r.requestedFrameRate, screenMax, r.camera ? r.cameraLimit : std::nullopt,
                               size.width() * size.height());
    // Fractions of the size are cut off, not rounded: a width of 1280.5 counts as 1280. The
    // bitrate is worked out from the final frame rate, not the requested one, so it has to come
    // after it.
    const std::int64_t bitrate =
        bitsPerSecond(level, std::int64_t(size.width()), std::int64_t(size.height()), fps);

    // The three branches differ just in the source they name: an area has no display or
    // application, so it is stored with display 0 and the name "Area".
    auto project =
        isDisplay  ? project::Project::make(media::defaultProjectName(), r.display->id, r.display->name,
                                            size.width(), size.height(), fps, r.magicZoom,
                                            QString::fromUtf8(toRaw(settings.zoomMode()).data()))
        : isWindow ? project::Project::make(media::defaultProjectName(), r.window->displayID,
                                            r.window->appName, size.width(), size.height(), fps, r.magicZoom,
                                            QString::fromUtf8(toRaw(settings.zoomMode()).data()))
                   : project::Project::make(media::defaultProjectName(), 0, QStringLiteral("Area"),
                                            size.width(), size.height(), fps, r.magicZoom,
                                            QString::fromUtf8(toRaw(settings.zoomMode()).data()));
    r.project = project;
    // Forgets the failures of an earlier recording. Left set, they would make startOptionalSources
    // stop this one as soon as it had begun, and later failures would be ignored.
    writeFailure_.reset();
    sourceLost_.reset();
    // Marked before the folder is made, so that recovery never takes the new files for those of an
    // interrupted recording.
    recorded_media::setBeingRecorded(project->id(), true);
    if (auto made = project->createProjectFolder(); !made) {
        // failStart removes the current project, so this one has to be current first; otherwise it
        // would act on the previous one. The project has not been added to the repository yet.
        setCurrentProject(project);
        failStart(recording_errors::folderFailed(made.error()));
        return;
    }
    // The project stores the bare file name, relative to its folder; the recorder gets the full
    // path further down.
    project->setMainVideoPath(QStringLiteral("main.mov"));
    project->setCameraShape(settings.cameraShape());
    project->setCameraScale(settings.cameraScale());
    project->setCameraPosition(settings.cameraPosition());
    project->setCameraCornerRadius(settings.cameraRadius());
    // Asked with false because the camera has a file of its own beside the screen's: the mirror is
    // drawn by the project, not written into the file. startOptionalSources passes the same false
    // to the camera, and the two must stay equal.
    project->setCameraFlipHorizontal(rules::cameraMirroring(settings.cameraMirror(), false).whenDrawn);
    // Windows are recorded in SDR whatever the preference says; the hdr flag below follows the
    // same rule, so the project and the file agree.
    project->setRecordedColorMode(isWindow ? QStringLiteral("sdr") : settings.recordingColorMode());
    repository_->addProject(project);
    setCurrentProject(project);

    const bool hdr = !isWindow && settings.recordingColorMode() == QLatin1String("hdr");
    r.screen.outputURL = QDir(project->folder()).filePath(QStringLiteral("main.mov"));
    r.screen.fps = fps;
    r.screen.fileType = platform::av::ContainerFormat::mov;
    r.screen.codec = codec;
    r.screen.bitrate = bitrate;
    r.screen.colorMode = hdr ? core::VideoColorMode::hdr : core::VideoColorMode::sdr;
    // The lower of the two rates: a camera limit of 30 with a 60 fps screen gives 30, a limit of
    // 60 with a 30 fps screen gives 30, and no known limit gives the screen's rate.
    r.cameraFrameRate = r.cameraLimit && *r.cameraLimit < fps ? *r.cameraLimit : fps;
    // A file that cannot be written further (the disk is full) stops the whole recording.
    QPointer<RecordingCoordinator> guard(this);
    // The project id is kept with the callback so that a late report from an earlier recording is
    // told apart from one of the current recording and ignored. The guard covers a coordinator
    // destroyed in the meantime. The camera and the microphone are given this same callback later.
    r.screen.onWriteFailure = [guard, id = project->id()](RecordingError error) {
        if (guard) guard->stopForWriteFailure(id, error);
    };
    // So does the end of what it records (the window was closed).
    r.screen.onSourceLost = [guard, id = project->id()](RecordingError error) {
        if (guard) guard->stopForSourceLoss(id, error);
    };
    // A lowered rate is just a warning; the recording goes on.
    r.screen.onFrameRateLowered = [guard](int asked, int recorded) {
        if (guard)
            emit guard->recordingWarned(QStringLiteral("This computer cannot record %1 frames a second: "
                                                       "recording at %2")
                                            .arg(asked)
                                            .arg(recorded));
    };

    // The trackers keep journals beside the video, so a recording cut off keeps its clicks.
    recordedBounds_ = r.bounds;
    const QDir folder(project->folder());
    // Trackers start ahead of the countdown, and their times are set right in startScreen. The
    // flags record which were really started, so that the later steps touch no others.
    if (r.magicZoom && deps_.mouseTracker) {
        deps_.mouseTracker->startTracking(r.bounds,
                                          folder.filePath(QString::fromLatin1(capture::mouseJournalName)));
        mouseTracking_ = true;
    }
    // The cursor path depends on the preference and not on magic zoom, so either tracker can run
    // without the other.
    if (settings.showCursor() && deps_.cursorTracker) {
        deps_.cursorTracker->startTracking(r.bounds,
                                           folder.filePath(QString::fromLatin1(capture::cursorJournalName)));
        cursorTracking_ = true;
    }

    // Begun before the countdown so that the work can go on while it runs; afterCountdown waits
    // for whatever remains. It needs the finished screen settings, callbacks included.
    deps_.screenRecorder->prepareRecording(r.screen);
    const int seconds = int(settings.recordingCountdown());
    // With no countdown service or less than one second to count, the start goes straight on as if
    // a countdown had finished.
    if (!deps_.countdown || seconds < 1) {
        afterCountdown(r, true);
        return;
    }
    countdownRunning_ = true;
    QPointer<RecordingCoordinator> self(this);
    // The request is captured by value, since this function returns long before the countdown
    // ends.
    deps_.countdown->showCountdown(seconds, [self, r](bool finished) {
        if (!self) return;
        self->countdownRunning_ = false;
        self->afterCountdown(r, finished);
    });
}

void RecordingCoordinator::afterCountdown(const RecordingStartRequest& request, bool finished) {
    // A cancelled countdown and an abort asked for during it end the same way. The abort is
    // checked again after each later wait, because it can arrive during any of them.
    if (!finished || abortRequested_) {
        abandonStart();
        return;
    }
    // The encoder's measurement at a first recording runs on a worker: with no countdown to
    // cover it, the start waits for it there, and the interface stays live meanwhile.
    QPointer<RecordingCoordinator> self(this);
    deps_.screenRecorder->whenPrepared(request.screen, [self, request] {
        if (!self) return;
        if (self->abortRequested_) {
            self->abandonStart();
            return;
        }
        // Looks at the guard again because hideElements may call it later, when the coordinator
        // could be gone.
        auto next = [self, request] {
            if (self) self->startScreen(request);
        };
        if (self->deps_.systemElements)
            self->deps_.systemElements->hideElements(next);
        else
            next();
    });
}

void RecordingCoordinator::startScreen(const RecordingStartRequest& request) {
    // Last check before capture begins. An abort that arrives after this one is picked up at the
    // end of startOptionalSources, by cancelling the recording that has just started.
    if (abortRequested_) {
        abandonStart();
        return;
    }
    const project::ProjectPtr& project = request.project;
    // Kept in the project, from where startOptionalSources reads it back as the rate to ask of the
    // camera.
    if (request.camera) project->setCameraRecordedFPS(request.cameraFrameRate);
    // One start instant for the screen, the camera and the microphone, so their files line up.
    RecordingStartRequest r = request;
    // Taken as late as possible, after the countdown, the preparation and the hiding, so that none
    // of these waits counts as recorded time. With an origin of 100.0, a click at 103.5 on the
    // capture clock lies 3.5 seconds into the video if nothing was paused.
    r.screen.origin = recordingClockNow();
    // The clicks are timed as the pictures are; those of the countdown are dropped.
    if (mouseTracking_ && deps_.mouseTracker) deps_.mouseTracker->setTimeOrigin(*r.screen.origin);
    if (cursorTracking_ && deps_.cursorTracker) deps_.cursorTracker->setTimeOrigin(*r.screen.origin);

    // Weak, so that a thumbnail still being made does not keep a discarded project alive.
    std::weak_ptr<project::Project> weak = project;
    QPointer<RecordingCoordinator> self(this);
    ScreenRecorderProtocol& screen = *deps_.screenRecorder;
    // The picture can arrive on any thread, so the work is posted to the application object's
    // thread, where the coordinator and the project may be touched.
    screen.setOnThumbnailCaptured([self, weak](QImage image) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, weak, image] {
                auto p = weak.lock();
                // Looked at when the posted call runs, not when it was posted: by then the project
                // may be gone or on its way out, and no thumbnail should be written for it.
                if (!self || !p || !self->deps_.thumbnails || self->discarding_) return;
                core::thenOn(self->deps_.thumbnails->generateThumbnail(p, image), self, [weak](QImage made) {
                    // The path is set once an image was really made; a null result leaves the
                    // project as it was.
                    if (auto q = weak.lock(); q && !made.isNull())
                        q->setThumbnailPath(QStringLiteral("thumbnail.jpg"));
                });
            },
            Qt::QueuedConnection);
    });

    // The screen decides whether there is a recording: its failure ends the start, and the camera
    // and microphone are not touched until it has succeeded.
    auto started = [self, r](std::optional<RecordingError> error) {
        if (!self) return;
        if (error) {
            self->failStart(*error);
            return;
        }
        self->startOptionalSources(r);
    };
    switch (r.kind) {
    case RecordingStartRequest::Kind::display:
        screen.startDisplayRecording(r.display->id, r.screen, started);
        break;
    case RecordingStartRequest::Kind::window:
        screen.startWindowRecording(r.window->id, r.screen, started);
        break;
    case RecordingStartRequest::Kind::area:
        screen.startAreaRecording(r.area, r.screen, r.keepVisibleWindows, started);
        break;
    }
}

void RecordingCoordinator::startOptionalSources(const RecordingStartRequest& r) {
    services::AppSettingsStore& settings = *deps_.settings;
    const project::ProjectPtr& project = r.project;
    const QDir folder(project->folder());
    // Cleared first, so that a source that is switched off or fails now does not count as started
    // because of an earlier recording.
    cameraStarted_ = microphoneStarted_ = false;
    if (r.camera) {
        // Shares the screen's start instant, codec and write failure callback: the files line up,
        // and a camera file that cannot be written further stops the whole recording too.
        const CameraStartSettings c = cameraStartSettings(
            settings,
            {.outputURL = folder.filePath(QStringLiteral("camera.mov")),
             .cameraID = r.cameraId,
             .fileType = platform::av::ContainerFormat::mov,
             .fps = int(project->cameraRecordedFPS()),
             .codec = r.screen.codec,
             .resolution = rules::cameraResolution(settings.cameraResolution(), core::CameraResolution::hd),
             .fileIsTheRecording = false,
             .origin = r.screen.origin,
             .onWriteFailure = r.screen.onWriteFailure});
        // A missing recorder is turned into an error of the same kind as a failed start, so one
        // branch below handles both.
        const auto error = deps_.cameraRecorder
                               ? deps_.cameraRecorder->startRecording(c)
                               : std::optional(RecordingError{QStringLiteral("CameraRecorder"), -1,
                                                              QStringLiteral("Camera not found")});
        // A camera that fails is logged and the recording goes on without it. The project learns
        // of the camera file after a successful start, so it does not point to a file that was
        // never begun.
        if (error)
            core::logLine(QStringLiteral("Camera recording failed to start: ") + error->message);
        else {
            cameraStarted_ = true;
            project->setCameraVideoPath(QStringLiteral("camera.mov"));
        }
    }
    // Unlike the camera, which falls back to the default device when no id is given, the
    // microphone is skipped without one.
    if (r.microphone && r.microphoneId) {
        MicrophoneStartSettings m;
        // The name depends on the sound format, so the same name must serve for the file and for
        // the project's path below.
        const QString name = rules::microphoneFileName(r.lpcm);
        m.outputURL = folder.filePath(name);
        m.microphoneID = r.microphoneId;
        m.bitrate = settings.audioBitrate();
        m.lpcm = r.lpcm;
        m.gainDecibels = settings.micBoost();
        m.origin = r.screen.origin;
        m.onWriteFailure = r.screen.onWriteFailure;
        const auto error = deps_.microphoneRecorder
                               ? deps_.microphoneRecorder->startRecording(m)
                               : std::optional(RecordingError{QStringLiteral("MicrophoneRecorder"), -1,
                                                              QStringLiteral("Microphone not found")});
        if (error)
            core::logLine(QStringLiteral("Microphone recording failed to start: ") + error->message);
        else {
            microphoneStarted_ = true;
            project->setMicrophoneAudioPath(name);
        }
    }
    // The handover from starting to recording. Write failures and source losses are accepted while
    // either flag is set, and from here on they stop the recording directly instead of waiting for
    // the check below.
    startActive_ = false;
    setIsRecording(true);
    setState(RecordingState::of(RecordingState::Kind::recording));
    watchFolder(project);
    if (deps_.analytics)
        deps_.analytics->recordingStarted(r.kind == RecordingStartRequest::Kind::display
                                              ? services::AnalyticsService::RecordingKind::display
                                          : r.kind == RecordingStartRequest::Kind::window
                                              ? services::AnalyticsService::RecordingKind::window
                                              : services::AnalyticsService::RecordingKind::area);
    // Whatever arrived while the start was under way is acted on now that there is a recording to
    // end. An abort comes first: it discards the recording, so a failed file no longer matters.
    if (abortRequested_) {
        cancelRecording();
    } else if (writeFailure_ || sourceLost_) {
        stopRecording(); // a file failed, or the source went, while the start was still under way
    }
}

void RecordingCoordinator::stopTrackersDiscarding() {
    // The events returned are dropped, as the project they belong to is being removed.
    if (mouseTracking_ && deps_.mouseTracker) deps_.mouseTracker->stopTracking();
    mouseTracking_ = false;
    // The cursor tracker hands over its path through a callback; an empty one throws it away.
    // Clearing both flags makes a second call do nothing.
    if (cursorTracking_ && deps_.cursorTracker && deps_.cursorTracker->isTracking())
        deps_.cursorTracker->stopTracking([](timeline::CursorRecording) {});
    cursorTracking_ = false;
}

void RecordingCoordinator::removeProject(const project::ProjectPtr& project) {
    discardProject(repository_, project);
}

// What was written stays; the recording ends as a stop would, and the user is told once it has.
void RecordingCoordinator::stopForWriteFailure(const QUuid& project, const RecordingError& error) {
    // Accepted during the start as well, since the screen's file can fail while the other sources
    // are still being set up.
    if (!isRecording_ && !startActive_) return;
    // Ignores reports for another project, those that come while the recording is already ending,
    // and repeats: the screen, camera and microphone share this callback and may all fail on the
    // same full disk. The first message is kept.
    if (!currentProject_ || currentProject_->id() != project || ending_ || writeFailure_) return;
    core::logLine(QStringLiteral("A recording file could not be written further: ") + error.analyticsCode());
    writeFailure_ = error.message;
    // During a start the stored message is enough: startOptionalSources finds it and stops there.
    if (isRecording_) stopRecording(); // else once the start has reached recording
}

// The recording ends as a stop would, and the user is told when it stopped once it has.
void RecordingCoordinator::stopForSourceLoss(const QUuid& project, const RecordingError& error) {
    if (!isRecording_ && !startActive_) return;
    // A write failure that came first takes precedence, and the loss is then not recorded. So one
    // event leads to one stop and one message.
    if (!currentProject_ || currentProject_->id() != project || ending_ || writeFailure_ || sourceLost_)
        return;
    core::logLine(QStringLiteral("The recorded source is gone: ") + error.message);
    sourceLost_ = error.message;
    if (isRecording_) stopRecording(); // else once the start has reached recording
}

void RecordingCoordinator::failStart(const RecordingError& error) {
    core::logLine(QStringLiteral("Failed to start recording: ") + error.message);
    // The state carries the message, so whoever shows it needs no other call.
    setState(RecordingState::failed(error.message));
    if (deps_.analytics)
        deps_.analytics->logEvent(
            QStringLiteral("recording_failed"),
            services::AnalyticsParameters{{QStringLiteral("error"), error.analyticsCode()}});
    // Detached before the project is removed, so that no further picture is handled for it.
    if (deps_.screenRecorder) deps_.screenRecorder->setOnThumbnailCaptured({});
    removeProject(currentProject_);
    if (deps_.systemElements) deps_.systemElements->restoreElements();
    // Needed here because the trackers were started before the countdown and may already be
    // collecting events. The flags make this harmless when the folder failed and none had started.
    stopTrackersDiscarding();
    startActive_ = false;
}

void RecordingCoordinator::abandonStart() {
    if (deps_.screenRecorder) {
        // Besides the thumbnail callback, the preparation begun in beginStart is let go, since the
        // start it was meant for will not come.
        deps_.screenRecorder->setOnThumbnailCaptured({});
        deps_.screenRecorder->abandonPreparation();
    }
    // Must come before the current project is cleared below, because that field is the only
    // reference this function has to the project it removes.
    removeProject(currentProject_);
    if (deps_.systemElements) deps_.systemElements->restoreElements();
    stopTrackersDiscarding();
    startActive_ = false;
    // The abort has been carried out. Ending in idle, not failed, reflects that giving up a start
    // is no error to report.
    abortRequested_ = false;
    setCurrentProject(nullptr);
    setState(RecordingState::idle());
}

} // namespace zavoro::recording
