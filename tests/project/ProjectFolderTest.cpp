/*
 * Checks on a real directory tree how a project resolves its stored names, saves its documents and
 * deletes its files. The fixture points the data home at a temporary place, builds a sample
 * project and creates its folder, so each test starts from a fresh one. The tests then put files
 * or links in place, call the project and look at the paths it returns, the bytes on disk and, for
 * failed saves, the captured standard output. Two rules run through them: stored names and links
 * must not lead out of the folder, and a failed save leaves the existing file as it was.
 */
#include "project/Project.h"

#include "core/Files.h"
#include "core/JsonCoding.h"
#include "project/ZoomData.h"
#include "support/TempDir.h"

#include "ProjectSamples.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace zavoro;

namespace {

// Parent folders are created as needed, and the file is closed on return, so its bytes can be read
// at once. A failed ASSERT leaves only this helper; the calling test is marked as failed but runs
// on.
void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A missing file and an empty one both give an empty array, so callers compare with contents that
// are not empty.
QByteArray readFile(const QString& path) {
    return core::files::readAll(path).hasValue() ? *core::files::readAll(path) : QByteArray();
}

// The same event for the same time, so lists of them compare equal.
zavoro::project::MagicZoomEvent click(double t) {
    zavoro::project::MagicZoomEvent e;
    // A version 5 UUID is computed from the name given, so click(1.0) has the same id on each call
    // and click(2.0) another.
    e.id = QUuid::createUuidV5(QUuid(), QString::number(t));
    e.timestamp = t;
    e.type = zavoro::project::MagicZoomEvent::EventType::leftClick;
    e.positionX = 100;
    e.positionY = 200;
    e.boundsWidth = 1920;
    e.boundsHeight = 1080;
    return e;
}

class ProjectFolder : public ::testing::Test {
protected:
    // Declared before the project, so the redirected home exists before the project is built and
    // outlives it.
    test::ScopedXdgHome home;
    zavoro::project::ProjectPtr project = test::sampleProject();
    // The path as it was at set-up. It does not follow a later setLoadedFolder() and stays usable
    // for checks after the folder is deleted.
    QString dir;

    void SetUp() override {
        ASSERT_TRUE(project->createProjectFolder());
        dir = project->folder();
    }
};

} // namespace

TEST_F(ProjectFolder, LivesInTheDataHomeNamedByTheUpperCaseId) {
    EXPECT_EQ(project::Project::projectsDirectory(), home.dataHome() + "/Zavoro/Projects");
    EXPECT_EQ(dir, home.dataHome() + "/Zavoro/Projects/" + core::json::uuidQText(project->id()));
    EXPECT_EQ(QFileInfo(dir).fileName(), QFileInfo(dir).fileName().toUpper());
    EXPECT_TRUE(QFileInfo(dir).isDir());
    EXPECT_TRUE(project->createProjectFolder()); // an existing folder is no error

    // A loaded folder takes the place of the one derived from the id, so a folder with any other
    // name keeps working.
    project->setLoadedFolder(home.dataHome() + "/Zavoro/Projects/Copied folder");
    EXPECT_EQ(project->folder(), home.dataHome() + "/Zavoro/Projects/Copied folder");
}

TEST_F(ProjectFolder, StoredLocationsFollowTheirRules) {
    // The main video may lie anywhere, so an absolute path is returned as it stands, while a bare
    // name is joined to the folder.
    project->setMainVideoPath(QStringLiteral("/media/clips/clip.mov"));
    EXPECT_EQ(project->mainVideoURL(), "/media/clips/clip.mov");
    project->setMainVideoPath(QStringLiteral("main.mov"));
    EXPECT_EQ(project->mainVideoURL(), dir + "/main.mov");
    project->setCameraVideoPath(QStringLiteral("sub/camera.mov")); // stored names are entries of the folder
    EXPECT_FALSE(project->cameraVideoURL());
    EXPECT_FALSE(project->microphoneAudioURL());

    project->setThumbnailPath(QStringLiteral("/thumbnail.jpg")); // sidecars stay inside, "/" or not
    EXPECT_EQ(project->thumbnailURL(), dir + "/thumbnail.jpg");

    EXPECT_FALSE(project->zoomsDataURL()); // no name, no file
    // With no name set, zooms.json is the fallback, but only once it exists; a stored name then
    // goes before it.
    writeFile(dir + "/zooms.json", "{}");
    EXPECT_EQ(project->zoomsDataURL(), dir + "/zooms.json");
    project->setZoomsDataPath(QStringLiteral("other.json")); // a set name counts even without its file
    EXPECT_EQ(project->zoomsDataURL(), dir + "/other.json");
}

