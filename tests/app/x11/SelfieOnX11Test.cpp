// The camera-only window as the application wires it, on a real X server with a window
// manager (run through with-openbox): the tray menu's Selfie opens it full screen over the
// primary screen, a click on Start on a machine without a camera ends in the error row, and
// Escape typed to the X server closes it.

#include "app/RecordingStack.h"
#include "app/ShellFixture.h"
#include "media/ThumbnailGeneratorActor.h"
#include "media/VideoAnalysisActor.h"
#include "platform/x11/X11WindowSystem.h"
#include "services/PermissionService.h"
#include "ui/kit/AppButton.h"
#include "ui/recording/SelfieRecordingOverlayView.h"

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace zavoro {
namespace {

using test::waitUntil;

constexpr int kPatience = 20000;

QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

TEST(SelfieOnX11, TheSelfieEntryOpensTheWindowStartWithoutACameraShowsTheErrorAndEscapeClosesIt) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run through with-openbox";
    test::ShellFixture f;
    auto windowSystem = platform::x11::X11WindowSystem::connect();
    ASSERT_TRUE(windowSystem);
    PermissionService permissions;
    ThumbnailGeneratorActor thumbnails;
    VideoAnalysisActor analysis;
    RecordingStack recording(
        {f.settings, f.analytics, UserDefaults::standard(), permissions, thumbnails, &analysis, &f.theme},
        {});
    ProjectRepository store;
    recording.setProjectRepository(store);
    ShellServices s = f.services(windowSystem.get());
    s.pickers = recording.pickers();
    ZavoroApp app(std::move(s));
    app.launch();

    app.menuBar()->showSelfieRecording();
    SelfieRecordingOverlayView* view = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (view = recording.selfieWindow()->window()) && view->isVisible(); },
                          kPatience));
    const QString id = QString::number(view->winId());
    ASSERT_TRUE(waitUntil(
        [&] {
            return run(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), id})
                .contains(QStringLiteral("1440x900"));
        },
        kPatience))
        << "over the whole primary screen";
    EXPECT_TRUE(run(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("_NET_WM_STATE")})
                    .contains(QStringLiteral("_NET_WM_STATE_FULLSCREEN")));

    kit::AppButton* start = view->button(QStringLiteral("Start Recording"));
    ASSERT_TRUE(start);
    const QPoint at = start->mapToGlobal(start->rect().center());
    run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(at.x()),
                                    QString::number(at.y()), QStringLiteral("click"), QStringLiteral("1")});
    ASSERT_TRUE(waitUntil([&] { return view->errorText().has_value(); }, kPatience)) << "no error row";
    EXPECT_EQ(view->errorText(), QStringLiteral("No camera selected"));
    EXPECT_EQ(view->controlTitles(), QStringList{QStringLiteral("Start Recording")});

    run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
    EXPECT_TRUE(waitUntil([&] { return !recording.selfieWindow()->window(); }, kPatience))
        << "Escape left the window open";
}

} // namespace
} // namespace zavoro
