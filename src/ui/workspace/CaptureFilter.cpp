#include "ui/workspace/CaptureFilter.h"

#include "core/RawValue.h"
#include "project/Project.h"

namespace zavoro {

QString rawValue(CaptureFilter filter) {
    switch (filter) {
    case CaptureFilter::all:
        return QStringLiteral("All");
    case CaptureFilter::imported:
        return QStringLiteral("Imported");
    case CaptureFilter::exported:
        return QStringLiteral("Exported");
    case CaptureFilter::favorites:
        return QStringLiteral("Favorites");
    case CaptureFilter::yesterday:
        return QStringLiteral("Yesterday");
    case CaptureFilter::week:
        return QStringLiteral("1 Week");
    case CaptureFilter::month:
        return QStringLiteral("1 Month");
    }
    return QStringLiteral("All");
}

std::optional<CaptureFilter> captureFilterFromRawValue(QStringView raw) {
    return enumFromRawValue(kAllCaptureFilters, raw);
}

QString chipSymbol(CaptureFilter filter) {
    switch (filter) {
    case CaptureFilter::all:
        return QStringLiteral("square.grid.2x2");
    case CaptureFilter::imported:
        return QStringLiteral("square.and.arrow.down");
    case CaptureFilter::exported:
        return QStringLiteral("checkmark.circle");
    case CaptureFilter::favorites:
        return QStringLiteral("star");
    case CaptureFilter::yesterday:
        return QStringLiteral("sun.horizon");
    case CaptureFilter::week:
        return QStringLiteral("clock");
    case CaptureFilter::month:
        return QStringLiteral("calendar");
    }
    return QStringLiteral("square.grid.2x2");
}

namespace {

// createdAt >= cutoff, where an uncomputable cutoff (or date) matches nothing.
bool notBefore(const QDateTime& createdAt, const QDateTime& cutoff) {
    return cutoff.isValid() && createdAt.isValid() && createdAt >= cutoff;
}

// The same clock time as `now` a number of days and months away, in `zone`. A clock time
// that the zone skips (a daylight-saving gap) is read with the offset in force before the
// gap, so it lands as far past the gap's start as the clock time is: 02:30 in a gap from
// 02:00 to 03:00 becomes 03:30. Invalid when there is no such instant.
QDateTime sameClockTime(const QDateTime& now, const QTimeZone& zone, int days, int months) {
    const QDateTime local = now.toTimeZone(zone);
    const QDate date = local.date().addMonths(months).addDays(days);
    const QDateTime exact(date, local.time(), zone);
    if (exact.isValid() || !date.isValid()) return exact;
    // The clock time read as UTC, less the offset a day earlier (before the gap).
    const QDateTime wall(date, local.time(), Qt::UTC);
    const int offsetBefore = zone.offsetFromUtc(wall.addDays(-1));
    return wall.addSecs(-offsetBefore).toTimeZone(zone);
}

} // namespace

bool matches(CaptureFilter filter, const CaptureFilterSubject& subject, const QDateTime& now,
             const FilterCalendar& calendar) {
    switch (filter) {
    case CaptureFilter::all:
        return true;
    case CaptureFilter::imported:
        return subject.isImported;
    case CaptureFilter::exported:
        return subject.isExported;
    case CaptureFilter::favorites:
        return subject.isFavorite;
    case CaptureFilter::yesterday: {
        if (!now.isValid() || !calendar.timeZone.isValid()) return false;
        const QDate today = now.toTimeZone(calendar.timeZone).date();
        const QDateTime startOfToday = today.startOfDay(calendar.timeZone);
        if (!startOfToday.isValid()) return false;
        // Taken from the date itself: a day may begin later than midnight.
        const QDateTime startOfYesterday = today.addDays(-1).startOfDay(calendar.timeZone);
        return notBefore(subject.createdAt, startOfYesterday) && subject.createdAt < startOfToday;
    }
    case CaptureFilter::week:
        if (!now.isValid() || !calendar.timeZone.isValid()) return false;
        return notBefore(subject.createdAt, sameClockTime(now, calendar.timeZone, -7, 0));
    case CaptureFilter::month:
        if (!now.isValid() || !calendar.timeZone.isValid()) return false;
        return notBefore(subject.createdAt, sameClockTime(now, calendar.timeZone, 0, -1));
    }
    return false;
}

bool matches(CaptureFilter filter, const Project& project, const QDateTime& now,
             const FilterCalendar& calendar) {
    return matches(filter,
                   CaptureFilterSubject{project.isImported(), project.isExported(), project.isFavorite(),
                                        project.createdAt()},
                   now, calendar);
}

} // namespace zavoro
