#pragma once
// Projects made from a video file the user already has, the project thumbnail of an
// imported video, the default name of a new recording, and the HDR test of a video track.

#include "core/Expected.h"
#include "platform/av/MediaInfo.h"
#include "project/Project.h"

#include <QFuture>
#include <QString>

#include <optional>

namespace zavoro::media {

using ImportResult = core::Expected<project::ProjectPtr, QString>;

// Reads the file's properties off the GUI thread, then on the GUI thread makes the project
// (referring to the file where it lies), creates its folder and waits for its thumbnail.
// It neither registers the project nor writes project.json. Call it on the GUI thread;
// the future finishes there. A failure carries a message naming the file that says what the
// user can do ("“notes.mp4” is not a video Zavoro can read"); a file of sound alone is refused.
QFuture<ImportResult> createImportedProject(const QString& videoPath,
                                            std::optional<QString> name = std::nullopt);

// "yyyy-MM-dd HH:mm:ss" of the current local time.
QString defaultProjectName();

// True for an HLG or PQ transfer, BT.2020 primaries, or 10-bit (or deeper) "hvc1" HEVC.
bool isHDRFormat(const platform::av::VideoStreamInfo& track);

// Makes "thumbnail.jpg" in the project folder from the frame at 5 s (half-way through a
// video of 10 s or less), turned upright and fitted into 640 × 360, as JPEG of quality 80,
// and sets thumbnailPath on success. Call on the GUI thread; failures are silent.
QFuture<void> generateProjectThumbnail(const project::ProjectPtr& project, const QString& videoPath);

} // namespace zavoro::media
