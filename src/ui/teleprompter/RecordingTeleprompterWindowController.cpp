/*
 * Decides when the recording teleprompter's panel exists, which of its two forms it takes, where
 * it stands and whether it takes input. Service signals, settings calls and recording states
 * change a few flags, and updatePanel() turns these into one decision to show or hide.
 * ensurePanel() builds the panel for the current mode, while hidePanel() either keeps it for reuse
 * or saves its frame and destroys it. The panel calls back through hooks that capture the
 * controller, so it must not outlive it. After a recording ends, a delayed restore can bring the
 * panel back unless something cancels it first.
 */
#include "ui/teleprompter/RecordingTeleprompterWindowController.h"

#include "ui/teleprompter/RecordingTeleprompterPanels.h"

#include "core/RawValue.h"
#include "core/Scheduler.h"
#include "core/UserDefaults.h"
#include "speech/TeleprompterService.h"

#include <QGuiApplication>
#include <QPropertyAnimation>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <nlohmann/json.hpp>

namespace zavoro::ui::teleprompter {

using Mode = RecordingTeleprompterPresentationMode;
using Kind = recording::RecordingState::Kind;

namespace {
// These strings are what is stored in the user defaults; with a changed one, a mode saved earlier
// is no longer recognised and the constructor falls back to the window.
constexpr std::array<core::RawCase<Mode, QStringView>, 2> kModes{{
    {Mode::window, u"window"},
    {Mode::island, u"island"},
}};
} // namespace

QString rawValue(RecordingTeleprompterPresentationMode mode) {
    return rawValueIn(kModes, mode).toString();
}

std::optional<RecordingTeleprompterPresentationMode> presentationModeFromRaw(const QString& raw) {
    return caseFromRaw(kModes, raw);
}

// Top right of the area, 24 in from both edges. QRect::right() is the last pixel inside, hence the
// + 1: an area 1920 wide at 0, 0 gives x = 1376 and y = 24.
QRect defaultWindowPanelFrame(const QRect& a) {
    return {a.right() + 1 - 520 - 24, a.top() + 24, 520, 380};
}

// Brings a saved frame back onto a present screen. The area sharing the most pixels with it wins,
// the earlier one on a tie. Without any overlap the first area is used, because best starts at -1
// and 0 already beats it.
QRect restoredWindowPanelFrame(const QRect& stored, const QList<QRect>& areas) {
    if (areas.isEmpty()) return stored;
    QRect area = areas.first();
    int best = -1;
    for (const QRect& a : areas) {
        const QRect common = a.intersected(stored);
        const int covered = common.isEmpty() ? 0 : common.width() * common.height();
        if (covered > best) best = covered, area = a;
    }
    // The minimum size is applied first and the area's size last, so the frame never exceeds the
    // area and both clamps below get a valid range. A stored frame at 2000, 100 of 300 × 200, on a
    // single 1920 × 1080 area at 0, 0, moves to 1620, 100.
    QRect r(stored.topLeft(), stored.size().expandedTo({260, 180}).boundedTo(area.size()));
    r.moveLeft(std::clamp(r.left(), area.left(), area.right() + 1 - r.width()));
    r.moveTop(std::clamp(r.top(), area.top(), area.bottom() + 1 - r.height()));
    return r;
}

IslandFrames islandFrames(const QRect& available) {
    // The top panel's strip stands in for the menu bar: the island hangs 6 below it.
    const int top = available.top() + 6;
    // Both frames share this centre and the same top, so growing from one to the other spreads
    // evenly to the sides and downwards. An area at 0, 30 and 1920 wide gives 700, 36 for the
    // target and 842, 36 for the collapsed frame.
    const int mid = available.left() + available.width() / 2;
    return {QRect(mid - 260, top, 520, 320), QRect(mid - 118, top, 236, 34)};
}

RecordingTeleprompterWindowController::RecordingTeleprompterWindowController(
    core::UserDefaults& defaults, speech::TeleprompterService& teleprompter, QObject* parent)
    : QObject(parent), defaults_(defaults), teleprompter_(teleprompter) {
    // The mode is set directly, not through setPresentationMode, so loading it neither writes it
    // back nor touches the panel. A missing or unknown value means the window.
    if (auto stored = defaults_.stringValue(presentationModeKey))
        mode_ = presentationModeFromRaw(QString::fromStdString(*stored)).value_or(Mode::window);
    using S = speech::TeleprompterService;
    // These connections are queued, so the handlers run after the service's current call has
    // returned and read its state at that time. A close that clears the script and then the
    // visibility is seen with both already done.
    connect(&teleprompter_, &S::isVisibleChanged, this, &RecordingTeleprompterWindowController::updatePanel,
            Qt::QueuedConnection);
    connect(
        &teleprompter_, &S::currentScriptChanged, this,
        [this] {
            // Every newly loaded script brings the teleprompter back to its window.
            if (teleprompter_.currentScript()) setPresentationMode(Mode::window);
            updatePanel();
        },
        Qt::QueuedConnection);
    connect(&teleprompter_, &S::isDemoModePlayingChanged, this,
            &RecordingTeleprompterWindowController::updatePanelInteractivity, Qt::QueuedConnection);
}

// Deletes the panel at once instead of through deleteLater, since its hooks capture this
// controller and must not run after it is gone.
RecordingTeleprompterWindowController::~RecordingTeleprompterWindowController() {
    if (panel_) delete panel_.data();
}

// Until this is called ensurePanel creates nothing. It doesn't refresh the panel itself; the next
// updatePanel call does.
void RecordingTeleprompterWindowController::setPanelServices(PanelServices services) {
    panelServices_.emplace(std::move(services));
}

// Turning off also drops all recording flags and any pending restore, so nothing brings the panel
// back by itself. updatePanel then destroys the panel, because enabled_ is already false.
void RecordingTeleprompterWindowController::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled) {
        cancelDelayedRestore();
        shouldAutoDisable_ = false;
        hasStartedRecording_ = false;
        realActiveRecording_ = false;
        waitingForStart_ = false;
        playback_.set(false, false);
    }
    updatePanel();
}

