#pragma once
// What a preview build needs to know of a media file: its displayed picture size, its
// length, and whether it has picture and sound. Files are opened only through the
// composition engine's local-file path.

#include "composition/Composition.h"
#include "preview/PreviewCompositionBuilder.h"

#include <QSizeF>

namespace zavoro::preview {

struct BuildMedia {
    QUrl url;
    bool hasVideo = false, hasAudio = false;
    QSizeF displaySize;  // natural size under the display matrix, both sides positive
    double duration = 0; // seconds (the container's, else the longest stream's)
    MediaTime durationTime;
};

core::Expected<BuildMedia, BuildError> probeBuildMedia(const QUrl& url);

// Copies what `from` shows during `range` into `to` at `at` (segment by segment, empty
// stretches as empty ranges).
void copyTrackRange(const composition::CompositionTrack& from, const MediaTimeRange& range,
                    composition::CompositionTrack& to, MediaTime at);

} // namespace zavoro::preview
