#pragma once
// The project library's filters and the rule that decides whether a project passes one.

#include <QDateTime>
#include <QHashFunctions>
#include <QString>
#include <QStringView>
#include <QTimeZone>

#include <array>
#include <optional>

namespace zavoro::project {
class Project;
} // namespace zavoro::project

namespace zavoro::ui::workspace {

enum class CaptureFilter { all, imported, exported, favorites, yesterday, week, month };

// Every filter, in declaration order (the order of the library's chips).
inline constexpr std::array<CaptureFilter, 7> kAllCaptureFilters = {
    CaptureFilter::all,       CaptureFilter::imported, CaptureFilter::exported, CaptureFilter::favorites,
    CaptureFilter::yesterday, CaptureFilter::week,     CaptureFilter::month};

// "All", "Imported", "Exported", "Favorites", "Yesterday", "1 Week", "1 Month"; also the chip's text.
QString rawValue(CaptureFilter filter);
// Exactly one of the seven raw values (case-sensitive, nothing trimmed); none otherwise.
std::optional<CaptureFilter> captureFilterFromRawValue(QStringView raw);
// The symbol name of the filter's chip ("square.grid.2x2", "star", ...).
QString chipSymbol(CaptureFilter filter);

inline size_t qHash(CaptureFilter filter, size_t seed = 0) noexcept {
    return qHash(rawValue(filter), seed);
}

// The calendar the date filters count days and months in: the Gregorian calendar in a time
// zone. `current()` is the user's, in the system time zone.
struct FilterCalendar {
    QTimeZone timeZone = QTimeZone::systemTimeZone();
    static FilterCalendar current() { return {}; }
};

// What the filters read of a project.
struct CaptureFilterSubject {
    bool isImported = false;
    bool isExported = false;
    bool isFavorite = false;
    QDateTime createdAt;
};

// The matching rule. The date filters have a lower bound only (Yesterday also an upper one):
//   yesterday  start of yesterday <= createdAt < start of today
//   week       createdAt >= the same clock time seven days before now
//   month      createdAt >= the same clock time one calendar month before now
// Days start at their first moment, which is not always midnight; a clock time that a
// daylight-saving gap skips lands past the gap by as much as it lies inside it.
// A boundary the calendar cannot compute makes the date filter match nothing.
bool matches(CaptureFilter filter, const CaptureFilterSubject& subject, const QDateTime& now,
             const FilterCalendar& calendar);
bool matches(CaptureFilter filter, const project::Project& project, const QDateTime& now,
             const FilterCalendar& calendar);

} // namespace zavoro::ui::workspace
