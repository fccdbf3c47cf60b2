/*
 * Makes, stores and caches one thumbnail per project, with promises joining worker-thread work to
 * the service's own state. A load tries the cache, then a load already running for the same id,
 * then the stored file, and generates a picture last. Generation from a video first takes one of a
 * limited number of slots, while a given frame goes straight to the generator. The cache, the
 * table of pending loads and the slot count are touched by the service's methods and
 * continuations, not by the worker lambdas.
 */
#include "media/ThumbnailService.h"

#include "core/Files.h"
#include "core/Futures.h"
#include "media/ThumbnailGeneratorActor.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPointer>
#include <QPromise>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace zavoro::media {

// One load in progress, shared by its callers through the future. It is held by shared pointer
// because the running task still needs it after invalidateThumbnail() has taken it out of the
// table.
struct ThumbnailService::Pending {
    QFuture<QImage> future;
    bool cancelled = false;
};

namespace {
// An already finished future, so callers handle early answers the same way as real work.
QFuture<QImage> readyImage(const QImage& image) {
    QPromise<QImage> p;
    p.start();
    p.addResult(image);
    p.finish();
    return p.future();
}
} // namespace

bool writeThumbnailJpeg(const QImage& image, const QString& path, int quality) {
    if (image.isNull()) return false;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // JPEG has no alpha channel, hence RGB32. Encoding goes to memory first, so a failed encode
    // leaves an existing file at the path untouched.
    if (!image.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPEG", quality)) return false;
    return core::files::writeAtomically(path, bytes).hasValue();
}

ThumbnailService::ThumbnailService(ThumbnailGeneratorActor& generator, QObject* parent)
    : QObject(parent), generator_(generator) {}
ThumbnailService::~ThumbnailService() = default;

QString ThumbnailService::thumbnailURL(const project::Project& project) const {
    return project.folder() + QStringLiteral("/thumbnail.jpg");
}

void ThumbnailService::cache(const QUuid& id, const QImage& image) {
    // The cache owns the copy, and each entry has the default cost of 1, so the limit counts
    // images. A null image is not stored, which lets a later load try again.
    if (!image.isNull()) cache_.insert(id, new QImage(image));
}

// Runs `start` at once, inside this call, while a slot is free; otherwise keeps it for
// releaseSlot(). Each start must be matched by one releaseSlot().
void ThumbnailService::acquireSlot(std::function<void()> start) {
    if (currentGenerations_ < kMaxConcurrentGenerations) {
        ++currentGenerations_;
        start();
    } else {
        waiting_.push_back(std::move(start));
    }
}

void ThumbnailService::releaseSlot() {
    --currentGenerations_;
    if (!waiting_.empty() && currentGenerations_ < kMaxConcurrentGenerations) {
        // The oldest waiting start takes over the freed slot: with 4 running and 1 waiting, the
        // count goes 4, 3, 4. It leaves the queue before it is called, so it cannot be started
        // twice.
        auto next = std::move(waiting_.front());
        waiting_.pop_front();
        ++currentGenerations_;
        next();
    }
}

QFuture<QImage> ThumbnailService::generateThumbnail(const project::ProjectPtr& project,
                                                    std::optional<QImage> frame) {
    if (!project) return readyImage({});
    // The path and id are copied out here, so the worker lambdas do not need the project object.
    const QString target = thumbnailURL(*project);
    const QUuid key = project->id();
    auto promise = std::make_shared<QPromise<QImage>>();
    promise->start();
    QFuture<QImage> result = promise->future();
    // Continuations check this pointer before using the service, since it may be gone when the
    // work ends; the promise is finished either way.
    QPointer<ThumbnailService> self(this);
    auto& generator = generator_;

    if (frame) {
        core::thenOn(generator.run([image = *frame, target] {
            QImage square = ThumbnailGeneratorActor::squareThumbnailNow(image);
            if (!square.isNull()) writeThumbnailJpeg(square, target); // a failed write keeps the image
            return square;
        }),
                     this, [self, key, promise](QImage square) {
                         if (self) self->cache(key, square);
                         promise->addResult(square);
                         promise->finish();
                     });
        return result;
    }

    const std::optional<QString> video = project->mainVideoURL();
    if (!video || !QFileInfo::exists(*video)) return readyImage({});
    acquireSlot([self, key, promise, target, path = *video, &generator] {
        core::thenOn(generator.run([path, target] {
            QImage square = ThumbnailGeneratorActor::generateThumbnailNow(path);
            if (!square.isNull()) writeThumbnailJpeg(square, target);
            return square;
        }),
                     self.data(), [self, key, promise](QImage square) {
                         if (self) {
                             // The slot is returned for a null image too, otherwise failed videos
                             // would use up the slots. The image is cached before the promise
                             // finishes, so whoever waits on it finds the cache filled.
                             self->releaseSlot();
                             self->cache(key, square);
                         }
                         promise->addResult(square);
                         promise->finish();
                     });
    });
    return result;
}

QFuture<void> ThumbnailService::afterQueuedWrites() {
    // The generator runs its work one piece at a time, in order.
    return generator_.run([] {});
}

QFuture<QImage> ThumbnailService::loadThumbnail(const project::ProjectPtr& project) {
    if (!project) return readyImage({});
    const QUuid key = project->id();
    if (const QImage* cached = cache_.object(key)) return readyImage(*cached);
    // A second caller gets the running load's future, so the file is not read twice.
    if (auto it = pendingTasks_.constFind(key); it != pendingTasks_.constEnd()) return (*it)->future;

    auto pending = std::make_shared<Pending>();
    auto promise = std::make_shared<QPromise<QImage>>();
    promise->start();
    pending->future = promise->future();
    pendingTasks_.insert(key, pending);

    const QString file = project->thumbnailURL().value_or(thumbnailURL(*project));
    QPointer<ThumbnailService> self(this);
    auto finish = [self, key, pending, promise](const QImage& image) {
        if (self) {
            auto it = self->pendingTasks_.find(key);
            // After an invalidation a newer load may sit under the same id; comparing the pointers
            // keeps an old task from removing it.
            if (it != self->pendingTasks_.end() && *it == pending) self->pendingTasks_.erase(it);
        }
        promise->addResult(image);
        promise->finish();
    };
    core::thenOn(QtConcurrent::run(QThreadPool::globalInstance(),
                                   [file] {
                                       QImage image;
                                       if (QFileInfo(file).isFile()) {
                                           QImageReader reader(file);
                                           image = reader.read();
                                       }
                                       return image;
                                   }),
                 this, [self, key, pending, project, finish](QImage image) {
                     if (!self) return finish({});
                     if (!image.isNull()) {
                         // An image read before an invalidation still reaches its callers, but
                         // must not return to the cache as if it were current.
                         if (!pending->cancelled) self->cache(key, image);
                         return finish(image);
                     }
                     // Reached when the file is absent or unreadable. The pending entry stays in
                     // place until generation ends, so loads arriving meanwhile join this one.
                     core::thenOn(self->generateThumbnail(project), self.data(),
                                  [finish](QImage generated) { finish(generated); });
                 });
    return pending->future;
}

// Does not stop a running load: its callers still get an answer, while the next loadThumbnail()
// starts a fresh task.
void ThumbnailService::invalidateThumbnail(const QUuid& id) {
    cache_.remove(id);
    if (auto it = pendingTasks_.find(id); it != pendingTasks_.end()) {
        (*it)->cancelled = true;
        pendingTasks_.erase(it);
    }
}

} // namespace zavoro::media
