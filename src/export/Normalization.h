#pragma once
// Whether the main recording must be re-encoded before it is rendered (an odd encoded size,
// a display size that is not even, or one more than 8 pixels off the encoded size), and the
// re-encode itself: the whole picture into an H.264 MP4 in the export's private folder,
// fitted within 1920 × 1080 when its larger side exceeds 1080.

#include "export/ExportError.h"
#include "platform/av/MediaInfo.h"

#include <QSizeF>

namespace zavoro::exporting {

bool needsNormalization(const platform::av::VideoStreamInfo& video);
// "normalized_<uuid>.mp4" in `folder`; the path of the new copy.
core::Expected<QString, ExportError> normalizeAsset(const QString& path, const QString& folder);

} // namespace zavoro::exporting
