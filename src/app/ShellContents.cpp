/*
 * Builds the contents of the main window and the workspace window and passes the screen back and
 * forth between them. The main content makes its view once, in build(), and gives it hooks for
 * permissions, recording state, the bar and the camera bubble; page changes reported to
 * pageShown() then decide where toasts show and whether the window itself hides. The workspace
 * content posts its visibility, which the main content passes to its view, and reopens the main
 * window when it goes away. The flags dismissed_, hiddenByBar_ and shown_ remember why a window
 * was hidden or shown, so that later show and hide events are read correctly.
 */
#include "app/ShellContents.h"

#include "app/RecordingControl.h"
#include "app/ShellWindows.h"
#include "app/WindowAccessor.h"
#include "app/WindowManager.h"
#include "recording/SimpleRecordingCoordinator.h"
#include "services/AppSettingsStore.h"
#include "services/AuthService.h"
#include "services/AvatarLoader.h"
#include "services/PermissionService.h"
#include "services/WorkspaceRouter.h"
#include "ui/editor/EditorContentView.h"
#include "ui/kit/FloatingWindow.h"
#include "ui/kit/Style.h"
#include "ui/kit/ToastOverlay.h"
#include "ui/kit/ToastWindow.h"
#include "ui/workspace/MainWorkspaceView.h"
#include "ui/workspace/OnboardingPermissionsView.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace zavoro::app {

namespace {
constexpr int kFloatingBarBottomOffset = 24;
constexpr double kFloatingBarCornerRadius = 16;
constexpr QSize kFloatingBarSize(714, 72);

// Places its window each time it appears.
class PlacedOnShow : public QObject {
public:
    // The view is also the parent, so the filter is destroyed along with it and view_ stays valid
    // for the filter's life.
    PlacedOnShow(QWidget* view, WindowManager& manager, WindowManager::Placement placement)
        : QObject(view), view_(view), manager_(manager), placement_(std::move(placement)) {
        view->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == view_ && event->type() == QEvent::Show)
            manager_.positionWindow(view_, QString::fromLatin1(kMainWindowTitle), placement_);
        // The event is passed on, since the view still has to handle its own showing.
        return false;
    }

private:
    QWidget* view_;
    WindowManager& manager_;
    WindowManager::Placement placement_;
};
} // namespace

MainWindowContent::MainWindowContent(WindowManager& windowManager, ShellWindows& windows,
                                     RecordingControl& recording, services::ToastManager& toasts,
                                     ui::kit::ThemeManager& theme, RecordingPickers pickers,
                                     std::function<void(std::function<void(bool)>)> screenAccess,
                                     WorkspaceVisibility& workspace, FloatingBarFactory floatingBar,
                                     QWidget* parent)
    : QWidget(parent), windowManager_(windowManager), windows_(windows), recordingControl_(recording),
      toasts_(toasts), theme_(theme), pickers_(std::move(pickers)), screenAccess_(std::move(screenAccess)),
      floatingBarFactory_(std::move(floatingBar)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize); // the window takes its content's size
    toast_ = new ui::kit::ToastOverlay(toasts, theme, this);
    // The bar's window is too small for a toast, and over the onboarding's narrow one a toast would
    // cover the heading: beside those pages it shows in a window of its own.
    toastWindow_ = new ui::kit::ToastWindow(toasts, theme, windows_.windowSystem(), this);
    connect(&workspace, &WorkspaceVisibility::workspaceVisibilityChanged, this, [this](bool visible) {
        if (view_) view_->setWorkspaceVisible(visible);
    });
    connect(&recording, &RecordingControl::stateChanged, this, &MainWindowContent::recordingStateChanged);
    // The view is made once the shell has handed over the companions (on this turn).
    QTimer::singleShot(0, this, [this] {
        // setCompanions() may have built the view in the meantime; if it was not called, the view
        // is built here with the fallback services.
        if (!view_) build();
    });
}

MainWindowContent::~MainWindowContent() = default;

// The pointers are borrowed and may be null. The view is bound to its router in build(), so the
// router must arrive before then, while the hooks read bubble_ and settings_ afresh on each call.
void MainWindowContent::setCompanions(CameraBubble* bubble, services::AppSettingsStore* settings,
                                      services::PermissionService* permissions,
                                      services::WorkspaceRouter* router) {
    bubble_ = bubble;
    settings_ = settings;
    permissions_ = permissions;
    router_ = router;
    if (!view_) build();
}

