/*
 * Converts zoom data to and from JSON text and keeps it in a file. Decoding runs through nested
 * from_json calls that throw on the first bad member; decodeText catches at the boundary, so the
 * document functions hand back a message instead. Encoding builds the whole JSON tree first and
 * checks its numbers before any text is made. The file functions sit on top and tag a failure with
 * a kind; replacing segments is a read, a change in memory and a full write.
 */
#include "project/ZoomData.h"

#include "core/Files.h"
#include "core/JsonCoding.h"
#include "core/RawValue.h"

#include <QFileInfo>

#include <array>
#include <cmath>
#include <string>

namespace zavoro::project {

namespace {

using ojson = nlohmann::ordered_json;

using EventType = MagicZoomEvent::EventType;

constexpr std::array<core::RawCase<EventType>, 5> kEventTypes{{
    {EventType::mouseMove, "mouseMove"},
    {EventType::leftClick, "leftClick"},
    {EventType::rightClick, "rightClick"},
    {EventType::doubleClick, "doubleClick"},
    {EventType::scroll, "scroll"},
}};

// Decodes `value` into `out`, putting `where` in front of a failure's text, so the message
// names the element that failed ("cursorEvents[3]: type: unknown mouse event kind").
template <class T> void decodeAt(const ojson& value, T& out, const std::string& where) {
    try {
        // Unqualified, so the overload is found in T's own namespace, which lets the timeline
        // types be decoded here too.
        from_json(value, out);
    } catch (const core::json::DecodeError& e) {
        // Each level adds its own prefix on the way out: a bad centre in the second face sample
        // reads "faceEvents[1]: center: ...".
        throw core::json::DecodeError(where + ": " + e.what());
    }
}

template <class T> std::vector<T> arrayOf(const ojson& list, std::string_view key) {
    if (!list.is_array()) core::json::fail(key, "expected an array");
    std::vector<T> result;
    result.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i)
        decodeAt(list[i], result.emplace_back(), std::string(key) + "[" + std::to_string(i) + "]");
    return result;
}

// The location of the first number JSON cannot hold, if any ("cursorEvents[3].positionX").
std::optional<std::string> firstNonFinite(const ojson& j, const std::string& at) {
    // Only floating-point values can be NaN or infinite; integers, strings and booleans fall
    // through to none.
    if (j.is_number_float()) {
        if (!std::isfinite(j.get<double>())) return at.empty() ? std::string("document") : at;
        return std::nullopt;
    }
    if (j.is_array()) {
        for (std::size_t i = 0; i < j.size(); ++i)
            if (auto bad = firstNonFinite(j[i], at + "[" + std::to_string(i) + "]")) return bad;
    } else if (j.is_object()) {
        // The path grows on the way down: "segments", then "segments[0]", then the member after a
        // dot. The top level has no path yet, so its keys get no leading dot.
        for (const auto& [key, value] : j.items())
            if (auto bad = firstNonFinite(value, at.empty() ? key : at + "." + key)) return bad;
    }
    return std::nullopt;
}

// The text of `j` (pretty-printed with `indent` > 0, compact with -1), unless a number in it is
// not finite.
core::Expected<QByteArray, QString> encodeChecked(const ojson& j, int indent) {
    // The library's dump writes NaN and infinity as null, so without this check the value would be
    // lost with no error.
    if (auto bad = firstNonFinite(j, {}))
        return core::unexpected(QStringLiteral("%1: number is not finite").arg(QString::fromStdString(*bad)));
    return QByteArray::fromStdString(j.dump(indent));
}

// Parses and decodes, turning every failure into a message.
template <class T, class Decode>
core::Expected<T, QString> decodeText(const QByteArray& text, Decode decode) {
    try {
        const ojson j = core::json::parseDocument<ojson>(text);
        return decode(j);
    } catch (const core::json::DecodeError& e) {
        return core::unexpected(QString::fromStdString(e.what()));
    } catch (const nlohmann::json::exception& e) {
        // ordered_json throws the same exception classes as json, so this catch covers both.
        return core::unexpected(QStringLiteral("not valid JSON (%1)").arg(QString::fromStdString(e.what())));
    }
}

ZoomFileError fileError(ZoomFileError::Kind kind, QString message) {
    return {kind, std::move(message)};
}

} // namespace

std::string_view rawValue(MagicZoomEvent::EventType type) {
    return rawValueIn(kEventTypes, type);
}

std::optional<MagicZoomEvent::EventType> magicZoomEventTypeFromRaw(std::string_view text) {
    return caseFromRaw(kEventTypes, text);
}

// --- JSON forms ---------------------------------------------------------------------------

void to_json(ojson& j, MagicZoomEvent::EventType type) {
    j = std::string(rawValue(type));
}

void from_json(const ojson& j, MagicZoomEvent::EventType& type) {
    auto parsed = magicZoomEventTypeFromRaw(core::json::asString(j, "type"));
    if (!parsed) core::json::fail("type", "unknown mouse event kind");
    // Set only after a match, so a failed decode leaves the old value in place.
    type = *parsed;
}

void to_json(ojson& j, const MagicZoomEvent& e) {
    // ordered_json keeps insertion order, so the order of these assignments is the order of the
    // members in the file.
    j = ojson::object();
    j["id"] = core::json::uuidText(e.id);
    j["timestamp"] = e.timestamp;
    // Goes through the enum's own to_json above, so the text is stored; without that overload the
    // library would write the enum's number.
    j["type"] = e.type;
    j["positionX"] = e.positionX;
    j["positionY"] = e.positionY;
    j["boundsX"] = e.boundsX;
    j["boundsY"] = e.boundsY;
    j["boundsWidth"] = e.boundsWidth;
    j["boundsHeight"] = e.boundsHeight;
}

