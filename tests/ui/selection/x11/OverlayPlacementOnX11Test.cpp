// The pickers' overlays on a real X server without openbox: with no window manager at all, and
// under one that takes every window but never makes one full screen. Either way each overlay
// covers its monitor exactly, lies on top and has the keyboard.

#include "CoordinatorFixture.h"
#include "XWindowProbe.h"

#include "capture/DeviceManager.h"
#include "platform/x11/X11GlobalShortcut.h"
#include "platform/x11/X11WindowSystem.h"
#include "services/PermissionService.h"
#include "support/DriverOnX11.h"
#include "ui/kit/ThemeManager.h"
#include "ui/selection/AreaSelectionManager.h"
#include "ui/selection/DisplaySelection.h"
#include "ui/selection/OverlayWindow.h"
#include "ui/selection/RecordingAreaBorder.h"
#include "ui/selection/SelectionSettings.h"

#include <QDBusConnection>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>

#include <xcb/xcb.h>

#include <atomic>
#include <cstring>
#include <thread>

namespace zavoro::ui::selection {
namespace {

using test::waitUntil;
// Only an upper limit for waitUntil, kept generous for a slow X server.
constexpr int kPatience = 15000;

// Waits for the server's answer and returns 0 if none comes. The 0 passed to xcb_intern_atom makes
// the server create an atom that does not exist yet. The reply belongs to the caller and has to be
// freed.
xcb_atom_t atomOf(xcb_connection_t* c, const char* name) {
    auto* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : 0;
    std::free(r);
    return a;
}

// A window manager that manages every window but keeps it where it puts it: each one is mapped
// at `place` (root pixels), and every move, resize and state change asked later is ignored,
// full screen among them, although it names that state as supported.
class RefusingWindowManager {
public:
    explicit RefusingWindowManager(QRect place = QRect(40, 30, 600, 400)) : place_(place) {
        c_ = xcb_connect(nullptr, nullptr);
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        // An X server lets only one client select SubstructureRedirect on the root. The checked
        // request therefore fails when another window manager runs, and running_ stays false: no
        // thread is started and no property is set.
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_generic_error_t* error =
            xcb_request_check(c_, xcb_change_window_attributes_checked(c_, root_, XCB_CW_EVENT_MASK, &mask));
        running_ = error == nullptr;
        std::free(error);
        if (!running_) return;
        check_ = xcb_generate_id(c_);
        // Clients recognise a window manager by a property on the root that names a window
        // carrying the same property. This tiny window outside the screen exists to be that
        // window.
        xcb_create_window(c_, 0, check_, root_, -10, -10, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        const xcb_atom_t supporting = atomOf(c_, "_NET_SUPPORTING_WM_CHECK");
        for (xcb_window_t w : {root_, check_})
            xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w, supporting, XCB_ATOM_WINDOW, 32, 1, &check_);
        const xcb_atom_t supported[] = {atomOf(c_, "_NET_WM_STATE"), atomOf(c_, "_NET_WM_STATE_FULLSCREEN"),
                                        atomOf(c_, "_NET_WM_STATE_ABOVE"), atomOf(c_, "_NET_ACTIVE_WINDOW")};
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, root_, atomOf(c_, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 32,
                            4, supported);
        // xcb buffers requests and polling for events does not send them, so the properties are
        // pushed out before the thread takes over.
        xcb_flush(c_);
        thread_ = std::thread([this] { run(); });
    }
    // The order matters: the thread uses the connection, so it is stopped and joined before
    // anything is closed. Properties on the root outlive the client that set them, so they are
    // deleted by hand, or later programs would still look for a window manager. The flush sends
    // these requests before the connection ends.
    ~RefusingWindowManager() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (running_) {
            xcb_delete_property(c_, root_, atomOf(c_, "_NET_SUPPORTING_WM_CHECK"));
            xcb_delete_property(c_, root_, atomOf(c_, "_NET_SUPPORTED"));
            xcb_destroy_window(c_, check_);
            xcb_flush(c_);
        }
        xcb_disconnect(c_);
    }
    bool running() const { return running_; }
    int managed() const { return managed_; }

private:
    // Only map requests are answered. While the redirect is held, the server passes a managed
    // window's own move and resize requests here instead of carrying them out, so dropping them is
    // the refusal. Override-redirect windows are exempt from this and do not arrive here at all.
    void run() {
        while (!stop_) {
            while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) {
                // The top bit only marks events sent by another client, so it is masked off before
                // the type is compared.
                if ((e->response_type & 0x7f) == XCB_MAP_REQUEST) {
                    const auto* map = reinterpret_cast<xcb_map_request_event_t*>(e);
                    const std::uint32_t place[] = {std::uint32_t(place_.x()), std::uint32_t(place_.y()),
                                                   std::uint32_t(place_.width()),
                                                   std::uint32_t(place_.height())};
                    // Placed before it is mapped, so the window first appears at the chosen place.
                    // The values have to follow the order of the mask bits: x, y, width, height.
                    xcb_configure_window(c_, map->window,
                                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                                             XCB_CONFIG_WINDOW_HEIGHT,
                                         place);
                    xcb_map_window(c_, map->window);
                    xcb_flush(c_);
                    ++managed_;
                }
                std::free(e);
            }
            // Polling with a short sleep, rather than a blocking wait, lets the loop notice stop_
            // within a few milliseconds.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    QRect place_;
    xcb_connection_t* c_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_window_t check_ = 0;
    bool running_ = false;
    std::atomic<bool> stop_{false};
    // Counted in the thread and read by the test, hence atomic.
    std::atomic<int> managed_{0};
    std::thread thread_;
};

struct XProbe : test::XWindowProbe {
    // The topmost viewable child of the root.
    xcb_window_t topmost() {
        auto* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
        xcb_window_t top = 0;
        if (tree) {
            const xcb_window_t* children = xcb_query_tree_children(tree);
            // The server lists children from bottom to top, so the search runs from the end and
            // stops at the first viewable one. The array is part of the tree reply, which is why
            // that is freed only after the loop.
            for (int i = xcb_query_tree_children_length(tree) - 1; i >= 0 && !top; --i) {
                auto* a =
                    xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, children[i]), nullptr);
                if (a && a->map_state == XCB_MAP_STATE_VIEWABLE) top = children[i];
                std::free(a);
            }
        }
        std::free(tree);
        return top;
    }
    xcb_window_t focus() {
        auto* f = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
        // 0 means that no reply came, and matches no window.
        const xcb_window_t w = f ? f->focus : 0;
        std::free(f);
        return w;
    }
};