void MainWindowContent::setOtherRecorders(std::vector<recording::SimpleRecordingCoordinator*> recorders) {
    otherRecorders_ = std::move(recorders);
    // The view is told just that something changed; the isRecording hook set in build() gives the
    // answer for all recorders together.
    for (recording::SimpleRecordingCoordinator* r : otherRecorders_)
        connect(r, &recording::SimpleRecordingCoordinator::isRecordingChanged, this, [this] {
            if (view_) view_->recordingStateChanged();
        });
}

// Runs once, as both callers check view_ first. A permission service or router that was not
// supplied is created and owned here, so both pointers are set before the hooks and the view use
// them.
void MainWindowContent::build() {
    if (!permissions_) {
        ownPermissions_ = std::make_unique<services::PermissionService>();
        permissions_ = ownPermissions_.get();
    }
    if (!router_) {
        ownRouter_ = std::make_unique<services::WorkspaceRouter>();
        router_ = ownRouter_.get();
    }
    ui::workspace::MainView::Hooks hooks;
    hooks.checkRequiredPermissions = screenAccess_;
    // With no access check supplied, the hook answers true straight away.
    if (!hooks.checkRequiredPermissions)
        hooks.checkRequiredPermissions = [](std::function<void(bool)> d) { d(true); };
    // One running recorder is enough. With the main one idle and the second of two others
    // recording, the loop returns true at that second one.
    hooks.isRecording = [this] {
        if (recordingControl_.isRecording()) return true;
        for (recording::SimpleRecordingCoordinator* r : otherRecorders_)
            if (r->isRecording()) return true;
        return false;
    };
    hooks.makeOnboarding = [this](std::function<void()> done, QWidget* parent) -> QWidget* {
        auto* view = new ui::workspace::OnboardingPermissionsView(theme_, *permissions_, toasts_,
                                                                  std::move(done), parent);
        new WindowAccessor(&applyOnboardingWindowConfiguration, view);
        // The onboarding view is centred again at each show, not just when it is made.
        new PlacedOnShow(view, windowManager_, WindowManager::centerInVisibleFrame());
        return view;
    };
    hooks.makeFloatingBar = [this](std::function<void()> openLibrary, std::function<void()> openSettings,
                                   QWidget* parent) {
        return makeFloatingBar(std::move(openLibrary), std::move(openSettings), parent);
    };
    hooks.isBubbleVisible = [this] { return bubble_ && bubble_->hasWindow() && bubble_->isVisible(); };
    hooks.orderOutBubble = [this] {
        if (bubble_) bubble_->orderOut();
    };
    hooks.showBubble = [this] {
        if (!bubble_) return;
        bubble_->show();
        bubble_->bringToFront();
    };
    // Without settings the camera counts as enabled.
    hooks.isCameraDisabled = [this] { return settings_ && settings_->isCameraDisabled(); };
    hooks.openWorkspaceWindow = [this] {
        // Set before the window hides, so that the next showEvent() knows the window had handed
        // over to the workspace and restarts the gate.
        dismissed_ = true;
        window()->hide();
        windows_.openWindow(QString::fromLatin1(kWorkspaceWindowId));
    };
    hooks.pageShown = [this](Page page, QWidget* content) { pageShown(page, content); };
    // The hooks are moved into the view, so each must be set above this line. The router is passed
    // by reference and has to outlive the view.
    view_ = new ui::workspace::MainView(*router_, std::move(hooks), this);
    layout()->addWidget(view_);
    view_->show();
    // The overlay was created before the view, so as an older sibling it would lie beneath the
    // view if it were not raised.
    toast_->raise();
}

