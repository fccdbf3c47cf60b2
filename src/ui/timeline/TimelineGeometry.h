#pragma once
// The timeline's layout rules as plain functions: which tracks show, how wide the content is,
// what is in view, when playback turns the page, what a marquee covers, how a dragged clip
// lands on a row, how far a live trim or fade goes, and the ruler's ticks and labels. One
// second of timeline time is zoom × 100 points; row i spans y from i × 44 to (i + 1) × 44.

#include "editing/TrackOperations.h"
#include "editing/TrimClips.h"
#include "timeline/EditorTimeline.h"

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

namespace zavoro::ui::timeline {

inline constexpr double kTimelineToolbarHeight = 44;
inline constexpr double kTrackHeight = 44;
inline constexpr double kTrackHeaderWidth = 140;
inline constexpr double kHeaderDividerWidth = 1;
inline constexpr double kRulerHeight = 28;
inline constexpr double kMinimumClipBoxWidth = 20;
inline constexpr double kMinimumZoom = 0.25;
inline constexpr double kMaximumZoom = 4.0;
// The track colour's strength in a video clip's cells until their pictures come.
inline constexpr double kThumbnailPlaceholderAlpha = 0.35;

inline double pointsPerSecond(double zoom) {
    return zoom * 100.0;
}

// --- tracks and widths
// A track shows when it is a video track or holds a clip.
bool isTrackShown(const zavoro::timeline::EditorTrack& track);
// The indices into `tracks` of the shown tracks, top first.
std::vector<std::size_t> shownTrackIndices(const zavoro::timeline::EditorTimeline& timeline);
// The measured width once there is one, else what is offered beside the headers; never below 0.
double timelineViewportWidth(double measured, double offered);
// Never narrower than the viewport, at least 500 points, 50 points after the last second.
double timelineContentWidth(double viewportWidth, double duration, double pps);
// One anchor per started second plus one; the filler after them has this index.
int timeMarkerCount(double duration);

struct TimeRange {
    double start = 0;
    double end = 0;
    bool operator==(const TimeRange&) const = default;
};
// The seconds in view at `scrollOffset` (0 at the start, negative when scrolled); never inverted.
TimeRange visibleTimeRange(double scrollOffset, double viewportWidth, double pps);
// One second more on each side, not below 0: the window a row builds its clips and gaps for.
TimeRange rowWindow(TimeRange visible);
bool clipMeetsWindow(const zavoro::timeline::EditorClip& clip, TimeRange window);
bool gapMeetsWindow(const editing::GapInfo& gap, TimeRange window);

// --- following playback
// The marker the view scrolls to when playback at `time` runs past the right boundary of a
// viewport `width` wide; none when it does not turn the page.
std::optional<int> pageTurnMarker(double time, bool playing, double width, double scrollOffset, double pps,
                                  int markerCount);

// --- marquee
QRectF selectionRect(QPointF start, QPointF current);
// The clips the rectangle (tracks-area coordinates) covers on the shown rows, top row first,
// in stored order; touching does not count in time, touching counts between rows. Clips of
// locked tracks are never picked.
std::vector<zavoro::timeline::EditorClip> marqueeHits(const zavoro::timeline::EditorTimeline& timeline,
                                                      const QRectF& rect, double pps);

// --- clips
// The row shift of a drag: the vertical translation in rows, halves away from zero.
int rowShift(double dragOffsetY, double trackHeight);
// The live offset of a trimmed edge (points) for a drag of `translation` points.
double liveLeftTrimOffset(double translation, const editing::TrimLimits& limits, double pps);
double liveRightTrimOffset(double translation, const editing::TrimLimits& limits, double pps);
// The live fade length for a drag of `translation` points from the stored length; at most
// half the clip.
double liveFadeLength(double translation, double storedLength, double clipDuration, double pps, bool fadeOut);
// The lit area under an audio clip's gain envelope, in the clip box's coordinates.
QPainterPath fadeEnvelope(double width, double height, double fadeIn, double fadeOut, double clipDuration);
// The clip's tint, "#5a4a3a" for the silent pieces that cutting silences makes.
zavoro::timeline::Color clipTint(const zavoro::timeline::EditorClip& clip,
                                 zavoro::timeline::TrackType trackType);

// --- ruler
// Seconds between labels and major ticks.
int rulerMajorInterval(double zoom);
struct RulerSpan {
    int startSecond = 0;
    int endSecond = 0;
};
RulerSpan rulerSpan(double scrollOffset, double width, double pps, double duration);
// Every ticked second, one before the first visible to one after the last.
std::vector<int> rulerTickSeconds(RulerSpan span);
// The labelled seconds, from the first visible one on every `interval` seconds.
std::vector<int> rulerLabelSeconds(RulerSpan span, int interval);
QString rulerLabel(int second);

// --- toolbar
double zoomedOut(double zoom);
double zoomedIn(double zoom);
// The zoom slider's integer steps (hundredths) and back.
int zoomSliderValue(double zoom);
double zoomFromSliderValue(int value);
// How many of the toolbar's foldable groups go into its menu so that its row fits `available`
// points: `fixed` is what always shows, `groups` the foldable groups' widths (each with the
// spacing before it) in the order they fold, `more` the menu button's (with its spacing), taken
// once anything folds. All of them when even that does not fit.
int foldedToolbarGroups(double available, double fixed, const std::vector<double>& groups, double more);

// --- header drag and drop
// The text a dragged header carries: the track id, 36 upper-case characters.
QString trackDragText(const QUuid& trackId);
// The track of this timeline the dropped text names, or none.
std::optional<QUuid> droppedTrackId(const QString& text, const zavoro::timeline::EditorTimeline& timeline);

} // namespace zavoro::ui::timeline
