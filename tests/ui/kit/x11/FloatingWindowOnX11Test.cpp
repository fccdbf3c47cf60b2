// Floating windows on a real X server with openbox (run through tests/app/x11/with-openbox,
// and again through with-compositor for a compositing manager): the window manager sees them
// above, sticky and out of the taskbar and pager; without a compositor they are shaped to
// their outline, with one they are translucent and unshaped; an aspect ratio holds while the
// user resizes; a press on the background drags them.

#include "platform/x11/X11WindowSystem.h"
#include "support/DriverOnX11.h"
#include "support/TempDir.h"
#include "ui/kit/FloatingWindow.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <cstdint>

using namespace zavoro;
using namespace zavoro::ui::kit;
using zavoro::test::waitUntil;

namespace {

constexpr int kPatience = 10000;

using zavoro::test::onx11::composited;
using zavoro::test::onx11::run;
using zavoro::test::onx11::xdotool;
using zavoro::test::onx11::xprop;

QString xwininfo(WId id, const QStringList& extra = {}) {
    return run(QStringLiteral("xwininfo"), QStringList{QStringLiteral("-id"), QString::number(id)} + extra);
}

// The window's frame on the screen, as the window manager placed it.
QRect frameOf(QWidget& w) {
    return QRect(w.mapToGlobal(QPoint(0, 0)), w.size());
}

// The windows the window manager manages, from the bottom of the stack up.
QList<WId> stackingOrder() {
    QList<WId> order;
    const QString list =
        run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    for (const QString& id : list.section(QLatin1Char('#'), 1).split(QLatin1Char(','), Qt::SkipEmptyParts))
        order << id.trimmed().toULongLong(nullptr, 16);
    return order;
}

// Whether another client took the pointer from a window of ours: the server tells the window
// that the pointer left it for a grab (the window manager, as it begins to move the window).
class PointerTakenWatch : public QAbstractNativeEventFilter {
public:
    explicit PointerTakenWatch(WId window) : window_(xcb_window_t(window)) {
        xcb_connection_t* c = xcb_connect(nullptr, nullptr);
        if (const xcb_query_extension_reply_t* input = xcb_get_extension_data(c, &xcb_input_id))
            inputOpcode_ = input->present ? input->major_opcode : 0;
        xcb_disconnect(c);
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~PointerTakenWatch() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
    bool taken() const { return taken_; }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) == XCB_LEAVE_NOTIFY) {
            const auto* leave = reinterpret_cast<const xcb_leave_notify_event_t*>(event);
            if (leave->event == window_ && leave->mode == XCB_NOTIFY_MODE_GRAB) taken_ = true;
        } else if ((event->response_type & 0x7f) == XCB_GE_GENERIC) {
            const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
            if (inputOpcode_ != 0 && generic->extension == inputOpcode_ &&
                generic->event_type == XCB_INPUT_LEAVE) {
                const auto* leave = reinterpret_cast<const xcb_input_leave_event_t*>(event);
                if (leave->event == window_ && leave->mode == XCB_INPUT_NOTIFY_MODE_GRAB) taken_ = true;
            }
        }
        return false;
    }

private:
    xcb_window_t window_;
    std::uint8_t inputOpcode_ = 0;
    bool taken_ = false;
};

class Disc : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 160, 90));
        p.drawEllipse(rect());
    }
};

QPainterPath discOutline(const QRectF& r) {
    QPainterPath path;
    path.addEllipse(r);
    return path;
}

class FloatingWindowOnX11 : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run through with-openbox";
        ws = platform::x11::X11WindowSystem::connect();
        ASSERT_TRUE(ws);
        // xcompmgr takes the selection a moment after it starts.
        if (composited())
            ASSERT_TRUE(waitUntil([&] { return ws->hasCompositingManager(); }, kPatience));
        else
            ASSERT_FALSE(ws->hasCompositingManager());
    }

    void showAt(QWidget& w, QRect geometry) {
        w.setGeometry(geometry);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    }

    std::unique_ptr<platform::x11::X11WindowSystem> ws;
};

} // namespace