TEST_F(ProjectFolder, StoredNamesNeverLeadOutOfTheFolder) {
    const QString outside = home.dataHome() + "/Zavoro/Projects/victim";
    // The target is a real file in a neighbouring folder, reachable by ".." and through the link,
    // so a name cannot be refused merely because nothing is there.
    writeFile(outside + "/secret.json", "{}");
    QFile::link(outside, dir + "/link");
    const QString names[] = {
        "../victim/secret.json", "a/../../victim/secret.json", "/../victim/secret.json",   "..",
        "link/secret.json",      "./../victim/secret.json",    "link/not-yet-written.json"};
    for (const QString& name : names) {
        // A leading "/" would make this an absolute path, which is allowed for the main video. The
        // prefix keeps the name relative, so that its ".." is what gets tested.
        project->setMainVideoPath(name.startsWith('/') ? QString("x/" + name) : name);
        project->setThumbnailPath(name);
        project->setZoomsDataPath(name);
        project->setCursorDataPath(name);
        // No location at all counts as inside, since refusing a name is a valid answer. Otherwise
        // the text must stay below the folder, and so must the resolved parent:
        // dir/link/secret.json passes the text check, but its parent resolves to the victim
        // folder. A parent that does not exist has no canonical path, so that check is left out
        // for it.
        const auto inside = [&](const std::optional<QString>& p) {
            if (!p) return true;
            const QFileInfo parent(QFileInfo(*p).absolutePath()); // also no way out through a link
            return p->startsWith(dir + "/") && !p->contains("/../") &&
                   (!parent.exists() ||
                    parent.canonicalFilePath().startsWith(QFileInfo(dir).canonicalFilePath()));
        };
        EXPECT_TRUE(inside(project->mainVideoURL())) << name.toStdString();
        EXPECT_TRUE(inside(project->thumbnailURL())) << name.toStdString();
        EXPECT_TRUE(inside(project->zoomsDataURL())) << name.toStdString();
        // Stricter than the others: with no cursor file inside the folder, there must be no
        // location at all.
        EXPECT_FALSE(project->cursorDataURL()) << name.toStdString();
    }

    // Proxy names reaching out of the folder are never deleted.
    writeFile(outside + "/victim_proxy.mov", "keep");
    // Both names aim at the same file, one by ".." and the other through the link.
    project->setMainProxyVideoPath(QStringLiteral("../victim/victim_proxy.mov"));
    project->setCameraProxyVideoPath(QStringLiteral("link/victim_proxy.mov"));
    project->deleteProxyFiles();
    EXPECT_TRUE(QFileInfo::exists(outside + "/victim_proxy.mov"));
    EXPECT_TRUE(QFileInfo::exists(outside + "/secret.json"));
}

TEST_F(ProjectFolder, DeleteProxyFilesRemovesOnlyProxies) {
    // The last name holds no "_proxy" and goes only because it is stored below as the main proxy.
    const QStringList removed = {"clip_proxy.mov", "a.b_proxy.mov", "x_proxy_clean.mp4", "main_proxy_tmp.mov",
                                 "stored.mov"};
    // The near misses: no underscore before the word, another letter case, and a further ".tmp"
    // between the proxy ending and the extension. An earlier dot, as in a.b_proxy.mov, does no
    // harm.
    const QStringList kept = {"proxy.mov", "clip_PROXY.mov", "x_proxy_clean.tmp.mov", "main.mov"};
    for (const QString& name : removed + kept)
        writeFile(dir + "/" + name, "x");
    // A directory whose name ends in _proxy is removed together with its contents.
    writeFile(dir + "/clip_proxy/inner.mov", "x");
    project->setMainProxyVideoPath(QStringLiteral("stored.mov"));
    // No such file exists. The stored name is still cleared, and the other deletions go ahead.
    project->setCameraProxyVideoPath(QStringLiteral("gone_already.mov"));

    project->deleteProxyFiles();
    for (const QString& name : removed)
        EXPECT_FALSE(QFileInfo::exists(dir + "/" + name)) << name.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir + "/clip_proxy"));
    for (const QString& name : kept)
        EXPECT_TRUE(QFileInfo::exists(dir + "/" + name)) << name.toStdString();
    EXPECT_FALSE(project->mainProxyVideoPath());
    EXPECT_FALSE(project->cameraProxyVideoPath());
}

