#pragma once
// The rules of the window picker: which windows of other programs are offered, which one lies
// under the pointer, and which of a program's windows is the one to raise. Pure functions
// over what the X server reported.

#include <QPoint>
#include <QRect>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <optional>
#include <unordered_set>
#include <vector>

namespace zavoro::ui::selection {

// One client window as the picker sees it. Sizes are pixels of the root window.
struct ClientWindowFacts {
    std::uint32_t id = 0;
    QString title;
    std::int64_t processId = 0; // 0: the window names none
    QRect geometry;
    bool isDockOrDesktop = false;
};

inline constexpr double kMinimumWindowSide = 100; // points

// Offered: titled, not a dock or the desktop, not one of `ownProcessId`'s, and at least
// 100 × 100 points at the desktop's `scale` (pixels per point).
bool isOfferedWindow(const ClientWindowFacts& window, std::int64_t ownProcessId, double scale);

// The front-most window of `frontToBack` that is one of `offered`, is not ours and contains
// `point` (root pixels): our own windows, the picker's panel among them, let the test through.
std::optional<std::uint32_t> windowAtPoint(const std::vector<ClientWindowFacts>& frontToBack,
                                           const std::unordered_set<std::uint32_t>& offered,
                                           std::int64_t ownProcessId, QPoint point);

// One window of the chosen program, in the program's own order.
struct RaiseCandidate {
    std::uint32_t id = 0;
    QString title;
    QSizeF size;
};

// The window that stands for a chosen (title, size): among the windows whose title equals the
// chosen one (compared after NFC), the closest in size; when none does, among those whose
// non-empty title contains it ignoring letter case (after the user's locale), the closest in
// size. Equal distances: the earliest. None when no title matches.
std::optional<std::uint32_t> chooseWindowToRaise(const std::vector<RaiseCandidate>& windows,
                                                 const QString& title, QSizeF size);

// Whether `text` contains `part` ignoring letter case, by the rules of the user's locale.
bool containsIgnoringCase(const QString& text, const QString& part);

} // namespace zavoro::ui::selection