using zavoro::test::onx11::xdotool;

void screenShot(const QString& name) {
    const QString folder = qEnvironmentVariable("ZAVORO_VIEW_SHOTS");
    if (folder.isEmpty()) return;
    // Blocks until ffmpeg has grabbed one frame, so the picture is taken before the caller goes on
    // to close the overlay.
    QProcess::execute(QStringLiteral("ffmpeg"),
                      {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y"),
                       QStringLiteral("-f"), QStringLiteral("x11grab"), QStringLiteral("-i"),
                       qEnvironmentVariable("DISPLAY"), QStringLiteral("-frames:v"), QStringLiteral("1"),
                       folder + QLatin1Char('/') + name + QStringLiteral(".png")});
}

// Members are built in the order written, so the provider comes after the permissions and devices
// it refers to. A D-Bus connection under a name that was not opened is not connected, which keeps
// the theme apart from the desktop session.
struct OverlayPlacementOnX11 : test::CoordinatorFixture {
    kit::ThemeManager theme{defaults, QDBusConnection(QStringLiteral("none"))};
    services::PermissionService permissions;
    capture::DeviceManager deviceList{defaults, capture::DeviceManager::Environment{}};
    SelectionSettingsProvider provider{settings, permissions, deviceList};
    std::unique_ptr<platform::x11::X11WindowSystem> windowSystem = platform::x11::X11WindowSystem::connect();
    RecordingAreaBorderController border;
    QRect monitor; // root pixels

    // The bundle refers to this fixture's members, so the managers built from it have to go before
    // the fixture does. The last entry is a factory: the shortcut's connection is opened only when
    // it is called.
    SelectionServices services() {
        return SelectionServices{theme,
                                 provider,
                                 *coordinator,
                                 *windowSystem,
                                 nullptr,
                                 []() -> std::unique_ptr<platform::GlobalShortcut> {
                                     return platform::x11::X11GlobalShortcut::connect();
                                 }};
    }
    void SetUp() override {
        CoordinatorFixture::SetUp();
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        // connect can come back empty, and services() dereferences the pointer without looking, so
        // the test has to stop here.
        ASSERT_TRUE(windowSystem);
        XProbe probe;
        // The root's size stands for the monitor, which fits a server with a single screen; the
        // display picker is likewise expected to make exactly one overlay.
        monitor = probe.geometry(probe.root);
    }

    // The overlay covers the monitor exactly, is the topmost window and has the keyboard, so
    // Escape closes it.
    void expectCoveringOverlay(QWidget* overlay, const std::function<bool()>& showing, const char* what) {
        XProbe probe;
        // The window id is read again at each poll, so the check still follows the overlay if Qt
        // gives it a new native window.
        const auto shown = [&] { return probe.shownAt(xcb_window_t(overlay->winId())); };
        ASSERT_TRUE(waitUntil([&] { return shown() == monitor; }, kPatience)) << what;
        // Past the time a window manager is given, it stays so.
        test::CoordinatorFixture::pass(2.0 * kFullScreenPatience / 1000);
        EXPECT_EQ(shown(), monitor) << what;
        // Compared through topLevelOf, because a window manager may put a window into a frame, and
        // then the frame is the root's child.
        EXPECT_TRUE(waitUntil(
            [&] { return probe.topmost() == probe.topLevelOf(xcb_window_t(overlay->winId())); }, kPatience))
            << what << ": on top";
        EXPECT_TRUE(waitUntil([&] { return probe.focus() == xcb_window_t(overlay->winId()); }, kPatience))
            << what << ": the keyboard";
        screenShot(QString::fromLatin1(what));
        // The key goes to whichever window has the focus, so this works only once the overlay has
        // the keyboard.
        xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
        EXPECT_TRUE(waitUntil([&] { return !showing(); }, kPatience)) << what << ": Escape closes it";
    }

