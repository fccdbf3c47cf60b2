// What shows around the recording bar in the program itself, driven from outside and read from
// the screen: a toast of the bar shows whole beside the bar and off its buttons; each picker's
// "Press ESC to cancel" reads at 4.5 : 1 or better over a white and a black window, in light and
// dark; at scale 2 the area picker's panel and its hint stay off the bar; and once no
// compositing manager runs the bar's corners show what lies behind them, a picker too.
// Run through with-openbox (1440 × 900, no compositing manager).

#include "platform/x11/X11GlobalShortcut.h"
#include "support/ProgramOnX11.h"
#include "ui/kit/Theme.h"
#include "ui/kit/ToastLayout.h"

#include <QWidget>

using namespace zavoro;
using namespace zavoro::test;
using namespace zavoro::test::program;

namespace {

std::string text(const QRect& r) {
    return QStringLiteral("%1,%2 %3×%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

double luminance(const QColor& c) {
    const auto linear = [](double v) {
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast of a line of text in `picture`: its most common colour (what lies behind the
// letters) against the pixel that stands out from it most (the letters' own colour).
double textContrast(const QImage& picture) {
    QMap<QRgb, int> counts;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            ++counts[picture.pixel(x, y) | 0xff000000];
    if (counts.isEmpty()) return 0;
    QRgb behind = counts.firstKey();
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(behind)) behind = it.key();
    double best = 1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        best = std::max(best, contrast(QColor(it.key()), QColor(behind)));
    return best;
}

bool near(const QColor& a, const QColor& b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// Where the warning bubble's outline (orange at 30 % over the secondary background of either
// palette) shows on the screen outside `beside` (the bar, whose badges hold such pixels at their
// edges): the smallest rectangle around its pixels, empty when none.
QRect warningBubbleOn(const QImage& screen, const QRect& beside) {
    const QColor orange = ui::kit::toastStyleLook(zavoro::services::ToastManager::ToastStyle::warning).color;
    QList<QColor> outlines;
    for (const zavoro::ui::kit::ThemeColors* p :
         {&zavoro::ui::kit::ThemeColors::dark(), &zavoro::ui::kit::ThemeColors::light()}) {
        const QColor b = p->backgroundSecondary;
        outlines << QColor::fromRgbF(float(orange.redF() * 0.3 + b.redF() * 0.7),
                                     float(orange.greenF() * 0.3 + b.greenF() * 0.7),
                                     float(orange.blueF() * 0.3 + b.blueF() * 0.7));
    }
    QRect found;
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x) {
            if (beside.contains(x, y)) continue;
            const QColor c = screen.pixelColor(x, y);
            for (const QColor& o : outlines)
                if (near(c, o, 10)) {
                    found |= QRect(x, y, 1, 1);
                    break;
                }
        }
    return found;
}

// A window of the test's own in one colour, behind the pickers.
class Backdrop : public QWidget {
public:
    explicit Backdrop(const QRect& place) {
        setWindowTitle(QStringLiteral("Backdrop"));
        setGeometry(place);
        setAutoFillBackground(true);
    }
    void paintIn(const QColor& colour) {
        QPalette p = palette();
        p.setColor(QPalette::Window, colour);
        setPalette(p);
        update();
    }
};

// The bar's window once it holds still at its place (24 points above the bottom of the screen).
QRect barFrame(WId bar, int scale = 1) {
    QRect frame;
    const int bottom = QGuiApplication::primaryScreen()->geometry().bottom() - 24 * scale;
    poll([&] {
        const QRect now = frameOnScreen(bar);
        const bool still = now == frame && now.bottom() == bottom;
        frame = now;
        return still;
    });
    return frame;
}

} // namespace

TEST(BarSurroundingsOnX11, TheBarsToastShowsWholeAboveTheBarAndOffItsButtons) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run through with-openbox";
    ScopedXdgHome home;
    // Another program holds Ctrl+Shift+R, so the program warns at start-up, with the bar on screen.
    auto holder = platform::x11::X11GlobalShortcut::connect();
    ASSERT_TRUE(holder);
    ASSERT_TRUE(holder->grab(QKeyCombination(Qt::CTRL | Qt::SHIFT, Qt::Key_R)));
    Program app;
    app.home = home.path();
    app.accessible = false;
    ASSERT_TRUE(app.start());
    const QRect bar = barFrame(app.main);
    ASSERT_FALSE(bar.isEmpty());

    // Shown over the bar's buttons, the bubble would be found nowhere else.
    QRect bubble;
    ASSERT_TRUE(poll([&] { return !(bubble = warningBubbleOn(grab(0), bar)).isEmpty(); }, kPatience, 200))
        << "no warning bubble beside the bar " << text(bar);
    // Its outline is drawn all round: once the whole of it shows, it is the bubble's full height.
    const double least = 2 * ui::kit::kToastPaddingY + std::max(18.0, ui::kit::kToastSymbolSize) - 2;
    ASSERT_TRUE(
        poll([&] { return (bubble = warningBubbleOn(grab(0), bar)).height() >= least; }, kPatience, 200))
        << "the bubble shows cut at " << text(bubble);
    shot(QStringLiteral("bar-toast"));
    EXPECT_TRUE(QGuiApplication::primaryScreen()->geometry().contains(bubble));
    EXPECT_LE(bubble.bottom(), bar.top()) << "above the bar";
    EXPECT_NEAR(bubble.center().x(), bar.center().x(), 2) << "centred over it";
    app.stop();
}

TEST(BarSurroundingsOnX11, EveryPickersHintReadsOverWhiteAndBlackInLightAndDark) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run through with-openbox";
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    Backdrop backdrop(QRect(40, 40, screen.width() - 80, screen.height() - 80));
    backdrop.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&backdrop));
    const QString hint = QStringLiteral("Press ESC to cancel");

