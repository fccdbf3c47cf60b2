#pragma once
// The thirteen kinds of clips and of the tracks that hold them: one list, which carries all
// that differs from one kind to the next. What is made for every kind (the kind enumerations,
// the clip's payload, its coding, the per-kind clip lists of the compositors and the export,
// the panel a clip opens) is made from this list, so a kind added here is either handled
// everywhere or fails to compile where it is not.

#include "timeline/AudioClipData.h"
#include "timeline/FaceBlurClipData.h"
#include "timeline/FaceCenterClipData.h"
#include "timeline/MagicZoomClipData.h"
#include "timeline/RegionClipData.h"
#include "timeline/ShapeClipData.h"
#include "timeline/SubtitleClipData.h"
#include "timeline/TextClipData.h"
#include "timeline/VideoClipData.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <tuple>
#include <utility>

namespace zavoro::timeline {

// What the compositors make of a kind's clips.
enum class ClipLayer {
    picture,      // the recorded picture, laid on the composition's video tracks
    sound,        // mixed into the sound; draws nothing
    zoomSegments, // drawn through the zoom segments made from it, not through its clips
    overlay,      // drawn over the picture while the clip runs
    timedState,   // moves, centres or zooms the camera or the picture over time
};

// The kinds, in their one order. Per kind: the case name (also the clip's stored tag), the
// track's stored and shown name, the key of the clip's data in its stored form, the symbol name
// of the kind's icon, whether a clip's label shows that symbol, the payload type, the track's
// colour (0xRRGGBB), the layer, the editor's panel that a clip of the kind opens with the
// section of that panel (`none`: no panel, or no section), and whether an overlay of the kind
// reads the picture beneath it (a blur), so that the picture is drawn whole before it.
#define ZAVORO_CLIP_KINDS(X)                                                                                 \
    X(video, "Video", "url", "film", false, VideoClipData, 0xAF52DE, picture, videoSettings, none, false)    \
    X(audio, "Audio", "audioData", "waveform", true, AudioClipData, 0x34C759, sound, audioSettings, none,    \
      false)                                                                                                 \
    X(text, "Text", "textData", "textformat", true, TextClipData, 0x007AFF, overlay, textProperties, none,   \
      false)                                                                                                 \
    X(subtitle, "Subtitle", "subtitleData", "captions.bubble", true, SubtitleClipData, 0x32ADE6, overlay,    \
      subtitleProperties, none, false)                                                                       \
    X(magicZoom, "Vuzev Adaz", "magicZoomData", "sparkles", true, MagicZoomClipData, 0xFF9500, zoomSegments, \
      magicZoom, magic, false)                                                                               \
    X(shape, "Shape", "shapeData", "square.on.circle", false, ShapeClipData, 0xFF2D55, overlay, none, none,  \
      false)                                                                                                 \
    X(blur, "Blur", "blurData", "aqi.medium", true, BlurClipData, 0x8E8E93, overlay, blurProperties, none,   \
      true)                                                                                                  \
    X(faceBlur, "Face Blur", "faceBlurData", "person.crop.circle.badge.exclamationmark", false,              \
      FaceBlurClipData, 0xFFCC00, overlay, faceBlurProperties, none, true)                                   \
    X(cameraPosition, "Camera Position", "cameraPositionData", "camera.viewfinder", true,                    \
      CameraPositionClipData, 0x30B0C7, timedState, cameraPositionProperties, none, false)                   \
    X(faceCenter, "Face Center", "faceCenterData", "face.smiling", false, FaceCenterClipData, 0x5856D6,      \
      timedState, videoSettings, none, false)                                                                \
    X(cameraOnly, "Camera Only", "cameraOnlyData", "camera.on.rectangle", true, CameraOnlyClipData,          \
      0xFF3B30, timedState, cameraSettings, none, false)                                                     \
    X(cameraZoom, "Camera Zoom", "cameraZoomData", "magnifyingglass", true, CameraZoomClipData, 0xFF9500,    \
      timedState, magicZoom, camera, false)                                                                  \
    X(videoZoom, "Main Video Zoom", "videoZoomData", "plus.magnifyingglass", true, CameraZoomClipData,       \
      0xFF9500, timedState, magicZoom, mainVideo, false)
#define ZAVORO_CLIP_KIND_CASE(name, ...) name,

// The kind of a clip; one per track kind, with the same names in the same order.
enum class ClipType { ZAVORO_CLIP_KINDS(ZAVORO_CLIP_KIND_CASE) };

#define ZAVORO_CLIP_TYPE(name, ...) ClipType::name,
inline constexpr std::array allClipTypes{ZAVORO_CLIP_KINDS(ZAVORO_CLIP_TYPE)};
#undef ZAVORO_CLIP_TYPE
inline constexpr std::size_t clipKindCount = allClipTypes.size();

// What a kind is called and how it shows, in the order of ClipType.
struct ClipKindNames {
    std::string_view tag;       // the clip's stored tag
    std::string_view trackName; // the track's stored and shown name
    std::string_view dataKey;   // the key of the clip's data
    std::string_view symbol;    // the symbol name of the icon
    bool symbolOnLabel = false; // whether a clip's label shows the symbol
    std::uint32_t color = 0;    // the track's colour, 0xRRGGBB
    ClipLayer layer = ClipLayer::picture;
    bool readsBelow = false; // whether an overlay of the kind reads the picture beneath it
};
#define ZAVORO_CLIP_KIND_NAMES(name, trackName, dataKey, symbol, onLabel, Payload, color, layer, panel,      \
                               section, readsBelow)                                                          \
    ClipKindNames{#name, trackName, dataKey, symbol, onLabel, color, ClipLayer::layer, readsBelow},
inline constexpr std::array clipKindNames{ZAVORO_CLIP_KINDS(ZAVORO_CLIP_KIND_NAMES)};
#undef ZAVORO_CLIP_KIND_NAMES
static_assert(clipKindNames.size() == clipKindCount);

// The names of a kind (those of the first kind for a value outside the list).
constexpr const ClipKindNames& namesOf(ClipType type) {
    const auto i = static_cast<std::size_t>(type);
    return clipKindNames[i < clipKindNames.size() ? i : 0];
}

// Whether the compositors draw a kind from a list of its clips with their payloads (the
// overlays and the timed states).
constexpr bool drawnFromClips(ClipType type) {
    const ClipLayer layer = namesOf(type).layer;
    return layer == ClipLayer::overlay || layer == ClipLayer::timedState;
}

// Whether a kind's clips read the picture beneath them (the blurs), so that picture is drawn
// whole, in RGB, before they are laid on it. Only overlays do.
constexpr bool readsPictureBelow(ClipType type) {
    return namesOf(type).readsBelow;
}
static_assert(
    [] {
        for (ClipType type : allClipTypes)
            if (readsPictureBelow(type) && namesOf(type).layer != ClipLayer::overlay) return false;
        return true;
    }(),
    "only an overlay reads the picture beneath it");

// The kinds of one layer, in the list's order. Where the clips of a layer are drawn by code
// written for each kind, a static_assert on this names the kinds that code handles, so a kind
// added to the layer fails to compile there until it is drawn.
template <ClipLayer L> constexpr auto kindsIn() {
    constexpr std::size_t count = [] {
        std::size_t n = 0;
        for (const ClipKindNames& k : clipKindNames)
            n += k.layer == L ? 1 : 0;
        return n;
    }();
    std::array<ClipType, count> out{};
    std::size_t i = 0;
    for (ClipType type : allClipTypes)
        if (namesOf(type).layer == L) out[i++] = type;
    return out;
}

// Whether two lists of kinds are the same kinds in the same order.
template <std::size_t N, std::size_t M>
constexpr bool sameKinds(const std::array<ClipType, N>& a, const std::array<ClipType, M>& b) {
    if constexpr (N != M)
        return false;
    else
        return a == b;
}

// The payload type of a kind's clips (camera-zoom and main-video-zoom clips share one).
template <ClipType K> struct ClipKind;
#define ZAVORO_CLIP_KIND_TRAITS(name, trackName, dataKey, symbol, onLabel, PayloadType, ...)                 \
    template <> struct ClipKind<ClipType::name> { using Payload = PayloadType; };
ZAVORO_CLIP_KINDS(ZAVORO_CLIP_KIND_TRAITS)
#undef ZAVORO_CLIP_KIND_TRAITS
template <ClipType K> using PayloadOf = typename ClipKind<K>::Payload;

// Calls f.template operator()<K>() for the kind K that `type` names (the first kind for a value
// outside the list), and gives what it returns.
template <class F> constexpr decltype(auto) withKind(ClipType type, F&& f) {
    switch (type) {
#define ZAVORO_CLIP_KIND_DISPATCH(name, ...)                                                                 \
    case ClipType::name:                                                                                     \
        return f.template operator()<ClipType::name>();
        ZAVORO_CLIP_KINDS(ZAVORO_CLIP_KIND_DISPATCH)
#undef ZAVORO_CLIP_KIND_DISPATCH
    }
    return f.template operator()<allClipTypes[0]>();
}

// Calls f.template operator()<K>() for every kind K, in the list's order.
template <class F> constexpr void forEachKind(F&& f) {
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (f.template operator()<allClipTypes[I]>(), ...);
    }
    (std::make_index_sequence<clipKindCount>{});
}

