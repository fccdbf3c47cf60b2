// The screen recorder against the test X server (Xvfb with Composite) and the PulseAudio
// null sink: real captures written through the media layer, checked with ffprobe.

#include "capture/CaptureClock.h"
#include "capture/CaptureFixtures.h"
#include "capture/HlgConversion.h"
#include "capture/ScreenRecorderService.h"
#include "capture/XTestWindows.h"
#include "platform/av/AudioReader.h"
#include "platform/x11/ScreenCapture.h"
#include "platform/x11/Screens.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

using namespace zavoro;
using namespace zavoro::test;

namespace {

std::uint32_t primaryDisplayId() {
    auto desktop = platform::x11::readDesktop();
    return desktop ? desktop->displays.front().id : 0;
}

zavoro::capture::ScreenRecorderService::Output movOutput(const QString& path, int fps = 30) {
    zavoro::capture::ScreenRecorderService::Output o;
    o.path = path;
    o.fps = fps;
    o.bitrate = 4000000;
    return o;
}

struct ScreenRecorderTest : ::testing::Test {
    QTemporaryDir dir;
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
};

} // namespace

TEST_F(ScreenRecorderTest, RecordsADisplayWithSystemAudioAndLeavesOurWindowsOut) {
    // Each test keeps to its own part of the shared test screen.
    XTestWindow beneath(QRect(1100, 100, 400, 300), QColor(0, 200, 0), false);
    XTestWindow ours(QRect(1200, 150, 150, 100), QColor(255, 0, 255), true);
    std::atomic<bool> animate{true};
    std::thread animator([&] {
        XTestWindow moving(QRect(1500, 500, 200, 200), Qt::white, false);
        for (int i = 0; animate; ++i) {
            moving.setColor(QColor::fromHsv(i * 7 % 360, 255, 255));
            sleepMs(20);
        }
    });
    TonePlayer tone(6);
    sleepMs(500);

    zavoro::capture::ScreenRecorderService recorder;
    std::atomic<int> thumbnails{0};
    recorder.onThumbnailCaptured = [&](const QImage& image) {
        EXPECT_FALSE(image.isNull());
        ++thumbnails;
    };
    const QString file = path("main.mov");
    auto output = movOutput(file);
    output.systemAudio = true;
    ASSERT_TRUE(recorder.startDisplayRecording(primaryDisplayId(), output));
    EXPECT_TRUE(recorder.isRecording());
    sleepMs(3000);
    const zavoro::capture::RecordingResult result = recorder.stopRecording();
    animate = false;
    animator.join();

    ASSERT_EQ(result.status, zavoro::capture::RecordingResult::Status::recorded)
        << result.error.toStdString();
    EXPECT_EQ(result.path, file);
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_EQ(thumbnails, 1);

    const QJsonObject probe = ffprobe(file);
    const QJsonObject v = probeStream(probe, QStringLiteral("video"));
    EXPECT_EQ(v.value("codec_name").toString(), "h264");
    EXPECT_EQ(v.value("profile").toString(), "High");
    EXPECT_EQ(v.value("pix_fmt").toString(), "yuv420p");
    EXPECT_EQ(v.value("color_primaries").toString(), "bt709");
    EXPECT_EQ(v.value("color_transfer").toString(), "bt709");
    EXPECT_EQ(v.value("color_space").toString(), "bt709");
    EXPECT_EQ(v.value("width").toInt(), 1920);
    EXPECT_EQ(v.value("height").toInt(), 1080);
    EXPECT_EQ(v.value("has_b_frames").toInt(), 0);
    const double duration = probe.value("format").toObject().value("duration").toString().toDouble();
    EXPECT_NEAR(duration, 3.0, 0.5);

    const std::vector<ProbedFrame> frames = probeFrames(file);
    ASSERT_GT(frames.size(), 20u);
    // Frames carry their capture times; with the frames reported dropped they fill the
    // 30-per-second grid (how many reach the file depends on the machine's load).
    EXPECT_NEAR(double(frames.size()) + double(recorder.droppedFrames()),
                (frames.back().time - frames.front().time) * 30 + 1, 3.0);
    EXPECT_TRUE(frames.front().key);
    std::size_t lastKey = 0;
    for (std::size_t i = 1; i < frames.size(); ++i) {
        if (!frames[i].key) continue;
        EXPECT_LE(i - lastKey, 60u) << "key frames more than 2 × fps apart";
        lastKey = i;
    }
    EXPECT_LE(frames.size() - lastKey, 60u);

    const QJsonObject a = probeStream(probe, QStringLiteral("audio"));
    EXPECT_EQ(a.value("codec_name").toString(), "aac");
    EXPECT_EQ(a.value("sample_rate").toString(), "48000");
    EXPECT_EQ(a.value("channels").toInt(), 2);
    EXPECT_NEAR(toneAmplitude(file, 1000, 1.0, 2.5), 0.125, 0.03)
        << "the tone played into the output is in the system-audio track";

    const QImage picture = frameAt(file, 1.5);
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(near(picture.pixelColor(1150, 120), QColor(0, 200, 0)));
    EXPECT_TRUE(near(picture.pixelColor(1275, 200), QColor(0, 200, 0)))
        << "our window is left out of the picture";
}

