/*
 * Covers the rules that decide which windows can be picked, which one lies under the pointer and
 * which one is raised for a wanted title and size, and then how a window's icon is read from its
 * raw property. These are plain functions on values, so the tests use tables and small arrays and
 * need no X server. A row's name is printed when it fails.
 */
#include "ui/selection/WindowRules.h"

#include <gtest/gtest.h>

namespace zavoro::ui::selection {
namespace {

TEST(WindowPickerRules, OnlyTitledWindowsOfOtherProgramsOfAtLeastAHundredPointsAreOffered) {
    // Windows with this process id count as our own. The size limit applies after dividing by the
    // scale: 199 pixels at scale 2 are 99.5 points and refused, 200 are exactly 100 and offered. A
    // process id of 0 does not rule a window out.
    const std::int64_t own = 4242;
    const struct {
        const char* name;
        ClientWindowFacts window;
        double scale;
        bool offered;
    } cases[] = {
        {"100 × 100", {1, "Editor", 10, {0, 0, 100, 100}}, 1.0, true},
        {"99 × 400", {2, "Narrow", 10, {0, 0, 99, 400}}, 1.0, false},
        {"400 × 99", {3, "Flat", 10, {0, 0, 400, 99}}, 1.0, false},
        {"untitled", {4, "", 10, {0, 0, 800, 600}}, 1.0, false},
        {"blank title", {5, "  ", 10, {0, 0, 800, 600}}, 1.0, false},
        {"ours", {6, "Zavoro", own, {0, 0, 800, 600}}, 1.0, false},
        {"a dock", {7, "Panel", 10, {0, 0, 800, 600}, true}, 1.0, false},
        {"no process named", {8, "Terminal", 0, {0, 0, 800, 600}}, 1.0, true},
        {"199 pixels at scale 2", {9, "Big", 10, {0, 0, 199, 400}}, 2.0, false},
        {"200 pixels at scale 2", {10, "Big", 10, {0, 0, 200, 200}}, 2.0, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isOfferedWindow(c.window, own, c.scale), c.offered) << c.name;
}

TEST(WindowPickerRules, TheFrontMostOfferedWindowOfAnotherProgramUnderThePointerIsHit) {
    const std::int64_t own = 4242;
    // The list runs from front to back, so the first window that qualifies is the hit.
    const std::vector<ClientWindowFacts> stack = {
        {1, "Our panel", own, {0, 0, 1440, 900}},
        {2, "Not offered", 10, {100, 100, 200, 200}},
        {3, "Front", 11, {150, 150, 400, 300}},
        {4, "Back", 12, {0, 0, 800, 600}},
    };
    // Our own panel is in this set on purpose: it has to be passed over because of its process id,
    // even though its id is offered.
    const std::unordered_set<std::uint32_t> offered = {1, 3, 4};
    EXPECT_EQ(windowAtPoint(stack, offered, own, {200, 200}), 3u) << "the front one of two";
    // Window 2 holds (120, 120) but is not offered, and window 3 only starts at 150, so the search
    // ends at window 4.
    EXPECT_EQ(windowAtPoint(stack, offered, own, {120, 120}), 4u) << "passes over what is not offered";
    EXPECT_EQ(windowAtPoint(stack, offered, own, {1000, 800}), std::nullopt) << "only our own window there";
    EXPECT_EQ(windowAtPoint(stack, {}, own, {200, 200}), std::nullopt);
}

TEST(WindowRaising, ExactTitlesComeFirstThenTheClosestSizeThenContainedTitles) {
    // Size only decides between candidates of the same kind. The wanted size is 1000 x 700, so
    // widths of 900 and 1100 are equally far off and the first one wins, while an exact title at
    // 300 x 200 still beats a contained one of the exact size.
    const QString title = QStringLiteral("Report.txt - Editor");
    const struct {
        const char* name;
        std::vector<RaiseCandidate> windows;
        std::optional<std::uint32_t> chosen;
    } cases[] = {
        {"the closest of two same-titled", {{1, title, {800, 600}}, {2, title, {1000, 700}}}, 2u},
        {"equal distances: the first", {{1, title, {900, 700}}, {2, title, {1100, 700}}}, 1u},
        {"exact beats a closer contained one",
         {{1, QStringLiteral("[*] report.txt - editor"), {1000, 700}}, {2, title, {300, 200}}},
         2u},
        {"contained in another letter case",
         {{1, QStringLiteral("Unsaved: REPORT.TXT - EDITOR"), {10, 10}}},
         1u},
        {"a part of the title is not enough", {{1, QStringLiteral("Report.txt"), {1000, 700}}}, std::nullopt},
        {"case matters for the exact pass, not for the second",
         {{1, QStringLiteral("report.txt - editor"), {10, 10}}},
         1u},
        {"empty titles are never chosen", {{1, QString(), {1000, 700}}}, std::nullopt},
        {"no windows", {}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(chooseWindowToRaise(c.windows, title, {1000, 700}), c.chosen) << c.name;
}

TEST(WindowRaising, TitlesAreComparedAfterCanonicalComposition) {
    const QString composed = QStringLiteral("Caf\u00e9");
    const QString decomposed = QStringLiteral("Cafe\u0301");
    // The two spellings differ in length, 4 and 5 code units, so a plain comparison would miss the
    // match. Window 1 has exactly the wanted size but lacks the accent, and must not win by it.
    EXPECT_EQ(chooseWindowToRaise({{1, QStringLiteral("Cafe"), {100, 100}}, {2, decomposed, {50, 50}}},
                                  composed, {100, 100}),
              2u);
    EXPECT_TRUE(containsIgnoringCase(QStringLiteral("Menu — CAFÉ"), composed));
    EXPECT_FALSE(containsIgnoringCase(QStringLiteral("Menu — CAFE"), composed)) << "accents count";
}

} // namespace
} // namespace zavoro::ui::selection

#include "platform/x11/WindowList.h"

namespace zavoro::platform::x11 {
namespace {

// Builds one entry in the property's layout: width, height, then width * height ARGB values. The
// product is taken in size_t so that it does not wrap in 32 bits.
std::vector<std::uint32_t> iconEntry(std::uint32_t w, std::uint32_t h, std::uint32_t argb) {
    std::vector<std::uint32_t> v{w, h};
    v.insert(v.end(), std::size_t(w) * h, argb);
    return v;
}

TEST(WindowIcons, TheEntryClosestInSizeIsTakenAndOversizedOrTruncatedOnesAreRefused) {
    std::vector<std::uint32_t> value = iconEntry(16, 16, 0xff0000ff);
    const auto big = iconEntry(64, 64, 0xff00ff00);
    value.insert(value.end(), big.begin(), big.end());
    // 64 is 16 away from the wanted 48 and 16 is 32 away, so the second entry wins. It is found by
    // skipping the 2 + 256 values of the first.
    auto icon = iconFromProperty(value.data(), value.size(), 48);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->size(), QSize(64, 64));
    EXPECT_EQ(icon->pixelColor(10, 10), QColor(0, 255, 0));
    icon = iconFromProperty(value.data(), value.size(), 16);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->size(), QSize(16, 16));

    const std::vector<std::uint32_t> huge{1025, 1, 0, 0, 0};
    EXPECT_FALSE(iconFromProperty(huge.data(), huge.size(), 48)) << "over 1024 on a side";
    std::vector<std::uint32_t> cut = iconEntry(32, 32, 0xffffffff);
    cut.resize(cut.size() - 1);
    EXPECT_FALSE(iconFromProperty(cut.data(), cut.size(), 48)) << "longer than the property";
    // Both sides are 4294967295 here, and their product cut to 32 bits would be just 1.
    const std::vector<std::uint32_t> claims{0xffffffff, 0xffffffff};
    EXPECT_FALSE(iconFromProperty(claims.data(), claims.size(), 48));
    EXPECT_FALSE(iconFromProperty(nullptr, 0, 48));
    // A good entry before a broken one is still used.
    std::vector<std::uint32_t> mixed = iconEntry(8, 8, 0xffff0000);
    // The broken entry claims 4000 x 4000 but brings one pixel; reading stops there and keeps the
    // 8 x 8 icon found before it.
    mixed.insert(mixed.end(), {4000, 4000, 1});
    icon = iconFromProperty(mixed.data(), mixed.size(), 48);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->size(), QSize(8, 8));
}

} // namespace
} // namespace zavoro::platform::x11