TEST_F(ProjectFolder, CursorFilesAreFoundBesideTheVideo) {
    project->setMainVideoPath(QStringLiteral("main.mov"));
    EXPECT_FALSE(project->cursorDataURL());
    writeFile(dir + "/cursor.json", "[]");
    EXPECT_EQ(project->cursorDataURL(), dir + "/cursor.json");
    // Unlike a zoom file's name, a cursor file's name counts only if the file exists; until then
    // cursor.json is used.
    project->setCursorDataPath(QStringLiteral("track.json"));
    EXPECT_EQ(project->cursorDataURL(), dir + "/cursor.json"); // the stored name's file is missing
    writeFile(dir + "/track.json", "[]");
    EXPECT_EQ(project->cursorDataURL(), dir + "/track.json");

    EXPECT_FALSE(project->cursorImagesDirectoryURL());
    // This is the rule of the imported video below: for Zavoro/Projects/<id>/main.mov, two levels
    // above the video's folder is Zavoro, so Zavoro/cursors is found once it exists.
    QDir().mkpath(home.dataHome() + "/Zavoro/cursors");
    EXPECT_EQ(project->cursorImagesDirectoryURL(), home.dataHome() + "/Zavoro/cursors");

    // An imported video at /a/b/c/d.mov looks for /a/cursors.
    const QString a = home.path() + "/a";
    QDir().mkpath(a + "/cursors");
    // Zavoro/cursors still exists at this point, so the result shows that the search follows the
    // video.
    project->setMainVideoPath(a + "/b/c/d.mov");
    EXPECT_EQ(project->cursorImagesDirectoryURL(), a + "/cursors");
}

TEST_F(ProjectFolder, DeletingTheFolderRemovesEverythingAndAMissingFolderIsAnError) {
    writeFile(dir + "/sub/file", "x");
    EXPECT_TRUE(project->deleteProjectFolder());
    EXPECT_FALSE(QFileInfo::exists(dir));
    // A second deletion reports failure, whereas creating a folder that already exists succeeds.
    EXPECT_FALSE(project->deleteProjectFolder());
}

TEST_F(ProjectFolder, SavedDocumentReplacesTheOldOneWholeAndLeavesNoTemporaryFile) {
    ASSERT_TRUE(project->saveJSONBackup());
    const QByteArray first = readFile(dir + "/project.json");
    project->setName(QStringLiteral("Renamed"));
    ASSERT_TRUE(project->saveJSONBackup());
    EXPECT_NE(readFile(dir + "/project.json"), first);
    // Hidden files are listed too, so a leftover temporary file with a leading dot would show up.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{"project.json"});

    // A save that fails keeps the good file on disk and says so without the user's paths.
    const QByteArray good = readFile(dir + "/project.json");
    // NaN cannot be encoded as JSON, which makes the save fail although the folder is in order.
    project->setResolutionWidth(std::numeric_limits<double>::quiet_NaN());
    testing::internal::CaptureStdout();
    EXPECT_FALSE(project->saveJSONBackup());
    const std::string out = testing::internal::GetCapturedStdout();
    // rfind() from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(out.rfind("Failed to save JSON backup: ", 0), 0u) << out;
    EXPECT_EQ(out.find(home.path().toStdString()), std::string::npos);
    EXPECT_EQ(readFile(dir + "/project.json"), good);
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{"project.json"});
}

