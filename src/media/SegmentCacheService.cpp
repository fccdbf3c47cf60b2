/*
 * Keeps short proxy segments of a project's videos as files in a cache folder and makes a missing
 * one on demand. A request first looks for the finished file and renews its date; otherwise it
 * encodes into a ".part" file, renames that into place and trims the folder. The file dates are
 * the only record of use, so the touch on a hit is what makes the trimming remove the least
 * recently used segments first. Requests through cachedSegmentURL run one at a time on the
 * service's own pool.
 */
#include "media/SegmentCacheService.h"

#include "core/Files.h"
#include "platform/av/MediaSource.h"
#include "project/Project.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentRun>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <dirent.h>
#include <limits>
#include <vector>

namespace zavoro::media {

namespace {

// Looks at the entry itself without following links, so a dangling link counts as present too.
bool exists(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

} // namespace

SegmentCacheService::SegmentCacheService() {
    pool_.setMaxThreadCount(1);
}

QString SegmentCacheService::cacheDirectoryIn(const QString& projectFolder) {
    const QString folder = projectFolder + QLatin1Char('/') + cacheFolderName();
    if (!exists(folder)) QDir().mkpath(folder);
    return folder;
}

QString SegmentCacheService::cacheDirectory(const project::Project& project) {
    return cacheDirectoryIn(project.folder());
}

QString SegmentCacheService::segmentFileName(bool camera, std::int64_t index) {
    // Index 12 of the camera gives "camera_000012.mp4". Six digits are a minimum, and the name
    // pattern in enforceSizeLimit accepts longer numbers; the two must be changed together.
    return QString::asprintf("%s_%06lld.mp4", camera ? "camera" : "main", static_cast<long long>(index));
}

std::int64_t SegmentCacheService::segmentIndex(double seconds) {
    // Negative, infinite and NaN times all fall into the first segment.
    if (!std::isfinite(seconds) || seconds <= 0) return 0;
    // The cap is applied while the value is still a double, because casting one too large for 64
    // bits is undefined. With ten-second segments, 25 s gives index 2.
    return static_cast<std::int64_t>(std::min(std::floor(seconds / segmentDuration), 1e15));
}

QSize SegmentCacheService::segmentFrameSize(QSize upright) {
    if (upright.isEmpty()) return {};
    // The height alone picks the step. 1920 × 1080 gives 960 × 540, and 1280 × 720 gives 853 ×
    // 480, whose width is then made even as 852. A picture lower than 480 is enlarged: 320 × 240
    // becomes 640 × 480.
    const int h = upright.height() >= 2160 ? 720 : upright.height() >= 1080 ? 540 : 480;
    const double w = std::floor(upright.width() * (double(h) / upright.height()));
    return {static_cast<int>(std::min(w, 16384.0)) & ~1, h};
}

QFuture<bool> SegmentCacheService::cachedSegmentURL(const project::Project& project, bool camera,
                                                    std::int64_t index, const QString& source,
                                                    core::VideoColorMode colorMode,
                                                    std::shared_ptr<const ProxyCancellationToken> token) {
    // The folder is found, and created if need be, before the job is queued. The job captures that
    // string and not the project, which may be gone by the time it runs.
    const QString folder = cacheDirectory(project);
    return QtConcurrent::run(
        &pool_, [=] { return cachedSegmentNow(folder, camera, index, source, colorMode, token); });
}

bool SegmentCacheService::cachedSegmentNow(const QString& folder, bool camera, std::int64_t index,
                                           const QString& source, core::VideoColorMode colorMode,
                                           const std::shared_ptr<const ProxyCancellationToken>& token) {
    // Segment n starts at 10 n s in 1/600 s units, which must fit in 64 bits.
    if (index < 0 || index > std::numeric_limits<std::int64_t>::max() / 6000 - 1) return false;
    const QString segment = folder + QLatin1Char('/') + segmentFileName(camera, index);
    // A hit is answered before the token and the source are looked at, so a finished segment is
    // still served after a cancel or when the source has gone.
    if (exists(segment)) {
        touchFile(segment);
        return true;
    }
    if (token && token->isCancelled()) return false;
    if (!core::files::isRegularFile(source)) return false;
    const auto info = platform::av::probeMedia(source);
    if (!info || !info->firstVideo() || !info->firstVideo()->video) return false;
    const platform::av::VideoStreamInfo& v = *info->firstVideo()->video;
    // In a quarter turn b and c are both 1 or -1, so width and height change places before the
    // size is chosen.
    const bool turned = std::abs(v.transform.b) == 1 && std::abs(v.transform.c) == 1;
    const QSize natural(v.width, v.height);
    const QSize size = segmentFrameSize(turned ? natural.transposed() : natural);
    if (size.width() < 2) return false;

    // A leftover of an interrupted job is not a segment; it goes before the new one is written.
    const QString part = segment + QStringLiteral(".part");
    // The job needs an output path that does not exist yet. The ".part" ending also keeps an
    // unfinished file outside the trimming pattern.
    QFile::remove(part);
    ProxyRequest request;
    request.source = source;
    request.output = part;
    request.proxySize = QSizeF(size);
    request.colorMode = colorMode;
    request.timeRange = platform::av::MediaTimeRange{platform::av::MediaTime(index * 6000, 600),
                                                     platform::av::MediaTime(6000, 600)};
    request.throttle = ProxyGenerationThrottle::background();
    request.cancellationToken = token;
    bool made = ProxyVideoGenerator::generateNow(request);
    // The rename comes only after a complete job, so a file under the segment name is a whole one.
    // QFile::rename does not overwrite an existing file.
    if (made && !QFile::rename(part, segment)) made = exists(segment); // another request finished first
    // Clears what a failed or beaten job left behind, including the shortened file that a read
    // failure produces; after a successful rename there is nothing to remove.
    QFile::remove(part);
    if (made) enforceSizeLimit(folder);
    return made;
}

// A null time list sets the access and modification dates to now. The result is ignored, since a
// failure only makes the segment look older to the trimming.
void SegmentCacheService::touchFile(const QString& path) {
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), nullptr, AT_SYMLINK_NOFOLLOW);
}