TEST_F(ScreenRecorderTest, PauseLeavesNoGapInFrameTimes) {
    zavoro::capture::ScreenRecorderService recorder;
    const QString file = path("paused.mov");
    ASSERT_TRUE(recorder.startDisplayRecording(primaryDisplayId(), movOutput(file)));
    sleepMs(1000);
    recorder.pauseRecording();
    EXPECT_TRUE(recorder.isPaused());
    recorder.pauseRecording(); // a second pause changes nothing
    sleepMs(1000);
    const double during = recorder.recordingDuration();
    recorder.resumeRecording();
    sleepMs(1000);
    EXPECT_NEAR(recorder.recordingDuration(), during + 1.0, 0.3);
    const zavoro::capture::RecordingResult result = recorder.stopRecording();
    ASSERT_TRUE(result.recorded()) << result.error.toStdString();

    const std::vector<ProbedFrame> frames = probeFrames(file);
    ASSERT_GT(frames.size(), 10u);
    EXPECT_GT(frames.size() + std::size_t(recorder.droppedFrames()), 50u) << "two seconds recorded";
    double largestGap = 0;
    for (std::size_t i = 1; i < frames.size(); ++i)
        largestGap = std::max(largestGap, frames[i].time - frames[i - 1].time);
    // A busy machine drops pictures (at most a third of a second waits), never a second.
    EXPECT_LT(largestGap, 0.6) << "the paused second leaves no gap";
    EXPECT_NEAR(frames.back().time, 2.0, 0.35);
}

TEST_F(ScreenRecorderTest, AFailedStartLeavesNothingBehindAndTheNextStartRecords) {
    zavoro::capture::ScreenRecorderService recorder;
    // The writer cannot start: no such folder.
    auto failed = recorder.startDisplayRecording(primaryDisplayId(), movOutput(path("missing/main.mov")));
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().domain, "Recorder");
    EXPECT_EQ(failed.error().code, 2);
    EXPECT_TRUE(failed.error().description.startsWith("Failed to start writing: "));
    EXPECT_FALSE(recorder.isRecording());

    // The system audio cannot start, after the writer has: everything is undone.
    auto withAudio = movOutput(path("main.mov"));
    withAudio.systemAudio = true;
    const QByteArray server = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", "unix:/nonexistent/pulse");
    failed = recorder.startDisplayRecording(primaryDisplayId(), withAudio);
    if (server.isEmpty())
        qunsetenv("PULSE_SERVER");
    else
        qputenv("PULSE_SERVER", server);
    ASSERT_FALSE(failed);
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_EQ(recorder.stopRecording().status, zavoro::capture::RecordingResult::Status::noMedia);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty())
        << "no partial file is left";

    ASSERT_TRUE(recorder.startDisplayRecording(primaryDisplayId(), movOutput(path("main.mov"))));
    // A start while recording returns at once and changes nothing.
    EXPECT_TRUE(recorder.startDisplayRecording(primaryDisplayId(), movOutput(path("other.mov"))));
    sleepMs(500);
    EXPECT_TRUE(recorder.stopRecording().recorded());
    EXPECT_TRUE(QFile::exists(path("main.mov")));
    EXPECT_FALSE(QFile::exists(path("other.mov")));
    EXPECT_EQ(recorder.stopRecording().status, zavoro::capture::RecordingResult::Status::noMedia);
}

TEST_F(ScreenRecorderTest, UnknownSourcesAreNamed) {
    zavoro::capture::ScreenRecorderService recorder;
    auto display = recorder.startDisplayRecording(0xdead, movOutput(path("a.mov")));
    ASSERT_FALSE(display);
    EXPECT_EQ(display.error(), (zavoro::capture::CaptureError{"Recorder", 1, "Display not found"}));
    auto window = recorder.startWindowRecording(0x7ffffff, movOutput(path("b.mov")));
    ASSERT_FALSE(window);
    EXPECT_EQ(window.error(), (zavoro::capture::CaptureError{"Recorder", 1, "Window not found"}));
    EXPECT_FALSE(recorder.isRecording());
}

// A display of its own (a monitor of part of the test screen) that goes away while recorded: the
// recorder says so once and keeps what it recorded.
TEST_F(ScreenRecorderTest, ADisplayRemovedWhileRecordedIsToldAndItsRecordingKept) {
    const QString name = QStringLiteral("zavoro-test-%1").arg(QCoreApplication::applicationPid());
    const auto xrandr = [](const QStringList& args) {
        return QProcess::execute(QStringLiteral("xrandr"), args);
    };
    ASSERT_EQ(xrandr({QStringLiteral("--setmonitor"), name, QStringLiteral("400/100x300/100+1500+700"),
                      QStringLiteral("none")}),
              0);
    std::optional<std::uint32_t> id;
    ASSERT_TRUE(waitUntil([&] {
        if (auto desktop = platform::x11::readDesktop())
            for (const auto& d : desktop->displays)
                if (d.name == name) id = d.id;
        return id.has_value();
    }));
    zavoro::capture::ScreenRecorderService recorder;
    std::mutex told;
    std::vector<zavoro::capture::CaptureError> losses;
    recorder.onSourceLost = [&](const zavoro::capture::CaptureError& e) {
        std::lock_guard lock(told);
        losses.push_back(e);
    };
    const QString file = path("display.mov");
    ASSERT_TRUE(recorder.startDisplayRecording(*id, movOutput(file)));
    ASSERT_TRUE(waitUntil([&] {
        return !QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty() &&
               QFileInfo(QDir(dir.path()).entryInfoList(QDir::Files | QDir::Hidden).front()).size() > 4096;
    }));
    ASSERT_EQ(xrandr({QStringLiteral("--delmonitor"), name}), 0);
    EXPECT_TRUE(waitUntil(
        [&] {
            std::lock_guard lock(told);
            return !losses.empty();
        },
        20000))
        << "the recorder went on without its display";
    ASSERT_TRUE(recorder.stopRecording().recorded());
    std::lock_guard lock(told);
    ASSERT_EQ(losses.size(), 1u);
    EXPECT_EQ(losses.front().description, QStringLiteral("The display was disconnected"));
    EXPECT_EQ(probeStream(ffprobe(file), QStringLiteral("video")).value("width").toInt(), 400);
}

