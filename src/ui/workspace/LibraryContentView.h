#pragma once
// The Library page: the title with the Import and New Recording buttons, the search box, a
// row of filter chips, and the project grid (VideoListView); over it, while a project is
// being renamed, a dimmed backdrop with the rename drawer at the trailing edge.
//
// The search text belongs to whoever shows the page (it outlives the page); the page reports
// every edit of it. Importing asks for one video file, makes the project from it off the GUI
// thread, adds it to the store and opens it; a failure is told in a toast.

#include "ui/workspace/CaptureFilter.h"
#include "ui/workspace/RenameProjectDrawer.h"

#include "project/Project.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLineEdit;
class QPropertyAnimation;

namespace zavoro {

class ProjectRepository;
class ThemeManager;
class ThumbnailService;
class ToastManager;
class VideoListView;
namespace kit {
class AppButton;
}

// The file types the import offers: every video type the system knows, and Matroska and WebM.
QStringList importVideoNameFilters();
// The desktop's file dialog "Import Video" over `parent`; none when the user cancels.
std::optional<QString> chooseVideoFileWithDialog(QWidget* parent);

// The gradient "New Recording" button; a click closes the window it is in.
kit::AppButton* makeNewRecordingButton(ThemeManager& theme, QWidget* parent);

class LibraryContentView : public QWidget {
    Q_OBJECT
public:
    struct Services {
        ProjectRepository& repository;
        ThemeManager& theme;
        ToastManager& toasts;
        ThumbnailService* thumbnails = nullptr;
    };
    using ProjectAction = std::function<void(const ProjectPtr&)>;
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
    kit::AppButton* clearButton() const { return clear_; }
    kit::AppButton* importButton() const { return import_; }
    const std::vector<kit::AppButton*>& chips() const { return chips_; }
    VideoListView* list() const { return list_; }
    RenameProjectDrawer* renameDrawer() const { return drawer_; }
    bool isRenaming() const { return drawer_ != nullptr; }
    QWidget* renameBackdrop() const { return renameLayer_; }

    // The import button's action: asks for a file, then imports it.
    void chooseVideoFile();
    void importVideo(const QString& path);
    void presentRename(const ProjectPtr& project);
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

    Services s_;
    ProjectAction onOpen_;
    FileChooser chooser_;
    CaptureFilter selectedFilter_ = CaptureFilter::all;
    bool isImporting_ = false;
    std::optional<QString> importError_;
    QWidget* header_;
    QWidget* searchBox_;
    QLineEdit* search_;
    kit::AppButton* clear_;
    kit::AppButton* import_;
    std::vector<kit::AppButton*> chips_;
    VideoListView* list_;
    QWidget* renameLayer_ = nullptr;
    QPointer<RenameProjectDrawer> drawer_;
};

} // namespace zavoro
