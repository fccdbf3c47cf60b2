// The permission probes against the test session's own X server (Xvfb) and PulseAudio.

#include "services/PermissionService.h"

#include "support/TempDir.h"

#include <QBluetoothLocalDevice>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace zavoro {
namespace {

using test::waitUntil;

// Sets (or, with no value, unsets) an environment variable for one scope.
class ScopedEnv {
public:
    // The old value is read in the initializer list, before the body changes the variable. The
    // environment belongs to the whole process, so nested scopes on one name must end in reverse
    // order, as locals do.
    ScopedEnv(const char* name, std::optional<QByteArray> value)
        : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name)) {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    ~ScopedEnv() {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the scope; the callers pass string
    // literals.
    const char* name_;
    QByteArray old_;
    // qgetenv gives an empty array both for an unset variable and for an empty one. This flag lets
    // the destructor unset the first and restore the second.
    bool had_;
};

class PermissionServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running, so the tests on this fixture may
        // take a display for granted.
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "needs the test X server (scripts/with-test-services)";
    }
    // Pointing the camera search at the fixture's own folder makes the camera answers independent
    // of the devices the machine has.
    services::PermissionService::Environment environment() {
        services::PermissionService::Environment env;
        env.cameraDeviceFolder = devices_.path();
        return env;
    }
    // Takes a pointer to the request method, so the screen, microphone and camera requests share
    // one check: no answer inside the call, then one from the event loop. On a timeout it returns
    // notDetermined, which none of the callers expects, so their comparison fails as well.
    services::PermissionStatus waitForAnswer(
        void (services::PermissionService::*request)(std::function<void(services::PermissionStatus)>),
        services::PermissionService& service) {
        // The callback writes to this local by reference, and the empty optional tells "not
        // answered yet" apart from any status.
        std::optional<services::PermissionStatus> answer;
        (service.*request)([&](services::PermissionStatus s) { answer = s; });
        EXPECT_FALSE(answer) << "answers come later, on the event loop";
        EXPECT_TRUE(waitUntil([&] { return answer.has_value(); }));
        return answer.value_or(services::PermissionStatus::notDetermined);
    }

    QTemporaryDir devices_; // an empty device folder: no camera here
};

TEST_F(PermissionServiceTest, ScreenCaptureIsGrantedOnTheTestDisplayAndAGrantStaysUntilCleared) {
    services::PermissionService service(environment());
    // Creating the service probes nothing, so the cache is empty until the first check.
    EXPECT_FALSE(service.cachedScreenRecordingStatus());
    EXPECT_EQ(service.checkScreenRecordingPermission(), services::PermissionStatus::granted)
        << service.screenRecordingProblem().toStdString();
    {
        // With DISPLAY gone a real probe must fail, so an answer of granted here can come only
        // from the cache. Clearing the cache then forces the probe that reports denied. When the
        // scope ends DISPLAY is back, and the same service answers granted without another clear.
        ScopedEnv noDisplay("DISPLAY", std::nullopt);
        EXPECT_EQ(service.checkScreenRecordingPermission(), services::PermissionStatus::granted) << "cached";
        service.clearCachedStatuses();
        EXPECT_EQ(service.checkScreenRecordingPermission(), services::PermissionStatus::denied);
        EXPECT_TRUE(service.screenRecordingProblem().contains("DISPLAY"));
        EXPECT_EQ(service.cachedScreenRecordingStatus(), services::PermissionStatus::denied);
    }
    // A denied answer is asked again every time.
    EXPECT_EQ(service.checkScreenRecordingPermission(), services::PermissionStatus::granted)
        << service.screenRecordingProblem().toStdString();
}

TEST_F(PermissionServiceTest, ScreenCaptureRequestProbesAgainAndAnswersOnTheEventLoop) {
    services::PermissionService service(environment());
    {
        // The request has to fail against a display number with no server behind it, and the
        // denial has to reach the cache too.
        ScopedEnv badDisplay("DISPLAY", QByteArray(":9999"));
        EXPECT_EQ(waitForAnswer(&services::PermissionService::requestScreenRecordingPermission, service),
                  services::PermissionStatus::denied);
        EXPECT_EQ(service.cachedScreenRecordingStatus(), services::PermissionStatus::denied);
    }
    // The good display is back and the cache still says denied. The request must probe anew and
    // overwrite it.
    EXPECT_EQ(waitForAnswer(&services::PermissionService::requestScreenRecordingPermission, service),
              services::PermissionStatus::granted);
    EXPECT_EQ(service.cachedScreenRecordingStatus(), services::PermissionStatus::granted);
}