TEST_F(ScreenRecorderTest, AWindowRecordingShowsThatWindowAloneAtAnEvenSize) {
    XTestWindow recorded(QRect(600, 600, 321, 241), QColor(0, 0, 220), false);
    XTestWindow inFront(QRect(650, 650, 100, 100), QColor(220, 0, 0), false);
    zavoro::capture::ScreenRecorderService recorder;
    const QString file = path("window.mov");
    ASSERT_TRUE(recorder.startWindowRecording(recorded.id(), movOutput(file)));
    sleepMs(800);
    ASSERT_TRUE(recorder.stopRecording().recorded());
    const QJsonObject v = probeStream(ffprobe(file), QStringLiteral("video"));
    EXPECT_EQ(v.value("width").toInt(), 320);
    EXPECT_EQ(v.value("height").toInt(), 240);
    const QImage picture = frameAt(file, 0.4);
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(near(picture.pixelColor(100, 100), QColor(0, 0, 220))) << "the window in front does not show";
}

TEST_F(ScreenRecorderTest, AnAreaRecordingKeepsTheListedWindowsOfOurs) {
    XTestWindow border(QRect(40, 40, 60, 60), QColor(255, 255, 0), true);
    XTestWindow hidden(QRect(140, 40, 60, 60), QColor(255, 0, 255), true);
    zavoro::capture::ScreenRecorderService recorder;
    const QString file = path("area.mov");
    ASSERT_TRUE(recorder.startAreaRecording(QRectF(20, 20, 301.5, 201), movOutput(file), {border.id()}));
    sleepMs(800);
    ASSERT_TRUE(recorder.stopRecording().recorded());
    const QJsonObject v = probeStream(ffprobe(file), QStringLiteral("video"));
    EXPECT_EQ(v.value("width").toInt(), 300);
    EXPECT_EQ(v.value("height").toInt(), 200);
    const QImage picture = frameAt(file, 0.4);
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(near(picture.pixelColor(50, 50), QColor(255, 255, 0)));
    EXPECT_TRUE(near(picture.pixelColor(150, 50), Qt::black))
        << picture.pixelColor(150, 50).name().toStdString();
}

TEST_F(ScreenRecorderTest, HighDynamicRangeConvertsThePixelsBeforeTaggingThem) {
    XTestWindow white(QRect(1600, 880, 200, 150), Qt::white, false);
    zavoro::capture::ScreenRecorderService recorder;
    const QString file = path("hdr.mov");
    auto o = movOutput(file);
    o.codec = zavoro::capture::VideoCodecType::hevc();
    o.colorMode = zavoro::core::VideoColorMode::hdr;
    ASSERT_TRUE(recorder.startAreaRecording(QRectF(1600, 880, 200, 150), o, {}));
    sleepMs(800);
    ASSERT_TRUE(recorder.stopRecording().recorded());
    const QJsonObject v = probeStream(ffprobe(file), QStringLiteral("video"));
    EXPECT_EQ(v.value("codec_name").toString(), "hevc");
    EXPECT_EQ(v.value("profile").toString(), "Main 10");
    EXPECT_EQ(v.value("pix_fmt").toString(), "yuv420p10le");
    EXPECT_EQ(v.value("color_primaries").toString(), "bt2020");
    EXPECT_EQ(v.value("color_transfer").toString(), "arib-std-b67");
    EXPECT_EQ(v.value("color_space").toString(), "bt2020nc");
    auto reader = platform::av::VideoReader::open(file);
    ASSERT_TRUE(reader);
    auto frame = reader->next();
    ASSERT_TRUE(frame && *frame);
    const auto* luma =
        reinterpret_cast<const std::uint16_t*>((*frame)->planeData(0) + (*frame)->lineSize(0) * 75);
    // The screen's white at the HLG reference level (75 % signal), not at the top of the range.
    EXPECT_NEAR(luma[100], 64 + 0.75 * 876, 8);
    EXPECT_NEAR(zavoro::capture::hlgOetf(1.0 / 12.0), 0.5, 1e-9);
}

namespace {

struct DecodedFrame {
    double time = 0; // seconds of file time
    QImage picture;
};

// Every picture of the file, in order.
std::vector<DecodedFrame> decodeAll(const QString& path, QRect crop = {}) {
    std::vector<DecodedFrame> out;
    auto reader = platform::av::VideoReader::open(path);
    if (!reader) return out;
    while (auto frame = reader->next()) {
        if (!*frame) break;
        QImage image = (*frame)->toImage();
        out.push_back({(*frame)->time().seconds(), crop.isNull() ? image : image.copy(crop)});
    }
    return out;
}

} // namespace

