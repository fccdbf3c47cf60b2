#include "app/ShellContents.h"

#include "app/RecordingControl.h"
#include "app/ShellWindows.h"
#include "app/WindowAccessor.h"
#include "app/WindowManager.h"
#include "services/WorkspaceRouter.h"
#include "ui/editor/EditorContentView.h"
#include "ui/kit/FloatingWindow.h"
#include "ui/kit/Style.h"
#include "ui/kit/ToastOverlay.h"
#include "ui/shell/PlaceholderViews.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace zavoro {

namespace {
constexpr int kFloatingBarBottomOffset = 24;
constexpr double kFloatingBarCornerRadius = 16;
constexpr QSize kFloatingBarSize(714, 72);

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
                                     WorkspaceVisibility& workspace, FloatingBarFactory floatingBar,
                                     QWidget* parent)
    : QWidget(parent), windowManager_(windowManager), windows_(windows), recordingControl_(recording),
      pickers_(std::move(pickers)), floatingBarFactory_(std::move(floatingBar)) {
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
        view = makeFloatingBar();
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

QWidget* MainWindowContent::makeFloatingBar() {
    QWidget* bar = nullptr;
    if (floatingBarFactory_) {
        FloatingBarHost host;
        host.close = [this] { windows_.orderOutAll(); };
        host.placeWindow = [this] {
            windowManager_.positionWindow(content_, QString::fromLatin1(kMainWindowTitle),
                                          WindowManager::bottomCenter(kFloatingBarBottomOffset));
        };
        bar = floatingBarFactory_(std::move(host), this);
    }
    if (!bar) {
        // Without the recording side (tests of the shell) an empty strip of the bar's size stands in.
        bar = new QWidget(this);
        bar->setFixedSize(kFloatingBarSize);
    }
    platform::WindowSystem& windowSystem = windows_.windowSystem();
    new WindowAccessor(
        [&windowSystem](QWidget* window) {
            if (!window || kit::FloatingWindow::of(window)) return;
            auto* floating = new kit::FloatingWindow(window, windowSystem, {.tool = false});
            floating->setOutline(
                [](const QRectF& r) { return kit::continuousRoundedRect(r, kFloatingBarCornerRadius); });
        },
        bar);
    new PlacedOnShow(bar, windowManager_, WindowManager::bottomCenter(kFloatingBarBottomOffset));
    return bar;
}

void MainWindowContent::updateBar() {
    if (page_ != Page::floatingBar || !content_) return;
    QWidget* top = window();
    if (!barHidden() && barWasHidden_) {
        // The bar comes back: a fresh one, which runs its start-up again.
        barWasHidden_ = false;
        delete content_;
        QWidget* bar = makeFloatingBar();
        content_ = bar;
        layout()->addWidget(bar);
        toast_->raise();
    }
    if (barHidden()) {
        barWasHidden_ = true;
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

namespace {
// The workspace's sidebar until its own arrives: 70 wide, one button per tab.
QString tabButtonText(WorkspaceTab tab) {
    switch (tab) {
    case WorkspaceTab::library:
        return QStringLiteral("Library");
    case WorkspaceTab::editor:
        return QStringLiteral("Editor");
    case WorkspaceTab::workspaceTeamInvite:
        return QStringLiteral("Team");
    case WorkspaceTab::uploadCloud:
        return QStringLiteral("Cloud");
    case WorkspaceTab::shared:
        return QStringLiteral("Shared");
    case WorkspaceTab::settings:
        return QStringLiteral("Settings");
    }
    return {};
}
} // namespace

WorkspaceWindowContent::WorkspaceWindowContent(WorkspaceRouter& router, ToastManager& toasts,
                                               ThemeManager& theme, ShellWindows& windows,
                                               WorkspaceVisibility& visibility, WorkspaceEditorServices editor,
                                               QWidget* parent)
    : QWidget(parent), router_(router), theme_(theme), windows_(windows), visibility_(visibility),
      editor_(std::move(editor)) {
    setMinimumSize(900, 600);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* sidebar = new QWidget(this);
    sidebar->setObjectName(QStringLiteral("workspaceSidebar"));
    sidebar->setFixedWidth(70);
    auto* tabs = new QVBoxLayout(sidebar);
    tabs->setContentsMargins(4, 40, 4, 8);
    tabs->setSpacing(4);
    for (WorkspaceTab tab : kAllWorkspaceTabs) {
        auto* button = new QToolButton(sidebar);
        button->setObjectName(QStringLiteral("tab-") + rawValue(tab));
        button->setText(tabButtonText(tab));
        button->setAccessibleName(tabButtonText(tab));
        button->setFixedWidth(62);
        connect(button, &QToolButton::clicked, this, [this, tab] { router_.setSelectedTab(tab); });
        tabs->addWidget(button);
    }
    tabs->addStretch(1);
    layout->addWidget(sidebar);
    connect(&router_, &WorkspaceRouter::objectWillChange, this, &WorkspaceWindowContent::showTab,
            Qt::QueuedConnection);
    showTab();
    new kit::ToastOverlay(toasts, theme, this);
}

void WorkspaceWindowContent::showTab() {
    const WorkspaceTab tab = router_.selectedTab();
    if (pageTab_ == tab) return;
    pageTab_ = tab;
    delete page_;
    if (tab == WorkspaceTab::editor && editor_.repository) {
        ui::EditorEnvironment environment{theme_, *editor_.repository, editor_.services};
        environment.notifications = editor_.notifications;
        auto* editorPage = new ui::EditorContentView(environment, selectedProjectForEditor_, this);
        connect(editorPage, &ui::EditorContentView::initialProjectWritten, this,
                [this](const ProjectPtr& project) { selectedProjectForEditor_ = project; });
        page_ = editorPage;
    } else {
        page_ = new WorkspacePlaceholder(router_, this);
    }
    static_cast<QHBoxLayout*>(layout())->addWidget(page_, 1);
    page_->show();
    for (auto* overlay : findChildren<kit::ToastOverlay*>(Qt::FindDirectChildrenOnly)) overlay->raise();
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
}

} // namespace zavoro
