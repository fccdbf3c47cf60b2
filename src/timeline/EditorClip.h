#pragma once
// One clip of a timeline track: where it sits, what stretch of its source it plays and how
// fast, its transitions, fades, effects, an optional look of its own, and its payload.

#include "timeline/AudioClipData.h"
#include "timeline/ClipEffect.h"
#include "timeline/Color.h"
#include "timeline/FaceBlurClipData.h"
#include "timeline/FaceCenterClipData.h"
#include "timeline/MagicZoomClipData.h"
#include "timeline/RegionClipData.h"
#include "timeline/ShapeClipData.h"
#include "timeline/SubtitleClipData.h"
#include "timeline/TextClipData.h"
#include "timeline/Transitions.h"
#include "timeline/VideoClipSettings.h"

#include <QByteArray>
#include <QUrl>
#include <QUuid>

#include <nlohmann/json.hpp>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zavoro::timeline {

// The thirteen kinds of clips and of the tracks that hold them, in their one order: the case
// name (also the clip's stored tag), the track's stored and shown name, the key of the clip's
// data in its stored form, and the symbol name of the kind's icon.
#define ZAVORO_CLIP_KINDS(X)                                                                                 \
    X(video, "Video", "url", "film")                                                                         \
    X(audio, "Audio", "audioData", "waveform")                                                               \
    X(text, "Text", "textData", "textformat")                                                                \
    X(subtitle, "Subtitle", "subtitleData", "captions.bubble")                                               \
    X(magicZoom, "Vuzev Adaz", "magicZoomData", "sparkles")                                                  \
    X(shape, "Shape", "shapeData", "square.on.circle")                                                       \
    X(blur, "Blur", "blurData", "aqi.medium")                                                                \
    X(faceBlur, "Face Blur", "faceBlurData", "person.crop.circle.badge.exclamationmark")                     \
    X(cameraPosition, "Camera Position", "cameraPositionData", "camera.viewfinder")                          \
    X(faceCenter, "Face Center", "faceCenterData", "face.smiling")                                           \
    X(cameraOnly, "Camera Only", "cameraOnlyData", "camera.on.rectangle")                                    \
    X(cameraZoom, "Camera Zoom", "cameraZoomData", "magnifyingglass")                                        \
    X(videoZoom, "Main Video Zoom", "videoZoomData", "plus.magnifyingglass")
#define ZAVORO_CLIP_KIND_CASE(name, ...) name,

// The kind of a clip; one per track kind, with the same names in the same order.
enum class ClipType { ZAVORO_CLIP_KINDS(ZAVORO_CLIP_KIND_CASE) };

#define ZAVORO_CLIP_TYPE(name, ...) ClipType::name,
inline constexpr std::array allClipTypes{ZAVORO_CLIP_KINDS(ZAVORO_CLIP_TYPE)};
#undef ZAVORO_CLIP_TYPE

