#pragma once
// What an import can use of a file the user picked, and, where it can use nothing, a sentence
// naming the file (by its name, never its folder) that says what the user can act on:
// "“empty.mp4” is empty", "“notes.mp4” is not a video Zavoro can read".

#include "core/Expected.h"
#include "platform/av/MediaInfo.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace zavoro::media {

enum class ImportKind { video, sound, picture };

// Why the file cannot be read at all (missing, not a file, empty, not allowed); none when it
// can be opened and holds something.
std::optional<QString> unreadableFileText(const QString& path);
// "“<name>” is not a video Zavoro can read", "... a sound file ...", "... a picture ...".
QString notReadableText(const QString& path, ImportKind kind);

// The file's streams when an import of a video or a sound can use them: media that FFmpeg
// reads, and for a video one with a picture (a file of sound alone is sent to the editor's
// audio import). Blocking: call it off the GUI thread.
core::Expected<platform::av::MediaInfo, QString> probeForImport(const QString& path, ImportKind kind);

// None when one of this system's picture readers can read the file, else why not.
std::optional<QString> pictureRefusal(const QString& path);
// The file name extensions of the pictures this system's readers take, each once, lower case.
QStringList readablePictureTypes();

} // namespace zavoro::media
