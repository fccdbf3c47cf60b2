#include "ui/timeline/ClipIconName.h"

namespace zavoro::ui {

using timeline::TrackType;

QString clipLabelIconName(TrackType type) {
    switch (type) {
    case TrackType::audio:
        return QStringLiteral("waveform");
    case TrackType::text:
        return QStringLiteral("textformat");
    case TrackType::subtitle:
        return QStringLiteral("captions.bubble");
    case TrackType::magicZoom:
        return QStringLiteral("sparkles");
    case TrackType::blur:
        return QStringLiteral("aqi.medium");
    case TrackType::cameraPosition:
        return QStringLiteral("camera.viewfinder");
    case TrackType::cameraOnly:
        return QStringLiteral("camera.on.rectangle");
    case TrackType::cameraZoom:
        return QStringLiteral("magnifyingglass");
    case TrackType::videoZoom:
        return QStringLiteral("plus.magnifyingglass");
    case TrackType::video:
    case TrackType::shape:
    case TrackType::faceBlur:
    case TrackType::faceCenter:
        return {};
    }
    return {};
}

} // namespace zavoro::ui
