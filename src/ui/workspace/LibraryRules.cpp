/*
 * Decides what the library page shows: the ordered and filtered projects, the empty state, and a
 * card's resolution text, colour and date. Name search and dates go through ICU, with Qt as the
 * fallback when ICU yields no collator, search or formatter. filteredProjects() builds one
 * NameSearch and asks it about name after name, so the collator is made once per pass. That search
 * and the date formatter keep state between calls, so neither may be used from several threads at
 * once.
 */
#include "ui/workspace/LibraryRules.h"

#include "ui/kit/Style.h"

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/stsearch.h>
#include <unicode/tblcoll.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace zavoro::ui::workspace {

namespace {

icu::UnicodeString toIcu(const QString& text) {
    return icu::UnicodeString(reinterpret_cast<const char16_t*>(text.utf16()), int32_t(text.size()));
}

QString fromIcu(const icu::UnicodeString& text) {
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

icu::Locale icuLocale(const QLocale& locale) {
    return icu::Locale::createFromName(locale.name().toUtf8().constData());
}

} // namespace

// The search points at the collator without owning it. Members are destroyed in reverse order, so
// `collator` must stay declared before `search`.
struct NameSearch::Impl {
    QString text;
    icu::Locale locale;
    std::unique_ptr<icu::RuleBasedCollator> collator;
    std::unique_ptr<icu::StringSearch> search; // over the last name searched
};

NameSearch::NameSearch(const QString& searchText, const QLocale& locale) : impl_(std::make_unique<Impl>()) {
    impl_->text = searchText;
    impl_->locale = icuLocale(locale);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(impl_->locale, status));
    if (U_SUCCESS(status)) {
        // Ownership moves only once the cast has succeeded; otherwise the local pointer still
        // deletes the object, impl_->collator stays null and matches() falls back to Qt.
        if (auto* rules = dynamic_cast<icu::RuleBasedCollator*>(collator.get())) {
            collator.release();
            impl_->collator.reset(rules);
            impl_->collator->setStrength(icu::Collator::SECONDARY);
        }
    }
}

NameSearch::~NameSearch() = default;

bool NameSearch::matches(const QString& name) const {
    // ICU reports an empty pattern or an empty text as an illegal argument, so both are answered
    // before it is reached.
    if (impl_->text.isEmpty()) return true;
    if (name.isEmpty()) return false;
    if (!impl_->collator) return name.contains(impl_->text, Qt::CaseInsensitive);
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString target = toIcu(name);
    // The first name builds the search and later ones only swap its text, which keeps the prepared
    // pattern. This changes impl_ although the method is const.
    if (!impl_->search) {
        impl_->search = std::make_unique<icu::StringSearch>(toIcu(impl_->text), target, impl_->collator.get(),
                                                            nullptr, status);
        // Dropping a search that failed to build lets the next name try again; this one is
        // answered by Qt below.
        if (U_FAILURE(status)) impl_->search.reset();
    } else {
        impl_->search->setText(target, status);
    }
    if (!impl_->search || U_FAILURE(status)) return name.contains(impl_->text, Qt::CaseInsensitive);
    const int32_t at = impl_->search->first(status);
    // A match at the very start has index 0, so the test is against USEARCH_DONE: "CLIP" is found
    // at 0 in "clip 2".
    return U_SUCCESS(status) && at != USEARCH_DONE;
}

bool nameContains(const QString& name, const QString& searchText, const QLocale& locale) {
    return NameSearch(searchText, locale).matches(name);
}

QList<project::ProjectPtr> filteredProjects(const QList<project::ProjectPtr>& projects,
                                            const QString& searchText, CaptureFilter filter,
                                            const QDateTime& now, const FilterCalendar& calendar,
                                            const QLocale& locale) {
    // Sorts a copy, leaving the caller's list as it was. Projects dated 1, 3 and 3 March come out
    // as the two of 3 March in their given order, then the one of 1 March.
    QList<project::ProjectPtr> list = projects;
    std::stable_sort(list.begin(), list.end(),
                     [](const project::ProjectPtr& a, const project::ProjectPtr& b) {
                         return a->createdAt() > b->createdAt();
                     });
    const NameSearch search(searchText, locale);
    QList<project::ProjectPtr> out;
    out.reserve(list.size());
    for (const project::ProjectPtr& p : list) {
        if (!p) continue;
        if (!searchText.isEmpty() && !search.matches(p->name())) continue;
        if (!matches(filter, *p, now, calendar)) continue;
        out.append(p);
    }
    return out;
}

