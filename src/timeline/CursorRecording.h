#pragma once
// The cursor track of a screen recording ("cursor.json" in the project folder) and the
// time-sorted cursor samples the compositors redraw the cursor from.
//
// Positions are fractions 0…1 of the recorded area, y growing downward; times in the file
// are milliseconds from the start of the recording.

#include "core/Expected.h"
#include "timeline/Geometry.h"

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zavoro::timeline {

inline constexpr const char* cursorRecordingFileName = "cursor.json";

// `cursor_id` names the shape shown: "0" arrow (and anything unnamed), "1" pointing hand,
// "2" I-beam, "3" crosshair, "4" open or closed hand, "5" left/right resize, "6" up/down
// resize. `active_modifiers` holds, in this order and only when held: "command",
// "option", "control", "shift".
struct CursorRecordingMove {
    std::string cursor_id;
    double time_ms = 0;
    double x = 0;
    double y = 0;
    std::vector<std::string> active_modifiers;
    bool operator==(const CursorRecordingMove&) const = default;
};

struct CursorRecordingClick {
    std::string cursor_id;
    std::int64_t cursor_num = 1; // 1 left button, 2 right
    double time_ms = 0;
    bool down = true; // a press; false for a release
    std::vector<std::string> active_modifiers;
    std::optional<double> x;
    std::optional<double> y;
    bool operator==(const CursorRecordingClick&) const = default;
};

struct CursorRecordingScroll {
    double time_ms = 0;
    double x = 0;
    double y = 0;
    double delta_x = 0;
    double delta_y = 0;
    bool operator==(const CursorRecordingScroll&) const = default;
};

struct CursorRecording {
    std::vector<CursorRecordingMove> moves;
    std::vector<CursorRecordingClick> clicks;
    std::vector<CursorRecordingScroll> scrolls;
    bool operator==(const CursorRecording&) const = default;
};

// Every key is required except `x` and `y` of a click, which are written only when present.
void to_json(nlohmann::ordered_json& j, const CursorRecordingMove& move);
void from_json(const nlohmann::ordered_json& j, CursorRecordingMove& move);
void to_json(nlohmann::ordered_json& j, const CursorRecordingClick& click);
void from_json(const nlohmann::ordered_json& j, CursorRecordingClick& click);
void to_json(nlohmann::ordered_json& j, const CursorRecordingScroll& scroll);
void from_json(const nlohmann::ordered_json& j, CursorRecordingScroll& scroll);
void to_json(nlohmann::ordered_json& j, const CursorRecording& recording);
void from_json(const nlohmann::ordered_json& j, CursorRecording& recording);

// The text of a "cursor.json" document; the error says what did not read.
core::Expected<CursorRecording, QString> decodeCursorRecording(const QByteArray& data);
QByteArray encodeCursorRecording(const CursorRecording& recording);

core::Expected<CursorRecording, QString> readCursorRecording(const QString& path);
// Replaces the file whole, so a crash never leaves half a document.
core::Expected<void, QString> writeCursorRecording(const CursorRecording& recording, const QString& path);

// One cursor sample in memory (never stored).
struct CursorEvent {
    enum class EventType { move, click, scroll, drag };

    double timestamp = 0; // seconds from the start of the recording
    Point position;
    EventType eventType = EventType::move;

    // The moves and the presses of a recording as samples sorted by time (equal times keep
    // their order, moves before clicks). A press without a stored position takes the
    // position of the moves at its time; a press close to the last kept press in time and
    // place is dropped; releases and scrolls make no samples. Never fails.
    static std::vector<CursorEvent> eventsFromRecording(const CursorRecording& recording);

    bool operator==(const CursorEvent&) const = default;
};

} // namespace zavoro::timeline
