#pragma once
// The body of the Library page: "Your Recordings" with the number of matching projects, and
// the grid of project cards (a QListView in icon mode, paged by 50) or, when nothing matches,
// the empty state of the search or filter.
//
// The grid opens and renames through the two actions it is given. It favourites by saving
// the project, and deletes after a confirmation through the store: the card goes only once
// the folder is gone; otherwise a toast says why. Thumbnails load only for cards being painted.
// While the store's first load runs the header says so and the cards come as they are read;
// a project whose document could not be read is named in a toast, once.

#include "ui/workspace/CaptureFilter.h"

#include "project/Project.h"
#include "ui/kit/Motion.h"

#include <QHash>
#include <QImage>
#include <QMessageBox>
#include <QPointer>
#include <QSet>
#include <QUuid>
#include <QWidget>

#include <functional>

class QLabel;
class QListView;
class QMenu;

class QStackedLayout;

namespace zavoro::project {
class ProjectRepository;
} // namespace zavoro::project
namespace zavoro::ui::kit {
class ThemeManager;
} // namespace zavoro::ui::kit
namespace zavoro::media {
class ThumbnailService;
} // namespace zavoro::media
namespace zavoro::services {
class ToastManager;
} // namespace zavoro::services

namespace zavoro::ui::workspace {

class ProjectCardDelegate;
class ProjectListModel;

class VideoListView : public QWidget {
    Q_OBJECT
public:
    using ProjectAction = std::function<void(const project::ProjectPtr&)>;
    // The "Your Recordings" row above the grid, with its spacing.
    static constexpr int kHeaderHeight = 8 + 24 + 16;

    // `thumbnails` may be none: the cards then keep their placeholders.
    VideoListView(project::ProjectRepository& repository, kit::ThemeManager& theme,
                  services::ToastManager& toasts, media::ThumbnailService* thumbnails,
                  QWidget* parent = nullptr);
    ~VideoListView() override;

    void setSearchText(const QString& text);
    void setFilter(CaptureFilter filter);
    void setOnOpenProject(ProjectAction action) { onOpen_ = std::move(action); }
    void setOnRenameProject(ProjectAction action) { onRename_ = std::move(action); }

    ProjectListModel& model() { return *model_; }
    QListView* grid() const { return grid_; }
    ProjectCardDelegate& cardDelegate() { return *delegate_; }
    // The clock the cards' hover looks move by (a test's own; the program's by default).
    void setMotionClock(ui::kit::MotionClock clock);
    // Whether a card's hover look is still moving (and the grid repaints it every frame).
    bool isAnimatingHover() const;
    bool showsEmptyState() const;
    QString countText() const;
    // Whether the header says that the store's first load is still reading the projects (the
    // cards read so far show meanwhile), and what it says.
    bool showsLoadingSign() const;
    static QString loadingText();
    // The height of all the grid's rows, shown or not.
    int gridContentHeight() const;

    // The row actions, as the card and its menu run them.
    void openProject(const project::ProjectPtr& project);
    void renameProject(const project::ProjectPtr& project);
    void toggleFavorite(const project::ProjectPtr& project);
    // Asks for confirmation ("Delete Project"); the box stays open without blocking.
    void requestDelete(const project::ProjectPtr& project);
    QMessageBox* deleteConfirmation() const { return confirmation_; }
    void deleteProject(const project::ProjectPtr& project);
    // The card's menu: Edit, the favourite entry, Rename, and Delete (deleted when closed).
    QMenu* buildMenu(const project::ProjectPtr& project);
    void showMenu(const project::ProjectPtr& project, const QPoint& globalPos);

signals:
    // The grid's rows were laid out anew, or it gave way to the empty state (or back).
    void gridGeometryChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void countsChanged();
    // Names in a toast each project folder whose document did not read and was not named yet.
    void tellLoadFailures();
    void layOutGrid();
    QImage thumbnailFor(const project::ProjectPtr& project);
    void setHoveredRow(int row);
    bool hoverFrame();
    void updateCard(const QUuid& project);

    project::ProjectRepository& repository_;
    kit::ThemeManager& theme_;
    services::ToastManager& toasts_;
    media::ThumbnailService* thumbnails_;
    ProjectListModel* model_;
    ProjectCardDelegate* delegate_;
    ui::kit::MotionClock clock_ = ui::kit::steadyMotionClock();
    ui::kit::MotionTicker* hoverTicker_;
    QList<QUuid> hoversMoving_;
    QListView* grid_;
    QWidget* emptyState_;
    QStackedLayout* stack_;
    ProjectAction onOpen_, onRename_;
    QPointer<QMessageBox> confirmation_;
    project::ProjectPtr projectToDelete_;
    QHash<QUuid, QImage> thumbnailCache_;
    QSet<QUuid> thumbnailLoads_;
    QSet<QString> toldFailures_;
};

} // namespace zavoro::ui::workspace
