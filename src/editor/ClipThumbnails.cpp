#include "editor/ClipThumbnails.h"

#include "media/FrameGrabber.h"
#include "platform/av/VideoReader.h"

#include <QBuffer>

namespace zavoro::editor {

std::optional<std::vector<timeline::VideoThumbnail>> makeClipThumbnails(const QString& path,
                                                                        const std::vector<double>& times) {
    auto reader = av::VideoReader::open(path);
    if (!reader) return std::nullopt;
    std::vector<timeline::VideoThumbnail> pictures;
    pictures.reserve(times.size());
    for (double t : times) {
        timeline::VideoThumbnail picture{t, {}};
        const auto frame = grabFrame(*reader, t, true, QSize(100, 56));
        if (frame && !frame->image.isNull()) {
            QBuffer buffer(&picture.picture);
            buffer.open(QIODevice::WriteOnly);
            if (!frame->image.save(&buffer, "JPG", 75)) picture.picture.clear();
        }
        pictures.push_back(std::move(picture));
    }
    return pictures;
}

} // namespace zavoro::editor
