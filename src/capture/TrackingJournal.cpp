/*
 * Buffers JSON records as lines in memory and moves them to the file in batches, then reads such
 * files back into typed events. Appending touches no disk; write() or close() does. Reading works
 * line by line, so one that cannot be parsed or converted costs only itself. The builders at the
 * end and readCursorJournal() share the same keys and must change together.
 */
#include "capture/TrackingJournal.h"

#include "core/JsonCoding.h"

namespace zavoro::capture {

using Json = nlohmann::ordered_json;

bool TrackingJournal::open(const QString& path) {
    // Lines still pending for an earlier file are written there before the name changes.
    close();
    pending_.clear();
    file_.setFileName(path);
    return file_.open(QIODevice::WriteOnly | QIODevice::Truncate);
}

void TrackingJournal::close() {
    if (!file_.isOpen()) return;
    // Has to come before the file is closed, because write() does nothing once it is.
    write();
    file_.close();
}

void TrackingJournal::append(const Json& record) {
    if (!file_.isOpen()) return;
    // dump() without an indent stays on one line and escapes line breaks inside strings, so the
    // newline added below separates records reliably.
    pending_ += QByteArray::fromStdString(record.dump());
    pending_ += '\n';
}

void TrackingJournal::write() {
    if (!file_.isOpen() || pending_.isEmpty()) return;
    file_.write(pending_);
    // Hands Qt's own buffer to the system, so these lines outlive a crash of the process.
    file_.flush();
    pending_.clear();
}

void TrackingJournal::clear() {
    pending_.clear();
    if (!file_.isOpen()) return;
    file_.resize(0);
    // The next write must begin at byte 0 of the emptied file.
    file_.seek(0);
}

std::vector<Json> readJournal(const QString& path) {
    std::vector<Json> records;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return records;
    const QByteArray text = file.readAll();
    for (const QByteArray& line : text.split('\n')) {
        if (line.trimmed().isEmpty()) continue;
        // With false a bad line gives a discarded value instead of an exception, and the loop goes
        // on.
        Json j = core::json::parseDocument<Json>(line, false);
        if (!j.is_discarded()) records.push_back(std::move(j));
    }
    return records;
}

std::vector<project::MagicZoomEvent> readMouseJournal(const QString& path) {
    std::vector<project::MagicZoomEvent> events;
    for (const Json& j : readJournal(path)) {
        try {
            events.push_back(j.get<project::MagicZoomEvent>());
        } catch (const std::exception&) {
            // a line that is not an event (never written whole) is left out
        }
    }
    return events;
}

std::optional<CursorJournal> readCursorJournal(const QString& path) {
    std::optional<CursorJournal> out;
    for (const Json& j : readJournal(path)) {
        if (!j.is_object()) continue;
        try {
            if (const Json* b = core::json::optional(j, "bounds")) {
                // Each bounds line starts afresh: move A, bounds, move B, click C gives one move
                // and one click, and a later bounds line would drop those as well.
                out = CursorJournal{};
                out->bounds = QRectF(core::json::required(*b, "x").get<double>(),
                                     core::json::required(*b, "y").get<double>(),
                                     core::json::required(*b, "width").get<double>(),
                                     core::json::required(*b, "height").get<double>());
            } else if (!out) {
                continue;
            } else if (const Json* m = core::json::optional(j, "move")) {
                out->recording.moves.push_back(m->get<timeline::CursorRecordingMove>());
            } else if (const Json* c = core::json::optional(j, "click")) {
                out->recording.clicks.push_back(c->get<timeline::CursorRecordingClick>());
            } else if (const Json* s = core::json::optional(j, "scroll")) {
                out->recording.scrolls.push_back(s->get<timeline::CursorRecordingScroll>());
            }
        } catch (const std::exception&) {
            // a line that does not read is left out
        }
    }
    return out;
}

namespace tracking_journal {

Json bounds(const QRectF& rect) {
    return Json{{"bounds",
                 Json{{"x", rect.x()}, {"y", rect.y()}, {"width", rect.width()}, {"height", rect.height()}}}};
}
Json move(const timeline::CursorRecordingMove& move) {
    return Json{{"move", move}};
}
Json click(const timeline::CursorRecordingClick& click) {
    return Json{{"click", click}};
}
Json scroll(const timeline::CursorRecordingScroll& scroll) {
    return Json{{"scroll", scroll}};
}

} // namespace tracking_journal

} // namespace zavoro::capture
