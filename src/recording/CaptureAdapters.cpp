/*
 * Translates the coordinators' settings, times and outcomes into those of the capture services and
 * back. A start installs the callbacks, hands over the converted settings and keeps the
 * recording's time origin, which the stop returns as the file's time 0. Stops complete their files
 * through BackgroundStop on a pool of their own; their answers are posted to the application's
 * event loop, as are write failures and the answers of the screen recorder's starts. For the
 * screen, the encoder's pace is measured before the start and kept in the settings, where the next
 * output() reads it.
 */
#include "recording/CaptureAdapters.h"

#include "capture/CameraRecorderService.h"
#include "capture/CaptureClock.h"
#include "capture/CursorTracker.h"
#include "capture/DeviceManager.h"
#include "capture/FramePacing.h"
#include "capture/MicrophoneRecorderService.h"
#include "capture/MouseTracker.h"
#include "capture/ScreenRecorderService.h"
#include "core/Futures.h"
#include "core/Threads.h"
#include "services/AppSettingsStore.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

namespace zavoro::recording {

namespace {

// Queued even when the caller is on the GUI thread already, so `f` runs from the event loop and
// not inside the call that led to it.
void later(std::function<void()> f) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(f), Qt::QueuedConnection);
}

// Takes the settings as they are now; a change made later does not reach an output already built.
capture::ScreenRecorderService::Output output(const ScreenCaptureSettings& s,
                                              const services::AppSettingsStore& settings) {
    capture::ScreenRecorderService::Output o;
    o.path = s.outputURL;
    o.fps = s.fps;
    o.fileType = s.fileType;
    o.codec = s.codec;
    o.bitrate = s.bitrate;
    o.bitrateLevel = core::shownVideoBitrate(settings.recordingBitrate().toStdString());
    o.systemAudio = settings.recordSystemAudio();
    o.colorMode = s.colorMode;
    // Without an origin the output keeps its own default.
    if (s.origin) o.originNs = capture::secondsToNs(*s.origin);
    // What the encoder makes here, as measured before (prepareRecording()).
    o.encoderPace = settings.recordingEncoderPace(capture::ScreenRecorderService::encoderPaceName(o),
                                                  core::threads::allowedCpuCount());
    // The pace is looked up under a name made from `o` itself, so it has to be filled in after the
    // other fields.
    return o;
}

// The recorder's lowered rate, answered on the GUI thread.
std::function<void(int, int)> loweredOnGuiThread(std::function<void(int, int)> lowered) {
    // An empty callback stays empty: wrapped, it would look set and throw std::bad_function_call
    // when called.
    if (!lowered) return {};
    return [lowered](int asked, int recorded) {
        later([lowered, asked, recorded] { lowered(asked, recorded); });
    };
}

// A recorder's write failure (or a screen recorder's lost source), answered on the GUI thread.
std::function<void(const capture::CaptureError&)> onGuiThread(WriteFailure failed) {
    if (!failed) return {};
    return [failed](const capture::CaptureError& e) {
        // The error is copied into the posted call, as the reference may be gone by the time the
        // event loop gets to it.
        later([failed, e] { failed(RecordingError{e.domain, e.code, e.description}); });
    };
}

// Turns a start's outcome round: success gives no error, a failure its domain, code and
// description.
std::optional<RecordingError> recordingError(const core::Expected<void, capture::CaptureError>& r) {
    if (r) return std::nullopt;
    return RecordingError{r.error().domain, r.error().code, r.error().description};
}

