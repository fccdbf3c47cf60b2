#pragma once
// The editing document of a project: typed tracks of clips, the timeline's length, the
// playhead and the view's zoom. A plain value; a copy shares the clips' payloads until either
// changes them (EditorClip.h).

#include "core/Expected.h"
#include "timeline/Color.h"
#include "timeline/EditorClip.h"

#include <QByteArray>
#include <QUuid>

#include <nlohmann/json.hpp>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zavoro::timeline {

// The kind of a track: the clip kinds, with the same names in the same order.
enum class TrackType { ZAVORO_CLIP_KINDS(ZAVORO_CLIP_KIND_CASE) };

#define ZAVORO_TRACK_TYPE(name, ...) TrackType::name,
inline constexpr std::array allTrackTypes{ZAVORO_CLIP_KINDS(ZAVORO_TRACK_TYPE)};
#undef ZAVORO_TRACK_TYPE

// The stored and shown name: "Video", "Vuzev Adaz", "Main Video Zoom", ...
std::string_view rawValue(TrackType type);
// Exactly one of the thirteen raw values (case and spaces count), else none.
std::optional<TrackType> trackTypeFromRaw(std::string_view text);
// The symbol name of the kind's icon, looked up in the interface's icon table.
std::string_view iconName(TrackType type);
// The kind's colour in the timeline views.
Color trackColor(TrackType type);
// The clip kind a track of this kind holds (the same name), and the track kind of a clip kind.
ClipType clipType(TrackType type);
TrackType trackType(ClipType type);

struct EditorTrack {
    QUuid id = QUuid::createUuid();
    TrackType type = TrackType::video;
    std::vector<EditorClip> clips;
    bool isLocked = false;
    bool isVisible = true;
    bool isMuted = false;

    bool operator==(const EditorTrack&) const = default;
};

// Why a timeline document could not be read or written.
struct TimelineCodingError {
    enum class Code {
        notJson,         // the bytes are not JSON text
        invalidDocument, // a key is missing or a value is wrong
        notFinite,       // a number to write is infinite or not a number
        notWritable,     // a text to write is not valid UTF-8, or a media URL is empty or invalid
    };
    Code code = Code::invalidDocument;
    std::string detail; // what failed, for the log

    std::string message() const;
};

struct EditorTimeline {
    std::vector<EditorTrack> tracks;
    double duration = 0.0;    // seconds
    double currentTime = 0.0; // playhead, seconds
    double zoom = 1.0;        // 100 points per second of timeline at zoom 1

    // The document from compact JSON bytes; any failure rejects it whole.
    static core::Expected<EditorTimeline, TimelineCodingError> decode(const QByteArray& data);
    // Compact UTF-8 JSON; fails whole when a number is not finite.
    core::Expected<QByteArray, TimelineCodingError> encode() const;

    bool operator==(const EditorTimeline&) const = default;
};

// The longest a timeline runs: no recording or edit places a clip's end past it.
inline constexpr double longestTimeline = 100.0 * 3600.0; // seconds

// Leaves out the clips no edit could have made, those whose length is not above 0 or whose
// start lies before 0 or whose end lies past longestTimeline, and brings the stated length
// and the playhead back to what the rest spans. Gives how many clips it left out.
int leaveOutImpossibleClips(EditorTimeline& doc);

// JSON forms: every key written and required. Readers throw core::json::DecodeError.
void to_json(nlohmann::ordered_json& j, TrackType type);
void from_json(const nlohmann::ordered_json& j, TrackType& type);
void to_json(nlohmann::ordered_json& j, const EditorTrack& track);
void from_json(const nlohmann::ordered_json& j, EditorTrack& track);
void to_json(nlohmann::ordered_json& j, const EditorTimeline& timeline);
void from_json(const nlohmann::ordered_json& j, EditorTimeline& timeline);

} // namespace zavoro::timeline
