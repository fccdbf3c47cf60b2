#include "compositing/FrameExtractor.h"

#include "platform/av/MediaTime.h"

#include <cmath>

namespace zavoro::compositing {

av::VideoFrame FrameExtractor::frameAt(const QUrl& url, double seconds) {
    if (!url.isLocalFile() || !std::isfinite(seconds)) return {};
    const QString path = url.toLocalFile();
    // microseconds are finer than any frame rate, so nearby frames never share an entry
    const QString key = path + QLatin1Char('|') + QString::number(std::llround(std::max(seconds, 0.0) * 1e6));
    auto frame = cache_.get(key, [&]() -> std::optional<av::VideoFrame> {
        auto it = readers_.find(path);
        if (it == readers_.end()) {
            auto opened = av::VideoReader::open(path);
            if (!opened) return std::nullopt;
            it = readers_.emplace(path, std::move(opened.value())).first;
        }
        auto f = it->second.frameAt(av::MediaTime(std::llround(std::max(seconds, 0.0) * 1e6), 1000000));
        if (!f || !f.value()) return std::nullopt;
        return *f.value();
    });
    return frame ? *frame : av::VideoFrame();
}

void FrameExtractor::reset() {
    readers_.clear();
    cache_.clear();
}

} // namespace zavoro::compositing
