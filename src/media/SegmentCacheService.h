#pragma once
// A per-project cache of small proxy copies of the recordings cut into ten-second
// segments ("cache/main_000012.mp4" covers source seconds 120 to 130), made on demand,
// marked as used by their modification date and trimmed, least recently used first, to
// 100 MiB. A segment is written as "<name>.part" and renamed only when complete, so a
// file under a segment's name is always a finished segment.

#include "core/ChoiceTypes.h"
#include "media/ProxyVideoGenerator.h"

#include <QFuture>
#include <QSize>
#include <QString>
#include <QThreadPool>

#include <cstdint>
#include <memory>

namespace zavoro::project {
class Project;
} // namespace zavoro::project

namespace zavoro::media {

class SegmentCacheService {
public:
    static constexpr double segmentDuration = 10.0;
    static constexpr std::int64_t maxCacheSizeMB = 100;
    static constexpr std::int64_t maxCacheSizeBytes = maxCacheSizeMB * 1048576;
    static QString cacheFolderName() { return QStringLiteral("cache"); }

    SegmentCacheService();

    // The project's cache folder, created with its parents when nothing is there (a
    // failure is ignored). GUI thread (it reads the project).
    static QString cacheDirectory(const project::Project& project);
    static QString cacheDirectoryIn(const QString& projectFolder);
    // "main_000012.mp4" / "camera_000012.mp4".
    static QString segmentFileName(bool camera, std::int64_t index);
    // The segment holding source time `seconds` (0 before the start).
    static std::int64_t segmentIndex(double seconds);
    // The proxy frame of a source of that upright size: 720, 540 or 480 rows, the width in
    // proportion, rounded down to even.
    static QSize segmentFrameSize(QSize uprightSource);

    // Whether the segment is there when the future finishes: found (and touched), or made
    // now. The project's folder is read on the calling (GUI) thread; the rest runs on the
    // cache's worker thread.
    QFuture<bool> cachedSegmentURL(const project::Project& project, bool camera, std::int64_t index,
                                   const QString& source, core::VideoColorMode colorMode,
                                   std::shared_ptr<const ProxyCancellationToken> token = {});
    // The same, blocking, in the given cache folder (worker threads only).
    static bool cachedSegmentNow(const QString& cacheFolder, bool camera, std::int64_t index,
                                 const QString& source, core::VideoColorMode colorMode,
                                 const std::shared_ptr<const ProxyCancellationToken>& token);

    // Sets the file's modification date to now; failures are ignored.
    static void touchFile(const QString& path);
    // Removes the least recently used segment files until the folder holds at most `limit`
    // bytes of them. Only regular files named like segments count; a folder that is not a
    // real folder (a link, say) is left alone.
    static void enforceSizeLimit(const QString& cacheFolder, std::int64_t limit = maxCacheSizeBytes);

private:
    QThreadPool pool_;
};

} // namespace zavoro::media
