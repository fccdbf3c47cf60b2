#pragma once
// The camera bubble's live pictures, taken from the camera hub. Opening and closing the camera
// and turning pictures into images run on the feed's own thread: only the newest picture is
// kept, and it is scaled to cover the bubble (cropped, never letterboxed), mirrored as asked
// and cut to the bubble's outline before it reaches the GUI thread, which only copies it out. Stopping
// unsubscribes and releases the hub, so another reader (the recorder) may open the camera at a size of its
// own.

#include "capture/CameraHub.h"

#include <QImage>
#include <QObject>
#include <QPainterPath>
#include <QSize>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace zavoro {

class CameraPreviewFeed : public QObject {
    Q_OBJECT
public:
    explicit CameraPreviewFeed(CameraHub& hub, QObject* parent = nullptr);
    ~CameraPreviewFeed() override; // stops and waits for the feed's thread

    // Opens `source` (joining a camera the hub has open already) and starts delivering.
    void start(const CameraSource& source);
    void stop();
    bool isStarted() const { return started_; }
    std::optional<CameraSource> source() const { return source_; }

    // The size in device pixels the pictures are cut to, their outline there and the mirror.
    void setTargetSize(QSize pixels);
    void setLook(const QPainterPath& outlinePixels, bool mirrored);
    // Mirrors the picture on show at once (the next ones come mirrored as set).
    void flipShown();
    // The newest picture (null before the first).
    const QImage& picture() const { return picture_; }
    // Pictures that reached the GUI thread.
    int delivered() const { return delivered_; }

    // A picture of `frameSize` scaled to cover `target`: the size to scale to and the centred cut.
    static QSize coverSize(QSize frameSize, QSize target);
    static QRect coverCut(QSize scaled, QSize target);

signals:
    void pictureChanged();

private:
    void run();
    void post(std::function<void()> task);

    CameraHub& hub_;
    bool started_ = false;
    std::optional<CameraSource> source_;
    QImage picture_;
    int delivered_ = 0;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
    av::VideoFrame newest_;
    bool hasNewest_ = false;
    QSize target_{200, 200};
    QPainterPath outline_;
    bool mirrored_ = false;
    bool quit_ = false;
    // Feed-thread state.
    int subscription_ = 0;
    bool holding_ = false;
    std::thread thread_;
};

} // namespace zavoro
