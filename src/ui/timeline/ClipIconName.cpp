#include "ui/timeline/ClipIconName.h"

#include "core/RawValue.h"

namespace zavoro::ui {

using timeline::TrackType;

namespace {
constexpr std::array<RawCase<TrackType, QStringView>, 9> kClipLabelSymbols{{
    {TrackType::audio, u"waveform"},
    {TrackType::text, u"textformat"},
    {TrackType::subtitle, u"captions.bubble"},
    {TrackType::magicZoom, u"sparkles"},
    {TrackType::blur, u"aqi.medium"},
    {TrackType::cameraPosition, u"camera.viewfinder"},
    {TrackType::cameraOnly, u"camera.on.rectangle"},
    {TrackType::cameraZoom, u"magnifyingglass"},
    {TrackType::videoZoom, u"plus.magnifyingglass"},
}};
} // namespace

QString clipLabelIconName(TrackType type) {
    return rawValueIn(kClipLabelSymbols, type, {}).toString();
}

} // namespace zavoro::ui
