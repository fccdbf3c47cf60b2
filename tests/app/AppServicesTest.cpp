// The application's services: each made once, and the same objects reach the shell, the command
// menu and every editor the shell opens.

#include "app/AppServices.h"
#include "ShellFixture.h"
#include "editor/EditorViewModel.h"
#include "editor/SubtitleSpeech.h"
#include "project/ProjectRepository.h"
#include "speech/SubtitleTranslationService.h"
#include "speech/TranscriptionService.h"
#include "speech/WhisperModelManager.h"
#include "speech/WhisperTranscriber.h"

#include <gtest/gtest.h>

namespace zavoro {
namespace {

// Compares addresses and not values, so a service that was copied or made a second time on the way
// to the shell or an editor fails the test even if it holds equal data.
TEST(AppServices, TheShellAndEveryEditorAreHandedTheApplicationsOwnInstances) {
    // Declared first, and so destroyed last: the defaults file and the services below live inside
    // its scope.
    test::ScopedXdgHome home;
    core::UserDefaults defaults(core::UserDefaults::defaultFilePath());
    // Written before AppServices is built on these defaults, so the setting is in place for
    // whatever reads it during construction.
    defaults.setBool("collectUsageData", false);
    app::AppServices made(defaults);
    test::FakeRecordingControl recording;
    test::FakeWindowSystem windowSystem;
    app::ShellServices shell = made.shellServices(recording, windowSystem);
    EXPECT_EQ(&shell.settings, &made.settings);
    EXPECT_EQ(&shell.toasts, &made.toasts);
    EXPECT_EQ(&shell.router, &made.router);
    EXPECT_EQ(&shell.editorCommands, &made.editorCommands);
    EXPECT_EQ(&shell.projectRepository(), &made.projectRepository()) << "one store, made once";
    // The subtitles' speech services, made as the program makes them, are handed in.
    speech::WhisperTranscriber whisper([] { return QString(); });
    speech::WhisperModelManager models(home.path() + QStringLiteral("/models"), {});
    speech::TranscriptionService transcription(made.settings, models, whisper, speech::makeSphinxRecognizer);
    speech::SubtitleTranslationService translation(transcription, {}, made.config.apiBaseURL());
    editor::SpeechServices speech(transcription, translation, models, made.settings);
    // The shell keeps only a pointer, so the speech services are declared before the app and
    // outlive it. It has to be set before the shell is moved into the app.
    shell.subtitleSpeech = &speech;

    app::ZavoroApp app(std::move(shell));
    // Asks for the editor services twice, as for two editors, to show that the second set names
    // the same objects as the first.
    for (const editor::EditorServices& services : {app.editorServices(), app.editorServices()}) {
        EXPECT_EQ(services.commands, &made.editorCommands);
        EXPECT_EQ(services.cleanup, &made.audioCleanup);
        EXPECT_EQ(services.faceDetection, &made.faceDetection);
        EXPECT_EQ(services.silenceDetector, &made.silenceDetector);
        EXPECT_EQ(services.settings, &made.settings);
        EXPECT_EQ(services.analytics, &made.analytics);
        EXPECT_EQ(services.toasts, &made.toasts);
        EXPECT_EQ(services.preferences, &made.defaults);
        EXPECT_EQ(services.exports, &made.exports);
        EXPECT_EQ(services.speech, &speech) << "Generate Subtitles and Translate need it";
    }
}

} // namespace
} // namespace zavoro
