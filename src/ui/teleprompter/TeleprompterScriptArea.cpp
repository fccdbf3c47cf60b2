/*
 * Draws a script as a column of text rows shifted up by a scroll offset, and advances that offset
 * from a timer. relayout() measures the rows into geometry_; tick() passes it with the service and
 * settings state to autoScrollStep(), stores the new offsets and writes the segment and progress
 * back to the service. Those writes can return as signals that recompute the target and repaint.
 * Painting uses the same geometry and offset, so a change of script, font or width has to go
 * through relayout() first. Showing the widget starts the timer and hiding it stops the timer.
 */
#include "ui/teleprompter/TeleprompterScriptArea.h"

#include "ui/kit/Style.h"

#include "services/AppSettingsStore.h"
#include "speech/TeleprompterScript.h"
#include "speech/TeleprompterService.h"

#include <QPainter>

#include <chrono>
#include <cmath>

namespace zavoro::ui::teleprompter {

namespace {
// Kept free on the left and on the right: an area 400 wide leaves 340 for the text.
constexpr double kSidePadding = 30;
}

MonotonicClock steadyClock() {
    return [] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    };
}

TeleprompterScriptArea::TeleprompterScriptArea(speech::TeleprompterService& service,
                                               services::AppSettingsStore& settings, MonotonicClock clock,
                                               QWidget* parent)
    : QWidget(parent), service_(service), settings_(settings), clock_(std::move(clock)) {
    // Mouse events go to what lies beneath, so this widget sees no drag itself and has to be told
    // through setInteracting().
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(&timer_, &QTimer::timeout, this, &TeleprompterScriptArea::tick);
    // Has to be set before the relayout() at the end of the constructor, which measures the rows
    // with it.
    geometry_.fontSize = settings_.teleprompterFontSize();

    using S = speech::TeleprompterService;
    connect(&service_, &S::currentScriptChanged, this, &TeleprompterScriptArea::scriptChanged);
    connect(&service_, &S::isDemoModePlayingChanged, this, [this] {
        restart();
        updateSpeechTracking();
    });
    connect(&service_, &S::isVisibleChanged, this, [this] {
        restart();
        updateSpeechTracking();
    });
    connect(&service_, &S::isSpeechRecognitionEnabledChanged, this, [this] {
        // Voice following starts at the top of the current segment instead of at the progress that
        // plain scrolling last wrote.
        if (service_.isSpeechRecognitionEnabled()) service_.setSpeechCurrentSegmentProgress(0);
        restart();
        updateSpeechTracking();
    });
    connect(&service_, &S::currentSegmentIndexChanged, this, [this] {
        updateTarget();
        update();
    });
    connect(&service_, &S::speechCurrentSegmentProgressChanged, this, [this] {
        // Without speech tracking the target depends on the segment alone, so the progress that
        // plain scrolling writes on its ticks needs no new target.
        if (service_.isSpeechTrackingActive()) updateTarget();
    });
    connect(&service_, &S::speechMatchedCharacterCountChanged, this, qOverload<>(&QWidget::update));
    connect(&service_, &S::isSpeechTrackingActiveChanged, this, qOverload<>(&QWidget::update));
    connect(&settings_, &services::AppSettingsStore::teleprompterScrollSpeedChanged, this,
            &TeleprompterScriptArea::restart);
    connect(&settings_, &services::AppSettingsStore::teleprompterAutoScrollEnabledChanged, this,
            &TeleprompterScriptArea::restart);
    connect(&settings_, &services::AppSettingsStore::teleprompterFontSizeChanged, this, [this] {
        geometry_.fontSize = settings_.teleprompterFontSize();
        geometry_.segmentHeights.clear();
        // columnWidth() is at least 1, so -1 never matches and relayout() rebuilds the rows
        // although width and row count are unchanged.
        laidOutWidth_ = -1;
        relayout();
    });
    connect(&settings_, &services::AppSettingsStore::useGraphicsAccelerationChanged, this,
            qOverload<>(&QWidget::update));
    scriptId_ = service_.currentScript() ? service_.currentScript()->id : QUuid();
    relayout();
}

