/*
 * Holds the timeline's arithmetic as free functions without state of their own: which tracks and
 * clips are shown, conversions between seconds and points, drag and trim limits, ruler marks, zoom
 * steps and toolbar folding. Scroll offsets are zero or negative once scrolled, so the visible
 * start is the negated offset divided by points per second. Row numbers count shown tracks only
 * and must go through shownTrackIndices to reach the timeline's own track list.
 */
#include "ui/timeline/TimelineGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zavoro::ui::timeline {

using zavoro::timeline::EditorClip;
using zavoro::timeline::EditorTimeline;
using zavoro::timeline::EditorTrack;
using zavoro::timeline::TrackType;

bool isTrackShown(const EditorTrack& track) {
    // Video tracks keep their row even when empty; other tracks appear with their first clip.
    return track.type == TrackType::video || !track.clips.empty();
}

// The position in the result is the row on screen, the value is the index in timeline.tracks. If
// the second of three tracks is hidden, the result is 0, 2.
std::vector<std::size_t> shownTrackIndices(const EditorTimeline& timeline) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < timeline.tracks.size(); ++i)
        if (isTrackShown(timeline.tracks[i])) out.push_back(i);
    return out;
}

double timelineViewportWidth(double measured, double offered) {
    // Without a measured width, the offered width less the header column is used.
    const double width = measured > 0 ? measured : offered - (kTrackHeaderWidth + kHeaderDividerWidth);
    return std::max(width, 0.0);
}

double timelineContentWidth(double viewportWidth, double duration, double pps) {
    // Leaves 50 points after the end and never goes below 500: 10 seconds at 50 points per second
    // need 550, 4 seconds give 500, and a wider viewport wins over both.
    return std::max(viewportWidth, std::max(duration * pps + 50.0, 500.0));
}

int timeMarkerCount(double duration) {
    // One marker per whole second including 0: a duration of 4.2 rounds up to 5 and gives 6
    // markers, 0 to 5.
    return std::max(static_cast<int>(std::ceil(duration)) + 1, 0);
}

TimeRange visibleTimeRange(double scrollOffset, double viewportWidth, double pps) {
    const double start = std::max(-scrollOffset / pps, 0.0);
    const double end = (viewportWidth - scrollOffset) / pps;
    // The end is never before the start, even when the viewport has no width. Offset -200, width
    // 400 and 50 points per second give 4 to 12.
    return {start, std::max(start, end)};
}

TimeRange rowWindow(TimeRange visible) {
    // Widens the range by a second at both ends, stopping at 0, so items just outside the view
    // already count as inside.
    return {std::max(visible.start - 1.0, 0.0), visible.end + 1.0};
}

bool clipMeetsWindow(const EditorClip& clip, TimeRange window) {
    // Both comparisons include equality, so a clip that only touches the window's edge still
    // counts.
    return clip.startTime <= window.end && window.start <= clip.startTime + clip.duration;
}

bool gapMeetsWindow(const editing::GapInfo& gap, TimeRange window) {
    return gap.gapStart <= window.end && window.start <= gap.gapStart + gap.gapDuration;
}

std::optional<int> pageTurnMarker(double time, bool playing, double width, double scrollOffset, double pps,
                                  int markerCount) {
    if (!playing || time <= 0 || width <= 0) return std::nullopt;
    const double x = time * pps + std::min(scrollOffset, 0.0);
    // The page turns near the right edge: in the last 20 points of a wide view, or the last 18
    // percent of one narrower than about 111 points. Width 1000 gives 980, width 100 gives 82.
    const double boundary = std::min(std::max(0.82 * width, width - 20.0), width);
    if (!std::isfinite(x) || x < boundary) return std::nullopt;
    const double current = std::max(-scrollOffset, 0.0);
    const double target = current + width - 20.0;
    // Rounds down to a whole second just inside the old right edge. With offset 0, width 1000 and
    // 50 points per second, 980 / 50 = 19.6 gives marker 19.
    const double second = std::floor(target / pps);
    if (!std::isfinite(second)) return std::nullopt;
    // Limited while still a double, so the conversion to int cannot overflow.
    const double limited = std::clamp(second, 0.0, static_cast<double>(std::max(markerCount, 0)));
    return static_cast<int>(limited);
}