namespace detail {
template <template <ClipType> class T, class Indices> struct KindTuple;
template <template <ClipType> class T, std::size_t... I> struct KindTuple<T, std::index_sequence<I...>> {
    using type = std::tuple<T<allClipTypes[I]>...>;
};
} // namespace detail

// One value per kind whose type depends on the kind: a T<K> for every kind K, reached by the
// kind. A list of kinds kept this way has an entry for every kind there is.
template <template <ClipType> class T> class ByKind {
public:
    template <ClipType K> T<K>& of() { return std::get<static_cast<std::size_t>(K)>(values_); }
    template <ClipType K> const T<K>& of() const { return std::get<static_cast<std::size_t>(K)>(values_); }

    // Calls f.template operator()<K>(of<K>()) for every kind K, in the list's order.
    template <class F> void forEach(F&& f) {
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            (f.template operator()<allClipTypes[I]>(std::get<I>(values_)), ...);
        }
        (std::make_index_sequence<clipKindCount>{});
    }
    template <class F> void forEach(F&& f) const {
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            (f.template operator()<allClipTypes[I]>(std::get<I>(values_)), ...);
        }
        (std::make_index_sequence<clipKindCount>{});
    }

    bool operator==(const ByKind&) const = default;

private:
    typename detail::KindTuple<T, std::make_index_sequence<clipKindCount>>::type values_;
};

} // namespace zavoro::timeline