    // Each manager lives in its own block and is gone before the next one starts, so the first
    // overlay cannot lie over the second. The name goes into the failure messages and the
    // screenshot's file name.
    void expectBothPickersCover(const char* how) {
        {
            DisplaySelectionManager displays(services());
            displays.show();
            ASSERT_EQ(displays.overlayViews().size(), 1);
            expectCoveringOverlay(
                displays.overlayViews().front(), [&] { return displays.isShowing(); },
                (std::string("display-") + how).c_str());
        }
        {
            AreaSelectionManager area(services(), border);
            area.show();
            ASSERT_TRUE(area.overlayWindow());
            expectCoveringOverlay(
                area.overlayWindow(), [&] { return area.isShowing(); }, (std::string("area-") + how).c_str());
        }
    }
};

TEST_F(OverlayPlacementOnX11, WithoutAWindowManagerEachOverlayCoversItsMonitorOnTopWithTheKeyboard) {
    expectBothPickersCover("without-window-manager");
}

TEST_F(OverlayPlacementOnX11, AWindowManagerThatRefusesFullScreenIsBypassed) {
    RefusingWindowManager wm;
    ASSERT_TRUE(wm.running()) << "another window manager runs";
    test::CoordinatorFixture::pass(0.3);
    expectBothPickersCover("refused");
    // One overlay from each picker. Without this count the test would also pass if the overlays
    // had gone round the window manager from the start.
    EXPECT_GE(wm.managed(), 2) << "it took the overlays first";
}

TEST_F(OverlayPlacementOnX11, ADragInTheOverlayIsKeptUntilItsReleaseWhenTheWindowManagerIsBypassed) {
    // The window manager's place starts at the root's origin, so a point of the overlay is the
    // same root point before and after the bypass, and holds the whole area.
    const QRect place(0, 0, 1800, 1000);
    RefusingWindowManager wm(place);
    ASSERT_TRUE(wm.running()) << "another window manager runs";
    test::CoordinatorFixture::pass(0.3);
    AreaSelectionManager area(services(), border);
    area.show();
    ASSERT_TRUE(area.overlayWindow());
    XProbe probe;
    const auto overlay = [&] { return xcb_window_t(area.overlayWindow()->winId()); };
    const QRectF initial = area.state().selectedArea();
    const QPoint handle = initial.topLeft().toPoint();
    ASSERT_TRUE(QRectF(place).contains(initial)) << "the area within the place the overlay is given";
    // If the place equalled the monitor, the last placement check would hold without any bypass.
    ASSERT_NE(place, monitor);

    // The top-left handle pressed as soon as the overlay shows where the window manager put it,
    // and held past the time the window manager is given.
    xdotool({QStringLiteral("mousemove"), QString::number(handle.x()), QString::number(handle.y())});
    ASSERT_TRUE(waitUntil([&] { return probe.windowAt(handle) == overlay(); }, kPatience));
    xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    // Waits until Qt itself has seen the press. Otherwise the pause below could begin before the
    // drag does, and the overlay might be placed anew with no button held.
    ASSERT_TRUE(waitUntil([] { return QGuiApplication::mouseButtons() == Qt::LeftButton; }, kPatience));
    test::CoordinatorFixture::pass(3.0 * kFullScreenPatience / 1000);
    const QPoint to = handle - QPoint(100, 50);
    xdotool({QStringLiteral("mousemove"), QString::number(to.x()), QString::number(to.y())});
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    // The top-left corner moves by (-100, -50) while the bottom-right one stays, so the area grows
    // by 100 in width and 50 in height.
    const QRectF dragged = initial.adjusted(-100, -50, 0, 0);
    EXPECT_TRUE(waitUntil([&] { return area.state().selectedArea() == dragged; }, kPatience))
        << "the drag resized the area";

    // Once released, the overlay is placed over its monitor all the same.
    EXPECT_TRUE(waitUntil([&] { return probe.shownAt(overlay()) == monitor; }, kPatience));
    // Also shows that the overlay has the keyboard after the bypass.
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    EXPECT_TRUE(waitUntil([&] { return !area.isShowing(); }, kPatience));
}

} // namespace
} // namespace zavoro::ui::selection