TEST_F(PermissionServiceTest, AccessibilityFollowsRawInputEventsAndARequestNeverDowngradesTheCache) {
    services::PermissionService service(environment());
    EXPECT_EQ(service.checkAccessibilityPermission(), services::PermissionStatus::granted)
        << service.accessibilityProblem().toStdString();
    // This scope lasts to the end of the test, so every later probe fails.
    ScopedEnv noDisplay("DISPLAY", std::nullopt);
    // The display is already unreachable, yet the request leaves the cached grant alone. Only the
    // explicit check below turns it into denied, and a request after that does not raise it again.
    service.requestAccessibilityPermission();
    EXPECT_EQ(service.cachedAccessibilityStatus(), services::PermissionStatus::granted);
    // A check always asks again.
    EXPECT_EQ(service.checkAccessibilityPermission(), services::PermissionStatus::denied);
    service.requestAccessibilityPermission();
    EXPECT_EQ(service.cachedAccessibilityStatus(), services::PermissionStatus::denied);
}

TEST_F(PermissionServiceTest, MicrophoneIsGrantedByTheNullSinkMonitorAndAnAnsweredRequestIsAnnounced) {
    services::PermissionService service(environment());
    int announced = 0;
    // The count is compared only after waitForAnswer has run the event loop, so a signal sent
    // together with the answer is included.
    QObject::connect(&service, &services::PermissionService::permissionStatusChanged, [&] { ++announced; });

    EXPECT_EQ(service.checkMicrophonePermission(), services::PermissionStatus::granted)
        << service.microphoneProblem().toStdString();
    EXPECT_EQ(waitForAnswer(&services::PermissionService::requestMicrophonePermission, service),
              services::PermissionStatus::granted);
    EXPECT_EQ(announced, 0) << "already usable: nothing to announce";

    // The folder exists but the socket does not, so the connection fails whether or not a sound
    // server is running.
    ScopedEnv noServer("PULSE_SERVER", QByteArray("unix:") + devices_.path().toUtf8() + "/no-such-socket");
    EXPECT_EQ(service.checkMicrophonePermission(), services::PermissionStatus::denied);
    EXPECT_TRUE(service.microphoneProblem().startsWith("Cannot reach the sound server"))
        << service.microphoneProblem().toStdString();
    EXPECT_EQ(waitForAnswer(&services::PermissionService::requestMicrophonePermission, service),
              services::PermissionStatus::denied);
    // The denied check and the denied request since the zero above add up to one signal.
    EXPECT_EQ(announced, 1);
}

TEST_F(PermissionServiceTest, CameraWithNoVideoDeviceIsNotAvailable_NoRealCamera) {
    // A regular file named like a device is not a camera.
    QFile fake(devices_.filePath("video0"));
    // Opening for writing creates the file and closing leaves it empty; the name alone must not
    // make it count as a camera.
    ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
    fake.close();

    services::PermissionService service(environment());
    int announced = 0;
    QObject::connect(&service, &services::PermissionService::permissionStatusChanged, [&] { ++announced; });
    EXPECT_EQ(service.checkCameraPermission(), services::PermissionStatus::denied);
    EXPECT_EQ(service.cameraProblem(), "No camera is connected (no video device was found)");
    EXPECT_EQ(waitForAnswer(&services::PermissionService::requestCameraPermission, service),
              services::PermissionStatus::denied);
    // A denied answer is announced once, in contrast to the microphone test, where an access that
    // was already granted announces nothing.
    EXPECT_EQ(announced, 1);
}

TEST_F(PermissionServiceTest, SettingsSayClearlyWhenNoSettingsApplicationIsInstalled) {
    auto env = environment();
    // Limiting the search to a folder without programs hides any settings application that is
    // installed on the machine.
    env.settingsSearchPaths = {devices_.path()};
    env.desktop = "GNOME";
    services::PermissionService service(env);
    EXPECT_FALSE(service.settingsCommand(services::PermissionPane::camera));
    // No check has run on this service, so there is no failure to report and the error is the
    // general one. The next test runs the checks first and gets their reasons instead.
    auto result = service.openCameraSettings();
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.error().startsWith("No system settings application is installed"))
        << result.error().toStdString();
    EXPECT_TRUE(result.error().contains("camera"));
}

