// The recording teleprompter's panels on a real X server with a window manager (run through
// the app tests' with-openbox), with and without a compositing manager (xcompmgr): where the
// window panel and the island stand, and that while the recording runs a click on the panel
// reaches the window beneath it (the same panel window, letting clicks through), while paused
// the panel takes it; and that a screen recording leaves the panel and the island out of every
// frame (pixel probes against another program's window beneath them).

#include "../TeleprompterFixture.h"

#include "ui/teleprompter/RecordingTeleprompterWindowController.h"
#include "ui/teleprompter/TeleprompterControlBar.h"

#include "capture/ScreenRecorderService.h"
#include "capture/XTestWindows.h"
#include "platform/av/VideoReader.h"
#include "platform/x11/Screens.h"
#include "platform/x11/X11WindowSystem.h"
#include "support/DriverOnX11.h"
#include "ui/selection/x11/XWindowProbe.h"

#include <QGuiApplication>
#include <QProcess>
#include <QRegion>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <cstdlib>

using namespace zavoro;
using namespace zavoro::ui::teleprompter::test;
using zavoro::test::waitUntil;
using Kind = zavoro::recording::RecordingState::Kind;

namespace {

constexpr int kPatience = 15000;

using zavoro::test::onx11::xdotool;

// "Position: 896,24 (screen: 0)\n Geometry: 520x380" → the rectangle the X server reports.
QRect xGeometry(QWidget* w) {
    const QString out = xdotool({QStringLiteral("getwindowgeometry"), QString::number(w->winId())});
    const auto position =
        out.section(QStringLiteral("Position: "), 1).section(QLatin1Char(' '), 0, 0).split(',');
    const auto size = out.section(QStringLiteral("Geometry: "), 1).trimmed().split('x');
    if (position.size() != 2 || size.size() != 2) return {};
    return {position[0].toInt(), position[1].toInt(), size[0].toInt(), size[1].toInt()};
}

// Where the window takes the pointer, as the X server holds it (its input shape; the whole
// window when it has none).
QRegion inputShape(WId id) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    QRegion region;
    if (auto* r = xcb_shape_get_rectangles_reply(
            c, xcb_shape_get_rectangles(c, xcb_window_t(id), XCB_SHAPE_SK_INPUT), nullptr)) {
        const xcb_rectangle_t* it = xcb_shape_get_rectangles_rectangles(r);
        for (int i = 0; i < xcb_shape_get_rectangles_rectangles_length(r); ++i)
            region += QRect(it[i].x, it[i].y, it[i].width, it[i].height);
        std::free(r);
    }
    xcb_disconnect(c);
    return region;
}

// A plain window under the panel that counts the presses it gets.
struct Beneath : QWidget {
    int presses = 0;
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

struct TeleprompterOnX11 : TeleprompterFixture, ::testing::TestWithParam<bool> {
    std::unique_ptr<QProcess> compositor;
    std::unique_ptr<platform::x11::X11WindowSystem> windows;
    std::unique_ptr<zavoro::ui::teleprompter::RecordingTeleprompterWindowController> controller;
    Beneath beneath;

