#pragma once
// Driving what shows on the X server that with-openbox gives from outside, as a user would:
// xdotool for the pointer and the keys, screen grabs for what shows. For the program started
// on its own (ProgramOnX11.h) and for windows of the test's own process alike.
//
// Nothing here sleeps for a set time: each step waits for the state the next one needs (the
// server has taken the input, a picture holds still), with a generous deadline. xdotool ends
// each run with a round trip to the server, so the server has taken its input by then; the
// moves and presses of one run it takes in their order.

#include "support/TempDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QProcess>
#include <QRect>
#include <QScreen>
#include <QStyleHints>
#include <QWindow>

#include <cstdlib>
#include <functional>
#include <optional>

namespace zavoro::test::onx11 {

// Generous: a loaded machine starts, imports and exports slowly.
constexpr int kPatience = 30000;

inline QString run(const QString& program, const QStringList& args, int* exitCode = nullptr) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    if (exitCode) *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// Whether the program ran and ended with 0.
inline bool succeeds(const QString& program, const QStringList& args) {
    int exitCode = -1;
    run(program, args, &exitCode);
    return exitCode == 0;
}

inline QString xdotool(const QStringList& args) {
    return run(QStringLiteral("xdotool"), args);
}

// A property of the window as xprop prints it ("_NET_WM_STATE(ATOM) = _NET_WM_STATE_ABOVE, ...").
inline QString xprop(WId window, const QString& property) {
    return run(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window), property});
}

// Whether the test display has a compositor running (with-test-services starts one when asked).
inline bool composited() {
    return qEnvironmentVariableIsSet("ZAVORO_TEST_COMPOSITOR");
}

// The most fragments any file being recorded under `folder` holds so far (a recording writes
// each of its files as a hidden ".name.partial-…" of fragments until it ends).
inline int recordedFragmentsUnder(const QString& folder) {
    int most = 0;
    QDirIterator it(folder, {QStringLiteral(".*.partial-*")}, QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly)) most = std::max(most, int(f.readAll().count("moof")));
    }
    return most;
}

inline WId findWindow(const QString& title) {
    const QString ids = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                 QStringLiteral("--name"), QStringLiteral("^%1$").arg(title)});
    return ids.isEmpty() ? 0 : ids.split(QLatin1Char('\n')).first().toULongLong();
}

// Waits until `done` holds, asking it every `interval` ms: for questions that cost the program
// or the X server work (a walk of the accessibility tree, a grab of the screen).
inline bool poll(const std::function<bool()>& done, int patience = kPatience, int interval = 50) {
    QElapsedTimer since;
    bool asked = false;
    return waitUntil(
        [&] {
            if (asked && since.elapsed() < interval) return false;
            asked = true;
            since.start();
            return done();
        },
        patience);
}

// The window's place and size on the screen, as the X server has them.
inline QRect frameOnScreen(WId window) {
    const QString info = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window)});
    auto field = [&](const QString& name) {
        for (const QString& line : info.split(QLatin1Char('\n')))
            if (line.trimmed().startsWith(name)) return line.section(QLatin1Char(':'), 1).trimmed().toInt();
        return -1;
    };
    return {field(QStringLiteral("Absolute upper-left X")), field(QStringLiteral("Absolute upper-left Y")),
            field(QStringLiteral("Width")), field(QStringLiteral("Height"))};
}

// The pointer moved to a point of the window (of the screen for window 0). xdotool ends with a
// round trip to the server, so the server has it there by then.
inline void moveTo(WId window, QPoint at) {
    QStringList args{QStringLiteral("mousemove")};
    if (window) args << QStringLiteral("--window") << QString::number(window);
    xdotool(args << QString::number(at.x()) << QString::number(at.y()));
}

