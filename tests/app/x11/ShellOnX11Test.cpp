// The shell's windows read back from a real X server with a window manager (openbox on a
// 1440 × 900 Xvfb, see with-openbox), and the global Start/Stop shortcut.

#include "app/RecordingStack.h"
#include "app/ShellFixture.h"
#include "media/ThumbnailGeneratorActor.h"
#include "media/VideoAnalysisActor.h"
#include "platform/x11/X11GlobalShortcut.h"
#include "platform/x11/X11WindowSystem.h"
#include "services/PermissionService.h"
#include "support/DriverOnX11.h"
#include "ui/kit/AppButton.h"
#include "ui/selection/SelectionCard.h"
#include "ui/selection/x11/XWindowProbe.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace zavoro {
namespace {

using test::letEventsRunFor;
using test::waitUntil;

// The X server and the window manager share the machine with other tests: wait generously
// (a passing condition returns at once).
constexpr int kPatience = 15000;

// A small X client of the test's own, to read what other programs see of our windows.
class XClient : public test::XWindowProbe {
public:
    // The name is interned with only_if_exists at 0, so a name the server has not seen yet gets an
    // atom instead of failing. 0 (no atom) comes back only when the reply itself is missing. Each
    // call is a round trip to the server.
    xcb_atom_t atom(const char* name) {
        auto* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : 0;
        std::free(r);
        return a;
    }
    QByteArray property(xcb_window_t w, const char* name) {
        // The length 4096 counts 32-bit units, so up to 16 KiB of the value are read and anything
        // longer is cut off. A property that is not set still has a reply, with no bytes: callers
        // see an empty array both then and when the request fails, which is why they poll for it
        // to fill.
        auto* r = xcb_get_property_reply(
            c, xcb_get_property(c, 0, w, atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 4096), nullptr);
        if (!r) return {};
        QByteArray value(static_cast<const char*>(xcb_get_property_value(r)),
                         xcb_get_property_value_length(r));
        std::free(r);
        return value;
    }
    // Reads a property made of 32-bit items. Window ids and atoms have that size too, so the same
    // reader serves _NET_WM_STATE and _NET_ACTIVE_WINDOW.
    QList<quint32> cardinals(xcb_window_t w, const char* name) {
        const QByteArray raw = property(w, name);
        QList<quint32> values;
        // Whole items only: 20 bytes give 5 values, 22 bytes also 5. The copy through memcpy asks
        // no alignment of the byte array.
        for (int i = 0; i + 4 <= raw.size(); i += 4) {
            quint32 v;
            std::memcpy(&v, raw.constData() + i, 4);
            values.append(v);
        }
        return values;
    }
    // A dock along the bottom edge that reserves `height` pixels, as a desktop panel does.
    xcb_window_t bottomPanel(int screenWidth, int screenHeight, int height) {
        const xcb_window_t w = xcb_generate_id(c);
        // Override-redirect is not set, so the window manager handles this window and takes notice
        // of its strut. With a height of 80 on a 900-pixel screen its top edge is at y = 820.
        xcb_create_window(c, XCB_COPY_FROM_PARENT, w, root, 0, int16_t(screenHeight - height),
                          uint16_t(screenWidth), uint16_t(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        const xcb_atom_t dock = atom("_NET_WM_WINDOW_TYPE_DOCK");
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1,
                            &dock);
        // The order is left, right, top, bottom, then a start and end for each side. Only the
        // bottom is reserved, here 80 pixels from x = 0 to x = 1439; the ends are inclusive, hence
        // the width less one.
        const uint32_t partial[12] = {0, 0, 0, uint32_t(height),         0, 0, 0, 0,
                                      0, 0, 0, uint32_t(screenWidth - 1)};
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atom("_NET_WM_STRUT_PARTIAL"), XCB_ATOM_CARDINAL, 32,
                            12, partial);
        // The older property has just the four widths, which are the first four entries of the
        // same array.
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atom("_NET_WM_STRUT"), XCB_ATOM_CARDINAL, 32, 4,
                            partial);
        // Mapped last: type and strut are already there when the window manager first looks at the
        // window.
        xcb_map_window(c, w);
        // xcb keeps requests in a buffer; without the flush the panel might not appear while the
        // suite waits for it.
        xcb_flush(c);
        return w;
    }
};

