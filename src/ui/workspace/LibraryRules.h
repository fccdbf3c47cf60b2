#pragma once
// The library's rules, apart from its views: which projects the grid lists and in what order,
// the empty state that stands for none, and the texts and colours a card shows.

#include "ui/kit/Theme.h"
#include "ui/workspace/CaptureFilter.h"

#include "project/Project.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>

#include <memory>

namespace zavoro::ui::workspace {

// Whether `name` contains `searchText`, compared without regard to case by the collation
// rules of `locale` (secondary strength: accents count, letter case does not). The search text is used as it
// stands: a text of blanks looks for blanks. An empty search text is contained in every name.
bool nameContains(const QString& name, const QString& searchText, const QLocale& locale = QLocale());

// A reusable search for one text, for filtering many names in a row.
class NameSearch {
public:
    NameSearch(const QString& searchText, const QLocale& locale = QLocale());
    ~NameSearch();
    NameSearch(const NameSearch&) = delete;
    NameSearch& operator=(const NameSearch&) = delete;
    bool matches(const QString& name) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The store's projects newest createdAt first (equal dates keep their store order), those whose
// name contains the search text (when it is not empty), and of those the ones `filter` passes.
QList<project::ProjectPtr> filteredProjects(const QList<project::ProjectPtr>& projects,
                                            const QString& searchText, CaptureFilter filter,
                                            const QDateTime& now = QDateTime::currentDateTime(),
                                            const FilterCalendar& calendar = FilterCalendar::current(),
                                            const QLocale& locale = QLocale());

struct LibraryEmptyState {
    QString icon;
    QString title;
    QString subtitle;
    bool operator==(const LibraryEmptyState&) const = default;
};
// A search that finds nothing wins over the filter's own empty state.
LibraryEmptyState libraryEmptyState(const QString& searchText, CaptureFilter filter);

// "4K" from 2160 up, "1080p" from 1080, "720p" from 720, else the whole height and "p" (the
// fraction dropped). A height that is not a finite number of pixels gives "—".
QString resolutionLabel(double resolutionHeight);
// Orange from 2160 up, the primary accent from 1080, else the tertiary text colour.
QColor resolutionColor(double resolutionHeight, const kit::ThemeColors& palette);

// The creation date as the user's locale writes a medium date and a short time, in the
// system time zone ("Mar 4, 2026, 3:07 PM").
QString formattedCreationDate(const QDateTime& createdAt, const QLocale& locale = QLocale());

} // namespace zavoro::ui::workspace
