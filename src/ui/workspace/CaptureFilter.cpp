#include "ui/workspace/CaptureFilter.h"

#include "core/RawValue.h"
#include "project/Project.h"

namespace zavoro::ui::workspace {

namespace {
constexpr std::array<core::RawCase<CaptureFilter, QStringView>, 7> kFilterTexts{{
    {CaptureFilter::all, u"All"},
    {CaptureFilter::imported, u"Imported"},
    {CaptureFilter::exported, u"Exported"},
    {CaptureFilter::favorites, u"Favorites"},
    {CaptureFilter::yesterday, u"Yesterday"},
    {CaptureFilter::week, u"1 Week"},
    {CaptureFilter::month, u"1 Month"},
}};
} // namespace

QString rawValue(CaptureFilter filter) {
    return rawValueIn(kFilterTexts, filter).toString();
}

std::optional<CaptureFilter> captureFilterFromRawValue(QStringView raw) {
    return core::enumFromRawValue(kAllCaptureFilters, raw);
}

namespace {
constexpr std::array<core::RawCase<CaptureFilter, QStringView>, 7> kFilterSymbols{{
    {CaptureFilter::all, u"square.grid.2x2"},
    {CaptureFilter::imported, u"square.and.arrow.down"},
    {CaptureFilter::exported, u"checkmark.circle"},
    {CaptureFilter::favorites, u"star"},
    {CaptureFilter::yesterday, u"sun.horizon"},
    {CaptureFilter::week, u"clock"},
    {CaptureFilter::month, u"calendar"},
}};
} // namespace

QString chipSymbol(CaptureFilter filter) {
    return rawValueIn(kFilterSymbols, filter).toString();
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

bool matches(CaptureFilter filter, const project::Project& project, const QDateTime& now,
             const FilterCalendar& calendar) {
    return matches(filter,
                   CaptureFilterSubject{project.isImported(), project.isExported(), project.isFavorite(),
                                        project.createdAt()},
                   now, calendar);
}

} // namespace zavoro::ui::workspace
