#pragma once
// Reads frames of the main and camera recordings from their files when the engine delivered
// none for a request: one reader per file, kept open, and a small cache keyed by the full
// path and the exact time asked (at the export's own rate, not a fixed grid).

#include "compositing/RenderCache.h"
#include "platform/av/VideoFrame.h"
#include "platform/av/VideoReader.h"

#include <QString>
#include <QUrl>

#include <map>
#include <optional>

namespace zavoro::compositing {

class FrameExtractor {
public:
    explicit FrameExtractor(int cacheLimit = 30) : cache_(cacheLimit) {}
    // The frame shown at `seconds` of the local file `url` (the last with pts at or before
    // it); a null frame when the file cannot be read.
    av::VideoFrame frameAt(const QUrl& url, double seconds);
    void reset();
    int cachedFrames() const { return cache_.size(); }

private:
    std::map<QString, av::VideoReader> readers_;
    RenderCache<av::VideoFrame> cache_;
};

} // namespace zavoro::compositing
