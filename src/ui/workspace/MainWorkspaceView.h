#pragma once
// The workspace window's content: the sidebar (with the window's own close, minimise and
// zoom buttons over its top-left corner) beside the page of the router's selected tab, and,
// while the router asks for it, the sign-in sheet over everything (it scales and fades in
// and out by itself).
//
// Each page is built afresh when its tab becomes selected; only the search text and the
// project handed to the editor carry over. The editor gets the store's own project object.
// The window has no frame: the sidebar's empty space moves it and its edges resize it.

#include "ui/workspace/LoginView.h"

#include "project/Project.h"
#include "services/WorkspaceTab.h"

#include <QAbstractButton>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

namespace zavoro::services {
class AuthService;
class AvatarLoader;
class ToastManager;
class WorkspaceRouter;
} // namespace zavoro::services
namespace zavoro::project {
class ProjectRepository;
} // namespace zavoro::project
namespace zavoro::ui::kit {
class ThemeManager;
class AppButton;
} // namespace zavoro::ui::kit
namespace zavoro::media {
class ThumbnailService;
} // namespace zavoro::media

namespace zavoro::ui::workspace {

class WorkspaceSidebar;

// The three round window buttons; symbols show in all three while the pointer is over the
// group, and only the button under the pointer glows.
class CustomTrafficLights : public QWidget {
    Q_OBJECT
public:
    explicit CustomTrafficLights(QWidget* parent = nullptr);
    QAbstractButton* closeButton() const { return buttons_[0]; }
    QAbstractButton* minimizeButton() const { return buttons_[1]; }
    QAbstractButton* zoomButton() const { return buttons_[2]; }
    bool isHovered() const { return hovered_; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QAbstractButton* buttons_[3];
    bool hovered_ = false;
};

class MainWorkspaceView : public QWidget {
    Q_OBJECT
public:
    using PageFactory = std::function<QWidget*(QWidget* parent)>;
    // Builds the editor page for `initialProject` (none: the editor's own choice).
    using EditorPageFactory =
        std::function<QWidget*(const project::ProjectPtr& initialProject, QWidget* parent)>;

    struct Services {
        kit::ThemeManager& theme;
        services::WorkspaceRouter& router;
        services::ToastManager& toasts;
        project::ProjectRepository& repository;
        media::ThumbnailService* thumbnails = nullptr;
        services::AuthService* auth = nullptr;
        services::AvatarLoader* avatarLoader = nullptr;
        // Starts a browser sign-in and gives the page's address (empty: none configured).
        std::function<QUrl()> beginSignIn;
        EditorPageFactory editorPage; // the Editor tab's page (required)
        PageFactory settingsPage;     // the Settings tab's page (required)
        std::function<void()> quit;   // the sidebar's Quit App; none: no Quit button
    };

    static constexpr int kMinimumWidth = 1000;
    static constexpr int kMinimumHeight = 700;

    explicit MainWorkspaceView(Services services, QWidget* parent = nullptr);
    ~MainWorkspaceView() override;

    services::WorkspaceTab shownTab() const { return shownTab_; }
    QWidget* page() const { return page_; }
    WorkspaceSidebar* sidebar() const { return sidebar_; }
    CustomTrafficLights* trafficLights() const { return lights_; }
    LoginView* loginView() const { return login_; }
    const QString& searchText() const { return searchText_; }
    const project::ProjectPtr& selectedProjectForEditor() const { return selectedProjectForEditor_; }

    // The clock the sign-in sheets move by (a test's own; the program's by default).
    void setMotionClock(ui::kit::MotionClock clock) { clock_ = std::move(clock); }

    void openProjectInEditor(const project::ProjectPtr& project);
    // The editor page chose another project (or none, after the shown one was deleted): the next
    // editor page opens on it.
    void setSelectedProjectForEditor(project::ProjectPtr project) {
        selectedProjectForEditor_ = std::move(project);
    }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void routerChanged();
    void showTab(services::WorkspaceTab tab);
    void updateLogin();
    QWidget* buildPage(services::WorkspaceTab tab);

    Services s_;
    WorkspaceSidebar* sidebar_;
    CustomTrafficLights* lights_;
    QWidget* pageHolder_;
    QPointer<QWidget> page_;
    services::WorkspaceTab shownTab_ = services::WorkspaceTab::library;
    bool pageBuilt_ = false;
    QString searchText_;
    project::ProjectPtr selectedProjectForEditor_;
    QPointer<LoginView> login_;
    ui::kit::MotionClock clock_ = ui::kit::steadyMotionClock();
};

// Which window edges a point lies on, within `border` pixels of the window's rectangle.
Qt::Edges windowEdgesAt(const QPoint& point, const QSize& window, int border = 6);

} // namespace zavoro::ui::workspace
