// The recording teleprompter's panels on a real X server with a window manager (run through
// the app tests' with-openbox), with and without a compositing manager (xcompmgr): where the
// window panel and the island stand, and that while the recording runs a click on the panel
// reaches the window beneath it (the same panel window, letting clicks through), while paused
// the panel takes it.

#include "../TeleprompterFixture.h"

#include "ui/teleprompter/RecordingTeleprompterWindowController.h"
#include "ui/teleprompter/TeleprompterControlBar.h"

#include "platform/x11/X11WindowSystem.h"

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTest>

using namespace zavoro;
using namespace zavoro::teleprompter::test;
using zavoro::test::waitUntil;
using Kind = RecordingState::Kind;

namespace {

constexpr int kPatience = 15000;

QString xdotool(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// "Position: 896,24 (screen: 0)\n Geometry: 520x380" → the rectangle the X server reports.
QRect xGeometry(QWidget* w) {
    const QString out = xdotool({QStringLiteral("getwindowgeometry"), QString::number(w->winId())});
    const auto position =
        out.section(QStringLiteral("Position: "), 1).section(QLatin1Char(' '), 0, 0).split(',');
    const auto size = out.section(QStringLiteral("Geometry: "), 1).trimmed().split('x');
    if (position.size() != 2 || size.size() != 2) return {};
    return {position[0].toInt(), position[1].toInt(), size[0].toInt(), size[1].toInt()};
}

// A plain window under the panel that counts the presses it gets.
struct Beneath : QWidget {
    int presses = 0;
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

struct TeleprompterOnX11 : TeleprompterFixture, ::testing::TestWithParam<bool> {
    std::unique_ptr<QProcess> compositor;
    std::unique_ptr<platform::x11::X11WindowSystem> windows;
    std::unique_ptr<RecordingTeleprompterWindowController> controller;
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
        controller = std::make_unique<RecordingTeleprompterWindowController>(defaults, *service);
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
    void state(Kind k) {
        controller->handleRecordingState(RecordingState::of(k));
        QTest::qWait(50);
    }
    void clickAt(QPoint p) {
        xdotool({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y()),
                 QStringLiteral("click"), QStringLiteral("1")});
    }
};

} // namespace

TEST_P(TeleprompterOnX11, TheWindowPanelLetsClicksThroughWhileRecordingAndTakesThemWhilePaused) {
    controller->enableForRecordingStart();
    state(Kind::recording);
    QWidget* panel = controller->panel();
    ASSERT_TRUE(panel);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
    const QRect expected = defaultWindowPanelFrame(QGuiApplication::primaryScreen()->availableGeometry());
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
    auto* smaller = panel->findChild<teleprompter::TeleprompterUnifiedControlBar*>()->button(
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
    controller->setPresentationMode(RecordingTeleprompterPresentationMode::island);
    controller->setEnabled(true);
    QWidget* island = controller->panel();
    ASSERT_TRUE(island);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(island));
    const IslandFrames frames = islandFrames(QGuiApplication::primaryScreen()->availableGeometry());
    EXPECT_TRUE(waitUntil([&] { return xGeometry(island) == frames.target; }, kPatience))
        << "island at " << xGeometry(island).x() << "," << xGeometry(island).y();
    EXPECT_FALSE(island->isActiveWindow()) << "the island never takes the keyboard";
}

INSTANTIATE_TEST_SUITE_P(Compositing, TeleprompterOnX11, ::testing::Values(false, true),
                         [](const auto& info) {
                             return info.param ? "WithCompositor" : "WithoutCompositor";
                         });
