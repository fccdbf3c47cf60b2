#include "editor/ClipThumbnails.h"

#include "media/FrameGrabber.h"
#include "platform/av/MediaSource.h"

#include <QBuffer>

#include <algorithm>
#include <cmath>

namespace zavoro::editor {

std::vector<double> thumbnailTimes(double fileLength, std::optional<double> start, std::optional<double> span) {
    const double d = std::isfinite(fileLength) ? std::max(0.0, fileLength) : 0.0;
    double from = 0.0;
    double length = d;
    if (start && std::isfinite(*start) && *start >= 0.0) {
        from = *start;
        length = d - from;
    }
    length = std::max(length, 0.1);
    if (span && std::isfinite(*span)) length = std::max(std::min(length, *span), 0.1);
    from = d - 0.1 >= 0.0 ? std::min(from, d - 0.1) : 0.0;
    const int count = std::max(1, static_cast<int>(std::ceil(length - 1e-9)));
    std::vector<double> times;
    for (int k = 0; k < count; ++k)
        times.push_back(std::round((from + k) * 600.0) / 600.0);
    return times;
}

std::optional<std::vector<QByteArray>> makeClipThumbnails(const QString& path, std::optional<double> start,
                                                          std::optional<double> span) {
    const auto info = av::probeMedia(path);
    if (!info || !info->duration.isValid()) return std::nullopt;
    std::vector<QByteArray> pictures;
    for (double t : thumbnailTimes(info->duration.seconds(), start, span)) {
        const auto frame = grabFrame(path, t, true, QSize(100, 56));
        if (!frame || frame->image.isNull()) continue;
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        if (frame->image.save(&buffer, "JPG", 75)) pictures.push_back(std::move(jpeg));
    }
    return pictures;
}

} // namespace zavoro::editor
