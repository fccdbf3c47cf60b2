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

namespace zavoro {

class ProjectRepository;
class ThemeManager;
namespace kit {
class AppButton;
}

// Whether `name` holds anything but whitespace and line breaks.
bool canSaveProjectName(const QString& name);
// The stored description for the text typed: trimmed, or none when that leaves nothing.
std::optional<QString> storedProjectDescription(const QString& typed);

class RenameProjectDrawer : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 320;

    RenameProjectDrawer(ProjectRepository& repository, ThemeManager& theme, ProjectPtr project,
                        QWidget* parent = nullptr);

    const ProjectPtr& project() const { return project_; }
    QLineEdit* nameField() const { return nameField_; }
    QPlainTextEdit* descriptionField() const { return descriptionField_; }
    kit::AppButton* saveButton() const { return save_; }
    kit::AppButton* cancelButton() const { return cancel_; }
    kit::AppButton* closeButton() const { return close_; }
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

    ProjectRepository& repository_;
    ThemeManager& theme_;
    ProjectPtr project_;
    QLabel* title_;
    QLabel* currentNameCaption_;
    QLabel* currentName_;
    QLabel* nameLabel_;
    QLabel* descriptionLabel_;
    QLineEdit* nameField_;
    QPlainTextEdit* descriptionField_;
    kit::AppButton* close_;
    kit::AppButton* cancel_;
    kit::AppButton* save_;
    QWidget* tile_;
};

} // namespace zavoro