    void SetUp() override {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run through with-openbox";
        if (GetParam()) {
            compositor = std::make_unique<QProcess>();
            compositor->start(QStringLiteral("xcompmgr"), {});
            ASSERT_TRUE(compositor->waitForStarted());
        }
        windows = platform::x11::X11WindowSystem::connect();
        ASSERT_TRUE(windows);
        if (GetParam()) {
            ASSERT_TRUE(waitUntil([&] { return windows->hasCompositingManager(); }, kPatience));
        }
        controller = std::make_unique<zavoro::ui::teleprompter::RecordingTeleprompterWindowController>(
            defaults, *service);
        controller->setPanelServices({settings, *windows, scheduler, clock});
        service->setSpeechRecognitionEnabled(false);
        load(longScript());
        beneath.setWindowTitle(QStringLiteral("Beneath"));
        beneath.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
        beneath.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&beneath));
    }
    void TearDown() override {
        controller.reset();
        if (compositor) {
            compositor->terminate();
            compositor->waitForFinished(5000);
        }
    }
    // Hands the controller the recording's state; once the panel shows, waits until the X server
    // holds it letting clicks through or taking them, as the controller has it now.
    void state(Kind k) {
        controller->handleRecordingState(zavoro::recording::RecordingState::of(k));
        QWidget* panel = controller->panel();
        if (!panel) return;
        ASSERT_TRUE(waitUntil(
            [&] {
                if (!panel->windowHandle() || !panel->windowHandle()->isExposed()) return false;
                const QRegion shape = inputShape(panel->winId());
                // The window manager's frame takes the panel's input shape over on its own
                // time: until it has, a click there reaches the frame and not the window beneath.
                zavoro::test::XWindowProbe probe;
                const QPoint centre = panel->mapToGlobal(panel->rect().center());
                const bool onTop = probe.topLevelOf(probe.windowAt(centre)) ==
                                   probe.topLevelOf(xcb_window_t(panel->winId()));
                return controller->isClickThrough() ? shape.isEmpty() && !onTop
                                                    : shape.contains(panel->rect().center()) && onTop;
            },
            kPatience))
            << (controller->isClickThrough() ? "the panel still takes clicks"
                                             : "the panel lets clicks through");
    }
    void clickAt(QPoint p) {
        xdotool({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y()),
                 QStringLiteral("click"), QStringLiteral("1")});
    }
};

// Lets the recording run on for `seconds` more of its length: the frames the test reads.
void recordFor(const zavoro::capture::ScreenRecorderService& recorder, double seconds) {
    const double from = recorder.recordingDuration();
    EXPECT_TRUE(waitUntil([&] { return recorder.recordingDuration() >= from + seconds; }, kPatience));
}

} // namespace

TEST_P(TeleprompterOnX11, TheWindowPanelLetsClicksThroughWhileRecordingAndTakesThemWhilePaused) {
    controller->enableForRecordingStart();
    state(Kind::recording);
    QWidget* panel = controller->panel();
    ASSERT_TRUE(panel);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
    const QRect expected = zavoro::ui::teleprompter::defaultWindowPanelFrame(
        QGuiApplication::primaryScreen()->availableGeometry());
    ASSERT_TRUE(waitUntil([&] { return xGeometry(panel) == expected; }, kPatience))
        << "at the top-right corner, 24 in";
    const WId id = panel->winId();

    const QPoint middle = expected.center();
    clickAt(QPoint(100, 400)); // beside the panel: the window beneath counts it
    ASSERT_TRUE(waitUntil([&] { return beneath.presses == 1; }, kPatience));
    clickAt(middle);
    ASSERT_TRUE(waitUntil([&] { return beneath.presses == 2; }, kPatience)) << "the click went to the panel";

    state(Kind::paused);
    EXPECT_EQ(controller->panel()->winId(), id) << "the same window, not a new one";
    // The panel's own control takes the click now.
    auto* smaller = panel->findChild<ui::teleprompter::TeleprompterUnifiedControlBar*>()->button(
        QStringLiteral("Smaller Text"));
    const double size = settings.teleprompterFontSize();
    clickAt(smaller->mapToGlobal(smaller->rect().center()));
    EXPECT_TRUE(waitUntil([&] { return settings.teleprompterFontSize() == size - 2; }, kPatience));
    EXPECT_EQ(beneath.presses, 2) << "a paused recording's panel takes the click";

    state(Kind::recording);
    EXPECT_EQ(controller->panel()->winId(), id);
    clickAt(middle);
    EXPECT_TRUE(waitUntil([&] { return beneath.presses == 3; }, kPatience));
}

TEST_P(TeleprompterOnX11, TheIslandHangsCentredFromTheTopOfTheScreen) {
    controller->setPresentationMode(zavoro::ui::teleprompter::RecordingTeleprompterPresentationMode::island);
    controller->setEnabled(true);
    QWidget* island = controller->panel();
    ASSERT_TRUE(island);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(island));
    const zavoro::ui::teleprompter::IslandFrames frames =
        zavoro::ui::teleprompter::islandFrames(QGuiApplication::primaryScreen()->availableGeometry());
    EXPECT_TRUE(waitUntil([&] { return xGeometry(island) == frames.target; }, kPatience))
        << "island at " << xGeometry(island).x() << "," << xGeometry(island).y();
    EXPECT_FALSE(island->isActiveWindow()) << "the island never takes the keyboard";
}