TeleprompterScriptArea::~TeleprompterScriptArea() = default;

// Demo playback ends both when a recording starts and when it stops, but only a start rewinds the
// script. A change of pause alone keeps the place and just restarts the timer and updates speech
// tracking. A call with unchanged values does nothing.
void TeleprompterScriptArea::setRecording(bool recording, bool paused) {
    const bool recordingChanged = recording != recording_;
    const bool pausedChanged = paused != paused_;
    // Stored before the service is called, since its signals can lead back to restart() and
    // updateSpeechTracking(), which read these fields.
    recording_ = recording;
    paused_ = paused;
    if (recordingChanged) {
        service_.setDemoModePlaying(false);
        if (recording_) {
            service_.resetPlayback();
            scrollOffset_ = 0;
            targetScrollOffset_ = 0;
            interacting_ = false;
            update();
        }
    }
    if (recordingChanged || pausedChanged) {
        restart();
        updateSpeechTracking();
    }
}

void TeleprompterScriptArea::resetScroll() {
    scrollOffset_ = 0;
    targetScrollOffset_ = 0;
    readingProgress_ = 0;
    emit readingProgressChanged();
    update();
}

// A hidden area keeps its timer as it is; showEvent() starts it with the interval that then
// applies.
void TeleprompterScriptArea::restart() {
    if (isVisible()) startAutoScroll();
}

void TeleprompterScriptArea::startAutoScroll() {
    // Also forgets the last tick time, so the span in which the timer stood still is not counted
    // as scrolling time.
    stopAutoScroll();
    timer_.setInterval(recording_ ? 33 : 17);
    timer_.start();
}

void TeleprompterScriptArea::stopAutoScroll() {
    timer_.stop();
    lastTick_.reset();
}

// Does nothing while hidden, so that the "not recording, paused" state sent by hideEvent() stays
// in force.
void TeleprompterScriptArea::updateSpeechTracking() {
    if (isVisible()) service_.updateSpeechTracking(recording_, paused_);
}

// A signal for the script already shown is ignored and the reading place kept. For another id, the
// old heights are dropped first, since they are keyed by row index and would otherwise be taken
// for the new script's rows.
void TeleprompterScriptArea::scriptChanged() {
    const QUuid id = service_.currentScript() ? service_.currentScript()->id : QUuid();
    if (id == scriptId_) return;
    scriptId_ = id;
    geometry_.segmentHeights.clear();
    scrollOffset_ = 0;
    targetScrollOffset_ = 0;
    readingProgress_ = 0;
    service_.setDemoModePlaying(false);
    laidOutWidth_ = -1;
    relayout();
    emit readingProgressChanged();
    restart();
    updateSpeechTracking();
}

double TeleprompterScriptArea::columnWidth() const {
    // The floor of 1 keeps the layout width positive when the widget is narrower than its padding:
    // a width of 50 gives 1, not -10.
    return std::max(double(width()) - 2 * kSidePadding, 1.0);
}

// Rows are rebuilt only when the width or their number changes; callers that change the text or
// font must set laidOutWidth_ to -1 first. The column height and the target are worked out on
// every call, because the target also depends on the widget's height.
void TeleprompterScriptArea::relayout() {
    const auto& script = service_.currentScript();
    const int n = script ? int(script->segments.size()) : 0;
    geometry_.segmentCount = n;
    const double width = columnWidth();
    if (width != laidOutWidth_ || int(rows_.size()) != n) {
        laidOutWidth_ = width;
        rows_.clear();
        rows_.resize(std::size_t(n));
        for (int i = 0; i < n; ++i) {
            auto& row = rows_[std::size_t(i)];
            // Laid out without highlight (-1). This height serves the row from then on, so rows
            // below do not shift as words become highlighted.
            row.layout = std::make_unique<TeleprompterTextLayout>(
                highlightedRuns(script->segments[std::size_t(i)].text, -1), geometry_.fontSize, width);
            geometry_.segmentHeights[i] = row.layout->height() + 2 * kRowVerticalPadding;
        }
    }
    // With the default inset of 16, two rows of 100 give 20 + 40 + 100 + (100 + 25) = 285.
    double column = kColumnTopPadding + (geometry_.textBottomInset + 24);
    for (int i = 0; i < n; ++i)
        column += geometry_.height(i) + (i > 0 ? kSegmentSpacing : 0);
    if (std::abs(column - geometry_.contentHeight) > 0.5) {
        geometry_.contentHeight = column;
        updateReadingProgress();
    }
    updateTarget();
    update();
}

