// The recording bar as the program makes it: the first time it comes on screen the application
// makes its data folders and asks for the speech model, without fetching a large one unasked.

#include "ShellFixture.h"

#include "app/RecordingStack.h"
#include "media/ThumbnailGeneratorActor.h"
#include "services/PermissionService.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace zavoro {
namespace {

TEST(RecordingStackBar, TheFirstShowMakesTheDataFoldersWithoutFetchingALargeModelUnasked) {
    test::ShellFixture f;
    services::PermissionService permissions;
    media::ThumbnailGeneratorActor thumbnails;
    app::RecordingStack::Services services{f.settings, f.analytics, core::UserDefaults::standard(),
                                           permissions, thumbnails};
    services.theme = &f.theme;
    app::RecordingStack recording(services, {});
    std::unique_ptr<QWidget> bar(recording.floatingBar({}, f.router)(app::FloatingBarHost{}, nullptr));
    ASSERT_NE(bar, nullptr);
    const QString data = f.home.dataHome() + QStringLiteral("/Zavoro");
    for (const char* folder : {"/Projects", "/Settings"})
        QDir(data + QLatin1String(folder)).removeRecursively();

    bar->show();
    EXPECT_TRUE(QFileInfo(data + QStringLiteral("/Projects")).isDir());
    EXPECT_TRUE(QFileInfo(data + QStringLiteral("/Settings")).isDir());
    // The model is asked for one turn later; a download would be under way at once.
    QCoreApplication::processEvents();
    EXPECT_FALSE(recording.speechModels().isDownloaded(project::WhisperModel::medium));
    EXPECT_FALSE(recording.speechModels().downloadProgress().count(project::WhisperModel::medium))
        << "the medium model waits for the user";
}

} // namespace
} // namespace zavoro
