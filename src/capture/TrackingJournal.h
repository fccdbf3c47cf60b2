#pragma once
// What a pointer tracker has recorded, kept on disk as it comes: an append-only file in the
// recording's folder with one JSON document per line, written out every half second (as the
// video's fragments are) and at the stop. A recording cut off by a crash or a kill thus keeps
// its clicks, and the next start turns the journals into "zooms.json" and "cursor.json". A
// torn last line (a kill while writing) is skipped when read.
//
// The mouse tracker's lines are its MagicZoomEvent documents; the cursor tracker's are
// {"bounds": {x, y, width, height}} (the tracked rectangle, first) and {"move": …},
// {"click": …} or {"scroll": …} with the cursor-track records.

#include "project/ZoomData.h"
#include "timeline/CursorRecording.h"

#include <QByteArray>
#include <QFile>
#include <QRectF>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

namespace zavoro::capture {

inline constexpr const char* mouseJournalName = "zooms-journal.jsonl";
inline constexpr const char* cursorJournalName = "cursor-journal.jsonl";

class TrackingJournal {
public:
    // Creates or empties the file; false (and no journal) when it cannot be written.
    bool open(const QString& path);
    // Writes what is pending and closes the file.
    void close();
    bool isOpen() const { return file_.isOpen(); }

    // Kept in memory until the next write.
    void append(const nlohmann::ordered_json& record);
    // Writes the pending lines to the file.
    void write();
    // Drops every line, written or pending: what is appended next replaces them.
    void clear();

private:
    QFile file_;
    QByteArray pending_;
};

// Every complete line of a journal; an empty list when there is no such file.
std::vector<nlohmann::ordered_json> readJournal(const QString& path);

// The mouse tracker's events in a journal.
std::vector<project::MagicZoomEvent> readMouseJournal(const QString& path);

struct CursorJournal {
    QRectF bounds; // the tracked rectangle in global screen points
    timeline::CursorRecording recording;
};
// The cursor tracker's records in a journal; none when it holds no rectangle.
std::optional<CursorJournal> readCursorJournal(const QString& path);

namespace tracking_journal {
nlohmann::ordered_json bounds(const QRectF& rect);
nlohmann::ordered_json move(const timeline::CursorRecordingMove& move);
nlohmann::ordered_json click(const timeline::CursorRecordingClick& click);
nlohmann::ordered_json scroll(const timeline::CursorRecordingScroll& scroll);
} // namespace tracking_journal

} // namespace zavoro::capture
