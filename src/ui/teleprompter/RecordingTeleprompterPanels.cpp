/*
 * Builds the recording teleprompter's two panels, which read their state from the teleprompter
 * service, the settings and the shared playback state. The window panel wraps the card and turns
 * presses into resizing or moving. The island keeps no reading position of its own: its timer
 * calls tick(), which writes the next segment and progress to the service, and the service's
 * change signals repaint the sentence column. Showing the island starts the loop and hiding it
 * stops it; a change of script, speed or recording state restarts it, which forgets the last
 * tick's time.
 */
#include "ui/teleprompter/RecordingTeleprompterPanels.h"

#include "ui/teleprompter/DraggableTeleprompterView.h"
#include "ui/teleprompter/IslandReading.h"
#include "ui/teleprompter/NotchShapes.h"
#include "ui/teleprompter/RecordingTeleprompterPlaybackState.h"
#include "ui/teleprompter/TeleprompterControlBar.h"
#include "ui/teleprompter/TeleprompterSettingsWrite.h"
#include "ui/teleprompter/TeleprompterTextLayout.h"
#include "ui/teleprompter/TeleprompterWords.h"

#include "ui/kit/FloatingWindow.h"
#include "ui/kit/Style.h"

#include "services/AppSettingsStore.h"
#include "speech/TeleprompterService.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QWindow>

namespace zavoro::ui::teleprompter {

using namespace teleprompter;

namespace {

constexpr int kResizeEdge = 6;

// The window panel: the card fills it; its edges resize it, its background moves it.
class WindowPanel : public QWidget {
public:
    // The service, settings and playback state are held by reference here or in the card, so they
    // must outlive the panel. The layout has no margins, so the card covers the whole panel and
    // the resize edges lie over its outermost pixels.
    WindowPanel(speech::TeleprompterService& service, services::AppSettingsStore& settings,
                core::UserDefaults& defaults, RecordingTeleprompterPlaybackState& playback,
                platform::WindowSystem& windowSystem, RecordingTeleprompterPanelHooks hooks,
                MonotonicClock clock)
        : playback_(playback) {
        setWindowTitle(QStringLiteral("Teleprompter"));
        setMinimumSize(260, 180);
        auto* floating = new ui::kit::FloatingWindow(this, windowSystem, {true, false, true});
        floating->setOutline([](const QRectF& r) { return ui::kit::continuousRoundedRect(r, 12); });
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        card_ = new DraggableTeleprompterView(
            service, settings, defaults,
            DraggableTeleprompterView::Options{QStringLiteral("RecOverlay_"), true, true},
            TeleprompterPresentationHooks{hooks.isIslandMode, hooks.togglePresentation, hooks.disable},
            std::move(clock), this);
        layout->addWidget(card_);
        // changed() is emitted only when a value differs, so a panel built in the middle of a
        // recording would not hear of it; the direct call below gives the card its starting state.
        const auto follow = [this] { card_->setRecording(playback_.isRecording(), playback_.isPaused()); };
        connect(&playback_, &RecordingTeleprompterPlaybackState::changed, this, follow);
        follow();
    }

protected:
    // Presses within 6 pixels of a border resize, and two borders at once make a corner: in a
    // panel 260 wide, x from 0 to 5 is the left edge and 254 to 259 the right. If there is no
    // native window, or the window system refuses the resize, the press falls through to a move.
    // Other buttons are ignored so that they pass on to the parent.
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton) return e->ignore();
        const QPoint p = e->position().toPoint();
        Qt::Edges edges;
        if (p.x() < kResizeEdge) edges |= Qt::LeftEdge;
        if (p.x() >= width() - kResizeEdge) edges |= Qt::RightEdge;
        if (p.y() < kResizeEdge) edges |= Qt::TopEdge;
        if (p.y() >= height() - kResizeEdge) edges |= Qt::BottomEdge;
        if (edges && windowHandle() && windowHandle()->startSystemResize(edges)) return;
        if (auto* f = ui::kit::FloatingWindow::of(this)) f->startMove(e->globalPosition().toPoint());
    }

private:
    RecordingTeleprompterPlaybackState& playback_;
    DraggableTeleprompterView* card_;
};