void RecordingTeleprompterWindowController::setPresentationMode(Mode mode) {
    if (mode == mode_) return;
    mode_ = mode;
    defaults_.setString(presentationModeKey, rawValue(mode).toStdString());
    // Tells the presenter of the new mode even if there is no panel to swap: shown_ then stays
    // true and setShown would report nothing. With a panel, the swap in ensurePanel also reports
    // hidden and then shown.
    if (shown_ && presenter_) presenter_(true, mode_);
    updatePanel();
}

void RecordingTeleprompterWindowController::setSelectionOverlayActive(bool active) {
    overlayActive_ = active;
    if (active) {
        cancelDelayedRestore();
        // Destroys the panel explicitly, because updatePanel only hides it while the teleprompter
        // is enabled. When the overlay ends, updatePanel builds it anew.
        hidePanel(true);
    }
    updatePanel();
}

// Marks the teleprompter as enabled on behalf of a recording. waitingForStart_ holds the window
// panel back until the recording state arrives, while the island may show at once;
// shouldAutoDisable_ lets the end of the recording turn it off again if there is no content.
void RecordingTeleprompterWindowController::enableForRecordingStart() {
    cancelDelayedRestore();
    hasStartedRecording_ = false;
    waitingForStart_ = true;
    enabled_ = true;
    shouldAutoDisable_ = true;
    updatePanel();
}

void RecordingTeleprompterWindowController::setPanelPresenter(std::function<void(bool, Mode)> presenter) {
    presenter_ = std::move(presenter);
}

bool RecordingTeleprompterWindowController::hasContent() const {
    return teleprompter_.currentScript().has_value() && teleprompter_.isVisible();
}

