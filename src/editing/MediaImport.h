#pragma once
// Importing video and audio files: the picked file is copied into the project's
// "ImportedMedia" folder (a private temporary folder when no project is open) under a new
// name, never referenced in place, and gets a track of its own.

#include "core/Expected.h"
#include "editing/Edit.h"
#include "media/ImportCheck.h"

#include <QString>
#include <QUrl>

namespace zavoro::editing {

// "<project folder>/ImportedMedia", or "ImportedMedia" in the private temporary folder;
// created when missing. None when it cannot be made.
std::optional<QString> importFolder(const std::optional<QString>& projectFolder);
// Copies a regular file into `folder` as "<base>_<tag>.<ext>" (tag: 8 hex digits of a new
// UUID): written under a hidden temporary name and renamed into place without replacing
// anything. The copy's path, or why it failed.
core::Expected<QString, QString> copyIntoImportFolder(const QString& pickedFile, const QString& folder);

// A picked file copied into the import folder, with what its clip needs of it.
struct ImportedCopy {
    QString path;         // the copy (for a picture, its still video)
    std::string baseName; // the picked file's name without its extension
    double length = 0.0;  // seconds
    bool hasAudio = false;
};
// The file steps of an import of a video or a sound: the picked file looked at (one the import
// cannot use is refused before anything is copied), the import folder made and the file copied.
// Blocking (a worker thread); the error is a sentence to show as it stands.
core::Expected<ImportedCopy, QString>
copyForImport(const QString& pickedFile, const std::optional<QString>& projectFolder, media::ImportKind kind);

// A video clip of the whole copied file at the playhead on a new video track after the last
// video track; with `hasAudio`, its sound on a new audio track too. The video clip is selected.
Edit addImportedVideo(const EditDocument& document, const QUrl& copy, const std::string& baseName,
                      double fileLength, bool hasAudio, double playhead);
// An audio clip at the playhead, inside the main video, on a new audio track.
Edit addImportedAudio(const EditDocument& document, const QUrl& copy, const std::string& baseName,
                      double fileLength, double playhead);

} // namespace zavoro::editing