TEST_F(ScreenRecorderTest, FrameTimesAreWhenThePicturesWereTakenAndEveryMissingFrameIsCounted) {
    // Each picture shows when it was drawn; a picture is never newer than its frame's time.
    XTimeCodeWindow timeCode(QPoint(100, 980), zavoro::capture::clockNowNs());
    sleepMs(100);
    zavoro::capture::ScreenRecorderService recorder;
    const QString file = path("timed.mov");
    auto output = movOutput(file);
    output.originNs = zavoro::capture::clockNowNs();
    ASSERT_TRUE(recorder.startDisplayRecording(primaryDisplayId(), output));
    sleepMs(3000);
    ASSERT_TRUE(recorder.stopRecording().recorded());
    const std::int64_t dropped = recorder.droppedFrames();

    const std::vector<DecodedFrame> frames = decodeAll(file, timeCode.rect());
    ASSERT_GT(frames.size(), 20u);
    double worstAhead = -1, lateSum = 0;
    std::size_t read = 0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (i > 0) {
            EXPECT_GT(frames[i].time, frames[i - 1].time);
        }
        const std::int64_t code = timeCode.read(frames[i].picture, QPoint(0, 0));
        if (code < 0) continue; // a picture the encoder blurred
        ++read;
        const double drawn =
            zavoro::capture::nsToSeconds(timeCode.baseNs() + code * 1000000 - *output.originNs);
        // The code counts whole milliseconds and file times whole microseconds.
        worstAhead = std::max(worstAhead, drawn - frames[i].time - 0.001);
        lateSum += frames[i].time - drawn;
    }
    EXPECT_GE(read, frames.size() * 9 / 10) << "the time code reads in most pictures";
    EXPECT_LE(worstAhead, 0.0) << "a picture newer than its frame's time by " << worstAhead * 1000 << " ms";
    RecordProperty("mean_picture_age_ms", int(lateSum / double(std::max<std::size_t>(read, 1)) * 1000));

    // Frames come on the 30-per-second grid; every grid step without a frame is counted.
    const double span = frames.back().time - frames.front().time;
    const std::int64_t steps = std::llround(span * 30);
    EXPECT_NEAR(double(frames.size()) - 1 + double(dropped), double(steps), 2.0)
        << frames.size() << " frames, " << dropped << " reported dropped, over " << span << " s";
}

TEST_F(ScreenRecorderTest, OurWindowsAreLeftOutOfEveryFrameWhileTheyAppearAndHide) {
    // Our window shows and hides as fast as the server takes it, from before the start to
    // after the stop: whenever a picture is taken, it may just have appeared or be about to hide.
    // In bursts it does so hundreds of times between two pictures, each time in the same place,
    // and the pictures still keep coming.
    for (const int burst : {0, 500}) {
        SCOPED_TRACE(burst);
        XTestWindow beneath(QRect(700, 100, 300, 200), QColor(0, 200, 0), false);
        XTestWindow ours(QRect(750, 150, 100, 80), QColor(255, 0, 255), true);
        std::atomic<bool> blinking{true};
        std::thread blinker([&] {
            for (bool shown = false; blinking; shown = !shown) {
                if (burst > 0) ours.blink(burst);
                ours.setMapped(shown);
            }
        });
        sleepMs(100);
        zavoro::capture::ScreenRecorderService recorder;
        const QString file = dir.filePath(QStringLiteral("blinking-%1.mov").arg(burst));
        ASSERT_TRUE(recorder.startAreaRecording(QRectF(700, 100, 300, 200), movOutput(file), {}));
        sleepMs(2000);
        const zavoro::capture::RecordingResult result = recorder.stopRecording();
        blinking = false;
        blinker.join();
        ASSERT_TRUE(result.recorded());

        const std::vector<DecodedFrame> frames = decodeAll(file);
        ASSERT_GT(frames.size(), 10u); // fewer than 60 when the machine is busy: what counts is each one
        int shown = 0;
        for (const DecodedFrame& f : frames)
            if (!near(f.picture.pixelColor(100, 90), QColor(0, 200, 0))) ++shown;
        EXPECT_EQ(shown, 0) << "of " << frames.size() << " frames, " << shown << " show our window";
    }
}

TEST_F(ScreenRecorderTest, OurWindowsAreLeftOutOfEveryFrameWhileTheyAreMadeAndDestroyed) {
    XTestWindow beneath(QRect(700, 100, 300, 200), QColor(0, 200, 0), false);
    // Windows of ours that stand for about a picture, or about a millisecond, and are then
    // destroyed (as a closed overlay is): one may be gone right after a picture that shows it
    // was taken. Each comes from a connection of its own, so the server gives each the id of
    // the one before.
    for (const int lifeMs : {25, 1}) {
        SCOPED_TRACE(lifeMs);
        std::atomic<bool> going{true};
        std::thread churn([&] {
            while (going) {
                XTestWindow ours(QRect(750, 150, 100, 80), QColor(255, 0, 255), true);
                sleepMs(lifeMs);
            }
        });
        sleepMs(100);
        zavoro::capture::ScreenRecorderService recorder;
        const QString file = path("churn.mov");
        ASSERT_TRUE(recorder.startDisplayRecording(primaryDisplayId(), movOutput(file)));
        sleepMs(2000);
        const zavoro::capture::RecordingResult result = recorder.stopRecording();
        going = false;
        churn.join();
        ASSERT_TRUE(result.recorded());

        const std::vector<DecodedFrame> frames = decodeAll(file);
        ASSERT_GT(frames.size(), 10u);
        int shown = 0;
        for (const DecodedFrame& f : frames)
            if (!near(f.picture.pixelColor(800, 190), QColor(0, 200, 0))) ++shown;
        EXPECT_EQ(shown, 0) << "of " << frames.size() << " frames, " << shown << " show our window";
    }
}