// Works out from the flags alone whether the panel should be up, so it can be called after any
// change and as often as needed. Waiting for the start counts only in window mode and only while
// nothing is recording.
void RecordingTeleprompterWindowController::updatePanel() {
    const bool waiting = mode_ == Mode::window && waitingForStart_ && !playback_.isRecording();
    const bool show = enabled_ && !waiting && !overlayActive_ && hasContent();
    if (show) {
        ensurePanel();
        updatePanelInteractivity();
        if (panel_) {
            panel_->show();
            panel_->raise();
            // Showing a widget writes its own flags onto its native window: set input again.
            updatePanelInteractivity();
        }
        updateIslandFrame();
        syncIslandSpeechTracking(true);
    } else {
        // Tracking is switched off before the panel goes away, and this happens even if no panel
        // exists.
        syncIslandSpeechTracking(false);
        // While the teleprompter stays enabled the hidden panel is kept for reuse.
        hidePanel(!enabled_);
    }
    setShown(show);
}

void RecordingTeleprompterWindowController::setShown(bool shown) {
    if (shown == shown_) return;
    // Stored before the callbacks, so a nested call with the same value returns at once.
    shown_ = shown;
    if (presenter_) presenter_(shown, mode_);
    emit panelShownChanged(shown);
}

void RecordingTeleprompterWindowController::hidePanel(bool destroy) {
    if (!panel_) return;
    panel_->hide();
    setShown(false);
    hasAnimatedIslandReveal_ = false;
    if (!destroy) return;
    // Checks the mode the panel was built for, not mode_, which may already be the new one during
    // a switch. The frame has to be read here, while panel_ still points to the panel.
    if (panelMode_ == Mode::window) saveWindowFrame();
    // The request may come from a button inside the panel, so deletion waits for the event loop.
    // Clearing panel_ now lets ensurePanel build a new one in the meantime.
    panel_->deleteLater();
    panel_ = nullptr;
    panelMode_.reset();
    islandFrames_.reset();
}

void RecordingTeleprompterWindowController::ensurePanel() {
    // A panel can't change form, so one built for the other mode is destroyed and replaced. A
    // panel of the right mode is kept with its geometry.
    if (panel_ && panelMode_ != mode_) hidePanel(true);
    if (panel_ || !panelServices_) return;
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const PanelServices& s = *panelServices_;
    RecordingTeleprompterPanelHooks hooks{
        [this] { return mode_ == Mode::island; },
        [this] { setPresentationMode(mode_ == Mode::island ? Mode::window : Mode::island); },
        [this] { setEnabled(false); },
    };
    if (mode_ == Mode::island) {
        islandFrames_ = islandFrames(screen->availableGeometry());
        panel_ = makeIslandPanel(teleprompter_, s.settings, playback_, s.windowSystem, hooks, s.clock);
        panel_->setGeometry(playback_.isRecording() ? islandFrames_->collapsed : islandFrames_->target);
        hasAnimatedIslandReveal_ = false;
    } else {
        panel_ =
            makeWindowPanel(teleprompter_, s.settings, defaults_, playback_, s.windowSystem, hooks, s.clock);
        QRect frame = defaultWindowPanelFrame(screen->availableGeometry());
        // Only an array of exactly four numbers is accepted: x, y, width and height, as
        // saveWindowFrame writes them. With anything else the default frame stands.
        if (auto stored = defaults_.value(windowFrameKey);
            stored && stored->is_array() && stored->size() == 4) {
            const auto& a = *stored;
            if (a[0].is_number() && a[1].is_number() && a[2].is_number() && a[3].is_number()) {
                QList<QRect> areas;
                for (QScreen* sc : QGuiApplication::screens())
                    areas << sc->availableGeometry();
                frame = restoredWindowPanelFrame(
                    QRect(a[0].get<int>(), a[1].get<int>(), a[2].get<int>(), a[3].get<int>()), areas);
            }
        }
        panel_->setGeometry(frame);
    }
    // The native window exists from here on, so input can be let through on it before it shows.
    panel_->winId();
    // The filter goes on both the widget and its native window, as each receives events of its
    // own. The native window can only be reached after the winId() call above.
    panel_->installEventFilter(this);
    if (QWindow* w = panel_->windowHandle()) w->installEventFilter(this);
    panelMode_ = mode_;
}

