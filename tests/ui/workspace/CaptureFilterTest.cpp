/*
 * Checks which capture filters a project passes, given its creation date, its flags, a "now" and a
 * time zone. The date tests are tables: each row goes through dateFiltersPassed, which makes a
 * project with that creation date and gathers the date filters that accept it, and the whole set
 * is compared. "Now" and the zone are always passed in, so no result hangs on the machine's clock
 * or local zone. The remaining tests cover the flags, an invalid "now", and the texts, symbols and
 * order of the filters.
 */
#include "ui/workspace/CaptureFilter.h"

#include "project/Project.h"

#include <gtest/gtest.h>

#include <set>

using namespace zavoro;

namespace {

// The zone comes from the system's or Qt's time zone data; where that lacks it the object is
// invalid, which DateRulesTable asserts against before it uses any date.
const QTimeZone kBerlin("Europe/Berlin");

QDateTime berlin(int y, int mo, int d, int h, int mi, int s = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), kBerlin);
}

// The date is handed over in UTC, so the filter has to turn it back into the calendar's zone.
// Midnight of 14 May in Berlin is 22:00 UTC on 13 May: read without the zone it would fall on the
// wrong day.
zavoro::project::ProjectPtr projectMadeAt(const QDateTime& createdAt) {
    auto p = project::Project::make(QStringLiteral("Recording"), 1, QStringLiteral("Display"), 1920, 1080, 60,
                                    false, QStringLiteral("auto"));
    p->setCreatedAt(createdAt.toUTC());
    return p;
}

// The filters among Yesterday, 1 Week and 1 Month that a project made at `createdAt` passes.
std::set<zavoro::ui::workspace::CaptureFilter>
dateFiltersPassed(const QDateTime& createdAt, const QDateTime& now, const QTimeZone& zone = kBerlin) {
    // Returning the set rather than one answer makes a row state both sides: a filter missing from
    // the expected set must refuse the project.
    const auto p = projectMadeAt(createdAt);
    std::set<zavoro::ui::workspace::CaptureFilter> passed;
    for (zavoro::ui::workspace::CaptureFilter f :
         {zavoro::ui::workspace::CaptureFilter::yesterday, zavoro::ui::workspace::CaptureFilter::week,
          zavoro::ui::workspace::CaptureFilter::month})
        if (matches(f, *p, now, ui::workspace::FilterCalendar{zone})) passed.insert(f);
    return passed;
}

} // namespace

TEST(CaptureFilter, DateRulesTable) {
    ASSERT_TRUE(kBerlin.isValid());
    using F = zavoro::ui::workspace::CaptureFilter;
    const QDateTime may15 = berlin(2024, 5, 15, 14, 0);
    const QDateTime mar31 = berlin(2024, 3, 31, 12, 0);
    const QDateTime apr2 = berlin(2024, 4, 2, 12, 0); // summer time began on 31 March
    struct Case {
        const char* name;
        QDateTime createdAt, now;
        std::set<zavoro::ui::workspace::CaptureFilter> expected;
    };
    // Week and month have an inclusive start and no end, so a project dated after "now" passes
    // both, while yesterday is closed on both sides. Steps back follow the calendar, not elapsed
    // hours. From 2 April 12:00 the week reaches to 26 March 12:00 by the clock; 168 hours would
    // reach to 11:00, as an hour was skipped in between, and would let the 11:30 row in.
    const std::vector<Case> cases = {
        {"start of yesterday", berlin(2024, 5, 14, 0, 0), may15, {F::yesterday, F::week, F::month}},
        {"last second of yesterday",
         berlin(2024, 5, 14, 23, 59, 59),
         may15,
         {F::yesterday, F::week, F::month}},
        {"start of today", berlin(2024, 5, 15, 0, 0), may15, {F::week, F::month}},
        {"the day before yesterday", berlin(2024, 5, 13, 23, 59, 59), may15, {F::week, F::month}},
        {"dated after now", berlin(2024, 6, 1, 9, 0), may15, {F::week, F::month}},
        {"exactly seven days before", berlin(2024, 5, 8, 14, 0), may15, {F::week, F::month}},
        {"a second more than seven days", berlin(2024, 5, 8, 13, 59, 59), may15, {F::month}},
        {"exactly one month before", berlin(2024, 4, 15, 14, 0), may15, {F::month}},
        {"a second more than a month", berlin(2024, 4, 15, 13, 59, 59), may15, {}},
        {"month back from the 31st is the last of February", berlin(2024, 2, 29, 12, 0), mar31, {F::month}},
        {"and a second earlier is out", berlin(2024, 2, 29, 11, 59, 59), mar31, {}},
        {"seven days across the clock change keep the clock time",
         berlin(2024, 3, 26, 12, 30),
         apr2,
         {F::week, F::month}},
        {"an hour earlier by the clock is out of the week", berlin(2024, 3, 26, 11, 30), apr2, {F::month}},
        {"yesterday on the day the clocks changed",
         berlin(2024, 3, 30, 0, 0),
         mar31,
         {F::yesterday, F::week, F::month}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dateFiltersPassed(c.createdAt, c.now), c.expected);
    }
}