    for (const char* theme : {"light", "dark"}) {
        ScopedXdgHome home;
        ASSERT_TRUE(writePreferences(home.configHome(), {{"themeMode", theme}}));
        Program app;
        app.home = home.path();
        ASSERT_TRUE(app.start());
        barFrame(app.main);
        // Opens the picker with `open`, reads its hint and closes it with Escape.
        const auto readHint = [&](const char* picker, const QString& title,
                                  const std::function<void()>& open) {
            for (const QColor& behind : {QColor(Qt::white), QColor(Qt::black)}) {
                backdrop.paintIn(behind);
                open();
                xdotool({QStringLiteral("mousemove"), QString::number(screen.center().x()),
                         QString::number(screen.center().y() - 100)});
                ASSERT_TRUE(poll([&] { return findWindow(title) != 0; })) << picker << ": not opened";
                const QRect frame = app.frameOf({hint});
                ASSERT_FALSE(frame.isEmpty()) << picker << ": no hint";
                // The line of text, without the plate's rounded ends (or what shows beside them).
                const int end = frame.height() / 2 + 1;
                const QImage seen = settled(0, frame.adjusted(end, 2, -end, -2));
                shot(QStringLiteral("hint-%1-%2-%3")
                         .arg(QLatin1String(picker), QLatin1String(theme),
                              behind == Qt::white ? "white" : "black"));
                const double measured = textContrast(seen);
                std::printf("hint of the %s picker in %s over %s: %.1f : 1\n", picker, theme,
                            behind == Qt::white ? "white" : "black", measured);
                EXPECT_GE(measured, 4.5)
                    << picker << " in " << theme << " over " << (behind == Qt::white ? "white" : "black");
                key(QStringLiteral("Escape"));
                ASSERT_TRUE(poll([&] { return findWindow(title) == 0; }))
                    << picker << ": Escape left it open";
                ASSERT_TRUE(app.gone({hint}));
            }
        };
        readHint("display", QStringLiteral("Choose the display to record"),
                 [] { key(QStringLiteral("ctrl+shift+r")); });
        readHint("window", QStringLiteral("Choose the window to record"), [&] {
            app.clickControl({QStringLiteral("Recording bar"), QStringLiteral("Window")},
                             QStringLiteral("push button"));
        });
        // The default area (1280 × 720) leaves no room below or above it: the panel lies inside.
        readHint("area", QStringLiteral("Crop Area"), [&] {
            app.clickControl({QStringLiteral("Recording bar"), QStringLiteral("Area")},
                             QStringLiteral("push button"));
        });
        app.stop();
    }
}

