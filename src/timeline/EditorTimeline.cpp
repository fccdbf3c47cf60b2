/*
 * Turns a timeline document into JSON bytes and back, and drops clips with impossible times.
 * Reading runs parse, then the from_json chain from timeline to track to clip; the first throw
 * becomes a TimelineCodingError, so callers of decode get a whole document or none. Writing builds
 * the full JSON tree first, checks it for numbers and the document for URLs that would not
 * survive, and only then makes text. Track names, icons and colours come from the clip kinds'
 * table, reached by converting the track type to the clip type of the same position.
 */
#include "timeline/EditorTimeline.h"

#include "core/JsonCoding.h"
#include "core/RawValue.h"

#include <algorithm>
#include <cmath>

namespace zavoro::timeline {

using ojson = nlohmann::ordered_json;

namespace {

// Channels are 0 to 255 and are scaled to 0 to 1; alpha is fixed at 1.
Color rgb(int r, int g, int b) {
    return {r / 255.0, g / 255.0, b / 255.0, 1.0};
}

// The first number in `j` that is infinite or not a number, as a path; empty when there is none.
bool findNonFinite(const ojson& j, std::string& path) {
    // Only floating-point values can be infinite or not a number; integers, text, booleans and
    // null fall through to the final false.
    if (j.is_number_float()) return !std::isfinite(j.get<double>());
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it)
            if (findNonFinite(it.value(), path)) {
                // The path is built from the inside out while the recursion unwinds: a bad
                // duration adds "/duration", then its callers put "/2", "/clips", "/0" and
                // "/tracks" in front, giving "/tracks/0/clips/2/duration". It is touched only on a
                // hit, so a search without one leaves it as it was.
                path.insert(0, "/" + it.key());
                return true;
            }
    } else if (j.is_array()) {
        for (std::size_t i = 0; i < j.size(); ++i)
            if (findNonFinite(j[i], path)) {
                path.insert(0, "/" + std::to_string(i));
                return true;
            }
    }
    return false;
}

// Whether the stored text of a media URL reads back as a URL (an empty URL, say, does not).
bool readsBack(const QUrl& url) {
    // Runs the real writer and reader of URL text instead of testing the URL by separate rules, so
    // the answer follows whatever the reader accepts.
    try {
        asUrl(ojson(urlText(url)), "url");
        return true;
    } catch (const core::json::DecodeError&) {
        return false;
    }
}

// The first clip whose media URL would be written as text that does not read back, as a path;
// false when there is none. Such a document could be saved but never opened again.
bool findUnreadableUrl(const EditorTimeline& t, std::string& path) {
    for (std::size_t i = 0; i < t.tracks.size(); ++i) {
        const auto& clips = t.tracks[i].clips;
        for (std::size_t c = 0; c < clips.size(); ++c) {
            // The const reference picks the const get(), which only looks; the non-const one would
            // first copy a payload shared with other documents.
            const ClipData& data = clips[c].clipData;
            const QUrl* url = nullptr;
            if (const auto* video = data.get<VideoClipData>())
                url = &video->url;
            else if (const auto* audio = data.get<AudioClipData>())
                url = &audio->url;
            // Clips of kinds other than video and audio leave url null and are passed over.
            if (url && !readsBack(*url)) {
                path = "/tracks/" + std::to_string(i) + "/clips/" + std::to_string(c) + "/clipData";
                return true;
            }
        }
    }
    return false;
}

} // namespace

std::string_view rawValue(TrackType type) {
    return namesOf(clipType(type)).trackName;
}

std::optional<TrackType> trackTypeFromRaw(std::string_view text) {
    return core::enumFromRawValue(allTrackTypes, text);
}

std::string_view iconName(TrackType type) {
    return namesOf(clipType(type)).symbol;
}

Color trackColor(TrackType type) {
    // The table packs a colour as 0xRRGGBB: 0xFF8000 gives 255, 128 and 0, so red 1.0, green about
    // 0.5 and blue 0.
    const std::uint32_t c = namesOf(clipType(type)).color;
    return rgb(int(c >> 16 & 0xFF), int(c >> 8 & 0xFF), int(c & 0xFF));
}

ClipType clipType(TrackType type) {
    // Converts by position, which holds because both enums are generated from ZAVORO_CLIP_KINDS. A
    // value outside the list becomes the first kind instead of indexing past the array.
    const auto i = static_cast<std::size_t>(type);
    return allClipTypes[i < allClipTypes.size() ? i : 0];
}

TrackType trackType(ClipType type) {
    const auto i = static_cast<std::size_t>(type);
    return allTrackTypes[i < allTrackTypes.size() ? i : 0];
}

// Only two of the codes put the detail into the text; for the other two it stays in the field for
// the log. The return after the switch serves a code value outside the enum.
std::string TimelineCodingError::message() const {
    switch (code) {
    case Code::notJson:
        return "The timeline is not readable JSON text.";
    case Code::invalidDocument:
        return "The timeline document is damaged: " + detail;
    case Code::notFinite:
        return "The timeline holds a number that cannot be saved: " + detail;
    case Code::notWritable:
        return "The timeline holds text that cannot be saved.";
    }
    return "The timeline could not be read or written.";
}