TEST_P(TeleprompterOnX11, ARecordingLeavesTheWindowPanelAndTheIslandOutOfEveryFrame) {
    // Another program's window over the whole screen, beneath our windows: where they stand,
    // the recording shows its colour.
    const QColor otherColour(0x33, 0x66, 0xcc);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    beneath.hide();
    zavoro::test::XTestWindow other(screen, otherColour, false);
    other.lower();
    const auto shownAt = [](QPoint p) {
        return QGuiApplication::primaryScreen()->grabWindow(0, p.x(), p.y(), 1, 1).toImage().pixelColor(0, 0);
    };
    const auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) <= 24 && std::abs(a.green() - b.green()) <= 24 &&
               std::abs(a.blue() - b.blue()) <= 24;
    };
    ASSERT_TRUE(waitUntil([&] { return near(shownAt(screen.center()), otherColour); }, kPatience));

    auto desktop = platform::x11::readDesktop();
    ASSERT_TRUE(desktop);
    QTemporaryDir dir;
    zavoro::capture::ScreenRecorderService recorder;
    zavoro::capture::ScreenRecorderService::Output output;
    output.path = dir.filePath(QStringLiteral("probe.mov"));
    output.bitrate = 8000000;
    ASSERT_TRUE(recorder.startDisplayRecording(desktop->displays.front().id, output));

    // Points inside a window, a few pixels in from its edges, and its centre.
    const auto probesIn = [](QRect r) {
        const QRect in = r.adjusted(6, 6, -6, -6);
        return std::vector<QPoint>{in.topLeft(), in.topRight(), in.bottomLeft(), in.bottomRight(),
                                   in.center()};
    };
    std::vector<QPoint> probes;
    // The window panel while recording, then the island in its place.
    controller->enableForRecordingStart();
    state(Kind::recording);
    QWidget* panel = controller->panel();
    ASSERT_TRUE(panel);
    const QRect panelFrame = zavoro::ui::teleprompter::defaultWindowPanelFrame(
        QGuiApplication::primaryScreen()->availableGeometry());
    ASSERT_TRUE(waitUntil([&] { return xGeometry(panel) == panelFrame; }, kPatience));
    ASSERT_TRUE(waitUntil([&] { return !near(shownAt(panelFrame.center()), otherColour); }, kPatience))
        << "the screen shows the panel";
    probes = probesIn(panelFrame);
    recordFor(recorder, 1.0);

    controller->setEnabled(false);
    controller->setPresentationMode(zavoro::ui::teleprompter::RecordingTeleprompterPresentationMode::island);
    controller->setEnabled(true);
    QWidget* island = controller->panel();
    ASSERT_TRUE(island);
    const QRect islandFrame =
        zavoro::ui::teleprompter::islandFrames(QGuiApplication::primaryScreen()->availableGeometry()).target;
    ASSERT_TRUE(waitUntil([&] { return xGeometry(island) == islandFrame; }, kPatience));
    ASSERT_TRUE(waitUntil([&] { return !near(shownAt(islandFrame.center()), otherColour); }, kPatience))
        << "the screen shows the island";
    for (const QPoint& p : probesIn(islandFrame))
        probes.push_back(p);
    recordFor(recorder, 1.0);
    ASSERT_TRUE(recorder.stopRecording().recorded());

    auto reader = platform::av::VideoReader::open(output.path);
    ASSERT_TRUE(reader);
    int frames = 0, marked = 0;
    while (auto frame = reader->next()) {
        if (!*frame) break;
        const QImage picture = (*frame)->toImage();
        ++frames;
        for (const QPoint& p : probes)
            if (!near(picture.pixelColor(p - screen.topLeft()), otherColour)) ++marked;
    }
    EXPECT_GT(frames, 10);
    EXPECT_EQ(marked, 0) << "of " << frames << " frames";
}

INSTANTIATE_TEST_SUITE_P(Compositing, TeleprompterOnX11, ::testing::Values(false, true),
                         [](const auto& info) {
                             return info.param ? "WithCompositor" : "WithoutCompositor";
                         });