namespace {

// A compositing manager on the test server for the life of this object, which the test can
// hold still (SIGSTOP) so that the screen keeps what it drew last.
class Compositor {
public:
    Compositor() {
        process_.start(QStringLiteral("xcompmgr"), QStringList{});
        process_.waitForStarted(10000);
        c_ = xcb_connect(nullptr, nullptr);
        const char name[] = "_NET_WM_CM_S0";
        xcb_intern_atom_reply_t* a =
            xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, sizeof name - 1, name), nullptr);
        selection_ = a ? a->atom : 0;
        std::free(a);
    }
    ~Compositor() {
        if (held_) hold(false);
        process_.terminate();
        process_.waitForFinished(5000);
        xcb_disconnect(c_);
    }
    bool runs() {
        xcb_get_selection_owner_reply_t* r =
            xcb_get_selection_owner_reply(c_, xcb_get_selection_owner(c_, selection_), nullptr);
        const bool owned = r && r->owner != XCB_WINDOW_NONE;
        std::free(r);
        return owned && process_.state() == QProcess::Running;
    }
    void hold(bool still) {
        ::kill(pid_t(process_.processId()), still ? SIGSTOP : SIGCONT);
        held_ = still;
    }

private:
    QProcess process_;
    xcb_connection_t* c_ = nullptr;
    xcb_atom_t selection_ = 0;
    bool held_ = false;
};

} // namespace

TEST_F(ScreenRecorderTest, OurWindowsStayLeftOutUntilTheCompositingManagerHasDrawnThemAway) {
    Compositor compositor;
    for (int i = 0; i < 100 && !compositor.runs(); ++i)
        sleepMs(50);
    ASSERT_TRUE(compositor.runs());
    XTestWindow beneath(QRect(1100, 600, 300, 200), QColor(0, 200, 0), false);
    auto ours = std::make_unique<XTestWindow>(QRect(1150, 650, 100, 80), QColor(255, 0, 255), true);
    sleepMs(300);
    zavoro::capture::ScreenRecorderService recorder;
    const QString file = path("composited.mov");
    ASSERT_TRUE(recorder.startAreaRecording(QRectF(1100, 600, 300, 200), movOutput(file), {}));
    sleepMs(500);
    // Our window goes while the compositing manager is held still: the screen shows it on
    // until the manager draws its place again.
    compositor.hold(true);
    ours.reset();
    sleepMs(500);
    compositor.hold(false);
    sleepMs(500);
    const zavoro::capture::RecordingResult result = recorder.stopRecording();
    ASSERT_TRUE(result.recorded());

    const std::vector<DecodedFrame> frames = decodeAll(file);
    ASSERT_GT(frames.size(), 10u);
    int shown = 0;
    for (const DecodedFrame& f : frames)
        if (!near(f.picture.pixelColor(100, 90), QColor(0, 200, 0))) ++shown;
    EXPECT_EQ(shown, 0) << "of " << frames.size() << " frames, " << shown << " show our window";
}

TEST_F(ScreenRecorderTest, OurWindowsStayLeftOutWhenTheCompositingManagerQuits) {
    // The recording starts under a compositing manager, which quits while it runs: what lies
    // beneath our window is still there to be drawn in its place.
    XTestWindow beneath(QRect(1150, 420, 300, 150), QColor(0, 200, 0), false);
    XTestWindow ours(QRect(1200, 450, 100, 80), QColor(255, 0, 255), true);
    std::optional<Compositor> compositor;
    compositor.emplace();
    ASSERT_TRUE(waitUntil([&] { return compositor->runs(); }, 5000));
    zavoro::capture::ScreenRecorderService recorder;
    std::atomic<bool> pictured{false};
    recorder.onThumbnailCaptured = [&](const QImage&) { pictured = true; };
    const QString file = path("quitting.mov");
    ASSERT_TRUE(recorder.startAreaRecording(QRectF(1150, 420, 300, 150), movOutput(file), {}));
    ASSERT_TRUE(waitUntil([&] { return pictured.load(); }, 10000)) << "no picture was taken";
    compositor.reset(); // quits and is waited for
    sleepMs(1000);
    ASSERT_TRUE(recorder.stopRecording().recorded());

    const std::vector<DecodedFrame> frames = decodeAll(file);
    ASSERT_GT(frames.size(), 10u);
    int shown = 0;
    for (const DecodedFrame& f : frames)
        if (!near(f.picture.pixelColor(100, 70), QColor(0, 200, 0))) ++shown;
    EXPECT_EQ(shown, 0) << "of " << frames.size() << " frames, " << shown << " show another colour than "
                        << "the window beneath ours ("
                        << frames.back().picture.pixelColor(100, 70).name().toStdString() << " at the end)";
}