// A stop's outcome in the coordinators' terms; `timeZero` is what the file's time 0 stands for.
RecorderStopResult stopResult(const capture::RecordingResult& r, const QString& domain,
                              std::optional<double> timeZero) {
    RecorderStopResult out;
    switch (r.status) {
    case capture::RecordingResult::Status::recorded:
        out.status = RecorderStopResult::Status::recorded;
        out.url = r.path;
        out.fileTimeZero = timeZero;
        if (!r.warning.isEmpty()) out.warning = r.warning;
        break;
    case capture::RecordingResult::Status::failed:
        out.status = RecorderStopResult::Status::failed;
        // The failure comes as text without a code, so each gets -2 here and the domain tells
        // which recorder it was.
        out.error = RecordingError{domain, -2, r.error};
        break;
    // Nothing to keep: the status stays as RecorderStopResult starts out, with no url and no error
    // set here.
    case capture::RecordingResult::Status::noMedia:
        break;
    }
    return out;
}

// The screen, the camera and the microphone of one recording complete their files together.
QThreadPool& stopPool() {
    // Apart from the global pool, so completing a file does not queue behind work there such as
    // the encoder's measurement. The pool is never deleted, so no static destructor runs for it at
    // exit.
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(3);
        return p;
    }();
    return *pool;
}

} // namespace

// The wait covers `work`, which may use a service the adapter only refers to. The answer is posted
// separately and can still arrive after this object is gone, so `done` must not count on it.
BackgroundStop::~BackgroundStop() {
    running_.waitForFinished();
}

// Meant for one stop at a time: `running_` holds the latest one, and the destructor would not wait
// for an earlier one that it replaced.
void BackgroundStop::run(std::function<RecorderStopResult()> work, StopCompletion done) {
    running_ = QtConcurrent::run(&stopPool(), [work = std::move(work), done = std::move(done)] {
        const RecorderStopResult out = work();
        later([done, out] { done(out); });
    });
}

double ScreenRecorderAdapter::recordingDuration() const {
    return service_.recordingDuration();
}

bool ScreenRecorderAdapter::isPaused() const {
    return service_.isPaused();
}

std::optional<QImage> ScreenRecorderAdapter::capturedThumbnail() const {
    QImage image = service_.capturedThumbnail();
    if (image.isNull()) return std::nullopt;
    return image;
}

// The image is passed on directly, on whichever thread the service calls from; unlike the failures
// it is not posted to the GUI thread. An empty callback clears the service's.
void ScreenRecorderAdapter::setOnThumbnailCaptured(std::function<void(QImage)> callback) {
    if (callback)
        service_.onThumbnailCaptured = [callback](const QImage& image) { callback(image); };
    else
        service_.onThumbnailCaptured = nullptr;
}

// Must run before the service starts, so that a failure right after the start finds its callback.
// The origin is kept for stopRecording(), which may have none to give back.
capture::ScreenRecorderService::Output ScreenRecorderAdapter::beginStart(const ScreenCaptureSettings& s) {
    origin_ = s.origin;
    service_.onWriteFailed = onGuiThread(s.onWriteFailure);
    service_.onSourceLost = onGuiThread(s.onSourceLost);
    service_.onFrameRateLowered = loweredOnGuiThread(s.onFrameRateLowered);
    return output(s, settings_);
}

void ScreenRecorderAdapter::startDisplayRecording(std::uint32_t displayID, const ScreenCaptureSettings& s,
                                                  StartCompletion done) {
    const capture::ScreenRecorderService::Output o = beginStart(s);
    auto error = recordingError(service_.startDisplayRecording(displayID, o));
    // The service has answered by now, but `done` is posted, so the caller has returned from this
    // call before it hears the outcome.
    later([done, error] { done(error); });
}

void ScreenRecorderAdapter::startWindowRecording(std::uint32_t windowID, const ScreenCaptureSettings& s,
                                                 StartCompletion done) {
    const capture::ScreenRecorderService::Output o = beginStart(s);
    auto error = recordingError(service_.startWindowRecording(windowID, o));
    later([done, error] { done(error); });
}

void ScreenRecorderAdapter::startAreaRecording(const QRectF& rect, const ScreenCaptureSettings& s,
                                               std::vector<std::uint32_t> exceptingWindowIDs,
                                               StartCompletion done) {
    const capture::ScreenRecorderService::Output o = beginStart(s);
    auto error = recordingError(service_.startAreaRecording(rect, o, exceptingWindowIDs));
    later([done, error] { done(error); });
}