// What each kind is called, in the order of ClipType.
struct ClipKindNames {
    std::string_view tag;       // the clip's stored tag
    std::string_view trackName; // the track's stored and shown name
    std::string_view dataKey;   // the key of the clip's data
    std::string_view symbol;    // the symbol name of the icon
};
#define ZAVORO_CLIP_KIND_NAMES(name, trackName, dataKey, symbol)                                             \
    ClipKindNames{#name, trackName, dataKey, symbol},
inline constexpr std::array clipKindNames{ZAVORO_CLIP_KINDS(ZAVORO_CLIP_KIND_NAMES)};
#undef ZAVORO_CLIP_KIND_NAMES
static_assert(clipKindNames.size() == allClipTypes.size());

// The names of a kind (those of the first kind for a value outside the list).
constexpr const ClipKindNames& namesOf(ClipType type) {
    const auto i = static_cast<std::size_t>(type);
    return clipKindNames[i < clipKindNames.size() ? i : 0];
}

// The stored tag: the case name ("video", "magicZoom", ...).
std::string_view rawValue(ClipType type);
// Exactly one of the thirteen tags, else none.
std::optional<ClipType> clipTypeFromRaw(std::string_view text);

// One small picture of a video clip's media for the timeline.
struct VideoThumbnail {
    double sourceTime = 0.0; // seconds of the media the picture shows
    QByteArray picture;      // encoded (JPEG); empty when no picture could be made at that time
    bool operator==(const VideoThumbnail&) const = default;
};

// The payload of a video clip: its media, and thumbnails that are made on demand and never
// stored, in ascending source time.
struct VideoClipData {
    QUrl url;
    std::optional<std::vector<VideoThumbnail>> thumbnails;

    bool operator==(const VideoClipData&) const = default;
};

// A clip's kind and the data of that kind. Camera-zoom and main-video-zoom clips carry the
// same payload type; the kind tells them apart.
//
// Copies share one payload until one of them is changed (copy on write): the undo history, the
// preview's and the save's copies of a document hold the payloads of the clips an edit left
// alone only once, however large (an audio clip's levels, a face-blur clip's faces). The
// payload is reached for changing only through the non-const get(), which gives this copy a
// payload of its own first; write through the pointer it gives before this ClipData is copied
// again (a copy made later would share what is written after). A shared payload is only read,
// so copies may be read on several threads at once.
class ClipData {
public:
    using Payload =
        std::variant<VideoClipData, AudioClipData, TextClipData, SubtitleClipData, MagicZoomClipData,
                     ShapeClipData, BlurClipData, FaceBlurClipData, CameraPositionClipData,
                     FaceCenterClipData, CameraOnlyClipData, CameraZoomClipData>;

    // A video clip without media; also what a ClipData is left as when moved from.
    ClipData();
    ClipData(const ClipData&) = default;
    ClipData(ClipData&& other) noexcept;
    ClipData& operator=(const ClipData&) = default;
    ClipData& operator=(ClipData&& other) noexcept;

    static ClipData video(QUrl url, std::optional<std::vector<VideoThumbnail>> thumbnails = std::nullopt);
    static ClipData audio(AudioClipData data) { return {ClipType::audio, std::move(data)}; }
    static ClipData text(TextClipData data) { return {ClipType::text, std::move(data)}; }
    static ClipData subtitle(SubtitleClipData data) { return {ClipType::subtitle, std::move(data)}; }
    static ClipData magicZoom(MagicZoomClipData data) { return {ClipType::magicZoom, std::move(data)}; }
    static ClipData shape(ShapeClipData data) { return {ClipType::shape, std::move(data)}; }
    static ClipData blur(BlurClipData data) { return {ClipType::blur, std::move(data)}; }
    static ClipData faceBlur(FaceBlurClipData data) { return {ClipType::faceBlur, std::move(data)}; }
    static ClipData cameraPosition(CameraPositionClipData data) {
        return {ClipType::cameraPosition, std::move(data)};
    }
    static ClipData faceCenter(FaceCenterClipData data) { return {ClipType::faceCenter, std::move(data)}; }
    static ClipData cameraOnly(CameraOnlyClipData data) { return {ClipType::cameraOnly, std::move(data)}; }
    static ClipData cameraZoom(CameraZoomClipData data) { return {ClipType::cameraZoom, std::move(data)}; }
    static ClipData videoZoom(CameraZoomClipData data) { return {ClipType::videoZoom, std::move(data)}; }

    ClipType type() const { return type_; }
    const Payload& payload() const { return *payload_; }

    // The payload when it is of type T, else nullptr (cameraZoom and videoZoom both give a
    // CameraZoomClipData; ask type() which one it is).
    template <class T> const T* get() const { return std::get_if<T>(payload_.get()); }
    // The same for changing it: a payload shared with other copies is copied first.
    template <class T> T* get() {
        if (!std::holds_alternative<T>(*payload_)) return nullptr;
        return std::get_if<T>(&ownPayload());
    }

    // Whether the two share one payload (neither was changed since one was copied from the other).
    bool sharesPayloadWith(const ClipData& other) const { return payload_ == other.payload_; }

    bool operator==(const ClipData& other) const {
        return type_ == other.type_ && (payload_ == other.payload_ || *payload_ == *other.payload_);
    }

private:
    ClipData(ClipType type, Payload payload)
        : type_(type), payload_(std::make_shared<Payload>(std::move(payload))) {}
    Payload& ownPayload();
    static const std::shared_ptr<Payload>& emptyPayload();

    ClipType type_ = ClipType::video;
    std::shared_ptr<Payload> payload_; // never null; changed only while no other copy holds it
};

struct EditorClip {
    QUuid id = QUuid::createUuid();
    std::string name;
    double startTime = 0.0;       // seconds on the timeline
    double duration = 0.0;        // seconds on the timeline
    double sourceStartTime = 0.0; // seconds in the source media
    double sourceDuration = 0.0;  // seconds of source media covered
    double playbackSpeed = 1.0;   // source seconds per timeline second
    bool applySpeedToCamera = false;
    Color color = Color::standardPurple();
    std::optional<VideoTransition> outTransition;
    std::optional<VideoTransition> inTransition;
    std::optional<AudioFadeEffect> audioFade;
    std::vector<ClipEffect> effects;
    std::optional<VideoClipSettings> videoSettingsOverride;
    ClipData clipData;

    // The name of the clip's kind as shown to the user ("Video", "Vuzev Adaz", "Main Video Zoom", ...).
    std::string_view typeDisplayName() const;

    bool operator==(const EditorClip&) const = default;
};

// The display name of a clip kind: the raw value of the track kind of the same name.
std::string_view displayName(ClipType type);

// JSON forms. Readers throw json::DecodeError; the clip reader applies the defaults of the
// optional keys and reads the two older payload forms (audio with "url"/"waveform" at the
// payload level, face blur under "blurData").
void to_json(nlohmann::ordered_json& j, ClipType type);
void from_json(const nlohmann::ordered_json& j, ClipType& type);
void to_json(nlohmann::ordered_json& j, const ClipData& data);
void from_json(const nlohmann::ordered_json& j, ClipData& data);
void to_json(nlohmann::ordered_json& j, const EditorClip& clip);
void from_json(const nlohmann::ordered_json& j, EditorClip& clip);

} // namespace zavoro::timeline
