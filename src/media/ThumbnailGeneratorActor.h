#pragma once
// Square 300 × 300 thumbnails, from a video file (a frame near the start, turned upright)
// or from a picture the caller has. Requests run one at a time on the generator's own
// worker thread, which other thumbnail work (encoding, writing) may share through run().

#include "platform/av/MediaInfo.h"

#include <QFuture>
#include <QImage>
#include <QString>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace zavoro::media {

class ThumbnailGeneratorActor {
public:
    ThumbnailGeneratorActor();

    QFuture<QImage> generateThumbnail(const QString& path);
    QFuture<QImage> squareThumbnail(const QImage& image);

    // Runs `work` inside the generator's serialised work.
    template <class F> auto run(F&& work) { return QtConcurrent::run(&pool_, std::forward<F>(work)); }

    // --- the work itself, blocking (worker threads only); a null image means none -------
    static QImage generateThumbnailNow(const QString& path);
    static QImage squareThumbnailNow(const QImage& image);
    static QImage makeSquareThumbnail(const QImage& frame, bool fix, const platform::av::DisplayTransform& t);
    static QImage renderAspectFillThumbnail(const QImage& frame, bool fix, bool halfTurn, int width,
                                            int height);

    // A transform the frame reader cannot apply by itself: mirrored vertically or half turned.
    static bool needsManualOrientationFix(const platform::av::DisplayTransform& t);
    // Where the thumbnail frame is taken: 5 s into a long video, half-way into a short one,
    // 1 s when the length is unknown or not positive.
    static double thumbnailTime(double durationSeconds);

    static constexpr int kSide = 300;

private:
    QThreadPool pool_;
};

} // namespace zavoro::media