TEST_F(ScreenRecorderTest, WhereOurWindowCoversTheBareDesktopItsBackgroundPictureShows) {
    // A desktop background picture as wallpaper programs set it: the root's background and
    // its published pixmap. Orange here, black elsewhere (other tests share the screen).
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_pixmap_t wallpaper = xcb_generate_id(c);
    xcb_create_pixmap(c, screen->root_depth, wallpaper, screen->root, screen->width_in_pixels,
                      screen->height_in_pixels);
    const xcb_gcontext_t gc = xcb_generate_id(c);
    std::uint32_t colour = 0;
    xcb_create_gc(c, gc, wallpaper, XCB_GC_FOREGROUND, &colour);
    const xcb_rectangle_t all{0, 0, screen->width_in_pixels, screen->height_in_pixels};
    xcb_poly_fill_rectangle(c, wallpaper, gc, 1, &all);
    colour = 0xff8000;
    xcb_change_gc(c, gc, XCB_GC_FOREGROUND, &colour);
    const xcb_rectangle_t area{700, 400, 300, 200};
    xcb_poly_fill_rectangle(c, wallpaper, gc, 1, &area);
    const char name[] = "_XROOTPMAP_ID";
    xcb_intern_atom_reply_t* a =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr);
    const xcb_atom_t rootPicture = a->atom;
    std::free(a);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, screen->root, rootPicture, XCB_ATOM_PIXMAP, 32, 1,
                        &wallpaper);
    xcb_change_window_attributes(c, screen->root, XCB_CW_BACK_PIXMAP, &wallpaper);
    xcb_clear_area(c, 0, screen->root, 0, 0, 0, 0);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));

    QImage picture;
    {
        XTestWindow ours(QRect(750, 450, 100, 80), QColor(255, 0, 255), true);
        zavoro::capture::ScreenRecorderService recorder;
        const QString file = path("desktop.mov");
        ASSERT_TRUE(recorder.startAreaRecording(QRectF(700, 400, 300, 200), movOutput(file), {}));
        sleepMs(800);
        ASSERT_TRUE(recorder.stopRecording().recorded());
        picture = frameAt(file, 0.4);
    }
    // The screen black again (a root without a background keeps whatever was last drawn on it:
    // the orange would show in later tests on this server), then the server's own background.
    xcb_change_window_attributes(c, screen->root, XCB_CW_BACK_PIXEL, &screen->black_pixel);
    xcb_delete_property(c, screen->root, rootPicture);
    xcb_clear_area(c, 0, screen->root, 0, 0, 0, 0);
    const std::uint32_t none = XCB_BACK_PIXMAP_NONE;
    xcb_change_window_attributes(c, screen->root, XCB_CW_BACK_PIXMAP, &none);
    xcb_free_pixmap(c, wallpaper);
    xcb_free_gc(c, gc);
    // A round trip: the server has done all of it before the connection closes.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    xcb_disconnect(c);

    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(near(picture.pixelColor(20, 20), QColor(255, 128, 0))) << "the bare desktop around it";
    EXPECT_TRUE(near(picture.pixelColor(100, 90), QColor(255, 128, 0)))
        << "the desktop where our window is, not black: " << picture.pixelColor(100, 90).name().toStdString();
}

namespace {

// The root window of the test server drawn on directly, for the life of this object: its
// background (`background`: a plain colour, as `xsetroot -solid` sets it), or pixels drawn
// over it (`paint`: the bare desktop shows them until it is drawn again). The root is black
// again afterwards.
class RootWindow {
public:
    RootWindow() {
        c_ = xcb_connect(nullptr, nullptr);
        screen_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        gc_ = xcb_generate_id(c_);
        xcb_create_gc(c_, gc_, screen_->root, 0, nullptr);
    }
    ~RootWindow() {
        xcb_change_window_attributes(c_, screen_->root, XCB_CW_BACK_PIXEL, &screen_->black_pixel);
        for (const QRect& r : touched_)
            xcb_clear_area(c_, 0, screen_->root, std::int16_t(r.x()), std::int16_t(r.y()),
                           std::uint16_t(r.width()), std::uint16_t(r.height()));
        xcb_free_gc(c_, gc_);
        sync();
        xcb_disconnect(c_);
    }
    void background(QColor color, QRect shown) {
        const std::uint32_t pixel = rgb(color);
        xcb_change_window_attributes(c_, screen_->root, XCB_CW_BACK_PIXEL, &pixel);
        xcb_clear_area(c_, 0, screen_->root, std::int16_t(shown.x()), std::int16_t(shown.y()),
                       std::uint16_t(shown.width()), std::uint16_t(shown.height()));
        touched_.push_back(shown);
        sync();
    }
    void paint(QColor color, QRect area) {
        const std::uint32_t pixel = rgb(color);
        xcb_change_gc(c_, gc_, XCB_GC_FOREGROUND, &pixel);
        const xcb_rectangle_t r{std::int16_t(area.x()), std::int16_t(area.y()), std::uint16_t(area.width()),
                                std::uint16_t(area.height())};
        xcb_poly_fill_rectangle(c_, screen_->root, gc_, 1, &r);
        touched_.push_back(area);
        sync();
    }