// A measurement that lowers the rate asked (of a recording of 1920×1080) holds for an hour: one
// taken at a busy moment would hold every later recording low. One that keeps the rate holds
// until the CPUs change. A figure kept without its time is as old as can be.
bool ScreenRecorderAdapter::measuresAgain(const capture::ScreenRecorderService::Output& o,
                                          const std::optional<QDateTime>& measuredAt) {
    constexpr qint64 lowPaceHoldsSeconds = 3600;
    if (!o.encoderPace) return true;
    // A rate of zero or less is judged as 30 frames a second.
    const int asked = o.fps > 0 ? o.fps : 30;
    // Only a share of the measured pace is counted on. A step of 1 means the rate asked is kept,
    // and then the age of the measurement does not matter.
    if (capture::keptFrameStep(asked, *o.encoderPace * capture::kEncoderShare) <= 1) return false;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // A time in the future, as after the clock was set back, counts as too old. A low pace
    // measured 3600 seconds ago still holds; at 3601 it is measured again.
    return !measuredAt || *measuredAt > now || measuredAt->secsTo(now) > lowPaceHoldsSeconds;
}

ScreenRecorderAdapter::ScreenRecorderAdapter(capture::ScreenRecorderService& service,
                                             services::AppSettingsStore& settings, MeasurePace measure)
    : service_(service), settings_(settings), measure_(std::move(measure)) {
    if (!measure_) measure_ = &capture::ScreenRecorderService::measureEncoderPace;
}

void ScreenRecorderAdapter::prepareRecording(const ScreenCaptureSettings& s) {
    const capture::ScreenRecorderService::Output o = output(s, settings_);
    // The system audio opens as the countdown begins, so that its sound flows at the start.
    if (o.systemAudio) service_.prepareSystemAudio();
    // The name and the CPU count together are the key a pace is kept under.
    const QString name = capture::ScreenRecorderService::encoderPaceName(o);
    const int cores = core::threads::allowedCpuCount();
    // Nothing to do when the kept pace still holds, when there is no name to keep one under, or
    // when the same measurement is under way or finished but not yet kept.
    if (!measuresAgain(o, settings_.recordingEncoderPaceMeasuredAt(name, cores)) || name.isEmpty() ||
        (measuring_.isValid() && measuringName_ == name && measuringCores_ == cores))
        return;
    // One measurement at a time: another one's follows it on the same worker.
    const auto measure = [measure = measure_, o] { return measure(o); };
    // The function and the output are copied into the task, so it does not touch the adapter's
    // members. A measurement that is replaced here loses its place: its result is ignored by the
    // one that follows.
    measuring_ =
        measuring_.isValid() && !measuring_.isFinished()
            ? measuring_.then(QtFuture::Launch::Async, [measure](std::optional<double>) { return measure(); })
            : QtConcurrent::run(measure);
    // These two describe `measuring_` and have to change with it, as keepMeasured() stores the
    // result under them.
    measuringName_ = name;
    measuringCores_ = cores;
}

void ScreenRecorderAdapter::whenPrepared(const ScreenCaptureSettings& s, std::function<void()> ready) {
    prepareRecording(s);
    // With nothing to wait for, `ready` is called before this method returns; otherwise it is
    // called once the measurement is done.
    if (!measuring_.isValid() || measuring_.isFinished()) {
        keepMeasured();
        ready();
        return;
    }
    core::thenOn(measuring_, &waiting_, [this, ready](const std::optional<double>&) {
        // Kept before `ready`, so that a start made from there already reads the new pace in
        // output().
        keepMeasured();
        ready();
    });
}

