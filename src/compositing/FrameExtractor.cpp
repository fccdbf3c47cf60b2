#include "compositing/FrameExtractor.h"

#include "platform/av/MediaTime.h"

#include <cmath>

namespace zavoro::compositing {

namespace {
// How far past the frame given last a time may lie and still be reached by decoding forward
// rather than by a seek.
const platform::av::MediaTime forwardReach{2, 1};
} // namespace

platform::av::VideoFrame FrameExtractor::seekTo(Cursor& c, platform::av::MediaTime t) {
    ++seeks_;
    c.current.reset();
    c.upcoming.reset();
    c.ended = false;
    auto f = c.reader.frameAt(t);
    if (!f || !f.value()) return {};
    c.current = std::move(*f.value());
    // a seek answers with a frame that ends at or before t only past the end
    const platform::av::MediaTime d = c.current->duration();
    c.ended = d.isValid() && c.current->time() + d <= t;
    return *c.current;
}

platform::av::VideoFrame FrameExtractor::frameAt(const QUrl& url, double seconds) {
    if (!url.isLocalFile() || !std::isfinite(seconds)) return {};
    const QString path = url.toLocalFile();
    auto it = cursors_.find(path);
    if (it == cursors_.end()) {
        auto opened = platform::av::VideoReader::open(path);
        if (!opened) return {};
        it = cursors_.emplace(path, Cursor{std::move(opened.value()), {}, {}, false}).first;
    }
    Cursor& c = it->second;
    // microseconds are finer than any frame rate
    const platform::av::MediaTime t(std::llround(std::max(seconds, 0.0) * 1e6), 1000000);
    if (!c.current || t < c.current->time()) return seekTo(c, t);
    if (!c.ended && t - c.current->time() > forwardReach) return seekTo(c, t);
    // Forward, by the rule a seek follows: frames that end at or before t are passed over, a
    // frame without a duration is shown until the next one starts, and past the end the last
    // frame stays.
    for (;;) {
        const platform::av::MediaTime d = c.current->duration();
        if (d.isValid() && c.current->time() + d > t) return *c.current;
        if (!c.upcoming && !c.ended) {
            auto n = c.reader.next();
            if (!n) return seekTo(c, t);
            if (*n)
                c.upcoming = std::move(**n);
            else
                c.ended = true;
        }
        if (!c.upcoming) return *c.current;
        if (!d.isValid() && c.upcoming->time() > t) return *c.current;
        c.current = std::move(c.upcoming);
        c.upcoming.reset();
    }
}

void FrameExtractor::reset() {
    cursors_.clear();
}

} // namespace zavoro::compositing