void RecordingTeleprompterWindowController::saveWindowFrame() {
    if (!panel_) return;
    const QRect g = panel_->geometry();
    defaults_.set(windowFrameKey, nlohmann::json::array({g.x(), g.y(), g.width(), g.height()}));
}

// Clicks pass through only during a running recording that is neither paused nor stopping, with no
// demo playing. Pausing a recording in window mode therefore gives the panel its input back and
// lowers it from statusBarLevel to modalPanelLevel; the island keeps statusBarLevel throughout.
void RecordingTeleprompterWindowController::updatePanelInteractivity() {
    if (!panel_) return;
    clickThrough_ = realActiveRecording_ && playback_.isRecording() && !playback_.isPaused() &&
                    !teleprompter_.isDemoModePlaying();
    level_ = mode_ == Mode::island || clickThrough_ ? statusBarLevel : modalPanelLevel;
    applyInputShape();
    panel_->setProperty("windowLevel", level_);
}

void RecordingTeleprompterWindowController::applyInputShape() {
    if (!panel_) return;
    // The flag on the native window (its input shape), never a new window; the widget keeps the
    // same flags, so that nothing writing its flags onto the window later takes it back.
    Qt::WindowFlags flags = panel_->windowFlags();
    flags.setFlag(Qt::WindowTransparentForInput, clickThrough_);
    panel_->overrideWindowFlags(flags);
    QWindow* w = panel_->windowHandle();
    if (!w) return;
    // A new outline of the window (shown, resized) gives it back its input: set it again from
    // scratch, since the window remembers the flag as set.
    if (clickThrough_) w->setFlag(Qt::WindowTransparentForInput, false);
    w->setFlag(Qt::WindowTransparentForInput, clickThrough_);
}

bool RecordingTeleprompterWindowController::eventFilter(QObject* watched, QEvent* event) {
    const bool ours = panel_ && (watched == panel_ || watched == panel_->windowHandle());
    const auto type = event->type();
    // Queued so that the flag is set again after the event has been handled, not before. The event
    // itself is never swallowed.
    if (ours && clickThrough_ &&
        (type == QEvent::Show || type == QEvent::Resize || type == QEvent::Expose || type == QEvent::Move))
        QMetaObject::invokeMethod(this, &RecordingTeleprompterWindowController::applyInputShape,
                                  Qt::QueuedConnection);
    return QObject::eventFilter(watched, event);
}

void RecordingTeleprompterWindowController::updateIslandFrame() {
    if (mode_ != Mode::island || !panel_ || !islandFrames_) return;
    const QRect target = islandFrames_->target;
    if (playback_.isRecording()) {
        // Only a panel at most 1 pixel wide or high grows with an animation; any other size goes
        // straight to the target.
        if (panel_->width() <= 1 || panel_->height() <= 1) {
            panel_->setGeometry(islandFrames_->collapsed);
            // The animation is a child of the panel, so it ends with it if the panel is destroyed
            // while growing.
            auto* reveal = new QPropertyAnimation(panel_, "geometry", panel_);
            reveal->setDuration(220);
            reveal->setEasingCurve(QEasingCurve::OutCubic);
            reveal->setEndValue(target);
            reveal->start(QAbstractAnimation::DeleteWhenStopped);
        } else if (panel_->geometry() != target) {
            panel_->setGeometry(target);
        }
        hasAnimatedIslandReveal_ = true;
    } else {
        if (panel_->geometry() != target) panel_->setGeometry(target);
        hasAnimatedIslandReveal_ = false;
    }
}

void RecordingTeleprompterWindowController::syncIslandSpeechTracking(bool shown) {
    if (mode_ != Mode::island || !panelServices_) return;
    if (shown && teleprompter_.currentScript()) {
        // The permission request is posted, not made here, and the guarded pointer covers a
        // service destroyed before it runs.
        QPointer<speech::TeleprompterService> service(&teleprompter_);
        QMetaObject::invokeMethod(
            this,
            [service] {
                if (service) service->requestPermissions();
            },
            Qt::QueuedConnection);
    }
    // The arguments are active and paused: a shown island gives true, false while recording and
    // true, true while paused; a hidden one gives false, true.
    teleprompter_.updateSpeechTracking(shown && playback_.isRecording(), !shown || playback_.isPaused());
}