void to_json(ojson& j, TrackType type) {
    j = std::string(rawValue(type));
}

void from_json(const ojson& j, TrackType& type) {
    auto parsed = trackTypeFromRaw(core::json::asString(j, "type"));
    if (!parsed) core::json::fail("type", "unknown track kind");
    type = *parsed;
}

void to_json(ojson& j, const EditorTrack& t) {
    // An ordered_json keeps keys in the order they are first assigned, so the order of these lines
    // is the order in the saved text.
    j = ojson::object();
    j["id"] = core::json::uuidText(t.id);
    j["type"] = t.type;
    j["clips"] = t.clips;
    j["isLocked"] = t.isLocked;
    j["isVisible"] = t.isVisible;
    j["isMuted"] = t.isMuted;
}

void from_json(const ojson& j, EditorTrack& t) {
    // Fills the track field by field, so a throw part way leaves it half read; decode drops the
    // whole timeline in that case.
    t.id = core::json::asUuid(core::json::required(j, "id"), "id");
    from_json(core::json::required(j, "type"), t.type);
    t.clips = core::json::readArray<EditorClip>(core::json::required(j, "clips"), "clips");
    t.isLocked = core::json::requiredBool(j, "isLocked");
    t.isVisible = core::json::requiredBool(j, "isVisible");
    t.isMuted = core::json::requiredBool(j, "isMuted");
}

void to_json(ojson& j, const EditorTimeline& t) {
    j = ojson::object();
    j["tracks"] = t.tracks;
    j["duration"] = t.duration;
    j["currentTime"] = t.currentTime;
    j["zoom"] = t.zoom;
}

void from_json(const ojson& j, EditorTimeline& t) {
    t.tracks = core::json::readArray<EditorTrack>(core::json::required(j, "tracks"), "tracks");
    t.duration = core::json::requiredDouble(j, "duration");
    t.currentTime = core::json::requiredDouble(j, "currentTime");
    t.zoom = core::json::requiredDouble(j, "zoom");
}

core::Expected<EditorTimeline, TimelineCodingError> EditorTimeline::decode(const QByteArray& data) {
    using Code = TimelineCodingError::Code;
    // Parsing has a try block of its own so that bytes that are not JSON give notJson, while
    // well-formed JSON with wrong content gives invalidDocument.
    ojson document;
    try {
        document = core::json::parseDocument<ojson>(data);
    } catch (const nlohmann::json::exception& e) {
        return core::unexpected(TimelineCodingError{Code::notJson, e.what()});
    }
    try {
        EditorTimeline timeline;
        from_json(document, timeline);
        return timeline;
    } catch (const std::exception& e) {
        // core::json::DecodeError from our readers, or anything a payload reader lets through.
        return core::unexpected(TimelineCodingError{Code::invalidDocument, e.what()});
    }
}

core::Expected<QByteArray, TimelineCodingError> EditorTimeline::encode() const {
    using Code = TimelineCodingError::Code;
    try {
        ojson document;
        to_json(document, *this);
        std::string path;
        // Must come before dump, which writes an infinite number or NaN as null without an error;
        // the saved file would then hold null where the reader requires a number.
        if (findNonFinite(document, path))
            return core::unexpected(TimelineCodingError{Code::notFinite, path});
        if (findUnreadableUrl(*this, path))
            return core::unexpected(TimelineCodingError{Code::notWritable, path});
        // Compact output with non-ASCII text left as UTF-8. The strict handler makes dump throw on
        // invalid UTF-8, which the catch below turns into notWritable.
        const std::string text = document.dump(-1, ' ', false, nlohmann::json::error_handler_t::strict);
        return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
    } catch (const nlohmann::json::exception& e) {
        return core::unexpected(TimelineCodingError{Code::notWritable, e.what()});
    }
}

int leaveOutImpossibleClips(EditorTimeline& doc) {
    const auto impossible = [](const EditorClip& c) {
        // Written so that a value that is not a number counts as impossible too.
        return !(c.duration > 0.0 && c.startTime >= 0.0 && c.startTime + c.duration <= longestTimeline);
    };
    int left = 0;
    double end = 0.0;
    for (EditorTrack& track : doc.tracks) {
        // Clips are removed before their track's ends are measured, so a dropped clip cannot
        // stretch the length.
        left += int(std::erase_if(track.clips, impossible));
        for (const EditorClip& c : track.clips)
            end = std::max(end, c.startTime + c.duration);
    }
    // A stated length within 0 to longestTimeline is kept even when the clips end elsewhere; only
    // one outside it, or NaN, is replaced by the last clip end, or 0 without clips. With clips
    // ending at 12 and 30, a length of -5 becomes 30.
    if (!(doc.duration >= 0.0 && doc.duration <= longestTimeline)) doc.duration = end;
    if (!(doc.currentTime >= 0.0)) doc.currentTime = 0.0;
    // Needs the length settled above: a playhead at 50 in a timeline of 30 moves to 30.
    doc.currentTime = std::min(doc.currentTime, doc.duration);
    return left;
}

} // namespace zavoro::timeline
