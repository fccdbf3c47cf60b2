/*
 * Holds the matching projects and shows the view a growing first part of them. A new search text,
 * a new filter or a store change ends in refresh, which either resets the model or, for an equal
 * list, only asks for a repaint. Rows below shownProjectCount() are projects; the row at that
 * number, if present, is the loading row.
 */
#include "ui/workspace/ProjectListModel.h"

#include "ui/workspace/LibraryRules.h"

#include "project/ProjectRepository.h"

#include <QTimer>

namespace zavoro::ui::workspace {

ProjectListModel::ProjectListModel(project::ProjectRepository& repository, QObject* parent)
    : QAbstractListModel(parent), repository_(repository), now_([] { return QDateTime::currentDateTime(); }) {
    // Announcements that arrive before the queued refresh runs share it, and the store is read
    // only once control is back in the event loop.
    connect(&repository_, &project::ProjectRepository::objectWillChange, this, [this] {
        if (refreshQueued_) return;
        refreshQueued_ = true;
        QTimer::singleShot(0, this, [this] {
            refreshQueued_ = false;
            refresh();
        });
    });
    refresh();
}

void ProjectListModel::setSearchText(const QString& text) {
    if (text == searchText_) return;
    searchText_ = text;
    displayedCount_ = kBatchSize;
    refresh();
}

void ProjectListModel::setFilter(CaptureFilter filter) {
    if (filter == filter_) return;
    filter_ = filter;
    displayedCount_ = kBatchSize;
    refresh();
}

int ProjectListModel::shownProjectCount() const {
    return std::min<int>(displayedCount_, int(filtered_.size()));
}

project::ProjectPtr ProjectListModel::projectAt(int row) const {
    if (row < 0 || row >= shownProjectCount()) return nullptr;
    return filtered_.at(row);
}

int ProjectListModel::rowOf(const QUuid& id) const {
    // Looks through shown rows only: a project that matches but waits beyond the page gives -1.
    for (int i = 0; i < shownProjectCount(); ++i)
        if (filtered_.at(i)->id() == id) return i;
    return -1;
}

void ProjectListModel::refresh() {
    QList<project::ProjectPtr> filtered =
        zavoro::ui::workspace::filteredProjects(repository_.projects(), searchText_, filter_, now_());
    if (filtered == filtered_) {
        // The same projects in the same order (a reload that found nothing new): the shown
        // cards only repaint, for what a project took over in place.
        if (rowCount() > 0) emit dataChanged(index(0), index(rowCount() - 1));
        emit countsChanged();
        return;
    }
    beginResetModel();
    filtered_ = std::move(filtered);
    endResetModel();
    emit countsChanged();
}

int ProjectListModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return shownProjectCount() + (hasLoadingRow() ? 1 : 0);
}

QVariant ProjectListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    // Without a loading row no index that passed the check above reaches this number.
    const bool loading = index.row() == shownProjectCount();
    switch (role) {
    case IsLoadingRowRole:
        return loading;
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return loading ? QStringLiteral("Loading more...") : filtered_.at(index.row())->name();
    default:
        return {};
    }
}

bool ProjectListModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && hasLoadingRow();
}

void ProjectListModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent)) return;
    const int before = shownProjectCount();
    const int after = std::min<int>(displayedCount_ + kBatchSize, int(filtered_.size()));
    // With 120 matches, going from 50 to 100 keeps the loading row and inserts rows 51 to 100;
    // going from 100 to 120 loses it and inserts 101 to 119. With 51 matches nothing is inserted,
    // as the loading row itself becomes the last project.
    const bool loadingRowStays = after < filtered_.size();
    // The loading row becomes the first new project; rows are added after it.
    const int added = after - before - (loadingRowStays ? 0 : 1);
    if (added > 0) beginInsertRows({}, before + 1, before + added);
    displayedCount_ = after;
    if (added > 0) endInsertRows();
    // This row existed before as the loading row, so the insertion does not cover its new content.
    emit dataChanged(index(before), index(before));
    emit countsChanged();
}

} // namespace zavoro::ui::workspace