TEST(BarSurroundingsOnX11, AtScaleTwoTheAreaPickersPanelAndHintStayOffTheBar) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run through with-openbox";
    constexpr int kScale = 2;
    ScopedXdgHome home;
    Program app;
    app.home = home.path();
    app.extraEnvironment.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(kScale));
    ASSERT_TRUE(app.start());
    const QRect bar = barFrame(app.main, kScale);
    ASSERT_FALSE(bar.isEmpty());
    // The program tells its frames in its own points: twice as many of the server's pixels.
    const auto onScreen = [](const QRect& points) {
        return QRect(points.topLeft() * kScale, points.size() * kScale);
    };
    const QRect area =
        app.frameOf({QStringLiteral("Recording bar"), QStringLiteral("Area")}, QStringLiteral("push button"));
    ASSERT_FALSE(area.isEmpty());
    clickOnScreen(onScreen(area).center());
    ASSERT_TRUE(poll([&] { return findWindow(QStringLiteral("Crop Area")) != 0; })) << "no area picker";
    for (const QString& part : {QStringLiteral("Aspect ratio"), QStringLiteral("Vuzev Adaz"),
                                QStringLiteral("Start Recording"), QStringLiteral("Press ESC to cancel")}) {
        const QRect frame = app.frameOf({QStringLiteral("Crop Area"), part});
        ASSERT_FALSE(frame.isEmpty()) << part.toStdString();
        EXPECT_FALSE(onScreen(frame).intersects(bar))
            << part.toStdString() << " at " << text(onScreen(frame)) << " over the bar at " << text(bar);
    }
    shot(QStringLiteral("area-panel-scale-2"));
    key(QStringLiteral("Escape"));
    app.stop();
}

// The program set up its bar while a compositing manager blended it; that manager goes. The
// bar is shaped again: its corners show the desktop, alone and over a picker (undimmed inside
// the area, dimmed outside), never black squares.
TEST(BarSurroundingsOnX11, ACompositingManagerThatWentAwayLeavesNoBlackCornersOnTheBarOverAPicker) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run through with-openbox";
    const QColor desktop(0x2e, 0x8b, 0x57); // far from black and from the bar's own colours
    int exitCode = -1;
    run(QStringLiteral("xsetroot"), {QStringLiteral("-solid"), desktop.name()}, &exitCode);
    ASSERT_EQ(exitCode, 0) << "xsetroot (x11-xserver-utils) did not set the desktop's colour";
    QProcess compositor;
    compositor.start(QStringLiteral("xcompmgr"), {});
    ASSERT_TRUE(compositor.waitForStarted()) << "needs xcompmgr";
    ScopedXdgHome home;
    ASSERT_TRUE(writePreferences(home.configHome(), {{"themeMode", "dark"}}));
    Program app;
    app.home = home.path();
    ASSERT_TRUE(app.start());
    const QRect bar = barFrame(app.main);
    ASSERT_FALSE(bar.isEmpty());
    compositor.terminate();
    ASSERT_TRUE(compositor.waitForFinished(10000));
    // Each corner against the pixel just beside the bar, where the screen shows the same.
    const struct {
        const char* corner;
        QPoint in, beside;
    } corners[] = {
        {"top left", bar.topLeft() + QPoint(1, 1), bar.topLeft() + QPoint(1, -3)},
        {"top right", bar.topRight() + QPoint(-1, 1), bar.topRight() + QPoint(-1, -3)},
        {"bottom left", bar.bottomLeft() + QPoint(1, -1), bar.bottomLeft() + QPoint(1, 3)},
        {"bottom right", bar.bottomRight() + QPoint(-1, -1), bar.bottomRight() + QPoint(-1, 3)},
    };
    const auto cornersFaults = [&](const QImage& screen) {
        QStringList faults;
        for (const auto& c : corners) {
            const QColor in = screen.pixelColor(c.in), beside = screen.pixelColor(c.beside);
            if (std::abs(in.red() - beside.red()) + std::abs(in.green() - beside.green()) +
                    std::abs(in.blue() - beside.blue()) >
                24)
                faults << QStringLiteral("%1: %2 where beside it shows %3")
                              .arg(QLatin1String(c.corner), in.name(), beside.name());
        }
        return faults;
    };
    // The bar is shaped again by itself, before anything else happens.
    QStringList faults;
    EXPECT_TRUE(poll([&] { return (faults = cornersFaults(grab(0))).isEmpty(); }, kPatience, 200))
        << "the bar alone: " << faults.join(QStringLiteral("; ")).toStdString();

    ASSERT_TRUE(app.clickControl({QStringLiteral("Recording bar"), QStringLiteral("Area")},
                                 QStringLiteral("push button")));
    ASSERT_TRUE(poll([&] { return findWindow(QStringLiteral("Crop Area")) != 0; })) << "no area picker";
    ASSERT_FALSE(app.frameOf({QStringLiteral("Press ESC to cancel")}).isEmpty())
        << "the picker never settled";
    const QImage screen = settled(0);
    shot(QStringLiteral("bar-corners-over-picker"));
    faults = cornersFaults(screen);
    EXPECT_TRUE(faults.isEmpty()) << "over the picker: " << faults.join(QStringLiteral("; ")).toStdString();
    key(QStringLiteral("Escape"));
    app.stop();
}
