/*
 * Builds a recording coordinator from a container of pointers to the fixture's own members, with
 * all files kept under a temporary home. SetUp writes the settings, makes the coordinator and
 * begins collecting its state changes; a test then starts a recording and waits on the collected
 * states. The waits turn the event loop. A derived fixture can override SetUp, exchange entries of
 * the container and call makeCoordinator itself.
 */
#pragma once
// One screen-recording coordinator over stand-in capture sources, the real project store,
// preferences, thumbnails, analytics gate and desktop settings (gsettings with test schemas).

#include "DesktopSchemas.h"
#include "StandIns.h"

#include "recording/RecordingCoordinator.h"
#include "recording/SystemElementsService.h"

#include "core/UserDefaults.h"
#include "media/ThumbnailGeneratorActor.h"
#include "media/ThumbnailService.h"
#include "media/VideoAnalysisActor.h"
#include "platform/desktop/DesktopSettings.h"
#include "project/ProjectRepository.h"
#include "services/AnalyticsService.h"
#include "services/AppSettingsStore.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace zavoro::test {

// Keeps events in the order they were logged, whatever setCollectionEnabled was told.
struct CollectingSink final : services::AnalyticsSink {
    std::vector<services::AnalyticsEvent> events;
    void setCollectionEnabled(bool) override {}
    void logEvent(const services::AnalyticsEvent& e) override { events.push_back(e); }
    // Returns the first event of that name, or null. The pointer leads into the vector, so a later
    // logEvent can invalidate it.
    const services::AnalyticsEvent* find(const QString& name) const {
        for (const auto& e : events)
            if (e.name == name) return &e;
        return nullptr;
    }
};

// Seconds of a file's container duration, read by ffprobe.
inline double probedDuration(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("ffprobe"),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
             QStringLiteral("format=duration"), QStringLiteral("-of"), QStringLiteral("csv=p=0"), path});
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed().toDouble();
}

// The order of the members matters: home comes first because the schemas, the preferences file and
// desktop.json take their paths from it, and the coordinator follows the sources and services its
// container points to, so it is destroyed before them.
struct CoordinatorFixture : ::testing::Test {
    ScopedXdgHome home;
    DesktopSchemas schemas{home.path()};
    core::UserDefaults defaults{home.configHome() + QStringLiteral("/Zavoro/preferences.json")};
    services::AppSettingsStore settings{defaults};
    platform::desktop::GSettingsDesktopSettings desktopSettings;
    recording::SystemElementsService systemElements{settings, desktopSettings,
                                                    home.path() + QStringLiteral("/desktop.json")};
    CollectingSink sink;
    services::AnalyticsService analytics{sink, [] { return true; }};
    project::ProjectRepository repository;
    media::ThumbnailGeneratorActor thumbnailGenerator;
    media::ThumbnailService thumbnails{thumbnailGenerator};
    media::VideoAnalysisActor videoAnalysis;
    StandInScreenRecorder screen;
    StandInCameraRecorder camera;
    StandInMicrophoneRecorder microphone;
    StandInMouseTracker mouse;
    StandInCursorTracker cursor;
    StandInDevices devices;
    StandInCountdown countdown;
    StandInStatusItem statusItem;
    std::unique_ptr<recording::RecordingCoordinator> coordinator;
    std::vector<recording::RecordingState> states;

    recording::DisplayInfo display{0, QStringLiteral("Xvfb"), {1920, 1080}, {0, 0, 1920, 1080}, true};

    // The fixture's own sources and services.
    recording::DependencyContainer container() {
        // Holds plain addresses of the fixture's members and owns nothing. It is returned by
        // value, so a test can exchange single entries before makeCoordinator.
        recording::DependencyContainer c;
        c.screenRecorder = &screen;
        c.cameraRecorder = &camera;
        c.microphoneRecorder = &microphone;
        c.mouseTracker = &mouse;
        c.cursorTracker = &cursor;
        c.devices = &devices;
        c.settings = &settings;
        c.analytics = &analytics;
        c.thumbnails = &thumbnails;
        c.videoAnalysis = &videoAnalysis;
        c.systemElements = &systemElements;
        c.countdown = &countdown;
        c.statusItem = &statusItem;
        return c;
    }
    void makeCoordinator(const recording::DependencyContainer& c) {
        // On a second call the new coordinator is built before the old one is destroyed, and
        // `states` keeps what the old one reported.
        coordinator = std::make_unique<recording::RecordingCoordinator>(c);
        coordinator->setRepository(&repository);
        // Connected last, so states reported during construction or setRepository are not in
        // `states`.
        QObject::connect(coordinator.get(), &recording::RecordingCoordinator::stateChanged,
                         [this](const recording::RecordingState& s) { states.push_back(s); });
    }

    void SetUp() override {
        // No countdown, so a recording starts without a wait; tests of the countdown set their own
        // length.
        settings.setRecordingCountdown(0);
        settings.setShowCursor(false);
        makeCoordinator(container());
    }

    recording::RecordingState::Kind kind() const { return coordinator->recordingState().kind; }
    // Waits until the coordinator is in `k` or has passed through it since the call (a state
    // such as completed lasts only a moment and a busy machine may turn the loop too late).
    bool waitFor(recording::RecordingState::Kind k, int ms = 30000) {
        // Only states added after this index count, so an earlier recording's `completed` cannot
        // satisfy a later wait. An index stays valid when the vector grows during the wait.
        const std::size_t from = states.size();
        return waitUntil(
            [&] {
                for (std::size_t i = from; i < states.size(); ++i)
                    if (states[i].kind == k) return true;
                // Covers a state entered before the call: waiting for idle when already idle
                // succeeds at once.
                return kind() == k;
            },
            ms);
    }
    // Lets `seconds` of wall time pass with the event loop running.
    static void pass(double seconds) {
        QElapsedTimer t;
        t.start();
        // The limit lies a second past the target so that the clock ends the wait: for 0.3 s the
        // condition holds at 300 ms and the limit is 1300 ms.
        waitUntil([&] { return t.elapsed() >= seconds * 1000; }, int(seconds * 1000) + 1000);
    }
    QString projectsFolder() const { return project::Project::projectsDirectory(); }
    // Counts the folders on disk without asking the repository; a projects folder that does not
    // exist counts as 0.
    int projectFolders() const {
        return QDir(projectsFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
    }
    // The flag `camera` hides the member of the same name in here. A device id is passed only for
    // a source that is asked for.
    void recordDisplay(bool camera = false, bool mic = false) {
        coordinator->startDisplayRecording(
            display, false, 30, camera, mic,
            camera ? std::optional<QString>(QStringLiteral("cam")) : std::nullopt,
            mic ? std::optional<QString>(QStringLiteral("mic")) : std::nullopt);
    }
};

} // namespace zavoro::test
