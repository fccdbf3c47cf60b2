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
        const QDateTime startOfToday = now.toTimeZone(calendar.timeZone).date().startOfDay(calendar.timeZone);
        if (!startOfToday.isValid()) return false;
        const QDateTime startOfYesterday = startOfToday.addDays(-1);
        return notBefore(subject.createdAt, startOfYesterday) && subject.createdAt < startOfToday;
    }
    case CaptureFilter::week:
        if (!now.isValid() || !calendar.timeZone.isValid()) return false;
        return notBefore(subject.createdAt, now.toTimeZone(calendar.timeZone).addDays(-7));
    case CaptureFilter::month:
        if (!now.isValid() || !calendar.timeZone.isValid()) return false;
        return notBefore(subject.createdAt, now.toTimeZone(calendar.timeZone).addMonths(-1));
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
