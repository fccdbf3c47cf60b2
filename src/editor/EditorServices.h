#pragma once
// What an editor state is handed; everything may be left out (a Qt timer scheduler, a saver
// and the media services of its own are made then).

namespace zavoro::services {
class AnalyticsService;
class AppSettingsStore;
class EditorCommands;
class ExportActivity;
class ToastManager;
} // namespace zavoro::services
namespace zavoro::media {
class AudioCleanupService;
class FaceDetectionService;
class SilenceDetectorActor;
} // namespace zavoro::media
namespace zavoro::core {
class UserDefaults;
} // namespace zavoro::core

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
    services::AnalyticsService* analytics = nullptr;
    services::AppSettingsStore* settings = nullptr;
    PreviewPlayback* preview = nullptr;
    ProjectSaver* saver = nullptr;
    services::ToastManager* toasts = nullptr;
    SubtitleSpeech* speech = nullptr;
    media::AudioCleanupService* cleanup = nullptr;
    services::EditorCommands* commands = nullptr; // the keyboard menu's undo and redo; none: not followed
    media::FaceDetectionService* faceDetection = nullptr;
    media::SilenceDetectorActor* silenceDetector = nullptr;
    // The preferences file that keeps the last chosen zoom effect ("magicZoomDefaultEffect");
    // none: new segments are `smooth` and a choice is not remembered.
    core::UserDefaults* preferences = nullptr;
    // The speech-model files the audio panel's speech settings offer; none: those settings
    // are not shown.
    speech::WhisperModelManager* speechModels = nullptr;
    // Counts this editor's export runs in and out; none: not counted.
    services::ExportActivity* exports = nullptr;
};

} // namespace zavoro::editor
