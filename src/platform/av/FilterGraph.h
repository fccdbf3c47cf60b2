#pragma once
// FFmpeg filter graphs for analyses that FFmpeg does best (loudness, statistics): the
// first audio stream of a file runs through a filter chain and the metadata the filters
// attach to each output frame is collected. Blocking: call from a worker thread.

#include "core/Expected.h"
#include "platform/av/AvError.h"
#include "platform/av/MediaTime.h"

#include <QMap>
#include <QString>

#include <vector>

namespace zavoro::platform::av {

struct FilterMetadata {
    MediaTime time;
    QMap<QString, QString> values; // e.g. "lavfi.astats.Overall.Peak_level" -> "-6.02"
};

// `chain` is an audio filter chain such as "astats=metadata=1:reset=1". Metadata of
// frames without any is skipped.
core::Expected<std::vector<FilterMetadata>, AvError> runAudioAnalysis(const QString& path,
                                                                      const QString& chain);

} // namespace zavoro::platform::av
