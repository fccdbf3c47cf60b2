// The camera-only window as the application wires it, on a real X server with a window
// manager (run through with-openbox): the tray menu's Selfie opens it full screen over the
// primary screen, a click on Start on a machine without a camera ends in the error row, and
// Escape typed to the X server closes it; what shows behind it is the desktop it covered,
// blurred (also run with a compositing manager).

#include "app/RecordingStack.h"
#include "app/ShellFixture.h"
#include "media/ThumbnailGeneratorActor.h"
#include "media/VideoAnalysisActor.h"
#include "platform/x11/X11WindowSystem.h"
#include "services/PermissionService.h"
#include "support/DriverOnX11.h"
#include "support/SharpDesktop.h"
#include "ui/kit/AppButton.h"
#include "ui/recording/SelfieRecordingOverlayView.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace zavoro {
namespace {

using test::waitUntil;

constexpr int kPatience = 20000;

using test::onx11::xdotool;

// Members are built in declaration order and destroyed in reverse. The recording stack borrows the
// fixture, window system, permissions, thumbnails and analysis, so they stand above it, and the
// application comes last so that it is destroyed before everything it was wired to.
struct SelfieApp {
    test::ShellFixture f;
    std::unique_ptr<platform::x11::X11WindowSystem> windowSystem = platform::x11::X11WindowSystem::connect();
    services::PermissionService permissions;
    media::ThumbnailGeneratorActor thumbnails;
    media::VideoAnalysisActor analysis;
    // The arguments go by position: the nullptr fills the place after the theme so that the window
    // system lands in the one behind it. The second test stops at the theme and leaves both at
    // their defaults.
    app::RecordingStack recording{{f.settings, f.analytics, core::UserDefaults::standard(), permissions,
                                   thumbnails, &analysis, &f.theme, nullptr, windowSystem.get()},
                                  {}};
    project::ProjectRepository store;
    std::unique_ptr<app::ZavoroApp> app;

    // The order matters: the repository is set before the pickers are taken, and the pickers go
    // into the services before these are moved into the application. Launching comes last, when
    // all is wired.
    SelfieApp() {
        recording.setProjectRepository(store);
        app::ShellServices s = f.services(windowSystem.get());
        s.pickers = recording.pickers();
        app = std::make_unique<app::ZavoroApp>(std::move(s));
        app->launch();
    }
};

// Another program's window over the whole screen, showing a picture.
class PictureWindow : public QWidget {
public:
    explicit PictureWindow(QImage picture) : picture_(std::move(picture)) {
        setWindowTitle(QStringLiteral("Sharp desktop"));
    }

protected:
    // Fits the picture to the widget. The test makes it at the screen's size, so in full screen
    // nothing is rescaled and its detail stays sharp.
    void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(rect(), picture_); }

private:
    QImage picture_;
};

