/*
 * Cuts the clips of the first video and the first audio track wherever silent source ranges fall
 * inside them, and marks the silent pieces by name and colour. Ranges are cleaned and sorted
 * first, then each clip's window in the source is divided into pieces, which are mapped back to
 * timeline time through the clip's speed. Nothing is removed: the pieces together cover the same
 * stretch as the clip did.
 */
#include "editor/SilenceSplit.h"

#include <QUuid>

#include <algorithm>

namespace zavoro::editor {

using timeline::EditorClip;
using timeline::EditorTrack;
using timeline::TrackType;

namespace {

constexpr double minimumPiece = 1e-3; // seconds; slivers shorter than this stay with their neighbour

// Bounds are in source seconds, not timeline seconds.
struct Piece {
    double sourceStart;
    double sourceEnd;
    bool silent;
};

// The clip's source window [start, end) cut at the silent ranges inside it.
std::vector<Piece> piecesOf(double start, double end, const std::vector<SourceRange>& silent) {
    // Needs ranges sorted by start; the cursor keeps overlapping ones from being cut twice. Window
    // 0 to 10 with silences 2–4 and 3–5 gives sound 0–2, silence 2–4, silence 4–5 and sound 5–10.
    std::vector<Piece> pieces;
    double cursor = start;
    for (const auto& range : silent) {
        const double a = std::max(range.start, cursor);
        const double b = std::min(range.end, end);
        // Also passes over ranges wholly outside the window, where the difference is zero or
        // negative.
        if (b - a < minimumPiece) continue;
        if (a - cursor >= minimumPiece) pieces.push_back({cursor, a, false});
        pieces.push_back({a - cursor >= minimumPiece ? a : cursor, b, true}); // a sliver joins the silence
        cursor = b;
    }
    if (end - cursor >= minimumPiece)
        pieces.push_back({cursor, end, false});
    else if (!pieces.empty())
        pieces.back().sourceEnd = end;
    // Empty when the whole window is shorter than minimumPiece; the caller then keeps the clip as
    // it is.
    return pieces;
}

int splitTrack(EditorTrack& track, const std::vector<SourceRange>& silent) {
    int silentCount = 0;
    std::vector<EditorClip> out;
    for (const EditorClip& clip : track.clips) {
        // The floor keeps the divisions below from dividing by zero.
        const double speed = std::max(clip.playbackSpeed, 0.01);
        const double windowStart = clip.sourceStartTime;
        const double windowEnd = windowStart + clip.duration * speed;
        const auto pieces = piecesOf(windowStart, windowEnd, silent);
        const bool any = std::any_of(pieces.begin(), pieces.end(), [](const Piece& p) { return p.silent; });
        // A clip without silence keeps its id; only the pieces of a cut clip get new ones.
        if (!any) {
            out.push_back(clip);
            continue;
        }
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const Piece& p = pieces[i];
            EditorClip piece = clip;
            piece.id = QUuid::createUuid();
            piece.sourceStartTime = p.sourceStart;
            // A clip at 10 s with source start 4, duration 3 and speed 2 covers source 4–10.
            // Silence at 6–8 gives pieces starting at 10, 11 and 12, each 1 s long.
            piece.startTime = clip.startTime + (p.sourceStart - windowStart) / speed;
            piece.duration = (p.sourceEnd - p.sourceStart) / speed;
            // Transitions belong to the clip's outer edges: the first piece keeps the one in, the
            // last the one out, and the inner cuts get none.
            if (i > 0) piece.inTransition.reset();
            if (i + 1 < pieces.size()) piece.outTransition.reset();
            if (p.silent) {
                ++silentCount;
                piece.color = timeline::Color{0.5, 0.5, 0.5, 0.5};
                if (auto* audio = piece.clipData.get<timeline::AudioClipData>()) {
                    piece.name = "Silent Audio";
                    audio->isCutSilenceSegment = true;
                } else {
                    piece.name = "Silence";
                }
            }
            out.push_back(std::move(piece));
        }
    }
    track.clips = std::move(out);
    return silentCount;
}

} // namespace

int splitAtSilence(timeline::EditorTimeline& doc, std::vector<SourceRange> silent) {
    // Written as a negated comparison so that ranges with a NaN bound go too, along with empty and
    // reversed ones; NaN would break the sort's ordering.
    std::erase_if(silent, [](const SourceRange& r) { return !(r.end > r.start); });
    std::sort(silent.begin(), silent.end(),
              [](const SourceRange& a, const SourceRange& b) { return a.start < b.start; });
    // The video track's count wins and audio counts only when video gave none, so the same silence
    // cut on both tracks is not counted twice.
    int count = 0;
    for (TrackType kind : {TrackType::video, TrackType::audio}) {
        const auto track = std::find_if(doc.tracks.begin(), doc.tracks.end(),
                                        [kind](const EditorTrack& t) { return t.type == kind; });
        if (track == doc.tracks.end()) continue;
        const int made = splitTrack(*track, silent);
        if (kind == TrackType::video)
            count = made;
        else if (count == 0)
            count = made;
    }
    return count;
}

} // namespace zavoro::editor