void from_json(const ojson& j, MagicZoomEvent& e) {
    e.id = core::json::asUuid(core::json::required(j, "id"), "id");
    e.timestamp = core::json::requiredDouble(j, "timestamp");
    from_json(core::json::required(j, "type"), e.type);
    e.positionX = core::json::requiredDouble(j, "positionX");
    e.positionY = core::json::requiredDouble(j, "positionY");
    e.boundsX = core::json::requiredDouble(j, "boundsX");
    e.boundsY = core::json::requiredDouble(j, "boundsY");
    e.boundsWidth = core::json::requiredDouble(j, "boundsWidth");
    e.boundsHeight = core::json::requiredDouble(j, "boundsHeight");
}

void to_json(ojson& j, const FaceTrackingEvent& e) {
    j = ojson::object();
    j["time"] = e.time;
    j["center"] = e.center;
    j["normalizedFaceRect"] = e.normalizedFaceRect;
}

void from_json(const ojson& j, FaceTrackingEvent& e) {
    e.time = core::json::requiredDouble(j, "time");
    decodeAt(core::json::required(j, "center"), e.center, "center");
    decodeAt(core::json::required(j, "normalizedFaceRect"), e.normalizedFaceRect, "normalizedFaceRect");
}

void to_json(ojson& j, const ZoomData& d) {
    j = ojson::object();
    j["cursorEvents"] = d.cursorEvents;
    // No list and an empty list stay distinct: none leaves the key out, an empty one is written as
    // [].
    if (d.zoomEvents) j["zoomEvents"] = *d.zoomEvents;
    j["faceEvents"] = d.faceEvents;
    j["segments"] = timeline::segmentsToJson(d.segments);
    j["didResolveCursorToSegments"] = d.didResolveCursorToSegments;
}

// Fills d member by member, so a throw leaves it partly changed; decodeZoomData decodes into a
// local and gives it out only when everything succeeded.
void from_json(const ojson& j, ZoomData& d) {
    d.cursorEvents = arrayOf<MagicZoomEvent>(core::json::required(j, "cursorEvents"), "cursorEvents");
    // Cleared first, since d may carry triggers from earlier use and the key may be absent.
    d.zoomEvents.reset();
    if (const ojson* triggers = core::json::optional(j, "zoomEvents"))
        d.zoomEvents = arrayOf<timeline::EditorZoomEvent>(*triggers, "zoomEvents");
    d.faceEvents = arrayOf<FaceTrackingEvent>(core::json::required(j, "faceEvents"), "faceEvents");
    d.segments = arrayOf<timeline::MagicZoomSegment>(core::json::required(j, "segments"), "segments");
    d.didResolveCursorToSegments = core::json::requiredBool(j, "didResolveCursorToSegments");
}

// --- documents ----------------------------------------------------------------------------

core::Expected<QByteArray, QString> encodeZoomData(const ZoomData& data) {
    ojson j;
    to_json(j, data);
    return encodeChecked(j, 2);
}

core::Expected<ZoomData, QString> decodeZoomData(const QByteArray& text) {
    return decodeText<ZoomData>(text, [](const ojson& j) {
        ZoomData data;
        from_json(j, data);
        return data;
    });
}

core::Expected<QByteArray, QString> encodeMagicZoomEvents(const std::vector<MagicZoomEvent>& events) {
    return encodeChecked(ojson(events), -1);
}

core::Expected<std::vector<MagicZoomEvent>, QString> decodeMagicZoomEvents(const QByteArray& text) {
    // "events" only names the place in error text, as in "events[0]: ..."; the document itself is
    // a bare array.
    return decodeText<std::vector<MagicZoomEvent>>(
        text, [](const ojson& j) { return arrayOf<MagicZoomEvent>(j, "events"); });
}

// --- the file -----------------------------------------------------------------------------

core::Expected<std::optional<ZoomData>, ZoomFileError> readZoomDataFile(const QString& path) {
    const QFileInfo info(path);
    // A dangling link fails exists() but still counts as something there, so it goes on to the
    // read instead of being taken for a missing file, which replaceZoomSegmentsInFile would answer
    // with a new document.
    if (!info.exists() && !info.isSymLink()) return std::optional<ZoomData>{};
    auto bytes = core::files::readAll(path);
    if (!bytes) return core::unexpected(fileError(ZoomFileError::Kind::unreadable, bytes.error()));
    auto data = decodeZoomData(*bytes);
    if (!data) return core::unexpected(fileError(ZoomFileError::Kind::unreadable, data.error()));
    return std::optional<ZoomData>{std::move(*data)};
}

core::Expected<void, ZoomFileError> writeZoomDataFile(const QString& path, const ZoomData& data) {
    // Encoding comes before the file is touched, so a number that is not finite leaves the old
    // file in place.
    auto bytes = encodeZoomData(data);
    if (!bytes) return core::unexpected(fileError(ZoomFileError::Kind::writeFailed, bytes.error()));
    auto written = core::files::writeAtomically(path, *bytes);
    if (!written) return core::unexpected(fileError(ZoomFileError::Kind::writeFailed, written.error()));
    return {};
}

core::Expected<void, ZoomFileError>
replaceZoomSegmentsInFile(const QString& path, const std::vector<timeline::MagicZoomSegment>& segments) {
    auto stored = readZoomDataFile(path);
    if (!stored) return core::unexpected(stored.error());
    // Only a missing file gets the empty document; a file that failed to read has already returned
    // above. Editor triggers in the file are carried over too, while keys that ZoomData has no
    // member for are not written back.
    ZoomData data = stored->value_or(ZoomData{});
    data.segments = segments;
    return writeZoomDataFile(path, data);
}

} // namespace zavoro::project