TEST(CaptureFilter, BoundariesInDaysTheClockSkipsTable) {
    using F = zavoro::ui::workspace::CaptureFilter;
    const QTimeZone santiago("America/Santiago");
    ASSERT_TRUE(santiago.isValid());
    // Berlin skipped 02:00 to 03:00 on 31 March 2024: seven days before 7 April 02:30 is a
    // clock time that does not exist, read as 03:30 summer time.
    const QDateTime afterGap = berlin(2024, 4, 7, 2, 30);
    // Santiago's 8 September 2024 began at 01:00; the day before ended at 23:59:59 (-04:00).
    const QDateTime santiagoNow(QDate(2024, 9, 9), QTime(12, 0), santiago);
    struct Case {
        const char* name;
        QDateTime createdAt, now;
        QTimeZone zone;
        std::set<zavoro::ui::workspace::CaptureFilter> expected;
    };
    // The 00:45 row falls on the very day the week begins but before its boundary at 03:30, so
    // comparing dates alone would let it in. In Santiago midnight of 8 September does not exist; a
    // day start taken as 23:00 the evening before would count the 23:30 row as yesterday.
    const std::vector<Case> cases = {
        {"before the gap on the day seven days back",
         berlin(2024, 3, 31, 0, 45),
         afterGap,
         kBerlin,
         {F::month}},
        {"the gap's clock time, read past the gap",
         berlin(2024, 3, 31, 3, 30),
         afterGap,
         kBerlin,
         {F::week, F::month}},
        {"a second earlier", berlin(2024, 3, 31, 3, 29, 59), afterGap, kBerlin, {F::month}},
        {"yesterday starts when the day does",
         QDateTime(QDate(2024, 9, 8), QTime(1, 0), santiago),
         santiagoNow,
         santiago,
         {F::yesterday, F::week, F::month}},
        {"the evening before yesterday is not yesterday",
         QDateTime(QDate(2024, 9, 7), QTime(23, 30), santiago),
         santiagoNow,
         santiago,
         {F::week, F::month}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A row whose own date could not be built would say nothing about the filter, so it stops
        // the test here.
        ASSERT_TRUE(c.createdAt.isValid());
        EXPECT_EQ(dateFiltersPassed(c.createdAt, c.now, c.zone), c.expected);
    }
}

TEST(CaptureFilter, FlagsIgnoreDatesAndCombine) {
    const QDateTime now = berlin(2024, 5, 15, 14, 0);
    // Made in 2019, the project is far outside the three date filters. What it passes can
    // therefore come only from its flags, and both flags count at once.
    auto old = projectMadeAt(berlin(2019, 1, 1, 0, 0));
    old->setIsImported(true);
    old->setIsFavorite(true);
    std::set<zavoro::ui::workspace::CaptureFilter> passed;
    for (zavoro::ui::workspace::CaptureFilter f : zavoro::ui::workspace::kAllCaptureFilters)
        if (matches(f, *old, now, ui::workspace::FilterCalendar{kBerlin})) passed.insert(f);
    EXPECT_EQ(passed, (std::set{zavoro::ui::workspace::CaptureFilter::all,
                                zavoro::ui::workspace::CaptureFilter::imported,
                                zavoro::ui::workspace::CaptureFilter::favorites}));

    // The same project is changed in place: the answer must follow the flags as they are at the
    // call.
    old->setIsImported(false);
    old->setIsExported(true);
    EXPECT_FALSE(matches(zavoro::ui::workspace::CaptureFilter::imported, *old, now,
                         ui::workspace::FilterCalendar{kBerlin}));
    EXPECT_TRUE(matches(zavoro::ui::workspace::CaptureFilter::exported, *old, now,
                        ui::workspace::FilterCalendar{kBerlin}));
}

TEST(CaptureFilter, UncomputableBoundaryMatchesNothing) {
    // The subject's own date is valid and its three flags are off, so the invalid "now" is the one
    // thing that can make the date filters refuse it. The filter for all needs no boundary and
    // still accepts.
    const zavoro::ui::workspace::CaptureFilterSubject subject{false, false, false, berlin(2024, 5, 15, 9, 0)};
    for (zavoro::ui::workspace::CaptureFilter f :
         {zavoro::ui::workspace::CaptureFilter::yesterday, zavoro::ui::workspace::CaptureFilter::week,
          zavoro::ui::workspace::CaptureFilter::month})
        EXPECT_FALSE(matches(f, subject, QDateTime(), ui::workspace::FilterCalendar{kBerlin}))
            << rawValue(f).toStdString();
    EXPECT_TRUE(matches(zavoro::ui::workspace::CaptureFilter::all, subject, QDateTime(),
                        ui::workspace::FilterCalendar{kBerlin}));
}

TEST(CaptureFilter, RawValuesAndChips) {
    for (zavoro::ui::workspace::CaptureFilter f : zavoro::ui::workspace::kAllCaptureFilters)
        EXPECT_EQ(zavoro::ui::workspace::captureFilterFromRawValue(rawValue(f)), f);
    EXPECT_EQ(rawValue(zavoro::ui::workspace::CaptureFilter::week), QStringLiteral("1 Week"));
    EXPECT_EQ(rawValue(zavoro::ui::workspace::CaptureFilter::month), QStringLiteral("1 Month"));
    // Reading a text back is exact: neither case nor blanks are forgiven, and an unknown text
    // gives nullopt instead of falling back to a filter.
    for (const char* text : {"all", "All ", " All", "", "1 week", "Week"})
        EXPECT_EQ(zavoro::ui::workspace::captureFilterFromRawValue(QString::fromLatin1(text)), std::nullopt)
            << text;
    EXPECT_EQ(chipSymbol(zavoro::ui::workspace::CaptureFilter::all), QStringLiteral("square.grid.2x2"));
    EXPECT_EQ(chipSymbol(zavoro::ui::workspace::CaptureFilter::yesterday), QStringLiteral("sun.horizon"));
    EXPECT_EQ(zavoro::ui::workspace::kAllCaptureFilters.front(), zavoro::ui::workspace::CaptureFilter::all);
    EXPECT_EQ(zavoro::ui::workspace::kAllCaptureFilters.back(), zavoro::ui::workspace::CaptureFilter::month);
}