// Asks the factory for the bar and falls back to a plain strip when there is no factory or it
// returns null. Either way the bar's window gets the rounded floating outline, and the bar is
// placed at the bottom centre whenever it is shown.
QWidget* MainWindowContent::makeFloatingBar(std::function<void()> openLibrary,
                                            std::function<void()> openSettings, QWidget* parent) {
    QWidget* bar = nullptr;
    if (floatingBarFactory_) {
        FloatingBarHost host;
        host.openLibrary = std::move(openLibrary);
        host.openSettings = std::move(openSettings);
        host.close = [this] { windows_.orderOutAll(); };
        // The host may keep this callback longer than the widget lives, so it goes through a
        // guarded pointer and does nothing once the widget, its view or the page content is gone.
        QPointer<MainWindowContent> self(this);
        host.placeWindow = [self] {
            if (!self || !self->view_ || !self->view_->content()) return;
            self->windowManager_.positionWindow(self->view_->content(), QString::fromLatin1(kMainWindowTitle),
                                                WindowManager::bottomCenter(kFloatingBarBottomOffset));
        };
        bar = floatingBarFactory_(std::move(host), parent);
    }
    if (!bar) {
        // Without the recording side (tests of the shell) a strip of the bar's size with only its
        // close control stands in.
        bar = new QWidget(parent);
        bar->setFixedSize(kFloatingBarSize);
        auto* close = new QToolButton(bar);
        close->setObjectName(QStringLiteral("closeButton"));
        close->setText(QStringLiteral("Close"));
        // With a strip of 714 by 72 the button starts at x = 714 - 64 = 650 and ends at 698, which
        // leaves 16 on the right and 12 above and below.
        close->setGeometry(kFloatingBarSize.width() - 64, 12, 48, 48);
        connect(close, &QToolButton::clicked, this, [this] { windows_.orderOutAll(); });
    }
    platform::WindowSystem& windowSystem = windows_.windowSystem();
    new WindowAccessor(
        [&windowSystem](QWidget* window) {
            // The main window outlives a single bar, so a bar made later can find its window
            // already floating; that window is left as it is rather than wrapped a second time.
            if (!window || ui::kit::FloatingWindow::of(window)) return;
            auto* floating = new ui::kit::FloatingWindow(window, windowSystem, {.tool = false});
            floating->setOutline(
                [](const QRectF& r) { return ui::kit::continuousRoundedRect(r, kFloatingBarCornerRadius); });
        },
        bar);
    new PlacedOnShow(bar, windowManager_, WindowManager::bottomCenter(kFloatingBarBottomOffset));
    return bar;
}

void MainWindowContent::pageShown(Page page, QWidget*) {
    toast_->raise();
    // The two toast places take turns: for the bar and the onboarding the overlay is suspended and
    // the separate window is active, for other pages the reverse. Both calls must use the same
    // value, or a toast would show twice or not at all.
    const bool beside = page == Page::floatingBar || page == Page::onboarding;
    toast_->setSuspended(beside);
    toastWindow_->setActive(beside);
    // With nothing to show after the gate (the bar hidden), the window goes too.
    QWidget* top = window();
    // Until the permission check has answered, an empty page does not hide the window.
    if (page == Page::nothing && view_ && view_->hasCheckedPermissions()) {
        if (top->isVisible()) {
            // Set just when the window is hidden here. A window that was already hidden for
            // another reason, such as the hand-over to the workspace, leaves the flag alone, so
            // the next page does not bring it back.
            hiddenByBar_ = true;
            top->hide();
        }
    } else if (page != Page::nothing && hiddenByBar_) {
        hiddenByBar_ = false;
        top->show();
    }
}

void MainWindowContent::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Opened again after it handed over to the workspace: a new start, gate and all.
    if (dismissed_ && view_) {
        // Both flags are cleared before the gate restarts, so a page change that follows finds no
        // leftover hiddenByBar_ and does not show the window a second time.
        dismissed_ = false;
        hiddenByBar_ = false;
        view_->restartGate();
    }
}

void MainWindowContent::recordingStateChanged(const recording::RecordingState& state) {
    if (view_) view_->recordingStateChanged();
    // A finished recording brings the application forward; where the desktop refuses the
    // focus, the window asks for attention instead.
    if (state.kind == recording::RecordingState::Kind::completed) {
        // What the files lack (sound that stopped early) is told as the recording completes.
        if (!state.message.isEmpty())
            toasts_.show(state.message, services::ToastManager::ToastStyle::warning, 10.0);
        windows_.activateApplication();
        // The check waits 250 ms to give the activation time to take effect. The alert is skipped
        // if a window of the application is active by then, or if this widget has been destroyed.
        QPointer<MainWindowContent> self(this);
        QTimer::singleShot(250, this, [self] {
            if (self && !QApplication::activeWindow()) QApplication::alert(self->window());
        });
    }
}

