/*
 * Chooses what the main window holds: nothing, the onboarding view or the floating bar. The
 * permission answer, the recording state and the workspace's visibility are kept as flags, and a
 * change to them leads to refresh, which settles the camera bubble first and then has showPage
 * swap the view. Hooks may be left empty; each is tested before it is called.
 */
#include "ui/workspace/MainView.h"

#include "services/WorkspaceRouter.h"

#include <QTimer>
#include <QVBoxLayout>

namespace zavoro::ui::workspace {

MainView::MainView(services::WorkspaceRouter& router, Hooks hooks, QWidget* parent)
    : QWidget(parent), router_(router), hooks_(std::move(hooks)) {
    setObjectName(QStringLiteral("mainView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize); // the window takes its content's size

    gate_ = new QTimer(this);
    gate_->setSingleShot(true);
    gate_->setInterval(kGateDelayMs);
    connect(gate_, &QTimer::timeout, this, &MainView::runGate);

    poll_ = new QTimer(this);
    poll_->setInterval(kRecordingPollMs);
    connect(poll_, &QTimer::timeout, this, &MainView::recordingStateChanged);
    poll_->start();
    // Read before the first poll, so a recording already running is the starting state and not a
    // change.
    if (hooks_.isRecording) isRecording_ = hooks_.isRecording();
    lastShouldShow_ = shouldShowFloatingBar();
    gate_->start();
}

void MainView::restartGate() {
    // Makes answers to checks already under way stale; runGate's callback compares this number.
    ++gateGeneration_;
    hasCheckedPermissions_ = false;
    hasRequiredPermissions_ = false;
    isWorkspaceVisible_ = false;
    wasCameraPiPVisible_ = false;
    if (hooks_.isRecording) isRecording_ = hooks_.isRecording();
    // Set here directly, so that refresh sees no change from the reset and leaves the camera
    // bubble alone.
    lastShouldShow_ = shouldShowFloatingBar();
    showPage(Page::nothing);
    gate_->start();
}

void MainView::runGate() {
    const int generation = gateGeneration_;
    // The answer may come after this view is gone, or after a restart; either way it is dropped.
    // Without a hook the permissions count as granted.
    QPointer<MainView> self(this);
    auto answered = [self, generation](bool granted) {
        if (!self || self->gateGeneration_ != generation) return;
        self->hasRequiredPermissions_ = granted;
        self->hasCheckedPermissions_ = true;
        self->refresh();
    };
    if (hooks_.checkRequiredPermissions)
        hooks_.checkRequiredPermissions(answered);
    else
        answered(true);
}

void MainView::onboardingCompleted() {
    // No new check: the view enabled its button only after finding both granted.
    hasRequiredPermissions_ = true;
    QTimer::singleShot(0, this, &MainView::refresh); // not from inside the view being replaced
}

void MainView::setWorkspaceVisible(bool visible) {
    isWorkspaceVisible_ = visible;
    refresh();
}

void MainView::recordingStateChanged() {
    const bool recording = hooks_.isRecording && hooks_.isRecording();
    // The poll and the signals both come here, so most calls find nothing new and must not rebuild
    // anything.
    if (recording == isRecording_) return;
    isRecording_ = recording;
    refresh();
}

void MainView::openWorkspace(services::WorkspaceTab tab) {
    router_.setSelectedTab(tab);
    // Hidden without remembering it was visible: the workspace brings it back itself.
    if (hooks_.isBubbleVisible && hooks_.isBubbleVisible() && hooks_.orderOutBubble) hooks_.orderOutBubble();
    if (hooks_.openWorkspaceWindow) hooks_.openWorkspaceWindow();
}

void MainView::refresh() {
    const bool show = shouldShowFloatingBar();
    if (show != lastShouldShow_) {
        lastShouldShow_ = show;
        floatingBarVisibilityChanged(show);
    }
    Page page = Page::nothing;
    // A missing permission wins over everything else: onboarding stays even while a recording
    // runs. With permissions granted, a recording leaves the page empty.
    if (hasCheckedPermissions_) {
        if (!hasRequiredPermissions_)
            page = Page::onboarding;
        else if (show)
            page = Page::floatingBar;
    }
    showPage(page);
}

void MainView::floatingBarVisibilityChanged(bool shown) {
    if (!shown) {
        wasCameraPiPVisible_ = hooks_.isBubbleVisible && hooks_.isBubbleVisible();
        if (wasCameraPiPVisible_ && hooks_.orderOutBubble) hooks_.orderOutBubble();
        return;
    }
    const bool cameraOff = hooks_.isCameraDisabled && hooks_.isCameraDisabled();
    if (wasCameraPiPVisible_ && !cameraOff && hooks_.showBubble) hooks_.showBubble();
}

void MainView::showPage(Page page) {
    // A page whose view has been deleted, or was never made, is built again even if it is the
    // current one.
    if (page == page_ && (page == Page::nothing || content_)) return;
    page_ = page;
    if (content_) {
        // Hidden at once, so the layout stops counting the old view, but deleted later, because
        // the call may come from one of its own handlers.
        content_->hide();
        content_->deleteLater();
    }
    content_ = nullptr;
    if (page == Page::onboarding && hooks_.makeOnboarding)
        content_ = hooks_.makeOnboarding([this] { onboardingCompleted(); }, this);
    else if (page == Page::floatingBar && hooks_.makeFloatingBar)
        content_ = hooks_.makeFloatingBar([this] { openWorkspace(services::WorkspaceTab::library); },
                                          [this] { openWorkspace(services::WorkspaceTab::settings); }, this);
    if (content_) {
        layout()->addWidget(content_);
        content_->show();
    }
    if (hooks_.pageShown) hooks_.pageShown(page, content_);
    emit pageChanged(page);
}

} // namespace zavoro::ui::workspace
