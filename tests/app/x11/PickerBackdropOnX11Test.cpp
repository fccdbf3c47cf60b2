// The display picker's picture of the screen in the program itself, driven from outside, beside
// a window of ours: the teleprompter's panel, showing a script picked in the bar, stands over
// the right edge of a window of the test's own (which has drawn nothing there since) on a
// plain-colour desktop. Where the panel stood,
// the picker's backdrop shows what lies beneath it (that window up to its edge, the desktop
// beyond), as the backdrop around the panel shows them; never the window drawn out sideways.
// Run through with-openbox.

#include "support/ProgramOnX11.h"

#include <QWidget>

#include <cstdio>

using namespace zavoro::test;
using namespace zavoro::test::program;

namespace {

// Colours no window of the program has, far from each other and from black.
const QColor kDesktop(0x2e, 0x8b, 0x57), kBeneath(0xd2, 0x69, 0x1e);

int distance(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

} // namespace

TEST(PickerBackdropOnX11, WhereTheTeleprompterStoodTheBackdropShowsWhatLiesBeneath) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run through with-openbox";
    int exitCode = -1;
    run(QStringLiteral("xsetroot"), {QStringLiteral("-solid"), kDesktop.name()}, &exitCode);
    ASSERT_EQ(exitCode, 0) << "xsetroot (x11-xserver-utils) did not set the desktop's colour";
    ScopedXdgHome home;
    ASSERT_TRUE(writePreferences(home.configHome(), {{"recordingCountdown", 0}}));
    Program app;
    app.home = home.path();
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(pickTeleprompterScript(app, home.path() + QStringLiteral("/Talk.txt"),
                                       "Good morning everyone.\n\nToday we walk along the harbour.\n"))
        << "the script did not open in the teleprompter";
    const QList<WId> panels = shownWindows(QStringLiteral("Teleprompter"));
    ASSERT_FALSE(panels.isEmpty());
    const QRect panel = frameOnScreen(panels.first());
    std::printf("the teleprompter at %d,%d %dx%d\n", panel.x(), panel.y(), panel.width(), panel.height());
    ASSERT_GT(panel.width(), 100);
    ASSERT_GT(panel.height(), 60);

    // A window of the test's own beneath the panel's left quarter, reaching out beside and below
    // it (the panel stands at the top of the screen).
    QWidget beneath;
    beneath.setWindowTitle(QStringLiteral("Beneath the teleprompter"));
    beneath.setAutoFillBackground(true);
    QPalette palette = beneath.palette();
    palette.setColor(QPalette::Window, kBeneath);
    beneath.setPalette(palette);
    const QRect place(panel.left() - 150, panel.top() - 60, 150 + panel.width() / 4, panel.height() + 120);
    beneath.setGeometry(place);
    beneath.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&beneath));
    WId beneathId = beneath.winId();
    ASSERT_TRUE(poll([&] {
        const QRect at = frameOnScreen(beneathId);
        return distance(grab(0, QRect(at.left() + 20, panel.center().y(), 1, 1)).pixelColor(0, 0), kBeneath) <
               24;
    })) << "the window beneath never showed";
    // The panel over it.
    xdotool({QStringLiteral("windowraise"), QString::number(panels.first())});
    const QRect shownBeneath = frameOnScreen(beneathId);
    shot(QStringLiteral("picker-backdrop-before"));

    key(QStringLiteral("ctrl+shift+r"));
    WId picker = 0;
    ASSERT_TRUE(
        waitUntil([&] { return (picker = findWindow(QStringLiteral("Choose the display to record"))) != 0; },
                  kPatience))
        << "no display picker";
    const QImage screen = settled(0);
    shot(QStringLiteral("picker-backdrop"));

    // Where the panel stood, the backdrop shows what it shows below the panel (where nothing of
    // ours stood): the window up to its edge, the desktop beyond; the window is not drawn out.
    const int edge = shownBeneath.right();
    const int underY = panel.center().y(), belowY = panel.bottom() + 30;
    ASSERT_LT(belowY, shownBeneath.bottom() - 10);
    for (const int x : {edge - 12, edge + 12, (edge + panel.right()) / 2, panel.right() - 12}) {
        SCOPED_TRACE(x);
        const QColor below = screen.pixelColor(x, belowY), under = screen.pixelColor(x, underY);
        std::printf("at x %d: %s below the panel, %s where it stood\n", x,
                    below.name().toLatin1().constData(), under.name().toLatin1().constData());
        EXPECT_LT(distance(under, below), 24) << under.name().toStdString() << " where the panel stood, "
                                              << below.name().toStdString() << " below it";
    }
    // (Below the panel the backdrop shows the window's edge: the window's colour is not the
    // desktop's there.)
    EXPECT_GT(distance(screen.pixelColor(edge - 12, belowY), screen.pixelColor(edge + 12, belowY)), 60)
        << "the window's edge does not show in the backdrop";
    key(QStringLiteral("Escape"));
    EXPECT_TRUE(poll([&] { return findWindow(QStringLiteral("Choose the display to record")) == 0; }));
    app.stop();
}