void TeleprompterScriptArea::updateTarget() {
    // The qualified name is needed because the member targetScrollOffset() hides the free function
    // of the same name.
    targetScrollOffset_ = ui::teleprompter::targetScrollOffset(geometry_, service_.currentSegmentIndex(),
                                                               height(), service_.isSpeechTrackingActive(),
                                                               service_.speechCurrentSegmentProgress());
}

void TeleprompterScriptArea::updateReadingProgress() {
    const auto& script = service_.currentScript();
    if (!script) return;
    if (auto p =
            ui::teleprompter::readingProgress(service_.currentSegmentIndex(), int(script->segments.size()))) {
        // tick() comes here every time, so the signal is sent only for a real change. An empty
        // script yields no value and leaves the old progress.
        if (*p != readingProgress_) {
            readingProgress_ = *p;
            emit readingProgressChanged();
        }
    }
}

void TeleprompterScriptArea::tick() {
    const double now = clock_();
    // The first tick after a start has no predecessor and counts as 1/60 s. Later ticks use the
    // measured time, so the scrolling speed does not depend on the timer interval.
    const double elapsed = lastTick_ ? now - *lastTick_ : 1.0 / 60;
    lastTick_ = now;

    TickInputs in;
    in.autoScrollEnabled = settings_.teleprompterAutoScrollEnabled();
    in.isRecording = recording_;
    in.isPaused = paused_;
    in.isDemoModePlaying = service_.isDemoModePlaying();
    in.isInteracting = interacting_;
    in.hasScript = service_.currentScript().has_value();
    in.speechRecognitionEnabled = service_.isSpeechRecognitionEnabled();
    in.speechTrackingActive = service_.isSpeechTrackingActive();
    in.scrollSpeed = settings_.teleprompterScrollSpeed();
    in.viewport = height();
    in.cardHeight = cardHeight_;
    in.currentSegmentIndex = service_.currentSegmentIndex();
    in.speechProgress = service_.speechCurrentSegmentProgress();
    const TickResult r = autoScrollStep(geometry_, in, scrollOffset_, targetScrollOffset_, elapsed);
    const bool moved = r.scrollOffset != scrollOffset_;
    // The offsets are stored before the service is written: a segment change runs updateTarget(),
    // and its fresh target would otherwise be overwritten by the one in r.
    scrollOffset_ = r.scrollOffset;
    targetScrollOffset_ = r.targetScrollOffset;
    if (r.segmentIndex) service_.setCurrentSegmentIndex(*r.segmentIndex);
    // Written after segmentIndex, so when both are present the segment at the reading line wins
    // over the one estimated from the scroll fraction.
    if (r.readingLine) {
        service_.setCurrentSegmentIndex(r.readingLine->index);
        service_.setSpeechCurrentSegmentProgress(r.readingLine->progress);
    }
    updateReadingProgress();
    if (moved) update();
}

HighlightInputs TeleprompterScriptArea::highlightInputs() const {
    HighlightInputs in;
    in.speechTrackingActive = service_.isSpeechTrackingActive();
    in.speechRecognitionEnabled = service_.isSpeechRecognitionEnabled();
    in.isRecording = recording_;
    in.isDemoModePlaying = service_.isDemoModePlaying();
    in.matchedCharacters = service_.speechMatchedCharacterCount();
    in.segmentStartOffsets = service_.segmentCharacterStartOffsets();
    in.viewport = height();
    in.scrollOffset = scrollOffset_;
    return in;
}