// One panel serves the whole suite, while each test has its own X client, services and window
// system. The app in a test is a local of the test body, so it is gone before the fixture members
// its services point to.
class ShellOnX11 : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run through with-openbox";
        // X destroys a client's windows when its connection closes, so the panel belongs to a
        // client that outlives the single tests.
        panel_ = new XClient;
        panel_->bottomPanel(1440, 900, 80);
        ASSERT_TRUE(waitUntil(
            [] { return QGuiApplication::primaryScreen()->availableGeometry() == QRect(0, 0, 1440, 820); },
            kPatience))
            << "the window manager reserves the panel's strip";
    }
    static void TearDownTestSuite() { delete panel_; }

    app::ShellServices services() { return f.services(windowSystem.get()); }

    static inline XClient* panel_ = nullptr;
    XClient x;
    test::ShellFixture f;
    std::unique_ptr<platform::x11::X11WindowSystem> windowSystem = platform::x11::X11WindowSystem::connect();
};

TEST_F(ShellOnX11, TheFloatingBarLandsBottomCentreAboveThePanelBorderlessAndOnTop) {
    ASSERT_TRUE(windowSystem);
    app::ZavoroApp app(services());
    app.launch();
    QWidget* main = app.windows().find(QStringLiteral("main"), {});
    ASSERT_NE(main, nullptr);
    // Centred: (1440 - 714) / 2 = 363. From the bottom: 900 - 80 for the panel - 24 for the gap -
    // 72 for the bar = 724.
    ASSERT_TRUE(waitUntil(
        [&] { return x.geometry(xcb_window_t(app::nativeWindowId(main))) == QRect(363, 724, 714, 72); },
        kPatience))
        << "24 pixels above the 80-pixel panel, centred";

    const auto w = xcb_window_t(app::nativeWindowId(main));
    EXPECT_EQ(x.property(w, "WM_WINDOW_ROLE"), QByteArray("main"));
    EXPECT_EQ(x.property(w, "_NET_WM_NAME"), QByteArray("Zavoro"));
    // The fields are flags, functions, decorations: bit 2 of the flags says that the third field
    // counts, and 0 there asks for no decorations.
    const QList<quint32> motif = x.cardinals(w, "_MOTIF_WM_HINTS");
    ASSERT_GE(motif.size(), 3);
    EXPECT_TRUE(motif[0] & 2u) << "decorations are set";
    EXPECT_EQ(motif[2], 0u) << "no title bar or border";
    EXPECT_TRUE(waitUntil(
        [&] { return x.cardinals(w, "_NET_WM_STATE").contains(x.atom("_NET_WM_STATE_ABOVE")); }, kPatience))
        << "floats above normal windows";
}

TEST_F(ShellOnX11, TheWorkspaceWindowHasItsIdentifierTitleAndFrameAndCanBeActivated) {
    app::ZavoroApp app(services());
    app.launch();
    letEventsRunFor(50); // past the launch's closing of restored workspace windows
    QWidget* workspace = app.windows().openWindow(QStringLiteral("workspace"));
    ASSERT_NE(workspace, nullptr);
    const auto w = xcb_window_t(app::nativeWindowId(workspace));
    // The window manager writes WM_STATE when it takes a window over. Waiting for it gives the
    // check below, that the window is not kept above, something to say.
    ASSERT_TRUE(waitUntil([&] { return !x.property(w, "WM_STATE").isEmpty(); }, kPatience))
        << "managed by the window manager";
    EXPECT_EQ(x.property(w, "WM_WINDOW_ROLE"), QByteArray("workspace"));
    EXPECT_EQ(x.property(w, "_NET_WM_NAME"), QByteArray("Zavoro Workspace"));
    EXPECT_FALSE(x.cardinals(w, "_NET_WM_STATE").contains(x.atom("_NET_WM_STATE_ABOVE")));
    EXPECT_TRUE(waitUntil(
        [&] {
            return QGuiApplication::primaryScreen()->availableGeometry().contains(workspace->frameGeometry());
        },
        kPatience))
        << "placed inside the available area";
    // In the 820 pixels above the panel this height leaves 20 for the title bar and borders.
    EXPECT_EQ(workspace->size(), QSize(1280, 800));
    EXPECT_EQ(workspace->minimumSize(), QSize(1000, 700)) << "a screen with room keeps the whole minimum";

    // Another program's window becomes the active one (the main window is hidden while the
    // workspace shows).
    QWidget other;
    other.setWindowTitle(QStringLiteral("Another program"));
    other.resize(300, 200);
    other.show();
    auto active = [&] { return x.cardinals(x.root, "_NET_ACTIVE_WINDOW").value(0); };
    ASSERT_TRUE(waitUntil(
        [&] {
            // Asked again at every poll, so that a request coming before the window is ready does
            // not decide the outcome.
            windowSystem->activateWindow(app::nativeWindowId(&other));
            return active() == app::nativeWindowId(&other);
        },
        kPatience));
    app.handleReopen();
    EXPECT_TRUE(waitUntil([&] { return active() == w; }, kPatience))
        << "reopen brings the workspace window forward";
}

