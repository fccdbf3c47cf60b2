/*
 * Decides which windows can be picked, which of them the pointer is on and which one to raise,
 * from plain values passed in. chooseWindowToRaise() compares titles in two passes: equality after
 * normalization first, then containsIgnoringCase(), which uses ICU's collation search and falls
 * back to Qt's own comparison when ICU cannot be set up.
 */
#include "ui/selection/WindowRules.h"

#include <QLocale>

#include <unicode/coll.h>
#include <unicode/stsearch.h>
#include <unicode/unistr.h>

#include <cmath>
#include <memory>

namespace zavoro::ui::selection {

bool isOfferedWindow(const ClientWindowFacts& window, std::int64_t ownProcessId, double scale) {
    if (window.title.trimmed().isEmpty() || window.isDockOrDesktop) return false;
    // A process id of 0 means unknown on either side, so it cannot mark a window as ours.
    if (ownProcessId != 0 && window.processId == ownProcessId) return false;
    // At scale 2 a window of 180 × 400 pixels is 90 × 200 points and is refused; a scale of 0 or
    // less counts as 1.
    const double s = scale > 0 ? scale : 1.0;
    return window.geometry.width() / s >= kMinimumWindowSide &&
           window.geometry.height() / s >= kMinimumWindowSide;
}

std::optional<std::uint32_t> windowAtPoint(const std::vector<ClientWindowFacts>& frontToBack,
                                           const std::unordered_set<std::uint32_t>& offered,
                                           std::int64_t ownProcessId, QPoint point) {
    for (const ClientWindowFacts& w : frontToBack) {
        // A skipped window does not block the test: the point falls through to the windows behind
        // it.
        if (!offered.contains(w.id)) continue;
        if (ownProcessId != 0 && w.processId == ownProcessId) continue;
        if (w.geometry.contains(point)) return w.id;
    }
    return std::nullopt;
}

namespace {
icu::UnicodeString toIcu(const QString& s) {
    return icu::UnicodeString(reinterpret_cast<const char16_t*>(s.utf16()), int32_t(s.size()));
}
} // namespace

bool containsIgnoringCase(const QString& text, const QString& part) {
    if (part.isEmpty()) return true;
    if (text.isEmpty()) return false;
    UErrorCode status = U_ZERO_ERROR;
    const QByteArray localeName = QLocale().name().toUtf8();
    std::unique_ptr<icu::Collator> collator(
        icu::Collator::createInstance(icu::Locale(localeName.constData()), status));
    if (U_FAILURE(status) || !collator) return text.contains(part, Qt::CaseInsensitive);
    // Secondary strength: letters and accents count, letter case does not.
    collator->setStrength(icu::Collator::SECONDARY);
    const icu::UnicodeString pattern = toIcu(part), target = toIcu(text);
    // The search borrows the collator without owning it, so the unique_ptr has to outlive the
    // search.
    icu::StringSearch search(pattern, target, static_cast<icu::RuleBasedCollator*>(collator.get()), nullptr,
                             status);
    if (U_FAILURE(status)) return text.contains(part, Qt::CaseInsensitive);
    const int32_t found = search.first(status);
    return U_SUCCESS(status) && found != USEARCH_DONE;
}

std::optional<std::uint32_t> chooseWindowToRaise(const std::vector<RaiseCandidate>& windows,
                                                 const QString& title, QSizeF size) {
    const QString wanted = title.normalized(QString::NormalizationForm_C);
    auto closest = [&](auto&& keep) -> std::optional<std::uint32_t> {
        std::optional<std::uint32_t> best;
        double bestDistance = 0;
        for (const RaiseCandidate& w : windows) {
            if (!keep(w)) continue;
            const double d = std::hypot(w.size.width() - size.width(), w.size.height() - size.height());
            // Strictly less keeps the earlier window on a tie. For a wanted 800 × 600, a window of
            // 803 × 604 lies at distance 5 and beats one of 800 × 610 at 10.
            if (!best || d < bestDistance) best = w.id, bestDistance = d;
        }
        return best;
    };
    if (auto exact = closest([&](const RaiseCandidate& w) {
            return w.title.normalized(QString::NormalizationForm_C) == wanted;
        }))
        return exact;
    return closest([&](const RaiseCandidate& w) {
        return !w.title.isEmpty() && (w.title.normalized(QString::NormalizationForm_C) == wanted ||
                                      containsIgnoringCase(w.title, title));
    });
}

} // namespace zavoro::ui::selection
