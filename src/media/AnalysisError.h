#pragma once
// Errors of the analysis services: a domain named after the service (or the media layer),
// a small code and a description.

#include "platform/av/AvError.h"

#include <QMetaType>
#include <QString>

namespace zavoro::media {

struct AnalysisError {
    QString domain;
    int code = 0;
    QString message;

    // A media-layer error: domain "MediaFile", the error kind as code, its description.
    static AnalysisError fromAv(const platform::av::AvError& e) {
        return {QStringLiteral("MediaFile"), static_cast<int>(e.code), e.description()};
    }
};

} // namespace zavoro::media

Q_DECLARE_METATYPE(zavoro::media::AnalysisError)
