#pragma once
// What the editor page's tests share: a theme over private preferences, the real store on a
// temporary home with lavfi-made recordings, the manual scheduler, and renders to PNG.

#include "editor/EditorFixtures.h"
#include "preview/PreviewPlayer.h"
#include "ui/editor/EditorContentView.h"
#include "ui/editor/EditorEnvironment.h"
#include "ui/editor/EditorPreviewView.h"
#include "ui/editor/EditorView.h"
#include "ui/kit/KitFixture.h"
#include "ui/preview/PreviewView.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QWidget>

namespace zavoro::ui::test {

using zavoro::test::ManualScheduler;

struct EditorPageFixture {
    zavoro::test::ScopedXdgHome home;
    bool reset = (core::UserDefaults::resetStandard(core::UserDefaults::defaultFilePath()), true);
    kit::ThemeManager theme{core::UserDefaults::standard(), QDBusConnection(QStringLiteral("none"))};
    std::unique_ptr<project::ProjectRepository> store = std::make_unique<project::ProjectRepository>();
    ManualScheduler scheduler;
    zavoro::editor::ProjectSaver saver;

    editor::EditorEnvironment environment() {
        // ZAVORO_VIEW_DARK=1 with ZAVORO_VIEW_SHOTS keeps the dark palette's pictures.
        if (qgetenv("ZAVORO_VIEW_DARK") == "1") setDark(true);
        zavoro::editor::EditorServices services;
        services.scheduler = &scheduler;
        services.saver = &saver;
        editor::EditorEnvironment env{theme, *store, services};
        env.bus = QDBusConnection(QStringLiteral("none"));
        return env;
    }

    void setDark(bool dark) { theme.setThemeMode(dark ? kit::ThemeMode::dark : kit::ThemeMode::light); }

    // A project named `name` created at `when`, with a 2-second lavfi recording when `withVideo`.
    project::ProjectPtr
    addProject(const QString& name, QDateTime when = QDateTime::currentDateTimeUtc(), bool withVideo = true,
               const QString& lavfi = QStringLiteral("testsrc=size=160x90:rate=25:duration=2[out0];"
                                                     "sine=f=440:d=2[out1]")) {
        project::ProjectPtr project = zavoro::test::sampleProject(name);
        project->setCreatedAt(when);
        store->addProject(project);
        if (withVideo) {
            const QString video = project->folder() + QStringLiteral("/main.mp4");
            if (!zavoro::test::makeLavfi(video, lavfi,
                                         {"-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac"}))
                ADD_FAILURE() << "lavfi recording not made";
            project->setMainVideoPath(QStringLiteral("main.mp4"));
            project->setDuration(2.0);
        }
        store->saveProject(project);
        return project;
    }
};

// Lets queued calls run.
inline void settle(int rounds = 3) {
    for (int i = 0; i < rounds; ++i)
        QApplication::processEvents();
}

// Keeps a render of `widget` under $ZAVORO_VIEW_SHOTS (when set) for a person to look at.
inline void keepShot(QWidget& widget, const QString& name,
                     double dpr = qEnvironmentVariableIntValue("ZAVORO_VIEW_DPR") > 1 ? 2.0 : 1.0) {
    const QByteArray folder = qgetenv("ZAVORO_VIEW_SHOTS");
    if (folder.isEmpty()) return;
    QDir().mkpath(QString::fromLocal8Bit(folder));
    QImage image(widget.size() * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::magenta);
    widget.render(&image);
    image.save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace zavoro::ui::test

namespace zavoro::ui::test {

// Runs the event loop (and the manual scheduler alongside) until `done` holds or `seconds` pass.
template <class F> bool waitFor(F done, double seconds = 10.0, ManualScheduler* scheduler = nullptr) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > seconds * 1000) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        if (scheduler) scheduler->advance(0.02);
    }
    return true;
}

} // namespace zavoro::ui::test

namespace zavoro::ui::test {

// The editor page of `project` in a window, loaded, with its first preview frame shown.
inline std::unique_ptr<editor::EditorContentView>
openEditorPage(EditorPageFixture& f, const project::ProjectPtr& project, QSize size = QSize(1300, 1000)) {
    auto page = std::make_unique<editor::EditorContentView>(f.environment(), project);
    page->resize(size);
    page->show();
    editor::EditorView* view = page->editorView();
    EXPECT_TRUE(waitFor([&] { return view->isLoaded(); }));
    EXPECT_TRUE(waitFor(
        [&] {
            auto* player = view->preview()->picture()->player();
            return player && !player->currentFrame().isNull() && !view->viewModel().isRebuildingComposition();
        },
        20, &f.scheduler));
    EXPECT_TRUE(waitFor([&] { return view->preview()->fades().loadingVeilOpacity() == 0.0; }));
    return page;
}

} // namespace zavoro::ui::test
