// The project's zooms.json: recorded cursor events and Vuzev Adaz segments.

#include "project/Project.h"

#include "core/Files.h"
#include "core/Log.h"

#include "project/ProjectFolderSupport.h"
#include "project/ZoomData.h"
#include <QFileInfo>

namespace zavoro::project {

namespace {

void reportKeptZoomFile(const QString& error) {
    core::logLine(QStringLiteral("Failed to load: ") + error +
                  QStringLiteral(" (zooms.json was kept unchanged; the segments were not saved)"));
}

} // namespace

// The file wins over the project's older event data, even when its cursor event list is empty.
// magicZoomEventsData_ is consulted only when the location is missing, is not a regular file or
// does not read as valid zoom data; a failed decode there gives an empty list.
std::vector<MagicZoomEvent> Project::loadZoomEvents() const {
    if (const auto location = zoomsDataURL(); location && core::files::isRegularFile(*location)) {
        auto stored = readZoomDataFile(*location);
        if (stored && stored->has_value()) return (*stored)->cursorEvents;
    }
    if (!magicZoomEventsData_) return {};
    auto older = decodeMagicZoomEvents(*magicZoomEventsData_);
    return older ? *older : std::vector<MagicZoomEvent>{};
}

bool Project::saveZoomEvents(const std::vector<MagicZoomEvent>& events) {
    bool written = false;
    if (const auto location = sidecarLocation(QLatin1String(zoomsDocumentName))) {
        ZoomData data;
        // Starts from an empty document, so the file then holds these events and nothing else: no
        // segments, no face events, flag false.
        data.cursorEvents = events;
        written = bool(writeZoomDataFile(*location, data));
    }
    setZoomsDataPath(QLatin1String(zoomsDocumentName));
    return written;
}

bool Project::saveZoomSegments(const std::vector<timeline::MagicZoomSegment>& segments) {
    bool written = false;
    if (const auto location = sidecarLocation(QLatin1String(zoomsDocumentName))) {
        const QFileInfo info(*location);
        // exists() follows links and is false for a dangling one, so isSymLink() is needed to
        // notice it.
        if ((info.exists() || info.isSymLink()) && !core::files::isRegularFile(*location)) {
            reportKeptZoomFile(QStringLiteral("zooms.json is not a regular file"));
        } else {
            auto result = replaceZoomSegmentsInFile(*location, segments);
            written = bool(result);
            // A failed write is not logged here and shows only in the result.
            if (!result && result.error().kind == ZoomFileError::Kind::unreadable)
                reportKeptZoomFile(project_folder::withoutFolder(result.error().message, folder()));
        }
    }
    setZoomsDataPath(QLatin1String(zoomsDocumentName));
    return written;
}

} // namespace zavoro::project