// Gives a rectangle with non-negative size whichever way the drag went from its starting point.
QRectF selectionRect(QPointF start, QPointF current) {
    return {QPointF(std::min(start.x(), current.x()), std::min(start.y(), current.y())),
            QSizeF(std::abs(start.x() - current.x()), std::abs(start.y() - current.y()))};
}

std::vector<EditorClip> marqueeHits(const EditorTimeline& timeline, const QRectF& rect, double pps) {
    // The rectangle is in content coordinates, with x 0 at time 0 and y 0 at the top of the first
    // shown row.
    const double t0 = rect.left() / pps;
    const double t1 = (rect.left() + rect.width()) / pps;
    const double top = rect.top();
    const double bottom = rect.top() + rect.height();
    std::vector<EditorClip> hits;
    const auto shown = shownTrackIndices(timeline);
    for (std::size_t row = 0; row < shown.size(); ++row) {
        const EditorTrack& track = timeline.tracks[shown[row]];
        const double rowTop = static_cast<double>(row) * kTrackHeight;
        if (bottom < rowTop || top > rowTop + kTrackHeight) continue;
        if (track.isLocked) continue; // its clips take no edits, so they are never picked
        // Strict comparisons here, unlike clipMeetsWindow: a clip that ends exactly at the
        // marquee's left edge is not picked.
        for (const EditorClip& clip : track.clips)
            if (t0 < clip.startTime + clip.duration && clip.startTime < t1) hits.push_back(clip);
    }
    return hits;
}

int rowShift(double dragOffsetY, double trackHeight) {
    // Rounds to the nearest row, halves away from zero: with height 60, an offset of 30 moves one
    // row down, -30 one row up and 29 none.
    return static_cast<int>(std::round(dragOffsetY / trackHeight));
}

double liveLeftTrimOffset(double translation, const editing::TrimLimits& limits, double pps) {
    // The limits are in seconds and the translation in points, hence the scaling of both bounds.
    return std::clamp(translation, limits.leftLowest * pps, limits.leftHighest * pps);
}

double liveRightTrimOffset(double translation, const editing::TrimLimits& limits, double pps) {
    const double highest =
        std::isinf(limits.rightHighest) ? std::numeric_limits<double>::max() : limits.rightHighest * pps;
    // The upper bound is raised to the lower one if needed, because std::clamp requires bounds in
    // order.
    return std::clamp(translation, limits.rightLowest * pps, std::max(highest, limits.rightLowest * pps));
}

double liveFadeLength(double translation, double storedLength, double clipDuration, double pps,
                      bool fadeOut) {
    // The fade-out handle lengthens its fade when dragged left, so its sign is flipped. On a 6
    // second clip at 50 points per second, -100 on a stored 1 gives 3, which is also the cap of
    // half the clip.
    const double value = (fadeOut ? -translation : translation) / pps + storedLength;
    return std::max(0.0, std::min(value, clipDuration * 0.5));
}

QPainterPath fadeEnvelope(double width, double height, double fadeIn, double fadeOut, double clipDuration) {
    QPainterPath path;
    // Returns an empty path before the divisions by the duration below.
    if (clipDuration <= 0) return path;
    path.moveTo(0, height);
    path.lineTo(fadeIn > 0 ? fadeIn / clipDuration * width : 0.0, 0);
    // Width 200 for 10 seconds with fades of 2 and 1 gives a flat top from x 40 to 180, sloping to
    // the bottom corners.
    path.lineTo(width - fadeOut / clipDuration * width, 0);
    if (!(fadeOut > 0)) path.lineTo(width, 0);
    path.lineTo(width, height);
    path.closeSubpath();
    return path;
}

zavoro::timeline::Color clipTint(const EditorClip& clip, TrackType trackType) {
    const auto* audio = clip.clipData.get<zavoro::timeline::AudioClipData>();
    // The silence colour goes by the audio flag or by an exact clip name; the name test applies to
    // clips of any kind.
    if ((audio && audio->isCutSilenceSegment) || clip.name == "Silence" || clip.name == "Silent Audio")
        return *zavoro::timeline::colorFromHex("#5a4a3a");
    return zavoro::timeline::trackColor(trackType);
}

