#include "app/ShellContents.h"

#include "app/RecordingControl.h"
#include "app/ShellWindows.h"
#include "app/WindowAccessor.h"
#include "app/WindowManager.h"
#include "services/AppSettingsStore.h"
#include "services/AuthService.h"
#include "services/AvatarLoader.h"
#include "ui/workspace/MainWorkspaceView.h"
#include "ui/kit/ToastOverlay.h"
#include "ui/shell/PlaceholderViews.h"

#include <QEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace zavoro {

namespace {
constexpr int kFloatingBarBottomOffset = 24;

// Places its window each time it appears.
class PlacedOnShow : public QObject {
public:
    PlacedOnShow(QWidget* view, WindowManager& manager, WindowManager::Placement placement)
        : QObject(view), view_(view), manager_(manager), placement_(std::move(placement)) {
        view->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == view_ && event->type() == QEvent::Show)
            manager_.positionWindow(view_, QString::fromLatin1(kMainWindowTitle), placement_);
        return false;
    }

private:
    QWidget* view_;
    WindowManager& manager_;
    WindowManager::Placement placement_;
};
} // namespace

MainWindowContent::MainWindowContent(WindowManager& windowManager, ShellWindows& windows,
                                     RecordingControl& recording, ToastManager& toasts, ThemeManager& theme,
                                     RecordingPickers pickers,
                                     std::function<void(std::function<void(bool)>)> screenAccess,
                                     WorkspaceVisibility& workspace, QWidget* parent)
    : QWidget(parent), windowManager_(windowManager), windows_(windows), recordingControl_(recording),
      pickers_(std::move(pickers)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize); // the window takes its content's size
    toast_ = new kit::ToastOverlay(toasts, theme, this);

    connect(&workspace, &WorkspaceVisibility::workspaceVisibilityChanged, this, [this](bool visible) {
        workspaceVisible_ = visible;
        updateBar();
    });
    connect(&recording, &RecordingControl::stateChanged, this, [this] {
        recording_ = recordingControl_.isRecording();
        updateBar();
    });
    recording_ = recording.isRecording();

    QPointer<MainWindowContent> self(this);
    if (screenAccess)
        screenAccess([self](bool usable) {
            if (self) self->showPage(usable ? Page::floatingBar : Page::onboarding);
        });
    else
        showPage(Page::floatingBar);
}

void MainWindowContent::showPage(Page page) {
    if (page == page_) return;
    page_ = page;
    delete content_;
    QWidget* view = nullptr;
    if (page == Page::floatingBar) {
        auto* bar = new FloatingBarPlaceholder(this);
        new WindowAccessor(&applyFloatingBarWindowConfiguration, bar);
        new PlacedOnShow(bar, windowManager_, WindowManager::bottomCenter(kFloatingBarBottomOffset));
        connect(bar, &FloatingBarPlaceholder::closeRequested, this, [this] { windows_.orderOutAll(); });
        connect(bar, &FloatingBarPlaceholder::recordRequested, this, [this] {
            if (pickers_.showDisplaySelection) pickers_.showDisplaySelection();
        });
        view = bar;
    } else if (page == Page::onboarding) {
        auto* onboarding = new OnboardingPlaceholder(this);
        new WindowAccessor(&applyOnboardingWindowConfiguration, onboarding);
        new PlacedOnShow(onboarding, windowManager_, WindowManager::centerInVisibleFrame());
        connect(onboarding, &OnboardingPlaceholder::continueRequested, this,
                [this] { QTimer::singleShot(0, this, [this] { showPage(Page::floatingBar); }); });
        view = onboarding;
    }
    content_ = view;
    if (view) {
        layout()->addWidget(view);
        view->show();
    }
    updateBar();
    toast_->raise();
}

void MainWindowContent::updateBar() {
    if (page_ != Page::floatingBar || !content_) return;
    QWidget* top = window();
    if (barHidden()) {
        content_->hide();
        if (top->isVisible()) {
            hiddenByBar_ = true;
            top->hide();
        }
    } else {
        content_->show();
        if (hiddenByBar_) {
            hiddenByBar_ = false;
            top->show();
        }
    }
}

WorkspaceWindowContent::WorkspaceWindowContent(Services services, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), windows_(services.windows),
      visibility_(services.visibility), settings_(services.settings), bubble_(services.bubble) {
    setMinimumSize(MainWorkspaceView::kMinimumWidth, MainWorkspaceView::kMinimumHeight);
    resize(1280, 800);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (services.repository) {
        AuthService* auth = services.signIn ? &services.signIn() : nullptr;
        auto* avatars = new AvatarLoader(this);
        MainWorkspaceView::Services s{services.theme, services.router, services.toasts, *services.repository};
        s.thumbnails = services.thumbnails;
        s.auth = auth;
        s.avatarLoader = avatars;
        if (auth) s.beginSignIn = [auth] { return auth->beginSignIn(); };
        view_ = new MainWorkspaceView(std::move(s), this);
        layout->addWidget(view_);
    }
    new kit::ToastOverlay(services.toasts, services.theme, this);
}

WorkspaceWindowContent::~WorkspaceWindowContent() {
    if (shown_) {
        shown_ = false;
        visibility_.post(false);
    }
}

void WorkspaceWindowContent::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shown_) return;
    shown_ = true;
    visibility_.post(true);
    if (bubble_ && bubble_->hasWindow()) bubble_->orderOut();
}

void WorkspaceWindowContent::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (!shown_ || isMinimized()) return;
    goneAway();
}

void WorkspaceWindowContent::goneAway() {
    shown_ = false;
    visibility_.post(false);
    ShellWindows* windows = &windows_;
    QTimer::singleShot(0, windows, [windows] { windows->openWindow(QString::fromLatin1(kMainWindowId)); });
    const bool cameraShown = settings_ && !settings_->isCameraDisabled() && !settings_->isCameraPreviewHidden();
    if (bubble_ && cameraShown) {
        bubble_->show();
        bubble_->bringToFront();
    }
}

} // namespace zavoro