// Takes a fresh snapshot on each call, copying the segment texts, so a caller may change its copy
// without touching the service. Without a script the segment list stays empty, which paintEvent
// checks before drawing. The font size is already the island's own, not the raw setting.
IslandInputs islandInputs(const speech::TeleprompterService& s, const services::AppSettingsStore& settings,
                          const RecordingTeleprompterPlaybackState& playback) {
    IslandInputs in;
    if (const auto& script = s.currentScript())
        for (const auto& segment : script->segments)
            in.segments.push_back(segment.text);
    in.currentSegmentIndex = s.currentSegmentIndex();
    in.segmentProgress = s.speechCurrentSegmentProgress();
    in.recognizedCharacters = s.speechMatchedCharacterCount();
    in.segmentStartOffsets = s.segmentCharacterStartOffsets();
    in.speechTrackingActive = s.isSpeechTrackingActive();
    in.speechRecognitionEnabled = s.isSpeechRecognitionEnabled();
    in.isDemoModePlaying = s.isDemoModePlaying();
    in.isRecording = playback.isRecording();
    in.fontSize = islandFontSize(settings.teleprompterFontSize());
    return in;
}

// The bar behind the island's controls.
class IslandBottomBar : public QWidget {
public:
    IslandBottomBar(services::AppSettingsStore& settings, QWidget* parent)
        : QWidget(parent), settings_(settings) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The bar follows the background opacity but 0.16 lower, and never under 0.12: a setting
        // of 0.5 gives 0.34, while 0.2 gives 0.12 rather than 0.04.
        p.fillPath(notchBottomBarPath(rect(), kIslandBottomBar),
                   ui::kit::withOpacity(Qt::black,
                                        std::max(settings_.teleprompterBackgroundOpacity() - 0.16, 0.12)));
    }

private:
    services::AppSettingsStore& settings_;
};

} // namespace