namespace detail {
// Where the last click went (the window, 0 for the screen, and the point) and when.
struct LastClick {
    WId window = 0;
    QPoint at;
    QElapsedTimer when;
};
inline LastClick& lastClick() {
    static LastClick last;
    return last;
}

// The move and the click in one xdotool run, so the server takes them in that order. A click
// where the last one went, sooner than the double-click interval after it, would make the
// program read the two as one double click: such a click waits until they can no longer pair.
inline void moveAndClick(WId window, QPoint at, int button, int times) {
    LastClick& last = lastClick();
    const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100;
    if (last.when.isValid() && last.window == window && (last.at - at).manhattanLength() <= 10)
        waitUntil([&] { return last.when.elapsed() > interval; }, interval + 100);
    QStringList args{QStringLiteral("mousemove")};
    if (window) args << QStringLiteral("--window") << QString::number(window);
    args << QString::number(at.x()) << QString::number(at.y()) << QStringLiteral("click")
         << QStringLiteral("--repeat") << QString::number(times) << QStringLiteral("--delay")
         << QStringLiteral("80") << QString::number(button);
    xdotool(args);
    last = {window, at, {}};
    last.when.start();
}
} // namespace detail

// Clicks (button 1, or 3; twice for a double click) at a point of the window.
inline void clickAt(WId window, QPoint at, int button = 1, int times = 1) {
    detail::moveAndClick(window, at, button, times);
}

// Clicks at a point of the screen.
inline void clickOnScreen(QPoint at, int button = 1, int times = 1) {
    detail::moveAndClick(0, at, button, times);
}

// Presses at `from`, moves in steps to `to` and lets go, all in the window's coordinates (the
// screen's for window 0) and in one xdotool run, so the server takes them in that order.
inline void dragAcross(WId window, QPoint from, QPoint to) {
    const auto moveTo = [window](QPoint at) {
        QStringList move{QStringLiteral("mousemove")};
        if (window) move << QStringLiteral("--window") << QString::number(window);
        return move << QString::number(at.x()) << QString::number(at.y());
    };
    QStringList args = moveTo(from) + QStringList{QStringLiteral("mousedown"), QStringLiteral("1")};
    for (int i = 1; i <= 10; ++i)
        args += moveTo(from + (to - from) * i / 10);
    args += QStringList{QStringLiteral("mouseup"), QStringLiteral("1")};
    xdotool(args);
    detail::lastClick() = {};
}

inline void type(const QString& text) {
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text});
}

// Presses the keys ("ctrl+shift+r"); whether xdotool could send them.
inline bool key(const QString& keys) {
    return succeeds(QStringLiteral("xdotool"), {QStringLiteral("key"), keys});
}

inline QImage grab(WId window, QRect part = {}) {
    const QImage whole = QGuiApplication::primaryScreen()->grabWindow(window).toImage();
    return part.isNull() ? whole : whole.copy(part);
}

// How many of the pixels of two same-size pictures differ clearly.
inline int differingPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size() || a.isNull()) return -1;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            const int d = std::abs(qRed(p[col]) - qRed(q[col])) + std::abs(qGreen(p[col]) - qGreen(q[col])) +
                          std::abs(qBlue(p[col]) - qBlue(q[col]));
            if (d > 48) ++count;
        }
    }
    return count;
}

// What a part of the window shows once it holds still (a panel has slid in, a picture has
// settled): grabs at least 150 ms apart that agree. The last grab when it never does.
inline QImage settled(WId window, QRect part = {}, int patience = kPatience) {
    QImage last = grab(window, part);
    QElapsedTimer since;
    since.start();
    waitUntil(
        [&] {
            if (since.elapsed() < 150) return false;
            since.restart();
            const QImage now = grab(window, part);
            const bool same = differingPixels(now, last) == 0;
            last = now;
            return same;
        },
        patience);
    return last;
}

// The pointer's place on the screen.
inline QPoint pointerOnScreen() {
    QPoint at;
    for (const QString& line :
         xdotool({QStringLiteral("getmouselocation"), QStringLiteral("--shell")}).split('\n')) {
        if (line.startsWith(QLatin1String("X="))) at.setX(line.mid(2).toInt());
        if (line.startsWith(QLatin1String("Y="))) at.setY(line.mid(2).toInt());
    }
    return at;
}