void ScreenRecorderAdapter::keepMeasured() {
    // Asking an unfinished future for its result would block the GUI thread.
    if (!measuring_.isValid() || !measuring_.isFinished()) return;
    const std::optional<double> measured = measuring_.result();
    // A measurement that gave nothing is not stored, so a later preparation can try again.
    if (measured) settings_.setRecordingEncoderPace(measuringName_, measuringCores_, *measured);
    // Cleared so that prepareRecording() does not take this finished measurement for one still
    // pending and skip a new one.
    measuring_ = {};
}

// Lets go of the system audio only. A measurement under way goes on, and a later whenPrepared()
// can still keep it.
void ScreenRecorderAdapter::abandonPreparation() {
    service_.releaseSystemAudio();
}

// The screen recorder's stop may run on any thread: it runs on the worker whole.
void ScreenRecorderAdapter::stopRecording(StopCompletion done) {
    capture::ScreenRecorderService* service = &service_;
    // The origin is copied, so a later start cannot change the time 0 of this file. The service is
    // used from the worker and must outlive the adapter, whose `stop_` waits for it.
    stop_.run(
        [service, origin = origin_] {
            return stopResult(service->stopRecording(), QStringLiteral("Recorder"), origin);
        },
        std::move(done));
}

void ScreenRecorderAdapter::pauseRecording() {
    service_.pauseRecording();
}

void ScreenRecorderAdapter::resumeRecording() {
    service_.resumeRecording();
}

std::optional<RecordingError> MicrophoneRecorderAdapter::startRecording(const MicrophoneStartSettings& s) {
    // Read once, before the start: the service and the stop's result must get the same zero, or
    // the sound would be placed wrongly against the other files.
    const double zero = s.origin.value_or(recordingClockNow());
    service_.onWriteFailed = onGuiThread(s.onWriteFailure);
    auto error = recordingError(service_.startRecording(s.outputURL, s.microphoneID, s.bitrate, s.lpcm,
                                                        s.gainDecibels, capture::secondsToNs(zero)));
    // A failed start leaves the earlier time zero as it was.
    if (!error) timeZero_ = zero;
    return error;
}

void MicrophoneRecorderAdapter::stopRecording(StopCompletion done) {
    // Capture ends here, on the calling thread; only completing the file is left to the worker. It
    // is held by a shared pointer because std::function copies its callable, and the copies must
    // share one file.
    auto file = std::make_shared<capture::UnfinishedRecording>(service_.endCapture());
    stop_.run(
        [file, zero = timeZero_] {
            return stopResult(file->finish(), QStringLiteral("MicrophoneRecorder"), zero);
        },
        std::move(done));
}

void MicrophoneRecorderAdapter::pauseRecording(double time) {
    service_.pauseRecording(capture::secondsToNs(time));
}

void MicrophoneRecorderAdapter::resumeRecording(double time) {
    service_.resumeRecording(capture::secondsToNs(time));
}

CameraRecorderAdapter::CameraRecorderAdapter(capture::CameraRecorderService& service, SourceResolver resolve)
    : service_(service), resolve_(std::move(resolve)) {
    // Without a resolver of the caller's, the id is turned into a source by the camera service's
    // own rule.
    if (!resolve_)
        resolve_ = [](const std::optional<QString>& id) { return capture::CameraSource::fromCameraId(id); };
}

std::optional<RecordingError> CameraRecorderAdapter::startRecording(const CameraStartSettings& s) {
    const double zero = s.origin.value_or(recordingClockNow());
    capture::CameraRecorderService::Options o;
    o.outputPath = s.outputURL;
    o.fileType = s.fileType;
    o.bitrate = s.bitrate;
    o.fps = s.fps;
    o.codec = s.codec;
    o.hdr = s.hdr;
    o.resolution = s.resolution;
    o.mirror = s.mirror;
    o.originNs = capture::secondsToNs(zero);
    service_.onWriteFailed = onGuiThread(s.onWriteFailure);
    // The id is resolved at each start, so the source is the one it stands for now. The callback
    // above is set first, as a failure may follow at once.
    auto error = recordingError(service_.startRecording(resolve_(s.cameraID), o));
    if (!error) timeZero_ = zero;
    return error;
}

