#pragma once
// Checks and repairs of the files a recording leaves in its project folder. Everything
// here blocks (it opens and decodes media): call it from a worker thread.

#include "platform/av/MediaTime.h"

#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QUuid>

#include <optional>

namespace zavoro::recording::recorded_media {

// The one worker that every media check and repair of recordings runs on, in order.
QThreadPool& checkPool();

// At least one stream of the file decodes.
bool isUsable(const QString& path);

// The file's duration in seconds, when the container states one.
std::optional<double> durationSeconds(const QString& path);

// Whether files can be made in `folder` now (its permissions and its file system allow it).
bool takesWrites(const QString& folder);

// The media names a recording writes into its folder.
bool isRecordingFileName(const QString& name);

// Turns the unfinished files that a crash or a kill left in `folder` (".<name>.partial-<id>",
// regular files only, never links) into playable "<name>" files, up to their last complete
// fragment. A name that already exists is kept and its leftovers removed; a leftover that
// cannot be read stays where it is. Gives the names now present.
QStringList finaliseInterrupted(const QString& folder);

// Turns the journals of the pointer trackers that a crash or a kill left in `folder` into
// "cursor.json" and "zooms.json" where those are missing (the clicks of the cursor track
// stand in for the mouse events when the mouse tracker did not run), and removes each journal
// once its document is written. Gives which of the two documents are now present.
struct TrackingFiles {
    bool cursor = false;
    bool zooms = false;
};
TrackingFiles restoreTrackingFiles(const QString& folder);

// Projects whose files a recorder of this process is writing now, which recovery leaves
// alone. GUI thread only.
void setBeingRecorded(const QUuid& project, bool active);
bool isBeingRecorded(const QUuid& project);

} // namespace zavoro::recording::recorded_media