// The references in services must outlive this window; the pointers may be null. Without a
// repository no workspace view is made, view() stays null and the window holds just the toast
// overlay.
WorkspaceWindowContent::WorkspaceWindowContent(Services services, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), windows_(services.windows),
      visibility_(services.visibility), settings_(services.settings), bubble_(services.bubble) {
    setMinimumSize(ui::workspace::MainWorkspaceView::kMinimumWidth,
                   ui::workspace::MainWorkspaceView::kMinimumHeight);
    resize(1280, 800);
    // In the middle of its screen, rather than wherever the window manager finds room beside
    // the windows already there.
    if (QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
        const QRect free = screen->availableGeometry();
        // For a free area of 1920 by 1080 at the origin, center() is (959, 539), so a window of
        // 1280 by 800 moves to (319, 139).
        move(free.center() - QPoint(width() / 2, height() / 2));
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (services.repository) {
        // signIn is called here, while the window is being built. Without it auth is null and
        // beginSignIn stays unset.
        services::AuthService* auth = services.signIn ? &services.signIn() : nullptr;
        auto* avatars = new services::AvatarLoader(this);
        ui::workspace::MainWorkspaceView::Services s{services.theme, services.router, services.toasts,
                                                     *services.repository};
        s.thumbnails = services.thumbnails;
        s.auth = auth;
        s.avatarLoader = avatars;
        if (auth) s.beginSignIn = [auth] { return auth->beginSignIn(); };
        // The page factory has to be set before the view is made, yet needs that view later. This
        // shared holder starts empty, is filled right after the view is created, and turns null
        // again when the view is destroyed.
        auto shown = std::make_shared<QPointer<ui::workspace::MainWorkspaceView>>();
        ui::kit::ThemeManager& theme = services.theme;
        project::ProjectRepository& repository = *services.repository;
        // Copied because the factory can run after the constructor's own argument is gone. The
        // theme and repository are captured by reference and must outlive the view.
        WorkspaceEditorServices editor = services.editor;
        s.editorPage = [&theme, &repository, editor, shown](const project::ProjectPtr& initialProject,
                                                            QWidget* parent) -> QWidget* {
            ui::editor::EditorEnvironment environment{theme, repository, editor.services};
            environment.notifications = editor.notifications;
            auto* page = new ui::editor::EditorContentView(environment, initialProject, parent);
            // The project the page settles on (none once the shown one is deleted) is the one
            // the next editor page opens on.
            QObject::connect(page, &ui::editor::EditorContentView::initialProjectWritten, page,
                             [shown](const project::ProjectPtr& project) {
                                 // Skipped when the holder is null, since the page may report a
                                 // project while no workspace view is there to take it.
                                 if (*shown) (*shown)->setSelectedProjectForEditor(project);
                             });
            return page;
        };
        s.settingsPage = services.settingsPage;
        s.quit = services.quit;
        view_ = new ui::workspace::MainWorkspaceView(std::move(s), this);
        *shown = view_;
        layout->addWidget(view_);
    }
    new ui::kit::ToastOverlay(services.toasts, services.theme, this);
}

// A window destroyed while it counts as shown still reports that it is gone. Unlike goneAway(),
// this neither reopens the main window nor brings back the bubble.
WorkspaceWindowContent::~WorkspaceWindowContent() {
    if (shown_) {
        shown_ = false;
        visibility_.post(false);
    }
}

void WorkspaceWindowContent::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Coming back from minimised sends another show event while shown_ is still true; it must not
    // post the visibility or order out the bubble again.
    if (shown_) return;
    shown_ = true;
    visibility_.post(true);
    if (bubble_ && bubble_->hasWindow()) bubble_->orderOut();
}

void WorkspaceWindowContent::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Minimising is not going away: shown_ stays true and the main window stays closed. A hide
    // event after goneAway() is ignored as well.
    if (!shown_ || isMinimized()) return;
    goneAway();
}

// Undoes what showEvent() did: the visibility is posted as false, the main window opens and the
// bubble may return. shown_ is cleared first, so the next show counts as a new opening.
void WorkspaceWindowContent::goneAway() {
    shown_ = false;
    visibility_.post(false);
    ShellWindows* windows = &windows_;
    // Opening waits for the next event-loop turn, after the hide event has been handled. The timer
    // is tied to ShellWindows rather than this widget, so it still fires if the widget is deleted
    // and is dropped if ShellWindows goes first.
    QTimer::singleShot(0, windows, [windows] { windows->openWindow(QString::fromLatin1(kMainWindowId)); });
    // Without settings the bubble stays away, as its visibility cannot be confirmed.
    const bool cameraShown =
        settings_ && !settings_->isCameraDisabled() && !settings_->isCameraPreviewHidden();
    if (bubble_ && cameraShown) {
        bubble_->show();
        bubble_->bringToFront();
    }
}

} // namespace zavoro::app
