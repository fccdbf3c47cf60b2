#pragma once
// The 320-wide drawer in which the user gives a project a new name and, optionally, a
// description. It loads the stored texts each time it is shown (and focuses the name 0.1 s
// later); Save writes the trimmed texts into the project (no description when that one is
// blank) and saves it through the store; Save, Cancel and the close button then ask to be
// dismissed. A name that is blank after trimming cannot be saved by any path.
//
// Return in the name field moves to the description; Return in the description saves when
// the name may be saved (Shift+Return starts a new line). Escape does nothing here.

#include "project/Project.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace zavoro::project {
class ProjectRepository;
} // namespace zavoro::project
namespace zavoro::ui::kit {
class ThemeManager;
class AppButton;
} // namespace zavoro::ui::kit

namespace zavoro::ui::workspace {

// Whether `name` holds anything but whitespace and line breaks.
bool canSaveProjectName(const QString& name);
// The stored description for the text typed: trimmed, or none when that leaves nothing.
std::optional<QString> storedProjectDescription(const QString& typed);

class RenameProjectDrawer : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 320;

    RenameProjectDrawer(project::ProjectRepository& repository, kit::ThemeManager& theme,
                        project::ProjectPtr project, QWidget* parent = nullptr);

    const project::ProjectPtr& project() const { return project_; }
    QLineEdit* nameField() const { return nameField_; }
    QPlainTextEdit* descriptionField() const { return descriptionField_; }
    ui::kit::AppButton* saveButton() const { return save_; }
    ui::kit::AppButton* cancelButton() const { return cancel_; }
    ui::kit::AppButton* closeButton() const { return close_; }
    bool canSave() const;

    // Takes the project's stored name and description, then focuses the name 0.1 s later.
    void loadCurrentValues();
    void saveChanges();

signals:
    // The drawer asks its presenter to take it away (Save, Cancel or the close button).
    void dismissRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void restyle();
    void updateSave();

    project::ProjectRepository& repository_;
    kit::ThemeManager& theme_;
    project::ProjectPtr project_;
    QLabel* title_;
    QLabel* currentNameCaption_;
    QLabel* currentName_;
    QLabel* nameLabel_;
    QLabel* descriptionLabel_;
    QLineEdit* nameField_;
    QPlainTextEdit* descriptionField_;
    ui::kit::AppButton* close_;
    ui::kit::AppButton* cancel_;
    ui::kit::AppButton* save_;
    QWidget* tile_;
};

} // namespace zavoro::ui::workspace
