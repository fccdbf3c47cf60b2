// The file names a project stores are entries directly in its folder: a name reaching into a
// subfolder is neither read nor deleted when the editor opens the project.

#include "EditorFixtures.h"

#include "core/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace zavoro;
using namespace zavoro::editor;

namespace {

// Creates missing parent folders too, so a path in a new subfolder works. The function has to
// return void because ASSERT_TRUE returns from it without a value.
void writeFile(const QString& path, const QByteArray& bytes = "x") {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class StoredNames : public ::testing::Test, protected test::EditorProjectFixture {
protected:
    void SetUp() override { ASSERT_TRUE(ok); }
};

TEST_F(StoredNames, OneEntryOfTheFolderOnly) {
    const QString base = home.path() + "/p";
    QDir().mkpath(base);
    EXPECT_EQ(core::files::resolveEntryInside(base, "main.mov"), base + "/main.mov");
    // The name is judged as it is written: "a/../main.mov" would lead back to an entry of the
    // folder and is still refused.
    for (const char* bad : {"sub/main.mov", "sub/", "/main.mov", "..", ".", "", "a/../main.mov"})
        EXPECT_FALSE(core::files::resolveEntryInside(base, bad)) << bad;
}

TEST_F(StoredNames, NamesInSubfoldersAreNeitherReadNorDeletedWhenTheEditorOpens) {
    ASSERT_TRUE(QDir().mkpath(folder + "/sub"));
    // A real copy of the video, so that only its place in a subfolder can be the reason the camera
    // is missing later.
    ASSERT_TRUE(QFile::copy(folder + "/main.mp4", folder + "/sub/camera.mp4"));
    writeFile(folder + "/sub/clip_proxy.mov");
    writeFile(folder + "/sub/custom_background.png");
    writeFile(folder + "/main_proxy.mov");
    project->setCameraVideoPath(QStringLiteral("sub/camera.mp4"));
    project->setMainProxyVideoPath(QStringLiteral("sub/clip_proxy.mov"));
    project->setCameraProxyVideoPath(QStringLiteral("main_proxy.mov"));
    project->setBackgroundCustomImagePath(QStringLiteral("sub/custom_background.png"));

    // The stored names have to be set before this, since opening is what resolves them and removes
    // the proxies.
    auto vm = open();
    EXPECT_FALSE(vm->cameraVideoURL());
    EXPECT_FALSE(vm->backgroundSettings().customImageURL);
    EXPECT_TRUE(QFileInfo::exists(folder + "/sub/clip_proxy.mov")) << "a subfolder's entry is never deleted";
    EXPECT_FALSE(QFileInfo::exists(folder + "/main_proxy.mov")) << "a plain proxy name still is";
    // Both proxy names are cleared from the project, whether or not their file was deleted.
    EXPECT_FALSE(project->mainProxyVideoPath());
    EXPECT_FALSE(project->cameraProxyVideoPath());
    EXPECT_TRUE(QFileInfo::exists(folder + "/sub/custom_background.png"));
}

// The counterpart of the test above: the same kinds of file are accepted once they lie directly in
// the folder.
TEST_F(StoredNames, PlainNamesOpenAsBefore) {
    writeFile(folder + "/custom_background.png");
    ASSERT_TRUE(QFile::copy(folder + "/main.mp4", folder + "/camera.mp4"));
    project->setCameraVideoPath(QStringLiteral("camera.mp4"));
    project->setBackgroundCustomImagePath(QStringLiteral("custom_background.png"));
    auto vm = open();
    EXPECT_EQ(vm->cameraVideoURL(), folder + "/camera.mp4");
    EXPECT_EQ(vm->backgroundSettings().customImageURL, folder + "/custom_background.png");
}

} // namespace
