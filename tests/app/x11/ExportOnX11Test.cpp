// The program's exports and their working folders, driven from outside: at start-up the folders
// that killed runs left in the cache go while one that a live export of another process holds
// stays, and an export whose Desktop (a small file system of its own) has no room for the video
// shows the panel's red error line, leaves nothing on the Desktop and no working folder behind;
// with a read-only Desktop the video goes to the home folder and the success view says so. A
// timeline whose picture and sound were deleted is not exported.
// Needs root for the small file systems; run through with-openbox.

#include "support/ProgramOnX11.h"
#include "support/SmallDisk.h"

#include <QUuid>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace zavoro::test;
using namespace zavoro::test::program;
namespace places = zavoro::test::program::editor_places;

namespace {

QString newId() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// A working folder as a run of the program makes it, with a file in it and its lock file.
QString plantFolder(const QString& scratch, const QString& name) {
    const QString path = scratch + QLatin1Char('/') + name;
    QDir().mkpath(path);
    QFile render(path + QStringLiteral("/render.mov"));
    render.open(QIODevice::WriteOnly);
    render.write(QByteArray(64 * 1024, 'x'));
    QFile(path + QStringLiteral("/.owner")).open(QIODevice::WriteOnly);
    return path;
}

QStringList workingFolders(const QString& scratch) {
    return QDir(scratch).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
}

// Whether the export panel's footer shows its red error line above "Export Video".
bool showsErrorLine(WId w) {
    const QImage footer = grab(w, QRect(960, 690, 300, 70));
    int red = 0;
    for (int y = 0; y < footer.height(); ++y)
        for (int x = 0; x < footer.width(); ++x) {
            const QColor c = footer.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 120 && c.blue() < 120) ++red;
        }
    return red > 30;
}

// Whether the saved timeline has its video track and no clip on any track.
bool savedEmpty(const QString& document) {
    const QJsonArray tracks = timelineIn(document).value(QStringLiteral("tracks")).toArray();
    bool video = false;
    for (const auto& track : tracks) {
        const QJsonObject t = track.toObject();
        if (!t.value(QStringLiteral("clips")).toArray().isEmpty()) return false;
        video = video || t.value(QStringLiteral("type")).toString() == QStringLiteral("Video");
    }
    return video;
}

} // namespace

