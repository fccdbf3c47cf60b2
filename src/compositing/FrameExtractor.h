#pragma once
// Reads frames of the main and camera recordings from their files when the engine delivered
// none for a request: one reader per file, kept open. The export asks for times in order, so
// a reader decodes forward from the frame it gave last; it seeks only when a time lies behind
// that frame or far ahead of it. Past a file's end its last frame is kept and given again.

#include "platform/av/VideoFrame.h"
#include "platform/av/VideoReader.h"

#include <QString>
#include <QUrl>

#include <map>
#include <optional>

namespace zavoro::compositing {

class FrameExtractor {
public:
    // The frame shown at `seconds` of the local file `url` (the frame whose span holds it,
    // the last one past the end, the first one before the start); a null frame when the file
    // cannot be read.
    platform::av::VideoFrame frameAt(const QUrl& url, double seconds);
    void reset();
    // How often the readers were positioned by a seek (each file's first read included).
    int seeks() const { return seeks_; }

private:
    struct Cursor {
        platform::av::VideoReader reader;
        std::optional<platform::av::VideoFrame> current;  // the frame given last
        std::optional<platform::av::VideoFrame> upcoming; // decoded after it, not given yet
        bool ended = false;                               // nothing follows `current`
    };
    platform::av::VideoFrame seekTo(Cursor& c, platform::av::MediaTime t);

    std::map<QString, Cursor> cursors_;
    int seeks_ = 0;
};

} // namespace zavoro::compositing
