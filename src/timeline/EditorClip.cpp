/*
 * Stores editor clips as JSON, reads them back including older payload forms, and manages the
 * payload that several ClipData objects may share. The clip's kind decides both the JSON key and
 * the C++ type of its payload, so it is read first and then picks the matching reader. In memory a
 * payload is shared until someone asks to write to it, and ownPayload then makes a private copy.
 */
#include "timeline/EditorClip.h"

#include "core/JsonCoding.h"
#include "core/RawValue.h"
#include "timeline/PayloadJson.h"

#include <atomic>
#include <utility>

namespace zavoro::timeline {

using ojson = nlohmann::ordered_json;

namespace {

// The unqualified call finds the from_json that belongs to T's own namespace. T must be default
// constructible, and a failed reading throws away the half-filled value.
template <class T> T readValue(const ojson& value) {
    T v{};
    from_json(value, v);
    return v;
}

template <class T> T readRequired(const ojson& obj, std::string_view key) {
    return readValue<T>(core::json::required(obj, key));
}

// Only an absent value gives none; one that is there but does not read still throws.
template <class T> std::optional<T> readOptional(const ojson& obj, std::string_view key) {
    const ojson* v = core::json::optional(obj, key);
    if (!v) return std::nullopt;
    return readValue<T>(*v);
}

// Reads `key` as T; on any failure of that reading, none (the caller then reads an older form).
template <class T> std::optional<T> tryRead(const ojson& obj, std::string_view key) {
    // The library's exception type is common to json and ordered_json, so this pair of handlers
    // covers both. Other exceptions pass through.
    try {
        return readRequired<T>(obj, key);
    } catch (const core::json::DecodeError&) {
    } catch (const nlohmann::json::exception&) {
    }
    return std::nullopt;
}

// The older audio payload: the file and its waveform directly in the payload object.
AudioClipData readOlderAudio(const ojson& payload) {
    AudioClipData audio;
    audio.url = asUrl(core::json::required(payload, "url"), "url");
    if (const ojson* w = core::json::optional(payload, "waveform"))
        audio.waveform = asWaveform(*w, "waveform");
    // This form is read for its file and waveform only, so the rest is set to a neutral state:
    // full volume, no automation, not a silence cut.
    audio.baseVolume = 1.0;
    audio.volumeAutomation.clear();
    audio.isCutSilenceSegment = false;
    return audio;
}

// The payload of a clip of kind K stored under `key` of the clip's data.
template <ClipType K> PayloadOf<K> readPayload(const ojson& j, std::string_view key) {
    // Each branch returns a different type, so the choice has to be made at compile time; with a
    // plain `if` the other branches would not compile. A video is stored as bare URL text, not as
    // an object.
    if constexpr (K == ClipType::video) {
        return VideoClipData{asUrl(core::json::required(j, key), key), std::nullopt};
    } else if constexpr (K == ClipType::audio) {
        // The older form has no object under `key`, so the whole clip data is passed on. If
        // neither form reads, the error that surfaces is the one from the older form.
        auto audio = tryRead<AudioClipData>(j, key);
        return audio ? std::move(*audio) : readOlderAudio(j);
    } else if constexpr (K == ClipType::faceBlur) {
        // Older documents kept face blurs under "blurData".
        auto faces = tryRead<FaceBlurClipData>(j, key);
        return faces ? std::move(*faces) : readRequired<FaceBlurClipData>(j, "blurData");
    } else {
        return readRequired<PayloadOf<K>>(j, key);
    }
}

} // namespace

std::string_view rawValue(ClipType type) {
    // The tag is the text written to documents, while trackName below serves for display.
    return namesOf(type).tag;
}

std::optional<ClipType> clipTypeFromRaw(std::string_view text) {
    return core::enumFromRawValue(allClipTypes, text);
}

std::string_view displayName(ClipType type) {
    return namesOf(type).trackName;
}

std::string_view EditorClip::typeDisplayName() const {
    return displayName(clipData.type());
}

// Every clip made without a payload starts from the same empty one.
const std::shared_ptr<ClipData::Payload>& ClipData::emptyPayload() {
    // This static pointer is itself a holder, so a ClipData using the empty payload always sees a
    // count of at least two. ownPayload therefore copies it before a write, and the shared empty
    // one is never changed.
    static const std::shared_ptr<Payload> empty = std::make_shared<Payload>();
    return empty;
}

ClipData::ClipData() : payload_(emptyPayload()) {}

ClipData::ClipData(ClipData&& other) noexcept : payload_(std::move(other.payload_)) {
    // A moved-from object gets the empty payload, not a null pointer, because ownPayload
    // dereferences payload_ without a check.
    other.payload_ = emptyPayload();
}

ClipData& ClipData::operator=(ClipData&& other) noexcept {
    // Without this, moving an object onto itself would end with its payload replaced by the empty
    // one.
    if (this == &other) return *this;
    payload_ = std::move(other.payload_);
    other.payload_ = emptyPayload();
    return *this;
}

// Call this before each change. If two clips share a payload the count is 2: the first to write
// gets a copy, and the second, now alone, later writes in place. Don't keep the reference for
// long: once another holder takes the payload, writing through it would change both.
ClipData::Payload& ClipData::ownPayload() {
    if (payload_.use_count() != 1)
        payload_ = std::make_shared<Payload>(std::as_const(*payload_));
    else
        // The last other holder may have let go on another thread just now: what it read
        // of the payload comes before what is written here.
        std::atomic_thread_fence(std::memory_order_acquire);
    return *payload_;
}

ClipData ClipData::video(QUrl url, std::optional<std::vector<VideoThumbnail>> thumbnails) {
    return make<ClipType::video>(VideoClipData{std::move(url), std::move(thumbnails)});
}

void to_json(ojson& j, ClipType type) {
    j = std::string(rawValue(type));
}

void from_json(const ojson& j, ClipType& type) {
    auto parsed = clipTypeFromRaw(core::json::asString(j, "type"));
    if (!parsed) core::json::fail("type", "unknown clip kind");
    type = *parsed;
}

void to_json(ojson& j, const ClipData& d) {
    j = ojson::object();
    j["type"] = d.type();
    const std::string key(namesOf(d.type()).dataKey);
    std::visit(
        [&](const auto& payload) {
            using T = std::decay_t<decltype(payload)>;
            if constexpr (std::is_same_v<T, VideoClipData>)
                j[key] = urlText(payload.url); // thumbnails are never stored
            else
                j[key] = payload;
        },
        d.payload());
}

void from_json(const ojson& j, ClipData& d) {
    // Has to come first, as neither the payload's key nor its type is known without it.
    const auto type = readRequired<ClipType>(j, "type");
    const std::string_view key = namesOf(type).dataKey;
    // Turns the runtime kind into the template argument K. `d` is assigned only after the payload
    // has been read, so a failure leaves it unchanged.
    d = withKind(type, [&]<ClipType K>() { return ClipData::make<K>(readPayload<K>(j, key)); });
}

// Unset optional parts get no key at all, and from_json reads a missing key back as none.
void to_json(ojson& j, const EditorClip& c) {
    j = ojson::object();
    j["id"] = core::json::uuidText(c.id);
    j["name"] = c.name;
    j["startTime"] = c.startTime;
    j["duration"] = c.duration;
    j["sourceStartTime"] = c.sourceStartTime;
    j["sourceDuration"] = c.sourceDuration;
    j["playbackSpeed"] = c.playbackSpeed;
    j["applySpeedToCamera"] = c.applySpeedToCamera;
    j["color"] = hexString(c.color);
    if (c.outTransition) j["outTransition"] = *c.outTransition;
    if (c.inTransition) j["inTransition"] = *c.inTransition;
    if (c.audioFade) j["audioFade"] = *c.audioFade;
    j["effects"] = c.effects; // an empty list is written as []
    if (c.videoSettingsOverride) j["videoSettingsOverride"] = *c.videoSettingsOverride;
    j["clipData"] = c.clipData;
}

// Fills `c` directly, so a failure part-way leaves the earlier fields already changed; readValue
// passes a fresh clip that is dropped in that case.
void from_json(const ojson& j, EditorClip& c) {
    c.id = core::json::asUuid(core::json::required(j, "id"), "id");
    c.name = core::json::requiredString(j, "name");
    c.startTime = core::json::requiredDouble(j, "startTime");
    c.duration = core::json::requiredDouble(j, "duration");
    c.sourceStartTime = core::json::optionalDouble(j, "sourceStartTime", 0.0);
    const double sourceDuration = core::json::optionalDouble(j, "sourceDuration", 0.0);
    // Needs c.duration to be read already. A clip of 4 s without a stored source length, or with
    // 0, gets 4; a stored 10 stays 10.
    c.sourceDuration = sourceDuration > 0.0 ? sourceDuration : c.duration;
    c.playbackSpeed = core::json::optionalDouble(j, "playbackSpeed", 1.0);
    c.applySpeedToCamera = core::json::optionalBool(j, "applySpeedToCamera", false);
    c.outTransition = readOptional<VideoTransition>(j, "outTransition");
    c.inTransition = readOptional<VideoTransition>(j, "inTransition");
    c.audioFade = readOptional<AudioFadeEffect>(j, "audioFade");
    const ojson* effects = core::json::optional(j, "effects");
    c.effects = effects ? core::json::readArray<ClipEffect>(*effects, "effects") : std::vector<ClipEffect>{};
    c.videoSettingsOverride = readOptional<VideoClipSettings>(j, "videoSettingsOverride");
    c.clipData = readRequired<ClipData>(j, "clipData");
    c.color = payload::requiredColor(j, "color", Color::standardPurple());
}

} // namespace zavoro::timeline