TEST_F(FloatingWindowOnX11, TheWindowManagerKeepsItAboveOnEveryDesktopWithoutTaskbarOrPagerEntry) {
    Disc w;
    new FloatingWindow(&w, *ws);
    showAt(w, QRect(300, 300, 200, 200));
    const WId id = w.windowHandle()->winId();
    for (int round = 0; round < 2; ++round) {
        // (openbox has no scrolling viewports, so it keeps no sticky state: every desktop is its sticky.)
        QString states;
        EXPECT_TRUE(waitUntil(
            [&] {
                states = xprop(id, QStringLiteral("_NET_WM_STATE"));
                return states.contains(QLatin1String("_NET_WM_STATE_ABOVE")) &&
                       states.contains(QLatin1String("_NET_WM_STATE_SKIP_TASKBAR")) &&
                       states.contains(QLatin1String("_NET_WM_STATE_SKIP_PAGER"));
            },
            kPatience))
            << states.toStdString();
        EXPECT_TRUE(xprop(id, QStringLiteral("_NET_WM_DESKTOP")).contains(QLatin1String("= 4294967295")))
            << "not on every desktop";
        // Hidden and shown again, it is mapped anew with the same states.
        w.hide();
        EXPECT_TRUE(waitUntil(
            [&] { return xprop(id, QStringLiteral("_NET_WM_STATE")).contains(QLatin1String("not found")); },
            kPatience))
            << "the window manager let it go";
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    }
}

TEST_F(FloatingWindowOnX11, IsShapedToItsOutlineWithoutACompositorAndTranslucentWithOne) {
    Disc w;
    auto* floating = new FloatingWindow(&w, *ws);
    floating->setOutline(discOutline);
    showAt(w, QRect(300, 300, 200, 200));
    const WId id = w.windowHandle()->winId();
    const QString info = xwininfo(id, {QStringLiteral("-shape")});
    const QString depth = QRegularExpression(QStringLiteral("Depth: (\\d+)")).match(xwininfo(id)).captured(1);
    if (composited()) {
        EXPECT_TRUE(floating->isTranslucent());
        EXPECT_EQ(depth, QStringLiteral("32")) << "a translucent window has an alpha channel";
        EXPECT_TRUE(info.contains(QLatin1String("No window shape defined"))) << info.toStdString();
    } else {
        EXPECT_FALSE(floating->isTranslucent());
        EXPECT_FALSE(info.contains(QLatin1String("No window shape defined"))) << info.toStdString();
        // The corners of the square window are no part of it: a click there reaches what lies below.
        QWidget below;
        below.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        showAt(below, QRect(250, 250, 300, 300));
        w.raise();
        const WId belowId = below.windowHandle()->winId();
        ASSERT_TRUE(waitUntil(
            [&] {
                const QList<WId> order = stackingOrder();
                return order.contains(belowId) && order.indexOf(belowId) < order.indexOf(id);
            },
            kPatience))
            << "the floating window stays below the other";
        bool belowClicked = false;
        struct Watch : QObject {
            bool* hit;
            explicit Watch(bool* h) : hit(h) {}
            bool eventFilter(QObject*, QEvent* e) override {
                if (e->type() == QEvent::MouseButtonPress) *hit = true;
                return false;
            }
        } watch(&belowClicked);
        below.installEventFilter(&watch);
        const QPoint corner = frameOf(w).topLeft() + QPoint(4, 4);
        xdotool({QStringLiteral("mousemove"), QString::number(corner.x()), QString::number(corner.y()),
                 QStringLiteral("click"), QStringLiteral("1")});
        EXPECT_TRUE(waitUntil([&] { return belowClicked; }, kPatience)) << "the corner took the click";
    }
}

