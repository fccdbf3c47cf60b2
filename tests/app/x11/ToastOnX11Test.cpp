// The application itself (the program scripts/run starts) on a real X server with a window
// manager: a start-up toast shows as the bubble at the workspace window's top centre, and its
// close button takes it away at once and for good. Run through with-openbox.

#include "platform/x11/X11GlobalShortcut.h"
#include "support/DriverOnX11.h"
#include "support/TempDir.h"
#include "ui/kit/Style.h"
#include "ui/kit/Theme.h"
#include "ui/kit/ToastLayout.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

using namespace zavoro;
using namespace zavoro::ui::kit;
using test::waitUntil;

namespace {

constexpr int kPatience = 20000;

using test::onx11::findWindow;
using test::onx11::grab;
using test::onx11::xdotool;

bool close(const QColor& a, const QColor& b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

QColor over(const QColor& top, double alpha, const QColor& bottom) {
    return QColor::fromRgbF(float(top.redF() * alpha + bottom.redF() * (1 - alpha)),
                            float(top.greenF() * alpha + bottom.greenF() * (1 - alpha)),
                            float(top.blueF() * alpha + bottom.blueF() * (1 - alpha)));
}

// Whether the warning bubble's top edge (orange at 30 % over the secondary background of
// either palette) runs through the window's top centre.
bool showsWarningBubble(const QImage& shot) {
    if (shot.isNull()) return false;
    const int y = int(kToastTopMargin);
    const QColor orange = toastStyleLook(zavoro::services::ToastManager::ToastStyle::warning).color;
    int hits = 0;
    for (int x = shot.width() / 2 - 20; x <= shot.width() / 2 + 20; ++x) {
        const QColor c = shot.pixelColor(x, y);
        for (const ThemeColors* p : {&ThemeColors::dark(), &ThemeColors::light()})
            if (close(c, over(orange, 0.3, p->backgroundSecondary), 14)) {
                ++hits;
                break;
            }
    }
    return hits >= 30;
}

} // namespace

TEST(ToastOnX11, TheStartUpWarningShowsAsTheBubbleAndItsCloseButtonRemovesItForGood) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run through with-openbox";
    zavoro::test::ScopedXdgHome home;
    // Another program holds Ctrl+Shift+R, so the application warns at start-up.
    auto holder = platform::x11::X11GlobalShortcut::connect();
    ASSERT_TRUE(holder);
    ASSERT_TRUE(holder->grab(QKeyCombination(Qt::CTRL | Qt::SHIFT, Qt::Key_R)));

    QProcess app;
    app.setProcessChannelMode(QProcess::ForwardedChannels);
    app.start(QStringLiteral(ZAVORO_BINARY), {});
    ASSERT_TRUE(app.waitForStarted());
    WId main = 0;
    ASSERT_TRUE(waitUntil([&] { return (main = findWindow(QStringLiteral("Zavoro"))) != 0; }, kPatience));

    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(main)});
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+o")});
    WId workspace = 0;
    ASSERT_TRUE(waitUntil([&] { return (workspace = findWindow(QStringLiteral("Zavoro Workspace"))) != 0; },
                          kPatience));
    QImage shot;
    ASSERT_TRUE(waitUntil([&] { return showsWarningBubble(shot = grab(workspace)); }, kPatience))
        << "no bubble at the workspace window's top centre";

    // The close button sits where the bubble's layout puts it for this message.
    const QString message =
        QStringLiteral("Ctrl+Shift+R works only inside Zavoro: Ctrl+Shift+R is already used by "
                       "another program");
    const ToastBubbleGeometry g =
        toastBubbleGeometry(shot.width(), QFontMetricsF(font(TextStyle::callout)), message);
    const QPoint closeAt = g.close.center().toPoint();
    test::onx11::clickAt(workspace, closeAt);
    ASSERT_TRUE(waitUntil([&] { return !showsWarningBubble(grab(workspace)); }, 3000)) << "the bubble stayed";

    // Throughout the toast's own duration (6 s) and past it, it stays gone, on both windows.
    QElapsedTimer since;
    since.start();
    bool cameBack = false;
    const auto top = [](WId id) {
        return QGuiApplication::primaryScreen()->grabWindow(id, 0, 0, -1, int(kToastTopMargin) + 1).toImage();
    };
    waitUntil([&] { return (cameBack = showsWarningBubble(top(workspace))) || since.elapsed() > 6500; },
              10000);
    EXPECT_FALSE(cameBack) << "the bubble came back after " << since.elapsed() << " ms";
    if (const WId mainAgain = findWindow(QStringLiteral("Zavoro"))) {
        EXPECT_FALSE(showsWarningBubble(grab(mainAgain)));
    }

    app.terminate();
    if (!app.waitForFinished(5000)) app.kill();
}
