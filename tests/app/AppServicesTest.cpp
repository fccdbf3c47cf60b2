// The application's services: each made once, and the same objects reach the shell, the command
// menu and every editor the shell opens.

#include "ShellFixture.h"
#include "app/AppServices.h"
#include "editor/EditorViewModel.h"
#include "project/ProjectRepository.h"

#include <gtest/gtest.h>

namespace zavoro {
namespace {

TEST(AppServices, TheShellAndEveryEditorAreHandedTheApplicationsOwnInstances) {
    test::ScopedXdgHome home;
    UserDefaults defaults(UserDefaults::defaultFilePath());
    defaults.setBool("collectUsageData", false);
    AppServices made(defaults);
    test::FakeRecordingControl recording;
    test::FakeWindowSystem windowSystem;
    ShellServices shell = made.shellServices(recording, windowSystem);
    EXPECT_EQ(&shell.settings, &made.settings);
    EXPECT_EQ(&shell.toasts, &made.toasts);
    EXPECT_EQ(&shell.router, &made.router);
    EXPECT_EQ(&shell.editorCommands, &made.editorCommands);
    EXPECT_EQ(&shell.projectRepository(), &made.projectRepository()) << "one store, made once";

    ZavoroApp app(std::move(shell));
    for (const editor::EditorServices& services : {app.editorServices(), app.editorServices()}) {
        EXPECT_EQ(services.commands, &made.editorCommands);
        EXPECT_EQ(services.cleanup, &made.audioCleanup);
        EXPECT_EQ(services.faceDetection, &made.faceDetection);
        EXPECT_EQ(services.silenceDetector, &made.silenceDetector);
        EXPECT_EQ(services.settings, &made.settings);
        EXPECT_EQ(services.analytics, &made.analytics);
        EXPECT_EQ(services.toasts, &made.toasts);
    }
}

} // namespace
} // namespace zavoro