TEST_F(ProjectFolder, SaveIntoAMissingFolderFailsAndSaysSo) {
    ASSERT_TRUE(project->deleteProjectFolder());
    testing::internal::CaptureStdout();
    EXPECT_FALSE(project->saveJSONBackup());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.rfind("Failed to save JSON backup: ", 0), 0u) << out;
    EXPECT_EQ(out.find(home.path().toStdString()), std::string::npos) << out;
    // Saving does not bring a deleted folder back.
    EXPECT_FALSE(QFileInfo::exists(dir));
}

TEST_F(ProjectFolder, SavesNeverWriteThroughALinkOutOfTheFolder) {
    const QString outside = home.path() + "/outside.json";
    writeFile(outside, "not ours");
    // Opening project.json for writing would follow this link and change the file outside the
    // folder.
    ASSERT_TRUE(QFile::link(outside, dir + "/project.json"));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(project->saveJSONBackup());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "Failed to save JSON backup: project.json is a link; it was left alone\n");
    EXPECT_EQ(readFile(outside), "not ours");
    // The link itself must survive as well, not be replaced by a regular file.
    EXPECT_TRUE(QFileInfo(dir + "/project.json").isSymLink());

    // The same holds for every document written into the folder.
    ASSERT_TRUE(QFile::link(outside, dir + "/zooms.json"));
    EXPECT_FALSE(project->saveZoomEvents({click(1.0)}));
    EXPECT_EQ(readFile(outside), "not ours");
}

TEST_F(ProjectFolder, ZoomEventsAndSegmentsShareOneFile) {
    // There is no zooms.json yet, so the events come from the data kept in the project itself.
    project->setMagicZoomEventsData(*zavoro::project::encodeMagicZoomEvents({click(9.0)}));
    EXPECT_EQ(project->loadZoomEvents(), std::vector{click(9.0)}); // older projects' events

    ASSERT_TRUE(project->saveZoomEvents({click(1.0), click(2.0)}));
    // Saving also stores the file's name in the project.
    EXPECT_EQ(project->zoomsDataPath(), "zooms.json");
    EXPECT_EQ(project->loadZoomEvents(), (std::vector{click(1.0), click(2.0)}));

    timeline::MagicZoomSegment segment;
    segment.startTime = 1.0;
    segment.endTime = 3.0;
    segment.keyframes = {{1.5, {0.25, 0.75}, 2.0}};
    // The segments are written into the file that already holds the events, so saving them has to
    // carry the two clicks over.
    ASSERT_TRUE(project->saveZoomSegments({segment}));
    auto stored = zavoro::project::readZoomDataFile(dir + "/zooms.json");
    // Both layers are checked before use: the read can fail, and it can succeed without a value.
    ASSERT_TRUE(stored && stored->has_value());
    EXPECT_EQ((*stored)->cursorEvents, (std::vector{click(1.0), click(2.0)}));
    EXPECT_EQ((*stored)->segments, std::vector{segment});
    EXPECT_TRUE((*stored)->faceEvents.empty());
    EXPECT_FALSE((*stored)->didResolveCursorToSegments);

    // A valid file with no events is the answer; the older data is not consulted.
    ASSERT_TRUE(project->saveZoomEvents({}));
    EXPECT_TRUE(project->loadZoomEvents().empty());
}

TEST_F(ProjectFolder, SegmentsNeverOverwriteAZoomFileThatFailedToRead) {
    // The outer brace is never closed, so this is not valid JSON.
    const QByteArray damaged = "{\"cursorEvents\": [{\"id\": \"recorded mouse events\"}]";
    writeFile(dir + "/zooms.json", damaged);
    project->setMagicZoomEventsData(*zavoro::project::encodeMagicZoomEvents({click(4.0)}));
    EXPECT_EQ(project->loadZoomEvents(), std::vector{click(4.0)}); // falls back silently

    testing::internal::CaptureStdout();
    // Saving segments has to keep the events already in the file. As these cannot be read, going
    // on would wipe them out, so the save stops and reports a failed load.
    EXPECT_FALSE(project->saveZoomSegments({timeline::MagicZoomSegment{}}));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.rfind("Failed to load: ", 0), 0u) << out;
    EXPECT_EQ(out.find(home.path().toStdString()), std::string::npos) << out;
    // The damaged bytes stay exactly as they were, so the recorded events in them are not lost.
    EXPECT_EQ(readFile(dir + "/zooms.json"), damaged);
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{"zooms.json"});
}