NotchTeleprompterTextView::NotchTeleprompterTextView(speech::TeleprompterService& service,
                                                     services::AppSettingsStore& settings,
                                                     RecordingTeleprompterPlaybackState& playback,
                                                     QWidget* parent)
    : QWidget(parent), service_(service), settings_(settings), playback_(playback) {
    // The column only displays, so mouse events go to the island beneath it as if the column were
    // not there.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

double NotchTeleprompterTextView::columnOffset() const {
    return islandColumnOffset(islandInputs(service_, settings_, playback_));
}

// Goes through islandSegmentIndex first, as painting does, so the answer matches the word drawn as
// last highlighted.
int NotchTeleprompterTextView::highlightedWord() const {
    const IslandInputs in = islandInputs(service_, settings_, playback_);
    return islandHighlightedWord(in, islandSegmentIndex(in.currentSegmentIndex, int(in.segments.size())));
}

// Lays out the whole column again on each paint, from the top segment down. Lines scrolled off the
// top are still measured, because their heights decide where the later ones stand, but they aren't
// drawn.
void NotchTeleprompterTextView::paintEvent(QPaintEvent*) {
    IslandInputs in = islandInputs(service_, settings_, playback_);
    if (in.segments.empty()) return;
    const int current = islandSegmentIndex(in.currentSegmentIndex, int(in.segments.size()));
    // The adjusted index goes back into the snapshot so that the column offset below is worked out
    // for the same segment as the highlight.
    in.currentSegmentIndex = current;
    const int word = islandHighlightedWord(in, current);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setClipRect(rect());
    double y = -islandColumnOffset(in);
    // Leaves 2 pixels free on either side of the text, and keeps the layout width at 1 or more
    // while the widget is still tiny.
    const double width = std::max(1.0, double(this->width()) - 4);
    for (int k = 0; k < int(in.segments.size()) && y < height(); ++k) {
        // Only the current segment gets a word index; the others get -1. The last argument marks
        // earlier segments as fully read. With current at 2, segments 0 and 1 are read, 2 is read
        // up to its word and 3 onwards are unread.
        const TeleprompterTextLayout line(
            highlightedRuns(in.segments[std::size_t(k)], k == current ? word : -1, k < current), in.fontSize,
            width, QFont::Medium, 0.2);
        if (y + line.height() > 0) line.draw(p, {2, y});
        // The 16 is the gap between segments; once y reaches the widget's height, the loop
        // condition ends the work.
        y += line.height() + 16;
    }
}

// Creates the text column and the control bar as children, then wires the signals. Some changes
// restart the loop because they affect how time turns into reading; others only need a repaint.
RecordingTeleprompterIslandView::RecordingTeleprompterIslandView(speech::TeleprompterService& service,
                                                                 services::AppSettingsStore& settings,
                                                                 RecordingTeleprompterPlaybackState& playback,
                                                                 RecordingTeleprompterPanelHooks hooks,
                                                                 MonotonicClock clock, QWidget* parent)
    : QWidget(parent), service_(service), settings_(settings), playback_(playback), clock_(std::move(clock)) {
    text_ = new NotchTeleprompterTextView(service, settings, playback, this);
    bottomBar_ = new IslandBottomBar(settings, this);
    auto* barLayout = new QVBoxLayout(bottomBar_);
    barLayout->setContentsMargins(10, 6, 10, 8);
    // The actions are given by position: back to the start, switch presentation, close, smaller
    // text, larger text.
    TeleprompterUnifiedControlBar::Actions actions{
        [this] {
            service_.resetPlayback();
            service_.goToSegment(0, false);
            service_.setSpeechCurrentSegmentProgress(0);
        },
        hooks.togglePresentation,
        [this, disable = hooks.disable] {
            service_.clearScript();
            service_.setVisible(false);
            if (disable) disable();
        },
        [this] { stepFontSize(settings_, -1); },
        [this] { stepFontSize(settings_, +1); },
    };
    auto* bar = new TeleprompterUnifiedControlBar(service, settings, true, true, actions, bottomBar_);
    bar->setIslandMode(true);
    // Sets the present state by hand, since the playback state only signals later changes.
    bar->setRecording(playback_.isRecording());
    barLayout->addWidget(bar);
    // About 60 ticks a second. The distance read depends on the measured time between ticks, so a
    // late tick doesn't slow the reading.
    timer_.setInterval(16);
    connect(&timer_, &QTimer::timeout, this, &RecordingTeleprompterIslandView::tick);

    using S = speech::TeleprompterService;
    // A hidden island stays stopped; showEvent starts the loop when it appears.
    const auto restart = [this] {
        if (isVisible()) startLoop();
    };
    connect(&playback_, &RecordingTeleprompterPlaybackState::changed, this, [this, bar, restart] {
        bar->setRecording(playback_.isRecording());
        restart();
        text_->update();
    });
    connect(&service_, &S::isSpeechRecognitionEnabledChanged, this, restart);
    connect(&service_, &S::currentScriptChanged, this, restart);
    connect(&service_, &S::isDemoModePlayingChanged, this, restart);
    connect(&settings_, &services::AppSettingsStore::teleprompterScrollSpeedChanged, this, restart);
    connect(&service_, &S::isSpeechTrackingActiveChanged, this,
            &RecordingTeleprompterIslandView::trackingChanged);
    // These signals change what the column shows but not the pace, so they only repaint it. The
    // script signal is also connected to the restart above, because a new script needs both.
    for (auto signal : {&S::currentSegmentIndexChanged, &S::speechCurrentSegmentProgressChanged,
                        &S::speechMatchedCharacterCountChanged, &S::currentScriptChanged})
        connect(&service_, signal, text_, qOverload<>(&QWidget::update));
    connect(&settings_, &services::AppSettingsStore::teleprompterFontSizeChanged, text_,
            qOverload<>(&QWidget::update));
    connect(&settings_, &services::AppSettingsStore::teleprompterBackgroundOpacityChanged, this,
            qOverload<>(&QWidget::update));
}

// When tracking starts, the progress reached so far is kept, held within 0 to 1. When it ends
// while recognition stays enabled and no demo plays, the current segment goes back to 0; otherwise
// the progress is left as it is, so timed reading can go on from there.
void RecordingTeleprompterIslandView::trackingChanged() {
    if (service_.isSpeechTrackingActive()) {
        service_.setSpeechCurrentSegmentProgress(
            std::clamp(service_.speechCurrentSegmentProgress(), 0.0, 1.0));
    } else if (service_.isSpeechRecognitionEnabled() && !service_.isDemoModePlaying()) {
        service_.setSpeechCurrentSegmentProgress(0);
    }
    if (isVisible()) startLoop();
}

// Stopping first clears the last tick's time, so the first step after a restart counts as one
// ordinary frame instead of the time since the loop last ran.
void RecordingTeleprompterIslandView::startLoop() {
    stopLoop();
    timer_.start();
}

void RecordingTeleprompterIslandView::stopLoop() {
    timer_.stop();
    lastTick_.reset();
}

// Measures the time since the previous tick. The first tick after a start has nothing to compare
// with and assumes 1/60 second; a clock that steps back counts as 0.
void RecordingTeleprompterIslandView::tick() {
    const double now = clock_();
    const double dt = lastTick_ ? std::max(now - *lastTick_, 0.0) : 1.0 / 60;
    // Stored before the checks below, so ticks that may not advance still use up their time. After
    // a pause of 5 seconds with the loop running, the next step covers one tick, not 5 seconds.
    lastTick_ = now;
    if (!islandMayAdvance(settings_.teleprompterAutoScrollEnabled(), service_.isSpeechRecognitionEnabled(),
                          playback_.isRecording(), playback_.isPaused(), service_.isDemoModePlaying()))
        return;
    const auto& script = service_.currentScript();
    if (!script || script->segments.empty()) return;
    std::vector<QString> texts;
    for (const auto& s : script->segments)
        texts.push_back(s.text);
    const IslandAdvance next =
        islandAdvance(texts, service_.currentSegmentIndex(), service_.speechCurrentSegmentProgress(),
                      settings_.teleprompterScrollSpeed(), dt);
    // The index is written before the progress, so the last value written belongs to the segment
    // just chosen. These setters are also what leads to the repaint, through the service's
    // signals.
    service_.setCurrentSegmentIndex(next.segmentIndex);
    service_.setSpeechCurrentSegmentProgress(next.progress);
}

// The control bar takes its preferred height at the bottom and the text gets the rest, less 14 at
// each side, 18 above and 10 below. At 520 × 320 with a bar 50 high, the text is 492 × 242. A
// collapsed island can be lower than its bar, hence the floor of 0.
void RecordingTeleprompterIslandView::resizeEvent(QResizeEvent*) {
    const int barHeight = bottomBar_->sizeHint().height();
    bottomBar_->setGeometry(0, height() - barHeight, width(), barHeight);
    text_->setGeometry(14, 18, std::max(0, width() - 28), std::max(0, height() - barHeight - 18 - 10));
}

void RecordingTeleprompterIslandView::showEvent(QShowEvent*) {
    startLoop();
}

void RecordingTeleprompterIslandView::hideEvent(QHideEvent*) {
    stopLoop();
}

void RecordingTeleprompterIslandView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath body = notchIslandPanelPath(rect(), kIslandBody);
    p.fillPath(body, ui::kit::withOpacity(Qt::black, settings_.teleprompterBackgroundOpacity()));
    p.setPen(QPen(ui::kit::withOpacity(Qt::white, 0.14), 1));
    // A pen 1 pixel wide straddles its path, so the outline is drawn half a pixel inwards; on the
    // outer edge, half of the stroke would be cut off.
    p.drawPath(notchIslandPanelPath(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kIslandBody));
}

