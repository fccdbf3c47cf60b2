#pragma once
// The editor page while no project is chosen: a large symbol, "No Project Selected", a hint
// and up to five recent projects, newest first, that open in the editor when clicked.

#include "project/Project.h"

#include <QList>
#include <QWidget>

#include <functional>

namespace zavoro::ui::kit {
class ThemeManager;
} // namespace zavoro::ui::kit

namespace zavoro::ui::editor {

class EditorEmptyState : public QWidget {
    Q_OBJECT
public:
    static constexpr int maxRecentProjects = 5;

    // `projects` newest first.
    EditorEmptyState(kit::ThemeManager& theme, QList<project::ProjectPtr> projects,
                     std::function<void(project::ProjectPtr)> onSelectProject, QWidget* parent = nullptr);

    // The projects of the rows shown, top first.
    const QList<project::ProjectPtr>& rowProjects() const { return rows_; }
    // The row buttons, top first.
    QList<QWidget*> rowButtons() const;

private:
    void applyColors();
    kit::ThemeManager& theme_;
    QList<project::ProjectPtr> rows_;
    QWidget* recentSection_ = nullptr;
};

// The abbreviated date of a recent row ("Dec 27, 2026").
QString abbreviatedDate(const QDateTime& when);

} // namespace zavoro::ui::editor
