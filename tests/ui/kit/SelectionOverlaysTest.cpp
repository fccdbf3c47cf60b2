// The one cancel path: every registered overlay's hide runs, in the kinds' order, and a
// registration ends with its object.

#include "ui/kit/SelectionOverlays.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <optional>

using namespace zavoro::ui::kit;

// The kinds are registered as selfie, area, display, window but expected as display, window, area,
// selfie, so neither registration order nor its reverse would pass.
TEST(SelectionOverlays, CancelRunsEveryHideInTheKindsOrder) {
    QStringList calls;
    auto selfie = registerSelectionOverlay(SelectionOverlayKind::selfie, [&] { calls << "selfie"; });
    auto area = registerSelectionOverlay(SelectionOverlayKind::area, [&] { calls << "area"; });
    auto display = registerSelectionOverlay(SelectionOverlayKind::display, [&] { calls << "display"; });
    auto window = registerSelectionOverlay(SelectionOverlayKind::window, [&] { calls << "window"; });
    cancelAllSelectionOverlays();
    EXPECT_EQ(calls, (QStringList{"display", "window", "area", "selfie"}));
}

TEST(SelectionOverlays, ARegistrationLastsAsLongAsItsObject) {
    QStringList calls;
    // The returned object has to be kept in a variable. A discarded result would be destroyed at
    // the end of the statement, and its hide with it.
    auto display = registerSelectionOverlay(SelectionOverlayKind::display, [&] { calls << "display"; });
    {
        auto area = registerSelectionOverlay(SelectionOverlayKind::area, [&] { calls << "area"; });
        cancelAllSelectionOverlays();
    }
    cancelAllSelectionOverlays();
    EXPECT_EQ(calls, (QStringList{"display", "area", "display"}));

    SelectionOverlayRegistration moved = std::move(display);
    calls.clear();
    cancelAllSelectionOverlays();
    EXPECT_EQ(calls, QStringList{"display"}) << "a moved registration still counts once";
    // Assigning an empty registration over a live one ends the live one, so the next cancel finds
    // nothing to run.
    moved = SelectionOverlayRegistration();
    calls.clear();
    cancelAllSelectionOverlays();
    EXPECT_TRUE(calls.isEmpty());
}

TEST(SelectionOverlays, AHideThatDropsAnotherRegistrationIsSafe) {
    QStringList calls;
    // The optional lets the display's hide destroy the area's registration in the middle of a
    // cancel.
    std::optional<SelectionOverlayRegistration> area;
    auto display = registerSelectionOverlay(SelectionOverlayKind::display, [&] {
        calls << "display";
        area.reset();
    });
    area = registerSelectionOverlay(SelectionOverlayKind::area, [&] { calls << "area"; });
    cancelAllSelectionOverlays();
    cancelAllSelectionOverlays();
    // The first cancel gives display, area: the area's hide still runs although its registration
    // was dropped just before its turn. The second cancel gives display alone.
    EXPECT_EQ(calls, (QStringList{"display", "area", "display"}));
}