// The panel has no parent, so the caller owns it and has to delete it.
QWidget* makeWindowPanel(speech::TeleprompterService& service, services::AppSettingsStore& settings,
                         core::UserDefaults& defaults, RecordingTeleprompterPlaybackState& playback,
                         platform::WindowSystem& windowSystem, RecordingTeleprompterPanelHooks hooks,
                         MonotonicClock clock) {
    return new WindowPanel(service, settings, defaults, playback, windowSystem, std::move(hooks),
                           std::move(clock));
}

// Returned without a parent and not yet shown, so the caller owns it and the reading loop has not
// started. The hooks must stay callable for as long as the panel lives.
QWidget* makeIslandPanel(speech::TeleprompterService& service, services::AppSettingsStore& settings,
                         RecordingTeleprompterPlaybackState& playback, platform::WindowSystem& windowSystem,
                         RecordingTeleprompterPanelHooks hooks, MonotonicClock clock) {
    auto* island =
        new RecordingTeleprompterIslandView(service, settings, playback, std::move(hooks), std::move(clock));
    island->setWindowTitle(QStringLiteral("Teleprompter Island"));
    auto* floating = new ui::kit::FloatingWindow(island, windowSystem, {true, false, false});
    // Uses the same function and parameters as paintEvent; if the two differ, the window's shape
    // cuts into the painted body or leaves a rim around it.
    floating->setOutline([](const QRectF& r) { return notchIslandPanelPath(r, kIslandBody); });
    return island;
}

} // namespace zavoro::ui::teleprompter