    // The server clears `area` of the root to its background and tells whoever draws the
    // desktop (a compositing manager) to draw it again there.
    void expose(QRect area) {
        xcb_clear_area(c_, 1, screen_->root, std::int16_t(area.x()), std::int16_t(area.y()),
                       std::uint16_t(area.width()), std::uint16_t(area.height()));
        touched_.push_back(area);
        sync();
    }

    // What the screen shows at `p` now (with a compositing manager, what it drew there).
    QColor pixel(QPoint p) {
        xcb_get_image_reply_t* r =
            xcb_get_image_reply(c_,
                                xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, screen_->root,
                                              std::int16_t(p.x()), std::int16_t(p.y()), 1, 1, ~0u),
                                nullptr);
        QColor color;
        if (r && xcb_get_image_data_length(r) >= 4) {
            const std::uint8_t* d = xcb_get_image_data(r);
            color = QColor(d[2], d[1], d[0]);
        }
        std::free(r);
        return color;
    }

private:
    static std::uint32_t rgb(QColor c) { return std::uint32_t(c.red() << 16 | c.green() << 8 | c.blue()); }
    void sync() { std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); }

    xcb_connection_t* c_ = nullptr;
    xcb_screen_t* screen_ = nullptr;
    xcb_gcontext_t gc_ = 0;
    std::vector<QRect> touched_;
};

} // namespace

TEST_F(ScreenRecorderTest, WhereOurWindowCoversAPlainDesktopItsColourShows) {
    // A desktop of one colour and no background picture; our window stands from before the start.
    const QRect area(100, 300, 300, 200);
    const QColor teal(0, 128, 128);
    RootWindow root;
    root.background(teal, area);
    XTestWindow ours(QRect(150, 350, 100, 80), QColor(255, 0, 255), true);
    zavoro::capture::ScreenRecorderService recorder;
    const QString file = path("plain.mov");
    ASSERT_TRUE(recorder.startAreaRecording(QRectF(area), movOutput(file), {}));
    sleepMs(800);
    ASSERT_TRUE(recorder.stopRecording().recorded());

    const std::vector<DecodedFrame> frames = decodeAll(file);
    ASSERT_GT(frames.size(), 5u);
    int wrong = 0;
    for (const DecodedFrame& f : frames)
        if (!near(f.picture.pixelColor(20, 20), teal) || !near(f.picture.pixelColor(100, 90), teal)) ++wrong;
    EXPECT_EQ(wrong, 0) << "of " << frames.size() << " frames, " << wrong << " show another colour ("
                        << frames.front().picture.pixelColor(100, 90).name().toStdString() << " at first)";
}

TEST_F(ScreenRecorderTest, OurWindowShowsTheDesktopAsTheRecordingLastSawItThere) {
    // A window of ours that comes once the recording runs: where it stands, every frame shows the
    // desktop as the pictures before it did. Without a compositing manager that is what was
    // drawn on the root (not its background, black); with one, the desktop the manager draws.
    const QRect area(450, 650, 300, 200);
    const QRect place(500, 700, 100, 80);
    for (const bool composited : {false, true}) {
        SCOPED_TRACE(composited ? "with a compositing manager" : "without a compositing manager");
        std::optional<Compositor> compositor;
        if (composited) {
            compositor.emplace();
            for (int i = 0; i < 100 && !compositor->runs(); ++i)
                sleepMs(50);
            ASSERT_TRUE(compositor->runs());
        }
        RootWindow root;
        root.paint(QColor(255, 128, 0), area);
        // A manager draws its desktop over the root where the X server tells it the root was
        // exposed, in turn with the rest of its work (its first drawing of the screen among it):
        // the recording starts once it has drawn over the paint, not before it is replaced.
        if (composited) {
            root.expose(area);
            ASSERT_TRUE(waitUntil(
                [&] {
                    const QColor now = root.pixel(place.center());
                    return !near(now, QColor(255, 128, 0)) && !near(now, Qt::black);
                },
                10000))
                << "the compositing manager did not draw the desktop";
        }
        zavoro::capture::ScreenRecorderService recorder;
        std::atomic<bool> pictured{false};
        recorder.onThumbnailCaptured = [&](const QImage&) { pictured = true; };
        const QString file = dir.filePath(QStringLiteral("seen-%1.mov").arg(composited));
        ASSERT_TRUE(recorder.startAreaRecording(QRectF(area), movOutput(file), {}));
        ASSERT_TRUE(waitUntil([&] { return pictured.load(); }, 10000)) << "no picture was taken";
        std::optional<XTestWindow> ours;
        ours.emplace(place, QColor(255, 0, 255), true);
        sleepMs(800);
        ASSERT_TRUE(recorder.stopRecording().recorded());
        ours.reset();

        const std::vector<DecodedFrame> frames = decodeAll(file);
        ASSERT_GT(frames.size(), 10u);
        const QPoint at = place.center() - area.topLeft();
        const QColor desktop = frames.front().picture.pixelColor(at);
        if (!composited) {
            EXPECT_TRUE(near(desktop, QColor(255, 128, 0))) << desktop.name().toStdString();
        }
        EXPECT_FALSE(near(desktop, Qt::black)) << "the desktop the test shows is black";
        int wrong = 0;
        for (const DecodedFrame& f : frames)
            if (!near(f.picture.pixelColor(at), desktop)) ++wrong;
        EXPECT_EQ(wrong, 0) << "of " << frames.size() << " frames, " << wrong << " show another colour than "
                            << desktop.name().toStdString() << " ("
                            << frames.back().picture.pixelColor(at).name().toStdString() << " at the end)";
    }
}