TEST(ExportOnX11, KilledRunsFoldersGoAtStartAndAFullDesktopGetsNoPartOfTheVideo) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run through with-openbox";
    ScopedXdgHome home;
    const QString desktop = home.path() + QStringLiteral("/Desktop");
    ASSERT_TRUE(QDir().mkpath(desktop));
    SmallDisk full(desktop, 16 * 1024);
    if (!full.problem().isEmpty()) GTEST_SKIP() << full.problem().toStdString();

    // Left by runs that were killed: one with a lock nobody holds, one from before the locks.
    // And one that an export of this process holds.
    const QString scratch = home.path() + QStringLiteral("/cache/Zavoro/tmp");
    ASSERT_TRUE(QDir().mkpath(scratch));
    ASSERT_TRUE(QFile::setPermissions(scratch, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QString killed = plantFolder(scratch, QStringLiteral("export-") + newId());
    const QString older = plantFolder(scratch, QStringLiteral("output-") + newId());
    QFile::remove(older + QStringLiteral("/.owner"));
    const QString live = plantFolder(scratch, QStringLiteral("export-") + newId());
    const int lock =
        ::open(QFile::encodeName(live + QStringLiteral("/.owner")).constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);

    Program app;
    app.home = home.path();
    const QString document =
        app.startWithImportedVideo(home.path() + QStringLiteral("/Harbour tour.mp4"), 4, home.dataHome());
    ASSERT_FALSE(document.isEmpty()) << "the program did not open the imported video";
    EXPECT_TRUE(waitUntil([&] { return !QFileInfo::exists(killed) && !QFileInfo::exists(older); }, kPatience))
        << "the folders of killed runs stayed";
    EXPECT_TRUE(QFileInfo::exists(live + QStringLiteral("/render.mov"))) << "a live export's folder went";
    const WId w = app.workspace;

    // Export from the tool strip, as the panel offers it, into the Desktop that has no room.
    ASSERT_TRUE(app.clickControl({QStringLiteral("Export video")}));
    ASSERT_TRUE(app.clickControl({QStringLiteral("Export Video")}));
    const QStringList before{QFileInfo(live).fileName()};
    ASSERT_TRUE(
        waitUntil([&] { return workingFolders(scratch) == before && showsErrorLine(w); }, 4 * kPatience))
        << "the export did not end with an error line; working folders: "
        << workingFolders(scratch).join(QLatin1Char(' ')).toStdString();
    settled(w); // the panel slides in again
    shot(QStringLiteral("program-export-desktop-full"));
    EXPECT_EQ(QDir(desktop).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList())
        << "a part of the video is on the Desktop";
    EXPECT_TRUE(QFileInfo::exists(live + QStringLiteral("/render.mov")));
    EXPECT_EQ(app.process.state(), QProcess::Running);
    app.stop();
    ::close(lock);
}

TEST(ExportOnX11, WithAReadOnlyDesktopTheSuccessViewSaysWhereTheVideoWent) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run through with-openbox";
    ScopedXdgHome home;
    const QString desktop = home.path() + QStringLiteral("/Desktop");
    ASSERT_TRUE(QDir().mkpath(desktop));
    SmallDisk readOnly(desktop, 1 << 20, true);
    if (!readOnly.problem().isEmpty()) GTEST_SKIP() << readOnly.problem().toStdString();
    ASSERT_TRUE(QDir().mkpath(home.path() + QStringLiteral("/clips")));

    Program app;
    app.home = home.path();
    const QString document =
        app.startWithImportedVideo(home.path() + QStringLiteral("/clips/Talk.mp4"), 2, home.dataHome());
    ASSERT_FALSE(document.isEmpty()) << "the program did not open the imported video";
    ASSERT_TRUE(app.clickControl({QStringLiteral("Export video")}));
    ASSERT_TRUE(app.clickControl({QStringLiteral("Export Video")}));
    // No Videos folder either: the home folder, and the view says so.
    const QString said = QStringLiteral("The Desktop folder cannot be written to: saved in your home folder");
    EXPECT_TRUE(app.control({QStringLiteral("Zavoro Workspace"), said}, {}, 6 * kPatience).has_value())
        << "the success view does not say where the video went";
    EXPECT_TRUE(QFileInfo(home.path() + QStringLiteral("/Talk.mov")).isFile())
        << QDir(home.path()).entryList(QDir::Files).join(QLatin1Char(' ')).toStdString();
    settled(app.workspace);
    shot(QStringLiteral("program-export-desktop-read-only"));
    app.stop();
}

// An imported video's picture and sound selected (the sound with Ctrl) and deleted: Export is
// refused with the panel's red line saying why, and nothing reaches the Desktop.
TEST(ExportOnX11, AnEmptiedTimelineIsRefusedAndNothingReachesTheDesktop) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run through with-openbox";
    ScopedXdgHome home;
    const QString desktop = home.path() + QStringLiteral("/Desktop");
    ASSERT_TRUE(QDir().mkpath(desktop));
    Program app;
    app.home = home.path();
    const QString document =
        app.startWithImportedVideo(home.path() + QStringLiteral("/Talk.mp4"), 4, home.dataHome());
    ASSERT_FALSE(document.isEmpty()) << "the program did not open the imported video";
    const WId w = app.workspace;
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(w)});

    clickAt(w, places::at(1.0, 0));
    xdotool({QStringLiteral("keydown"), QStringLiteral("ctrl")});
    clickAt(w, places::at(1.0, 1));
    xdotool({QStringLiteral("keyup"), QStringLiteral("ctrl")});
    key(QStringLiteral("Delete"));
    ASSERT_TRUE(waitUntil([&] { return savedEmpty(document); }, kPatience)) << "the clips were not deleted";

    ASSERT_TRUE(app.clickControl({QStringLiteral("Export video")}));
    ASSERT_TRUE(app.clickControl({QStringLiteral("Export Video")}));
    EXPECT_TRUE(
        app.control({QStringLiteral("Nothing to export: the timeline is empty")}, QStringLiteral("label")))
        << "no word of the empty timeline";
    EXPECT_TRUE(showsErrorLine(w));
    shot(QStringLiteral("program-export-empty-timeline"));
    EXPECT_EQ(QDir(desktop).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList())
        << "an export reached the Desktop";
    app.stop();
}
