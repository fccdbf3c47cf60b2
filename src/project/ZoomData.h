#pragma once
// zooms.json: the recorded mouse events of a recording, face-position samples and the Vuzev
// Adaz segments built from them.
//
// Every key is always written and required on reading, except `zoomEvents`, which the editor
// adds and older files lack; reading is all or nothing (a missing key, a wrong JSON type or an
// unknown event kind rejects the whole document). Keys the document does not define are ignored. The file is
// pretty-printed, members in the order below, and always replaced whole through a temporary file.

#include "core/Expected.h"
#include "timeline/Geometry.h"
#include "timeline/MagicZoomClipData.h"
#include "timeline/MagicZoomSegment.h"

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <nlohmann/json.hpp>

#include <optional>
#include <string_view>
#include <vector>

namespace zavoro::project {

// One recorded mouse event.
struct MagicZoomEvent {
    enum class EventType { mouseMove, leftClick, rightClick, doubleClick, scroll };

    QUuid id = QUuid::createUuid();
    double timestamp = 0.0; // seconds from the start of mouse tracking
    EventType type = EventType::mouseMove;
    double positionX = 0.0; // pointer, global screen points
    double positionY = 0.0;
    double boundsX = 0.0; // frame of the recorded display when tracking started
    double boundsY = 0.0;
    double boundsWidth = 0.0;
    double boundsHeight = 0.0;

    bool operator==(const MagicZoomEvent&) const = default;
};

// "mouseMove", "leftClick", "rightClick", "doubleClick", "scroll".
std::string_view rawValue(MagicZoomEvent::EventType type);
// Exactly one of the five raw values (case-sensitive, nothing trimmed), else none.
std::optional<MagicZoomEvent::EventType> magicZoomEventTypeFromRaw(std::string_view text);

// One face-position sample.
struct FaceTrackingEvent {
    double time = 0.0; // seconds
    timeline::Point center;
    timeline::Rect normalizedFaceRect; // normalised to the frame

    bool operator==(const FaceTrackingEvent&) const = default;
};

struct ZoomData {
    std::vector<MagicZoomEvent> cursorEvents; // as recorded; the editor never rewrites them
    // The editor's zoom triggers (kind, target, scale, duration), stored beside the recorded
    // events; none in files written before the editor stored them.
    std::optional<std::vector<timeline::EditorZoomEvent>> zoomEvents;
    std::vector<FaceTrackingEvent> faceEvents;
    std::vector<timeline::MagicZoomSegment> segments;
    // Whether `segments` is final even when empty; when false and `segments` is empty, a
    // reader builds the segments from `cursorEvents`.
    bool didResolveCursorToSegments = false;

    bool operator==(const ZoomData&) const = default;
};

// The name of the document inside a project folder.
inline constexpr const char* zoomsDocumentName = "zooms.json";

// JSON forms; readers throw core::json::DecodeError.
void to_json(nlohmann::ordered_json& j, MagicZoomEvent::EventType type);
void from_json(const nlohmann::ordered_json& j, MagicZoomEvent::EventType& type);
void to_json(nlohmann::ordered_json& j, const MagicZoomEvent& event);
void from_json(const nlohmann::ordered_json& j, MagicZoomEvent& event);
void to_json(nlohmann::ordered_json& j, const FaceTrackingEvent& event);
void from_json(const nlohmann::ordered_json& j, FaceTrackingEvent& event);
void to_json(nlohmann::ordered_json& j, const ZoomData& data);
void from_json(const nlohmann::ordered_json& j, ZoomData& data);

// The document text, pretty-printed. Fails, naming the member, when a number is not finite.
core::Expected<QByteArray, QString> encodeZoomData(const ZoomData& data);
// The document from its text; the error says what was wrong.
core::Expected<ZoomData, QString> decodeZoomData(const QByteArray& text);

// A project's older event data: a JSON array of events in the same layout.
core::Expected<QByteArray, QString> encodeMagicZoomEvents(const std::vector<MagicZoomEvent>& events);
core::Expected<std::vector<MagicZoomEvent>, QString> decodeMagicZoomEvents(const QByteArray& text);

// --- the file ---------------------------------------------------------------------------

struct ZoomFileError {
    enum class Kind {
        unreadable,  // the file exists but could not be read or is not valid zoom data
        writeFailed, // encoding or writing the new document failed
    };
    Kind kind = Kind::unreadable;
    QString message; // what failed, without the file's location
};

// Reads zooms.json at `path`: none when no file is there, an error when a file is there but
// cannot be read or decoded.
core::Expected<std::optional<ZoomData>, ZoomFileError> readZoomDataFile(const QString& path);

// Replaces the file whole (through a temporary file beside it). On failure the old file is
// left as it was.
core::Expected<void, ZoomFileError> writeZoomDataFile(const QString& path, const ZoomData& data);

// Stores `segments` in the file at `path`, keeping its cursor events, face events and flag.
// With no file there, writes a new document (empty lists, flag false). A file that exists but
// cannot be read is never overwritten: it is left untouched and `unreadable` is returned, so
// the recorded mouse events in it are not lost.
core::Expected<void, ZoomFileError>
replaceZoomSegmentsInFile(const QString& path, const std::vector<timeline::MagicZoomSegment>& segments);

} // namespace zavoro::project