TEST(SelfieOnX11, BehindTheWindowIsTheDesktopItCoveredBlurredUnderTheTint) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run through with-openbox";
    SelfieApp a;
    ASSERT_TRUE(a.windowSystem);
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect g = screen->geometry();
    PictureWindow desktop(test::sharpDesktop(g.size()));
    desktop.setGeometry(g);
    desktop.showFullScreen();
    desktop.raise();
    desktop.activateWindow();
    // Patches beside the camera frame's glow, away from the screen's edges and from the line
    // where the desktop's two halves meet.
    const QRect left(QPoint(g.width() * 15 / 100 - 10, g.height() / 3 - 10), QSize(21, 21));
    // On a 1440 by 900 screen this centre is at x 1224, y 300, so the patch runs from 1214,290 to
    // 1234,310; the left one is centred on x 216.
    const QRect right(QPoint(g.width() * 85 / 100 - 10, g.height() / 3 - 10), QSize(21, 21));
    // Takes a fresh picture of the whole screen on each call, so it measures what is really on
    // show, whichever window drew it.
    const auto onScreen = [&](const QRect& r) {
        return test::measurePatch(screen->grabWindow(0).toImage(), r);
    };
    // The sharp picture must be on screen before the window opens; otherwise the flat patches
    // expected later could come from some other desktop.
    ASSERT_TRUE(
        waitUntil([&] { return onScreen(left).spread > 200 && onScreen(right).spread > 200; }, kPatience))
        << "the sharp desktop never showed";

    a.app->menuBar()->showSelfieRecording();
    ui::recording::SelfieRecordingOverlayView* view = nullptr;
    // The condition also stores the pointer, which stays null until the window exists.
    ASSERT_TRUE(waitUntil([&] { return (view = a.recording.selfieWindow()->window()) && view->isVisible(); },
                          kPatience));
    // The dark look: black at 0.7 over the blurred cells.
    const auto blurred = [&](const QRect& r, const double(&mean)[3]) {
        const test::Patch p = onScreen(r);
        // Tinting a sharp patch gives the same mean as tinting a blurred one, so the spread is
        // what proves the blur.
        bool near = p.spread <= 8;
        // Black at 0.7 leaves 0.3 of each channel: a desktop mean of 200 should give 60, and 52 to
        // 68 passes.
        for (int k = 0; k < 3; ++k)
            near = near && std::abs(p.mean[k] - 0.3 * mean[k]) <= 8;
        return near;
    };
    // Runs only when the expectation fails, and grabs the screen anew, so its numbers may be
    // slightly later than the last poll's.
    const auto seen = [&](const QRect& r) {
        const test::Patch p = onScreen(r);
        return testing::Message() << "spread " << p.spread << ", mean " << p.mean[0] << " " << p.mean[1]
                                  << " " << p.mean[2];
    };
    EXPECT_TRUE(waitUntil(
        [&] { return blurred(left, test::sharpDesktopGrey) && blurred(right, test::sharpDesktopPurple); },
        kPatience))
        << "left: " << seen(left) << "; right: " << seen(right);
}

TEST(SelfieOnX11, TheSelfieEntryOpensTheWindowStartWithoutACameraShowsTheErrorAndEscapeClosesIt) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run through with-openbox";
    test::ShellFixture f;
    auto windowSystem = platform::x11::X11WindowSystem::connect();
    // Checked before anything is built on the connection.
    ASSERT_TRUE(windowSystem);
    services::PermissionService permissions;
    media::ThumbnailGeneratorActor thumbnails;
    media::VideoAnalysisActor analysis;
    app::RecordingStack recording({f.settings, f.analytics, core::UserDefaults::standard(), permissions,
                                   thumbnails, &analysis, &f.theme},
                                  {});
    project::ProjectRepository store;
    recording.setProjectRepository(store);
    app::ShellServices s = f.services(windowSystem.get());
    s.pickers = recording.pickers();
    app::ZavoroApp app(std::move(s));
    app.launch();

    app.menuBar()->showSelfieRecording();
    ui::recording::SelfieRecordingOverlayView* view = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (view = recording.selfieWindow()->window()) && view->isVisible(); },
                          kPatience));
    const QString id = QString::number(view->winId());
    ASSERT_TRUE(waitUntil(
        [&] {
            // Polled because a widget can count as visible before the window manager has given it
            // its final size. The text ties the test to a 1440 by 900 screen.
            return xdotool({QStringLiteral("getwindowgeometry"), id}).contains(QStringLiteral("1440x900"));
        },
        kPatience))
        << "over the whole primary screen";
    // The size alone would not tell a full-screen window from an ordinary one just as large.
    EXPECT_TRUE(test::onx11::xprop(view->winId(), QStringLiteral("_NET_WM_STATE"))
                    .contains(QStringLiteral("_NET_WM_STATE_FULLSCREEN")));

    ui::kit::AppButton* start = view->button(QStringLiteral("Start Recording"));
    ASSERT_TRUE(start);
    // The click is aimed in screen coordinates, so the button's own centre has to be mapped first.
    const QPoint at = start->mapToGlobal(start->rect().center());
    test::onx11::clickOnScreen(at);
    ASSERT_TRUE(waitUntil([&] { return view->errorText().has_value(); }, kPatience)) << "no error row";
    EXPECT_EQ(view->errorText(), QStringLiteral("No camera selected"));
    // The failed start leaves the same single control, so the user can try again.
    EXPECT_EQ(view->controlTitles(), QStringList{QStringLiteral("Start Recording")});

    test::onx11::key(QStringLiteral("Escape"));
    // The overlay's pointer becoming null is the sign of closing; the view is not touched after
    // this.
    EXPECT_TRUE(waitUntil([&] { return !recording.selfieWindow()->window(); }, kPatience))
        << "Escape left the window open";
}

} // namespace
} // namespace zavoro
