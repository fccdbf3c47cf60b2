#pragma once
// The library grid's model: the store's projects that match the search text and the filter
// (LibraryRules), newest first, shown page by page. The first page holds 50; the view asks
// for the next 50 (fetchMore) when it scrolls to the end, where a loading row stands while
// more match than are shown. A new search text or filter returns to the first page; a
// smaller store only shortens the list, a larger one does not lengthen the shown page.
//
// It follows the store's change announcements on a later turn of the GUI thread.

#include "ui/workspace/CaptureFilter.h"

#include "project/Project.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>

#include <functional>

namespace zavoro::project {
class ProjectRepository;
} // namespace zavoro::project

namespace zavoro::ui::workspace {

class ProjectListModel : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int kBatchSize = 50;
    enum Role { ProjectRole = Qt::UserRole + 1, IsLoadingRowRole };

    explicit ProjectListModel(project::ProjectRepository& repository, QObject* parent = nullptr);

    // Both return to the first page when the value changes.
    void setSearchText(const QString& text);
    void setFilter(CaptureFilter filter);
    const QString& searchText() const { return searchText_; }
    CaptureFilter filter() const { return filter_; }
    // The clock the date filters read; the current time by default.
    void setClock(std::function<QDateTime()> now) { now_ = std::move(now); }

    // Every matching project, of which the first displayedCount() are shown.
    const QList<project::ProjectPtr>& filteredProjects() const { return filtered_; }
    int displayedCount() const { return displayedCount_; }
    int shownProjectCount() const;
    bool hasLoadingRow() const { return shownProjectCount() < filtered_.size(); }
    project::ProjectPtr projectAt(int row) const;
    int rowOf(const QUuid& id) const;

    // Computes the list from the store now (otherwise it follows the store on a later turn).
    void refresh();

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

signals:
    // The number of matching projects, or the shown page, changed.
    void countsChanged();

private:
    project::ProjectRepository& repository_;
    QString searchText_;
    CaptureFilter filter_ = CaptureFilter::all;
    std::function<QDateTime()> now_;
    QList<project::ProjectPtr> filtered_;
    int displayedCount_ = kBatchSize;
    bool refreshQueued_ = false;
};

} // namespace zavoro::ui::workspace
