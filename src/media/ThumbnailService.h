#pragma once
// The square picture that stands for a project in the library: made from a frame the
// recorder kept or from the main video, written as "thumbnail.jpg" (300 × 300 JPEG) in the
// project folder and cached in memory by project id. Lives on the GUI thread; picture
// making, encoding and writing run on the thumbnail generator's thread, file reading on
// the global pool. No operation fails: a thumbnail that cannot be made is a null image.

#include "project/Project.h"

#include <QCache>
#include <QFuture>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QUuid>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace zavoro::media {

class ThumbnailGeneratorActor;

class ThumbnailService final : public QObject {
    Q_OBJECT

public:
    // Makes its pictures on `generator`'s thread; the generator outlives the service.
    explicit ThumbnailService(ThumbnailGeneratorActor& generator, QObject* parent = nullptr);
    ~ThumbnailService() override;

    // "thumbnail.jpg" in the project's folder; no existence check.
    QString thumbnailURL(const project::Project& project) const;

    // Makes the thumbnail from `frame` when given, else from the main video; writes the
    // file, caches and gives the image (null when none could be made).
    QFuture<QImage> generateThumbnail(const project::ProjectPtr& project,
                                      std::optional<QImage> frame = std::nullopt);
    // Finishes once every thumbnail asked for so far has been written (or has failed): a folder
    // removed after it gets no thumbnail written back into it.
    QFuture<void> afterQueuedWrites();
    // The cached image, else the stored file, else a newly generated thumbnail. Loads of
    // one project at the same time share one task.
    QFuture<QImage> loadThumbnail(const project::ProjectPtr& project);
    // Forgets the cached image and the pending load of a project; the file stays.
    void invalidateThumbnail(const QUuid& id);

    int currentGenerations() const { return currentGenerations_; }
    static constexpr int kMaxConcurrentGenerations = 4;

private:
    struct Pending;
    void cache(const QUuid& id, const QImage& image);
    void acquireSlot(std::function<void()> start);
    void releaseSlot();

    // 200 entries of 300 × 300 × 4 bytes (72 MB) stay inside the 100 MiB budget, so the
    // count is the limit that applies.
    ThumbnailGeneratorActor& generator_;
    QCache<QUuid, QImage> cache_{200};
    QHash<QUuid, std::shared_ptr<Pending>> pendingTasks_;
    int currentGenerations_ = 0;
    std::deque<std::function<void()>> waiting_; // generations waiting for a slot, in order
};

// A JPEG (quality 85 unless given) written in one piece over `path`; false on failure.
bool writeThumbnailJpeg(const QImage& image, const QString& path, int quality = 85);

} // namespace zavoro::media