TEST_F(FloatingWindowOnX11, KeepsItsAspectRatioWhileResizedAndAfterTheToolkitResizesIt) {
    QWidget w;
    auto* floating = new FloatingWindow(&w, *ws);
    w.setMinimumSize(100, 100);
    w.setMaximumSize(640, 640);
    showAt(w, QRect(200, 200, 320, 180));
    floating->setAspectRatio(QSize(16, 9));
    const WId id = w.windowHandle()->winId();
    EXPECT_TRUE(waitUntil(
        [&] { return xprop(id, QStringLiteral("WM_NORMAL_HINTS")).contains(QLatin1String("aspect")); },
        kPatience));

    // The toolkit writes its size hints anew as it resizes the window; the aspect stays in them.
    w.resize(480, 270);
    ASSERT_TRUE(waitUntil(
        [&] {
            return xwininfo(id).contains(QLatin1String("Width: 480")) &&
                   xwininfo(id).contains(QLatin1String("Height: 270"));
        },
        kPatience));
    QString hints;
    EXPECT_TRUE(waitUntil(
        [&] {
            hints = xprop(id, QStringLiteral("WM_NORMAL_HINTS"));
            return hints.contains(QLatin1String("16/9")) &&
                   hints.contains(QLatin1String("minimum size: 100 by 100"));
        },
        kPatience))
        << "the aspect and the toolkit's sizes stay: " << hints.toStdString();

    // Another program asks for a square; the window manager holds the window to its aspect.
    xdotool(
        {QStringLiteral("windowsize"), QString::number(id), QStringLiteral("400"), QStringLiteral("400")});
    ASSERT_TRUE(waitUntil([&] { return w.size() != QSize(480, 270); }, kPatience))
        << "the window was not resized";
    EXPECT_NEAR(double(w.width()) / w.height(), 16.0 / 9.0, 0.03) << w.width() << "x" << w.height();
}

TEST_F(FloatingWindowOnX11, IsDraggedByAPressOnItsBackground) {
    QWidget w;
    new FloatingWindow(&w, *ws);
    showAt(w, QRect(200, 200, 200, 60));
    const QRect before = frameOf(w);
    const QPoint grab = before.topLeft() + QPoint(20, 20);
    // The press and the first move past the drag distance start the window manager's move; the
    // moves go to the window manager once it has taken the pointer, and it takes them in order.
    PointerTakenWatch wm(w.windowHandle()->winId());
    zavoro::test::onx11::PointerStepper pointer;
    ASSERT_TRUE(pointer.moveTo(grab));
    ASSERT_TRUE(pointer.press());
    ASSERT_TRUE(pointer.moveTo(grab + QPoint(30, 20)));
    const bool taken = waitUntil([&] { return wm.taken(); }, kPatience);
    if (!taken) xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    ASSERT_TRUE(taken) << "the window manager did not take the move";
    QStringList moves;
    for (int step = 2; step <= 5; ++step)
        moves << QStringLiteral("mousemove") << QString::number(grab.x() + 30 * step)
              << QString::number(grab.y() + 20 * step);
    xdotool(moves + QStringList{QStringLiteral("mouseup"), QStringLiteral("1")});
    // It follows the pointer from where the move began.
    EXPECT_TRUE(
        waitUntil([&] { return frameOf(w).topLeft() == before.topLeft() + QPoint(120, 80); }, kPatience))
        << "at " << frameOf(w).x() << "," << frameOf(w).y();
}

TEST_F(FloatingWindowOnX11, ShowsItsControlsTooltipsOnHoverWithoutBecomingActive) {
    // Another window of ours is the active one, as while the workspace is open.
    QWidget active;
    showAt(active, QRect(700, 500, 300, 200));
    active.activateWindow();
    ASSERT_TRUE(waitUntil([&] { return active.isActiveWindow(); }, kPatience));

    QWidget bar;
    new FloatingWindow(&bar, *ws, {.tool = true, .movable = false, .acceptsFocus = false});
    auto* button = new QWidget(&bar);
    button->setGeometry(10, 10, 60, 40);
    button->setToolTip(QStringLiteral("Skip backward"));
    showAt(bar, QRect(200, 200, 200, 60));
    EXPECT_FALSE(bar.isActiveWindow());

    const QPoint over = button->mapToGlobal(QPoint(30, 20));
    xdotool({QStringLiteral("mousemove"), QString::number(over.x() - 5), QString::number(over.y())});
    xdotool({QStringLiteral("mousemove"), QString::number(over.x()), QString::number(over.y())});
    const auto tipShown = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->inherits("QTipLabel") && w->isVisible()) return true;
        return false;
    };
    EXPECT_TRUE(waitUntil(tipShown, kPatience)) << "the tooltip shows over the inactive window";
    EXPECT_FALSE(bar.isActiveWindow()) << "hovering does not activate it";
}
