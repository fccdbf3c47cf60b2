#pragma once
// Replacing a project's camera recording with a user's video, and its microphone recording
// with that video's sound. New files are written under a hidden temporary name inside the
// project folder, checked, and renamed into place; only then are the old files removed, and
// only when their stored names are plain file names inside the project folder.

#include "core/Expected.h"
#include "editing/Edit.h"

#include <QString>
#include <QUrl>

namespace zavoro::editing {

// "camera.<ext>" (lower case, "mp4" when the picked file has none) in the project folder,
// from a copy of `pickedVideo` that must hold a video stream. `oldCameraName` is removed
// afterwards when it names another file of the folder. The new file's name.
core::Expected<QString, QString> installCameraFile(const QString& projectFolder, const QString& pickedVideo,
                                                   const std::optional<QString>& oldCameraName);
// "microphone.<ext>" ("m4a" when none) from `extractedAudio` (moved, so it is gone
// afterwards), which must hold a sound stream; `oldMicrophoneName` as above.
core::Expected<QString, QString> installMicrophoneFile(const QString& projectFolder,
                                                       const QString& extractedAudio,
                                                       const std::optional<QString>& oldMicrophoneName);

// Removes the file a stored name stands for once its replacement is in place: only a plain
// file name of a regular file inside the project folder, and never `keep`.
void removeReplacedRecording(const QString& projectFolder, const std::optional<QString>& storedName,
                             const QString& keep);

// A clip now playing a source of `length` seconds: its source start back to 0 when past the
// end, its length never longer than before nor than what is left, and at least 0.1 s.
void fitClipToSourceDuration(EditorClip& clip, double length);
// The audio clips that played the previous microphone file (or the main video's sound) now
// play `microphone`. Without such clips, the first clip of the first audio track is relinked,
// unless it is imported media (a file of the "ImportedMedia" folder), which is never replaced.
Edit relinkMicrophoneClips(const EditDocument& document, const std::optional<QUrl>& previousAudio,
                           const std::optional<QUrl>& mainVideo, const QUrl& microphone, double length);

} // namespace zavoro::editing
