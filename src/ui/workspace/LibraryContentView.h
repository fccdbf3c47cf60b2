#pragma once
// The Library page: the title with the Import and New Recording buttons and the search box,
// which stay in place, over a row of filter chips and the project grid (VideoListView), which
// scroll together (LibraryScrollArea); over it, while a project is being renamed, a dimmed
// backdrop with the rename drawer at the trailing edge.
//
// Its looks move: a chosen chip takes its colours along a spring (response 0.35 s, damping
// 0.7), the search box's focus look eases in over 0.2 s, its clear button grows in and fades
// in (and out) over 0.15 s, and the rename drawer slides in from the trailing edge (and back
// out) over 0.25 s while the backdrop fades.
//
// The search text belongs to whoever shows the page (it outlives the page); the page reports
// every edit of it. Importing asks for one video file, makes the project from it off the GUI
// thread, adds it to the store and opens it; a failure is told in a toast.

#include "ui/workspace/CaptureFilter.h"
#include "ui/workspace/RenameProjectDrawer.h"

#include "project/Project.h"
#include "ui/kit/Motion.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLineEdit;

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
namespace zavoro::services {
class ToastManager;
} // namespace zavoro::services

namespace zavoro::ui::workspace {

class LibraryScrollArea;
class VideoListView;

// The file types the import offers: every video type the system knows, and Matroska and WebM.
QStringList importVideoNameFilters();
// The desktop's file dialog "Import Video" over `parent`; none when the user cancels.
std::optional<QString> chooseVideoFileWithDialog(QWidget* parent);

// The gradient "New Recording" button; a click closes the window it is in.
ui::kit::AppButton* makeNewRecordingButton(ui::kit::ThemeManager& theme, QWidget* parent);

class LibraryContentView : public QWidget {
    Q_OBJECT
public:
    struct Services {
        project::ProjectRepository& repository;
        kit::ThemeManager& theme;
        services::ToastManager& toasts;
        media::ThumbnailService* thumbnails = nullptr;
    };
    using ProjectAction = std::function<void(const project::ProjectPtr&)>;
    using FileChooser = std::function<std::optional<QString>(QWidget* parent)>;

    LibraryContentView(Services services, QString searchText, ProjectAction onOpenProject,
                       QWidget* parent = nullptr);
    ~LibraryContentView() override;

    // Replaces the desktop's file dialog (a test's scripted answer).
    void setFileChooser(FileChooser chooser) { chooser_ = std::move(chooser); }

    QString searchText() const;
    void setSearchText(const QString& text);
    CaptureFilter selectedFilter() const { return selectedFilter_; }
    void selectFilter(CaptureFilter filter);
    bool isImporting() const { return isImporting_; }
    const std::optional<QString>& importError() const { return importError_; }

    QLineEdit* searchField() const { return search_; }
    ui::kit::AppButton* clearButton() const { return clear_; }
    ui::kit::AppButton* importButton() const { return import_; }
    const std::vector<ui::kit::AppButton*>& chips() const { return chips_; }
    VideoListView* list() const { return list_; }
    RenameProjectDrawer* renameDrawer() const { return drawer_; }
    bool isRenaming() const { return drawer_ != nullptr; }
    QWidget* renameBackdrop() const { return renameLayer_; }
    LibraryScrollArea* scrollArea() const { return scroll_; }

    // The clock the page's looks move by (a test's own; the program's by default).
    void setMotionClock(ui::kit::MotionClock clock);
    // How far each look shows now, 0 to 1 (a spring may pass 1 briefly): the chip of `filter`
    // as chosen, the search box as focused, the clear button, and the rename drawer (with its
    // backdrop) in place.
    double chipSelection(CaptureFilter filter) const;
    double searchFocusLook() const { return searchFocus_.valueAt(clock_()); }
    double clearButtonPresence() const { return clearPresence_.valueAt(clock_()); }
    double renamePresence() const { return renamePresence_.valueAt(clock_()); }
    // Whether a look is still moving (and the page repaints it every frame).
    bool isAnimating() const;

    // The import button's action: asks for a file, then imports it.
    void chooseVideoFile();
    void importVideo(const QString& path);
    void presentRename(const project::ProjectPtr& project);
    void dismissRename();

signals:
    void searchTextChanged(const QString& text);
    // An import began or ended.
    void importingChanged(bool importing);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setImporting(bool importing);
    void restyle();
    double now() const { return clock_(); }
    bool motionFrame();
    void startMotion();
    void placeDrawer();
    QRect searchBoxRect() const;
    void paintClearSymbol(QPainter& painter);

    Services s_;
    ProjectAction onOpen_;
    FileChooser chooser_;
    CaptureFilter selectedFilter_ = CaptureFilter::all;
    bool isImporting_ = false;
    std::optional<QString> importError_;
    QWidget* header_;
    QWidget* searchBox_;
    QLineEdit* search_;
    ui::kit::AppButton* clear_;
    ui::kit::AppButton* import_;
    std::vector<ui::kit::AppButton*> chips_;
    VideoListView* list_;
    LibraryScrollArea* scroll_;
    QWidget* renameLayer_ = nullptr;
    QPointer<RenameProjectDrawer> drawer_;
    // A dismissed drawer on its way out, with its backdrop.
    QPointer<QWidget> leavingLayer_;
    QPointer<RenameProjectDrawer> leavingDrawer_;

    ui::kit::MotionClock clock_ = ui::kit::steadyMotionClock();
    ui::kit::MotionTicker* ticker_;
    std::vector<ui::kit::Motion> chipMotions_; // one per chip, 1 while chosen
    ui::kit::Motion searchFocus_ = ui::kit::Motion::easeInOut(0.2);
    ui::kit::Motion clearPresence_ = ui::kit::Motion::easeInOut(0.15);
    ui::kit::Motion renamePresence_ = ui::kit::Motion::easeInOut(0.25);
    QRect clearRect_; // where the clear button stands (or last stood), in the page
    bool moving_ = false;
};

} // namespace zavoro::ui::workspace
