#pragma once
// Media brought into the open project, a part of the editor state: imported video, audio and
// pictures as clips on new tracks at the playhead, and a user's video replacing the camera
// recording (its sound the microphone recording). The file steps run on the global worker
// pool; the answers come back to the GUI thread and are committed to the document of the
// state that owns this part, while it still shows the project they started for
// (EditorMedia.cpp).

#include "core/Expected.h"
#include "editing/MediaImport.h"

#include <QString>

#include <functional>

namespace zavoro::editing {
class FileChooser;
} // namespace zavoro::editing

namespace zavoro::editor {

class EditorPartHost;

class EditorMedia {
public:
    explicit EditorMedia(EditorPartHost& state) : state_(state) {}
    EditorMedia(const EditorMedia&) = delete;
    EditorMedia& operator=(const EditorMedia&) = delete;

    enum class ImportKind { video, audio, image };
    static constexpr double importedImageDuration = 5.0;
    // Asks for a file of the kind and imports it; false when the user cancelled.
    bool chooseAndImport(ImportKind kind, editing::FileChooser& chooser);
    // A copy of the file in the project's import folder becomes a clip on a new track at the
    // playhead; a failure is told through the toasts and changes nothing.
    void importVideoFile(const QString& pickedFile);
    void importAudioFile(const QString& pickedFile);
    void importImageFile(const QString& pickedImage, double duration);
    // The picked video becomes the project's camera recording and its sound the microphone
    // recording; the audio clips that played the old sound are relinked. `done` gets the
    // error the camera panel shows (told through the toasts when no `done` is given).
    enum class CameraReplacementError { securityScopedAccessFailed, missingProject };
    static QString description(CameraReplacementError error);
    using ReplacementDone = std::function<void(core::Expected<void, QString>)>;
    void replaceCameraRecording(const QString& pickedVideo, ReplacementDone done = {});

private:
    // `working`: the toast that says what happens meanwhile, taken away when the import ends.
    void runImport(std::function<core::Expected<editing::ImportedCopy, QString>()> work, ImportKind kind,
                   std::optional<QUuid> working = std::nullopt);

    EditorPartHost& state_;
};

} // namespace zavoro::editor
