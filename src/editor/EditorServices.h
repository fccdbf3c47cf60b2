#pragma once
// What an editor state is handed; everything may be left out (a Qt timer scheduler, a saver
// and the media services of its own are made then).

namespace zavoro {
class AnalyticsService;
class AppSettingsStore;
class AudioCleanupService;
class EditorCommands;
class ExportActivity;
class FaceDetectionService;
class SilenceDetectorActor;
class ToastManager;
class UserDefaults;
} // namespace zavoro

namespace zavoro::core {
class Scheduler;
} // namespace zavoro::core
namespace zavoro::speech {
class WhisperModelManager;
} // namespace zavoro::speech

namespace zavoro::editor {

class PreviewPlayback;
class ProjectSaver;
class SubtitleSpeech;

struct EditorServices {
    core::Scheduler* scheduler = nullptr;
    AnalyticsService* analytics = nullptr;
    AppSettingsStore* settings = nullptr;
    PreviewPlayback* preview = nullptr;
    ProjectSaver* saver = nullptr;
    ToastManager* toasts = nullptr;
    SubtitleSpeech* speech = nullptr;
    AudioCleanupService* cleanup = nullptr;
    EditorCommands* commands = nullptr; // the keyboard menu's undo and redo; none: not followed
    FaceDetectionService* faceDetection = nullptr;
    SilenceDetectorActor* silenceDetector = nullptr;
    // The preferences file that keeps the last chosen zoom effect ("magicZoomDefaultEffect");
    // none: new segments are `smooth` and a choice is not remembered.
    UserDefaults* preferences = nullptr;
    // The speech-model files the audio panel's speech settings offer; none: those settings
    // are not shown.
    speech::WhisperModelManager* speechModels = nullptr;
    // Counts this editor's export runs in and out; none: not counted.
    ExportActivity* exports = nullptr;
};

} // namespace zavoro::editor