int TeleprompterScriptArea::highlightedWordIndex(int index) const {
    const auto& script = service_.currentScript();
    // An index outside the script gives -1, the same value that stands for no highlight.
    if (!script || index < 0 || index >= int(script->segments.size())) return -1;
    const QString& text = script->segments[std::size_t(index)].text;
    return teleprompterWordIndex(
        text, highlightedCharacterCount(geometry_, highlightInputs(), index, speech::graphemeCount(text)));
}

void TeleprompterScriptArea::paintEvent(QPaintEvent*) {
    const auto& script = service_.currentScript();
    if (!script) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const double dpr = ui::kit::paintingPixelRatio(painter);
    const bool cache = settings_.useGraphicsAcceleration();
    const double width = columnWidth();
    // Snaps the scroll to whole device pixels so that cached rows stay sharp: at a ratio of 2,
    // 10.3 becomes 21 / 2 = 10.5.
    const double scroll = std::round(scrollOffset_ * dpr) / dpr;
    for (int i = 0; i < int(rows_.size()); ++i) {
        const double top = geometry_.top(i) - scroll;
        const double h = geometry_.height(i);
        // Rows wholly above or below the area are skipped before their highlight is worked out.
        if (top > height() || top + h < 0) continue;
        const int word = highlightedWordIndex(i);
        const QPointF origin(kSidePadding, top + kRowVerticalPadding);
        Row& row = rows_[std::size_t(i)];
        const auto runs = highlightedRuns(script->segments[std::size_t(i)].text, word);
        if (!cache) {
            TeleprompterTextLayout(runs, geometry_.fontSize, width).draw(painter, origin);
            continue;
        }
        // The key holds only the word and the pixel ratio. Width, font size and script need no
        // check, because relayout() throws the rows away with their pixmaps when these change.
        if (row.cachedWord != word || row.cachedRatio != dpr || row.cached.isNull()) {
            // The extra 8 is a margin of 4 on each side for glyph edges that reach past the layout
            // box. The text is drawn at (4, 4) and the pixmap placed 4 up and left, which cancels
            // out.
            const QSizeF size(width + 8, row.layout->height() + 8);
            QPixmap pixmap((size * dpr).toSize());
            pixmap.setDevicePixelRatio(dpr);
            pixmap.fill(Qt::transparent);
            QPainter p(&pixmap);
            p.setRenderHint(QPainter::Antialiasing);
            p.setRenderHint(QPainter::TextAntialiasing);
            TeleprompterTextLayout(runs, geometry_.fontSize, width).draw(p, {4, 4});
            // Painting has to end before the pixmap is shared with the row.
            p.end();
            row.cached = pixmap;
            row.cachedWord = word;
            row.cachedRatio = dpr;
        }
        painter.drawPixmap(origin - QPointF(4, 4), row.cached);
    }
}

void TeleprompterScriptArea::resizeEvent(QResizeEvent*) {
    relayout();
    // Needs the heights from relayout(). With a column of 1000, growing the area from 300 to 500
    // lowers the furthest offset from 700 to 500, and an offset of 700 is pulled back to 500.
    scrollOffset_ = std::min(scrollOffset_, geometry_.furthestOffset(height()));
}

void TeleprompterScriptArea::showEvent(QShowEvent*) {
    updateTarget();
    // Jumps straight to the current segment instead of scrolling there from the old place.
    scrollOffset_ = targetScrollOffset_;
    startAutoScroll();
    service_.updateSpeechTracking(recording_, paused_);
}

void TeleprompterScriptArea::hideEvent(QHideEvent*) {
    stopAutoScroll();
    // Reports "not recording, paused" whatever the real state. recording_ and paused_ stay
    // untouched, so showEvent() can send the true values again.
    service_.updateSpeechTracking(false, true);
}

} // namespace zavoro::ui::teleprompter
