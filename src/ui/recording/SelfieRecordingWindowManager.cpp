/*
 * Opens and closes the camera-only overlay window and carries its button presses to the shared
 * state object and the recording coordinator. show() builds the window and wires it to the signals
 * that keep it current; hide() resets the shared flags at once and leaves the window's removal to
 * the event loop. Coordinator signals are handled here through queued connections, so those
 * handlers read the coordinator's state at delivery, not at emission. Delayed steps go through the
 * scheduler and hold a QPointer to this object, because it may be gone when they run.
 */
#include "ui/recording/SelfieRecordingWindowManager.h"

#include "media/SelfieBackgroundBlur.h"
#include "ui/recording/SelfieRecordingOverlayView.h"

#include "ui/teleprompter/DraggableTeleprompterView.h"

#include "core/Scheduler.h"
#include "editing/SubtitleFiles.h"
#include "recording/SelfieRecordingCoordinator.h"
#include "services/AppSettingsStore.h"
#include "speech/TeleprompterService.h"

#include <QGuiApplication>
#include <QScreen>

namespace zavoro::ui::recording {

using Kind = ::zavoro::recording::SimpleRecordingState::Kind;

SelfieRecordingWindowManager::SelfieRecordingWindowManager(Services services, QObject* parent)
    : QObject(parent), s_(std::move(services)) {
    // Escape on any overlay closes this window too, unless a recording is asked for.
    cancel_ = ui::kit::registerSelectionOverlay(ui::kit::SelectionOverlayKind::selfie, [this] {
        if (s_.state.isShowing() && !s_.state.isRecording()) hide();
    });
    // Queued, so stateChanged() runs after the coordinator's own call has returned. Two quick
    // changes may both be handled with the later kind already in place.
    connect(&s_.coordinator, &::zavoro::recording::SimpleRecordingCoordinator::stateChanged, this,
            &SelfieRecordingWindowManager::stateChanged, Qt::QueuedConnection);
    connect(
        &s_.coordinator, &::zavoro::recording::SimpleRecordingCoordinator::isRecordingChanged, this,
        [this] {
            // The signal also fires when a recording begins; the isRecording() test passes over
            // that case. The flag is raised only by stopAndClose(), so a recording that ends
            // another way does not close the window here.
            if (closeWhenStopped_ && !s_.coordinator.isRecording()) {
                closeWhenStopped_ = false;
                hide();
            }
        },
        Qt::QueuedConnection);
}

SelfieRecordingWindowManager::~SelfieRecordingWindowManager() {
    // The window is created without a parent, so this object has to delete it. The QPointer is
    // null if it has already been destroyed.
    if (window_) delete window_.data();
}

SelfieRecordingOverlayView* SelfieRecordingWindowManager::window() const {
    return window_.data();
}

void SelfieRecordingWindowManager::stateChanged() {
    const Kind kind = s_.coordinator.recordingState().kind;
    // The script starts from the top when the recording begins, never when it resumes.
    if (lastKind_ == Kind::preparing && kind == Kind::recording && s_.teleprompter.currentScript())
        s_.teleprompter.resetPlayback();
    // Stored after the comparison above. On a resume the previous kind is paused, not preparing,
    // so the script keeps its place.
    lastKind_ = kind;
    // The test keeps a late queued change from setting the paused flag again after hide() has
    // cleared it.
    if (s_.state.isRecording()) s_.state.setPaused(kind == Kind::paused);
    if (window_) window_->refresh();
}

void SelfieRecordingWindowManager::startKeys() {
    keyHandler_.start([this] { escape(); });
}

void SelfieRecordingWindowManager::escape() {
    if (s_.state.isRecording()) {
        // Ignored while a recording is asked for; the keys stay watched for later.
        startKeys();
        return;
    }
    // This window closes through the callback registered in the constructor, along with the other
    // registered overlays.
    ui::kit::cancelAllSelectionOverlays();
}

void SelfieRecordingWindowManager::show() {
    if (s_.state.isShowing()) return;
    // The desktop as the user left it, before anything of ours moves: a bubble hidden now would
    // leave a hole that the windows below have not yet painted.
    QScreen* screen = QGuiApplication::primaryScreen();
    const QImage still = screen && s_.desktopStill ? s_.desktopStill(screen->geometry()) : QImage();
    // Remembered for hide(), which brings the bubble back only if it was visible at this point.
    wasBubbleVisible_ = s_.bubble.isVisible && s_.bubble.isVisible();
    if (wasBubbleVisible_ && s_.bubble.hide) s_.bubble.hide();
    s_.state.setShowing(true);
    // Without a primary screen no window is built, yet the state counts as showing and the keys
    // are started, so Escape still leads to hide().
    if (screen) {
        auto* camera = new SelfieRecordingCameraView(s_.camera, s_.detector);
        auto* card = new ui::teleprompter::DraggableTeleprompterView(
            s_.teleprompter, s_.settings, s_.defaults,
            ui::teleprompter::DraggableTeleprompterView::Options{QStringLiteral("SelfieRec_"), false, false});
        // Filled by position: the order must match the members of Actions. Several entries share
        // the type void(), so swapping two would compile and miswire the buttons.
        SelfieRecordingOverlayView::Actions actions{
            [this](core::CameraAspectRatio a) { setAspectRatio(a); },
            [this] { toggleBlurredBackground(); },
            [this] { toggleLightMode(); },
            [this] { importScript(); },
            [this] { s_.teleprompter.setVisible(!s_.teleprompter.isVisible()); },
            [this] { startRecording(); },
            [this] { togglePause(); },
            [this] { stopAndClose(); },
            [this] { return s_.teleprompter.currentScript().has_value(); },
            [this] { return s_.teleprompter.isVisible(); },
        };
        const bool composited = s_.hasCompositor && s_.hasCompositor();
        // The second argument is the still's pixels per screen point: a still 3840 wide on a
        // screen 1920 wide gives 2.0. The cast avoids integer division, which would turn 1.5 into
        // 1.
        QImage backdrop = media::blurredBackdrop(
            still, still.isNull() ? 1.0 : double(still.width()) / screen->geometry().width());
        // A still covers the whole window; without one the tint lets the desktop through where
        // a compositing manager blends it.
        const bool seeThrough = composited && backdrop.isNull();
        auto* window = new SelfieRecordingOverlayView(s_.state, s_.theme, camera, card, actions,
                                                      std::move(backdrop), !composited);
        window->setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        window->setWindowTitle(QStringLiteral("Selfie Recording"));
        window->setAccessibleName(QStringLiteral("Camera-only recording"));
        // Has to be set before the window is first shown, as the native window gets its format
        // when it is created.
        if (seeThrough) window->setAttribute(Qt::WA_TranslucentBackground);
        window->setGeometry(screen->geometry());
        // The state flag rises when Start is pressed, the coordinator's only once it really
        // records. The camera view follows the first, so it reacts at once; the script card needs
        // both, so it does not run during the 0.8 s wait.
        const auto follow = [this, camera, card] {
            const bool running = s_.state.isRecording() && s_.coordinator.isRecording();
            card->setRecording(running, s_.state.isPaused());
            camera->update(s_.state.isRecording(), s_.state.isBlurredBackground());
        };
        // With the window as context, these connections end when it is destroyed.
        connect(&s_.state, &::zavoro::recording::SelfieRecordingManager::changed, window, follow);
        connect(&s_.coordinator, &::zavoro::recording::SimpleRecordingCoordinator::isRecordingChanged, window,
                follow);
        connect(&s_.teleprompter, &speech::TeleprompterService::currentScriptChanged, window,
                &SelfieRecordingOverlayView::refresh);
        connect(&s_.teleprompter, &speech::TeleprompterService::isVisibleChanged, window,
                &SelfieRecordingOverlayView::refresh);
        window->refresh();
        window->showFullScreen();
        window->raise();
        window->activateWindow();
        window_ = window;
        // The signals report later changes only, so the camera and the card get their first values
        // by hand.
        follow();
    }
    startKeys();
}

void SelfieRecordingWindowManager::hide() {
    // Makes a second call harmless, for instance when Escape and a finished stop both ask for the
    // close.
    if (!s_.state.isShowing()) return;
    keyHandler_.stop();
    s_.state.setShowing(false);
    s_.state.setRecording(false);
    s_.state.setPaused(false);
    // Light mode falls back on every close, whereas the frame shape and the blur are not reset
    // here.
    s_.state.setLightMode(false);
    s_.state.setRecordingDuration(0);
    closeWhenStopped_ = false;
    // The member is cleared at once and the queued step works on this copy, so a show() that comes
    // first can store a new window without having it removed.
    QPointer<SelfieRecordingOverlayView> window = window_;
    window_ = nullptr;
    QPointer<SelfieRecordingWindowManager> self(this);
    // hide() can be reached from the window's own Stop button through stopAndClose(); queueing
    // lets that handler return before the window goes away.
    QMetaObject::invokeMethod(
        this,
        [self, window] {
            if (self) self->s_.teleprompter.clearScript();
            if (window) {
                window->hide();
                window->deleteLater();
            }
        },
        Qt::QueuedConnection);
    if (wasBubbleVisible_ && !s_.settings.isCameraPreviewHidden() && s_.bubble.show) {
        s_.scheduler.schedule(0.5, [self] {
            if (self && self->s_.bubble.show) self->s_.bubble.show();
        });
    }
    wasBubbleVisible_ = false;
}

void SelfieRecordingWindowManager::setAspectRatio(core::CameraAspectRatio shape) {
    s_.state.setAspectRatio(shape);
}

void SelfieRecordingWindowManager::toggleBlurredBackground() {
    s_.state.toggleBlurredBackground();
}

void SelfieRecordingWindowManager::toggleLightMode() {
    s_.state.setLightMode(!s_.state.isLightMode());
}

void SelfieRecordingWindowManager::startRecording() {
    s_.state.setPaused(false);
    s_.state.setRecordingError(std::nullopt);
    // Marks the recording as asked for, before the coordinator knows of it. From here on Escape is
    // ignored.
    s_.state.setRecording(true);
    QPointer<SelfieRecordingWindowManager> self(this);
    s_.scheduler.schedule(0.8, [self] {
        if (!self) return;
        self->s_.coordinator.startRecording();
        self->s_.scheduler.schedule(0.5, [self] {
            if (!self) return;
            ::zavoro::recording::SelfieRecordingCoordinator& c = self->s_.coordinator;
            // Runs 1.3 s after the press. Lowering the flag on failure makes Escape work again;
            // the coordinator's message is used only if its kind is failed, otherwise the general
            // text.
            if (!c.isRecording()) {
                self->s_.state.setRecording(false);
                const auto& st = c.recordingState();
                self->s_.state.setRecordingError(
                    st.kind == Kind::failed ? st.message : QStringLiteral("Failed to start recording"));
            }
            // Sent on success too, when no flag here has changed, so that listeners look at the
            // coordinator again.
            emit self->s_.state.changed();
        });
    });
}

void SelfieRecordingWindowManager::togglePause() {
    // Toggles on the coordinator's own state, so a pause made from the tray is resumed here.
    if (s_.coordinator.recordingState().kind == Kind::paused)
        s_.coordinator.resumeRecording();
    else
        s_.coordinator.pauseRecording();
    // Read back from the coordinator instead of assumed, so a pause that did not take effect is
    // not shown as one.
    s_.state.setPaused(s_.coordinator.recordingState().kind == Kind::paused);
}

void SelfieRecordingWindowManager::stopAndClose() {
    // Raised before the stop, so the queued handler finds it when the coordinator finishes later.
    // If it has finished by the test below, the window closes directly and the lowered flag keeps
    // that handler from acting.
    closeWhenStopped_ = true;
    s_.coordinator.stopRecording();
    if (!s_.coordinator.isRecording()) {
        // Nothing was recording (still starting): there is nothing to wait for.
        closeWhenStopped_ = false;
        hide();
    }
}

void SelfieRecordingWindowManager::importScript() {
    const auto path = s_.files.chooseOpenFile(QStringLiteral("Choose a script"), {"txt", "pdf", "rtf"});
    // No file chosen: the current script stays as it is.
    if (!path) return;
    s_.teleprompter.importScript(*path, [](auto) {});
}

} // namespace zavoro::ui::recording