// Right-clicks at a point of the window and waits until the menu that opens at the pointer
// shows: the screen changes where its item `item` (from the pointer) comes. A busy program
// may show it well after the click, and a click on the item before then lands beneath.
inline bool openMenuAt(WId window, QPoint at, QPoint item) {
    moveTo(window, at);
    const QRect probe(pointerOnScreen() + item - QPoint(30, 6), QSize(60, 12));
    const QImage before = grab(0, probe);
    xdotool({QStringLiteral("click"), QStringLiteral("3")});
    return waitUntil([&] { return differingPixels(before, grab(0, probe)) > 20; }, kPatience);
}

// Saves a look at the screen for a person to check, when ZAVORO_VIEW_SHOTS names a folder.
inline void shot(const QString& name) {
    const QString dir = qEnvironmentVariable("ZAVORO_VIEW_SHOTS");
    if (!dir.isEmpty())
        QGuiApplication::primaryScreen()->grabWindow(0).save(dir + QLatin1Char('/') + name + ".png");
}

// For windows of the test's own process: moves and presses one at a time, each once this
// application has taken it (so the toolkit merges no moves, and each lands where the widgets
// are by then). Not for a drag and drop: the toolkit takes its moves in a loop of its own.
class PointerStepper : public QObject {
public:
    PointerStepper() { QCoreApplication::instance()->installEventFilter(this); }
    ~PointerStepper() override { QCoreApplication::instance()->removeEventFilter(this); }
    // The pointer to a point of the screen (the server's pixels: at a scale of 1 only).
    bool moveTo(QPoint at, int patience = kPatience) {
        if (pointerOnScreen() == at) return true; // no move for the server to tell
        xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
        if (waitUntil([&] { return seen_ == at; }, patience)) return true;
        return miss(QStringLiteral("the move to %1,%2").arg(at.x()).arg(at.y()));
    }
    // The step the application did not take, and where it last took the pointer.
    QString missed() const { return missed_; }
    bool press(int button = 1, int patience = kPatience) {
        return step(QStringLiteral("mousedown"), button, presses_, patience);
    }
    bool release(int button = 1, int patience = kPatience) {
        return step(QStringLiteral("mouseup"), button, releases_, patience);
    }
    // Presses at `from`, moves in `steps` steps to `to` and lets go, on the screen.
    bool drag(QPoint from, QPoint to, int steps = 8) {
        if (!moveTo(from) || !press()) return false;
        for (int i = 1; i <= steps; ++i)
            if (!moveTo(from + (to - from) * i / steps)) return false;
        return release();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Enter: // a move into a window may come as the enter alone
            seen_ = static_cast<QEnterEvent*>(event)->globalPosition().toPoint();
            break;
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease: {
            seen_ = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            if (event->type() == QEvent::MouseButtonPress) ++presses_;
            if (event->type() == QEvent::MouseButtonRelease) ++releases_;
            break;
        }
        default:
            break;
        }
        return false;
    }

private:
    bool step(const QString& what, int button, const int& count, int patience) {
        const int before = count;
        xdotool({what, QString::number(button)});
        return waitUntil([&] { return count > before; }, patience) || miss(what);
    }
    bool miss(const QString& step) {
        const QPoint pointer = pointerOnScreen();
        missed_ = QStringLiteral("%1 (the pointer at %2,%3, last taken at %4)")
                      .arg(step)
                      .arg(pointer.x())
                      .arg(pointer.y())
                      .arg(seen_ ? QStringLiteral("%1,%2").arg(seen_->x()).arg(seen_->y())
                                 : QStringLiteral("none"));
        return false;
    }
    QString missed_;
    std::optional<QPoint> seen_;
    int presses_ = 0, releases_ = 0;
};

} // namespace zavoro::test::onx11