// Without a settings program, the answer names the access and why its check failed: here an X
// server of the test's own that lacks the Composite extension, and a machine without a camera.
TEST_F(PermissionServiceTest, SettingsWithoutAProgramSayWhichAccessFailedAndWhy) {
    QTemporaryDir xserver;
    const QString displayFile = xserver.filePath("display");
    QProcess xvfb;
    // Xvfb picks a free display and writes its number to descriptor 3, which the shell redirects
    // to the file. The path arrives as $0, so it needs no quoting inside the command, and exec
    // puts Xvfb in the shell's place so that terminate() reaches the server itself.
    xvfb.start("sh", {"-c", "exec Xvfb -displayfd 3 -extension Composite -nolisten tcp -noreset 3>\"$0\"",
                      displayFile});
    ASSERT_TRUE(xvfb.waitForStarted());
    // The shell creates the file before Xvfb has written to it, so existence is not enough; the
    // wait is for content.
    ASSERT_TRUE(waitUntil([&] {
        QFile f(displayFile);
        return f.open(QIODevice::ReadOnly) && !f.readAll().trimmed().isEmpty();
    }));
    QFile f(displayFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The number ends in a newline, so "5\n" becomes ":5".
    const QByteArray display = ":" + f.readAll().trimmed();

    auto env = environment();
    env.settingsSearchPaths = {devices_.path()};
    env.desktop = "GNOME";
    services::PermissionService service(env);
    {
        ScopedEnv bare("DISPLAY", display);
        // The reason for this denial stays with the service. It is read further down, after
        // DISPLAY is restored and the server has ended.
        EXPECT_EQ(service.checkScreenRecordingPermission(), services::PermissionStatus::denied);
    }
    xvfb.terminate();
    xvfb.waitForFinished();
    EXPECT_EQ(service.checkCameraPermission(), services::PermissionStatus::denied);

    // The settings calls run while this array is built, after both checks. Each expected text is
    // the name of the access followed by the problem its check recorded.
    const std::pair<core::Expected<void, QString>, QString> cases[] = {
        {service.openScreenRecordingSettings(),
         "Screen recording is not available: The X server lacks what screen capture needs: Composite"},
        {service.openCameraSettings(),
         "Camera is not available: No camera is connected (no video device was found)"},
    };
    for (const auto& [result, expected] : cases) {
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), expected);
    }
}

// Stand-in settings programs (no desktop is installed here) that record their arguments.
TEST_F(PermissionServiceTest, SettingsOpenTheRunningDesktopsOwnPane_StandInSettingsPrograms) {
    // The script writes a temporary file and renames it, so once this path exists its content is
    // complete. It holds the program path on the first line, then one argument per line.
    const QString record = devices_.filePath("arguments.txt");
    // Both programs are present for both cases, so the choice between them has to come from the
    // desktop name and not from what is found.
    for (const char* name : {"gnome-control-center", "systemsettings"}) {
        QFile script(devices_.filePath(name));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > \"" + record.toUtf8() + ".tmp\" && mv \"" +
                     record.toUtf8() + ".tmp\" \"" + record.toUtf8() + "\"\n");
        // Closing flushes the script and lets it run, since Linux refuses to execute a file that
        // is open for writing. The execute permission is set next.
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    auto env = environment();
    env.settingsSearchPaths = {devices_.path()};

    env.desktop = "KDE";
    // This only works out the command; nothing is started, so no record appears before the GNOME
    // case.
    auto kde = services::PermissionService(env).settingsCommand(services::PermissionPane::microphone);
    ASSERT_TRUE(kde);
    EXPECT_TRUE(kde->program.endsWith("/systemsettings"));
    EXPECT_EQ(kde->arguments, QStringList{"kcm_pulseaudio"});

    // The desktop may be a colon-separated list, and GNOME is recognised as one of its parts.
    env.desktop = "ubuntu:GNOME";
    services::PermissionService gnome(env);
    ASSERT_TRUE(gnome.openCameraSettings());
    // The program runs as a separate process, so its record can appear after the call has
    // returned.
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(record); }));
    QFile out(record);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(out.readAll()).split('\n', Qt::SkipEmptyParts);
    // The program path and exactly one argument; SkipEmptyParts drops the empty piece after the
    // last newline.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith("gnome-control-center"));
    EXPECT_EQ(lines[1], "camera");
}

// This test does not use the fixture, so it runs without a display too.
TEST(NearbyDevicePermissionServiceTest, AnswersOnTheEventLoopAndAgainFromTheSameAdapterState) {
    services::NearbyDevicePermissionService service;
    std::optional<bool> first, second;
    service.requestBluetoothAccess([&](bool usable) { first = usable; });
    EXPECT_FALSE(first);
    ASSERT_TRUE(waitUntil([&] { return first.has_value(); }));
    service.requestBluetoothAccess([&](bool usable) { second = usable; });
    ASSERT_TRUE(waitUntil([&] { return second.has_value(); }));
    EXPECT_EQ(*first, *second);
    // The value is fixed only where there is no adapter. With one, the test asks just that both
    // answers agree.
    if (QBluetoothLocalDevice::allDevices().isEmpty()) {
        EXPECT_FALSE(*first) << "no adapter: never usable";
    }
}

} // namespace
} // namespace zavoro