LibraryEmptyState libraryEmptyState(const QString& searchText, CaptureFilter filter) {
    if (!searchText.isEmpty())
        return {QStringLiteral("magnifyingglass"), QStringLiteral("No results found"),
                QStringLiteral("Try a different search term")};
    switch (filter) {
    case CaptureFilter::all:
        return {QStringLiteral("film.stack"), QStringLiteral("No recordings yet"),
                QStringLiteral("Start a new recording to see it here")};
    case CaptureFilter::imported:
        return {QStringLiteral("square.and.arrow.down"), QStringLiteral("No imported videos"),
                QStringLiteral("Import a video to see it here")};
    case CaptureFilter::exported:
        return {QStringLiteral("checkmark.circle"), QStringLiteral("No exported videos"),
                QStringLiteral("Export a video to see it here")};
    case CaptureFilter::favorites:
        return {QStringLiteral("star"), QStringLiteral("No favorites yet"),
                QStringLiteral("Mark recordings as favorites")};
    case CaptureFilter::yesterday:
        return {QStringLiteral("sun.horizon"), QStringLiteral("No recordings from yesterday"),
                QStringLiteral("Projects created yesterday appear here")};
    case CaptureFilter::week:
        return {QStringLiteral("clock"), QStringLiteral("No recordings in the last week"),
                QStringLiteral("Projects created in the last 7 days appear here")};
    case CaptureFilter::month:
        return {QStringLiteral("calendar"), QStringLiteral("No recordings in the last month"),
                QStringLiteral("Projects created in the last month appear here")};
    }
    return {};
}

namespace {
// The whole number of pixels, or none for a height that has none.
std::optional<long long> wholeHeight(double h) {
    // Converting a double beyond the range of long long is undefined, so the bound sits just under
    // its maximum of about 9.22e18; NaN and infinities stop here as well.
    if (!std::isfinite(h) || std::fabs(h) >= 9.0e18) return std::nullopt;
    return static_cast<long long>(std::trunc(h));
}
} // namespace

QString resolutionLabel(double resolutionHeight) {
    const auto h = wholeHeight(resolutionHeight);
    if (!h) return QStringLiteral("—");
    // The tests run from the top down on the truncated height: 1440 gives "1080p", 1079.9 becomes
    // 1079 and gives "720p", and 480.7 gives "480p".
    if (*h >= 2160) return QStringLiteral("4K");
    if (*h >= 1080) return QStringLiteral("1080p");
    if (*h >= 720) return QStringLiteral("720p");
    return QString::number(*h) + QLatin1Char('p');
}

QColor resolutionColor(double resolutionHeight, const kit::ThemeColors& palette) {
    const auto h = wholeHeight(resolutionHeight);
    // Uses the same truncated height as resolutionLabel(), so text and colour change at the same
    // heights; "720p", smaller heights and "—" share the tertiary colour.
    if (h && *h >= 2160) return ui::kit::systemColor(ui::kit::SystemColor::orange);
    if (h && *h >= 1080) return palette.accentPrimary;
    return palette.textTertiary;
}

QString formattedCreationDate(const QDateTime& createdAt, const QLocale& locale) {
    if (!createdAt.isValid()) return {};
    // Making a formatter costs far more than formatting: keep one per locale (GUI thread only).
    static QString formatLocale;
    static std::unique_ptr<icu::DateFormat> format;
    // formatLocale is set even if making the formatter failed, so the null test is what makes the
    // next call try again.
    if (!format || formatLocale != locale.name()) {
        format.reset(icu::DateFormat::createDateTimeInstance(icu::DateFormat::kMedium,
                                                             icu::DateFormat::kShort, icuLocale(locale)));
        formatLocale = locale.name();
        if (format) {
            std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createDefault());
            if (zone) format->setTimeZone(*zone);
        }
    }
    if (!format) return QLocale().toString(createdAt.toLocalTime(), QLocale::ShortFormat);
    icu::UnicodeString out;
    // UDate counts milliseconds since 1970 in UTC, so the value goes in unconverted and the
    // formatter's zone turns it into local time.
    format->format(static_cast<UDate>(createdAt.toMSecsSinceEpoch()), out);
    return fromIcu(out);
}

} // namespace zavoro::ui::workspace