TEST_F(ScreenRecorderTest, UnderACompositingManagerWithoutABackgroundOurWindowShowsTheDesktopAroundIt) {
    // The manager paints the bare desktop a colour of its own and publishes no background
    // picture; our window stands from before the start, so its place was never seen bare.
    Compositor compositor;
    ASSERT_TRUE(waitUntil([&] { return compositor.runs(); }, 5000));
    const QRect area(1500, 750, 300, 200);
    XTestWindow ours(QRect(1550, 800, 100, 80), QColor(255, 0, 255), true);
    platform::x11::ScreenCaptureRequest plain;
    plain.source = platform::x11::ScreenCaptureRequest::Source::area;
    plain.area = area;
    auto screen = platform::x11::openX11ScreenCapture(plain);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(waitUntil(
        [&] {
            auto shot = (*screen)->grab();
            return shot && near(shot->pixelColor(100, 90), QColor(255, 0, 255)) &&
                   !near(shot->pixelColor(20, 20), Qt::black);
        },
        10000))
        << "the manager does not show our window on its desktop";
    zavoro::capture::ScreenRecorderService recorder;
    const QString file = path("composited-plain.mov");
    ASSERT_TRUE(recorder.startAreaRecording(QRectF(area), movOutput(file), {}));
    sleepMs(800);
    ASSERT_TRUE(recorder.stopRecording().recorded());

    const std::vector<DecodedFrame> frames = decodeAll(file);
    ASSERT_GT(frames.size(), 5u);
    int wrong = 0;
    for (const DecodedFrame& f : frames)
        if (!near(f.picture.pixelColor(100, 90), f.picture.pixelColor(20, 20)) ||
            !near(f.picture.pixelColor(52, 127), f.picture.pixelColor(20, 20)))
            ++wrong;
    EXPECT_EQ(wrong, 0) << "of " << frames.size() << " frames, " << wrong << " show our window's place as "
                        << frames.front().picture.pixelColor(100, 90).name().toStdString()
                        << " on a desktop of "
                        << frames.front().picture.pixelColor(20, 20).name().toStdString();
}

TEST_F(ScreenRecorderTest, AnEncoderTooSlowForTheRateAskedRecordsEveryFewPicturesEvenlyAndSaysSo) {
    auto desktop = platform::x11::readDesktop();
    ASSERT_TRUE(desktop);
    const QRect screen = desktop->displays.front().geometry;
    // The encoder's pace is given for 1920×1080: `planned` is what a recording of the whole
    // screen may ask of it a second.
    const auto paceFor = [&](double planned) {
        return planned / 0.8 * double(screen.width()) * double(screen.height()) / (1920.0 * 1080.0);
    };
    struct Case {
        const char* name;
        int asked;
        std::optional<double> pace;
        int fps;
    };
    const Case cases[] = {
        {"fast enough", 60, paceFor(70), 60},    {"not measured", 60, std::nullopt, 60},
        {"two thirds", 60, paceFor(40), 30},     {"below half", 60, paceFor(25), 20},
        {"at 30, a third", 30, paceFor(10), 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zavoro::capture::ScreenRecorderService recorder;
        std::vector<std::pair<int, int>> told;
        recorder.onFrameRateLowered = [&](int asked, int recorded) { told.emplace_back(asked, recorded); };
        auto output = movOutput(path("paced.mov"), c.asked);
        output.encoderPace = c.pace;
        ASSERT_TRUE(recorder.startDisplayRecording(primaryDisplayId(), output));
        EXPECT_EQ(recorder.recordedFps(), c.fps);
        recorder.stopRecording(); // maybe before any picture: the choice is made at the start
        if (c.fps < c.asked)
            EXPECT_EQ(told, (std::vector<std::pair<int, int>>{{c.asked, c.fps}})) << "told at the start";
        else
            EXPECT_TRUE(told.empty());
    }

    // The pictures of the slowed recording come on the grid of the rate kept, every missing one
    // counted: none is taken between two of its ticks.
    XTimeCodeWindow timeCode(QPoint(100, 980), zavoro::capture::clockNowNs());
    zavoro::capture::ScreenRecorderService recorder;
    const QString file = path("every-third.mov");
    auto output = movOutput(file, 60);
    output.encoderPace = paceFor(25);
    ASSERT_TRUE(recorder.startDisplayRecording(primaryDisplayId(), output));
    sleepMs(3000);
    ASSERT_TRUE(recorder.stopRecording().recorded());
    const std::vector<DecodedFrame> frames = decodeAll(file, timeCode.rect());
    ASSERT_GT(frames.size(), 20u);
    const double span = frames.back().time - frames.front().time;
    EXPECT_NEAR(double(frames.size()) - 1 + double(recorder.droppedFrames()), std::round(span * 20), 2.0)
        << frames.size() << " frames, " << recorder.droppedFrames() << " reported dropped, over " << span
        << " s";
    EXPECT_LE(double(frames.size()) - 1, span * 20 + 1) << "no more pictures than 20 a second";
}
