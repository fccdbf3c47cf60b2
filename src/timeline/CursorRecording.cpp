/*
 * Turns a cursor recording into JSON text and back, and flattens it into the time-sorted samples
 * used for drawing. Reading goes from file bytes through the parser to the from_json overloads,
 * which throw on a bad field; decodeCursorRecording catches that and hands back an error text
 * instead. Writing runs the other way and ends in an atomic file replacement. The samples are
 * built from a recording in memory and need no file.
 */
#include "timeline/CursorRecording.h"

#include "core/Files.h"
#include "core/JsonCoding.h"

#include <algorithm>
#include <cmath>

namespace zavoro::timeline {

namespace {

using ojson = nlohmann::ordered_json;

// Two presses closer than this in time and place count as one click.
constexpr double kClickMergeSeconds = 0.15;
// Measured in fractions of the recorded area, not pixels: on a picture 2000 pixels wide it is 5
// pixels sideways.
constexpr double kClickMergeDistance = 0.0025;
// Moves closer together than this (milliseconds) are not interpolated between.
constexpr double kMinMoveGapMs = 0.0001;

// Orders times with NaN after every number, so sorting never meets an inconsistent order.
bool earlier(double a, double b) {
    // Two NaN times compare as equal: earlier(5, NaN) is true, earlier(NaN, 5) and earlier(NaN,
    // NaN) are false. A plain a < b would make NaN equal to every number, which std::stable_sort
    // does not allow.
    return !std::isnan(a) && (std::isnan(b) || a < b);
}

// Shared by moves and clicks. The key must be there, but the strings themselves are kept as they
// are, whether or not they are known modifier names.
std::vector<std::string> modifiers(const ojson& j) {
    const ojson& list = core::json::required(j, "active_modifiers");
    // Iterating a plain JSON value visits it once, so without this check a bare "shift" would pass
    // as a list of one.
    if (!list.is_array()) core::json::fail("active_modifiers", "expected an array");
    std::vector<std::string> out;
    out.reserve(list.size());
    for (const ojson& m : list)
        out.push_back(core::json::asString(m, "active_modifiers"));
    return out;
}

template <class T> std::vector<T> list(const ojson& j, const char* key) {
    return core::json::readArray<T>(core::json::required(j, key), key);
}

// The position of the moves at `ms`, the moves sorted by time.
Point positionAt(const std::vector<const CursorRecordingMove*>& moves, double ms) {
    // The caller must pass at least one move, as front() and back() have no meaning on an empty
    // list.
    const CursorRecordingMove& first = *moves.front();
    const CursorRecordingMove& last = *moves.back();
    // Before the first move and after the last one the cursor rests at that end; nothing is
    // extrapolated.
    if (ms <= first.time_ms) return {first.x, first.y};
    if (ms >= last.time_ms) return {last.x, last.y};
    for (std::size_t i = 0; i + 1 < moves.size(); ++i) {
        const CursorRecordingMove& a = *moves[i];
        const CursorRecordingMove& b = *moves[i + 1];
        // Stops at the first pair whose later move is at or after `ms`. The negated test also
        // skips a move with a NaN time, which the sort has put at the end.
        if (!(b.time_ms >= ms)) continue;
        const double gap = b.time_ms - a.time_ms;
        // Here a lies before `ms` and b at or after it, so the gap is above zero, but it can be
        // too small to divide by sensibly; the later move then wins.
        if (gap <= kMinMoveGapMs) return {b.x, b.y};
        // With a at 1000 ms and x 0.2, b at 1020 ms and x 0.4, and `ms` 1005, f is 0.25 and x
        // comes out as 0.25.
        const double f = (ms - a.time_ms) / gap;
        return {a.x + f * (b.x - a.x), a.y + f * (b.y - a.y)};
    }
    return {last.x, last.y}; // only reached with a NaN time
}

} // namespace

void to_json(ojson& j, const CursorRecordingMove& m) {
    j = ojson::object();
    j["cursor_id"] = m.cursor_id;
    // JSON has no NaN or infinity and the library would write null, which is no number to read
    // back; 0 is written instead.
    j["time_ms"] = core::json::finiteOr(m.time_ms, 0.0);
    j["x"] = core::json::finiteOr(m.x, 0.0);
    j["y"] = core::json::finiteOr(m.y, 0.0);
    j["active_modifiers"] = m.active_modifiers;
}

void from_json(const ojson& j, CursorRecordingMove& m) {
    // Filled as a local and moved out at the end, so a field that throws leaves the caller's move
    // unchanged. The other readers here do the same.
    CursorRecordingMove r;
    r.cursor_id = core::json::requiredString(j, "cursor_id");
    r.time_ms = core::json::requiredDouble(j, "time_ms");
    r.x = core::json::requiredDouble(j, "x");
    r.y = core::json::requiredDouble(j, "y");
    r.active_modifiers = modifiers(j);
    m = std::move(r);
}

void to_json(ojson& j, const CursorRecordingClick& c) {
    j = ojson::object();
    j["cursor_id"] = c.cursor_id;
    j["cursor_num"] = c.cursor_num;
    j["time_ms"] = core::json::finiteOr(c.time_ms, 0.0);
    j["down"] = c.down;
    j["active_modifiers"] = c.active_modifiers;
    // A position that is not a number is left out, as if it had not been recorded.
    if (c.x && std::isfinite(*c.x)) j["x"] = *c.x;
    if (c.y && std::isfinite(*c.y)) j["y"] = *c.y;
}

void from_json(const ojson& j, CursorRecordingClick& c) {
    CursorRecordingClick r;
    r.cursor_id = core::json::requiredString(j, "cursor_id");
    r.cursor_num = core::json::asInt64(core::json::required(j, "cursor_num"), "cursor_num");
    r.time_ms = core::json::requiredDouble(j, "time_ms");
    r.down = core::json::requiredBool(j, "down");
    r.active_modifiers = modifiers(j);
    // Each coordinate is read on its own, but eventsFromRecording uses a stored position only when
    // both are present.
    if (const ojson* x = core::json::optional(j, "x")) r.x = core::json::asDouble(*x, "x");
    if (const ojson* y = core::json::optional(j, "y")) r.y = core::json::asDouble(*y, "y");
    c = std::move(r);
}

void to_json(ojson& j, const CursorRecordingScroll& s) {
    j = ojson::object();
    j["time_ms"] = core::json::finiteOr(s.time_ms, 0.0);
    j["x"] = core::json::finiteOr(s.x, 0.0);
    j["y"] = core::json::finiteOr(s.y, 0.0);
    j["delta_x"] = core::json::finiteOr(s.delta_x, 0.0);
    j["delta_y"] = core::json::finiteOr(s.delta_y, 0.0);
}

void from_json(const ojson& j, CursorRecordingScroll& s) {
    CursorRecordingScroll r;
    r.time_ms = core::json::requiredDouble(j, "time_ms");
    r.x = core::json::requiredDouble(j, "x");
    r.y = core::json::requiredDouble(j, "y");
    r.delta_x = core::json::requiredDouble(j, "delta_x");
    r.delta_y = core::json::requiredDouble(j, "delta_y");
    s = r;
}

void to_json(ojson& j, const CursorRecording& r) {
    j = ojson::object();
    j["moves"] = r.moves;
    j["clicks"] = r.clicks;
    j["scrolls"] = r.scrolls;
}

void from_json(const ojson& j, CursorRecording& r) {
    if (!j.is_object()) core::json::fail("cursor recording", "expected an object");
    CursorRecording out;
    // All three lists must be present: a recording without any scrolling still needs its "scrolls"
    // key.
    out.moves = list<CursorRecordingMove>(j, "moves");
    out.clicks = list<CursorRecordingClick>(j, "clicks");
    out.scrolls = list<CursorRecordingScroll>(j, "scrolls");
    r = std::move(out);
}

// Bad input fails in one of two ways: text that is not JSON comes back as a discarded document,
// while JSON of the wrong shape throws DecodeError from from_json. Both end as an error value.
core::Expected<CursorRecording, QString> decodeCursorRecording(const QByteArray& data) {
    const ojson document = core::json::parseDocument<ojson>(data, false);
    if (document.is_discarded()) return core::unexpected(QStringLiteral("The cursor recording is not JSON"));
    try {
        CursorRecording recording;
        from_json(document, recording);
        return recording;
    } catch (const core::json::DecodeError& e) {
        return core::unexpected(
            QStringLiteral("The cursor recording does not read: %1").arg(QString::fromUtf8(e.what())));
    }
}

QByteArray encodeCursorRecording(const CursorRecording& recording) {
    ojson document;
    to_json(document, recording);
    // Compact text on one line. dump() throws on strings that are not valid UTF-8, so cursor ids
    // and modifiers must be UTF-8.
    return QByteArray::fromStdString(document.dump());
}

core::Expected<CursorRecording, QString> readCursorRecording(const QString& path) {
    auto data = core::files::readAll(path);
    if (!data) return core::unexpected(data.error());
    return decodeCursorRecording(*data);
}

core::Expected<void, QString> writeCursorRecording(const CursorRecording& recording, const QString& path) {
    return core::files::writeAtomically(path, encodeCursorRecording(recording));
}

std::vector<CursorEvent> CursorEvent::eventsFromRecording(const CursorRecording& recording) {
    std::vector<CursorEvent> events;
    // An upper bound, since releases and merged presses add nothing.
    events.reserve(recording.moves.size() + recording.clicks.size());
    for (const CursorRecordingMove& m : recording.moves)
        events.push_back({m.time_ms / 1000.0, {m.x, m.y}, EventType::move});

    // Points into recording.moves, which stays unchanged during the call. A recording whose
    // presses all carry positions never pays for the sort.
    std::vector<const CursorRecordingMove*> sortedMoves; // made on the first click that needs it
    // Presses are compared with the last one kept, not the last one seen. With presses at 0, 0.1
    // and 0.2 s on one spot, the second is dropped and the third is kept, being 0.2 s after the
    // first.
    std::optional<CursorEvent> lastKept;
    for (const CursorRecordingClick& c : recording.clicks) {
        if (!c.down) continue;
        const double t = c.time_ms / 1000.0;
        Point position;
        if (c.x && c.y) {
            position = {*c.x, *c.y};
        } else {
            // Without moves there is nothing to place the press by, so it is left out; this also
            // keeps positionAt from getting an empty list.
            if (recording.moves.empty()) continue;
            if (sortedMoves.empty()) {
                for (const CursorRecordingMove& m : recording.moves)
                    sortedMoves.push_back(&m);
                std::stable_sort(sortedMoves.begin(), sortedMoves.end(), [](const auto* a, const auto* b) {
                    return earlier(a->time_ms, b->time_ms);
                });
            }
            position = positionAt(sortedMoves, c.time_ms);
        }
        if (lastKept) {
            const double distance =
                std::hypot(position.x - lastKept->position.x, position.y - lastKept->position.y);
            // Both limits must be undercut, so a quick press elsewhere stays. A NaN in time or
            // place makes the test false and the press is kept.
            if (t - lastKept->timestamp < kClickMergeSeconds && distance < kClickMergeDistance) continue;
        }
        lastKept = CursorEvent{t, position, EventType::click};
        events.push_back(*lastKept);
    }

    // Moves were pushed before clicks, and the stable sort keeps that order at equal times; a
    // plain std::sort could put a click ahead of the move that leads to it.
    std::stable_sort(events.begin(), events.end(), [](const CursorEvent& a, const CursorEvent& b) {
        return earlier(a.timestamp, b.timestamp);
    });
    return events;
}

} // namespace zavoro::timeline
