// The bar's teleprompter control as the program makes it: without a script its click opens the
// desktop's file picker, among the user's own files (Documents, else home) and never in the
// folder the program happened to be started from.

#include "ShellFixture.h"

#include "app/RecordingStack.h"
#include "media/ThumbnailGeneratorActor.h"
#include "services/PermissionService.h"
#include "ui/editor/DialogFileChooser.h"
#include "ui/recording/BarButton.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTimer>

#include <gtest/gtest.h>

namespace zavoro {
namespace {

TEST(TeleprompterScriptPicker, OpensAmongTheUsersFilesNotInTheWorkingFolder) {
    test::ShellFixture f;
    // The user's home is the test's own, with and then without a Documents folder.
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", f.home.path().toUtf8());
    const std::shared_ptr<void> restore(nullptr, [&](void*) { qputenv("HOME", oldHome); });
    for (const bool withDocuments : {false, true}) {
        if (withDocuments) {
            ASSERT_TRUE(QDir(f.home.path()).mkpath(QStringLiteral("Documents")));
        }
        const QString expected = withDocuments ? f.home.path() + QStringLiteral("/Documents") : f.home.path();
        ASSERT_NE(QDir::currentPath(), expected);
        services::PermissionService permissions;
        media::ThumbnailGeneratorActor thumbnails;
        app::RecordingStack::Services services{f.settings, f.analytics, core::UserDefaults::standard(),
                                               permissions, thumbnails};
        services.theme = &f.theme;
        app::RecordingStack recording(services, {});
        std::unique_ptr<QWidget> bar(recording.floatingBar({}, f.router)(app::FloatingBarHost{}, nullptr));
        ASSERT_NE(bar, nullptr);
        auto* teleprompter = bar->findChild<ui::recording::BarButton*>(QStringLiteral("teleprompter_menu"));
        ASSERT_NE(teleprompter, nullptr);

        // The picker runs its own loop: what it shows is read from inside it, then it is closed.
        QString opened;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<QFileDialog*>(w); dialog && dialog->isVisible()) {
                    opened = QDir(dialog->directory()).absolutePath();
                    dialog->reject();
                }
        });
        look.start(20);
        teleprompter->click();
        look.stop();
        EXPECT_EQ(opened, QDir(expected).absolutePath())
            << (withDocuments ? "with" : "without") << " Documents";
    }
}

} // namespace
} // namespace zavoro
