#include "services/PermissionService.h"

#include "core/RawValue.h"
#include "platform/pulse/PulseProbe.h"
#include "platform/v4l2/V4l2Probe.h"
#include "platform/x11/X11Probe.h"

#include <QBluetoothLocalDevice>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

namespace zavoro::services {

namespace {

PermissionStatus statusOf(bool usable) {
    return usable ? PermissionStatus::granted : PermissionStatus::denied;
}

// Runs `done` on the GUI thread after the caller's own code has finished.
void answerLater(QObject* context, std::function<void()> done) {
    QTimer::singleShot(0, context, std::move(done));
}

struct SettingsProgram {
    QStringList desktops; // XDG_CURRENT_DESKTOP names this program belongs to
    QString program;
    QStringList screen, accessibility, camera, microphone; // arguments per pane
};

const QList<SettingsProgram>& settingsPrograms() {
    static const QList<SettingsProgram> programs = {
        {{"GNOME", "Unity", "Budgie", "Pantheon"},
         "gnome-control-center",
         {"privacy"},
         {"universal-access"},
         {"camera"},
         {"microphone"}},
        {{"KDE"}, "systemsettings", {"kcm_kscreen"}, {"kcm_access"}, {}, {"kcm_pulseaudio"}},
        {{"KDE"}, "systemsettings5", {"kcm_kscreen"}, {"kcm_access"}, {}, {"kcm_pulseaudio"}},
        {{"X-Cinnamon", "Cinnamon"}, "cinnamon-settings", {}, {}, {}, {"sound"}},
        {{"MATE"}, "mate-control-center", {}, {}, {}, {}},
        {{"XFCE"}, "xfce4-settings-manager", {}, {}, {}, {}},
        {{"LXQt"}, "lxqt-config", {}, {}, {}, {}},
    };
    return programs;
}

namespace {
constexpr std::array<core::RawCase<PermissionPane, QStringView>, 4> kPaneNames{{
    {PermissionPane::screenRecording, u"screen recording"},
    {PermissionPane::accessibility, u"accessibility"},
    {PermissionPane::camera, u"camera"},
    {PermissionPane::microphone, u"microphone"},
}};
} // namespace

QString paneName(PermissionPane pane) {
    return rawValueIn(kPaneNames, pane, {}).toString();
}

} // namespace

PermissionService::PermissionService(Environment environment, QObject* parent)
    : QObject(parent), env_(std::move(environment)) {
    if (env_.desktop.isEmpty()) env_.desktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP");
}

PermissionService::~PermissionService() = default;

// --- probes (safe on any thread: they touch no member) ---

PermissionService::Answer PermissionService::probeScreen() {
    const auto support = platform::x11::probeScreenCapture();
    if (!support.displayOpened) return {false, support.error};
    if (!support.usable())
        return {false, QStringLiteral("The X server lacks what screen capture needs: %1")
                           .arg(support.missingExtensions.join(QStringLiteral(", ")))};
    return {true, {}};
}

PermissionService::Answer PermissionService::probeAccessibility() {
    const auto support = platform::x11::probeRawInputEvents();
    if (!support.displayOpened) return {false, support.error};
    if (!support.rawEvents)
        return {false,
                QStringLiteral("The X server offers no XInput 2.1 raw events for following the mouse")};
    return {true, {}};
}

PermissionService::Answer
PermissionService::probeCamera(const QString& deviceFolder,
                               const std::function<platform::v4l2::CameraSupport()>& probe) {
    const auto support = probe ? probe() : platform::v4l2::probeCameras(deviceFolder);
    return {support.usable(), support.error};
}

PermissionService::Answer PermissionService::probeMicrophone() {
    const auto support = platform::pulse::probeSources();
    if (!support.serverReachable || !support.error.isEmpty()) return {false, support.error};
    if (support.sourceCount == 0)
        return {false, QStringLiteral("The sound server has no microphone or other source")};
    return {true, {}};
}

// --- checks ---

PermissionStatus PermissionService::checkScreenRecordingPermission() {
    if (cachedScreenRecording_ == PermissionStatus::granted) return PermissionStatus::granted;
    const Answer answer = probeScreen();
    screenProblem_ = answer.problem;
    cachedScreenRecording_ = statusOf(answer.usable);
    return *cachedScreenRecording_;
}

PermissionStatus PermissionService::checkAccessibilityPermission() {
    const Answer answer = probeAccessibility();
    accessibilityProblem_ = answer.problem;
    cachedAccessibility_ = statusOf(answer.usable);
    return *cachedAccessibility_;
}

PermissionStatus PermissionService::checkCameraPermission() {
    const Answer answer = probeCamera(env_.cameraDeviceFolder, env_.probeCameras);
    cameraProblem_ = answer.problem;
    return statusOf(answer.usable);
}

PermissionStatus PermissionService::checkMicrophonePermission() {
    const Answer answer = probeMicrophone();
    microphoneProblem_ = answer.problem;
    return statusOf(answer.usable);
}

void PermissionService::clearCachedStatuses() {
    cachedScreenRecording_.reset();
    cachedAccessibility_.reset();
}

void PermissionService::takeScreen(const Answer& answer) {
    screenProblem_ = answer.problem;
    cachedScreenRecording_ = statusOf(answer.usable);
}

void PermissionService::takeAccessibility(const Answer& answer) {
    accessibilityProblem_ = answer.problem;
    cachedAccessibility_ = statusOf(answer.usable);
}

void PermissionService::checkRequiredPermissionsLater(std::function<void(bool)> done) {
    const bool screenGranted = cachedScreenRecording_ == PermissionStatus::granted;
    probeManyLater(
        [screenGranted] {
            Answers a;
            if (!screenGranted) a.screen = probeScreen();
            if (screenGranted || a.screen->usable) a.accessibility = probeAccessibility();
            return a;
        },
        [this, done](const Answers& a) {
            if (a.screen) takeScreen(*a.screen);
            if (a.accessibility) takeAccessibility(*a.accessibility);
            const bool granted = cachedScreenRecording_ == PermissionStatus::granted && a.accessibility &&
                                 a.accessibility->usable;
            if (done) done(granted);
        });
}

void PermissionService::checkAllPermissionsLater(std::function<void(PermissionStatuses)> done) {
    const bool screenGranted = cachedScreenRecording_ == PermissionStatus::granted;
    const QString folder = env_.cameraDeviceFolder;
    probeManyLater(
        [screenGranted, folder, cameras = env_.probeCameras] {
            Answers a;
            if (!screenGranted) a.screen = probeScreen();
            a.accessibility = probeAccessibility();
            a.camera = probeCamera(folder, cameras);
            a.microphone = probeMicrophone();
            return a;
        },
        [this, done](const Answers& a) {
            if (a.screen) takeScreen(*a.screen);
            takeAccessibility(*a.accessibility);
            cameraProblem_ = a.camera->problem;
            microphoneProblem_ = a.microphone->problem;
            PermissionStatuses s;
            s.screenRecording = cachedScreenRecording_.value_or(PermissionStatus::denied);
            s.accessibility = *cachedAccessibility_;
            s.camera = statusOf(a.camera->usable);
            s.microphone = statusOf(a.microphone->usable);
            if (done) done(s);
        });
}

void PermissionService::probeManyLater(std::function<Answers()> probe,
                                       std::function<void(const Answers&)> answered) {
    auto* watcher = new QFutureWatcher<Answers>(this);
    connect(watcher, &QFutureWatcher<Answers>::finished, this, [watcher, answered = std::move(answered)] {
        watcher->deleteLater();
        answered(watcher->result());
    });
    watcher->setFuture(QtConcurrent::run(std::move(probe)));
}

// --- requests ---

void PermissionService::requestScreenRecordingPermission(std::function<void(PermissionStatus)> done) {
    if (cachedScreenRecording_ == PermissionStatus::granted) {
        answerLater(this, [done] {
            if (done) done(PermissionStatus::granted);
        });
        return;
    }
    // The display may have come up since the last check: ask it again, off the GUI thread
    // (opening it may wait on the X server), and cache what it says.
    probeLater(&PermissionService::probeScreen, [this, done](const Answer& answer) {
        screenProblem_ = answer.problem;
        cachedScreenRecording_ = statusOf(answer.usable);
        if (done) done(*cachedScreenRecording_);
    });
}

void PermissionService::requestAccessibilityPermission() {
    // Linux shows no prompt for this: when events cannot be followed the cache stays as it
    // was; when they can, the answer becomes granted.
    const Answer answer = probeAccessibility();
    accessibilityProblem_ = answer.problem;
    if (answer.usable) cachedAccessibility_ = PermissionStatus::granted;
}

void PermissionService::requestCameraPermission(std::function<void(PermissionStatus)> done) {
    requestDevice([folder = env_.cameraDeviceFolder,
                   cameras = env_.probeCameras] { return probeCamera(folder, cameras); },
                  &cameraProblem_, std::move(done));
}

void PermissionService::requestMicrophonePermission(std::function<void(PermissionStatus)> done) {
    requestDevice(&PermissionService::probeMicrophone, &microphoneProblem_, std::move(done));
}

void PermissionService::requestDevice(std::function<Answer()> probe, QString* problem,
                                      std::function<void(PermissionStatus)> done) {
    // One probe, off the GUI thread: the sound server may take up to its timeout to answer.
    probeLater(std::move(probe), [this, problem, done](const Answer& answer) {
        *problem = answer.problem;
        // Already usable: nothing changed that observers need to hear about.
        if (!answer.usable) emit permissionStatusChanged();
        if (done) done(statusOf(answer.usable));
    });
}

void PermissionService::probeLater(std::function<Answer()> probe,
                                   std::function<void(const Answer&)> answered) {
    auto* watcher = new QFutureWatcher<Answer>(this);
    connect(watcher, &QFutureWatcher<Answer>::finished, this, [watcher, answered = std::move(answered)] {
        watcher->deleteLater();
        answered(watcher->result());
    });
    watcher->setFuture(QtConcurrent::run(std::move(probe)));
}

// --- settings ---

std::optional<SettingsCommand> PermissionService::settingsCommand(PermissionPane pane) const {
    const QStringList desktops = env_.desktop.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    auto belongs = [&](const SettingsProgram& p) {
        for (const QString& d : desktops)
            if (p.desktops.contains(d, Qt::CaseInsensitive)) return true;
        return false;
    };
    auto argumentsFor = [pane](const SettingsProgram& p) {
        switch (pane) {
        case PermissionPane::screenRecording:
            return p.screen;
        case PermissionPane::accessibility:
            return p.accessibility;
        case PermissionPane::camera:
            return p.camera;
        case PermissionPane::microphone:
            return p.microphone;
        }
        return QStringList{};
    };
    // The running desktop's own programs first, then whichever other one is installed.
    for (const bool own : {true, false}) {
        for (const SettingsProgram& p : settingsPrograms()) {
            if (belongs(p) != own) continue;
            const QString found = QStandardPaths::findExecutable(p.program, env_.settingsSearchPaths);
            if (!found.isEmpty()) return SettingsCommand{found, argumentsFor(p)};
        }
    }
    return std::nullopt;
}

QString PermissionService::problem(PermissionPane pane) const {
    switch (pane) {
    case PermissionPane::screenRecording:
        return screenProblem_;
    case PermissionPane::accessibility:
        return accessibilityProblem_;
    case PermissionPane::camera:
        return cameraProblem_;
    case PermissionPane::microphone:
        return microphoneProblem_;
    }
    return {};
}

QString PermissionService::unavailableMessage(PermissionPane pane) const {
    const QString why = problem(pane);
    if (why.isEmpty()) return {};
    QString access = paneName(pane);
    access[0] = access[0].toUpper();
    return QStringLiteral("%1 is not available: %2").arg(access, why);
}

core::Expected<void, QString> PermissionService::openSettings(PermissionPane pane) {
    const auto command = settingsCommand(pane);
    // Without a settings program, what the last check found is the reason to give: a missing
    // X extension or device is nothing a settings program could grant anyway.
    if (const QString why = unavailableMessage(pane); !command && !why.isEmpty())
        return core::unexpected(why);
    if (!command)
        return core::unexpected(
            QStringLiteral("No system settings application is installed. Check the %1 access "
                           "of Zavoro in your desktop's own settings.")
                .arg(paneName(pane)));
    if (!QProcess::startDetached(command->program, command->arguments))
        return core::unexpected(QStringLiteral("The system settings application (%1) could not be started.")
                                    .arg(QFileInfo(command->program).fileName()));
    return {};
}

// --- Bluetooth ---

NearbyDevicePermissionService::NearbyDevicePermissionService(QObject* parent) : QObject(parent) {}
NearbyDevicePermissionService::~NearbyDevicePermissionService() = default;

bool NearbyDevicePermissionService::usable() const {
    // An adapter that is switched off may be switched on; no adapter never becomes usable.
    return device_ && device_->isValid();
}

void NearbyDevicePermissionService::requestBluetoothAccess(std::function<void(bool)> done) {
    if (!device_) device_ = std::make_unique<QBluetoothLocalDevice>();
    const bool answer = usable();
    answerLater(this, [done, answer] {
        if (done) done(answer);
    });
}

} // namespace zavoro::services