// Maps each recording state onto the flags, then refreshes the panel. The playback state is set
// first where it changes, because interactivity and visibility are worked out from it.
void RecordingTeleprompterWindowController::handleRecordingState(const recording::RecordingState& state) {
    switch (state.kind) {
    case Kind::preparing:
    case Kind::generatingProxies:
        return;
    case Kind::recording: {
        playback_.set(true, false);
        // The script starts from the top when the recording first starts, not on a resume.
        const bool first = !hasStartedRecording_;
        hasStartedRecording_ = true;
        realActiveRecording_ = true;
        waitingForStart_ = false;
        if (first) teleprompter_.resetPlayback();
        QPointer<speech::TeleprompterService> service(&teleprompter_);
        QMetaObject::invokeMethod(
            this,
            [service] {
                if (service && service->currentScript()) service->requestPermissions();
            },
            Qt::QueuedConnection);
        updatePanelInteractivity();
        updatePanel();
        return;
    }
    case Kind::paused:
        playback_.set(true, true);
        realActiveRecording_ = false;
        waitingForStart_ = false;
        updatePanelInteractivity();
        return;
    case Kind::stopping:
        // Keeps the recording flag as it was: stopping a running recording gives true, true, while
        // a stop before any recording began stays at false.
        playback_.set(playback_.isRecording(), true);
        realActiveRecording_ = false;
        updatePanelInteractivity();
        if (mode_ == Mode::island)
            updatePanel();
        else
            hidePanel(true);
        return;
    case Kind::completed:
    case Kind::failed:
        playback_.set(false, false);
        realActiveRecording_ = false;
        waitingForStart_ = false;
        updatePanelInteractivity();
        if (mode_ == Mode::window) hidePanel(true);
        // With content left, the teleprompter stays enabled and comes back after the delay.
        // Clearing shouldAutoDisable_ here also keeps the idle state that may follow from turning
        // it off.
        if (hasContent()) {
            shouldAutoDisable_ = false;
            hasStartedRecording_ = false;
            scheduleDelayedRestore();
        } else if (shouldAutoDisable_) {
            setEnabled(false);
        } else {
            scheduleDelayedRestore();
        }
        return;
    case Kind::idle:
        // Turns off only what was enabled for a recording that really started; an idle state
        // arriving before the start doesn't take this way out.
        if (shouldAutoDisable_ && hasStartedRecording_ && !hasContent()) {
            setEnabled(false);
            return;
        }
        playback_.set(false, false);
        realActiveRecording_ = false;
        waitingForStart_ = false;
        shouldAutoDisable_ = false;
        hasStartedRecording_ = false;
        updatePanelInteractivity();
        if (mode_ == Mode::window)
            hidePanel(true);
        else
            updatePanel();
        scheduleDelayedRestore();
        return;
    }
}

// The scheduled call isn't removed; with the token at 0 it no longer matches and does nothing.
void RecordingTeleprompterWindowController::cancelDelayedRestore() {
    restoreToken_ = 0;
}

void RecordingTeleprompterWindowController::scheduleDelayedRestore() {
    cancelDelayedRestore();
    // In window mode a teleprompter that is not visible has nothing to restore.
    if (mode_ == Mode::window && !teleprompter_.isVisible()) return;
    if (!teleprompter_.currentScript() || !panelServices_) return;
    const quint64 token = ++nextToken_;
    restoreToken_ = token;
    QPointer<RecordingTeleprompterWindowController> self(this);
    panelServices_->scheduler.schedule(1.0, [self, token] {
        // Compares tokens so that only the latest request acts: if two calls took tokens 4 and 5,
        // the first callback finds 5 and returns. updatePanel then decides afresh, so a change
        // during the delay is respected.
        if (!self || self->restoreToken_ != token) return;
        self->restoreToken_ = 0;
        self->updatePanel();
    });
}

} // namespace zavoro::ui::teleprompter