void CameraRecorderAdapter::stopRecording(StopCompletion done) {
    // As with the microphone, capture ends before the worker starts, so the time spent completing
    // the file adds nothing to the recording.
    auto file = std::make_shared<capture::UnfinishedRecording>(service_.endCapture());
    stop_.run(
        [file, zero = timeZero_] {
            return stopResult(file->finish(), QStringLiteral("CameraRecorder"), zero);
        },
        std::move(done));
}

void CameraRecorderAdapter::pauseRecording(double time) {
    service_.pauseRecording(capture::secondsToNs(time));
}

void CameraRecorderAdapter::resumeRecording(std::optional<double> time) {
    // Without a time the recording resumes at the present moment of the recording clock.
    service_.resumeRecording(capture::secondsToNs(time.value_or(recordingClockNow())));
}

void MouseTrackerAdapter::startTracking(const QRectF& bounds, const QString& journalPath) {
    tracker_.startTracking(bounds, journalPath);
}

// The events are returned directly, unlike the cursor's track, which comes through a completion.
std::vector<project::MagicZoomEvent> MouseTrackerAdapter::stopTracking() {
    return tracker_.stopTracking();
}

void MouseTrackerAdapter::setTimeOrigin(double origin) {
    // The trackers get their origin on the same clock as the recorders, in nanoseconds, so that
    // their events line up with the files.
    tracker_.setTimeOrigin(capture::secondsToNs(origin));
}

void MouseTrackerAdapter::pauseTiming(double time) {
    tracker_.pauseTiming(capture::secondsToNs(time));
}

void MouseTrackerAdapter::resumeTiming(double time) {
    tracker_.resumeTiming(capture::secondsToNs(time));
}

void CursorTrackerAdapter::startTracking(const QRectF& bounds, const QString& journalPath) {
    tracker_.startTracking(bounds, journalPath);
}

void CursorTrackerAdapter::setTimeOrigin(double origin) {
    tracker_.setTimeOrigin(capture::secondsToNs(origin));
}

void CursorTrackerAdapter::pauseTiming(double time) {
    tracker_.pauseTiming(capture::secondsToNs(time));
}

void CursorTrackerAdapter::resumeTiming(double time) {
    tracker_.resumeTiming(capture::secondsToNs(time));
}

bool CursorTrackerAdapter::isTracking() const {
    return tracker_.isTracking();
}

void CursorTrackerAdapter::stopTracking(std::function<void(timeline::CursorRecording)> done) {
    // Tracking has stopped already; only the answer waits for the event loop.
    auto track = tracker_.stopTracking();
    later([done, track] { done(track); });
}

std::optional<QString> DeviceCatalogAdapter::selectedCameraId() const {
    return devices_.selectedCameraId();
}

std::optional<QString> DeviceCatalogAdapter::selectedMicrophoneId() const {
    return devices_.selectedMicrophoneId();
}

std::vector<QString> DeviceCatalogAdapter::availableMicrophoneIds() const {
    std::vector<QString> ids;
    for (const capture::MediaDevice& m : devices_.availableMicrophones())
        ids.push_back(m.id);
    return ids;
}

std::optional<int> DeviceCatalogAdapter::maxSupportedFrameRate(const QString& cameraId) const {
    // Only a camera in the present list is asked for its rate; an id that is stored but not listed
    // gives none.
    for (const capture::MediaDevice& c : devices_.availableCameras())
        if (c.id == cameraId) return devices_.maxSupportedFrameRate(cameraId);
    return std::nullopt;
}

// The display asked for is ignored: the primary screen answers for it. No screen, or a rate of
// zero or less, gives none; 59.94 Hz is rounded to 60.
std::optional<int> DeviceCatalogAdapter::screenMaxFrameRate(std::optional<std::uint32_t>) const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen || screen->refreshRate() <= 0) return std::nullopt;
    return int(std::lround(screen->refreshRate()));
}

} // namespace zavoro::recording
