#pragma once
// One clip of a timeline track: where it sits, what stretch of its source it plays and how
// fast, its transitions, fades, effects, an optional look of its own, and its payload.

#include "timeline/ClipEffect.h"
#include "timeline/ClipKinds.h"
#include "timeline/Color.h"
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

// The stored tag: the case name ("video", "magicZoom", ...).
std::string_view rawValue(ClipType type);
// Exactly one of the thirteen tags, else none.
std::optional<ClipType> clipTypeFromRaw(std::string_view text);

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
    template <std::size_t... I>
    static auto payloadOf(std::index_sequence<I...>) -> std::variant<PayloadOf<allClipTypes[I]>...>;

public:
    // One alternative per kind, in the kinds' order: the alternative held is the clip's kind.
    using Payload = decltype(payloadOf(std::make_index_sequence<clipKindCount>{}));

    // A video clip without media; also what a ClipData is left as when moved from.
    ClipData();
    ClipData(const ClipData&) = default;
    ClipData(ClipData&& other) noexcept;
    ClipData& operator=(const ClipData&) = default;
    ClipData& operator=(ClipData&& other) noexcept;

    // A clip of kind K with its payload.
    template <ClipType K> static ClipData make(PayloadOf<K> data) {
        return ClipData(
            std::make_shared<Payload>(std::in_place_index<static_cast<std::size_t>(K)>, std::move(data)));
    }
    // The same per kind: ClipData::text(data), ClipData::videoZoom(data), ...
#define ZAVORO_CLIP_DATA_MAKER(name, trackName, dataKey, symbol, onLabel, PayloadType, ...)                  \
    static ClipData name(PayloadType data) {                                                                 \
        return make<ClipType::name>(std::move(data));                                                        \
    }
    ZAVORO_CLIP_KINDS(ZAVORO_CLIP_DATA_MAKER)
#undef ZAVORO_CLIP_DATA_MAKER
    static ClipData video(QUrl url, std::optional<std::vector<VideoThumbnail>> thumbnails = std::nullopt);

    ClipType type() const {
        return allClipTypes[payload_->index()];
    }
    const Payload& payload() const {
        return *payload_;
    }

    // The payload when this is a clip of kind K, else nullptr.
    template <ClipType K> const PayloadOf<K>* as() const {
        return std::get_if<static_cast<std::size_t>(K)>(payload_.get());
    }
    // The payload when it is of type T, else nullptr (cameraZoom and videoZoom both give a
    // CameraZoomClipData; ask type() which one it is).
    template <class T> const T* get() const {
        return find<T>(*payload_);
    }
    // The same for changing it: a payload shared with other copies is copied first.
    template <class T> T* get() {
        if (!find<T>(*payload_)) return nullptr;
        return const_cast<T*>(find<T>(ownPayload()));
    }

    // Whether the two share one payload (neither was changed since one was copied from the other).
    bool sharesPayloadWith(const ClipData& other) const {
        return payload_ == other.payload_;
    }

    bool operator==(const ClipData& other) const {
        return payload_ == other.payload_ || *payload_ == *other.payload_;
    }

private:
    explicit ClipData(std::shared_ptr<Payload> payload) : payload_(std::move(payload)) {}
    template <class T> static const T* find(const Payload& payload) {
        return std::visit(
            [](const auto& p) -> const T* {
                if constexpr (std::is_same_v<std::decay_t<decltype(p)>, T>)
                    return &p;
                else
                    return nullptr;
            },
            payload);
    }
    Payload& ownPayload();
    static const std::shared_ptr<Payload>& emptyPayload();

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

// JSON forms. Readers throw core::json::DecodeError; the clip reader applies the defaults of the
// optional keys and reads the two older payload forms (audio with "url"/"waveform" at the
// payload level, face blur under "blurData").
void to_json(nlohmann::ordered_json& j, ClipType type);
void from_json(const nlohmann::ordered_json& j, ClipType& type);
void to_json(nlohmann::ordered_json& j, const ClipData& data);
void from_json(const nlohmann::ordered_json& j, ClipData& data);
void to_json(nlohmann::ordered_json& j, const EditorClip& clip);
void from_json(const nlohmann::ordered_json& j, EditorClip& clip);

} // namespace zavoro::timeline