TEST_F(ShellOnX11, StartStopWorksFromOtherProgramsAndSaysWhenTheKeysAreTaken) {
    auto shortcut = platform::x11::X11GlobalShortcut::connect();
    ASSERT_TRUE(shortcut);
    app::ZavoroApp app(services());
    app.launch();
    EXPECT_EQ(app.commands().setGlobalShortcut(shortcut.get()), QString());

    // The server lets one client at a time grab a key combination, and it tells clients apart by
    // connection, so a second connection in this process is refused as another program's would be.
    auto other = platform::x11::X11GlobalShortcut::connect(); // another program, on its own connection
    auto taken = other->grab(QKeyCombination(Qt::CTRL | Qt::SHIFT, Qt::Key_R));
    ASSERT_FALSE(taken);
    EXPECT_EQ(taken.error(), QStringLiteral("Ctrl+Shift+R is already used by another program"));

    QSignalSpy activated(shortcut.get(), &platform::GlobalShortcut::activated);
    ASSERT_TRUE(test::onx11::key(QStringLiteral("ctrl+shift+r")));
    ASSERT_TRUE(waitUntil([&] { return activated.count() == 1; }, kPatience));
    ASSERT_TRUE(waitUntil([&] { return f.pickerCalls.size() == 1; }, kPatience))
        << "idle: the display picker opens";

    // The same keys now meet a running recording. The list of calls must be exactly one "stop", so
    // a repeated stop or a new start fails too.
    f.recording.enter({recording::RecordingState::Kind::recording}, true);
    ASSERT_TRUE(test::onx11::key(QStringLiteral("ctrl+shift+r")));
    ASSERT_TRUE(
        waitUntil([&] { return f.recording.calls == QStringList{QStringLiteral("stop")}; }, kPatience));

    shortcut->release();
    EXPECT_TRUE(other->grab(QKeyCombination(Qt::CTRL | Qt::SHIFT, Qt::Key_R))) << "free again once released";
}

TEST_F(ShellOnX11, StartStopRecordsTheDisplayChosenInThePicker) {
    f.settings.setRecordingCountdown(0);
    // These are declared before the stack that is given them, and the stack before the app, so
    // that destruction in reverse order takes the users down first.
    project::ProjectRepository store;
    services::PermissionService permissions;
    media::ThumbnailGeneratorActor thumbnailGenerator;
    media::VideoAnalysisActor videoAnalysis;
    app::RecordingStack recording({f.settings, f.analytics, core::UserDefaults::standard(), permissions,
                                   thumbnailGenerator, &videoAnalysis},
                                  {});
    app::ShellServices s = services();
    recording.enableSelection(s.theme, s.windowSystem, {});
    // The fixture's services again, except that the real stack's control replaces the fixture's
    // recording.
    app::ShellServices withRecording{s.settings,       s.analytics,         s.toasts,      s.theme, s.router,
                                     s.editorCommands, recording.control(), s.windowSystem};
    withRecording.pickers = recording.pickers();
    // Whoever asks for the repository also causes the stack to get it, so both work on one store.
    // The lambda holds references: the stack and the store must outlive the app.
    withRecording.projectRepository = [&recording, &store]() -> project::ProjectRepository& {
        recording.setProjectRepository(store);
        return store;
    };
    app::ZavoroApp app(std::move(withRecording));
    app.launch();

    app.commands().toggleRecording();
    ui::selection::DisplayOverlayView* overlay = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* o = qobject_cast<ui::selection::DisplayOverlayView*>(w); o && o->isVisible())
                    overlay = o;
            return overlay != nullptr;
        },
        kPatience))
        << "one overlay per display";
    // No pointer is moved over the overlay, so its hover state is set by hand before the card's
    // button is used.
    overlay->setHovered(true);
    overlay->card()->startButton()->click();
    ASSERT_TRUE(waitUntil([&] { return recording.control().isRecording(); }, 20000));
    letEventsRunFor(1000);

    app.commands().toggleRecording();
    // Stopping is not finished when the command returns; the project is read only once the state
    // says completed.
    ASSERT_TRUE(waitUntil(
        [&] { return recording.control().state().kind == recording::RecordingState::Kind::completed; },
        30000));
    const project::ProjectPtr project = recording.control().state().project;
    ASSERT_TRUE(project);
    EXPECT_TRUE(QFileInfo::exists(project->folder() + QStringLiteral("/main.mov")));
    EXPECT_TRUE(QFileInfo::exists(project->folder() + QStringLiteral("/project.json")));
}

} // namespace
} // namespace zavoro