int rulerMajorInterval(double zoom) {
    // The thresholds belong to the finer step: zoom 0.5 gives 5 and zoom 1.0 gives 1.
    if (zoom < 0.5) return 10;
    if (zoom < 1.0) return 5;
    return 1;
}

RulerSpan rulerSpan(double scrollOffset, double width, double pps, double duration) {
    const double start = std::max(-scrollOffset / pps, 0.0);
    const double end = std::min((width - scrollOffset) / pps, duration);
    // Continuing the example of 4 to 12 seconds with a duration of 10, the end is cut to 10 and
    // the span is 4 to 11.
    return {static_cast<int>(std::floor(start)), static_cast<int>(std::floor(std::max(end, 0.0))) + 1};
}

std::vector<int> rulerTickSeconds(RulerSpan span) {
    std::vector<int> out;
    // Adds a second on either side of the span, so 4 to 11 yields ticks 3 to 12.
    for (int i = std::max(span.startSecond - 1, 0); i <= span.endSecond + 1; ++i)
        out.push_back(i);
    return out;
}

std::vector<int> rulerLabelSeconds(RulerSpan span, int interval) {
    std::vector<int> out;
    // A step of at least 1 keeps the loop from running forever on a zero or negative interval.
    for (int s = span.startSecond; s <= span.endSecond; s += std::max(interval, 1))
        if (s >= 0) out.push_back(s);
    return out;
}

QString rulerLabel(int second) {
    const int minutes = (second % 3600) / 60;
    const int seconds = second % 60;
    // Hours appear only from 3600 on: 65 reads 1:05 and 3725 reads 1:02:05.
    if (second < 3600) return QString::asprintf("%d:%02d", minutes, seconds);
    return QString::asprintf("%d:%02d:%02d", second / 3600, minutes, seconds);
}

double zoomedOut(double zoom) {
    const double z = zoom - 0.25;
    // Returns the limit itself once reached, so callers can compare with it exactly.
    return z <= kMinimumZoom ? kMinimumZoom : z;
}

double zoomedIn(double zoom) {
    const double z = zoom + 0.25;
    return z >= kMaximumZoom ? kMaximumZoom : z;
}

int zoomSliderValue(double zoom) {
    // The slider counts hundredths, so zoom 1.25 is 125. Rounding matters because a product just
    // below a whole number would otherwise lose one.
    return static_cast<int>(std::lround(std::clamp(zoom, kMinimumZoom, kMaximumZoom) * 100.0));
}

double zoomFromSliderValue(int value) {
    return std::clamp(value / 100.0, kMinimumZoom, kMaximumZoom);
}

QString trackDragText(const QUuid& trackId) {
    return trackId.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QUuid> droppedTrackId(const QString& text, const EditorTimeline& timeline) {
    const QString trimmed = text.trimmed();
    // Text from trackDragText is 36 characters long, without braces. Other lengths are turned away
    // before parsing.
    if (trimmed.size() != 36) return std::nullopt;
    const QUuid id = QUuid::fromString(trimmed);
    if (id.isNull()) return std::nullopt;
    // A well-formed id is accepted only if this timeline has the track, so an id dragged from
    // elsewhere is ignored.
    for (const EditorTrack& track : timeline.tracks)
        if (track.id == id) return id;
    return std::nullopt;
}

int foldedToolbarGroups(double available, double fixed, const std::vector<double>& groups, double more) {
    const int count = int(groups.size());
    double shown = fixed;
    for (double g : groups)
        shown += g;
    for (int folded = 0; folded < count; ++folded) {
        // Groups fold from the front, and the extra button's width counts once any is folded. With
        // 200 available, 50 fixed, groups 80, 60, 40 and 20 for the button, 230 is too wide, but
        // 150 + 20 fits and the result is 1.
        if (shown + (folded > 0 ? more : 0) <= available) return folded;
        shown -= groups[std::size_t(folded)];
    }
    return count;
}

} // namespace zavoro::ui::timeline
