#pragma once
// Decodes a file's video on a thread of its own, ahead of its consumer, into a queue of at
// most `queueSize` pictures. The decode thread waits while the queue is full; take()
// waits while it is empty, so a consumer is a worker (export, analysis), never the GUI
// thread. seek() drops what is queued and restarts the decoding at the new time.

#include "core/Expected.h"
#include "platform/av/AvError.h"
#include "platform/av/MediaInfo.h"
#include "platform/av/VideoFrame.h"

#include <QImage>
#include <QSize>

#include <functional>
#include <memory>
#include <optional>

namespace zavoro::platform::av {

struct DecodedPicture {
    VideoFrame frame; // the decoded frame itself (YUV planes)
    QImage image;     // its RGBA picture when the decoder was asked for one
    MediaTime time() const { return frame.time(); }
};

class BackgroundVideoDecoder {
public:
    struct Options {
        int queueSize = 4;
        bool makeImages = true; // convert each frame to RGBA on the decode thread
        QSize imageSize;        // scale the pictures to this size when valid
        // Makes each picture (of the frame, at `imageSize`) in place of the RGBA converter,
        // on the decode thread.
        std::function<QImage(const VideoFrame&, QSize)> makeImage;
    };

    static core::Expected<std::unique_ptr<BackgroundVideoDecoder>, AvError> open(const QString& path,
                                                                                 Options options);
    static core::Expected<std::unique_ptr<BackgroundVideoDecoder>, AvError> open(const QString& path) {
        return open(path, Options{});
    }
    ~BackgroundVideoDecoder();
    BackgroundVideoDecoder(const BackgroundVideoDecoder&) = delete;
    BackgroundVideoDecoder& operator=(const BackgroundVideoDecoder&) = delete;

    const MediaInfo& info() const;

    // The next picture in presentation order; none at the end; the decode error when one
    // stopped the decoding.
    core::Expected<std::optional<DecodedPicture>, AvError> take();
    // The next take() gives the frame shown at `t`.
    void seek(MediaTime t);

private:
    struct Impl;
    BackgroundVideoDecoder();
    std::unique_ptr<Impl> d_;
};

} // namespace zavoro::platform::av