void SegmentCacheService::enforceSizeLimit(const QString& folder, std::int64_t limit) {
    // The folder itself must be a real folder: a link could lead the trimming anywhere.
    const QByteArray local = QFile::encodeName(folder);
    struct stat st {};
    if (::lstat(local.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
    // O_NOFOLLOW repeats the link test at the moment of opening, in case the folder was replaced
    // after lstat. The later calls use this descriptor with bare names, so they stay in the folder
    // that was opened.
    const int dirFd = ::open(local.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dirFd < 0) return;
    // From here the DIR owns the descriptor and closedir closes it; only when fdopendir fails must
    // it be closed by hand.
    DIR* dir = ::fdopendir(dirFd);
    if (!dir) {
        ::close(dirFd);
        return;
    }
    static const QRegularExpression segmentName(QStringLiteral("^(main|camera)_[0-9]{6,}\\.mp4$"));
    struct Item {
        QByteArray name;
        std::int64_t size;
        std::int64_t mtimeNs;
    };
    std::vector<Item> items;
    std::int64_t total = 0;
    while (const dirent* e = ::readdir(dir)) {
        const QByteArray name(e->d_name);
        if (!segmentName.match(QFile::decodeName(name)).hasMatch()) continue;
        struct stat fs {};
        // Unreadable sizes count 0 and unreadable dates as the oldest; links and folders never count.
        const bool known = ::fstatat(dirFd, name.constData(), &fs, AT_SYMLINK_NOFOLLOW) == 0;
        if (known && !S_ISREG(fs.st_mode)) continue;
        const std::int64_t size = known ? std::int64_t(fs.st_size) : 0;
        const std::int64_t mtime = known ? std::int64_t(fs.st_mtim.tv_sec) * 1000000000 + fs.st_mtim.tv_nsec
                                         : std::numeric_limits<std::int64_t>::min();
        items.push_back({name, size, mtime});
        total += size;
    }
    // Deletes from the oldest date until the rest fits. With a limit of 100 and sizes 40, 30 and
    // 50 from oldest to newest, removing the 40 leaves 80 and the loop stops.
    if (total > limit) {
        std::stable_sort(items.begin(), items.end(),
                         [](const Item& a, const Item& b) { return a.mtimeNs < b.mtimeNs; });
        for (const Item& item : items) {
            if (total <= limit) break;
            ::unlinkat(dirFd, item.name.constData(), 0);
            total -= item.size;
        }
    }
    ::closedir(dir);
}

} // namespace zavoro::media
